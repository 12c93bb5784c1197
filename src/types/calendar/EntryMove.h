#pragma once

#include "CalendarEntry.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace nw {

// Where an entry's stored start and end go when the user drags or resizes one of its occurrences
// in a view. The view hands over the occurrence's new start and end as it draws them; an all-day
// occurrence ends at 00:00 of the day after its last, which is not the stored end date.
struct EntryMovement
{
    QDate occurrence; // the start date of the occurrence the user took hold of
    QDateTime start;  // its new start, as the view draws it
    QDateTime end;    // its new end, as the view draws it
    bool resized = false;
};

// The stored start and end after the movement. A move shifts the stored start and end by as
// much as the occurrence moved: an all-day entry by whole days, its stored times kept; any other
// by the days and the time of day it moved, counted on the wall clock (a daylight saving change
// between does not move it by an hour). A resize keeps the start and takes the new end's time; a
// repeating entry keeps its end date, since its end date is where its repeat ends. nullopt when
// the entry's stored dates or times do not read.
struct StoredSpan
{
    QDateTime start;
    QDateTime end;
};
std::optional<StoredSpan> movedEntry(const TCalNodeData& entry, const EntryMovement& movement);

// For an entry with a full rule: the rule after the movement, in which the occurrence the user
// took hold of (the first that starts on `movement.occurrence`) has become an override of its
// own; the other occurrences stay where they are, as calendar programs move "this occurrence".
// nullopt when no occurrence starts on that day.
std::optional<QString> movedOccurrence(const TCalNodeData& entry, const EntryMovement& movement);

} // namespace nw
