#pragma once

#include <QDate>
#include <QString>

namespace nw {

// A contact's date of birth as stored: "yyyy\MM\dd". Reading also takes a time after the date,
// " hh:nn[:ss]" (older writers stored one), and "yyyy-MM-dd"; anything else gives a null date.
QDate birthDateFromText(QStringView text);
// The stored form; empty for a null date or one outside the years 1 to 9999.
QString birthDateText(const QDate& date);

} // namespace nw
