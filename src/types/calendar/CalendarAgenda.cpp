/*
 * Turns stored calendar entries into the appointments the day, week and month views draw, and also
 * gives the small calendar's bold days and the event list's filter. appointmentsOf walks the
 * entries once. An entry with a full rule goes through addRuleAppointments and ruleOccurrences;
 * any other entry is read from its date and time texts and, when its repeat fields are set,
 * expanded by RepeatDates. Each candidate is built by appointmentFor, which mends the end for
 * drawing, and is kept only when overlaps says it touches the range. An entry's RTF description is
 * read at most once, and only when one of its occurrences comes near the range.
 */
#include "CalendarAgenda.h"

#include "EntryTimes.h"
#include "ICalendarFile.h"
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
    // Set to the mended start here; addRuleAppointments then overwrites it with the rule's slot.
    appointment.occurrence = start;
    appointment.start = start;
    appointment.end = end;
    appointment.allDay = entry.AllDay != 0;
    appointment.title = entry.Name.isEmpty() ? QStringLiteral("Un-Named Node") : entry.Name;
    appointment.description = description.isEmpty() ? entry.Name : entry.Name + QStringLiteral(" : ") + description;
    appointment.category = entry.Category;
    appointment.color = entry.ColorName.isEmpty() ? defaultAppointmentColor() : QColor(entry.ColorName);
    appointment.closed = entry.isClosed();
    // Privacy 2 marks an entry that came from an iCalendar source.
    appointment.readOnly = entry.Privacy == 2;
    return appointment;
}

// The end must lie strictly after 00:00 of `first`. An all-day appointment on the day before
// `first` ends exactly at that midnight, so it is left out.
bool overlaps(const Appointment& appointment, const QDate& first, const QDate& last)
{
    return appointment.start.date() <= last && appointment.end > first.startOfDay();
}

// The occurrences of a full rule: each in its own place with its own length, an override's own
// title; cancelled and excepted ones are not there.
void addRuleAppointments(const TCalNodeData& entry, const QDate& first, const QDate& last, Appointments& into)
{
    // An occurrence of several days may reach into the range from before it.
    const QDate from = first.addDays(-fullRuleReach);
    // Because the walk starts fullRuleReach (31) days early, many occurrences come back only to be
    // dropped by overlaps. The description is converted lazily, once per entry, and only when an
    // occurrence exists.
    std::optional<QString> description;
    for (const Occurrence& occurrence : ruleOccurrences(entry.FullRule, from, last)) {
        if (!description)
            description = plainDescription(entry);
        Appointment one = appointmentFor(entry, occurrence.start, occurrence.end, *description);
        if (occurrence.summary)
            one.title = occurrence.summary->isEmpty() ? QStringLiteral("Un-Named Node") : *occurrence.summary;
        // The slot, not the possibly moved start, tells this occurrence apart from the others with
        // the same entry ID.
        one.occurrence = occurrence.slot;
        if (overlaps(one, first, last))
            into.push_back(std::move(one));
    }
}

} // namespace

// A fixed blue, used whenever an entry carries no ColorName.
QColor defaultAppointmentColor()
{
    return QColor(31, 121, 173);
}

Appointments appointmentsOf(const std::vector<TCalNodeData>& entries, const QDate& first, const QDate& last,
                            bool hideClosed)
{
    // Dates are compared before any QDateTime is made: a local date-time asks the system for the
    // time zone, and a calendar of thousands of entries shows only a few weeks of them.
    Appointments appointments;
    for (const TCalNodeData& entry : entries) {
        if (hideClosed && entry.isClosed())
            continue;
        // A task without dates is in the task list only.
        if (entry.Undated)
            continue;
        // A full rule takes the place of the stored dates and repeat fields entirely, so none of
        // the checks below apply to it.
        if (entry.hasFullRule()) {
            addRuleAppointments(entry, first, last, appointments);
            continue;
        }
        const QDate startDate = storedDateFromText(entry.DateStart);
        const QDate endDate = storedDateFromText(entry.DateEnd);
        const std::optional<QTime> startTime = entryTimeFromText(entry.TimeStart);
        const std::optional<QTime> endTime = entryTimeFromText(entry.TimeEnd);
        if (!startDate.isValid() || !endDate.isValid() || !startTime || !endTime)
            continue;
        // An entry that does not repeat has one candidate, on its start date; its end date enters
        // only through lastDay and the end passed below.
        QList<QDate> dates{startDate};
        if (entry.repeatFields())
            dates = RepeatDates(startDate, endDate, entry.RptYear, entry.RptMonth, entry.RptWeek, entry.RptDay);
        std::optional<QString> description;
        for (const QDate& date : std::as_const(dates)) {
            // An occurrence may reach into the range from the day before (past midnight).
            const QDate lastDay = entry.repeatFields() ? date : std::max(date, endDate);
            if (lastDay < first.addDays(-1) || date > last)
                continue;
            if (!description)
                description = plainDescription(entry);
            Appointment one = appointmentFor(entry, QDateTime(date, *startTime),
                                             QDateTime(entry.repeatFields() ? date : endDate, *endTime), *description);
            if (overlaps(one, first, last))
                appointments.push_back(std::move(one));
        }
    }
    return appointments;
}

// The stored start and end, with no description, so the appointment's description is just the
// name. A full rule is not consulted; with repeat fields set, the end is placed on the start date,
// as appointmentsOf places each occurrence.
std::optional<Appointment> firstAppointment(const TCalNodeData& entry)
{
    const QDate startDate = storedDateFromText(entry.DateStart);
    const QDate endDate = storedDateFromText(entry.DateEnd);
    const std::optional<QTime> startTime = entryTimeFromText(entry.TimeStart);
    const std::optional<QTime> endTime = entryTimeFromText(entry.TimeEnd);
    if (!startDate.isValid() || !endDate.isValid() || !startTime || !endTime)
        return std::nullopt;
    return appointmentFor(entry, QDateTime(startDate, *startTime),
                          QDateTime(entry.repeatFields() ? startDate : endDate, *endTime), QString());
}

// Only each entry's stored end date is marked. Repeats and full rules are not expanded, and an end
// date that does not read marks nothing.
QSet<QDate> boldDays(const std::vector<TCalNodeData>& entries, bool hideClosed)
{
    QSet<QDate> days;
    for (const TCalNodeData& entry : entries) {
        if ((hideClosed && entry.isClosed()) || entry.Undated)
            continue;
        const QDate end = storedDateFromText(entry.DateEnd);
        if (end.isValid())
            days.insert(end);
    }
    return days;
}

// Today is inclusive at both ends. With today on 1 January, filter 2 accepts starts from 1 to 31
// January, and filters 1 to 3 reject every past start.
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
