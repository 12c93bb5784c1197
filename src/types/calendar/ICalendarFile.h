#pragma once

#include "CalendarEntry.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace nw {

// One VEVENT or VTODO as read from an iCalendar file.
struct ICalEvent
{
    bool isTask = false; // VTODO
    QString uid, summary, description, location, status, classification;
    // In the user's local time: UTC and zoned times are converted, floating times kept as written.
    QDateTime start, end;
    // A date-only start: both times are 00:00, and the end's date is the last day of the event
    // (the day before an exclusive date-only DTEND).
    bool allDay = false;
    int line = 0;             // 1-based line of its BEGIN: in the file
    int priority = 0;         // PRIORITY, 0 when none (1 is the highest)
    int percentComplete = -1; // PERCENT-COMPLETE, -1 when none
    // What occurrenceStarts needs; opaque to callers. Empty when the event does not repeat.
    QString recurrence;
};

struct ICalRead
{
    std::vector<ICalEvent> events;
    QStringList problems; // one line each, "line N: ...", without the file's name
};

// Reads an iCalendar file (RFC 5545). Never fails as a whole: bytes that hold no readable
// VCALENDAR give no events and the one problem "it is not an iCalendar file"; an event that cannot
// be read is left out with a problem naming its line, and what libical could not read of the
// others is listed with their lines while they are still given.
ICalRead readICalendar(const QByteArray& bytes);

// The starts of the event's occurrences whose day lies from `first` to `last` (both included), in
// local time and in order. An event that does not repeat gives its own start when it falls in the
// range. Never more than repeatDatesLimit starts.
std::vector<QDateTime> occurrenceStarts(const ICalEvent& event, const QDate& first, const QDate& last);

// An iCalendar file of the entries: UTF-8, CRLF, folded lines, one VEVENT per event and one VTODO
// per task, with local floating times, stamped with `stamp`. An entry keeps its UID across exports:
// the one it was imported with (see entriesFromICalendar), else one made from its EntryID. Entries
// whose dates or times do not read, or lie outside the years 1 to 3000, are left out.
QByteArray writeICalendar(const std::vector<TCalNodeData>& entries, const QDateTime& stamp);
// Whether writeICalendar writes the entry.
bool writableInICalendar(const TCalNodeData& entry);

// The events and tasks as calendar entries. The event's UID is kept in LinkURL as "uid:<UID>", so
// that importing the same file again can skip what is already there (alreadyImported) and a later
// export gives the same UID. A repeat our fields cannot express gives the first occurrence only,
// with a line "Repeats: <RRULE>" at the end of the description.
std::vector<TCalNodeData> entriesFromICalendar(const ICalRead& read);

// Whether one of the entries came from the event, by the UID entriesFromICalendar keeps. An event
// without a UID is never taken as imported.
bool alreadyImported(const std::vector<TCalNodeData>& existing, const ICalEvent& event);

} // namespace nw
