#pragma once

#include "types/calendar/Appointment.h"

#include <QDate>
#include <QString>

#include <unordered_map>
#include <vector>

namespace nw::gui {

// The calendar views' own copy of the appointments, indexed once by the days each one covers so
// that drawing a day looks at that day's appointments only.
class CalendarAppointmentIndex
{
public:
    // Replaces the copy. Appointments without a valid start are dropped; an end before the start
    // is taken as the start (an all-day one then covers its start day).
    void setAppointments(const Appointments& appointments);

    const Appointments& appointments() const { return appointments_; }
    const Appointment& at(int index) const { return appointments_[size_t(index)]; }

    // The appointments covering `date`, as indexes into appointments(): those of the all-day
    // band first, then by start time; only those of `category` unless it is empty.
    std::vector<int> onDay(QDate date, const QString& category = {}) const;

    // The occurrence of `entryId` starting on `occurrenceDate`, or -1.
    int find(qint32 entryId, QDate occurrenceDate) const;
    // The stored appointment with the same entry and start, or -1.
    int find(const Appointment& appointment) const;

    // The last day an appointment covers: the day of its end, or the day before when it ends at
    // midnight.
    static QDate lastDay(const Appointment& appointment);
    // Whether it belongs in the all-day band: all-day, or covering more than one day.
    static bool inBand(const Appointment& appointment);
    static bool inCategory(const Appointment& appointment, const QString& category);

private:
    Appointments appointments_;
    std::unordered_map<qint64, std::vector<int>> byDay_; // by Julian day
    // Those covering months are looked through for every day rather than entered on each.
    std::vector<int> long_;
};

} // namespace nw::gui
