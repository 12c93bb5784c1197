#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace nw {

// Stored date texts use fixed separators whatever the user's locale, since other readers of a
// package compare and show them as they stand: "yyyy\MM\dd", then for a time of day other than
// midnight a blank, "HH-mm-ss" and one trailing blank.
QString storedDateText(const QDate& date);
QString storedDateTimeText(const QDateTime& moment);
// The date of a stored date text: "yyyy\MM\dd", also "yyyy-MM-dd", either with a time of day after
// a blank ("HH-mm-ss" as items store it, "hh:mm[:ss]" as older writers did); null for anything else,
// an impossible date or time among it.
QDate storedDateFromText(QStringView text);
// The moment of a stored date-time text, in local time, read as tolerantly; a text without a
// time of day is that day's midnight. Invalid for anything else.
QDateTime storedDateTimeFromText(QStringView text);

} // namespace nw
