#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

namespace nw {

// A column name as address books spell it in all their versions and languages' cases: letter
// case, blanks, hyphens, underscores and dots do not count ("E-mail Address", "Email address",
// "EMAIL_ADDRESS" are one column).
QString csvColumnKey(QStringView name);

// The header of an address-book CSV: the position of each column by its key; of two columns of
// one key only the first counts.
class CsvHeader
{
public:
    explicit CsvHeader(const QStringList& names);

    bool has(QStringView name) const { return position(name) >= 0; }
    bool has(const char* name) const { return position(name) >= 0; }
    // -1 when the header has no such column.
    qsizetype position(QStringView name) const { return index_.value(csvColumnKey(name), -1); }
    // The same for a name that lives as long as the header (a literal): looked up once.
    qsizetype position(const char* name) const;
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
    QHash<QString, qsizetype> index_;
    mutable QHash<const char*, qsizetype> literals_;
};

using CsvColumnNames = std::span<const char* const>;

// A data row seen through the header.
class CsvRow
{
public:
    CsvRow(const CsvHeader& header, const QStringList& fields) : header_(header), fields_(fields) {}

    const CsvHeader& header() const { return header_; }
    bool has(QStringView name) const { return header_.has(name); }
    bool has(const char* name) const { return header_.has(name); }
    // Empty when the header has no such column or the row ends before it.
    QString value(QStringView name) const { return fields_.value(header_.position(name)); }
    QString value(const char* name) const { return fields_.value(header_.position(name)); }
    // The value of the first of the columns that the row fills.
    QString firstValue(std::span<const char* const> names) const;
    // The values of the columns that the row fills, in the order of the names, each column once.
    QStringList values(std::span<const char* const> names) const;

private:
    const CsvHeader& header_;
    const QStringList& fields_;
};

} // namespace nw
