/*
 * Loads the 16-pixel picture list once from a manifest in the Qt resource, each line an index, a
 * tab and a file name, and hands pictures out by index. Icons with an overlay and tree node icons
 * are composed on demand and cached by their index pair in the single instance, so repeated
 * repaints reuse them. The program icon is built from fixed file sizes and does not use the
 * instance.
 */
#include "IconLibrary.h"

#include <QFile>
#include <QPainter>
#include <QtGlobal>

// The resource lives in a static library: without this call the linker drops it.
static void initIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace nw::gui {

namespace {

const QString resourceFolder = QStringLiteral(":/icons/");
constexpr int pictureSize = 16;
// Guards against a manifest line that would make the list absurdly long.
constexpr int highestIndex = 4095;

} // namespace

const IconLibrary& IconLibrary::instance()
{
    // Never destroyed: pixmaps must not outlive the application object, and the list is needed
    // until the very end.
    static const IconLibrary* library = new IconLibrary();
    return *library;
}

IconLibrary::IconLibrary()
{
    // Needed before the first access to the resource, or the manifest cannot be found.
    initIconResource();
    QFile manifest(resourceFolder + QStringLiteral("manifest.txt"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning("IconLibrary: the picture manifest is missing from the program");
        return;
    }
    while (!manifest.atEnd()) {
        QString line = QString::fromUtf8(manifest.readLine());
        // Anything after a hash is a comment, so a line holding only a comment becomes empty and
        // is skipped.
        const qsizetype comment = line.indexOf(QLatin1Char('#'));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool isNumber = false;
        // With no tab, left(-1) takes the whole line; it may parse as a number, but the file name
        // is then empty and the line is rejected.
        const int index = line.left(tab).toInt(&isNumber);
        const QString fileName = tab < 0 ? QString() : line.mid(tab + 1).trimmed();
        // For example "5\tfolder.png" gives index 5, while "x\ta.png", "-1\ta.png" and
        // "5000\ta.png" are each warned about and skipped.
        if (!isNumber || index < 0 || index > highestIndex || fileName.isEmpty()) {
            qWarning("IconLibrary: bad manifest line \"%s\"", qPrintable(line));
            continue;
        }
        QPixmap pixmap(resourceFolder + fileName);
        if (pixmap.isNull()) {
            qWarning("IconLibrary: picture %d (%s) cannot be read", index, qPrintable(fileName));
            continue;
        }
        // The aspect ratio is kept, so a 32×16 picture becomes 16×8, not a full square.
        if (pixmap.size() != QSize(pictureSize, pictureSize))
            pixmap = pixmap.scaled(pictureSize, pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Indexes may skip numbers. The gaps stay null pixmaps, which icon() turns into empty
        // icons. A later line with the same index replaces the earlier picture.
        if (index >= pixmaps_.size())
            pixmaps_.resize(index + 1);
        pixmaps_[index] = pixmap;
    }
}

QPixmap IconLibrary::pixmap(int index) const
{
    if (index < 0 || index >= pixmaps_.size())
        return {};
    return pixmaps_[index];
}

QIcon IconLibrary::icon(int index) const
{
    const QPixmap picture = pixmap(index);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

QIcon IconLibrary::withOverlay(int index, int overlayIndex) const
{
    const QPixmap base = pixmap(index);
    if (base.isNull())
        return {};
    const QPixmap overlay = pixmap(overlayIndex);
    if (overlay.isNull())
        return QIcon(base);
    // Only compositions where both pictures exist are cached; a missing picture is looked up again
    // on every call.
    const QPair<int, int> key(index, overlayIndex);
    const auto cached = overlays_.constFind(key);
    if (cached != overlays_.constEnd())
        return cached.value();

    // The overlay is painted on a copy, so the picture in the list stays as loaded.
    QPixmap composed = base.copy();
    QPainter painter(&composed);
    // The overlay is drawn at its own size from the top-left corner over the base.
    painter.drawPixmap(0, 0, overlay);
    painter.end();
    const QIcon result(composed);
    overlays_.insert(key, result);
    return result;
}

QIcon IconLibrary::nodeIcon(int index, int overlayIndex) const
{
    // Every pair asked for is cached, including pairs whose result is an empty icon.
    const QPair<int, int> key(index, overlayIndex);
    const auto cached = nodeIcons_.constFind(key);
    if (cached != nodeIcons_.constEnd())
        return cached.value();
    const auto composed = [&](int picture) {
        // -1 means no overlay. Any other value goes through withOverlay, where an overlay outside
        // the list gives the plain picture.
        return overlayIndex < 0 ? icon(picture) : withOverlay(picture, overlayIndex);
    };
    QIcon result = composed(index);
    const QIcon selected = composed(SelectedIcon);
    // The selected state is added only when both icons exist; otherwise the node shows its plain
    // picture while selected too.
    if (!result.isNull() && !selected.isNull())
        result.addPixmap(selected.pixmap(16, 16), QIcon::Selected);
    nodeIcons_.insert(key, result);
    return result;
}

QIcon IconLibrary::programIcon()
{
    initIconResource();
    QIcon icon;
    // One file per size, each added under its own size; QIcon picks the closest one for the size
    // asked.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(resourceFolder + QStringLiteral("program/nodewright-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace nw::gui
