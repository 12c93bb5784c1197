// Times the calendar editor on an item of 5,000 entries of which 500 repeat weekly: showing the
// item (lists, bold days, the views' appointments, painted), switching between the day, week and
// month views, and adding an entry through the dialog's save (storage, lists and views redrawn).
// Goals: show under 100 ms, a switch under 50 ms, an added entry under 16 ms.
//
//   bench_calendar [--entries N] [--runs R]

#include "BenchOutcome.h"
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/calendar/CalendarEntryDialog.h"
#include "gui/frames/calendar/CalendarFrame.h"
#include "store/Package.h"
#include "store/StoredDate.h"
#include "types/calendar/CalendarStorage.h"

#include "BenchApplication.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QLineEdit>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

// PASS means the median is within the goal, in milliseconds.
void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-48s %10.2f %10.2f   %s\n", step, t.best, t.median, t.median <= goal ? "PASS" : "OVER");
}

// Entries spread over two years around today, a tenth of them repeating weekly for a year.
void fillCalendar(Package& package, TNodeData& item, int count)
{
    CalendarStorage storage(package);
    const QDate first = QDate::currentDate().addDays(-365);
    for (int n = 0; n < count; ++n) {
        TCalNodeData entry;
        entry.Name = QStringLiteral("Entry %1").arg(n);
        entry.Location = QStringLiteral("Room %1").arg(n % 17);
        entry.EntryType = n % 3 == 0 ? TCalNodeData::Task : TCalNodeData::Event;
        entry.Priority = n % 4;
        entry.Status = n % 9 == 0 ? QStringLiteral("100%") : QStringLiteral("20%");
        entry.Category = n % 5 == 0 ? QStringLiteral("Work") : QStringLiteral("Personal");
        // Entries are spread evenly over 730 days starting a year ago. With 5,000 entries, entry
        // 2500 lands on day 365, which is today.
        const QDate day = first.addDays(n * 730 / count);
        entry.DateStart = storedDateText(day);
        // Start hours run from 08 to 17 (8 + n % 10), zero-padded to two digits, with '-' between
        // the parts.
        entry.TimeStart = QStringLiteral("%1-00-00").arg(8 + n % 10, 2, 10, QLatin1Char('0'));
        entry.TimeEnd = QStringLiteral("%1-30-00").arg(8 + n % 10, 2, 10, QLatin1Char('0'));
        // Entries 0, 10, 20 and so on end a year later and repeat weekly. These are the tenth
        // printed as repeating.
        entry.DateEnd = storedDateText(n % 10 == 0 ? day.addDays(365) : day);
        entry.RptWeek = n % 10 == 0 ? 1 : 0;
        entry.Description = QByteArrayLiteral("{\\rtf1 A few words about it.\\par}");
        storage.AppendEntry(item, entry);
    }
}

int run(int count, int runs)
{
    test::ProgramFolderScope program;
    gui::test::ScriptedPrompts prompts;
    const QString path = program.path() + QStringLiteral("/calendar.zxx");
    {
        Package package(test::packageOptions());
        nw::bench::requireOk(package.OpenPackage(path));
        // The folder is added first so that it is row 0 and the diary row 1, which the indexes
        // below rely on.
        test::addItem(package, QStringLiteral("A folder"), QStringLiteral("Folder/Directory"));
        TNodeData item = test::addItem(package, QStringLiteral("B diary"), QStringLiteral("Calendar"));
        fillCalendar(package, item, count);
        nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
    }
    const std::unique_ptr<gui::MainWindow> shown = bench::openProgramOn(program, path, QSize(1400, 900));
    gui::MainWindow& window = *shown;
    const QModelIndex folder = window.model().index(0, 0);
    const QModelIndex diary = window.model().index(1, 0);
    std::printf("bench_calendar: %d entries, %d repeating weekly; %d runs\n\n", count, count / 10, runs);
    std::printf("%-48s %10s %10s\n", "step", "best ms", "median ms");

    // Each timed run selects the diary after before() has selected the folder, so every run shows
    // the item anew. processEvents lets the queued work finish inside the timing.
    const Timing show = timeRuns(
        runs,
        [&] {
            window.tree().setCurrentIndex(diary);
            QCoreApplication::processEvents();
        },
        [&] {
            window.tree().setCurrentIndex(folder);
            QCoreApplication::processEvents();
        });
    printRow("show the item (lists, bold days, views, paint)", show, 100);
    auto* frame = window.findChild<gui::CalendarFrame*>();
    // Checking that every entry reached the frame guards against timing an empty or different
    // view.
    if (!frame || frame->entries().size() != size_t(count)) {
        std::fprintf(stderr, "bench_calendar: the calendar was not shown\n");
        return 1;
    }
    for (const auto& [page, name] : {std::pair{1, "switch to the week view"}, std::pair{2, "switch to the month view"},
                                     std::pair{0, "switch to the day view"}}) {
        // Week and month are each timed from the day view, and the day view from the month view.
        // Runs are tripled because a switch is short.
        const int back = page == 0 ? 2 : 0;
        const Timing shownPage = timeRuns(
            runs * 3,
            [&, page = page] {
                frame->showPage(page);
                QCoreApplication::processEvents();
            },
            [&, back = back] {
                frame->showPage(back);
                QCoreApplication::processEvents();
            });
        printRow(name, shownPage, 50);
    }
    // The one dialog of the frame is reused for every added entry.
    gui::CalendarEntryDialog& dialog = frame->entryDialog();
    const Timing added = timeRuns(
        runs * 3,
        [&] {
            dialog.save();
            QCoreApplication::processEvents();
        },
        [&] {
            // Before each timed save, the dialog is opened for a new entry and given a title. Only
            // the save and the redraws that follow are timed.
            frame->addEntry(0);
            dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(QStringLiteral("Added"));
        });
    printRow("add an entry (dialog's save, lists, views)", added, 16);
    // The result is 0 even when a goal is OVER; goals are only printed.
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    // The defaults are 5,000 entries and 5 runs, and --entries sets the count passed to nw::run.
    return nw::bench::sizedBenchMain(argc, argv, "--entries", 5000, 5, "bench_calendar [--entries N] [--runs R]",
                                     nw::run);
}
