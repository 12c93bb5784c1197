/*
 * Turns a QTextDocument into plain text, HTML or a bitmap for export. Plain text comes from
 * ShownText, which walks the root frame in order and flattens nested non-table frames. It prefixes
 * numbered items with their labels and separates table cells with tabs and newlines at the top
 * table level, blanks deeper down. textExport splits that text into lines and converts each to the
 * code page. documentHtml adds list start numbers to Qt's HTML, and htmlExport cuts out its body
 * and wraps it in a fixed, ASCII-only page.
 */
#include "types/rich/RichExport.h"

#include "RichFormat.h"
#include "RichListLabels.h"

#include "store/CodePage.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <memory>
#include <unordered_map>

namespace nw {

namespace {

// Non-ASCII characters as numeric references, counted in code points (a pair of surrogates is one).
QString asciiOnly(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        // A high surrogate followed by a low one is combined into one code point and both units
        // are consumed, so U+1F600 gives one "&#128512;". A lone surrogate is written as its own
        // unit value.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        out += QStringLiteral("&#%1;").arg(quint32(code));
    }
    return out;
}

// The items of a frame or cell in order: paragraphs and tables (the content of other frames in
// their place).
struct FrameItem
{
    QTextBlock block;
    const QTextTable* table = nullptr;
};

// Frames that are not tables are replaced by their contents, recursively. A table stays one item
// so that the caller can write its cells.
std::vector<FrameItem> frameItems(QTextFrame::iterator it)
{
    std::vector<FrameItem> items;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
                items.push_back({QTextBlock(), table});
            } else {
                const std::vector<FrameItem> inner = frameItems(frame->begin());
                items.insert(items.end(), inner.begin(), inner.end());
            }
        } else {
            items.push_back({it.currentBlock(), nullptr});
        }
    }
    return items;
}

class ShownText
{
public:
    QString text;
    void appendItems(QTextFrame::iterator it, int depth);

private:
    void appendBlock(const QTextBlock& block);
    void appendTable(const QTextTable& table, int depth);
    // Per list, how many of its items have been labelled so far. The count is the item index given
    // to richListNumber, so numbering follows the walk order, table cells included.
    std::unordered_map<const QTextList*, int> itemsSeen_;
};

void ShownText::appendItems(QTextFrame::iterator it, int depth)
{
    const std::vector<FrameItem> items = frameItems(it);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].table) {
            appendTable(*items[i].table, depth + 1);
            continue;
        }
        // Qt keeps an empty paragraph before a table at the start; it is no text of the document.
        if (i == 0 && items[i].block.length() == 1 && !items[i].block.textList() && items.size() > 1 && items[1].table)
            continue;
        appendBlock(items[i].block);
        // A separator goes between items, not after the last one: a newline at the top level, a
        // blank inside a table cell (depth > 0).
        if (i + 1 < items.size())
            text.append(depth > 0 ? QLatin1Char(' ') : QLatin1Char('\n'));
    }
}

void ShownText::appendBlock(const QTextBlock& block)
{
    if (const QTextList* list = block.textList()) {
        const QString label = richListLabel(list->format(), richListNumber(list->format(), itemsSeen_[list]++));
        if (!label.isEmpty())
            text.append(label).append(QLatin1Char(' '));
    }
    const QString shown = block.text();
    text.reserve(text.size() + shown.size());
    // Line and paragraph separators and U+FDD0/U+FDD1 become newlines, so documentLines splits
    // there. No-break spaces become plain blanks.
    for (const QChar c : shown) {
        switch (c.unicode()) {
        case 0x2028:
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            text.append(QLatin1Char('\n'));
            break;
        case 0x00A0:
            text.append(QLatin1Char(' '));
            break;
        default:
            text.append(c);
            break;
        }
    }
}

void ShownText::appendTable(const QTextTable& table, int depth)
{
    // A top-level table arrives with depth 1, because appendItems adds one. Only there are cells
    // tab-separated and rows ended by newlines; tables nested in cells get blanks.
    const QChar between = depth > 1 ? QLatin1Char(' ') : QLatin1Char('\t');
    const QChar after = depth > 1 ? QLatin1Char(' ') : QLatin1Char('\n');
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            if (column > 0)
                text.append(between);
            const QTextTableCell cell = table.cellAt(row, column);
            // A cell spanning several rows or columns is written once, at its top-left position;
            // the other positions it covers get only their separators.
            if (cell.row() == row && cell.column() == column)
                appendItems(cell.begin(), depth);
        }
        text.append(after);
    }
}

} // namespace

QString shownText(const QTextDocument& document)
{
    ShownText shown;
    shown.appendItems(document.rootFrame()->begin(), 0);
    return shown.text;
}

QStringList documentLines(const QTextDocument& document)
{
    return shownText(document).split(QLatin1Char('\n'));
}

QByteArray textExport(const QTextDocument& document)
{
    QByteArray out;
    for (const QString& line : documentLines(document)) {
        out += toCodePage(line);
        out += "\r\n";
    }
    return out;
}

QString documentHtml(const QTextDocument& document)
{
    QString html = document.toHtml();
    // The start number of each list, in the order Qt opens them: one list tag at its first item.
    QList<int> starts;
    bool anyStart = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (!list || list->itemNumber(block) != 0)
            continue;
        starts << richListNumber(list->format(), 0);
        anyStart = anyStart || starts.back() != 1;
    }
    // When every list starts at 1, Qt's HTML is returned untouched.
    if (!anyStart)
        return html;
    // The lookahead accepts only the bare tag name followed by a space or '>', so the attribute
    // lands right after "<ol" or "<ul".
    static const QRegularExpression listTag(QStringLiteral("<(?:ol|ul)(?=[ >])"));
    qsizetype from = 0;
    for (const int start : std::as_const(starts)) {
        const QRegularExpressionMatch tag = listTag.match(html, from);
        if (!tag.hasMatch())
            break;
        from = tag.capturedEnd();
        // A list starting at 1 still consumes its tag, which keeps the later starts paired with
        // the right tags.
        if (start == 1)
            continue;
        const QString attribute = QStringLiteral(" start=\"%1\"").arg(start);
        html.insert(from, attribute);
        from += attribute.size();
    }
    return html;
}

QByteArray htmlExport(const QTextDocument& document, const QString& title)
{
    // Qt writes a whole page; only what lies inside its body is the document.
    const QString page = documentHtml(document);
    static const QRegularExpression bodyStart(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch start = bodyStart.match(page);
    QString body = page;
    // Without a body tag the whole page is kept. When the closing tag is missing or before the
    // start (to < from), everything after the start tag is taken.
    if (start.hasMatch()) {
        const int from = int(start.capturedEnd());
        const int to = int(page.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive));
        body = page.mid(from, to < from ? -1 : to - from);
    }
    body = body.trimmed();

    const QStringList lines{
        QStringLiteral("<HTML>"),
        QStringLiteral("  <HEAD>"),
        QStringLiteral("    <TITLE><#TITLE></TITLE>").replace(QStringLiteral("<#TITLE>"), title.toHtmlEscaped()),
        QStringLiteral("  </HEAD>"),
        QStringLiteral("  <BODY>"),
        body,
        QStringLiteral("  </BODY>"),
        QStringLiteral("</HTML>"),
    };
    // toLatin1 loses nothing here, since asciiOnly has left only ASCII characters.
    return asciiOnly(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

QImage bitmapExport(const QTextDocument& document, const QSize& size)
{
    // A zero or negative size is widened to at least 1×1.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The layout width is set on a clone, so the caller's document keeps its own text width.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setTextWidth(image.width());
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), QSizeF(image.size()));
    copy->drawContents(&painter, area);
    paintListLabels(painter, *copy, area, Qt::black);
    return image;
}

} // namespace nw
