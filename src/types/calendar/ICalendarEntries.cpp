#include "ICalendarFile.h"

#include "CalendarAgenda.h"
#include "EntryTimes.h"
#include "ICalendarLib.h"
#include "RepeatDates.h"

#include "store/StoredDate.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QTextDocument>

#include <algorithm>

namespace nw {

namespace {

// The repeat fields closest to the rule: its frequency and interval where they can hold them,
// one month or one year for any months or years, a day for anything more often.
void setClosestFields(const icallib::RuleShape& shape, TCalNodeData& entry)
{
    const QString& frequency = shape.frequency;
    if (frequency == QLatin1String("WEEKLY"))
        entry.RptWeek = shape.interval;
    else if (frequency == QLatin1String("MONTHLY"))
        entry.RptMonth = 1;
    else if (frequency == QLatin1String("YEARLY"))
        entry.RptYear = 1;
    else if (frequency == QLatin1String("DAILY"))
        entry.RptDay = shape.interval;
    else if (!frequency.isEmpty())
        entry.RptDay = 1;
}

// The views' occurrences of an event as read and of the entry by its fields alone, side by side.
bool fieldsGiveTheSame(const ICalEvent& event, const icallib::RuleShape& shape, const TCalNodeData& entry)
{
    if (!shape.plain || !shape.bounded || !shape.lastDate.isValid())
        return false;
    const QDate first = event.start.date();
    const QDate last = shape.lastDate;
    const std::vector<Occurrence> read = occurrencesOf(event, first, last);
    const Appointments shown = appointmentsOf({entry}, first, last, false);
    if (read.size() != shown.size() || read.size() >= std::size_t(repeatDatesLimit))
        return false;
    for (std::size_t index = 0; index < read.size(); ++index) {
        const QDateTime end = event.allDay ? read[index].end.date().addDays(1).startOfDay() : read[index].end;
        if (read[index].start != shown[index].start || end != shown[index].end)
            return false;
    }
    return true;
}

// The repeat fields when they say exactly what the rule says; otherwise the rule whole beside the
// closest fields, whose end is the rule's last occurrence (or, for a rule without end, where the
// fields' own limit of occurrences ends).
void setRepeat(const ICalEvent& event, TCalNodeData& entry)
{
    if (event.recurrence.isEmpty())
        return;
    const std::optional<icallib::RuleShape> shape = icallib::ruleShape(event.recurrence);
    if (!shape)
        return;
    setClosestFields(*shape, entry);
    const QDate start = event.start.date();
    QDate last = shape->lastDate;
    if (!shape->bounded || !last.isValid()) {
        const QList<QDate> dates =
            RepeatDates(start, QDate(9999, 12, 31), entry.RptYear, entry.RptMonth, entry.RptWeek, entry.RptDay);
        last = dates.back();
    }
    if (entry.repeatFields())
        entry.DateEnd = storedDateText(std::max(last, start));
    if (!fieldsGiveTheSame(event, *shape, entry))
        entry.FullRule = event.recurrence;
}

QString statusOf(const ICalEvent& event)
{
    const QString status = event.status.toUpper();
    if (status == QLatin1String("CANCELLED"))
        return QStringLiteral("Deleted");
    if (!event.isTask)
        return QStringLiteral("0%");
    if (status == QLatin1String("COMPLETED") || event.percentComplete >= 100)
        return QStringLiteral("100%");
    const int tens = event.percentComplete > 0 ? (event.percentComplete + 5) / 10 * 10 : 0;
    return QStringLiteral("%1%").arg(std::min(tens, 100));
}

qint32 priorityOf(int icalPriority)
{
    if (icalPriority >= 1 && icalPriority <= 2)
        return 0;
    if (icalPriority >= 3 && icalPriority <= 4)
        return 1;
    if (icalPriority >= 6 && icalPriority <= 9)
        return 3;
    return 2;
}

// "Private" for private and confidential events, "Public" otherwise: the standard's default.
qint32 privacyOf(const QString& classification)
{
    const QString name = classification.trimmed().toUpper();
    return name == QLatin1String("PRIVATE") || name == QLatin1String("CONFIDENTIAL") ? 0 : 1;
}

// The description as RTF, and as it came where the RTF does not give it back exactly.
void setDescription(const QString& description, TCalNodeData& entry)
{
    if (description.isEmpty())
        return;
    entry.Description = RtfWriter::writePlainText(description, QTextDocument().defaultFont());
    QString back;
    if (!RtfReader::readExactText(entry.Description, back) || back != description)
        entry.PlainDescription = description;
}

void setDates(const ICalEvent& event, const QDate& today, TCalNodeData& entry)
{
    if (event.undated) {
        // Readers of the format need a day; it is the day the task came, and stays undated here.
        entry.Undated = true;
        entry.AllDay = 1;
        entry.DateStart = entry.DateEnd = storedDateText(today);
        entry.TimeStart = entry.TimeEnd = EntryTimeText(QTime(0, 0));
        return;
    }
    entry.AllDay = event.allDay ? 1 : 0;
    entry.DateStart = storedDateText(event.start.date());
    entry.TimeStart = EntryTimeText(event.start.time());
    entry.DateEnd = storedDateText(event.end.date());
    entry.TimeEnd = EntryTimeText(event.end.time());
    entry.Zone = event.allDay ? QString() : event.zone;
    setRepeat(event, entry);
}

TCalNodeData entryOf(const ICalEvent& event, const QDate& today)
{
    TCalNodeData entry;
    entry.EntryType = event.isTask ? TCalNodeData::Task : TCalNodeData::Event;
    entry.Name = event.summary;
    entry.Location = event.location;
    entry.Status = statusOf(event);
    entry.Priority = priorityOf(event.priority);
    entry.Category = QStringLiteral("Personal");
    entry.Privacy = privacyOf(event.classification);
    entry.Uid = event.uid;
    entry.Sequence = event.sequence;
    entry.LastModified = event.lastModified;
    setDates(event, today, entry);
    setDescription(event.description, entry);
    return entry;
}

} // namespace

std::vector<TCalNodeData> entriesFromICalendar(const ICalRead& read)
{
    const QDate today = QDate::currentDate();
    std::vector<TCalNodeData> entries;
    entries.reserve(read.events.size());
    for (const ICalEvent& event : read.events)
        entries.push_back(entryOf(event, today));
    return entries;
}

} // namespace nw
