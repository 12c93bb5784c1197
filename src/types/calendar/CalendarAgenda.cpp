#include "CalendarAgenda.h"

#include "RepeatDates.h"

#include "store/StoredDate.h"
#include "types/rich/RtfReader.h"

namespace nw {

namespace {

QString plainDescription(const TCalNodeData& entry)
{
    QString text;
    if (!entry.Description.isEmpty())
        RtfReader::readText(entry.Description, text);
    return text.simplified();
}

Appointment appointmentFor(const TCalNodeData& entry, QDateTime start, QDateTime end, const QString& description)
{
    if (entry.AllDay != 0) {
        start = start.date().startOfDay();
        end = end.date().addDays(1).startOfDay();
    } else if (start.date() > end.date()) {
        end = start.addMSecs(qint64(0.02 * 86400000));
    } else if (start.date() == end.date() && start.time() >= end.time()) {
        end = start.addMSecs(qint64(0.0002 * 86400000));
    }
    Appointment appointment;
    appointment.entryId = entry.EntryID;
    appointment.start = start;
    appointment.end = end;
    appointment.allDay = entry.AllDay != 0;
    appointment.title = entry.Name.isEmpty() ? QStringLiteral("Un-Named Node") : entry.Name;
    appointment.description = description.isEmpty() ? entry.Name : entry.Name + QStringLiteral(" : ") + description;
    appointment.category = entry.Category;
    appointment.color = entry.ColorName.isEmpty() ? defaultAppointmentColor() : QColor(entry.ColorName);
    appointment.closed = entry.isClosed();
    appointment.readOnly = entry.Privacy == 2;
    return appointment;
}

bool overlaps(const Appointment& appointment, const QDate& first, const QDate& last)
{
    return appointment.start.date() <= last && appointment.end > first.startOfDay();
}

} // namespace

QColor defaultAppointmentColor()
{
    return QColor(31, 121, 173);
}

Appointments appointmentsOf(const std::vector<TCalNodeData>& entries, const QDate& first, const QDate& last,
                            bool hideClosed)
{
    Appointments appointments;
    for (const TCalNodeData& entry : entries) {
        if (hideClosed && entry.isClosed())
            continue;
        const std::optional<QDateTime> start = entry.start();
        const std::optional<QDateTime> end = entry.end();
        if (!start || !end)
            continue;
        const QString description = plainDescription(entry);
        if (!entry.repeats()) {
            Appointment one = appointmentFor(entry, *start, *end, description);
            if (overlaps(one, first, last))
                appointments.push_back(std::move(one));
            continue;
        }
        const QList<QDate> dates =
            RepeatDates(start->date(), end->date(), entry.RptYear, entry.RptMonth, entry.RptWeek, entry.RptDay);
        for (const QDate& date : dates) {
            if (date < first.addDays(-1) || date > last)
                continue;
            Appointment one =
                appointmentFor(entry, QDateTime(date, start->time()), QDateTime(date, end->time()), description);
            if (overlaps(one, first, last))
                appointments.push_back(std::move(one));
        }
    }
    return appointments;
}

QSet<QDate> boldDays(const std::vector<TCalNodeData>& entries, bool hideClosed)
{
    QSet<QDate> days;
    for (const TCalNodeData& entry : entries) {
        if (hideClosed && entry.isClosed())
            continue;
        const QDate end = storedDateFromText(entry.DateEnd);
        if (end.isValid())
            days.insert(end);
    }
    return days;
}

bool eventFilterAccepts(int filter, const QDate& start, const QDate& today)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        return start >= today;
    case 2:
        return start >= today && start <= today.addDays(30);
    case 3:
        return start >= today && start <= today.addDays(90);
    default:
        return false;
    }
}

} // namespace nw
