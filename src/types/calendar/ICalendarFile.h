#pragma once

#include "CalendarEntry.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nw {

// One VEVENT or VTODO as read from an iCalendar file, with the overrides of its occurrences
// (the VEVENTs of its UID with a RECURRENCE-ID), which are no events of their own.
struct ICalEvent
{
    bool isTask = false; // VTODO
    // SUMMARY, DESCRIPTION and LOCATION exactly as written, blanks at their ends included.
    QString uid, summary, description, location, status, classification;
    // In the user's local time: UTC and zoned times are converted, floating times kept as written.
    QDateTime start, end;
    // A date-only start: both times are 00:00, and the end's date is the last day of the event
    // (the day before an exclusive date-only DTEND).
    bool allDay = false;
    // A task without DTSTART and DUE: start and end are invalid.
    bool undated = false;
    int line = 0;             // 1-based line of its BEGIN: in the file
    int priority = 0;         // PRIORITY, 0 when none (1 is the highest)
    int percentComplete = -1; // PERCENT-COMPLETE, -1 when none
    int sequence = 0;         // SEQUENCE
    QDateTime lastModified;   // LAST-MODIFIED in UTC; invalid when none
    // The zone its start was given in (see TCalNodeData::Zone); empty for dates and for a zone
    // that has no IANA name.
    QString zone;
    // Its repeat and overrides as an iCalendar text (see TCalNodeData::FullRule): what
    // occurrencesOf needs. Empty when it neither repeats nor has an override.
    QString recurrence;
};

struct ICalRead
{
    std::vector<ICalEvent> events;
    QStringList problems; // one line each, "line N: ...", without the file's name
    // Why the whole file was refused (a hostile file: components nested too deep, time zones
    // that change too often, too much of everything); empty when it was read. A refused file
    // gives no events and this as its one problem.
    QString refusal;
};

// Reads an iCalendar file (RFC 5545). Never fails as a whole: bytes that hold no readable
// VCALENDAR give no events and the one problem "it is not an iCalendar file"; an event that cannot
// be read is left out with a problem naming its line, and what libical could not read of the
// others is listed with their lines while they are still given. A file beyond the bounds that
// keep the work of one file small is refused (ICalRead::refusal).
ICalRead readICalendar(const QByteArray& bytes);

// The work one listing of a file's occurrences may take, shared by all its events: a file whose
// rules repeat every second from centuries ago cannot keep the program busy for long.
struct ExpansionBudget
{
    qint64 steps = 2000000; // rule steps left
    bool exhausted() const { return steps <= 0; }
};

// One occurrence of a repeating event or entry.
struct Occurrence
{
    QDateTime start, end; // local; for all-day ones the end is the last day at 00:00
    QDateTime slot;       // where the rule puts it (its RECURRENCE-ID), local
    bool moved = false;   // an override gave it times or texts of its own
    // An override's own texts; nullopt where it has none and the event's hold.
    std::optional<QString> summary, location, description;
    QString status; // an override's STATUS; cancelled occurrences are never given
};

// The occurrences of the event whose start day lies from `first` to `last` (both included), in
// local time and in order: its repeat's, less EXDATEs and cancelled occurrences, each override
// in its own place. An event that does not repeat gives itself when it starts in the range.
// Never more than repeatDatesLimit occurrences.
std::vector<Occurrence> occurrencesOf(const ICalEvent& event, const QDate& first, const QDate& last,
                                      ExpansionBudget* budget = nullptr);
// Their starts only.
std::vector<QDateTime> occurrenceStarts(const ICalEvent& event, const QDate& first, const QDate& last);
// The same for a full rule kept with an entry.
std::vector<Occurrence> ruleOccurrences(const QString& rule, const QDate& first, const QDate& last,
                                        ExpansionBudget* budget = nullptr);

// An iCalendar file of the entries: UTF-8, CRLF, folded lines, one VEVENT per event and one VTODO
// per task (an undated task without DTSTART and DUE), stamped with `stamp`. Timed entries are
// written in their zone with its VTIMEZONE (their own, else the system's), in UTC where no zone is
// known, floating only when they came floating; all-day ones as dates. A full rule is written
// with every part, its exceptions and its overrides (VEVENTs with RECURRENCE-ID). Each entry
// carries its UID, SEQUENCE, LAST-MODIFIED and CLASS. Entries whose dates or times do not read,
// or lie outside the years 1 to 3000, are left out. An entry without a UID is given one made
// from its EntryID; the callers give every entry its own UID before they export.
QByteArray writeICalendar(const std::vector<TCalNodeData>& entries, const QDateTime& stamp);
// Whether writeICalendar writes the entry.
bool writableInICalendar(const TCalNodeData& entry);

// The events and tasks as calendar entries, UID, SEQUENCE, LAST-MODIFIED and zone kept. A repeat
// the four repeat fields give exactly is written there alone; any other is kept whole as the
// entry's full rule, the fields holding the closest simple rule. A task without dates stays one.
std::vector<TCalNodeData> entriesFromICalendar(const ICalRead& read);

} // namespace nw
