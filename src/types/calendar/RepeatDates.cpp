#include "RepeatDates.h"

namespace nw {

QList<QDate> RepeatDates(const QDate& start, const QDate& end, int rptYear, int rptMonth, int rptWeek, int rptDay)
{
    QList<QDate> dates;
    if (!start.isValid())
        return dates;
    dates << start;
    QDate current = start;
    while (end.isValid() && current < end && dates.size() < repeatDatesLimit) {
        qint64 step = qint64(rptWeek) * 7 + rptDay;
        if (rptYear != 0)
            step += QDate::isLeapYear(current.year()) ? 366 : 365;
        if (rptMonth != 0)
            step += current.daysInMonth();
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
