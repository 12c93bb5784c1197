/*
 * Builds the calendar report. calendarReportRows turns each entry with readable stored dates and
 * times into one row per occurrence in the range, filled by rowOf. The display, CSV and compare
 * functions then format and sort those QVariant values column by column, and calendarReportCsv
 * writes the chosen columns. A column is an index into each row's values, into
 * calendarReportColumns and into calendarReportColumnTitles. These three lists, and the
 * CalendarReportColumn enum, must stay in the same order.
 */
#include "CalendarReportTable.h"

#include "ICalendarFile.h"
#include "RepeatDates.h"

#include "store/CodePage.h"
#include "types/common/CsvTable.h"
#include "types/rich/RtfReader.h"

#include <cstdlib>

namespace nw {

namespace {

// When readText fails, the bytes are taken as code-page text instead of being dropped.
QString plainDescription(const QByteArray& description)
{
    QString text;
    // Older writers stored plain text where RTF belongs; it is shown as it stands.
    if (!description.isEmpty() && !RtfReader::readText(description, text))
        text = fromCodePage(description);
    // RTF ends its last paragraph with a line end that would only add an empty line to a cell.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Whole minutes, cut towards zero: the report shows no seconds, and a difference of less than a
// minute reads "0:00" whatever its sign.
QString timeDifferenceText(const QTime& from, const QTime& to)
{
    // Integer division truncates towards zero. 09:00 to 10:45 gives "1:45", 10:00 to 08:30 gives
    // "-1:30", and 10:00 to 09:59:30 gives "0:00". Only the times of day are compared; the days
    // between them are the DateDiff column.
    const int minutes = from.secsTo(to) / 60;
    const int magnitude = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 60)
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

CalendarReportRow rowOf(const TCalNodeData& entry, const QDateTime& start, const QDateTime& end)
{
    CalendarReportRow row;
    // The same order as CalendarReportColumn. WeekNo is QDate's ISO week number, and DateDiff
    // counts the days from start date to end date.
    row.values = {
        entry.Name,
        plainDescription(entry.Description),
        int(entry.EntryID),
        entry.EntryType == TCalNodeData::Event ? QStringLiteral("Event") : QStringLiteral("Task"),
        start.date(),
        end.date(),
        start.time(),
        end.time(),
        int(entry.Priority),
        entry.Status,
        start.date().weekNumber(),
        timeDifferenceText(start.time(), end.time()),
        int(start.date().daysTo(end.date())),
    };
    return row;
}

} // namespace

const QStringList& calendarReportColumns()
{
    // calendarReportCsv indexes this list with column numbers, so its order must follow the enum.
    static const QStringList columns{
        QStringLiteral("NWNAME"),      QStringLiteral("NWDESCRIPTION"), QStringLiteral("NWITEMID"),
        QStringLiteral("NWTYPE"),      QStringLiteral("NWDATESTART"),   QStringLiteral("NWDATEEND"),
        QStringLiteral("NWTIMESTART"), QStringLiteral("NWTIMEEND"),     QStringLiteral("NWPRIORITY"),
        QStringLiteral("NWSTATUS"),    QStringLiteral("WEEKNO"),        QStringLiteral("TIMEDIFF"),
        QStringLiteral("DATEDIFF"),
    };
    return columns;
}

const QStringList& calendarReportColumnTitles()
{
    static const QStringList titles{
        QStringLiteral("Name"),       QStringLiteral("Description"), QStringLiteral("Entry ID"),
        QStringLiteral("Type"),       QStringLiteral("Start Date"),  QStringLiteral("End Date"),
        QStringLiteral("Start Time"), QStringLiteral("End Time"),    QStringLiteral("Priority"),
        QStringLiteral("Status"),     QStringLiteral("Week"),        QStringLiteral("Hours"),
        QStringLiteral("Days"),
    };
    return titles;
}

std::vector<CalendarReportRow> calendarReportRows(const std::vector<TCalNodeData>& entries, const QDate& first,
                                                  const QDate& last)
{
    std::vector<CalendarReportRow> rows;
    // An entry falls into one of three cases: a full rule, repeat fields, or a single occurrence.
    // Each case ends its own iteration.
    for (const TCalNodeData& entry : entries) {
        const std::optional<QDateTime> start = entry.start();
        const std::optional<QDateTime> end = entry.end();
        // Even an entry with a full rule needs readable stored dates and times, or it gives no
        // row.
        if (!start || !end || entry.Undated)
            continue;
        if (entry.hasFullRule()) {
            // Unlike the agenda, no days are added before `first` here.
            for (const Occurrence& occurrence : ruleOccurrences(entry.FullRule, first, last)) {
                CalendarReportRow row = rowOf(entry, occurrence.start, occurrence.end);
                // An override's summary replaces the Name column as it stands, even when it is
                // empty.
                if (occurrence.summary)
                    row.values[int(CalendarReportColumn::Name)] = *occurrence.summary;
                rows.push_back(std::move(row));
            }
            continue;
        }
        if (entry.repeatFields()) {
            // Each occurrence starts and ends on its own date, so DateDiff is 0 for these rows.
            const QList<QDate> dates =
                RepeatDates(start->date(), end->date(), entry.RptYear, entry.RptMonth, entry.RptWeek, entry.RptDay);
            for (const QDate& date : dates) {
                if (date >= first && date <= last)
                    rows.push_back(rowOf(entry, QDateTime(date, start->time()), QDateTime(date, end->time())));
            }
            continue;
        }
        // A single entry is kept by its start date alone; where it ends does not matter.
        if (start->date() >= first && start->date() <= last)
            rows.push_back(rowOf(entry, *start, *end));
    }
    return rows;
}

QString calendarReportDisplayText(const QVariant& value, const QLocale& locale)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

QString calendarReportCsvText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // Fixed formats, independent of the locale, so the same rows give the same CSV on every
        // machine.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.toString();
    }
}

int compareCalendarReportValues(const QVariant& a, const QVariant& b)
{
    // When either side is a string, both are compared as text. "apple" sorts before "Banana". "a"
    // and "A" tie when case is folded, and the case-sensitive compare then puts "A" first.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        // Collation by the system locale differs between machines (and puts "B" before "a" in the
        // C locale); case folded first gives the same order everywhere.
        const int folded = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        return folded != 0 ? folded : QString::compare(a.toString(), b.toString());
    }
    // Dates, times and ints compare by value. Values that cannot be ordered count as equal.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

QByteArray calendarReportCsv(const std::vector<CalendarReportRow>& rows, const QList<int>& columns)
{
    const QStringList& names = calendarReportColumns();
    QList<int> kept;
    // Indexes outside the list are dropped, and repeated ones are kept. {0, 13, 4} gives the
    // header NWNAME,NWDATESTART.
    for (const int column : columns) {
        if (column >= 0 && column < names.size())
            kept << column;
    }
    std::vector<QStringList> lines;
    // Room for the header line plus one line per row.
    lines.reserve(rows.size() + 1);
    QStringList header;
    for (const int column : kept)
        header << names[column];
    lines.push_back(header);
    for (const CalendarReportRow& row : rows) {
        QStringList fields;
        for (const int column : kept)
            fields << calendarReportCsvText(row.value(column));
        lines.push_back(fields);
    }
    // The byte order mark goes in front of the UTF-8 text of all the lines.
    return utf8Mark.toByteArray() + writeCsvRows(lines).toUtf8();
}

} // namespace nw
