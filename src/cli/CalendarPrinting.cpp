#include "CalendarPrinting.h"

#include "CommandOptions.h"

#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/CalendarSources.h"
#include "types/calendar/CalendarStorage.h"
#include "types/calendar/ICalendarFile.h"

#include <algorithm>

namespace nw::cli {

namespace {

QString kindOf(const TCalNodeData& entry)
{
    return entry.EntryType == TCalNodeData::Task ? QStringLiteral("task") : QStringLiteral("event");
}

QString momentText(const std::optional<QDateTime>& moment, const QString& date, const QString& time)
{
    return moment ? moment->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : date + QLatin1Char(' ') + time;
}

QString entryLine(const TCalNodeData& entry)
{
    return tsvLine(
        {kindOf(entry), momentText(entry.start(), entry.DateStart, entry.TimeStart),
         momentText(entry.end(), entry.DateEnd, entry.TimeEnd), QString::number(entry.AllDay != 0 ? 1 : 0), entry.Name,
         entry.Location, entry.Status,
         QStringLiteral("%1,%2,%3,%4").arg(entry.RptYear).arg(entry.RptMonth).arg(entry.RptWeek).arg(entry.RptDay)});
}

QString eventLine(const ICalEvent& event, const QDateTime& start, const QDateTime& end)
{
    return tsvLine({QStringLiteral("ical"), momentText(start, {}, {}), momentText(end, {}, {}),
                    QString::number(event.allDay ? 1 : 0), event.summary, event.location, event.status, QString()});
}

// The events of the item's iCalendar sources, in source and file order; problems said.
std::vector<ICalEvent> sourceEvents(Package& package, const TNodeData& item, const CommandIo& io)
{
    std::vector<ICalEvent> events;
    CalendarSources sources(package);
    for (const ICalSource& source : sources.sources(item.ItemID)) {
        const MemberRead file = sources.file(item.ItemID, source.SourceID);
        if (!file.bytes) {
            io.error(QStringLiteral("warning: the file of source %1 (\"%2\") cannot be read%3")
                         .arg(source.SourceID)
                         .arg(source.Name, file.error.isEmpty() ? QString() : QStringLiteral(": ") + file.error));
            continue;
        }
        ICalRead read = readICalendar(*file.bytes);
        for (const QString& problem : std::as_const(read.problems))
            io.error(QStringLiteral("warning: source %1 (\"%2\"): %3").arg(source.SourceID).arg(source.Name, problem));
        std::move(read.events.begin(), read.events.end(), std::back_inserter(events));
    }
    return events;
}

QString occurrenceLines(const std::vector<TCalNodeData>& entries, const std::vector<ICalEvent>& events,
                        const QDate& from, const QDate& to)
{
    std::vector<std::pair<QDateTime, QString>> lines;
    for (const Appointment& occurrence : appointmentsOf(entries, from, to, false)) {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const TCalNodeData& each) { return each.EntryID == occurrence.entryId; });
        lines.emplace_back(occurrence.start,
                           tsvLine({kindOf(*entry), momentText(occurrence.start, {}, {}),
                                    momentText(occurrence.end, {}, {}), QString::number(occurrence.allDay ? 1 : 0),
                                    entry->Name, entry->Location, entry->Status, QString()}));
    }
    for (const ICalEvent& event : events) {
        const qint64 length = event.start.msecsTo(event.end);
        for (const QDateTime& start : occurrenceStarts(event, from, to))
            lines.emplace_back(start, eventLine(event, start, start.addMSecs(length)));
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text;
    for (const auto& each : lines)
        text += each.second;
    return text;
}

} // namespace

int printCalendar(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io)
{
    CalendarStorage storage(package);
    if (const Outcome loaded = storage.LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    const std::vector<TCalNodeData> entries = storage.entries(item);
    for (const TCalNodeData& entry : entries) {
        if (const QString problem = entry.timeProblem(); !problem.isEmpty())
            io.error(QStringLiteral("warning: entry %1 (\"%2\"): %3").arg(entry.EntryID).arg(entry.Name, problem));
    }
    const std::vector<ICalEvent> events = sourceEvents(package, item, io);
    if (choices.from.isValid()) {
        io.print(occurrenceLines(entries, events, choices.from, choices.to));
        return ExitOk;
    }
    QString text;
    for (const TCalNodeData& entry : entries)
        text += entryLine(entry);
    for (const ICalEvent& event : events)
        text += eventLine(event, event.start, event.end);
    io.print(text);
    return ExitOk;
}

} // namespace nw::cli
