/*
 * Drives the program's calendar frame through a scripted GUI session and checks what its lists,
 * views, entry dialog, iCalendar import and export, and report do to the stored entries. Each test
 * builds its own Session: five entries for "Diary" are written inside the build callback before
 * start, and then "Diary" is selected so that frame points at the frame shown for calendar items.
 * Most checks read entries back from the package through inPart or CalendarStorage rather than
 * from the frame's lists, so they see what a save would write. Calendar sources for "Other" are
 * supplied as iCalendar text by addSource and sourceEvent.
 */
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/frames/calendar/CalendarDayView.h"
#include "gui/frames/calendar/CalendarEntryDialog.h"
#include "gui/frames/calendar/CalendarFrame.h"
#include "gui/frames/calendar/CalendarLists.h"
#include "gui/frames/calendar/CalendarMonthView.h"
#include "gui/frames/calendar/CalendarWeekView.h"
#include "store/ItemRecords.h"
#include "store/StoredDate.h"
#include "types/calendar/CalendarSources.h"
#include "types/calendar/CalendarStorage.h"
#include "types/calendar/EntryTimes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace nw;
using namespace nw::gui;

namespace {

// Both stored dates are set to the same day and the times go through EntryTimeText, so the entry
// lasts one day. In the session, type 0 rows appear in the task list and type 1 rows in the event
// list.
TCalNodeData entryAt(const QString& name, int type, const QDate& day, const QTime& from, const QTime& to)
{
    TCalNodeData entry;
    entry.Name = name;
    entry.EntryType = type;
    entry.DateStart = storedDateText(day);
    entry.DateEnd = storedDateText(day);
    entry.TimeStart = EntryTimeText(from);
    entry.TimeEnd = EntryTimeText(to);
    return entry;
}

// The program on a package with a calendar ("Diary": a task, an event today, a finished task, a
// weekly event and one whose time does not read), a second calendar and a folder.
class Session : public gui::test::GuiSession
{
public:
    // The entries are appended inside build, before start, so the program opens a package that
    // already holds them. Each AppendEntry result is dereferenced and assumed to hold the new
    // entry's ID.
    Session()
    {
        build([&](Package& package) {
            diary = nw::test::addItem(package, QStringLiteral("Diary"), QStringLiteral("Calendar"));
            other = nw::test::addItem(package, QStringLiteral("Other"), QStringLiteral("Calendar"));
            nw::test::addItem(package, QStringLiteral("Elsewhere"), QStringLiteral("Folder/Directory"));
            CalendarStorage storage(package);
            const QDate today = QDate::currentDate();
            task = *storage.AppendEntry(diary, entryAt("Call Ann", 0, today, QTime(9, 0), QTime(9, 30)));
            event = *storage.AppendEntry(diary, entryAt("Dentist", 1, today, QTime(14, 0), QTime(15, 0)));
            TCalNodeData done = entryAt("Old chore", 0, today, QTime(10, 0), QTime(11, 0));
            // A status of "100%" marks this task finished. With "Hide Completed Tasks" ticked it
            // is left out of the task list, but it stays stored.
            done.Status = QStringLiteral("100%");
            finished = *storage.AppendEntry(diary, done);
            TCalNodeData choir = entryAt("Choir", 1, today, QTime(19, 0), QTime(21, 0));
            // The entry runs from today to 20 days later and repeats weekly, so it has occurrences
            // today, at +7 and at +14. The report test counts these.
            choir.DateEnd = storedDateText(today.addDays(20));
            choir.RptWeek = 1;
            weekly = *storage.AppendEntry(diary, choir);
            TCalNodeData odd = entryAt("Odd", 0, today, QTime(8, 0), QTime(9, 0));
            // This end time does not read as a time. The tests expect the entry to be listed with
            // a tooltip, kept unchanged in storage, and left out of exports and the report.
            odd.TimeEnd = QStringLiteral("teatime");
            broken = *storage.AppendEntry(diary, odd);
        });
        start();
        select(QStringLiteral("Diary"));
        // The frame is looked up only after a calendar item is selected. If the cast fails, frame
        // stays null, which showsTheEntriesInTheirLists checks.
        frame = qobject_cast<CalendarFrame*>(window->navigator().existingFrame(CalendarItem));
    }

    // Column 1 of each row holds the entry's name. The names are sorted so that comparisons do not
    // depend on the list's own row order.
    QStringList names(const CalendarListModel& rows) const
    {
        QStringList shown;
        for (int row = 0; row < rows.rowCount(); ++row)
            shown << rows.index(row, 1).data().toString();
        shown.sort();
        return shown;
    }
    // The row is found by entry ID, so a role such as a tooltip or a colour can be checked for one
    // entry wherever its row lies.
    QVariant cell(const CalendarListModel& rows, qint32 entryId, int role) const
    {
        return rows.index(rows.rowOfEntry(entryId), 1).data(role);
    }
    // The Diary item record is read fresh from the package's main list and the entry is looked up
    // in storage. The result is therefore what is stored, not what the frame shows. An empty
    // optional means nothing is stored under that ID.
    std::optional<TCalNodeData> inPart(qint32 entryId) const
    {
        const TNodeData item = *ReadItemRecord(findRecordPosition(diary.ItemID, window->package().mainList()),
                                               window->package().mainList());
        return CalendarStorage(window->package()).entry(item, entryId);
    }

    // The two calendar items as written during build. Their ItemID is used to find the records
    // again.
    TNodeData diary;
    TNodeData other;
    // The IDs that AppendEntry returned for the five Diary entries. They stay zero until the build
    // runs.
    qint32 task = 0;
    qint32 event = 0;
    qint32 finished = 0;
    qint32 weekly = 0;
    qint32 broken = 0;
    // Set only after "Diary" is selected.
    CalendarFrame* frame = nullptr;
};

// A source of the calendar "Other" holding the events, in the source's colour.
void addSource(Session& session, const QByteArray& events)
{
    // Wraps the events in a VCALENDAR header and footer, with every line ending in CRLF.
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\n" + events + "END:VCALENDAR\r\n";
    ICalSource source;
    source.Name = QStringLiteral("Club");
    source.Color = QStringLiteral("clGreen");
    // The calendar record for "Other" is found or created before the source is added to it.
    CalendarStorage(session.window->package()).findOrCreateRecord(session.other.ItemID);
    QVERIFY(CalendarSources(session.window->package()).addSource(session.other.ItemID, source, ics).ok);
}

// Builds one VEVENT that runs from 20:00 to 21:30 on the given day, with a UID made from the
// summary. The `more` text goes just before END:VEVENT, so callers use it to add RRULE or
// DESCRIPTION lines.
QByteArray sourceEvent(const QString& summary, const QDate& day, const QByteArray& more = {})
{
    const QByteArray date = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    return "BEGIN:VEVENT\r\nUID:" + summary.toLatin1() +
           "@club.example\r\nDTSTAMP:20060101T000000Z\r\nDTSTART:" + date + "T200000\r\nDTEND:" + date +
           "T213000\r\nSUMMARY:" + summary.toUtf8() + "\r\n" + more + "END:VEVENT\r\n";
}

} // namespace

class TestCalendarFrame : public QObject
{
    Q_OBJECT

private slots:
    void showsTheEntriesInTheirLists();
    void anUnreadableTimeIsShownAndKept();
    void addChangeStatusDeleteAndReopen();
    void hideCompletedTasks();
    void theDialogWritesIntoTheItemItWasOpenedFor();
    void draggingMovesTheStoredTimes();
    void draggingAnOccurrenceShiftsTheRepeatingEntry();
    void draggingAnAllDayEntryKeepsItsLength_data();
    void draggingAnAllDayEntryKeepsItsLength();
    void theTaskListFilterTakesTypedKeys();
    void theEventListSpeaksTheLocale_data();
    void theEventListSpeaksTheLocale();
    void aNewEntryTakesTheNextWholeHour();
    void aDoubleClickBelowTheRowsAdds_data();
    void aDoubleClickBelowTheRowsAdds();
    void entriesTravelAsICalendarFiles();
    void theReportShowsTheItemsEntries();
    void sourcesEventsAreShownReadOnly();
    void aSourcesEventOpensToBeRead();
    void startedSourceEventsLeaveTheList_data();
    void startedSourceEventsLeaveTheList();
    void theDialogStaysWithItsPackage_data();
    void theDialogStaysWithItsPackage();
};

void TestCalendarFrame::showsTheEntriesInTheirLists()
{
    Session session;
    QVERIFY(session.frame);
    // "Old chore" is missing because completed tasks start hidden. "Odd" is listed even though its
    // end time does not read.
    QCOMPARE(session.names(session.frame->taskRows()), QStringList({"Call Ann", "Odd"}));
    QCOMPARE(session.names(session.frame->eventRows()), QStringList({"Choir", "Dentist"}));
    QVERIFY(!session.frame->isChanged());
    // Showing made no change of the user's.
    QVERIFY(!session.window->package().isModified());
}

// Listed with its problem, left out of the views, and not rewritten by other commands.
void TestCalendarFrame::anUnreadableTimeIsShownAndKept()
{
    Session session;
    QVERIFY(session.cell(session.frame->taskRows(), session.broken, Qt::ToolTipRole)
                .toString()
                .contains(QLatin1String("end time")));
    // Changing the status of a different task writes the calendar again, yet the unreadable end
    // time stays exactly as it was stored.
    session.frame->setStatus(session.task, QStringLiteral("50%"));
    QCOMPARE(session.inPart(session.broken)->TimeEnd, QStringLiteral("teatime"));
    // The messages are cleared first, so the count below sees only the message from the refused
    // edit.
    session.prompts.messages.clear();
    QVERIFY(!session.frame->editEntry(session.broken));
    QCOMPARE(session.prompts.messages.size(), 1);
}

void TestCalendarFrame::addChangeStatusDeleteAndReopen()
{
    Session session;
    // The item's ModifyDate is recorded here so that a later check can show that leaving the item
    // updates it.
    const QString created = session.record(session.diary.ItemID).ModifyDate;
    // addEntry opens the dialog for a new task; setting the title and saving appends the entry.
    session.frame->addEntry(TCalNodeData::Task);
    CalendarEntryDialog& dialog = session.frame->entryDialog();
    dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(QStringLiteral("Buy stamps"));
    dialog.save();
    QVERIFY(session.frame->isChanged());
    QCOMPARE(session.names(session.frame->taskRows()), QStringList({"Buy stamps", "Call Ann", "Odd"}));

    // The accelerator ampersand of the menu text is not stored: "&100%" is saved as "100%". The
    // task then leaves the list because completed tasks are hidden.
    session.frame->setStatus(session.task, QStringLiteral("&100%"));
    QCOMPARE(session.inPart(session.task)->Status, QStringLiteral("100%"));
    QCOMPARE(session.names(session.frame->taskRows()), QStringList({"Buy stamps", "Odd"}));
    session.frame->deleteEntry(session.event);
    QVERIFY(!session.inPart(session.event));

    // Leaving touches the item; the save writes the part; opened again, all is there.
    session.select(QStringLiteral("Elsewhere"));
    QVERIFY(session.record(session.diary.ItemID).ModifyDate != created);
    session.trigger("mnuSave");
    // A separate Package opens the saved file, so the names below come from disk and not from the
    // session's memory.
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    const TNodeData item =
        *ReadItemRecord(findRecordPosition(session.diary.ItemID, reopened.mainList()), reopened.mainList());
    QStringList names;
    for (const TCalNodeData& entry : CalendarStorage(reopened).entries(item))
        names << entry.Name;
    // Storage keeps append order, so "Buy stamps" comes last. "Dentist" was deleted, and "Call
    // Ann" is still stored although it is now finished.
    QCOMPARE(names, QStringList({"Call Ann", "Old chore", "Choir", "Odd", "Buy stamps"}));
}

void TestCalendarFrame::hideCompletedTasks()
{
    Session session;
    auto* hide = session.frame->findChild<QCheckBox*>(QStringLiteral("chkHideCompleted"));
    // The box starts ticked, so one click unticks it. The finished task is then listed, drawn in
    // gray.
    QTest::mouseClick(hide, Qt::LeftButton);
    QVERIFY(!hide->isChecked());
    QCOMPARE(session.names(session.frame->taskRows()), QStringList({"Call Ann", "Odd", "Old chore"}));
    QCOMPARE(session.cell(session.frame->taskRows(), session.finished, Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::gray));
}

// The dialog stays open while the user moves to another calendar; its save goes to the first.
void TestCalendarFrame::theDialogWritesIntoTheItemItWasOpenedFor()
{
    Session session;
    QVERIFY(session.frame->editEntry(session.task));
    CalendarEntryDialog& dialog = session.frame->entryDialog();
    dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(QStringLiteral("Call Ann back"));
    // "Other" is selected while the dialog for a Diary entry is still open.
    session.select(QStringLiteral("Other"));
    dialog.save();
    // The save removes the old entry and appends the edited one to Diary under a new ID. The
    // frame, now showing "Other", gets no entries.
    QVERIFY(!session.inPart(session.task)); // replaced, under a new ID
    QCOMPARE(session.frame->entries().size(), size_t(0));
    const TNodeData item =
        *ReadItemRecord(findRecordPosition(session.diary.ItemID, session.window->package().mainList()),
                        session.window->package().mainList());
    const std::vector<TCalNodeData> diary = CalendarStorage(session.window->package()).entries(item);
    // The replacement is appended, so it is the last Diary entry.
    QCOMPARE(diary.back().Name, QStringLiteral("Call Ann back"));
}

void TestCalendarFrame::draggingMovesTheStoredTimes()
{
    Session session;
    CalendarDayView& view = session.frame->dayView();
    const QDate today = QDate::currentDate();
    // The signal is emitted as a drag in the day view would emit it. Stored times use the
    // "HH-mm-ss" form.
    emit view.appointmentMoved(session.event, today, QDateTime(today, QTime(15, 0)), QDateTime(today, QTime(16, 0)));
    QCOMPARE(session.inPart(session.event)->TimeStart, QStringLiteral("15-00-00"));
    QCOMPARE(session.inPart(session.event)->TimeEnd, QStringLiteral("16-00-00"));
    emit view.appointmentResized(session.event, today, QDateTime(today, QTime(15, 0)), QDateTime(today, QTime(17, 0)));
    QCOMPARE(session.inPart(session.event)->TimeEnd, QStringLiteral("17-00-00"));
    // A drag marks both the frame and the package as changed.
    QVERIFY(session.frame->isChanged());
    QVERIFY(session.window->package().isModified());
}

// The second occurrence dragged a day and an hour later: the entry's start and end move by as much.
void TestCalendarFrame::draggingAnOccurrenceShiftsTheRepeatingEntry()
{
    Session session;
    const QDate today = QDate::currentDate();
    const QDate second = today.addDays(7);
    // The second occurrence (+7) is dropped on +8, from 20:00 to 22:00. The entry shifts by one
    // day, so the start moves from today to today+1 and the end from today+20 to today+21. The
    // dropped times replace the stored ones and the weekly repeat stays.
    emit session.frame->dayView().appointmentMoved(session.weekly, second, QDateTime(second.addDays(1), QTime(20, 0)),
                                                   QDateTime(second.addDays(1), QTime(22, 0)));
    const TCalNodeData moved = *session.inPart(session.weekly);
    QCOMPARE(moved.DateStart, storedDateText(today.addDays(1)));
    QCOMPARE(moved.DateEnd, storedDateText(today.addDays(21)));
    QCOMPARE(moved.TimeStart, QStringLiteral("20-00-00"));
    QCOMPARE(moved.TimeEnd, QStringLiteral("22-00-00"));
    QCOMPARE(moved.RptWeek, 1);
}

// Each view draws an all-day entry up to 00:00 of the day after its last: a drag moves the
// stored dates by the days dragged and leaves the length and the stored times alone.
void TestCalendarFrame::draggingAnAllDayEntryKeepsItsLength_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("days"); // the entry's length in days
    QTest::addColumn<int>("shift");
    QTest::newRow("month view, one day") << "month" << 1 << 1;
    QTest::newRow("month view, three days back") << "month" << 3 << -2;
    QTest::newRow("week view, one day") << "week" << 1 << 3;
    QTest::newRow("week view, two days") << "week" << 2 << 1;
    QTest::newRow("day view's band, one day") << "day" << 1 << 1;
    QTest::newRow("day view's band, four days") << "day" << 4 << 2;
}

void TestCalendarFrame::draggingAnAllDayEntryKeepsItsLength()
{
    QFETCH(QString, view);
    QFETCH(int, days);
    QFETCH(int, shift);
    Session session;
    // The entry starts two days ahead and spans `days` days, so for 3 days it ends on first+2.
    const QDate first = QDate::currentDate().addDays(2);
    TCalNodeData fair = entryAt("Fair", 1, first, QTime(9, 0), QTime(17, 0));
    fair.DateEnd = storedDateText(first.addDays(days - 1));
    fair.AllDay = 1;
    // The entry is appended to "Other" directly; selecting "Other" then loads it into the frame.
    const qint32 id = *CalendarStorage(session.window->package()).AppendEntry(session.other, fair);
    session.select(QStringLiteral("Other"));
    // The occurrence as the views draw it, and where the drag puts it.
    const QDateTime start = first.startOfDay();
    // The occurrence ends at 00:00 of the day after its last day.
    const QDateTime end = first.addDays(days).startOfDay();
    // The day view is the default sender; the month and week views are found as children of the
    // frame. The signal is raised by name through the meta-object system because the senders are
    // different classes.
    QObject* source = &session.frame->dayView();
    if (view == QLatin1String("month"))
        source = session.frame->findChild<CalendarMonthView*>();
    else if (view == QLatin1String("week"))
        source = session.frame->findChild<CalendarWeekView*>();
    // Take the month view with 3 days and a shift of -2: the drop runs from first-2 to 00:00 of
    // first+1. The expected stored dates are first-2 to first, and the times stay 09-00-00 to
    // 17-00-00.
    QVERIFY(QMetaObject::invokeMethod(source, "appointmentMoved", Q_ARG(qint32, id), Q_ARG(QDate, first),
                                      Q_ARG(QDateTime, start.addDays(shift)), Q_ARG(QDateTime, end.addDays(shift))));
    const TCalNodeData moved = session.frame->entries().front();
    QCOMPARE(moved.DateStart, storedDateText(first.addDays(shift)));
    QCOMPARE(moved.DateEnd, storedDateText(first.addDays(shift + days - 1)));
    QCOMPARE(moved.TimeStart, QStringLiteral("09-00-00"));
    QCOMPARE(moved.TimeEnd, QStringLiteral("17-00-00"));
    QCOMPARE(moved.AllDay, 1);
}

// "Time Left" and the start in the user's locale form, not the stored "11-07-48".
void TestCalendarFrame::theEventListSpeaksTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("timeLeft");
    QTest::newRow("United States") << "en_US"
                                   << "11:07:48";
    QTest::newRow("Germany") << "de_DE"
                             << "11:07:48";
    QTest::newRow("Finland") << "fi_FI"
                             << "11.07.48";
}

void TestCalendarFrame::theEventListSpeaksTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, timeLeft);
    // The previous default locale is restored before the comparisons, so a failing comparison
    // cannot leave another locale set for later rows.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    CalendarListModel rows(CalendarListModel::Kind::Events);
    CalendarListModel::Fill fill;
    // From 03:22:12 to 14:30 on the next day is one day and 11:07:48. Column 3 is expected to read
    // exactly 11:07:48, written with the locale's time separator.
    fill.now = QDateTime(QDate(2026, 12, 13), QTime(3, 22, 12));
    rows.fill({entryAt("Dentist", 1, QDate(2026, 12, 14), QTime(14, 30), QTime(15, 0))}, fill);
    const QString left = rows.index(0, 3).data().toString();
    const QString start = rows.index(0, 4).data().toString();
    QLocale::setDefault(previous);
    QCOMPARE(left, timeLeft);
    // The start column must match the locale's short time format.
    QCOMPARE(start, QLocale(locale).toString(QTime(14, 30), QLocale::ShortFormat));
}

void TestCalendarFrame::aNewEntryTakesTheNextWholeHour()
{
    Session session;
    // The time is taken before addEntry, so the start must be on the hour, not earlier than this
    // time, and at most an hour later. For example, at 10:20 the start is 11:00 and the end 12:00.
    const QDateTime before = QDateTime::currentDateTime();
    session.frame->addEntry(TCalNodeData::Task);
    const TCalNodeData fresh = session.frame->entryDialog().entry();
    const std::optional<QDateTime> start = fresh.start();
    QVERIFY(start);
    QCOMPARE(start->time().minute(), 0);
    QCOMPARE(start->time().second(), 0);
    QVERIFY(*start >= before);
    QVERIFY(before.secsTo(*start) <= 3600);
    QCOMPARE(start->secsTo(*fresh.end()), 3600);
}

// Below the rows of either list a double click runs "&Add" for the list's kind.
void TestCalendarFrame::aDoubleClickBelowTheRowsAdds_data()
{
    QTest::addColumn<bool>("tasks");
    QTest::newRow("task list") << true;
    QTest::newRow("event list") << false;
}

void TestCalendarFrame::aDoubleClickBelowTheRowsAdds()
{
    QFETCH(bool, tasks);
    Session session;
    // The window is enlarged so that the list's viewport has empty space below its rows. The point
    // 4 pixels above the bottom is checked to hit no row.
    session.window->resize(1000, 800);
    QTreeView& list = tasks ? session.frame->taskList() : session.frame->eventList();
    const QPoint below(10, list.viewport()->height() - 4);
    QVERIFY(!list.indexAt(below).isValid());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, below);
    CalendarEntryDialog& dialog = session.frame->entryDialog();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.entry().EntryType, tasks ? int(TCalNodeData::Task) : int(TCalNodeData::Event));
    // The new entry takes the list's kind as its type and "Title" as its name.
    QCOMPARE(dialog.entry().Name, QStringLiteral("Title"));
}

void TestCalendarFrame::theTaskListFilterTakesTypedKeys()
{
    Session session;
    QTreeView& tasks = session.frame->taskList();
    tasks.setFocus();
    // A letter typed into the focused task list opens the filter field holding that letter. Escape
    // hides the field and clears it.
    QTest::keyClick(&tasks, Qt::Key_M);
    auto* filter = session.frame->findChild<QLineEdit*>(QStringLiteral("edtTaskFilter"));
    QVERIFY(filter->isVisible());
    QCOMPARE(filter->text(), QStringLiteral("M"));
    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(!filter->isVisible());
    QVERIFY(filter->text().isEmpty());
}

// Exported, then imported as entries into the other calendar, once only.
void TestCalendarFrame::entriesTravelAsICalendarFiles()
{
    Session session;
    const QString file = session.work.filePath(QStringLiteral("diary"));
    // The answer has no extension; the export adds ".ics", as the path read back shows.
    session.prompts.fileAnswers.push_back(file);
    session.frame->exportICalendar();
    const QByteArray written = nw::test::fileBytes(file + QStringLiteral(".ics"));
    QVERIFY(written.startsWith("BEGIN:VCALENDAR"));
    QVERIFY(written.contains("SUMMARY:Dentist"));

    session.select(QStringLiteral("Other"));
    session.prompts.fileAnswers.push_back(file + QStringLiteral(".ics"));
    // The exported file is imported into "Other", whose frame starts with no entries.
    session.frame->importICalendarEntries();
    // The entry whose end time does not read is not written; the other four come in.
    QCOMPARE(session.frame->entries().size(), size_t(4));
    QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("4 added, 0 updated, 0 skipped")));
    // The same file is imported a second time.
    session.prompts.fileAnswers.push_back(file + QStringLiteral(".ics"));
    session.frame->importICalendarEntries();
    QCOMPARE(session.frame->entries().size(), size_t(4));
    // Known by their UIDs, unchanged since: skipped.
    QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("0 added, 0 updated, 4 skipped")));
    QVERIFY(session.frame->isChanged());
}

void TestCalendarFrame::theReportShowsTheItemsEntries()
{
    Session session;
    int rows = -1;
    // The callback runs when the report dialog is shown. It reads the report's row count and then
    // rejects the dialog to close it.
    session.prompts.dialogAnswers.push_back([&rows](QDialog& dialog) {
        rows = dialog.findChild<QTableView*>(QStringLiteral("tvReport"))->model()->rowCount();
        return int(QDialog::Rejected);
    });
    session.trigger("mnuReportDesigner");
    // This month's entries, all starting today: the one whose time does not read is left out,
    // and the weekly one gives a row per occurrence that falls in this month.
    const QDate today = QDate::currentDate();
    int choirs = 0;
    // The three other entries that read all start today, so they always count. The Choir
    // occurrences at today, +7 and +14 count only while they are in the current month.
    for (const QDate& date : {today, today.addDays(7), today.addDays(14)})
        choirs += date.month() == today.month() ? 1 : 0;
    QCOMPARE(rows, 3 + choirs);
}

// A source's weekly event: listed and drawn in the source's colour on every week, and moved by
// no command.
void TestCalendarFrame::sourcesEventsAreShownReadOnly()
{
    Session session;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // A source event for today that repeats weekly three times, from 20:00 to 21:30.
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\nBEGIN:VEVENT\r\n"
                           "UID:training@club.example\r\nDTSTAMP:20060101T000000Z\r\nDTSTART:" +
                           today.toLatin1() + "T200000\r\nDTEND:" + today.toLatin1() +
                           "T213000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Training\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n";
    ICalSource source;
    source.Name = QStringLiteral("Club");
    source.Color = QStringLiteral("clGreen");
    CalendarStorage(session.window->package()).findOrCreateRecord(session.other.ItemID);
    QVERIFY(CalendarSources(session.window->package()).addSource(session.other.ItemID, source, ics).ok);
    session.select(QStringLiteral("Other"));
    QCOMPARE(session.names(session.frame->eventRows()), QStringList({"Training"}));
    const qint32 listed = session.frame->eventRows().entryId(0);
    // A source event is listed under a negative ID, which sets it apart from stored entries.
    QVERIFY(listed < 0);
    // The source's colour "clGreen" is shown as RGB (0, 128, 0).
    QCOMPARE(session.frame->eventRows().index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    // Deleting a source event leaves its row in place and changes nothing. The stored entries of
    // "Other" stay empty.
    session.frame->deleteEntry(listed);
    QCOMPARE(session.frame->eventRows().rowCount(), 1);
    QVERIFY(!session.frame->isChanged());
    QVERIFY(session.frame->entries().empty());
}

// Listed and opened from the event list, to be read: nothing of it can be saved.
void TestCalendarFrame::aSourcesEventOpensToBeRead()
{
    Session session;
    addSource(session, sourceEvent(QStringLiteral("Concert"), QDate::currentDate().addDays(1),
                                   "DESCRIPTION:Bring the tickets\r\n"));
    session.select(QStringLiteral("Other"));
    QTreeView& events = session.frame->eventList();
    QCOMPARE(events.model()->rowCount(), 1);
    const QRect row = events.visualRect(events.model()->index(0, 1));
    // The first press of a double click selects the row; the second opens it.
    QTest::mouseClick(events.viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(events.viewport(), Qt::LeftButton, {}, row.center());
    CalendarEntryDialog& dialog = session.frame->entryDialog();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isReadOnly());
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->text(), QStringLiteral("Concert"));
    QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->isReadOnly());
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnSave"))->isVisible());
    // On a read-only dialog, save returns false and writes nothing.
    QVERIFY(!dialog.save());
    QVERIFY(session.frame->entries().empty());
    QVERIFY(!session.frame->isChanged());
}

// With "Hide Completed Tasks" ticked the list leaves out what the views leave out: events that
// started before today; a repeating one is listed by its next occurrence.
void TestCalendarFrame::startedSourceEventsLeaveTheList_data()
{
    QTest::addColumn<int>("startsIn"); // days from today
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<bool>("hide");
    // The row's start date is the one checked; -1000 marks the cases where no row is expected.
    QTest::addColumn<int>("listedIn"); // days from today of the row's start; -1000: not listed
    QTest::newRow("yesterday, hidden") << -1 << QByteArray() << true << -1000;
    QTest::newRow("yesterday, shown") << -1 << QByteArray() << false << -1;
    QTest::newRow("today") << 0 << QByteArray() << true << 0;
    QTest::newRow("weekly since two weeks, by today's")
        << -14 << QByteArray("RRULE:FREQ=WEEKLY;COUNT=5\r\n") << true << 0;
    // With COUNT=5 from -17, the occurrences fall at -17, -10, -3, +4 and +11, so the first one
    // not before today is +4. From -14 they fall at -14, -7 and 0, so today's occurrence is
    // listed.
    QTest::newRow("weekly since 17 days, by the next")
        << -17 << QByteArray("RRULE:FREQ=WEEKLY;COUNT=5\r\n") << true << 4;
    // With COUNT=3 from -35, the occurrences fall at -35, -28 and -21, all before today.
    QTest::newRow("weekly, over") << -35 << QByteArray("RRULE:FREQ=WEEKLY;COUNT=3\r\n") << true << -1000;
    QTest::newRow("weekly, over, shown by its start")
        << -35 << QByteArray("RRULE:FREQ=WEEKLY;COUNT=3\r\n") << false << -35;
}

void TestCalendarFrame::startedSourceEventsLeaveTheList()
{
    QFETCH(int, startsIn);
    QFETCH(QByteArray, rule);
    QFETCH(bool, hide);
    QFETCH(int, listedIn);
    Session session;
    const QDate today = QDate::currentDate();
    addSource(session, sourceEvent(QStringLiteral("Training"), today.addDays(startsIn), rule));
    session.select(QStringLiteral("Other"));
    auto* box = session.frame->findChild<QCheckBox*>(QStringLiteral("chkHideCompleted"));
    // The box is clicked only when its state differs from the row's `hide` value.
    if (box->isChecked() != hide)
        QTest::mouseClick(box, Qt::LeftButton);
    const CalendarListModel& rows = session.frame->eventRows();
    if (listedIn == -1000) {
        QCOMPARE(rows.rowCount(), 0);
        return;
    }
    QCOMPARE(rows.rowCount(), 1);
    // Column 5 holds the row's start date in "dd MMM yyyy" form, in the default locale.
    QCOMPARE(rows.index(0, 5).data().toString(),
             QLocale().toString(today.addDays(listedIn), QStringLiteral("dd MMM yyyy")));
}

// A dialog left open while another package is opened is offered for saving into its own package
// and closed; nothing is ever written into the other package's entry of the same ID.
void TestCalendarFrame::theDialogStaysWithItsPackage_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("keptName"); // in the first package on disk; empty: still open
    QTest::newRow("saved") << int(QMessageBox::Yes) << QStringLiteral("Call Ann back");
    QTest::newRow("dropped") << int(QMessageBox::No) << QStringLiteral("Call Ann");
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << QString();
}

void TestCalendarFrame::theDialogStaysWithItsPackage()
{
    QFETCH(int, answer);
    QFETCH(QString, keptName);
    Session session;
    // A second package whose calendar and first entry have the IDs of the first's.
    const QString second = session.work.filePath(QStringLiteral("second.zxx"));
    {
        // A second package is built at the new path and given a Diary calendar. The comparison
        // shows that its first entry got the same ID as the session's task. The package is saved
        // and then dropped at the end of the scope.
        Package other(nw::test::packageOptions());
        QVERIFY(other.OpenPackage(second).ok);
        TNodeData diary = nw::test::addItem(other, QStringLiteral("Diary"), QStringLiteral("Calendar"));
        QCOMPARE(*CalendarStorage(other).AppendEntry(
                     diary, entryAt("Holiday", 1, QDate::currentDate(), QTime(8, 0), QTime(9, 0))),
                 session.task);
        QVERIFY(other.SavePackage(withoutExtension(second)).ok);
    }
    QVERIFY(session.frame->editEntry(session.task));
    CalendarEntryDialog& dialog = session.frame->entryDialog();
    dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(QStringLiteral("Call Ann back"));
    // The scripted answers are used in order; the first one is the reply under test to the
    // question about the open dialog.
    session.prompts.questionAnswers = {QMessageBox::StandardButton(answer), QMessageBox::Yes};
    session.prompts.fileAnswers.push_back(second);
    session.trigger("mnuOpen");
    // The first message names the edited title of the open dialog.
    QVERIFY(session.prompts.messages.value(0).text.contains(QLatin1String("\"Call Ann back\"")));
    // On Cancel, the open is abandoned: the first package stays current and the dialog stays open.
    if (keptName.isEmpty()) {
        QCOMPARE(session.window->package().path(), session.packagePath);
        QVERIFY(dialog.isVisible());
        return;
    }
    QCOMPARE(session.window->package().path(), second);
    QVERIFY(!dialog.isVisible());
    // Saving the closed dialog must not write into the second package. Its Diary still holds only
    // "Holiday".
    dialog.save(); // as a stray click would
    session.select(QStringLiteral("Diary"));
    QCOMPARE(session.frame->entries().size(), size_t(1));
    QCOMPARE(session.frame->entries().front().Name, QStringLiteral("Holiday"));

    Package first(nw::test::packageOptions());
    QVERIFY(first.OpenPackage(session.packagePath).ok);
    QStringList names;
    // Item ID 1 is read as the first package's Diary item.
    for (const TCalNodeData& each : CalendarStorage(first).entries(*ReadItemRecordById(1, first.mainList())))
        names << each.Name;
    // Yes keeps the edited title on disk; No keeps the old one.
    QVERIFY2(names.contains(keptName), qPrintable(names.join(u',')));
}

QTEST_MAIN(TestCalendarFrame)
#include "tst_calendarframe.moc"
