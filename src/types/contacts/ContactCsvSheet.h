#pragma once

#include "ContactStorage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace nw {

// What the CSV layouts we write share.

// One row under a header, filled by column name.
class CsvRowFields
{
public:
    explicit CsvRowFields(const QStringList& header, const QHash<QString, qsizetype>& index)
        : index_(index), fields_(header.size())
    {
    }

    void set(const QString& column, const QString& value)
    {
        const qsizetype at = index_.value(column, -1);
        if (at >= 0)
            fields_[at] = value;
    }
    bool isSet(const QString& column) const { return !fields_.value(index_.value(column, -1)).isEmpty(); }
    QStringList take() { return std::move(fields_); }

private:
    const QHash<QString, qsizetype>& index_;
    QStringList fields_;
};

// A header and the rows added under it.
class CsvSheet
{
public:
    explicit CsvSheet(QStringList header);
    CsvRowFields row() const { return CsvRowFields(header_, index_); }
    void add(CsvRowFields& row) { rows_.push_back(row.take()); }
    // The header and the rows, as CSV.
    QString text() const;

private:
    QStringList header_;
    QHash<QString, qsizetype> index_;
    std::vector<QStringList> rows_;
};

struct CsvAddress
{
    QString street, city, region, postCode, country;
    bool isEmpty() const { return (street + city + region + postCode + country).isEmpty(); }
};

// The record's address is the home one unless the contact says it is a work one and has no
// other work address; ContactMore's is the work one.
std::pair<CsvAddress, CsvAddress> homeAndWork(const Contact& contact);

// A date of birth as stored, as "yyyy-MM-dd"; empty when there is none.
QString isoBirthDate(const QString& stored);

} // namespace nw
