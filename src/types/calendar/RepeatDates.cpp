#include "RepeatDates.h"

namespace nw {

namespace {

qint64 stepFrom(const QDate& current, int rptYear, int rptMonth, int rptWeek, int rptDay)
{
    qint64 step = qint64(rptWeek) * 7 + rptDay;
    if (rptYear != 0)
        step += QDate::isLeapYear(current.year()) ? 366 : 365;
    if (rptMonth != 0)
        step += current.daysInMonth();
    return step;
}

} // namespace

QDate lastRepeatDate(const QDate& start, const QDate& end, int rptYear, int rptMonth, int rptWeek, int rptDay)
{
    if (!start.isValid() || !end.isValid() || end <= start)
        return start;
    if (rptYear == 0 && rptMonth == 0) {
        const qint64 step = qint64(rptWeek) * 7 + rptDay;
        return step <= 0 ? start : start.addDays(start.daysTo(end) / step * step);
    }
    // Steps of at least 28 days: a few tens of thousands at most, even over millennia.
    QDate current = start;
    for (;;) {
        const qint64 step = stepFrom(current, rptYear, rptMonth, rptWeek, rptDay);
        const QDate next = step > 0 ? current.addDays(step) : QDate();
        if (!next.isValid() || next > end)
            return current;
        current = next;
    }
}

QList<QDate> RepeatDates(const QDate& start, const QDate& end, int rptYear, int rptMonth, int rptWeek, int rptDay)
{
    QList<QDate> dates;
    if (!start.isValid())
        return dates;
    dates << start;
    QDate current = start;
    while (end.isValid() && current < end && dates.size() < repeatDatesLimit) {
        const qint64 step = stepFrom(current, rptYear, rptMonth, rptWeek, rptDay);
        if (step <= 0)
            break;
        current = current.addDays(step);
        // Older writers listed the first date past the end as well; the end date is the
        // repeat's last day, so nothing after it is an occurrence.
        if (!current.isValid() || current > end)
            break;
        dates << current;
    }
    return dates;
}

} // namespace nw
