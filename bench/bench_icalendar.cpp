// Times the iCalendar exchange: reading a file of 10,000 events (a tenth of them repeating weekly,
// about 5 MB) and making the occurrences of one month of it, as the calendar editor shows a
// source; and writing 5,000 entries. Goals: read and a month under 300 ms, the export under
// 200 ms.
//
//   bench_icalendar [--events N] [--runs R]

#include "store/StoredDate.h"
#include "types/calendar/ICalendarFile.h"

#include "BenchApplication.h"
#include "BenchTiming.h"

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

// The verdict compares the median, not the best, with the goal in ms.
void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-48s %10.2f %10.2f   %s\n", step, t.best, t.median, t.median <= goal ? "PASS" : "OVER");
}

// Dates spread evenly over the two years from a year ago, by day = n × 730 / count. For count
// 10,000 and n 5,000 that is day 365, today. Every fourth entry is a task. Every tenth repeats
// weekly and ends a year after it starts. Each one carries the same 300-character RTF description.
std::vector<TCalNodeData> makeEntries(int count)
{
    std::vector<TCalNodeData> entries;
    const QDate first = QDate::currentDate().addDays(-365);
    const QByteArray description = "{\\rtf1 " + QByteArray(300, 'x') + "\\par}";
    for (int n = 0; n < count; ++n) {
        TCalNodeData entry;
        entry.EntryID = n + 1;
        entry.Name = QStringLiteral("Event %1, with a name of some length").arg(n);
        entry.Location = QStringLiteral("Room %1").arg(n % 17);
        entry.EntryType = n % 4 == 0 ? TCalNodeData::Task : TCalNodeData::Event;
        const QDate day = first.addDays(n * 730 / count);
        entry.DateStart = storedDateText(day);
        entry.DateEnd = storedDateText(n % 10 == 0 ? day.addDays(365) : day);
        // Hours run from 08 to 17 and are zero-padded. For n 13, the start is "11-00-00" and the
        // end is "11-45-00".
        entry.TimeStart = QStringLiteral("%1-00-00").arg(8 + n % 10, 2, 10, QLatin1Char('0'));
        entry.TimeEnd = QStringLiteral("%1-45-00").arg(8 + n % 10, 2, 10, QLatin1Char('0'));
        entry.RptWeek = n % 10 == 0 ? 1 : 0;
        entry.Description = description;
        entries.push_back(entry);
    }
    return entries;
}

int run(int count, int runs)
{
    // The file the timings read is written once here, outside any timing. Its size is printed in
    // MB of 10^6 bytes.
    const QByteArray file = writeICalendar(makeEntries(count), QDateTime::currentDateTimeUtc());
    std::printf("bench_icalendar: %d events (%.1f MB), a tenth repeating; %d runs\n\n", count,
                double(file.size()) / 1e6, runs);
    std::printf("%-48s %10s %10s\n", "step", "best ms", "median ms");
    const QDate today = QDate::currentDate();
    // The month is today's, from its first day to the first of the next month minus one day. A
    // month starting on March 1 ends on March 31.
    const QDate monthStart(today.year(), today.month(), 1);
    std::size_t shown = 0;
    const Timing month = timeRuns(runs, [&] {
        const ICalRead read = readICalendar(file);
        // Reset inside the timed step, so after the last run it holds one run's count of
        // occurrences, which is printed at the end.
        shown = 0;
        for (const ICalEvent& event : read.events)
            shown += occurrenceStarts(event, monthStart, monthStart.addMonths(1).addDays(-1)).size();
    });
    printRow("read the file and make a month's occurrences", month, 300);
    // Reading alone, so the gap to the row above is the time spent making the occurrences.
    const Timing read = timeRuns(runs, [&] { readICalendar(file); });
    printRow("  of which: reading", read, 300);
    // The export always writes 5,000 entries, whatever --events says.
    const std::vector<TCalNodeData> entries = makeEntries(5000);
    const Timing written = timeRuns(runs, [&] { writeICalendar(entries, QDateTime::currentDateTimeUtc()); });
    printRow("export 5,000 entries", written, 200);
    std::printf("\n(%zu occurrences in the month)\n", shown);
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    // Hands run the event count and the run count, with 10,000 and 3 as the values given for
    // --events and --runs.
    return nw::bench::sizedBenchMain(argc, argv, "--events", 10000, 3, "bench_icalendar [--events N] [--runs R]",
                                     nw::run);
}
