/*
 * Reads iCalendar bytes in two passes over the same text, up to its first NUL: a scan of the raw
 * lines, then libical's reading, joined by component index. The scan gives line numbers and the
 * exact texts; libical gives the events and its problems. A refusal from either pass ends the read
 * with that refusal as its one problem. The occurrence functions expand an event's kept recurrence
 * text through libical under a caller's step budget or a fresh one, and give an event that does
 * not repeat as its single start.
 */
#include "ICalendarFile.h"

#include "ICalendarLib.h"
#include "ICalendarScan.h"
#include "RepeatDates.h"

namespace nw {

namespace {

QString atLine(int line, const QString& problem)
{
    const QString oneLine = problem.simplified();
    // A line of 0 or less means no line is known, so the problem is given bare; simplified() folds
    // a message that spans several lines into one.
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(oneLine) : oneLine;
}

// libical drops the blanks at either end of a text; the file's own text keeps them, when it is
// the one libical read.
void keepExactly(QString& read, const std::optional<QString>& written)
{
    // The written text replaces libical's only when the two differ in nothing but their end
    // blanks, so a scan that picked up some other value never overrides what libical read.
    if (written && written->trimmed() == read.trimmed() && *written != read)
        read = *written;
}

ICalRead refused(const QString& why)
{
    ICalRead read;
    read.refusal = why;
    read.problems << why;
    return read;
}

} // namespace

ICalRead readICalendar(const QByteArray& bytes)
{
    // libical reads up to the first NUL; the lines are counted over the same text.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    const icalscan::Scan scan = icalscan::scanICalendar(text);
    if (!scan.refusal.isEmpty())
        return refused(scan.refusal);
    icallib::ReadCalendar calendar = icallib::readCalendar(text);
    if (!calendar.isCalendar) {
        ICalRead read;
        read.problems << QStringLiteral("it is not an iCalendar file");
        return read;
    }
    if (!calendar.refusal.isEmpty())
        return refused(calendar.refusal);
    ICalRead read;
    for (const QString& problem : calendar.problems)
        read.problems << atLine(scan.calendarLine, problem);
    for (std::size_t index = 0; index < calendar.components.size(); ++index) {
        icallib::ReadComponent& component = calendar.components[index];
        const bool scanned = index < scan.components.size();
        component.event.line = scanned ? scan.components[index].line : 0;
        for (const QString& problem : component.problems)
            read.problems << atLine(component.event.line, problem);
        // Overrides and events without a readable start still report their problems above, but
        // they give no event.
        if (!component.usable)
            continue;
        if (scanned) {
            const icalscan::Component& raw = scan.components[index];
            keepExactly(component.event.summary, raw.summary);
            keepExactly(component.event.description, raw.description);
            keepExactly(component.event.location, raw.location);
        }
        read.events.push_back(std::move(component.event));
    }
    return read;
}

std::vector<Occurrence> ruleOccurrences(const QString& rule, const QDate& first, const QDate& last,
                                        ExpansionBudget* budget)
{
    if (!first.isValid() || !last.isValid() || last < first || rule.isEmpty())
        return {};
    // Without a caller's budget, a fresh one bounds this rule alone rather than the whole file.
    ExpansionBudget own;
    return icallib::expandRule(rule, first, last, repeatDatesLimit, budget ? *budget : own);
}

std::vector<Occurrence> occurrencesOf(const ICalEvent& event, const QDate& first, const QDate& last,
                                      ExpansionBudget* budget)
{
    if (event.undated || !first.isValid() || !last.isValid() || last < first)
        return {};
    if (!event.recurrence.isEmpty())
        return ruleOccurrences(event.recurrence, first, last, budget);
    const QDate day = event.start.date();
    if (day < first || day > last)
        return {};
    Occurrence single;
    // Nothing moved it, so its slot is its own start.
    single.start = single.slot = event.start;
    single.end = event.end;
    return {single};
}

std::vector<QDateTime> occurrenceStarts(const ICalEvent& event, const QDate& first, const QDate& last)
{
    std::vector<QDateTime> starts;
    for (const Occurrence& occurrence : occurrencesOf(event, first, last))
        starts.push_back(occurrence.start);
    return starts;
}

} // namespace nw
