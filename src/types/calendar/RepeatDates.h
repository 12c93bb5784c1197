#pragma once

#include <QDate>
#include <QList>

namespace nw {

// The dates a repeating entry occurs on, the one rule the views, nwtool and the iCalendar export
// all follow: the start date, then one step after another while the next date is not after the
// end date, which is where the repeat ends (so the end date itself is the last one when a step
// lands on it). A step is the weeks times 7, plus 366 or 365 days (by the current date's year)
// when the year field is set, plus the days of the current date's month when the month field is
// set, plus the days; so a monthly entry from 31 January comes next on 3 March. A step that comes
// out zero or negative lists the start date alone; so does an invalid end date. The list stops
// after 10,000 dates, so a daily rule over centuries cannot exhaust the memory.
QList<QDate> RepeatDates(const QDate& start, const QDate& end, int rptYear, int rptMonth, int rptWeek, int rptDay);

inline constexpr int repeatDatesLimit = 10000;

// The last date of the repeat, however many dates lie before it: the limit of RepeatDates is for
// listing, never for where a repeat ends. The start date when it does not repeat.
QDate lastRepeatDate(const QDate& start, const QDate& end, int rptYear, int rptMonth, int rptWeek, int rptDay);

} // namespace nw
