#pragma once

#include "CalendarEntry.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace nw {

// The calendar report: one row per stored entry, with the columns other programs know the report
// by, so that a CSV written here reads in their reports too.

enum class CalendarReportColumn
{
    Name,
    Description,
    ItemId,
    Type,
    DateStart,
    DateEnd,
    TimeStart,
    TimeEnd,
    Priority,
    Status,
    WeekNo,
    TimeDiff,
    DateDiff,
};

// One entry's values, in the order of calendarReportColumns(): QString, int, QDate or QTime as
// the column's type is.
struct CalendarReportRow
{
    QVariantList values;

    const QVariant& value(int column) const { return values[column]; }
};

// "NWNAME", "NWDESCRIPTION", ... "DATEDIFF": every column, in the order of CalendarReportColumn.
// These are the names the CSV's header carries, which other programs' reports know.
const QStringList& calendarReportColumns();
// What the user reads for each column, in the same order: "Name", "Description", ... "Days".
const QStringList& calendarReportColumnTitles();

// The rows of the occurrences whose start date lies from `first` to `last` (both included), in
// the order of `entries`: one for an entry that does not repeat, one per occurrence of a repeating
// one (by its full rule when it has one), each with that occurrence's dates and times. An entry
// whose dates or times do not read gives none, since its computed columns would mean nothing; nor
// does a task without dates.
std::vector<CalendarReportRow> calendarReportRows(const std::vector<TCalNodeData>& entries, const QDate& first,
                                                  const QDate& last);

// A value as the report shows it: dates and times in the locale's short form, the rest as is.
QString calendarReportDisplayText(const QVariant& value, const QLocale& locale = QLocale());
// A value as CSV holds it, the same on every machine: dates "yyyy-MM-dd", times "HH:mm:ss".
QString calendarReportCsvText(const QVariant& value);

// Orders values of one column: dates and times by time, numbers by number, texts regardless of
// case first. Negative, zero or positive, as QString::compare.
int compareCalendarReportValues(const QVariant& a, const QVariant& b);

// The rows as CSV with the columns `columns` (indexes into calendarReportColumns(), in the order
// given; others are skipped): a header of the column names, then one line per row, CR LF ends,
// UTF-8 behind a byte order mark so that spreadsheets read every character.
QByteArray calendarReportCsv(const std::vector<CalendarReportRow>& rows, const QList<int>& columns);

} // namespace nw
