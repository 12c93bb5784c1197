// Writes the program's 16-pixel picture list into data/icons/: one PNG per index, copied from the
// Tango icon theme (public domain) or recoloured from it or drawn here, the manifest that maps
// indexes to files, the Qt resource file that puts them into the program, and the program icon in
// the sizes the desktop wants.
//
// Usage: make-icons TANGO_ROOT REPOSITORY_ROOT
//   TANGO_ROOT is /usr/share/icons/Tango from Debian's tango-icon-theme.
//
// Indexes are stored in packages, so an index never changes its meaning: add new pictures at the
// end, and replace a picture only by one that shows the same thing.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Builds a table of Picture records, each holding a fixed index, a name for its file, a deferred
// image maker and a note on where the picture comes from. main then runs every maker in index
// order, saves each result as a PNG, and writes the manifest and the Qt resource file from the
// file names it collected. A maker either loads a 16x16 image through tango(), which reads below
// the folder held in tangoRoot and may pass the image through recolor or tintPaper, or paints one
// with QPainter through draw() using the shared Shades palette. The makers run only inside main's
// loop, so tangoRoot must be set before that loop, and building the table reads nothing. An
// unreadable input, a misplaced index or a failed write ends the run through fail() with exit
// status 1.
QString tangoRoot;

// Declared noreturn, so callers can treat the code after a failed check as unreachable and need no
// error path of their own. Files written before the failure stay on disk.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "make-icons: %s\n", qPrintable(message));
    std::exit(1);
}

QImage blank(int size = 16)
{
    // Premultiplied ARGB is the format QPainter draws into best. The transparent fill means every
    // pixel a painting leaves alone stays see-through in the saved PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage tango(const QString& relative)
{
    // tangoRoot is empty until main sets it, so this must not run earlier. For example,
    // "places/folder.png" becomes TANGO_ROOT/16x16/places/folder.png.
    const QString path = tangoRoot + QStringLiteral("/16x16/") + relative;
    QImage image(path);
    if (image.isNull())
        fail(QStringLiteral("cannot read %1").arg(path));
    // Every list entry must be exactly 16 pixels square. A larger or smaller file stops the run
    // instead of being scaled.
    if (image.size() != QSize(16, 16))
        fail(QStringLiteral("%1 is not 16x16").arg(path));
    // Converting to ARGB32 gives copied pictures the same format that draw() returns, so save()
    // and the pixel loops in recolor, tintPaper and contactCard always get one format.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The Tango palette, light / middle / dark of each hue.
struct Shades
{
    // Each palette entry gives a gradient's top (light), its bottom or fill (mid) and the outline
    // (dark), as used by star, flag, stickyNote and ball.
    QColor light, mid, dark;
};
const Shades butter{QColor(0xfce94f), QColor(0xedd400), QColor(0xc4a000)};
const Shades orange{QColor(0xfcaf3e), QColor(0xf57900), QColor(0xce5c00)};
const Shades chocolate{QColor(0xe9b96e), QColor(0xc17d11), QColor(0x8f5902)};
const Shades chameleon{QColor(0x8ae234), QColor(0x73d216), QColor(0x4e9a06)};
const Shades skyBlue{QColor(0x729fcf), QColor(0x3465a4), QColor(0x204a87)};
const Shades plum{QColor(0xad7fa8), QColor(0x75507b), QColor(0x5c3566)};
const Shades scarlet{QColor(0xef2929), QColor(0xcc0000), QColor(0xa40000)};
const Shades aluminium{QColor(0xd3d7cf), QColor(0x888a85), QColor(0x555753)};
const Shades silver{QColor(0xf5f5f3), QColor(0xbabdb6), QColor(0x6e706b)};
const Shades pink{QColor(0xf7a8c8), QColor(0xe0609a), QColor(0xa8336a)};

// Moves every coloured pixel to another hue; grey pixels (the outlines and shadows) stay, so the
// picture keeps its drawing. A negative hue takes the colour out instead.
QImage recolor(QImage image, int hue, double saturationScale = 1.0, double valueScale = 1.0)
{
    // The image arrives by value, so edits here leave the caller's image unchanged. Each pixel is
    // handled on its own through HSV.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QColor color = QColor::fromRgba(pixel);
            const double saturation = color.hsvSaturationF();
            // With a hue given, pixels below 0.15 saturation count as grey and keep their colour.
            // Example: hue 0 with scales 1.3 and 0.95 turns a pixel of saturation 0.5 and value
            // 0.8 into saturation 0.65 and value 0.76. A pixel of saturation 0.1 is skipped.
            if (saturation < 0.15 && hue >= 0)
                continue;
            const double value = std::min(1.0, color.valueF() * valueScale);
            // A negative hue greys every pixel, including the ones already grey, and maps value v
            // to (v*0.85+0.1)*valueScale. With valueScale 1, white (1.0) becomes 0.95, 0.6 becomes
            // 0.61 and black becomes 0.1, which narrows the contrast. Alpha is carried over
            // unchanged in both branches.
            if (hue < 0)
                color.setHsvF(0, 0, std::min(1.0, (color.valueF() * 0.85 + 0.1) * valueScale), color.alphaF());
            else
                color.setHsvF(hue / 360.0, std::min(1.0, saturation * saturationScale), value, color.alphaF());
            image.setPixel(x, y, color.rgba());
        }
    }
    return image;
}

// Tints the paper of a document: light pixels take the colour, dark ones stay dark.
QImage tintPaper(QImage image, const QColor& tint)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Fully transparent pixels are skipped and keep their stored colour.
            if (qAlpha(pixel) == 0)
                continue;
            // Each channel is multiplied by the tint channel over 255, in integer arithmetic.
            // Example: a channel of 200 with a tint channel of 176 gives 35200/255 = 138. White
            // paper takes the tint exactly, and black (0) stays black.
            const auto mix = [](int channel, int tintChannel) { return channel * tintChannel / 255; };
            image.setPixel(x, y,
                           qRgba(mix(qRed(pixel), tint.red()), mix(qGreen(pixel), tint.green()),
                                 mix(qBlue(pixel), tint.blue()), qAlpha(pixel)));
        }
    }
    return image;
}

QImage draw(const std::function<void(QPainter&)>& painting, int size = 16)
{
    QImage image = blank(size);
    // Antialiasing is the default for every painting. Pictures that need hard pixel edges turn it
    // off for those steps and back on afterwards.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painting(painter);
    // The painter must end before the image is converted. Otherwise it would still be drawing into
    // the image being copied.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QLinearGradient vertical(double top, double bottom, const QColor& from, const QColor& to)
{
    // The gradient runs straight down from y = top to y = bottom in the painter's own coordinates.
    // Outside that span it keeps its end colours.
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QImage star(const Shades& shades)
{
    return draw([&](QPainter& p) {
        QPolygonF points;
        // Ten points alternate between an outer radius of 7.6 and an inner radius of 3.2, 36
        // degrees apart, starting straight up at -90 degrees. The first tip is at (8, 1.0). The
        // lower tips, at 54 and 126 degrees, reach y = 8.6 + 7.6*sin 54° ≈ 14.75. Putting the
        // centre at 8.6 rather than 8 keeps the whole star between rows 1 and 15.
        for (int i = 0; i < 10; ++i) {
            const double angle = (-90.0 + i * 36.0) * M_PI / 180.0;
            const double radius = i % 2 == 0 ? 7.6 : 3.2;
            points << QPointF(8.0 + radius * std::cos(angle), 8.6 + radius * std::sin(angle));
        }
        p.setBrush(vertical(1, 15, shades.light, shades.mid));
        p.setPen(QPen(shades.dark, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(points);
    });
}

QImage flag(const Shades& shades)
{
    return draw([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        // The pole is two unantialiased one-pixel columns, a dark one and a lighter one, running
        // from row 1 to row 15. This keeps it sharp at 16 pixels.
        p.fillRect(QRect(2, 1, 1, 15), QColor(0x555753));
        p.fillRect(QRect(3, 1, 1, 15), QColor(0x888a85));
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath cloth;
        // The cloth starts at x 4.5, just right of the pole. Its top and bottom edges are matching
        // curves, which gives the wave. The .5 coordinates put a one-pixel pen on pixel centres,
        // so the outline stays crisp.
        cloth.moveTo(4.5, 2.0);
        cloth.cubicTo(7.5, 0.5, 10.5, 3.5, 14.5, 2.0);
        cloth.lineTo(14.5, 9.5);
        cloth.cubicTo(10.5, 11.0, 7.5, 8.0, 4.5, 9.5);
        cloth.closeSubpath();
        p.setBrush(vertical(1, 10, shades.light, shades.mid));
        p.setPen(QPen(shades.dark, 1.0));
        p.drawPath(cloth);
    });
}

QImage stickyNote(const Shades& shades)
{
    return draw([&](QPainter& p) {
        QPainterPath sheet;
        sheet.moveTo(1.5, 1.5);
        sheet.lineTo(14.5, 1.5);
        sheet.lineTo(14.5, 10.5);
        sheet.lineTo(10.5, 14.5);
        sheet.lineTo(1.5, 14.5);
        sheet.closeSubpath();
        QColor paper = shades.light;
        // Each channel of the light shade is mixed 55/45 with white, so the paper is paler than
        // the palette. Example: a channel of 0.2 becomes 0.2*0.55 + 0.45 = 0.56.
        paper.setRgbF(paper.redF() * 0.55 + 0.45, paper.greenF() * 0.55 + 0.45, paper.blueF() * 0.55 + 0.45);
        p.setBrush(vertical(1, 15, paper.lighter(108), paper));
        p.setPen(QPen(shades.dark, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(sheet);
        // The lower right corner of the sheet is cut off by the path above. This triangle fills
        // that cut in the mid shade, drawn with the same dark pen, so it looks like a folded-up
        // corner.
        QPainterPath fold;
        fold.moveTo(10.5, 14.5);
        fold.lineTo(10.5, 10.5);
        fold.lineTo(14.5, 10.5);
        fold.closeSubpath();
        p.setBrush(shades.mid);
        p.drawPath(fold);
        p.setRenderHint(QPainter::Antialiasing, false);
        QColor line = shades.dark;
        line.setAlphaF(0.55);
        // The text lines are one pixel high with 55% alpha, so they read as faint writing. The
        // shorter last line stops before the fold.
        for (int y : {4, 6, 8})
            p.fillRect(QRect(4, y, 8, 1), line);
        p.fillRect(QRect(4, 10, 5, 1), line);
    });
}

QImage ball(const Shades& shades)
{
    return draw([&](QPainter& p) {
        // The focal point sits up and left of the centre, so the brightest part of the gradient
        // falls there as a highlight. The colours run from a brightened light shade to the mid
        // shade at the rim.
        QRadialGradient gradient(QPointF(7, 7), 7.5, QPointF(5.5, 5.0));
        gradient.setColorAt(0, shades.light.lighter(140));
        gradient.setColorAt(0.45, shades.light);
        gradient.setColorAt(1, shades.mid);
        p.setBrush(gradient);
        p.setPen(QPen(shades.dark, 1.0));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    });
}

QImage clock()
{
    return draw([](QPainter& p) {
        QRadialGradient face(QPointF(8, 8), 7, QPointF(6, 6));
        face.setColorAt(0, Qt::white);
        face.setColorAt(1, QColor(0xd3d7cf));
        p.setBrush(face);
        p.setPen(QPen(QColor(0x555753), 1.0));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setRenderHint(QPainter::Antialiasing, false);
        // The four hour ticks at 12, 3, 6 and 9 o'clock are single unantialiased pixels.
        // Antialiasing is turned back on for the hands.
        for (QPoint tick : {QPoint(8, 3), QPoint(12, 8), QPoint(8, 12), QPoint(3, 8)})
            p.fillRect(QRect(tick, QSize(1, 1)), QColor(0x888a85));
        p.setRenderHint(QPainter::Antialiasing, true);
        // Two thick dark hands are drawn from the centre, then a thinner second hand in another
        // colour, drawn last so it lies on top.
        p.setPen(QPen(QColor(0x2e3436), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(8, 4.2));
        p.drawLine(QPointF(8, 8), QPointF(10.8, 9.6));
        p.setPen(QPen(QColor(0xcc0000), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(5.2, 11.0));
    });
}

QImage telephone()
{
    return draw([](QPainter& p) {
        QPainterPath body;
        // The body is a trapezoid, narrow at the top (y 8) and wide at the bottom (y 14.5). Its
        // dial ring is drawn before the handset so the handset can overlap it.
        body.moveTo(4.5, 8.0);
        body.lineTo(11.5, 8.0);
        body.lineTo(14.5, 14.5);
        body.lineTo(1.5, 14.5);
        body.closeSubpath();
        p.setBrush(vertical(8, 15, scarlet.light, scarlet.dark));
        p.setPen(QPen(scarlet.dark, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        p.drawPath(body);
        p.setBrush(QColor(0xeeeeec));
        p.setPen(QPen(QColor(0x555753), 0.8));
        p.drawEllipse(QPointF(8, 11.6), 2.0, 2.0);
        QPainterPath handset;
        handset.moveTo(2.5, 6.5);
        // The handset is an open curve drawn only with a thick round-capped pen. The two rounded
        // blocks then cover its ends as ear and mouth pieces.
        handset.cubicTo(3.0, 1.5, 13.0, 1.5, 13.5, 6.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x2e3436), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(handset);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e3436));
        p.drawRoundedRect(QRectF(0.8, 5.2, 4.0, 2.6), 1.0, 1.0);
        p.drawRoundedRect(QRectF(11.2, 5.2, 4.0, 2.6), 1.0, 1.0);
    });
}

QImage tick()
{
    return draw([](QPainter& p) {
        const QPolygonF stroke{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4.5)};
        // The same stroke is drawn twice: first 4 pixels wide in the dark shade, then 2 pixels
        // wide in the light shade. This leaves a one-pixel dark outline on each side.
        p.setPen(QPen(chameleon.dark, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(stroke);
        p.setPen(QPen(chameleon.light, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(stroke);
    });
}

QImage key()
{
    return draw([](QPainter& p) {
        // The key's shape is drawn twice, wide and dark first, then narrow and light. The first
        // pass shows round the second as an outline, as in tick(). The order matters: drawn the
        // other way, the dark pass would cover the light one.
        const auto shape = [&](const QColor& color, double width) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawEllipse(QRectF(1.8, 1.8, 6.4, 6.4));
            p.drawLine(QPointF(7.4, 7.4), QPointF(14, 14));
            p.drawLine(QPointF(10.6, 10.6), QPointF(12.4, 8.8));
            p.drawLine(QPointF(12.6, 12.6), QPointF(14.2, 11.0));
        };
        shape(chocolate.dark, 3.2);
        shape(butter.mid, 1.6);
    });
}

// Drawn over an item's picture: a padlock in the lower left corner, nothing elsewhere.
QImage lockOverlay()
{
    return draw([](QPainter& p) {
        QPainterPath shackle;
        shackle.moveTo(2.2, 10.0);
        shackle.lineTo(2.2, 8.0);
        // The arc starts at the left (180 degrees) and sweeps -180 degrees, which is clockwise
        // over the top. It starts at (2.2, 8.0), where the line before it ends, and closes at
        // (6.8, 8.0) before running down to the body.
        shackle.arcTo(QRectF(2.2, 5.6, 4.6, 4.8), 180, -180);
        shackle.lineTo(6.8, 10.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x555753), 1.5));
        p.drawPath(shackle);
        p.setBrush(vertical(9.5, 15.5, butter.light, butter.dark));
        p.setPen(QPen(chocolate.dark, 1.0));
        p.drawRoundedRect(QRectF(0.5, 9.5, 8, 6), 1.0, 1.0);
        p.setRenderHint(QPainter::Antialiasing, false);
        // A one-pixel dark bar in the middle of the lock body serves as the keyhole.
        p.fillRect(QRect(4, 11, 1, 3), chocolate.dark);
    });
}

// The bookmark mark: a ribbon at the right edge, so that it can also be drawn over a picture.
QImage bookmarkRibbon()
{
    return draw([](QPainter& p) {
        // The five points make a ribbon with a notch. Its bottom edge rises from both corners to
        // (12, 12). Everything left of x 9.5 stays transparent.
        const QPolygonF ribbon{QPointF(9.5, 0.5), QPointF(14.5, 0.5), QPointF(14.5, 14.5), QPointF(12, 12),
                               QPointF(9.5, 14.5)};
        p.setBrush(vertical(0, 15, scarlet.light, scarlet.mid));
        p.setPen(QPen(scarlet.dark, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolygon(ribbon);
    });
}

// A page of coloured source lines; `warm` gives the script variant its own colours.
QImage sourceCode(bool warm)
{
    return draw([warm](QPainter& p) {
        // The page covers x 2.5 to 13.5. With antialiasing off afterwards, each code line is a
        // solid one-pixel-high bar.
        p.setBrush(vertical(0, 16, Qt::white, QColor(0xeeeeec)));
        p.setPen(QPen(QColor(0x888a85), 1.0));
        p.drawRect(QRectF(2.5, 0.5, 11, 15));
        p.setRenderHint(QPainter::Antialiasing, false);
        struct Line
        {
            int x, y, width;
            QColor color;
        };
        // The warm variant swaps all four colour slots. The indentation and line lengths in the
        // table stay the same, so both pictures share one layout.
        const QColor first = warm ? scarlet.mid : skyBlue.mid;
        const QColor second = warm ? orange.dark : chameleon.dark;
        const QColor third = warm ? chocolate.dark : scarlet.mid;
        const QColor fourth = warm ? butter.dark : plum.mid;
        // Each entry is x, y, width in pixels, and colour. Example: {6, 5, 6, second} fills pixels
        // x 6 to 11 on row 5.
        const Line lines[] = {{4, 3, 5, first},           {6, 5, 6, second}, {6, 7, 3, third},
                              {10, 7, 2, aluminium.dark}, {6, 9, 5, fourth}, {4, 11, 5, first},
                              {4, 13, 3, aluminium.dark}};
        for (const Line& line : lines)
            p.fillRect(QRect(line.x, line.y, line.width, 1), line.color);
    });
}

QImage spreadsheetGrid()
{
    return draw([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        // The grid is built in layers, each overwriting the last: a grey frame, a white inside one
        // pixel smaller, blue header row and column, one highlighted cell, then the grid lines.
        // The cell at x 8 to 10, y 9 to 10 fits exactly between the lines at x 7 and 11 and at y 8
        // and 11.
        p.fillRect(QRect(0, 1, 16, 14), QColor(0x888a85));
        p.fillRect(QRect(1, 2, 14, 12), Qt::white);
        p.fillRect(QRect(1, 2, 14, 3), QColor(0xc6d7ec));
        p.fillRect(QRect(1, 2, 3, 12), QColor(0xc6d7ec));
        p.fillRect(QRect(8, 9, 3, 2), chameleon.light);
        const QColor grid(0xa0a39d);
        for (int x : {4, 7, 11})
            p.fillRect(QRect(x, 2, 1, 12), grid);
        for (int y : {5, 8, 11})
            p.fillRect(QRect(1, y, 14, 1), grid);
    });
}

// Tango's "new contact" card without the star that means "new".
QImage contactCard()
{
    QImage image = tango(QStringLiteral("actions/contact-new.png"));
    const QRgb border = qRgb(0x88, 0x8a, 0x85);
    // Rows 0 and 1 from column 9 on are cleared, and rows 2 to 6 are rebuilt there from the card's
    // own pixels further down: the border colour, column 15 of row 14, row 13 and row 8. Only rows
    // 0 to 6 are written, so every pixel copied from is still the original.
    for (int y = 0; y <= 1; ++y)
        for (int x = 9; x < 16; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    for (int x = 9; x < 15; ++x)
        image.setPixel(x, 2, border);
    image.setPixel(15, 2, image.pixel(15, 14));
    for (int y = 3; y <= 5; ++y) {
        for (int x = 9; x < 15; ++x)
            image.setPixel(x, y, image.pixel(x, 13));
        image.setPixel(15, y, border);
    }
    for (int x = 9; x < 16; ++x)
        image.setPixel(x, 6, image.pixel(x, 8));
    return image;
}

// The program's own icon: a notebook whose label shows a small tree of items.
QImage programIcon(int size)
{
    return draw(
        [size](QPainter& p) {
            // All coordinates below are in a 256-unit square scaled to the wanted size. For size
            // 16 the scale is 0.0625, so a 6-unit pen becomes 0.375 pixels.
            p.scale(size / 256.0, size / 256.0);
            p.setBrush(vertical(24, 244, Qt::white, QColor(0xd3d7cf)));
            p.setPen(QPen(QColor(0x888a85), 6));
            // The layers are painted back to front: the page behind the cover, the cover, its
            // darker spine strip, the label, the tree lines and nodes, and last the four rings
            // over the spine. Reordering them would hide parts of the picture.
            p.drawRoundedRect(QRectF(64, 26, 176, 218), 14, 14);
            p.setBrush(vertical(12, 236, skyBlue.mid, skyBlue.dark));
            p.setPen(QPen(QColor(0x173467), 6));
            p.drawRoundedRect(QRectF(40, 12, 184, 224), 18, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1c3f74));
            p.drawRect(QRectF(43, 15, 30, 218));
            p.setBrush(vertical(40, 208, Qt::white, QColor(0xeeeeec)));
            p.setPen(QPen(QColor(0x173467), 5));
            p.drawRoundedRect(QRectF(92, 40, 112, 168), 10, 10);
            p.setPen(QPen(QColor(0x555753), 9, Qt::SolidLine, Qt::FlatCap));
            // A vertical trunk runs from the first node's level down to y 172, with branches to
            // the second and third nodes at y 124 and y 172. The nodes are drawn afterwards, so
            // they cover the line ends.
            p.drawLine(QPointF(122, 90), QPointF(122, 172));
            p.drawLine(QPointF(122, 124), QPointF(150, 124));
            p.drawLine(QPointF(122, 172), QPointF(150, 172));
            const auto node = [&](double x, double y, const Shades& shades) {
                p.setBrush(vertical(y, y + 32, shades.light, shades.mid));
                p.setPen(QPen(shades.dark, 5));
                p.drawRoundedRect(QRectF(x, y, 32, 32), 6, 6);
            };
            node(106, 60, orange);
            node(146, 108, chameleon);
            node(146, 156, butter);
            for (int y : {38, 86, 134, 182}) {
                p.setBrush(vertical(y, y + 18, Qt::white, QColor(0x888a85)));
                p.setPen(QPen(QColor(0x2e3436), 5));
                p.drawRoundedRect(QRectF(24, y, 38, 18), 9, 9);
            }
        },
        size);
}

struct Picture
{
    // index is the fixed number items store. name gives the file its readable part. make runs only
    // when main asks for the image. source becomes the comment after the index's line in
    // manifest.txt.
    int index;
    QString name;
    std::function<QImage()> make;
    QString source;
};

Picture copied(int index, const QString& name, const QString& tangoFile)
{
    // tangoFile is captured by value, so the maker keeps its own copy of the path after this call
    // returns. The file is read only when the maker runs.
    return {index, name, [tangoFile] { return tango(tangoFile); }, QStringLiteral("Tango ") + tangoFile};
}

Picture recolored(int index, const QString& name, const QString& tangoFile, int hue, double saturation = 1.0,
                  double value = 1.0)
{
    // The [=] capture copies the file name, hue and both scales into the maker. Each call of make
    // loads the Tango file afresh and recolours it.
    return {index, name, [=] { return recolor(tango(tangoFile), hue, saturation, value); },
            QStringLiteral("Tango %1, recoloured").arg(tangoFile)};
}

Picture tinted(int index, const QString& name, const QString& tangoFile, const QColor& tint)
{
    return {index, name, [=] { return tintPaper(tango(tangoFile), tint); },
            QStringLiteral("Tango %1, tinted").arg(tangoFile)};
}

Picture drawn(int index, const QString& name, std::function<QImage()> make)
{
    // std::move hands the caller's function to the record without a copy.
    return {index, name, std::move(make), QStringLiteral("drawn by make-icons")};
}

std::vector<Picture> pictures()
{
    // The entries must be listed in index order starting at 0, because main checks each index
    // against its position. Index 2 is built directly rather than with copied(), so that its
    // source note can say how it differs from the Tango file.
    return {
        copied(0, "folder", "places/folder.png"),
        copied(1, "document", "mimetypes/x-office-document.png"),
        {2, "contact", contactCard, "Tango actions/contact-new.png, without the star"},
        drawn(3, "note", [] { return stickyNote(butter); }),
        copied(4, "notepad", "apps/accessories-text-editor.png"),
        drawn(5, "star", [] { return star(butter); }),
        copied(6, "heart", "emblems/emblem-favorite.png"),
        copied(7, "important", "emblems/emblem-important.png"),
        copied(8, "idea", "status/dialog-information.png"),
        copied(9, "warning", "status/dialog-warning.png"),
        copied(10, "help", "apps/help-browser.png"),
        copied(11, "mail", "apps/internet-mail.png"),
        copied(12, "attachment", "status/mail-attachment.png"),
        copied(13, "globe", "apps/internet-web-browser.png"),
        copied(14, "people", "apps/system-users.png"),
        copied(15, "smile", "emotes/face-smile.png"),
        copied(16, "calendar", "apps/office-calendar.png"),
        drawn(17, "clock", clock),
        drawn(18, "script", [] { return sourceCode(true); }),
        copied(19, "home", "actions/go-home.png"),
        copied(20, "music", "mimetypes/audio-x-generic.png"),
        copied(21, "picture", "mimetypes/image-x-generic.png"),
        copied(22, "film", "mimetypes/video-x-generic.png"),
        drawn(23, "priority-highest", [] { return flag(scarlet); }),
        drawn(24, "priority-high", [] { return flag(orange); }),
        drawn(25, "priority-normal", [] { return flag(chameleon); }),
        drawn(26, "priority-low", [] { return flag(skyBlue); }),
        drawn(27, "priority-lower", [] { return flag(plum); }),
        drawn(28, "priority-lowest", [] { return flag(silver); }),
        copied(29, "camera", "devices/camera-photo.png"),
        copied(30, "computer", "devices/computer.png"),
        copied(31, "printer", "devices/printer.png"),
        recolored(32, "folder-red", "places/folder.png", 0, 1.3, 0.95),
        recolored(33, "folder-green", "places/folder.png", 95, 1.2, 0.85),
        recolored(34, "folder-yellow", "places/folder.png", 50, 1.6, 1.0),
        recolored(35, "folder-orange", "places/folder.png", 28, 1.5, 1.0),
        recolored(36, "folder-purple", "places/folder.png", 290, 0.9, 0.9),
        recolored(37, "folder-grey", "places/folder.png", -1),
        copied(38, "folder-home", "places/user-home.png"),
        copied(39, "folder-search", "places/folder-saved-search.png"),
        tinted(40, "document-red", "mimetypes/text-x-generic.png", QColor(0xffb0b0)),
        tinted(41, "document-green", "mimetypes/text-x-generic.png", QColor(0xbcf0a0)),
        tinted(42, "document-yellow", "mimetypes/text-x-generic.png", QColor(0xfff29a)),
        tinted(43, "document-blue", "mimetypes/text-x-generic.png", QColor(0xb0ccf5)),
        tinted(44, "document-purple", "mimetypes/text-x-generic.png", QColor(0xdcb8e8)),
        drawn(45, "note-pink", [] { return stickyNote(pink); }),
        drawn(46, "note-green", [] { return stickyNote(chameleon); }),
        drawn(47, "note-blue", [] { return stickyNote(skyBlue); }),
        drawn(48, "star-silver", [] { return star(silver); }),
        drawn(49, "star-red", [] { return star(scarlet); }),
        drawn(50, "star-blue", [] { return star(skyBlue); }),
        recolored(51, "heart-pink", "emblems/emblem-favorite.png", 330, 0.6, 1.1),
        recolored(52, "heart-purple", "emblems/emblem-favorite.png", 285, 0.7, 0.9),
        drawn(53, "tick", tick),
        copied(54, "cross", "actions/process-stop.png"),
        copied(55, "no-entry", "status/dialog-error.png"),
        drawn(56, "dot-red", [] { return ball(scarlet); }),
        drawn(57, "dot-green", [] { return ball(chameleon); }),
        drawn(58, "dot-blue", [] { return ball(skyBlue); }),
        drawn(59, "dot-yellow", [] { return ball(butter); }),
        drawn(60, "key", key),
        drawn(61, "telephone", telephone),
        copied(62, "chat", "apps/internet-group-chat.png"),
        copied(63, "news", "apps/internet-news-reader.png"),
        copied(64, "address-book", "mimetypes/x-office-address-book.png"),
        copied(65, "calculator", "apps/accessories-calculator.png"),
        copied(66, "terminal", "apps/utilities-terminal.png"),
        copied(67, "monitor", "apps/utilities-system-monitor.png"),
        copied(68, "gear", "categories/applications-system.png"),
        copied(69, "tools", "categories/preferences-system.png"),
        copied(70, "disc", "devices/media-optical.png"),
        copied(71, "hard-disk", "devices/drive-harddisk.png"),
        copied(72, "floppy", "devices/media-floppy.png"),
        copied(73, "text", "mimetypes/text-x-generic.png"),
        copied(74, "font", "mimetypes/font-x-generic.png"),
        copied(75, "presentation", "mimetypes/x-office-presentation.png"),
        copied(76, "package", "mimetypes/package-x-generic.png"),
        copied(77, "drawing", "mimetypes/x-office-drawing.png"),
        copied(78, "certificate", "mimetypes/application-certificate.png"),
        copied(79, "program", "mimetypes/application-x-executable.png"),
        copied(80, "scissors", "categories/applications-accessories.png"),
        copied(81, "paint-brush", "categories/applications-graphics.png"),
        copied(82, "playing-cards", "categories/applications-games.png"),
        copied(83, "clapperboard", "categories/applications-multimedia.png"),
        copied(84, "gamepad", "devices/input-gaming.png"),
        drawn(85, "source-code", [] { return sourceCode(false); }),
        copied(86, "keyboard", "devices/input-keyboard.png"),
        copied(87, "mouse", "devices/input-mouse.png"),
        copied(88, "microphone", "devices/audio-input-microphone.png"),
        copied(89, "video-camera", "devices/camera-video.png"),
        copied(90, "media-player", "devices/multimedia-player.png"),
        copied(91, "battery", "devices/battery.png"),
        copied(92, "memory-card", "devices/media-flash.png"),
        copied(93, "network", "places/network-workgroup.png"),
        copied(94, "server", "places/network-server.png"),
        copied(95, "wireless", "devices/network-wireless.png"),
        copied(96, "sun", "status/weather-clear.png"),
        copied(97, "sun-and-clouds", "status/weather-few-clouds.png"),
        copied(98, "clouds", "status/weather-overcast.png"),
        copied(99, "rain", "status/weather-showers.png"),
        copied(100, "snow", "status/weather-snow.png"),
        copied(101, "storm", "status/weather-storm.png"),
        copied(102, "moon", "status/weather-clear-night.png"),
        drawn(103, "spreadsheet", spreadsheetGrid),
        copied(104, "trash", "places/user-trash.png"),
        copied(105, "search", "actions/system-search.png"),
        copied(106, "clipboard", "actions/edit-paste.png"),
        copied(107, "refresh", "actions/view-refresh.png"),
        copied(108, "arrow-up", "actions/go-up.png"),
        copied(109, "arrow-down", "actions/go-down.png"),
        copied(110, "arrow-right", "actions/go-next.png"),
        copied(111, "arrow-left", "actions/go-previous.png"),
        copied(112, "plus", "actions/list-add.png"),
        copied(113, "minus", "actions/list-remove.png"),
        copied(114, "grin", "emotes/face-grin.png"),
        copied(115, "sad", "emotes/face-sad.png"),
        copied(116, "wink", "emotes/face-wink.png"),
        copied(117, "surprise", "emotes/face-surprise.png"),
        copied(118, "web-page", "mimetypes/text-html.png"),
        drawn(119, "lock-overlay", lockOverlay),
        copied(120, "selected", "status/folder-open.png"),
        drawn(121, "bookmark", bookmarkRibbon),
        copied(122, "locked-screen", "actions/system-lock-screen.png"),
        copied(123, "loudspeaker", "status/audio-volume-high.png"),
        copied(124, "footprints", "places/start-here.png"),
        copied(125, "appearance", "apps/preferences-desktop-theme.png"),
        copied(126, "wallpaper", "apps/preferences-desktop-wallpaper.png"),
        copied(127, "update", "status/software-update-available.png"),
    };
}

void save(const QImage& image, const QString& path)
{
    // Every image is converted to ARGB32 before it is written as PNG. If the write fails, the run
    // stops with the path in the message.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(path));
}

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    // Truncate empties an existing file, so text from an earlier, longer run cannot remain at the
    // end. The text is written as UTF-8.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(path));
    file.write(text.toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    // The application object gives the command line through arguments(). Element 0 is the program,
    // so a correct call has exactly 3 elements.
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        fail(QStringLiteral("usage: make-icons TANGO_ROOT REPOSITORY_ROOT"));
    tangoRoot = arguments[1];
    const QDir repository(arguments[2]);
    const QString iconFolder = repository.filePath(QStringLiteral("data/icons"));
    // mkpath also creates data/icons itself and any missing parent folders. It is harmless when
    // they already exist.
    QDir().mkpath(iconFolder + QStringLiteral("/program"));
    // Pictures of an earlier run may have had other names.
    QDir folder(iconFolder);
    // The pattern matches the list's own names, three digits and a dash, such as 017-clock.png. A
    // picture that was renamed therefore leaves no stale file behind. Files in program/ and
    // manifest.txt do not match and are kept. An index of 1000 or more would give four digits,
    // which this pattern does not match.
    for (const QString& old : folder.entryList({QStringLiteral("[0-9][0-9][0-9]-*.png")}, QDir::Files))
        folder.remove(old);

    QString manifest;
    QTextStream manifestOut(&manifest);
    manifestOut << "# The 16-pixel picture list: index<TAB>file name. Items store the index, so an index keeps\n"
                   "# its meaning for ever. Written by tools/make-icons; the comment after a line says where the\n"
                   "# picture comes from.\n";
    // The manifest goes first in the resource list, so it is built into the program along with the
    // pictures.
    QStringList resourceFiles{QStringLiteral("manifest.txt")};

    int expected = 0;
    for (const Picture& picture : pictures()) {
        // The count must match the index of every entry, so a gap or a duplicate stops the run.
        // Example: entries 0, 1, 3 fail at 3 with "index 3 out of order", because 2 was expected.
        // Files saved before that point remain.
        if (picture.index != expected)
            fail(QStringLiteral("index %1 out of order").arg(picture.index));
        ++expected;
        const QString fileName =
            QStringLiteral("%1-%2.png").arg(picture.index, 3, 10, QLatin1Char('0')).arg(picture.name);
        save(picture.make(), iconFolder + QLatin1Char('/') + fileName);
        // Each manifest line looks like "17<TAB>017-clock.png<TAB># drawn by make-icons".
        manifestOut << picture.index << '\t' << fileName << "\t# " << picture.source << '\n';
        resourceFiles << fileName;
    }
    // The stream buffers its output, so it must be flushed before the string is complete enough to
    // write.
    manifestOut.flush();
    writeText(iconFolder + QStringLiteral("/manifest.txt"), manifest);

    // Each size is painted afresh from the 256-unit drawing rather than scaled from another size.
    // The six files go into the program/ subfolder.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString fileName = QStringLiteral("program/nodewright-%1.png").arg(size);
        save(programIcon(size), iconFolder + QLatin1Char('/') + fileName);
        resourceFiles << fileName;
    }

    QString resource;
    QTextStream resourceOut(&resource);
    resourceOut << "<!-- Written by tools/make-icons: the pictures of data/icons inside the program. -->\n"
                   "<RCC>\n    <qresource prefix=\"/icons\">\n";
    for (const QString& file : resourceFiles)
        resourceOut << "        <file alias=\"" << file << "\">../../data/icons/" << file << "</file>\n";
    resourceOut << "    </qresource>\n</RCC>\n";
    resourceOut.flush();
    writeText(repository.filePath(QStringLiteral("src/gui/icons.qrc")), resource);

    // After the loop, expected equals the number of pictures written.
    std::printf("%d pictures, program icon in 6 sizes\n", expected);
    return 0;
}
