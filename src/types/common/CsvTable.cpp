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

// One field; stops at the "," or line end after it, or at the end of the text.
QString readField(Cursor& cursor)
{
    QString field;
    if (!cursor.atEnd() && cursor.text[cursor.at] == u'"') {
        ++cursor.at;
        readQuoted(cursor, field);
    }
    const qsizetype start = cursor.at;
    while (!cursor.atEnd() && cursor.text[cursor.at] != u',' && !isLineEnd(cursor.text[cursor.at]))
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

CsvRead readCsvTable(QStringView text)
{
    CsvRead read;
    Cursor cursor{text, text.startsWith(QChar(byteOrderMark)) ? 1 : 0};
    while (!cursor.atEnd()) {
        if (skipLineEnd(cursor))
            continue;
        QStringList row{readField(cursor)};
        while (!cursor.atEnd() && cursor.text[cursor.at] == u',') {
            ++cursor.at;
            row << readField(cursor);
        }
        skipLineEnd(cursor);
        read.rows.push_back(std::move(row));
    }
    read.openQuoteLine = cursor.openQuoteLine;
    return read;
}

std::vector<QStringList> readCsvRows(QStringView text)
{
    return readCsvTable(text).rows;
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
