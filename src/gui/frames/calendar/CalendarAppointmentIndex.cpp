/*
 * Indexes appointments by day for the calendar views. setAppointments keeps those with a valid
 * start, with their ends made usable, and files each under every day it touches, except those
 * spanning more than 62 days, which go to a list checked on every query. Each day's list is sorted
 * band first, then by start, longer first. onDay joins a day's list with the long ones, filtered
 * by category, and both find calls look up through onDay. Returned indexes point into the stored
 * list and hold until the next setAppointments.
 */
#include "gui/frames/calendar/CalendarAppointmentIndex.h"

#include <algorithm>

namespace nw::gui {

namespace {

constexpr qint64 longestIndexedSpan = 62; // days
constexpr qint64 msecsPerDay = 24LL * 60 * 60 * 1000;

// Milliseconds on the local clock since the start of the Julian days. Comparing local times as
// QDateTime does goes through the time zone rules for each one, which dominated indexing tens of
// thousands of appointments; the views order and place by the clock anyway.
qint64 clock(const QDateTime& time)
{
    // Example: two hours into Julian day J gives J × 86400000 + 7200000.
    return time.date().toJulianDay() * msecsPerDay + time.time().msecsSinceStartOfDay();
}

Appointment normalised(const Appointment& appointment)
{
    Appointment copy = appointment;
    // A missing end, or one before the start, becomes the start: no length.
    if (!copy.end.isValid() || clock(copy.end) < clock(copy.start))
        copy.end = copy.start;
    if (copy.allDay && clock(copy.end) == clock(copy.start))
        copy.end = copy.start.addDays(1);
    return copy;
}

} // namespace

void CalendarAppointmentIndex::setAppointments(const Appointments& appointments)
{
    appointments_.clear();
    byDay_.clear();
    long_.clear();
    appointments_.reserve(appointments.size());
    for (const Appointment& appointment : appointments) {
        if (appointment.start.isValid())
            appointments_.push_back(normalised(appointment));
    }
    // Indexes are taken only after all pushes, so they point at final positions.
    for (int index = 0; index < int(appointments_.size()); ++index) {
        const Appointment& appointment = appointments_[size_t(index)];
        const qint64 first = appointment.start.date().toJulianDay();
        const qint64 last = lastDay(appointment).toJulianDay();
        // With last − first = 62 the appointment is filed under each day; at 63 it goes to long_.
        if (last - first > longestIndexedSpan) {
            long_.push_back(index);
            continue;
        }
        for (qint64 day = first; day <= last; ++day)
            byDay_[day].push_back(index);
    }
    struct Order
    {
        bool band;
        qint64 start;
        qint64 end;
    };
    std::vector<Order> orders;
    orders.reserve(appointments_.size());
    for (const Appointment& appointment : appointments_)
        orders.push_back({inBand(appointment), clock(appointment.start), clock(appointment.end)});
    const auto earlier = [&orders](int a, int b) {
        const Order& x = orders[size_t(a)];
        const Order& y = orders[size_t(b)];
        if (x.band != y.band)
            return x.band;
        // For equal starts the later end, the longer one, comes first.
        return x.start != y.start ? x.start < y.start : x.end > y.end;
    };
    for (auto& [day, indexes] : byDay_)
        std::stable_sort(indexes.begin(), indexes.end(), earlier);
}

std::vector<int> CalendarAppointmentIndex::onDay(QDate date, const QString& category) const
{
    std::vector<int> result;
    if (const auto found = byDay_.find(date.toJulianDay()); found != byDay_.end()) {
        for (int index : found->second) {
            if (inCategory(at(index), category))
                result.push_back(index);
        }
    }
    bool addedLong = false;
    for (int index : long_) {
        const Appointment& appointment = at(index);
        if (appointment.start.date() <= date && date <= lastDay(appointment) && inCategory(appointment, category)) {
            result.push_back(index);
            addedLong = true;
        }
    }
    if (addedLong) {
        // The long ones are in the band, whose place is first.
        std::stable_partition(result.begin(), result.end(), [this](int index) { return inBand(at(index)); });
    }
    return result;
}

int CalendarAppointmentIndex::find(qint32 entryId, QDate occurrenceDate) const
{
    // Only an occurrence starting on that day matches, not one running into it from earlier.
    for (int index : onDay(occurrenceDate)) {
        const Appointment& appointment = at(index);
        if (appointment.entryId == entryId && appointment.start.date() == occurrenceDate)
            return index;
    }
    return -1;
}

int CalendarAppointmentIndex::find(const Appointment& appointment) const
{
    if (!appointment.start.isValid())
        return -1;
    for (int index : onDay(appointment.start.date())) {
        const Appointment& stored = at(index);
        if (stored.entryId == appointment.entryId && stored.start == appointment.start)
            return index;
    }
    return -1;
}

QDate CalendarAppointmentIndex::lastDay(const Appointment& appointment)
{
    const qint64 end = clock(appointment.end);
    if (end <= clock(appointment.start))
        return appointment.start.date();
    // Example: an end of 6 May 00:00 gives end − 1 on 5 May, so an appointment ending at midnight
    // does not touch 6 May.
    return QDate::fromJulianDay((end - 1) / msecsPerDay);
}

bool CalendarAppointmentIndex::inBand(const Appointment& appointment)
{
    // In the band: all-day, or running past its first day.
    return appointment.allDay || lastDay(appointment) != appointment.start.date();
}

bool CalendarAppointmentIndex::inCategory(const Appointment& appointment, const QString& category)
{
    // An empty category lets every appointment through.
    return category.isEmpty() || appointment.category == category;
}

} // namespace nw::gui
