#pragma once

#include <QString>
#include <QTime>

#include <optional>

namespace nw {

// A calendar entry's time of day as stored: "HH-mm-ss" on a 24-hour clock.
QString EntryTimeText(const QTime& time);

// Reads the stored forms of every writer: hours, minutes and seconds separated by "-" (or ":"),
// seconds optional, then optionally "AM" or "PM" in either case, as older packages hold them
// ("9-30-00 AM", "08-00-00 am"). nullopt for anything else.
std::optional<QTime> entryTimeFromText(QStringView text);

} // namespace nw
