#pragma once

// The calls into libical, behind Qt types, so that no other file needs libical's headers.

#include "ICalendarFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nw::icallib {

// One VEVENT or VTODO of the calendar, in the file's order. `event.line` is left 0.
struct ReadComponent
{
    ICalEvent event;
    bool usable = true;      // false when it has no start that reads: it cannot be given
    bool isOverride = false; // a RECURRENCE-ID of an event of the file: given with that event
    QStringList problems;    // without line numbers
};

struct ReadCalendar
{
    bool isCalendar = false;
    std::vector<ReadComponent> components;
    QStringList problems; // of the calendars outside their events, without line numbers
    QString refusal;      // see ICalRead::refusal
};

// `bytes` must have passed the bounds of ICalendarBounds.
ReadCalendar readCalendar(const QByteArray& bytes);

// The occurrences of a rule text (ICalEvent::recurrence, TCalNodeData::FullRule).
std::vector<Occurrence> expandRule(const QString& rule, const QDate& first, const QDate& last, int limit,
                                   ExpansionBudget& budget);

// What a rule text says, for the repeat fields, the entry dialog and nwtool.
struct RuleShape
{
    QString text;      // the first RRULE's value as libical writes it, "FREQ=...;..."; empty: none
    QString frequency; // "DAILY", "WEEKLY", ...; empty without RRULE
    int interval = 1;
    int count = 0; // COUNT, 0 when none
    QDate until;   // UNTIL as a local date; invalid when none
    bool bounded = false;
    bool plain = false; // one RRULE without BY parts, no RDATE, EXDATE or override beside it
    QDateTime start;    // the first occurrence, local
    bool allDay = false;
    QDate lastDate; // the last occurrence's local date when bounded (or the furthest worked out)
    // BYDAY as (ordinal, weekday 1 Monday .. 7 Sunday), ordinal 0 for every such day.
    QList<std::pair<int, int>> byDay;
    QList<int> byMonthDay, byMonth, bySetPos;
    QString otherParts; // other BY parts as written ("BYHOUR=9,17")
    int extraDates = 0; // RDATEs
    int exceptions = 0; // EXDATEs and cancelled overrides
    int moved = 0;      // overrides that are not cancelled
};
std::optional<RuleShape> ruleShape(const QString& rule);

// The rule with every start moved by `startSeconds` and every end by `endSeconds` on the wall
// clock of its zone (DTSTART, the end, EXDATE, RDATE, UNTIL and the overrides' RECURRENCE-ID;
// the overrides' own times stay where they were put).
QString shiftRule(const QString& rule, qint64 startSeconds, qint64 endSeconds);
// The rule with the occurrence of `slot` (local, as Occurrence::slot gives it) moved to the local
// times given, as an override.
QString moveOccurrence(const QString& rule, const QDateTime& slot, const QDateTime& start, const QDateTime& end);
// The overrides' own summaries, locations and descriptions, for searching.
QStringList overrideTexts(const QString& rule);

// One VEVENT or VTODO to write.
struct WriteComponent
{
    bool isTask = false;
    QString uid, summary, description, location, classification;
    QDateTime start, end; // local; end: DTEND (exclusive date when allDay) or DUE
    bool allDay = false;
    bool undated = false; // a task without DTSTART and DUE
    // The zone to write the times in: an IANA name, "UTC", "floating"; empty: the system's zone.
    QString zone;
    QString status;           // "COMPLETED", "CANCELLED", "NEEDS-ACTION", "CONFIRMED"
    int percentComplete = -1; // written when >= 0
    int priority = 0;         // written when > 0
    int sequence = 0;
    QDateTime lastModified; // written when valid
    QString frequency;      // empty: no RRULE
    int interval = 1;
    QDate until; // the RRULE's last date: UNTIL is the occurrence on it
    // RDATE and EXDATE: days the rule misses or gives wrongly, at the start's time of day.
    QList<QDate> extraDates;
    QList<QDate> exceptDates;
    // A full rule: the start, end, repeat and overrides are written from it instead.
    QString fullRule;
};
QByteArray writeCalendar(const std::vector<WriteComponent>& components, const QDateTime& stamp);

} // namespace nw::icallib
