#include "ICalendarFile.h"

#include "ICalendarLib.h"

#include "types/rich/RtfReader.h"

#include <climits>
#include <optional>

namespace nw {

namespace {

struct Step
{
    QString frequency;
    int interval = 1;
};

// The repeat fields as an RRULE. Months and years vary in length, so a mix of them with weeks or
// days has no RRULE of its own: it is written as the days its first step takes, which later steps
// may miss by a day or two.
std::optional<Step> stepOf(const TCalNodeData& entry, const QDate& start)
{
    const bool years = entry.RptYear != 0;
    const bool months = entry.RptMonth != 0;
    const int weeks = entry.RptWeek;
    const int days = entry.RptDay;
    if (weeks > 0 && days == 0 && !years && !months)
        return Step{QStringLiteral("WEEKLY"), weeks};
    if (days > 0 && weeks == 0 && !years && !months)
        return Step{QStringLiteral("DAILY"), days};
    if (months && !years && weeks == 0 && days == 0)
        return Step{QStringLiteral("MONTHLY"), 1};
    if (years && !months && weeks == 0 && days == 0)
        return Step{QStringLiteral("YEARLY"), 1};
    const qint64 length =
        qint64(weeks) * 7 + days + (years ? start.daysInYear() : 0) + (months ? start.daysInMonth() : 0);
    if (length <= 0 || length > SHRT_MAX)
        return std::nullopt;
    return Step{QStringLiteral("DAILY"), int(length)};
}

QString plainDescription(const QByteArray& description)
{
    QString text;
    if (looksLikeRtf(description) && RtfReader::readText(description, text))
        return text.trimmed();
    return QString::fromUtf8(description).trimmed();
}

// An imported entry keeps the UID it came with, so that the calendar it came from knows it again.
QString uidOf(const TCalNodeData& entry)
{
    if (entry.LinkURL.startsWith(QLatin1String("uid:")) && entry.LinkURL.size() > 4)
        return entry.LinkURL.mid(4);
    return QStringLiteral("entry-%1@nodewright").arg(entry.EntryID);
}

void setStatus(const TCalNodeData& entry, icallib::WriteComponent& written)
{
    if (entry.Status == QLatin1String("Deleted")) {
        written.status = QStringLiteral("CANCELLED");
    } else if (!written.isTask) {
        written.status = QStringLiteral("CONFIRMED");
    } else if (entry.Status == QLatin1String("100%")) {
        written.status = QStringLiteral("COMPLETED");
    } else {
        written.status = QStringLiteral("NEEDS-ACTION");
        bool number = false;
        const int percent = QString(entry.Status).remove(QLatin1Char('%')).trimmed().toInt(&number);
        if (number && percent >= 0 && percent <= 100)
            written.percentComplete = percent;
    }
}

int icalPriority(int priority)
{
    constexpr int priorities[] = {1, 3, 5, 9}; // Very High, High, Normal, Low
    return priority >= 0 && priority < 4 ? priorities[priority] : 0;
}

std::optional<icallib::WriteComponent> componentOf(const TCalNodeData& entry)
{
    if (!writableInICalendar(entry))
        return std::nullopt;
    const std::optional<QDateTime> start = entry.start();
    const std::optional<QDateTime> end = entry.end();
    icallib::WriteComponent written;
    written.isTask = entry.EntryType != TCalNodeData::Event;
    written.uid = uidOf(entry);
    written.summary = entry.Name;
    written.description = plainDescription(entry.Description);
    written.location = entry.Location.trimmed();
    written.allDay = entry.AllDay != 0;
    written.start = written.allDay ? QDateTime(start->date(), QTime(0, 0)) : *start;
    QDateTime last = *end;
    // A repeating entry's end date is its repeat's last date: the file gets the first
    // occurrence's end and the last date as the rule's UNTIL.
    if (const std::optional<Step> step = entry.repeats() ? stepOf(entry, start->date()) : std::nullopt) {
        written.frequency = step->frequency;
        written.interval = step->interval;
        written.until = QDateTime(end->date(), written.start.time());
        last = QDateTime(start->date(), end->time());
    }
    if (written.allDay) // DTEND is the day after; DUE is the day itself
        written.end = QDateTime(last.date().addDays(written.isTask ? 0 : 1), QTime(0, 0));
    else
        written.end = last;
    setStatus(entry, written);
    written.priority = icalPriority(entry.Priority);
    return written;
}

} // namespace

bool writableInICalendar(const TCalNodeData& entry)
{
    // libical writes the years 1 to 3000 and nothing (a null time) for any other.
    const auto inRange = [](const std::optional<QDateTime>& moment) {
        return moment && moment->date().year() >= 1 && moment->date().year() <= 3000;
    };
    return inRange(entry.start()) && inRange(entry.end());
}

QByteArray writeICalendar(const std::vector<TCalNodeData>& entries, const QDateTime& stamp)
{
    std::vector<icallib::WriteComponent> components;
    for (const TCalNodeData& entry : entries) {
        if (std::optional<icallib::WriteComponent> component = componentOf(entry))
            components.push_back(std::move(*component));
    }
    return icallib::writeCalendar(components, stamp);
}

} // namespace nw
