#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace nw::icalscan {

// What libical keeps no record of, found again in the unfolded text: the line each VEVENT and
// VTODO starts on, its texts exactly as written, and whether the file stays within the bounds
// that keep the work of one file small. The n-th VEVENT or VTODO directly inside a VCALENDAR is
// the n-th one libical gives.

struct Component
{
    int line = 0; // 1-based line of its BEGIN
    // The first SUMMARY, DESCRIPTION and LOCATION of the component itself, unescaped, blanks kept.
    std::optional<QString> summary, description, location;
};

struct Scan
{
    int calendarLine = 0;
    std::vector<Component> components;
    QString refusal; // why the file is not read at all; empty when it may be
};

// The bounds: deeper nesting than a calendar ever needs (VCALENDAR, VEVENT, VALARM) overflows
// recursive readers; beyond the others a file takes minutes and gigabytes to read.
inline constexpr int nestingLimit = 8;
inline constexpr int componentLimit = 500000;
inline constexpr qsizetype byteLimit = qsizetype(64) * 1024 * 1024;

Scan scanICalendar(const QByteArray& text);

// A TEXT value as RFC 5545 escapes it, unescaped.
QString unescapedText(const QByteArray& value);

} // namespace nw::icalscan
