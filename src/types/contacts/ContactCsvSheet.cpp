/*
 * Builds a CSV for writing: the header's column names index each row's fields, the header is
 * stored as the first row, and rows added later follow it in order until text() writes them all.
 */
#include "ContactCsvSheet.h"

#include "BirthDate.h"
#include "ContactAddress.h"
#include "ContactPhones.h"

#include "types/common/CsvTable.h"

#include <QDate>

namespace nw {

CsvSheet::CsvSheet(QStringList header) : header_(std::move(header))
{
    // A repeated column name keeps its last position, so set() fills only that one.
    for (qsizetype i = 0; i < header_.size(); ++i)
        index_.insert(header_[i], i);
    rows_.push_back(header_);
}

QString CsvSheet::text() const
{
    return writeCsvRows(rows_);
}

std::pair<CsvAddress, CsvAddress> homeAndWork(const Contact& contact)
{
    const CsvAddress record{addressText(contact), contact.city, contact.province, contact.postCode, contact.country};
    const ContactMore& more = contact.more;
    const CsvAddress work{more.workStreet, more.workCity, more.workRegion, more.workPostCode, more.workCountry};
    // When the work fields are empty and the address type says "work", the record's address
    // becomes the work address and home is left empty.
    if (work.isEmpty() && TypedNumber{more.addressType, {}}.hasType(QLatin1String("work")))
        return {CsvAddress(), record};
    return {record, work};
}

QString isoBirthDate(const QString& stored)
{
    const QDate date = birthDateFromText(stored);
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace nw
