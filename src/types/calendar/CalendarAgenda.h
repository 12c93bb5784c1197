#pragma once

#include "Appointment.h"
#include "CalendarEntry.h"

#include <QDate>
#include <QSet>

#include <optional>

#include <vector>

namespace nw {

// What the calendar editor shows of an item's entries, without widgets: the appointments of the
// views, the bold days of the small calendar and the event list's filter.

// The default colour of a stored entry's appointments.
QColor defaultAppointmentColor();

// How many days before a range a full rule's occurrence may start and still reach into it.
inline constexpr int fullRuleReach = 31;

// The appointments of the entries that fall on the days from `first` to `last` (both included):
// one per entry, or one per occurrence of a repeating entry (each on its date, with the entry's
// times). Closed entries are left out when `hideClosed`. An entry whose dates or times do not
// read gives none. An end before the start is mended for drawing: on another day it becomes the
// start plus 0.02 day, on the same day the start plus 0.0002 day.
Appointments appointmentsOf(const std::vector<TCalNodeData>& entries, const QDate& first, const QDate& last,
                            bool hideClosed);

// The entry's first occurrence exactly as appointmentsOf gives it (the iCalendar export writes
// it so); nullopt when its dates or times do not read.
std::optional<Appointment> firstAppointment(const TCalNodeData& entry);

// The end dates of the entries shown (open ones, and closed ones unless hidden).
QSet<QDate> boldDays(const std::vector<TCalNodeData>& entries, bool hideClosed);

// The event list's filter by its index: 0 all, 1 from today on, 2 the next 30 days, 3 the next 90
// days (today included); any other index nothing.
bool eventFilterAccepts(int filter, const QDate& start, const QDate& today);

} // namespace nw
