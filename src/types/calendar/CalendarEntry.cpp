/*
 * Helpers on single calendar entries: reading the stored date and time texts as QDateTime, naming
 * the parts that cannot be read, stamping an entry after an edit, choosing where a new entry
 * starts, and the fixed status list. start, end and timeProblem all read through
 * storedDateFromText and entryTimeFromText. So when start() or end() gives nullopt, timeProblem
 * names at least one unread part.
 */
#include "CalendarEntry.h"

#include "EntryTimes.h"

#include "store/StoredDate.h"

#include <QUuid>

#include <algorithm>
#include <tuple>

namespace nw {

namespace {

// Gives nullopt when either text fails to read.
std::optional<QDateTime> moment(const QString& date, const QString& time)
{
    const QDate day = storedDateFromText(date);
    const std::optional<QTime> at = entryTimeFromText(time);
    if (!day.isValid() || !at)
        return std::nullopt;
    return QDateTime(day, *at);
}

} // namespace

bool TCalNodeData::isClosed() const
{
    // The comparison is exact and case-sensitive, so "Beta" and every percentage below "100%" stay
    // open.
    return Status == QLatin1String("100%") || Status == QLatin1String("Deleted");
}

std::optional<QDateTime> TCalNodeData::start() const
{
    return moment(DateStart, TimeStart);
}

std::optional<QDateTime> TCalNodeData::end() const
{
    return moment(DateEnd, TimeEnd);
}

QString TCalNodeData::timeProblem() const
{
    QStringList unread;
    // The fixed order sets the message's order. With both times unread, it reads "cannot read its
    // start time, end time".
    const std::pair<const char*, bool> parts[] = {
        {"start date", storedDateFromText(DateStart).isValid()},
        {"end date", storedDateFromText(DateEnd).isValid()},
        {"start time", entryTimeFromText(TimeStart).has_value()},
        {"end time", entryTimeFromText(TimeEnd).has_value()},
    };
    for (const auto& [part, read] : parts) {
        if (!read)
            unread << QString::fromLatin1(part);
    }
    if (unread.isEmpty())
        return {};
    return QStringLiteral("cannot read its %1").arg(unread.join(QStringLiteral(", ")));
}

QString newEntryUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void markChanged(TCalNodeData& changed, const TCalNodeData& before)
{
    const auto schedule = [](const TCalNodeData& entry) {
        return std::tie(entry.DateStart, entry.DateEnd, entry.TimeStart, entry.TimeEnd, entry.AllDay, entry.RptYear,
                        entry.RptMonth, entry.RptWeek, entry.RptDay, entry.FullRule, entry.Undated);
    };
    // Taking the larger sequence keeps the count from ever going back. With before at 3 and
    // changed at 2, a date change gives 4, while a change to the name alone gives 3.
    changed.Sequence = std::max(changed.Sequence, before.Sequence) + (schedule(changed) != schedule(before) ? 1 : 0);
    changed.LastModified = QDateTime::currentDateTimeUtc();
    // Keeps the modify time to the whole second, dropping milliseconds.
    changed.LastModified.setTime(QTime(changed.LastModified.time().hour(), changed.LastModified.time().minute(),
                                       changed.LastModified.time().second()));
}

QDateTime newEntryStart(const QDateTime& now)
{
    // With now at 09:00:00.000 the start is 09:00. At 09:00:00.500 it is 10:00, because the
    // truncated hour no longer equals now. At 23:30 addSecs carries it to 00:00 of the next day.
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
    return hour == now ? hour : hour.addSecs(3600);
}

const QStringList& entryStatuses()
{
    // isClosed treats the last two as closed.
    static const QStringList statuses{QStringLiteral("0%"),     QStringLiteral("10%"),  QStringLiteral("20%"),
                                      QStringLiteral("30%"),    QStringLiteral("40%"),  QStringLiteral("50%"),
                                      QStringLiteral("60%"),    QStringLiteral("70%"),  QStringLiteral("80%"),
                                      QStringLiteral("90%"),    QStringLiteral("Beta"), QStringLiteral("100%"),
                                      QStringLiteral("Deleted")};
    return statuses;
}

} // namespace nw
