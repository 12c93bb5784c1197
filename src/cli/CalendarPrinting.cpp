#include "CalendarPrinting.h"

#include "CommandOptions.h"

#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/CalendarStorage.h"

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

QString line(const QStringList& fields)
{
    QStringList escaped;
    for (const QString& field : fields)
        escaped << escapeTsv(field);
    return escaped.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString entryLine(const TCalNodeData& entry)
{
    return line(
        {kindOf(entry), momentText(entry.start(), entry.DateStart, entry.TimeStart),
         momentText(entry.end(), entry.DateEnd, entry.TimeEnd), QString::number(entry.AllDay != 0 ? 1 : 0), entry.Name,
         entry.Location, entry.Status,
         QStringLiteral("%1,%2,%3,%4").arg(entry.RptYear).arg(entry.RptMonth).arg(entry.RptWeek).arg(entry.RptDay)});
}

QString occurrenceLines(const std::vector<TCalNodeData>& entries, const QDate& from, const QDate& to)
{
    Appointments occurrences = appointmentsOf(entries, from, to, false);
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const Appointment& a, const Appointment& b) { return a.start < b.start; });
    QString text;
    for (const Appointment& occurrence : occurrences) {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const TCalNodeData& each) { return each.EntryID == occurrence.entryId; });
        text +=
            line({kindOf(*entry), momentText(occurrence.start, {}, {}), momentText(occurrence.end, {}, {}),
                  QString::number(occurrence.allDay ? 1 : 0), entry->Name, entry->Location, entry->Status, QString()});
    }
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
    if (choices.from.isValid()) {
        io.print(occurrenceLines(entries, choices.from, choices.to));
        return ExitOk;
    }
    QString text;
    for (const TCalNodeData& entry : entries)
        text += entryLine(entry);
    io.print(text);
    return ExitOk;
}

} // namespace nw::cli
