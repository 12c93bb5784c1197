/*
 * Works out where a dragged or resized occurrence leaves an entry's stored start and end, and the
 * rewritten rule when only that occurrence of a full rule moves. Moves are measured on the wall
 * clock, by treating dates and times as UTC and converting back to local time, so no daylight
 * saving hour enters the shift.
 */
#include "EntryMove.h"

#include "ICalendarFile.h"
#include "ICalendarLib.h"

namespace nw {

namespace {

// Wall-clock arithmetic: the same date and time of day, taken as UTC so that no time zone rule
// adds or takes an hour between two moments.
QDateTime wallClock(const QDate& date, const QTime& time)
{
    // As UTC, msecsTo counts plain wall-clock time, with no zone transitions in between.
    return QDateTime(date, time, Qt::UTC);
}

QDateTime local(const QDateTime& wall)
{
    // Drops the UTC spec and builds a local date-time from the same date and time of day.
    return QDateTime(wall.date(), wall.time());
}

} // namespace

std::optional<StoredSpan> movedEntry(const TCalNodeData& entry, const EntryMovement& movement)
{
    const std::optional<QDateTime> start = entry.start();
    const std::optional<QDateTime> end = entry.end();
    if (!start || !end || !movement.start.isValid() || !movement.end.isValid())
        return std::nullopt;
    if (movement.resized) {
        // A repeating entry keeps its stored start and end date; only the end's time of day
        // follows the resize.
        const QDate lastDate = entry.repeatFields() ? end->date() : movement.end.date();
        return StoredSpan{entry.repeatFields() ? *start : movement.start, QDateTime(lastDate, movement.end.time())};
    }
    if (entry.AllDay != 0) {
        // For example, an occurrence on the 10th dropped on the 12th gives 2, and both stored
        // dates move two days.
        const qint64 days = movement.occurrence.daysTo(movement.start.date());
        return StoredSpan{QDateTime(start->date().addDays(days), start->time()),
                          QDateTime(end->date().addDays(days), end->time())};
    }
    // For example, an occurrence at 09:00 dropped at 10:30 on the next day gives a shift of 25.5
    // hours, applied to both stored start and end.
    const qint64 shift =
        wallClock(movement.occurrence, start->time()).msecsTo(wallClock(movement.start.date(), movement.start.time()));
    return StoredSpan{local(wallClock(start->date(), start->time()).addMSecs(shift)),
                      local(wallClock(end->date(), end->time()).addMSecs(shift))};
}

std::optional<QString> movedOccurrence(const TCalNodeData& entry, const EntryMovement& movement)
{
    if (!entry.hasFullRule() || !movement.start.isValid() || !movement.end.isValid())
        return std::nullopt;
    // Occurrences are asked for over the one day that was taken hold of.
    for (const Occurrence& occurrence : ruleOccurrences(entry.FullRule, movement.occurrence, movement.occurrence)) {
        if (occurrence.start.date() != movement.occurrence)
            continue;
        // An all-day occurrence's start keeps its time of day: midnight.
        const QDateTime start = movement.resized ? occurrence.start : movement.start;
        // The end is clamped so that it is never earlier than the start.
        return icallib::moveOccurrence(entry.FullRule, occurrence.slot, start, std::max(movement.end, start));
    }
    return std::nullopt;
}

} // namespace nw
