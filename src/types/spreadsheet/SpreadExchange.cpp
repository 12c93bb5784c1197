/*
 * Moves a sheet's cells to and from exchange files: CSV with a layout file beside it, XML and HTML
 * exports, and import of the first table of an HTML page. Exports walk the cells row by row from
 * column 1 and build text lines. They hand the bytes to writeExchangeFile and turn any problem
 * text into a failed Outcome. Imports read the whole file into rows of strings and check the size
 * with sizeProblem before fillSheet replaces the sheet, so a file that is rejected leaves the
 * cells untouched. The CSV layout is applied after fillSheet, because its width and height lines
 * only match a sheet of the new size.
 */
#include "SpreadExchange.h"

#include "CellsMember.h"
#include "SheetCells.h"

#include "store/TextLines.h"
#include "store/XmlPart.h"
#include "types/common/CommaText.h"
#include "types/common/ExchangeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace nw {

namespace {

// Every exported file ends each of its lines with CR LF, the last line included.
const QString crlf = QStringLiteral("\r\n");

// A null CellValue falls back to the stored text, so an export without a value function writes
// each cell's text as it is held.
QString shownValue(const SheetCells& cells, const SpreadExchange::CellValue& value, int row, int column)
{
    return value ? value(row, column) : cells.text(row, column);
}

// completeBaseName keeps every dot but the last: "/tmp/a.b.htm" gives "a.b".
QString baseNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// An index past the list, or a text that parseStoredInt rejects, gives nothing, so callers keep
// their current value or use a default.
std::optional<int> intValue(const QStringList& values, int index)
{
    if (index >= values.size())
        return std::nullopt;
    const std::optional<qint32> parsed = parseStoredInt(QStringView(values[index]));
    return parsed ? std::optional<int>(*parsed) : std::nullopt;
}

// Only "true" or "false" count, in any letter case; "1", "yes" or an empty field give nothing.
std::optional<bool> boolValue(const QStringList& values, int index)
{
    if (index >= values.size())
        return std::nullopt;
    if (values[index].compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (values[index].compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A missing field keeps the target, but an empty field that is present in the list does set the
// target empty.
void setText(QString& target, const QStringList& values, int index)
{
    if (index < values.size())
        target = values[index];
}

// Values below `lowest` are ignored rather than clamped, and there is no upper bound: with lowest
// 0 the field "-3" leaves the target unchanged.
void setInt(int& target, const QStringList& values, int index, int lowest)
{
    if (const std::optional<int> value = intValue(values, index); value && *value >= lowest)
        target = *value;
}

// Writes the two spellings that boolValue accepts, so a written layout reads back.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Why the rows of values cannot become a sheet (too many for its limits), or nothing.
std::optional<QString> sizeProblem(const QString& path, const QList<QStringList>& rows)
{
    // The width checked is one more than the first row's, for column 0, which fillSheet leaves
    // free; rows must not be empty, and both importers check that first.
    if (SheetCells::fits(rows.size(), rows.first().size() + 1))
        return std::nullopt;
    return readProblem(path, QStringLiteral("the file holds %1 rows of %2 values. %3")
                                 .arg(rows.size())
                                 .arg(rows.first().size())
                                 .arg(SheetCells::limitText()));
}

// Replaces the sheet by rows of values: the first row into the header row, from column 1; the
// first row's width is the sheet's; shorter rows end in empty cells, longer ones are cut.
void fillSheet(const QList<QStringList>& rows, SheetCells& cells)
{
    // Example: the rows {"a","b"} and {"c"} give width 2, a sheet of 3 columns and 2 rows, and "c"
    // goes to (1,1), while (1,2) gets no text.
    const int width = static_cast<int>(rows.first().size());
    cells.reset();
    cells.setColumnCount(width + 1);
    cells.setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const int count = std::min(width, static_cast<int>(rows[row].size()));
        for (int column = 0; column < count; ++column)
            cells.setText(row, column + 1, CellsMember::storableText(rows[row][column]));
    }
}

// Letters and "_" may start an XML name; digits, "-" and "." may only follow. A colon is not
// accepted anywhere, so it becomes "_".
bool isNameStart(QChar c)
{
    return c == u'_' || c.isLetter();
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'-' || c == u'.';
}

// A named entity that decodeEntities recognizes. Names compare with letter case, so "Auml" and
// "auml" are separate entries.
struct HtmlEntity
{
    const char* name;
    char16_t character;
};

constexpr HtmlEntity htmlEntities[] = {
    {"amp", u'&'},         {"lt", u'<'},         {"gt", u'>'},          {"quot", u'"'},        {"apos", u'\''},
    {"nbsp", u' '},        {"copy", u'\u00A9'},  {"reg", u'\u00AE'},    {"euro", u'\u20AC'},   {"pound", u'\u00A3'},
    {"yen", u'\u00A5'},    {"cent", u'\u00A2'},  {"sect", u'\u00A7'},   {"deg", u'\u00B0'},    {"middot", u'\u00B7'},
    {"ndash", u'\u2013'},  {"mdash", u'\u2014'}, {"hellip", u'\u2026'}, {"laquo", u'\u00AB'},  {"raquo", u'\u00BB'},
    {"auml", u'\u00E4'},   {"ouml", u'\u00F6'},  {"uuml", u'\u00FC'},   {"Auml", u'\u00C4'},   {"Ouml", u'\u00D6'},
    {"Uuml", u'\u00DC'},   {"szlig", u'\u00DF'}, {"eacute", u'\u00E9'}, {"egrave", u'\u00E8'}, {"agrave", u'\u00E0'},
    {"ccedil", u'\u00E7'}, {"times", u'\u00D7'}, {"divide", u'\u00F7'},
};

// A text inside a cell starts after blanks; line breaks and tabs that end it are the page's
// layout, not the value.
QString withoutLayoutTail(QString text)
{
    // Example: "12 \n  " has a line break among its trailing blanks and becomes "12"; "12  " has
    // only spaces and is kept as it is.
    int end = static_cast<int>(text.size());
    bool layout = false;
    while (end > 0 && text[end - 1].isSpace()) {
        layout = layout || text[end - 1] == u'\n' || text[end - 1] == u'\r' || text[end - 1] == u'\t';
        --end;
    }
    if (layout)
        text.truncate(end);
    return text;
}

} // namespace

// Html, and any value outside the enumeration, get "htm".
QString SpreadExchange::defaultSuffix(Kind kind)
{
    switch (kind) {
    case Kind::Csv:
        return QStringLiteral("csv");
    case Kind::Xml:
        return QStringLiteral("xml");
    case Kind::Html:
        break;
    }
    return QStringLiteral("htm");
}

QString SpreadExchange::fileFilter(Kind kind)
{
    switch (kind) {
    case Kind::Csv:
        return QStringLiteral("Csv Files (*.csv *.CSV);;All Files (*)");
    case Kind::Xml:
        return QStringLiteral("Xml Files (*.xml *.XML);;All Files (*)");
    case Kind::Html:
        break;
    }
    return QStringLiteral("Html Files (*.htm *.HTM);;All Files (*)");
}

QString SpreadExchange::layoutPathFor(const QString& csvPath)
{
    // Example: "/data/sales.q1.csv" gives "/data/sales.q1.cvf"; only the last suffix is replaced.
    const QFileInfo info(csvPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".cvf"));
}

// Seven lines, in the order applyLayout reads them: column widths (column 0 included), row
// heights, font, bands, number display, sixteen print fields, and the cell names joined by "|".
QStringList SpreadExchange::layoutLines(const SheetCells& cells, const SheetLayout& layout)
{
    QStringList widths;
    for (int column = 0; column < cells.columnCount(); ++column)
        widths << QString::number(cells.columnWidth(column));
    QStringList heights;
    for (int row = 0; row < cells.rowCount(); ++row)
        heights << QString::number(cells.rowHeight(row));
    // The field order here is the index order that applyLayout reads (0 to 15). An empty logo file
    // is written as "nil", and applyLayout turns "nil" back into an empty text.
    const QStringList print{
        layout.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
        layout.jobTitle,
        layout.pageTitle,
        QString::number(layout.pageTitleMargin),
        layout.pageFooter,
        QString::number(layout.headerSize),
        QString::number(layout.footerSize),
        layout.dateFormat,
        layout.timeFormat,
        layout.singleBorder ? QStringLiteral("single") : QStringLiteral("none"),
        QString::number(layout.leftCellIndent),
        QString::number(layout.bottomMargin),
        QString::number(layout.leftMargin),
        QString::number(layout.rightMargin),
        QString::number(layout.topMargin),
        layout.logoFile.isEmpty() ? QStringLiteral("nil") : layout.logoFile,
    };
    return {
        commaText(widths),
        commaText(heights),
        commaText({layout.fontName, QString::number(layout.fontSize)}),
        commaText({boolText(layout.bandsShown), layout.bandColour, QString::number(layout.bandInterval)}),
        commaText({boolText(layout.numbersRightAligned), layout.numberFormat, boolText(layout.showValues)}),
        commaText(print),
        layout.cellNames.join(QLatin1Char('|')),
    };
}

// Each line is optional, and a shorter file leaves the later settings as they were. Widths and
// heights apply only when their count equals the sheet's column or row count. A layout written for
// a sheet of another size therefore sets no sizes but still sets font, bands and print fields.
void SpreadExchange::applyLayout(const QStringList& lines, SheetCells& cells, SheetLayout& layout)
{
    // A missing line splits to an empty list, which every check below treats as absent.
    const auto line = [&](int index) { return index < lines.size() ? splitCommaText(lines[index]) : QStringList(); };

    if (const QStringList widths = line(0); widths.size() == cells.columnCount()) {
        for (int column = 0; column < cells.columnCount(); ++column) {
            const std::optional<int> width = intValue(widths, column);
            // Example: a width "abc" falls back to the column's default, "5000" is clamped to 2000
            // and "-4" to 0.
            cells.setColumnWidth(column, width ? std::clamp(*width, 0, 2000) : SheetCells::defaultWidthOf(column));
        }
    }
    if (const QStringList heights = line(1); heights.size() == cells.rowCount()) {
        for (int row = 0; row < cells.rowCount(); ++row) {
            const std::optional<int> height = intValue(heights, row);
            // Heights clamp to at least 1, while widths may be 0.
            cells.setRowHeight(row, height ? std::clamp(*height, 1, 2000) : cells.defaultRowHeight());
        }
    }
    if (lines.size() > 2) {
        const QStringList font = line(2);
        // When the font line is present it sets both fields. A blank name gives "Arial", and a
        // size that is unreadable or outside 8 to 72 gives 8, so "Arial,100" ends with size 8. A
        // name that is not blank is kept untrimmed.
        layout.fontName = font.value(0).trimmed().isEmpty() ? QStringLiteral("Arial") : font.value(0);
        const std::optional<int> size = intValue(font, 1);
        layout.fontSize = size && *size >= 8 && *size <= 72 ? *size : 8;
    }
    if (lines.size() > 3) {
        const QStringList bands = line(3);
        if (const std::optional<bool> shown = boolValue(bands, 0))
            layout.bandsShown = *shown;
        setText(layout.bandColour, bands, 1);
        // A third field that is not a whole number of at least 1 turns banding off, so
        // "true,#ccc,0" ends with bandsShown false. Without a third field the interval keeps its
        // value.
        if (bands.size() > 2) {
            const std::optional<int> interval = intValue(bands, 2);
            if (interval && *interval >= 1)
                layout.bandInterval = *interval;
            else
                layout.bandsShown = false;
        }
    }
    if (lines.size() > 4) {
        const QStringList numbers = line(4);
        if (const std::optional<bool> right = boolValue(numbers, 0))
            layout.numbersRightAligned = *right;
        setText(layout.numberFormat, numbers, 1);
        if (const std::optional<bool> show = boolValue(numbers, 2))
            layout.showValues = *show;
    }
    if (lines.size() > 5) {
        const QStringList print = line(5);
        // Anything other than exactly "portrait", including an empty field or "Portrait", means
        // landscape.
        if (print.size() > 0)
            layout.landscape = print[0] != QLatin1String("portrait");
        setText(layout.jobTitle, print, 1);
        setText(layout.pageTitle, print, 2);
        setInt(layout.pageTitleMargin, print, 3, 0);
        setText(layout.pageFooter, print, 4);
        // Header and footer sizes need at least 1; the title margin, the indent and the margins
        // accept 0.
        setInt(layout.headerSize, print, 5, 1);
        setInt(layout.footerSize, print, 6, 1);
        setText(layout.dateFormat, print, 7);
        setText(layout.timeFormat, print, 8);
        // In the same way, any border field except "none" means a single border.
        if (print.size() > 9)
            layout.singleBorder = print[9] != QLatin1String("none");
        setInt(layout.leftCellIndent, print, 10, 0);
        setInt(layout.bottomMargin, print, 11, 0);
        setInt(layout.leftMargin, print, 12, 0);
        setInt(layout.rightMargin, print, 13, 0);
        setInt(layout.topMargin, print, 14, 0);
        if (print.size() > 15)
            layout.logoFile = print[15] == QLatin1String("nil") ? QString() : print[15];
    }
    if (lines.size() > 6) {
        // The names line replaces the whole list. Empty entries between "|" signs are dropped, so
        // "a||b" gives two names.
        layout.cellNames.clear();
        for (const QString& entry : lines[6].split(QLatin1Char('|'), Qt::SkipEmptyParts))
            layout.cellNames << entry;
    }
}

// The values file is written first, and the layout file only when that succeeded. When the layout
// write fails, the new values file stays on disk and the layout problem becomes the outcome's
// error.
SpreadExchange::Outcome SpreadExchange::exportCsv(const SheetCells& cells, const SheetLayout& layout,
                                                  const QString& path)
{
    Outcome outcome;
    QString text;
    for (int row = 0; row < cells.rowCount(); ++row) {
        QStringList values;
        // Column 0 is left out, and importCsv puts it back empty, so values keep their columns
        // across a round trip.
        for (int column = 1; column < cells.columnCount(); ++column)
            values << cells.text(row, column);
        text += commaText(values) + crlf;
    }
    std::optional<QString> problem = writeExchangeFile(path, exchangeBytes(text));
    if (!problem) {
        const QString layoutPath = layoutPathFor(path);
        problem = writeExchangeFile(layoutPath, exchangeBytes(layoutLines(cells, layout).join(crlf) + crlf));
    }
    if (problem) {
        outcome.ok = false;
        outcome.error = *problem;
    }
    return outcome;
}

SpreadExchange::Outcome SpreadExchange::importCsv(const QString& path, SheetCells& cells, SheetLayout& layout)
{
    Outcome outcome;
    const std::optional<QString> text = readExchangeText(path, outcome.error);
    if (!text) {
        outcome.ok = false;
        return outcome;
    }
    QList<QStringList> rows;
    for (const QString& line : textLines(*text))
        rows << splitCommaText(line);
    // This returns success with changed still false; callers tell "nothing imported" from an error
    // by those two flags.
    if (rows.isEmpty() || rows.first().isEmpty())
        return outcome;

    if (const std::optional<QString> problem = sizeProblem(path, rows)) {
        outcome.ok = false;
        outcome.error = *problem;
        return outcome;
    }
    // The layout file is read before the sheet changes, so a file that cannot be read leaves
    // everything as it was.
    const QString layoutPath = layoutPathFor(path);
    std::optional<QString> layoutText;
    // A missing layout file is not an error: the sheet keeps the sizes fillSheet gave it, and
    // layoutApplied stays false.
    if (QFileInfo::exists(layoutPath)) {
        layoutText = readExchangeText(layoutPath, outcome.error);
        if (!layoutText) {
            outcome.ok = false;
            return outcome;
        }
    }
    fillSheet(rows, cells);
    if (layoutText) {
        applyLayout(textLines(*layoutText), cells, layout);
        outcome.layoutApplied = true;
    }
    // Set after the layout, so any width the layout gave column 0 is overridden and the row-number
    // column gets its fixed width.
    cells.setColumnWidth(0, SheetCells::rowNumberColumnWidth);
    outcome.changed = true;
    return outcome;
}

// Example: "Unit price" becomes "Unit_price" and "1st" becomes "_st". Only an empty text gets the
// fallback; "%%" gives "__".
QString SpreadExchange::elementName(const QString& text, const QString& fallback)
{
    if (text.isEmpty())
        return fallback;
    QString name = text;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!(at == 0 ? isNameStart(name[at]) : isNameChar(name[at])))
            name[at] = u'_';
    }
    return name;
}

// Quotes are left as they are. The results go only into element text, td content and the title
// here, where quotes need no escaping.
QString SpreadExchange::escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            result += QLatin1String("&amp;");
        else if (c == u'<')
            result += QLatin1String("&lt;");
        else if (c == u'>')
            result += QLatin1String("&gt;");
        else
            result += c;
    }
    return result;
}

SpreadExchange::Outcome SpreadExchange::exportXml(const SheetCells& cells, const QString& path, const CellValue& value)
{
    // The rows are named after the file and the root after the same name plus "s": "stock.xml"
    // gives <stocks> holding <stock> elements.
    const QString base = elementName(baseNameOf(path), QStringLiteral("Sheet"));
    QStringList names;
    // Names come from the header row. An empty header cell falls back to "C" plus the column
    // letters.
    for (int column = 0; column < cells.columnCount(); ++column)
        names << elementName(cells.text(0, column), QLatin1Char('C') + SheetCells::columnLetters(column));

    QStringList lines{QStringLiteral("<?xml version=\"1.0\"?>"), QLatin1Char('<') + base + QStringLiteral("s>")};
    // Row 0 is not written as data, because its texts already name the elements.
    for (int row = 1; row < cells.rowCount(); ++row) {
        lines << QLatin1Char('<') + base + QLatin1Char('>');
        for (int column = 1; column < cells.columnCount(); ++column) {
            const QString& name = names[column];
            lines << QStringLiteral("<%1>%2</%1>").arg(name, escaped(shownValue(cells, value, row, column)));
        }
        lines << QStringLiteral("</") + base + QLatin1Char('>');
    }
    lines << QStringLiteral("</") + base + QStringLiteral("s>");

    Outcome outcome;
    if (const std::optional<QString> problem = writeExchangeFile(path, (lines.join(crlf) + crlf).toUtf8())) {
        outcome.ok = false;
        outcome.error = *problem;
    }
    return outcome;
}

SpreadExchange::Outcome SpreadExchange::exportHtml(const SheetCells& cells, const QString& path, const CellValue& value)
{
    // The title is the file's base name, escaped like the cell texts.
    QStringList lines{
        QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>").arg(escaped(baseNameOf(path))),
        QStringLiteral("<body>"),
        QStringLiteral("<table border=1 width=100%>"),
    };
    // The header row goes out too, so an import of the file gives the sheet back.
    for (int row = 0; row < cells.rowCount(); ++row) {
        lines << QStringLiteral("<tr>");
        for (int column = 1; column < cells.columnCount(); ++column) {
            const QString shown = shownValue(cells, value, row, column);
            // An empty value gets a blank placeholder so the cell still has content.
            // firstTableRows skips leading blanks, so it reads such a cell back empty.
            lines << QStringLiteral("<td>%1</td>").arg(shown.isEmpty() ? QStringLiteral(" ") : escaped(shown));
        }
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</body></html>");

    Outcome outcome;
    if (const std::optional<QString> problem = writeExchangeFile(path, (lines.join(crlf) + crlf).toUtf8())) {
        outcome.ok = false;
        outcome.error = *problem;
    }
    return outcome;
}

// Unknown or malformed entities are copied one character at a time, so "&foo;" and "a & b" pass
// through unchanged. The ";" may be at most 12 characters after the "&". The numeric forms take
// decimal or hex and reject 0, surrogates and codes above 0x10FFFF: "&#233;" and "&#xE9;" both
// give "é", while "&#;" stays as it is.
QString SpreadExchange::decodeEntities(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text[at];
        const qsizetype semicolon = c == u'&' ? text.indexOf(u';', at + 1) : -1;
        if (semicolon < 0 || semicolon - at > 12) {
            result += c;
            ++at;
            continue;
        }
        const QStringView name = text.mid(at + 1, semicolon - at - 1);
        std::optional<char32_t> decoded;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                      : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                decoded = code;
        } else {
            for (const HtmlEntity& entity : htmlEntities) {
                if (name == QLatin1String(entity.name)) {
                    decoded = entity.character;
                    break;
                }
            }
        }
        if (!decoded) {
            result += c;
            ++at;
            continue;
        }
        const char32_t code = *decoded;
        // fromUcs4 turns a code above 0xFFFF into a surrogate pair, so one entity may add two
        // QChars.
        result += QString::fromUcs4(&code, 1);
        at = semicolon + 1;
    }
    return result;
}

// A single pass that tracks table nesting in `depth`. Only tr, td and th tags at depth 1 count, so
// the text of a table nested in a cell joins the outer cell. Comments are skipped whole, text
// outside an open cell is dropped, and the first close of the outer table returns the rows.
QList<QStringList> SpreadExchange::firstTableRows(QStringView html)
{
    QList<QStringList> rows;
    int depth = 0;
    std::optional<QStringList> row;
    std::optional<QString> cell;

    // A td that comes before any tr starts a row of its own. Closing a cell trims its layout tail.
    const auto closeCell = [&] {
        if (!cell)
            return;
        if (!row)
            row.emplace();
        *row << withoutLayoutTail(*cell);
        cell.reset();
    };
    const auto closeRow = [&] {
        closeCell();
        // Rows without cells, such as an empty <tr></tr>, are not kept.
        if (row && !row->isEmpty())
            rows << *row;
        row.reset();
    };

    qsizetype at = 0;
    while (at < html.size()) {
        if (html[at] == u'<' && html.mid(at).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", at + 4);
            at = end < 0 ? html.size() : end + 3;
            continue;
        }
        // Only a "<" followed by a letter, "/", "!" or "?" starts a tag, so "a < b" stays text.
        const bool isTag =
            html[at] == u'<' && at + 1 < html.size() &&
            (html[at + 1].isLetter() || html[at + 1] == u'/' || html[at + 1] == u'!' || html[at + 1] == u'?');
        if (!isTag) {
            qsizetype end = at + 1;
            while (end < html.size() && html[end] != u'<')
                ++end;
            // Text counts only inside an open cell of a table; other text, such as a caption, is
            // skipped.
            if (depth > 0 && cell) {
                const QString text = decodeEntities(html.mid(at, end - at));
                qsizetype start = 0;
                while (start < text.size() && text[start].isSpace())
                    ++start;
                // Leading blanks go, but words split by inline markup ("one <b>bold</b> end")
                // stay apart.
                if (start > 0 && start < text.size() && !cell->isEmpty() && !cell->back().isSpace())
                    *cell += u' ';
                *cell += text.mid(start);
            }
            at = end;
            continue;
        }
        // The tag runs to the first ">" outside a quoted attribute value.
        qsizetype end = at + 1;
        QChar quote;
        while (end < html.size() && (html[end] != u'>' || !quote.isNull())) {
            if (quote.isNull() && (html[end] == u'"' || html[end] == u'\''))
                quote = html[end];
            else if (html[end] == quote)
                quote = QChar();
            ++end;
        }
        const QStringView tag = html.mid(at + 1, end - at - 1);
        // An unclosed tag runs to the end of the text, and `at` then passes html.size(), which
        // ends the loop.
        at = end + 1;
        const bool closing = tag.startsWith(u'/');
        qsizetype nameEnd = closing ? 1 : 0;
        while (nameEnd < tag.size() && tag[nameEnd].isLetterOrNumber())
            ++nameEnd;
        // The name is the letters and digits after "<" or "</", lower-cased, so "<TD class=x>" and
        // "<td>" match alike; "<!DOCTYPE" gives an empty name.
        const QString name = tag.mid(closing ? 1 : 0, nameEnd - (closing ? 1 : 0)).toString().toLower();

        if (name == QLatin1String("table")) {
            if (!closing) {
                ++depth;
            } else if (depth > 0 && --depth == 0) {
                closeRow();
                return rows;
            }
            continue;
        }
        if (depth != 1)
            continue;
        // A tr closes the open row whether it opens or closes, so a missing </tr> still splits
        // rows; td and th close the open cell in the same way.
        if (name == QLatin1String("tr")) {
            closeRow();
            if (!closing)
                row.emplace();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            closeCell();
            if (!closing)
                cell.emplace();
        }
    }
    closeRow(); // a table the file never closes ends with the file
    return rows;
}

SpreadExchange::Outcome SpreadExchange::importHtml(const QString& path, SheetCells& cells)
{
    Outcome outcome;
    const std::optional<QString> text = readExchangeText(path, outcome.error);
    if (!text) {
        outcome.ok = false;
        return outcome;
    }
    // A page without "<table" gets a plain error before any parsing; a "<table" found only in a
    // comment still passes here and yields no rows.
    if (!text->contains(QLatin1String("<table"), Qt::CaseInsensitive)) {
        outcome.ok = false;
        outcome.error = readProblem(path, QStringLiteral("the file holds no table"));
        return outcome;
    }
    QList<QStringList> rows = firstTableRows(*text);
    if (rows.isEmpty() || rows.first().isEmpty())
        return outcome;
    if (const std::optional<QString> problem = sizeProblem(path, rows)) {
        outcome.ok = false;
        outcome.error = *problem;
        return outcome;
    }
    // Example: with a first row {"a","b","c"}, a later row {"x"} becomes {"x","-","-"} and
    // {"p","q","r","s"} becomes {"p","q","r"}.
    const qsizetype width = rows.first().size();
    for (QStringList& row : rows) {
        while (row.size() < width)
            row << QStringLiteral("-");
        row = row.mid(0, width);
    }
    fillSheet(rows, cells);
    // No layout is read, so layoutApplied stays false.
    cells.setColumnWidth(0, SheetCells::rowNumberColumnWidth);
    outcome.changed = true;
    return outcome;
}

} // namespace nw
