#include "RtfWriter.h"

#include "RichFormat.h"
#include "RichOutline.h"
#include "RtfCodePage.h"

#include "types/common/PictureDecoder.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>

namespace nw {

namespace {

// The list a paragraph is an item of; the list and the block only for the item's number.
struct ListPlace
{
    bool inList = false;
    int style = 0; // a QTextListFormat::Style
    int indent = 0;
    const QTextList* list = nullptr;
    QTextBlock block;
};

bool isBulleted(int listStyle)
{
    return listStyle == QTextListFormat::ListDisc || listStyle == QTextListFormat::ListCircle ||
           listStyle == QTextListFormat::ListSquare;
}

ListPlace listPlaceOf(const QTextBlock& block)
{
    ListPlace place;
    if (const QTextList* list = block.textList()) {
        place.inList = true;
        place.style = list->format().style();
        place.indent = list->format().indent();
        place.list = list;
        place.block = block;
    }
    return place;
}

class Writer
{
public:
    explicit Writer(const QTextDocument* document) : document_(document) {}
    QByteArray run();
    QByteArray runOutline(const RichOutline& outline);
    QByteArray runPlainText(QStringView text, const QFont& defaultFont);

private:
    // What the fragments of a block have written so far.
    struct BlockState
    {
        QString href; // the link they are in
        bool wroteText = false;
    };

    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    void collect();
    void collectFormat(const QTextCharFormat& format);
    void writeHeader();
    void writeBlock(const QTextBlock& block, std::size_t index, bool last);
    void writeOutlineBlock(const RichOutline& outline, std::size_t index);
    void writeFragment(const QTextCharFormat& format, QStringView text, BlockState& state);
    void writeParagraphFormat(const QTextBlockFormat& format, const ListPlace& place);
    void writeCharFormat(const QTextCharFormat& format);
    void writeText(QStringView text);
    void writeImage(const QTextImageFormat& format);
    void useDefaultFont(const QFont& font);
    void word(const char* name) { out_.append('\\').append(name); }
    void word(const char* name, qint64 value)
    {
        word(name);
        out_.append(QByteArray::number(value));
    }

    const QTextDocument* document_; // for an outline, the document it stands for; none for plain text
    QStringList fonts_;
    QList<QColor> colors_; // index 0 of the table is "automatic", so colour i is written as i + 1
    int symbolFont_ = -1;
    // RTF readers take a run without "\fs" for 12 points; every run says its size, a run of the
    // document's default font the default's.
    int defaultHalfPoints_ = 24;
    // The fragments of every block, as collect() found them: QTextBlock::begin() searches Qt's
    // piece table, which costs more than all the rest of writing a short paragraph.
    std::vector<QTextFragment> fragments_;
    std::vector<std::size_t> firstFragments_; // of each block
    QByteArray out_;
};

QString familyOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty())
        return families.front();
    return {};
}

int halfPointsOf(double pointSize)
{
    return qBound(2, qRound(pointSize * 2), 3276);
}

void Writer::useDefaultFont(const QFont& font)
{
    fonts_.append(font.family());
    if (font.pointSizeF() > 0)
        defaultHalfPoints_ = halfPointsOf(font.pointSizeF());
}

int Writer::fontIndex(const QString& family)
{
    const QString name = family.isEmpty() ? fonts_.front() : family;
    qsizetype index = fonts_.indexOf(name);
    if (index < 0) {
        fonts_.append(name);
        index = fonts_.size() - 1;
    }
    return int(index);
}

int Writer::colorIndex(const QColor& color)
{
    const QRgb rgb = color.rgb();
    for (qsizetype i = 0; i < colors_.size(); ++i) {
        if (colors_[i].rgb() == rgb)
            return int(i) + 1;
    }
    colors_.append(QColor(rgb));
    return int(colors_.size());
}

void Writer::collect()
{
    useDefaultFont(document_->defaultFont());
    bool bullets = false;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList())
            bullets = bullets || isBulleted(list->format().style());
        firstFragments_.push_back(fragments_.size());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            fragments_.push_back(it.fragment());
            collectFormat(fragments_.back().charFormat());
        }
    }
    if (bullets) {
        symbolFont_ = int(fonts_.size());
        fonts_.append(QStringLiteral("Symbol"));
    }
}

void Writer::collectFormat(const QTextCharFormat& format)
{
    fontIndex(familyOf(format));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        colorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        colorIndex(format.background().color());
}

QByteArray Writer::run()
{
    collect();
    out_.reserve(document_->characterCount() * 2 + 256);
    writeHeader();
    std::size_t index = 0;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next(), ++index)
        writeBlock(block, index, !block.next().isValid());
    out_.append("}\r\n");
    return out_;
}

// As run() on the document the outline stands for: fonts and colours in the order of the fragments,
// then the symbol font of the bullets.
QByteArray Writer::runOutline(const RichOutline& outline)
{
    useDefaultFont(document_->defaultFont());
    for (const RichOutline::Fragment& fragment : outline.fragments())
        collectFormat(fragment.format);
    const auto bulleted = [](const RichOutline::Block& block) { return block.bulleted; };
    if (std::any_of(outline.blocks().begin(), outline.blocks().end(), bulleted)) {
        symbolFont_ = int(fonts_.size());
        fonts_.append(QStringLiteral("Symbol"));
    }
    out_.reserve((outline.text().size() + qsizetype(outline.blocks().size())) * 2 + 256);
    writeHeader();
    for (std::size_t block = 0; block < outline.blocks().size(); ++block)
        writeOutlineBlock(outline, block);
    out_.append("}\r\n");
    return out_;
}

// The paragraphs are those QTextDocument::setPlainText makes, each written as writeBlock writes a
// block of default formats, without building the document.
QByteArray Writer::runPlainText(QStringView text, const QFont& defaultFont)
{
    useDefaultFont(defaultFont);
    out_.reserve(text.size() * 2 + 256);
    writeHeader();
    // Every paragraph starts as an empty block of default formats does.
    const qsizetype mark = out_.size();
    word("pard");
    writeCharFormat(QTextCharFormat());
    const QByteArray paragraphStart = out_.sliced(mark);
    out_.truncate(mark);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator && c != 0xFDD0 && c != 0xFDD1)
            continue;
        out_.append(paragraphStart);
        writeText(text.sliced(start, i - start));
        out_.append("\\par\r\n");
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    out_.append(paragraphStart);
    writeText(text.sliced(start));
    out_.append("}\r\n");
    return out_;
}

void Writer::writeHeader()
{
    out_.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        out_.append("{");
        word("f", i);
        out_.append(int(i) == symbolFont_ ? "\\ftech\\fcharset2 " : "\\fnil\\fcharset0 ");
        writeText(fonts_[i]);
        out_.append(";}");
    }
    out_.append("}\r\n");
    if (!colors_.isEmpty()) {
        out_.append("{\\colortbl ;");
        for (const QColor& color : std::as_const(colors_)) {
            word("red", color.red());
            word("green", color.green());
            word("blue", color.blue());
            out_.append(';');
        }
        out_.append("}\r\n");
    }
    // The default character format, for readers that reset to it on "\plain".
    out_.append("{\\*\\defchp");
    word("fs", defaultHalfPoints_);
    out_.append("}{\\*\\generator Nodewright;}\\viewkind4\r\n");
}

void Writer::writeParagraphFormat(const QTextBlockFormat& format, const ListPlace& place)
{
    word("pard");
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        word("qc");
    else if (alignment & (Qt::AlignRight))
        word("qr");
    else if (alignment & Qt::AlignJustify)
        word("qj");
    double left = format.leftMargin() + format.indent() * document_->indentWidth();
    if (place.inList)
        left += place.indent * document_->indentWidth();
    if (const int twips = twipsFromUnits(left))
        word("li", twips);
    if (const int twips = twipsFromUnits(format.rightMargin()))
        word("ri", twips);
    if (const int twips = twipsFromUnits(format.textIndent()))
        word("fi", twips);
    if (const int twips = twipsFromUnits(format.topMargin()))
        word("sb", twips);
    if (const int twips = twipsFromUnits(format.bottomMargin()))
        word("sa", twips);
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight: {
        const int spacing = qRound(format.lineHeight() * 240.0 / 100.0);
        if (spacing > 0 && spacing != 240) {
            word("sl", spacing);
            word("slmult", 1);
        }
        break;
    }
    case QTextBlockFormat::FixedHeight:
        if (const int twips = twipsFromUnits(format.lineHeight())) {
            word("sl", -twips);
            word("slmult", 0);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
    case QTextBlockFormat::LineDistanceHeight:
        if (const int twips = twipsFromUnits(format.lineHeight())) {
            word("sl", twips);
            word("slmult", 0);
        }
        break;
    default:
        break;
    }
    static const char* const leaders[] = {nullptr, "tldot", "tlhyph", "tlul", "tlth", "tleq"};
    // Most paragraphs have no tab stops; reading none costs a list of them each time.
    const bool hasTabStops = format.hasProperty(QTextFormat::TabPositions) || format.hasProperty(RichTabStops);
    for (const RichTabStop& stop : hasTabStops ? richTabStops(format) : QList<RichTabStop>()) {
        if (stop.alignment == RichTabStop::Center)
            word("tqc");
        else if (stop.alignment == RichTabStop::Right)
            word("tqr");
        else if (stop.alignment == RichTabStop::Decimal)
            word("tqdec");
        if (stop.leader > 0 && stop.leader < 6)
            word(leaders[stop.leader]);
        word(stop.alignment == RichTabStop::Bar ? "tb" : "tx", stop.twips);
    }
    if (place.inList) {
        const int style = place.style;
        if (symbolFont_ >= 0 && isBulleted(style)) {
            out_.append("{\\pntext");
            word("f", symbolFont_);
            out_.append("\\'B7\\tab}{\\*\\pn\\pnlvlblt");
            word("pnf", symbolFont_);
            out_.append("\\pnindent0{\\pntxtb\\'B7}}");
        } else {
            const char* kind = style == QTextListFormat::ListLowerAlpha   ? "pnlcltr"
                               : style == QTextListFormat::ListUpperAlpha ? "pnucltr"
                               : style == QTextListFormat::ListLowerRoman ? "pnlcrm"
                               : style == QTextListFormat::ListUpperRoman ? "pnucrm"
                                                                          : "pndec";
            out_.append("{\\pntext ");
            writeText(place.list->itemText(place.block));
            out_.append("\\tab}{\\*\\pn\\pnlvlbody");
            word(kind);
            out_.append("\\pnstart1\\pnindent0{\\pntxta .}}");
        }
    }
}

void Writer::writeCharFormat(const QTextCharFormat& format)
{
    word("plain");
    word("f", fontIndex(familyOf(format)));
    word("fs",
         format.hasProperty(QTextFormat::FontPointSize) ? halfPointsOf(format.fontPointSize()) : defaultHalfPoints_);
    if (format.fontWeight() >= QFont::DemiBold)
        word("b");
    if (format.fontItalic())
        word("i");
    switch (format.underlineStyle()) {
    case QTextCharFormat::NoUnderline:
        if (format.fontUnderline())
            word("ul");
        break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        word("ulwave");
        break;
    case QTextCharFormat::DotLine:
        word("uld");
        break;
    case QTextCharFormat::DashUnderline:
        word("uldash");
        break;
    case QTextCharFormat::DashDotLine:
        word("uldashd");
        break;
    case QTextCharFormat::DashDotDotLine:
        word("uldashdd");
        break;
    default:
        word("ul");
        break;
    }
    if (format.fontStrikeOut())
        word("strike");
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        word("cf", colorIndex(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        word("highlight", colorIndex(format.background().color()));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        word("super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        word("sub");
    if (format.property(RichProtected).toBool())
        word("protect");
    out_.append(' ');
}

void Writer::writeText(QStringView text)
{
    appendRtfText(out_, text);
}

void Writer::writeImage(const QTextImageFormat& format)
{
    const QByteArray raw = format.property(RichRawRtf).toByteArray();
    if (!raw.isEmpty()) {
        out_.append(raw);
        return;
    }
    QByteArray data = format.property(RichImageData).toByteArray();
    QString kind = format.property(RichImageKind).toString();
    QImage image;
    const QVariant resource = document_->resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image = decodePicture(resource.toByteArray()).image;
    if (data.isEmpty() || (kind != QLatin1String("png") && kind != QLatin1String("jpeg"))) {
        if (image.isNull())
            return;
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = QStringLiteral("png");
    }
    out_.append("{\\pict");
    word(kind == QLatin1String("png") ? "pngblip" : "jpegblip");
    if (!image.isNull()) {
        word("picw", image.width());
        word("pich", image.height());
    }
    if (format.hasProperty(QTextFormat::ImageWidth))
        word("picwgoal", twipsFromUnits(format.width()));
    if (format.hasProperty(QTextFormat::ImageHeight))
        word("pichgoal", twipsFromUnits(format.height()));
    out_.append("\r\n");
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out_.append(hex.mid(i, 128)).append("\r\n");
    out_.append('}');
}

void Writer::writeBlock(const QTextBlock& block, std::size_t index, bool last)
{
    writeParagraphFormat(block.blockFormat(), listPlaceOf(block));
    BlockState state;
    const std::size_t end = index + 1 < firstFragments_.size() ? firstFragments_[index + 1] : fragments_.size();
    for (std::size_t i = firstFragments_[index]; i < end; ++i)
        writeFragment(fragments_[i].charFormat(), fragments_[i].text(), state);
    if (!state.href.isEmpty())
        out_.append("}}}");
    if (!state.wroteText)
        writeCharFormat(block.charFormat());
    if (!last)
        out_.append("\\par\r\n");
}

void Writer::writeOutlineBlock(const RichOutline& outline, std::size_t index)
{
    const RichOutline::Block& block = outline.blocks()[index];
    ListPlace place;
    place.inList = block.bulleted;
    place.style = QTextListFormat::ListDisc;
    writeParagraphFormat(block.format, place);
    BlockState state;
    for (qsizetype i = block.firstFragment; i < outline.fragmentEnd(index); ++i) {
        const RichOutline::Fragment& fragment = outline.fragments()[std::size_t(i)];
        writeFragment(fragment.format, outline.text().sliced(fragment.start, fragment.length), state);
    }
    if (!state.href.isEmpty())
        out_.append("}}}");
    if (!state.wroteText)
        writeCharFormat(block.charFormat);
    if (index + 1 < outline.blocks().size())
        out_.append("\\par\r\n");
}

void Writer::writeFragment(const QTextCharFormat& format, QStringView text, BlockState& state)
{
    const QString href = format.isAnchor() ? format.anchorHref() : QString();
    if (href != state.href) {
        if (!state.href.isEmpty())
            out_.append("}}}");
        state.href = href;
        if (!href.isEmpty()) {
            out_.append("{\\field{\\*\\fldinst{HYPERLINK \"");
            writeText(href);
            out_.append("\"}}{\\fldrslt{");
        }
    }
    if (format.isImageFormat()) {
        for (QChar c : text) {
            if (c == QChar::ObjectReplacementCharacter)
                writeImage(format.toImageFormat());
        }
        return;
    }
    writeCharFormat(format);
    writeText(text);
    state.wroteText = true;
}

} // namespace

void appendRtfText(QByteArray& out, QStringView text, RtfText mode)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    const bool exact = mode == RtfText::Exact;
    const auto hex = [&](uchar byte) { out.append("\\'").append(hexDigits[byte >> 4]).append(hexDigits[byte & 15]); };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '{' || c == '}')
                out.append('\\');
            out.append(char(c));
            continue;
        }
        if (c == u'\t') {
            out.append("\\tab ");
            continue;
        }
        if (exact && (c < 0x20 || c == 0x7F)) {
            hex(uchar(c));
            continue;
        }
        if (!exact) {
            switch (c) {
            case 0x2028:
            case u'\n':
                out.append("\\line ");
                continue;
            case 0x2029:
                out.append("\\par ");
                continue;
            case 0x00A0:
                out.append("\\~");
                continue;
            case 0x00AD:
                out.append("\\-");
                continue;
            case 0x2011:
                out.append("\\_");
                continue;
            default:
                break;
            }
            if (c < 0x20 || c == 0x7F || c == QChar::ObjectReplacementCharacter)
                continue;
        }
        if (const uchar byte = RtfCodePage::windows1252Byte(c)) {
            hex(byte);
            continue;
        }
        out.append("\\u").append(QByteArray::number(qint16(c))).append('?');
    }
}

QByteArray RtfWriter::write(const QTextDocument& document)
{
    return Writer(&document).run();
}

QByteArray RtfWriter::write(const RichOutline& outline, const QTextDocument& like)
{
    return Writer(&like).runOutline(outline);
}

QByteArray RtfWriter::writePlainText(QStringView text, const QFont& defaultFont)
{
    return Writer(nullptr).runPlainText(text, defaultFont);
}

} // namespace nw
