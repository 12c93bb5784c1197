#pragma once

// The calls into libical, behind Qt types, so that no other file needs libical's headers.

#include "ICalendarFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nw::icallib {

// One VEVENT or VTODO of the calendar, in the file's order. `event.line` is left 0.
struct ReadComponent
{
    ICalEvent event;
    bool usable = true;   // false when it has no start that reads: it cannot be given
    QStringList problems; // without line numbers
};

struct ReadCalendar
{
    bool isCalendar = false;
    std::vector<ReadComponent> components;
    QStringList problems; // of the calendars outside their events, without line numbers
};

ReadCalendar readCalendar(const QByteArray& bytes);

// The occurrence starts of an ICalEvent::recurrence, in local time, in order, at most `limit`.
std::vector<QDateTime> expandRecurrence(const QString& recurrence, const QDate& first, const QDate& last, int limit);

// The RRULE of a recurrence as the repeat fields may take it.
struct RuleShape
{
    QString text;      // the RRULE's value as written, "FREQ=...;..."
    QString frequency; // "DAILY", "WEEKLY", ...
    int interval = 1;
    bool bounded = false; // UNTIL or COUNT
    bool plain = false;   // no BY... parts, and no RDATE or EXDATE beside it
    QDate lastDate;       // the last occurrence's local date, when bounded
};
std::optional<RuleShape> ruleShape(const QString& recurrence);

// One VEVENT or VTODO to write; times are written floating (or as dates when allDay).
struct WriteComponent
{
    bool isTask = false;
    QString uid, summary, description, location;
    QDateTime start, end; // end: DTEND (exclusive date when allDay) or DUE
    bool allDay = false;
    QString status;           // "COMPLETED", "CANCELLED", "NEEDS-ACTION", "CONFIRMED"
    int percentComplete = -1; // written when >= 0
    int priority = 0;         // written when > 0
    QString frequency;        // empty: no RRULE
    int interval = 1;
    QDateTime until; // the RRULE's UNTIL, a date when allDay
    // RDATE and EXDATE: days the rule misses or gives wrongly, at the start's time of day.
    QList<QDate> extraDates;
    QList<QDate> exceptDates;
};
QByteArray writeCalendar(const std::vector<WriteComponent>& components, const QDateTime& stamp);

} // namespace nw::icallib
