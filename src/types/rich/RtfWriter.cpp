/*
 * Writes rich text as RTF bytes in two passes over one Writer. First the fonts, colours and
 * numbered list runs are gathered, from a QTextDocument (collect), from an outline (runOutline) or
 * from the default font alone (runPlainText). Then writeHeader writes the font, colour and list
 * tables from them, and the body follows. In the body, writeParagraphFormat sets the paragraph's
 * words and leaves its table and list words in pendingParagraphWords_, which the next
 * writeCharFormat writes after its "\plain". Tables are written by writeFrameContent and
 * writeTable calling each other for the content of cells, and appendRtfText escapes all text.
 */
#include "RtfWriter.h"

#include "RichFormat.h"
#include "RichOutline.h"
#include "RtfCodePage.h"
#include "RtfLists.h"

#include "types/common/PictureDecoder.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <unordered_map>

namespace nw {

namespace {

// Where a paragraph stands: the list it is an item of (numbered lists by their run of numbers) and
// the depth of tables it is in.
struct ListPlace
{
    bool inList = false;
    int style = 0; // a QTextListFormat::Style
    // Counted in indent steps; writeParagraphFormat multiplies it by the document's indent width.
    int indent = 0;
    int run = -1; // numbered lists: the run, counted from 0 in the order of the runs' first items
    int tableDepth = 0;
};

// Disc, circle and square are the bullet styles; every other style counts as numbered.
bool isBulleted(int listStyle)
{
    return listStyle == QTextListFormat::ListDisc || listStyle == QTextListFormat::ListCircle ||
           listStyle == QTextListFormat::ListSquare;
}

// Two lowercase hex digits: 10 gives "0a", 255 gives "ff".
QByteArray hexByte(int value)
{
    return QByteArray::number(value, 16).rightJustified(2, '0');
}

// What a list item's number or bullet shows as text.
QString itemLabel(const RichOutline::ListRun& run, int number)
{
    // Bullet styles ignore the number and show a fixed character; the others show the prefix, the
    // number as text and the suffix.
    switch (run.style) {
    case QTextListFormat::ListCircle:
        return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    case QTextListFormat::ListDisc:
        return QString(QChar(0x2022));
    default:
        return run.prefix + RtfListNumbering::numberText(run.style, number) + run.suffix;
    }
}

int levelFormat(int style)
{
    // The codes go to "\levelnfc": 23 for bullets, then the alphabetic and roman styles, and 0 for
    // every other numbered style.
    if (isBulleted(style))
        return 23;
    return style == QTextListFormat::ListLowerAlpha   ? 4
           : style == QTextListFormat::ListUpperAlpha ? 3
           : style == QTextListFormat::ListLowerRoman ? 2
           : style == QTextListFormat::ListUpperRoman ? 1
                                                      : 0;
}

// A table's grid in twips: the right edge of each column.
QList<int> columnEdges(const QTextTable& table)
{
    const QTextTableFormat format = table.format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    const int columns = table.columns();
    // Each column gets an even share of the total unless its constraint is fixed or a percentage:
    // three columns with no constraints give edges 3120, 6240 and 9360.
    const int total = format.width().type() == QTextLength::FixedLength ? twipsFromUnits(format.width().rawValue())
                                                                        : 9360; // the text width of a letter page
    QList<int> edges;
    int edge = 0;
    for (int column = 0; column < columns; ++column) {
        int width = total / std::max(columns, 1);
        if (column < constraints.size()) {
            const QTextLength& length = constraints[column];
            if (length.type() == QTextLength::FixedLength)
                width = twipsFromUnits(length.rawValue());
            else if (length.type() == QTextLength::PercentageLength)
                width = int(total * length.rawValue() / 100.0);
        }
        // Every column is at least 15 twips wide, so the edges strictly increase.
        edge += std::max(width, 15);
        edges.append(edge);
    }
    return edges;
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
        // A link field is open while this is not empty, and three braces must close it.
        QString href; // the link they are in
        bool wroteText = false;
    };

    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    void collect();
    void collectFormat(const QTextCharFormat& format);
    void writeHeader();
    // Ends the paragraph with `ending` ("\\par" and a line end, a cell mark), or nothing at the end.
    void writeBlock(const QTextBlock& block, std::size_t index, const char* ending, int tableDepth);
    void collectLists(const QTextBlock& block);
    void collectTables(const QTextFrame& frame);
    void writeListTables();
    void writeListItem(const ListPlace& place);
    void writeFrameContent(QTextFrame::iterator it, int tableDepth, const char* lastEnding);
    void writeTable(const QTextTable& table, int depth);
    QByteArray rowDefinition(const QTextTable& table, int row, const QList<int>& edges);
    void writeCellBorders(const QTextTableCellFormat& cell, const QTextTableFormat& table);
    ListPlace placeOf(const QTextBlock& block, int tableDepth);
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
    // The table and list words of the paragraph being written, written after its first character
    // format (see writeParagraphFormat).
    QByteArray pendingParagraphWords_;
    // RTF readers take a run without "\fs" for 12 points; every run says its size, a run of the
    // document's default font the default's.
    int defaultHalfPoints_ = 24;
    // The fragments of every block, as collect() found them: QTextBlock::begin() searches Qt's
    // piece table, which costs more than all the rest of writing a short paragraph.
    std::vector<QTextFragment> fragments_;
    std::vector<std::size_t> firstFragments_; // of each block
    // Numbered lists: the runs of numbers, their lists, and the number of items written of each.
    std::vector<RichOutline::ListRun> runs_;
    // Each list's run, filled by collectLists at the list's first item.
    std::unordered_map<const QTextList*, int> runOfList_;
    // Counted as items are written, so each item's label is the run's start plus the items before
    // it.
    std::vector<int> itemsWritten_;
    // Any child frame of the root sets this; it chooses the frame walk over the plain loop of
    // blocks.
    bool hasTables_ = false;
    QByteArray out_;
};

QString familyOf(const QTextCharFormat& format)
{
    // An empty result makes fontIndex use the default font.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty())
        return families.front();
    return {};
}

int halfPointsOf(double pointSize)
{
    // Half points, clamped to 2..3276: 10.5 points give 21, and 0.4 points give 2.
    return qBound(2, qRound(pointSize * 2), 3276);
}

void Writer::useDefaultFont(const QFont& font)
{
    // The default font has to go in first, so that it is font 0, which "\deff0" names and which
    // fontIndex uses for an empty family.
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
    // Colours are compared by QColor::rgb(), so two that differ only in alpha share an entry. The
    // first colour gets index 1.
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
    // One pass over the blocks: a list's run is registered at its first item, the index of each
    // block's first fragment is recorded, and the fonts and colours of every fragment are
    // registered.
    useDefaultFont(document_->defaultFont());
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            collectLists(block);
        firstFragments_.push_back(fragments_.size());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            fragments_.push_back(it.fragment());
            collectFormat(fragments_.back().charFormat());
        }
    }
    hasTables_ = !document_->rootFrame()->childFrames().isEmpty();
    if (hasTables_)
        collectTables(*document_->rootFrame());
}

void Writer::collectLists(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    const QTextListFormat format = list->format();
    // One run per QTextList; later items of a list add nothing.
    if (runOfList_.count(list))
        return;
    runOfList_.emplace(list, int(runs_.size()));
    const QString suffix =
        format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    runs_.push_back({format.style(), richListLevel(format), richListNumber(format, 0), format.numberPrefix(), suffix});
}

// The colours of cells and their borders.
void Writer::collectTables(const QTextFrame& frame)
{
    // The recursion goes into every child frame, which reaches tables nested in cells.
    for (const QTextFrame* child : frame.childFrames()) {
        if (const auto* table = qobject_cast<const QTextTable*>(child)) {
            const QBrush border = table->format().borderBrush();
            // Black is not registered because writeCellBorders writes no "\brdrcf" for black.
            if (border.style() != Qt::NoBrush && border.color() != QColor(Qt::black))
                colorIndex(border.color());
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    // A spanning cell is returned for each grid position it covers; colorIndex
                    // keeps the table free of duplicates.
                    const QTextTableCellFormat cell = table->cellAt(row, column).format().toTableCellFormat();
                    if (cell.hasProperty(QTextFormat::BackgroundBrush) && cell.background().style() != Qt::NoBrush)
                        colorIndex(cell.background().color());
                    for (const QTextFormat::Property brush :
                         {QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
                          QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush}) {
                        if (cell.hasProperty(brush) && cell.brushProperty(brush).color() != QColor(Qt::black))
                            colorIndex(cell.brushProperty(brush).color());
                    }
                }
            }
        }
        collectTables(*child);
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
    // The header's tables come from collect, so the order of these two calls must not change.
    collect();
    out_.reserve(document_->characterCount() * 2 + 256);
    writeHeader();
    std::size_t index = 0;
    if (hasTables_) {
        writeFrameContent(document_->rootFrame()->begin(), 0, nullptr);
    } else {
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next(), ++index)
            writeBlock(block, index, block.next().isValid() ? "\\par\r\n" : nullptr, 0);
    }
    out_.append("}\r\n");
    return out_;
}

// As run() on the document the outline stands for: fonts and colours in the order of the fragments.
QByteArray Writer::runOutline(const RichOutline& outline)
{
    // document_ only supplies the default font and the indent width here.
    useDefaultFont(document_->defaultFont());
    for (const RichOutline::Fragment& fragment : outline.fragments())
        collectFormat(fragment.format);
    runs_ = outline.listRuns();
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
        // LF, CR, U+2029, U+FDD0 and U+FDD1 each end a paragraph; a CR followed by an LF counts
        // once.
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator && c != 0xFDD0 && c != 0xFDD1)
            continue;
        out_.append(paragraphStart);
        writeText(text.sliced(start, i - start));
        out_.append("\\par\r\n");
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The text after the last separator is the last paragraph and has no "\par"; a text that ends
    // with a separator therefore ends with an empty paragraph.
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
        out_.append("\\fnil\\fcharset0 ");
        writeText(fonts_[i]);
        out_.append(";}");
    }
    out_.append("}\r\n");
    if (!colors_.isEmpty()) {
        // The leading ";" is the empty entry 0, which is why colour i is written as i + 1.
        out_.append("{\\colortbl ;");
        for (const QColor& color : std::as_const(colors_)) {
            word("red", color.red());
            word("green", color.green());
            word("blue", color.blue());
            out_.append(';');
        }
        out_.append("}\r\n");
    }
    writeListTables();
    // The default character format, for readers that reset to it on "\plain".
    out_.append("{\\*\\defchp");
    word("fs", defaultHalfPoints_);
    out_.append("}{\\*\\generator Nodewright;}\\viewkind4\r\n");
}

void Writer::writeParagraphFormat(const QTextBlockFormat& format, const ListPlace& place)
{
    // The label uses the count before this item; writeListItem raises it at the end of this
    // method. For a run starting at 1 with two items written, the label is for 3.
    if (place.run >= 0) {
        // The number as written, for readers that know no lists. Word processors write
        // "\\listtext", older ones "\\pntext": with the one inside the other, a reader that knows
        // neither shows the number once, and one that knows either skips it.
        out_.append("{\\listtext\\pard\\plain{\\pntext ");
        const RichOutline::ListRun& run = runs_[std::size_t(place.run)];
        writeText(itemLabel(run, run.start + itemsWritten_[std::size_t(place.run)]));
        out_.append("\\tab}}");
    }
    word("pard");
    // Table and list words follow the paragraph's first "\\plain": some readers (pandoc) take
    // "\\plain" for the end of the paragraph's properties.
    if (place.tableDepth > 0)
        pendingParagraphWords_ = "\\intbl";
    // Deeper tables add their depth: depth 2 gives "\intbl\itap2".
    if (place.tableDepth > 1)
        pendingParagraphWords_ += "\\itap" + QByteArray::number(place.tableDepth);
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        word("qc");
    else if (alignment & (Qt::AlignRight))
        word("qr");
    else if (alignment & Qt::AlignJustify)
        word("qj");
    // Left indent: the margin, plus the block's indent steps, plus the list's indent steps for
    // list items, each step the document's indent width. Values that come to 0 twips are left out.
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
        // Percent becomes 240ths of a line: 150% gives "\sl360\slmult1", and 100% gives 240,
        // single spacing, which is left out.
        const int spacing = qRound(format.lineHeight() * 240.0 / 100.0);
        if (spacing > 0 && spacing != 240) {
            word("sl", spacing);
            word("slmult", 1);
        }
        break;
    }
    case QTextBlockFormat::FixedHeight:
        if (const int twips = twipsFromUnits(format.lineHeight())) {
            // A negative "\sl" is an exact line height in RTF; minimum and distance heights below
            // are written positive.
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
    // Indexed by the stop's leader, 1 to 5; 0 is no leader.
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
    if (place.run >= 0)
        writeListItem(place);
}

// A list item: its list and level, written with the first character format of the paragraph.
void Writer::writeListItem(const ListPlace& place)
{
    // The list number is the run + 1, as writeListTables numbers the overrides.
    pendingParagraphWords_ +=
        "\\ls" + QByteArray::number(place.run + 1) + "\\ilvl" + QByteArray::number(runs_[std::size_t(place.run)].level);
    ++itemsWritten_[std::size_t(place.run)];
}

// One list per run of numbers, each with its own override number ("\\lsN", N from 1): every level
// of it numbers alike, and the run's items are of the run's level.
void Writer::writeListTables()
{
    // Sized even when there are no runs, so writeHeader has to come before any paragraph that
    // indexes it.
    itemsWritten_.assign(runs_.size(), 0);
    if (runs_.empty())
        return;
    out_.append("{\\*\\listtable");
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const RichOutline::ListRun& run = runs_[i];
        out_.append("\r\n{\\list\\listtemplateid");
        out_.append(QByteArray::number(qulonglong(i + 1)));
        // The levels up to the run's own: the others are never used.
        out_.append(run.level == 0 ? "\\listsimple" : "\\listhybrid");
        for (int level = 0; level <= run.level; ++level) {
            out_.append("{\\listlevel");
            word("levelnfc", levelFormat(run.style));
            word("levelnfcn", levelFormat(run.style));
            out_.append("\\leveljc0\\leveljcn0\\levelfollow0");
            word("levelstartat", run.start);
            out_.append("{\\leveltext");
            if (isBulleted(run.style)) {
                // Bullets: a text of length 1 holding the bullet character.
                out_.append("\\'01");
                writeText(itemLabel(run, 0));
                out_.append(";}{\\levelnumbers;}");
            } else {
                // The first byte is the length: prefix, one placeholder byte for the level's
                // number, suffix. With no prefix and suffix "." this writes "\'02\'00." and
                // "\levelnumbers\'01", the placeholder's 1-based position. Both are capped at 255
                // to fit one byte.
                const qsizetype length = run.prefix.size() + 1 + run.suffix.size();
                out_.append("\\'").append(hexByte(int(qMin<qsizetype>(length, 255))));
                writeText(run.prefix);
                out_.append("\\'").append(hexByte(level));
                writeText(run.suffix);
                out_.append(";}{\\levelnumbers\\'");
                out_.append(hexByte(int(qMin<qsizetype>(run.prefix.size() + 1, 255)))).append(";}");
            }
            // A hanging indent of 360 twips, and 720 twips more left indent for each level.
            word("fi", -360);
            word("li", 720 * (level + 1));
            out_.append('}');
        }
        word("listid", qint64(i + 1));
        out_.append('}');
    }
    out_.append("}\r\n{\\*\\listoverridetable");
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        out_.append("{\\listoverride");
        word("listid", qint64(i + 1));
        out_.append("\\listoverridecount0");
        word("ls", qint64(i + 1));
        out_.append('}');
    }
    out_.append("}\r\n");
}

void Writer::writeCharFormat(const QTextCharFormat& format)
{
    // "\plain" resets the character format, so every run states its font and size in full.
    word("plain");
    out_.append(pendingParagraphWords_);
    pendingParagraphWords_.clear();
    word("f", fontIndex(familyOf(format)));
    word("fs",
         format.hasProperty(QTextFormat::FontPointSize) ? halfPointsOf(format.fontPointSize()) : defaultHalfPoints_);
    // Demibold or heavier is written as bold.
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
    // The space ends the last control word, so the text after it is not read as part of it.
    out_.append(' ');
}

void Writer::writeText(QStringView text)
{
    appendRtfText(out_, text);
}

void Writer::writeImage(const QTextImageFormat& format)
{
    // A picture kept as raw RTF is written back as it was.
    const QByteArray raw = format.property(RichRawRtf).toByteArray();
    if (!raw.isEmpty()) {
        out_.append(raw);
        return;
    }
    QByteArray data = format.property(RichImageData).toByteArray();
    QString kind = format.property(RichImageKind).toString();
    QImage image;
    // The image is looked up by the format's name as a QImage, a QPixmap or encoded bytes.
    const QVariant resource = document_->resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image = decodePicture(resource.toByteArray()).image;
    // Stored bytes are kept only as PNG or JPEG; otherwise the image is encoded as PNG, and with
    // no image nothing is written.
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
    // The pixel size is written only when an image could be decoded.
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
    // Lines of 128 hex digits, 64 bytes each.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out_.append(hex.mid(i, 128)).append("\r\n");
    out_.append('}');
}

ListPlace Writer::placeOf(const QTextBlock& block, int tableDepth)
{
    ListPlace place;
    place.tableDepth = tableDepth;
    if (const QTextList* list = block.textList()) {
        place.inList = true;
        place.style = list->format().style();
        place.indent = list->format().indent();
        // A list that was not registered leaves the run at -1: no label or "\ls", but the list
        // indent still applies.
        const auto run = runOfList_.find(list);
        if (run != runOfList_.end())
            place.run = run->second;
    }
    return place;
}

void Writer::writeBlock(const QTextBlock& block, std::size_t index, const char* ending, int tableDepth)
{
    writeParagraphFormat(block.blockFormat(), placeOf(block, tableDepth));
    BlockState state;
    // A block's fragments run up to the next block's first one; the last block's run to the end.
    // `index` must be the block's number, in the order collect walked them.
    const std::size_t end = index + 1 < firstFragments_.size() ? firstFragments_[index + 1] : fragments_.size();
    for (std::size_t i = firstFragments_[index]; i < end; ++i)
        writeFragment(fragments_[i].charFormat(), fragments_[i].text(), state);
    // A link still open at the end of the block is closed here.
    if (!state.href.isEmpty())
        out_.append("}}}");
    // A block with no text, such as an empty one or one holding only images, still writes a
    // character format, so its "\plain", size and pending table and list words appear.
    if (!state.wroteText)
        writeCharFormat(block.charFormat());
    if (ending)
        out_.append(ending);
}

// The paragraphs and tables of the document or of a cell; the last paragraph ends with
// `lastEnding`. An empty paragraph that only stands before a table at the start (Qt keeps one
// there) is left out: the table is the start.
void Writer::writeFrameContent(QTextFrame::iterator it, int tableDepth, const char* lastEnding)
{
    struct Item
    {
        QTextBlock block;
        const QTextTable* table = nullptr;
    };
    std::vector<Item> items;
    // A stack of positions: a frame of another kind pushes the place after it and then its own
    // start, so its content is walked first and the outer walk then resumes in order.
    std::vector<QTextFrame::iterator> pending{it};
    while (!pending.empty()) {
        QTextFrame::iterator each = pending.back();
        pending.pop_back();
        for (; !each.atEnd(); ++each) {
            if (QTextFrame* frame = each.currentFrame()) {
                if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
                    items.push_back({QTextBlock(), table});
                } else { // a frame of another kind: its content stands in its place
                    QTextFrame::iterator after = each;
                    pending.push_back(++after);
                    pending.push_back(frame->begin());
                    break;
                }
            } else {
                items.push_back({each.currentBlock(), nullptr});
            }
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.table) {
            writeTable(*item.table, tableDepth + 1);
            continue;
        }
        // Here the first item is an empty block (length 1, only its separator), is not a list
        // item, and a table follows it.
        if (i == 0 && item.block.length() == 1 && !item.block.textList() && items.size() > 1 && items[1].table)
            continue;
        // Items are separated by "\par"; tables write their own row marks, and the last paragraph
        // gets `lastEnding`, which is null at the end of the document and a cell mark in a cell.
        const char* ending = i + 1 < items.size() ? "\\par\r\n" : lastEnding;
        // The block number indexes firstFragments_, which collect filled in document order.
        writeBlock(item.block, std::size_t(item.block.blockNumber()), ending, tableDepth);
    }
}

// Each row as word processors write it: its definition (cells with their right edges, merged
// cells and borders), the paragraphs of its cells each ended by a cell mark, and the row mark.
// Rows of nested tables carry their definition at their end, and cells covered by a cell above
// are written empty.
void Writer::writeTable(const QTextTable& table, int depth)
{
    const QList<int> edges = columnEdges(table);
    const char* cellEnd = depth > 1 ? "\\nestcell " : "\\cell ";
    for (int row = 0; row < table.rows(); ++row) {
        const QByteArray definition = rowDefinition(table, row, edges);
        // Outer rows write their definition before their cells; nested rows write it after them,
        // inside "\nesttableprops".
        if (depth == 1)
            out_.append(definition).append("\r\n");
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // A position covered by the cell to its left is skipped: that cell's "\cellx" already
            // reaches past it.
            if (cell.column() != column)
                continue;
            // A position covered by the cell above gets an empty paragraph and a cell mark,
            // matching the "\clvmrg" in the row definition.
            if (cell.row() != row) {
                word("pard");
                word("intbl");
                if (depth > 1)
                    word("itap", depth);
                out_.append(' ').append(cellEnd);
                continue;
            }
            writeFrameContent(cell.begin(), depth, cellEnd);
        }
        if (depth == 1)
            out_.append("\\row\r\n");
        else
            out_.append("{\\*\\nesttableprops").append(definition).append("\\nestrow}{\\nonesttables\\par}\r\n");
    }
}

QByteArray Writer::rowDefinition(const QTextTable& table, int row, const QList<int>& edges)
{
    const QTextTableFormat format = table.format();
    QByteArray saved;
    // out_ is swapped for an empty buffer so that word() writes the definition into it; the second
    // swap returns the definition and restores out_.
    std::swap(saved, out_);
    word("trowd");
    word("trgaph", twipsFromUnits(format.cellPadding()));
    word("trleft", twipsFromUnits(format.leftMargin()));
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        word("trqc");
    else if (alignment & Qt::AlignRight)
        word("trqr");
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.column() != column)
            continue;
        // The top cell of a vertical span gets "\clvmgf", and the cells it covers get "\clvmrg".
        if (cell.rowSpan() > 1 || cell.row() != row)
            word(cell.row() == row ? "clvmgf" : "clvmrg");
        const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
            word("clvertalc");
        else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
            word("clvertalb");
        writeCellBorders(cellFormat, format);
        if (cellFormat.hasProperty(QTextFormat::BackgroundBrush) && cellFormat.background().style() != Qt::NoBrush)
            word("clcbpat", colorIndex(cellFormat.background().color()));
        // The right edge is that of the span's last column, capped at the last edge, plus the
        // table's left margin. With edges 3120, 6240 and 9360, a cell at column 0 spanning 2 ends
        // at 6240.
        const int last = std::min<int>(int(edges.size()) - 1, cell.column() + cell.columnSpan() - 1);
        word("cellx", twipsFromUnits(format.leftMargin()) + edges[last]);
    }
    std::swap(saved, out_);
    return saved;
}

// A cell's own borders, or the table's border on every side.
void Writer::writeCellBorders(const QTextTableCellFormat& cell, const QTextTableFormat& table)
{
    static const struct
    {
        const char* word;
        QTextFormat::Property width;
        QTextFormat::Property style;
        QTextFormat::Property brush;
    } sides[] = {
        {"clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
         QTextFormat::TableCellTopBorderBrush},
        {"clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
         QTextFormat::TableCellLeftBorderBrush},
        {"clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
         QTextFormat::TableCellBottomBorderBrush},
        {"clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
         QTextFormat::TableCellRightBorderBrush},
    };
    for (const auto& side : sides) {
        // By default each side takes the table's border, black when the table has no border brush.
        double width = table.border();
        int style = table.borderStyle();
        QColor color = table.borderBrush().style() != Qt::NoBrush ? table.borderBrush().color() : QColor(Qt::black);
        // A cell's own width for a side overrides the table's; a missing style is then solid and a
        // missing brush black.
        if (cell.hasProperty(side.width)) {
            width = cell.doubleProperty(side.width);
            style = cell.hasProperty(side.style) ? cell.intProperty(side.style) : QTextFrameFormat::BorderStyle_Solid;
            color = cell.hasProperty(side.brush) ? cell.brushProperty(side.brush).color() : QColor(Qt::black);
        }
        if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
            continue;
        word(side.word);
        word(style == QTextFrameFormat::BorderStyle_Double   ? "brdrdb"
             : style == QTextFrameFormat::BorderStyle_Dotted ? "brdrdot"
             : style == QTextFrameFormat::BorderStyle_Dashed ? "brdrdash"
                                                             : "brdrs");
        // The width is kept within 1..255 twips.
        word("brdrw", std::clamp(twipsFromUnits(width), 1, 255));
        // Black is written as the automatic colour, which also keeps it out of the colour table.
        if (color != QColor(Qt::black))
            word("brdrcf", colorIndex(color));
    }
}

void Writer::writeOutlineBlock(const RichOutline& outline, std::size_t index)
{
    const RichOutline::Block& block = outline.blocks()[index];
    ListPlace place;
    // Outline items carry their run but no list indent.
    if (block.listRun >= 0) {
        place.inList = true;
        place.style = outline.listRuns()[std::size_t(block.listRun)].style;
        place.run = block.listRun;
    }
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
    // Every block but the last ends with "\par".
    if (index + 1 < outline.blocks().size())
        out_.append("\\par\r\n");
}

void Writer::writeFragment(const QTextCharFormat& format, QStringView text, BlockState& state)
{
    const QString href = format.isAnchor() ? format.anchorHref() : QString();
    // When the link changes between fragments, the open field is closed and a new one opened; the
    // field opens three groups, which the "}}}" closes.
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
    // One picture for each object replacement character; images write no character format and do
    // not count as text.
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
        // A zero from the lookup is taken as no windows-1252 byte.
        if (const uchar byte = RtfCodePage::windows1252Byte(c)) {
            hex(byte);
            continue;
        }
        out.append("\\u").append(QByteArray::number(qint16(c))).append('?');
    }
}

QByteArray RtfWriter::write(const QTextDocument& document)
{
    // A fresh Writer for each call, so no tables or counts carry over from an earlier one.
    return Writer(&document).run();
}

QByteArray RtfWriter::write(const RichOutline& outline, const QTextDocument& like)
{
    return Writer(&like).runOutline(outline);
}

QByteArray RtfWriter::writePlainText(QStringView text, const QFont& defaultFont)
{
    // No document: runPlainText never uses document_.
    return Writer(nullptr).runPlainText(text, defaultFont);
}

} // namespace nw
