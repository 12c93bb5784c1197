#include "ICalendarFile.h"

#include "CalendarAgenda.h"
#include "EntryKept.h"
#include "ICalendarLib.h"
#include "RepeatDates.h"

#include "store/StoredDate.h"
#include "types/rich/RtfReader.h"

#include <QSet>

#include <climits>
#include <optional>

namespace nw {

namespace {

// The RRULE the repeat fields come closest to; none for a mix of months or years with other steps.
struct Step
{
    QString frequency;
    int interval = 1;
    qint64 days = 0; // a step of fixed length, 0 for months and years
};

std::optional<Step> stepOf(const TCalNodeData& entry)
{
    const bool years = entry.RptYear != 0;
    const bool months = entry.RptMonth != 0;
    const int weeks = entry.RptWeek;
    const int days = entry.RptDay;
    if (weeks < 0 || days < 0)
        return std::nullopt;
    if (weeks > 0 && days == 0 && !years && !months)
        return Step{QStringLiteral("WEEKLY"), weeks, qint64(weeks) * 7};
    const qint64 length = qint64(weeks) * 7 + days;
    if (length > 0 && length <= SHRT_MAX && !years && !months)
        return Step{QStringLiteral("DAILY"), int(length), length};
    if (months && !years && weeks == 0 && days == 0)
        return Step{QStringLiteral("MONTHLY"), 1, 0};
    if (years && !months && weeks == 0 && days == 0)
        return Step{QStringLiteral("YEARLY"), 1, 0};
    return std::nullopt;
}

// The dates an RRULE of the step gives from `start` up to `last`, as RFC 5545 counts them: a
// month or year without the start's day (31 April, 29 February of a common year) is skipped.
QList<QDate> ruleDates(const Step& step, const QDate& start, const QDate& last)
{
    QList<QDate> dates;
    const QDate firstOfMonth(start.year(), start.month(), 1);
    for (int count = 0; dates.size() < repeatDatesLimit; ++count) {
        // The period the count reaches: the date itself for steps of fixed length, else the
        // first of the month or of the year's month, which exists even where the day does not.
        QDate period;
        QDate next;
        if (step.days > 0) {
            next = period = start.addDays(qint64(count) * step.days);
        } else {
            period = step.frequency == QLatin1String("MONTHLY") ? firstOfMonth.addMonths(count)
                                                                : firstOfMonth.addYears(count);
            next = QDate(period.year(), period.month(), start.day());
        }
        if (!period.isValid() || period > last)
            break;
        if (next.isValid() && next <= last)
            dates << next;
    }
    return dates;
}

QList<QDate> without(const QList<QDate>& dates, const QList<QDate>& taken)
{
    // A daily repeat over decades lists thousands of dates: looked up, not scanned.
    const QSet<QDate> left(taken.begin(), taken.end());
    QList<QDate> kept;
    for (const QDate& date : dates) {
        if (!left.contains(date))
            kept << date;
    }
    return kept;
}

// The occurrences as the views show them. A step of fixed length is an RRULE to the repeat's last
// date, however far. Months and years: the RRULE where it says exactly these dates, with EXDATE
// and RDATE where a few differ (a yearly entry that lands on 29 February), else the dates
// themselves as RDATE (a monthly entry from 31 January comes on 3 March, which no RRULE says).
void setRepeat(const TCalNodeData& entry, icallib::WriteComponent& written)
{
    const QDate first = storedDateFromText(entry.DateStart);
    const QDate end = storedDateFromText(entry.DateEnd);
    const std::optional<Step> step = stepOf(entry);
    if (step && step->days > 0) {
        const QDate last = lastRepeatDate(first, end, entry.RptYear, entry.RptMonth, entry.RptWeek, entry.RptDay);
        if (last > first) {
            written.frequency = step->frequency;
            written.interval = step->interval;
            written.until = last;
        }
        return;
    }
    const QList<QDate> dates = RepeatDates(first, end, entry.RptYear, entry.RptMonth, entry.RptWeek, entry.RptDay);
    if (dates.size() < 2)
        return;
    if (step) {
        const QList<QDate> byRule = ruleDates(*step, dates.front(), dates.back());
        const QList<QDate> missing = without(dates, byRule);
        const QList<QDate> extra = without(byRule, dates);
        if (missing.size() + extra.size() < dates.size() - 1) {
            written.frequency = step->frequency;
            written.interval = step->interval;
            written.until = dates.back();
            written.extraDates = missing;
            written.exceptDates = extra;
            return;
        }
    }
    written.extraDates = dates.mid(1);
}

// The description's text as the RTF holds it, or exactly as another calendar gave it while the RTF
// still says that.
QString plainDescription(const TCalNodeData& entry)
{
    if (entry.Description.isEmpty())
        return {};
    QString text;
    if (!looksLikeRtf(entry.Description) || !RtfReader::readExactText(entry.Description, text))
        text = QString::fromUtf8(entry.Description);
    if (!entry.PlainDescription.isEmpty() && sameTextButForBreaks(text, entry.PlainDescription))
        return entry.PlainDescription;
    // The RTF's last paragraph end is no line of the text.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The UID the entry keeps; older packages kept an imported one in the link field.
QString uidOf(const TCalNodeData& entry)
{
    if (!entry.Uid.isEmpty())
        return entry.Uid;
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

QString classOf(const TCalNodeData& entry)
{
    return entry.Privacy == 0 ? QStringLiteral("PRIVATE") : QStringLiteral("PUBLIC");
}

std::optional<icallib::WriteComponent> componentOf(const TCalNodeData& entry)
{
    if (!writableInICalendar(entry))
        return std::nullopt;
    icallib::WriteComponent written;
    written.isTask = entry.EntryType != TCalNodeData::Event;
    written.uid = uidOf(entry);
    written.summary = entry.Name;
    written.description = plainDescription(entry);
    written.location = entry.Location;
    written.classification = classOf(entry);
    written.sequence = entry.Sequence;
    written.lastModified = entry.LastModified;
    written.zone = entry.Zone;
    setStatus(entry, written);
    written.priority = icalPriority(entry.Priority);
    if (written.isTask && entry.Undated) {
        written.undated = true;
        return written;
    }
    // The first occurrence as the views draw it, ends mended alike; the repeat gives the others.
    const std::optional<Appointment> shown = firstAppointment(entry);
    if (!shown)
        return std::nullopt;
    written.allDay = entry.AllDay != 0;
    written.start = shown->start;
    // Whole seconds, which is all the file can hold; never before the start.
    written.end = std::max(shown->start, shown->end.addMSecs(-(shown->end.time().msec())));
    if (written.allDay && written.isTask) // DTEND is the day after; DUE is the day itself
        written.end = written.end.addDays(-1);
    if (entry.hasFullRule())
        written.fullRule = entry.FullRule;
    else if (entry.repeatFields())
        setRepeat(entry, written);
    return written;
}

} // namespace

bool writableInICalendar(const TCalNodeData& entry)
{
    if (entry.Undated && entry.EntryType != TCalNodeData::Event)
        return true;
    // libical writes the years 1 to 3000 and nothing (a null time) for any other.
    const auto inRange = [](const std::optional<QDateTime>& moment) {
        return moment && moment->date().year() >= 1 && moment->date().year() <= 3000;
    };
    // A full rule is written whole: the end date of its fields only says how far the closest
    // simple repeat goes, which for a rule without end may be beyond the years libical writes.
    return inRange(entry.start()) && (entry.hasFullRule() ? entry.end().has_value() : inRange(entry.end()));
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
