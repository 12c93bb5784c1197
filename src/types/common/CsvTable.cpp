#include "CsvTable.h"

#include <algorithm>

namespace nw {

namespace {

constexpr char16_t byteOrderMark = 0xFEFF;

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Past one line end at the position (CR LF counts as one); false when none is there.
bool skipLineEnd(QStringView text, qsizetype& at)
{
    if (at >= text.size() || !isLineEnd(text[at]))
        return false;
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
        ++at;
    ++at;
    return true;
}

// The quoted part of a field, from just past its opening quote to just past its closing one.
void readQuoted(QStringView text, qsizetype& at, QString& field)
{
    while (at < text.size()) {
        const QChar c = text[at];
        if (c == u'"') {
            ++at;
            if (at < text.size() && text[at] == u'"') {
                field += c;
                ++at;
                continue;
            }
            return;
        }
        if (skipLineEnd(text, at)) {
            field += u'\n';
            continue;
        }
        field += c;
        ++at;
    }
}

// One field; stops at the "," or line end after it, or at the end of the text.
QString readField(QStringView text, qsizetype& at)
{
    QString field;
    if (at < text.size() && text[at] == u'"') {
        ++at;
        readQuoted(text, at, field);
    }
    const qsizetype start = at;
    while (at < text.size() && text[at] != u',' && !isLineEnd(text[at]))
        ++at;
    field += text.sliced(start, at - start);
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

std::vector<QStringList> readCsvRows(QStringView text)
{
    std::vector<QStringList> rows;
    qsizetype at = text.startsWith(QChar(byteOrderMark)) ? 1 : 0;
    while (at < text.size()) {
        if (skipLineEnd(text, at))
            continue;
        QStringList row{readField(text, at)};
        while (at < text.size() && text[at] == u',') {
            ++at;
            row << readField(text, at);
        }
        skipLineEnd(text, at);
        rows.push_back(std::move(row));
    }
    return rows;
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
