#include "ICalendarFile.h"

#include "ICalendarLib.h"
#include "RepeatDates.h"

namespace nw {

namespace {

// libical keeps no line numbers, so the BEGIN lines of the events are found again in the
// unfolded text, with the nesting libical follows: the n-th VEVENT or VTODO directly inside a
// VCALENDAR is the n-th one libical gives.
struct BeginLines
{
    int calendar = 0;
    std::vector<int> components;
};

class BeginScanner
{
public:
    void logicalLine(const QByteArray& line, int number)
    {
        const QByteArray upper = line.trimmed().toUpper();
        if (upper.startsWith("END:")) {
            if (!open_.isEmpty())
                open_.removeLast();
            return;
        }
        if (!upper.startsWith("BEGIN:"))
            return;
        const QByteArray name = upper.mid(6);
        if ((name == "VEVENT" || name == "VTODO") && !open_.isEmpty() && open_.last() == "VCALENDAR")
            lines_.components.push_back(number);
        if (name == "VCALENDAR" && lines_.calendar == 0)
            lines_.calendar = number;
        open_.append(name);
    }
    const BeginLines& lines() const { return lines_; }

private:
    QList<QByteArray> open_;
    BeginLines lines_;
};

BeginLines beginLines(const QByteArray& text)
{
    BeginScanner scanner;
    const QList<QByteArray> physical = text.split('\n');
    QByteArray logical;
    int start = 1;
    for (qsizetype index = 0; index < physical.size(); ++index) {
        QByteArray line = physical[index];
        if (line.endsWith('\r'))
            line.chop(1);
        if (index > 0 && (line.startsWith(' ') || line.startsWith('\t'))) {
            logical += line.mid(1);
            continue;
        }
        scanner.logicalLine(logical, start);
        logical = line;
        start = int(index) + 1;
    }
    scanner.logicalLine(logical, start);
    return scanner.lines();
}

QString atLine(int line, const QString& problem)
{
    const QString oneLine = problem.simplified();
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(oneLine) : oneLine;
}

} // namespace

ICalRead readICalendar(const QByteArray& bytes)
{
    // libical reads up to the first NUL; the lines are counted over the same text.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    const icallib::ReadCalendar calendar = icallib::readCalendar(text);
    ICalRead read;
    if (!calendar.isCalendar) {
        read.problems << QStringLiteral("it is not an iCalendar file");
        return read;
    }
    const BeginLines lines = beginLines(text);
    for (const QString& problem : calendar.problems)
        read.problems << atLine(lines.calendar, problem);
    for (std::size_t index = 0; index < calendar.components.size(); ++index) {
        icallib::ReadComponent component = calendar.components[index];
        component.event.line = index < lines.components.size() ? lines.components[index] : 0;
        for (const QString& problem : component.problems)
            read.problems << atLine(component.event.line, problem);
        if (component.usable)
            read.events.push_back(std::move(component.event));
    }
    return read;
}

std::vector<QDateTime> occurrenceStarts(const ICalEvent& event, const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return {};
    if (event.recurrence.isEmpty()) {
        const QDate day = event.start.date();
        if (day >= first && day <= last)
            return {event.start};
        return {};
    }
    return icallib::expandRecurrence(event.recurrence, first, last, repeatDatesLimit);
}

} // namespace nw
