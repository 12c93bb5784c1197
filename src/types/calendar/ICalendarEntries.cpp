#include "ICalendarFile.h"

#include "EntryTimes.h"
#include "ICalendarLib.h"

#include "store/StoredDate.h"
#include "types/rich/RtfWriter.h"

#include <QTextDocument>

#include <algorithm>

namespace nw {

namespace {

bool setRepeatFields(const icallib::RuleShape& shape, TCalNodeData& entry)
{
    if (shape.interval < 1)
        return false;
    if (shape.frequency == QLatin1String("DAILY"))
        entry.RptDay = shape.interval;
    else if (shape.frequency == QLatin1String("WEEKLY"))
        entry.RptWeek = shape.interval;
    else if (shape.frequency == QLatin1String("MONTHLY") && shape.interval == 1)
        entry.RptMonth = 1;
    else if (shape.frequency == QLatin1String("YEARLY") && shape.interval == 1)
        entry.RptYear = 1;
    else
        return false;
    return true;
}

// The repeat fields when the rule is one of theirs and has a last date; otherwise the entry is the
// first occurrence and the description tells the rest.
void setRepeat(const ICalEvent& event, TCalNodeData& entry, QString& description)
{
    if (event.recurrence.isEmpty())
        return;
    const std::optional<icallib::RuleShape> shape = icallib::ruleShape(event.recurrence);
    if (shape && shape->plain && shape->bounded && shape->lastDate.isValid() && setRepeatFields(*shape, entry)) {
        entry.DateEnd = storedDateText(shape->lastDate);
        return;
    }
    if (!description.isEmpty())
        description += QLatin1Char('\n');
    description += QStringLiteral("Repeats: %1").arg(shape ? shape->text : QStringLiteral("on further dates"));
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

TCalNodeData entryOf(const ICalEvent& event)
{
    TCalNodeData entry;
    entry.EntryType = event.isTask ? TCalNodeData::Task : TCalNodeData::Event;
    entry.Name = event.summary;
    entry.Location = event.location;
    entry.AllDay = event.allDay ? 1 : 0;
    entry.DateStart = storedDateText(event.start.date());
    entry.TimeStart = EntryTimeText(event.start.time());
    entry.DateEnd = storedDateText(event.end.date());
    entry.TimeEnd = EntryTimeText(event.end.time());
    entry.Status = statusOf(event);
    entry.Priority = priorityOf(event.priority);
    entry.Category = QStringLiteral("Personal");
    entry.Privacy = 0;
    if (!event.uid.isEmpty())
        entry.LinkURL = QStringLiteral("uid:") + event.uid;
    QString description = event.description;
    setRepeat(event, entry, description);
    if (!description.isEmpty())
        entry.Description = RtfWriter::writePlainText(description, QTextDocument().defaultFont());
    return entry;
}

} // namespace

std::vector<TCalNodeData> entriesFromICalendar(const ICalRead& read)
{
    std::vector<TCalNodeData> entries;
    entries.reserve(read.events.size());
    for (const ICalEvent& event : read.events)
        entries.push_back(entryOf(event));
    return entries;
}

bool alreadyImported(const std::vector<TCalNodeData>& existing, const ICalEvent& event)
{
    if (event.uid.isEmpty())
        return false;
    const QString link = QStringLiteral("uid:") + event.uid;
    return std::any_of(existing.begin(), existing.end(),
                       [&](const TCalNodeData& entry) { return entry.LinkURL == link; });
}

} // namespace nw
