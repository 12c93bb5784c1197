/*
 * Prints a calendar item as tab-separated lines for the command-line tool. The item's stored
 * entries are loaded, and each entry whose time does not read is warned about. The events of the
 * item's iCalendar sources are then gathered file by file. Without a from date, every entry and
 * then every source event is printed once as stored, its rule included. With one, occurrenceLines
 * expands both into occurrences between the two dates and sorts them by start. Entry and source
 * lines put the same fields in the same columns.
 */
#include "CalendarPrinting.h"

#include "CommandOptions.h"

#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/CalendarSources.h"
#include "types/calendar/CalendarStorage.h"
#include "types/calendar/ICalendarFile.h"
#include "types/calendar/RuleText.h"

#include <algorithm>

namespace nw::cli {

namespace {

// Every entry that is not a Task prints as an event.
QString kindOf(const TCalNodeData& entry)
{
    return entry.EntryType == TCalNodeData::Task ? QStringLiteral("task") : QStringLiteral("event");
}

// A moment that reads prints as yyyy-MM-ddTHH:mm:ss. Otherwise the stored date and time are joined
// by a space as they stand: stored "x" and "y" print as "x y".
QString momentText(const std::optional<QDateTime>& moment, const QString& date, const QString& time)
{
    return moment ? moment->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : date + QLatin1Char(' ') + time;
}

// A task without dates shows none; a full rule follows the repeat fields as its RRULE.
QString entryLine(const TCalNodeData& entry)
{
    // Nine columns. The repeat counts join with commas, so RptYear 0, RptMonth 1, RptWeek 0 and
    // RptDay 0 give "0,1,0,0". AllDay prints 1 for any nonzero value.
    return tsvLine(
        {kindOf(entry), entry.Undated ? QString() : momentText(entry.start(), entry.DateStart, entry.TimeStart),
         entry.Undated ? QString() : momentText(entry.end(), entry.DateEnd, entry.TimeEnd),
         QString::number(entry.AllDay != 0 ? 1 : 0), entry.Name, entry.Location, entry.Status,
         QStringLiteral("%1,%2,%3,%4").arg(entry.RptYear).arg(entry.RptMonth).arg(entry.RptWeek).arg(entry.RptDay),
         ruleText(entry.FullRule)});
}

// The eight columns of an occurrence line. A summary or location set on the occurrence replaces
// the event's, and a moved occurrence shows its own status. The repeat column is left empty.
QStringList eventFields(const ICalEvent& event, const Occurrence& occurrence)
{
    return {QStringLiteral("ical"),
            momentText(occurrence.start, {}, {}),
            momentText(occurrence.end, {}, {}),
            QString::number(event.allDay ? 1 : 0),
            occurrence.summary.value_or(event.summary),
            occurrence.location.value_or(event.location),
            occurrence.moved ? occurrence.status : event.status,
            QString()};
}

// A source's event as the file has it, its rule in the column an entry's full rule has.
QString eventLine(const ICalEvent& event)
{
    // Only start and end are set on this occurrence, so it spans the event itself. The rule text
    // appended below makes the ninth column.
    Occurrence whole;
    whole.start = event.start;
    whole.end = event.end;
    return tsvLine(eventFields(event, whole) << ruleText(event.recurrence));
}

// The events of the item's iCalendar sources, in source and file order; problems said.
std::vector<ICalEvent> sourceEvents(Package& package, const TNodeData& item, const CommandIo& io)
{
    std::vector<ICalEvent> events;
    CalendarSources sources(package);
    for (const ICalSource& source : sources.sources(item.ItemID)) {
        const MemberRead file = sources.file(item.ItemID, source.SourceID);
        // A source whose file cannot be read is skipped with one warning; the error detail is
        // added only when there is one.
        if (!file.bytes) {
            io.error(QStringLiteral("warning: the file of source %1 (\"%2\") cannot be read%3")
                         .arg(source.SourceID)
                         .arg(source.Name, file.error.isEmpty() ? QString() : QStringLiteral(": ") + file.error));
            continue;
        }
        // Parse problems are only warnings: whatever events were read are still moved into the
        // list.
        ICalRead read = readICalendar(*file.bytes);
        for (const QString& problem : std::as_const(read.problems))
            io.error(QStringLiteral("warning: source %1 (\"%2\"): %3").arg(source.SourceID).arg(source.Name, problem));
        std::move(read.events.begin(), read.events.end(), std::back_inserter(events));
    }
    return events;
}

// Expands stored entries through appointmentsOf and source events through occurrencesOf over the
// two dates, pairing each line with its start. The stable sort by start keeps lines with equal
// starts in the order they were added: entries before source events, and each group in its own
// order.
QString occurrenceLines(const std::vector<TCalNodeData>& entries, const std::vector<ICalEvent>& events,
                        const QDate& from, const QDate& to, const CommandIo& io)
{
    std::vector<std::pair<QDateTime, QString>> lines;
    for (const Appointment& occurrence : appointmentsOf(entries, from, to, false)) {
        // Each appointment is matched back to its entry by EntryID to get its kind, location and
        // status.
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const TCalNodeData& each) { return each.EntryID == occurrence.entryId; });
        lines.emplace_back(
            occurrence.start,
            tsvLine({kindOf(*entry), momentText(occurrence.start, {}, {}), momentText(occurrence.end, {}, {}),
                     QString::number(occurrence.allDay ? 1 : 0), entry->Name.isEmpty() ? entry->Name : occurrence.title,
                     entry->Location, entry->Status, QString()}));
    }
    // One budget for all the sources' events: a file of rules repeating every second stops early.
    ExpansionBudget budget;
    for (const ICalEvent& event : events) {
        for (const Occurrence& occurrence : occurrencesOf(event, from, to, &budget))
            lines.emplace_back(occurrence.start, tsvLine(eventFields(event, occurrence)));
    }
    // Once the budget is spent, the lines gathered so far are still printed after this warning.
    if (budget.exhausted())
        io.error(QStringLiteral("warning: the sources' repeats take too long to work out; not every occurrence "
                                "is listed"));
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text;
    for (const auto& each : lines)
        text += each.second;
    return text;
}

} // namespace

// Entries whose time does not read are warned about before either layout is chosen, so the
// warnings appear in both.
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
    // A valid from date selects the occurrence listing; choices.to is passed on as given.
    if (choices.from.isValid()) {
        io.print(occurrenceLines(entries, events, choices.from, choices.to, io));
        return ExitOk;
    }
    QString text;
    for (const TCalNodeData& entry : entries)
        text += entryLine(entry);
    for (const ICalEvent& event : events)
        text += eventLine(event);
    io.print(text);
    return ExitOk;
}

} // namespace nw::cli
