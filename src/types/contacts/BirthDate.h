#pragma once

#include <QDate>
#include <QString>

namespace nw {

// A contact's date of birth as stored: "yyyy\MM\dd". Reading also takes a time after the date
// (older writers stored one) and "yyyy-MM-dd"; anything else gives a null date.
QDate birthDateFromText(QStringView text);
// The stored form; empty for a null date.
QString birthDateText(const QDate& date);

} // namespace nw
