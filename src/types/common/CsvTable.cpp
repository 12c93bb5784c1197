#include "CsvTable.h"

#include <algorithm>

namespace nw {

namespace {

constexpr char16_t byteOrderMark = 0xFEFF;

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Where the reading stands, and on which line of the text, counted from 1.
struct Cursor
{
    QStringView text;
    qsizetype at = 0;
    qsizetype line = 1;
    qsizetype openQuoteLine = 0;
    QChar separator = u',';

    bool atEnd() const { return at >= text.size(); }
};

// Past one line end at the position (CR LF counts as one); false when none is there.
bool skipLineEnd(Cursor& cursor)
{
    if (cursor.atEnd() || !isLineEnd(cursor.text[cursor.at]))
        return false;
    if (cursor.text[cursor.at] == u'\r' && cursor.at + 1 < cursor.text.size() && cursor.text[cursor.at + 1] == u'\n')
        ++cursor.at;
    ++cursor.at;
    ++cursor.line;
    return true;
}

// The quoted part of a field, from just past its opening quote to just past its closing one.
void readQuoted(Cursor& cursor, QString& field)
{
    const qsizetype opened = cursor.line;
    while (!cursor.atEnd()) {
        const QChar c = cursor.text[cursor.at];
        if (c == u'"') {
            ++cursor.at;
            if (!cursor.atEnd() && cursor.text[cursor.at] == u'"') {
                field += c;
                ++cursor.at;
                continue;
            }
            return;
        }
        if (skipLineEnd(cursor)) {
            field += u'\n';
            continue;
        }
        field += c;
        ++cursor.at;
    }
    cursor.openQuoteLine = opened;
}

// One field; stops at the separator or line end after it, or at the end of the text.
QString readField(Cursor& cursor)
{
    QString field;
    if (!cursor.atEnd() && cursor.text[cursor.at] == u'"') {
        ++cursor.at;
        readQuoted(cursor, field);
    }
    const qsizetype start = cursor.at;
    while (!cursor.atEnd() && cursor.text[cursor.at] != cursor.separator && !isLineEnd(cursor.text[cursor.at]))
        ++cursor.at;
    field += cursor.text.sliced(start, cursor.at - start);
    return field;
}

bool needsQuotes(const QString& field)
{
    if (field.isEmpty())
        return false;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    return isBlank(field.front()) || isBlank(field.back()) || field.front() == QChar(byteOrderMark) ||
           std::any_of(field.begin(), field.end(), [](QChar c) { return c == u',' || c == u'"' || isLineEnd(c); });
}

} // namespace

CsvRead readCsvTable(QStringView text, QChar separator)
{
    CsvRead read;
    Cursor cursor{text, text.startsWith(QChar(byteOrderMark)) ? 1 : 0};
    cursor.separator = separator;
    while (!cursor.atEnd()) {
        if (skipLineEnd(cursor))
            continue;
        QStringList row{readField(cursor)};
        while (!cursor.atEnd() && cursor.text[cursor.at] == separator) {
            ++cursor.at;
            row << readField(cursor);
        }
        skipLineEnd(cursor);
        read.rows.push_back(std::move(row));
    }
    read.openQuoteLine = cursor.openQuoteLine;
    return read;
}

std::vector<QStringList> readCsvRows(QStringView text, QChar separator)
{
    return readCsvTable(text, separator).rows;
}

QChar sniffCsvSeparator(QStringView text)
{
    // Only the first row counts: a header names its columns without the separator in them, while
    // values further down may hold any of the three.
    qsizetype counts[3] = {};
    constexpr char16_t candidates[3] = {u',', u';', u'\t'};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && isLineEnd(c))
            break;
        for (int i = 0; !quoted && i < 3; ++i) {
            if (c == candidates[i])
                ++counts[i];
        }
    }
    const auto most = std::max_element(std::begin(counts), std::end(counts));
    return *most == 0 ? QChar(u',') : QChar(candidates[most - std::begin(counts)]);
}

QString writeCsvRows(const std::vector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        if (row.size() == 1 && row.front().isEmpty()) {
            text += QStringLiteral("\"\"\r\n");
            continue;
        }
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += u',';
            const QString& field = row[i];
            if (needsQuotes(field))
                text += u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
            else
                text += field;
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace nw
