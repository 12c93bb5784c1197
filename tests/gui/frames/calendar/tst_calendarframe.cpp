#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/frames/calendar/CalendarDayView.h"
#include "gui/frames/calendar/CalendarEntryDialog.h"
#include "gui/frames/calendar/CalendarFrame.h"
#include "gui/frames/calendar/CalendarLists.h"
#include "store/ItemRecords.h"
#include "store/StoredDate.h"
#include "types/calendar/CalendarSources.h"
#include "types/calendar/CalendarStorage.h"
#include "types/calendar/EntryTimes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace nw;
using namespace nw::gui;

namespace {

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
            done.Status = QStringLiteral("100%");
            finished = *storage.AppendEntry(diary, done);
            TCalNodeData choir = entryAt("Choir", 1, today, QTime(19, 0), QTime(21, 0));
            choir.DateEnd = storedDateText(today.addDays(20));
            choir.RptWeek = 1;
            weekly = *storage.AppendEntry(diary, choir);
            TCalNodeData odd = entryAt("Odd", 0, today, QTime(8, 0), QTime(9, 0));
            odd.TimeEnd = QStringLiteral("teatime");
            broken = *storage.AppendEntry(diary, odd);
        });
        start();
        select(QStringLiteral("Diary"));
        frame = qobject_cast<CalendarFrame*>(window->navigator().existingFrame(CalendarItem));
    }

    QStringList names(const CalendarListModel& rows) const
    {
        QStringList shown;
        for (int row = 0; row < rows.rowCount(); ++row)
            shown << rows.index(row, 1).data().toString();
        shown.sort();
        return shown;
    }
    QVariant cell(const CalendarListModel& rows, qint32 entryId, int role) const
    {
        return rows.index(rows.rowOfEntry(entryId), 1).data(role);
    }
    std::optional<TCalNodeData> inPart(qint32 entryId) const
    {
        const TNodeData item = *ReadItemRecord(findRecordPosition(diary.ItemID, window->package().mainList()),
                                               window->package().mainList());
        return CalendarStorage(window->package()).entry(item, entryId);
    }

    TNodeData diary;
    TNodeData other;
    qint32 task = 0;
    qint32 event = 0;
    qint32 finished = 0;
    qint32 weekly = 0;
    qint32 broken = 0;
    CalendarFrame* frame = nullptr;
};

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
    void theTaskListFilterTakesTypedKeys();
    void entriesTravelAsICalendarFiles();
    void theReportShowsTheItemsEntries();
    void sourcesEventsAreShownReadOnly();
};

void TestCalendarFrame::showsTheEntriesInTheirLists()
{
    Session session;
    QVERIFY(session.frame);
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
    session.frame->setStatus(session.task, QStringLiteral("50%"));
    QCOMPARE(session.inPart(session.broken)->TimeEnd, QStringLiteral("teatime"));
    session.prompts.messages.clear();
    QVERIFY(!session.frame->editEntry(session.broken));
    QCOMPARE(session.prompts.messages.size(), 1);
}

void TestCalendarFrame::addChangeStatusDeleteAndReopen()
{
    Session session;
    const QString created = session.record(session.diary.ItemID).ModifyDate;
    session.frame->addEntry(TCalNodeData::Task);
    CalendarEntryDialog& dialog = session.frame->entryDialog();
    dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(QStringLiteral("Buy stamps"));
    dialog.save();
    QVERIFY(session.frame->isChanged());
    QCOMPARE(session.names(session.frame->taskRows()), QStringList({"Buy stamps", "Call Ann", "Odd"}));

    session.frame->setStatus(session.task, QStringLiteral("&100%"));
    QCOMPARE(session.inPart(session.task)->Status, QStringLiteral("100%"));
    QCOMPARE(session.names(session.frame->taskRows()), QStringList({"Buy stamps", "Odd"}));
    session.frame->deleteEntry(session.event);
    QVERIFY(!session.inPart(session.event));

    // Leaving touches the item; the save writes the part; opened again, all is there.
    session.select(QStringLiteral("Elsewhere"));
    QVERIFY(session.record(session.diary.ItemID).ModifyDate != created);
    session.trigger("mnuSave");
    Package reopened(nw::test::packageOptions());
    reopened.OpenPackage(session.packagePath);
    const TNodeData item =
        *ReadItemRecord(findRecordPosition(session.diary.ItemID, reopened.mainList()), reopened.mainList());
    QStringList names;
    for (const TCalNodeData& entry : CalendarStorage(reopened).entries(item))
        names << entry.Name;
    QCOMPARE(names, QStringList({"Call Ann", "Old chore", "Choir", "Odd", "Buy stamps"}));
}

void TestCalendarFrame::hideCompletedTasks()
{
    Session session;
    auto* hide = session.frame->findChild<QCheckBox*>(QStringLiteral("chkHideCompleted"));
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
    session.select(QStringLiteral("Other"));
    dialog.save();
    QVERIFY(!session.inPart(session.task)); // replaced, under a new ID
    QCOMPARE(session.frame->entries().size(), size_t(0));
    const TNodeData item =
        *ReadItemRecord(findRecordPosition(session.diary.ItemID, session.window->package().mainList()),
                        session.window->package().mainList());
    const std::vector<TCalNodeData> diary = CalendarStorage(session.window->package()).entries(item);
    QCOMPARE(diary.back().Name, QStringLiteral("Call Ann back"));
}

void TestCalendarFrame::draggingMovesTheStoredTimes()
{
    Session session;
    CalendarDayView& view = session.frame->dayView();
    const QDate today = QDate::currentDate();
    emit view.appointmentMoved(session.event, today, QDateTime(today, QTime(15, 0)), QDateTime(today, QTime(16, 0)));
    QCOMPARE(session.inPart(session.event)->TimeStart, QStringLiteral("15-00-00"));
    QCOMPARE(session.inPart(session.event)->TimeEnd, QStringLiteral("16-00-00"));
    emit view.appointmentResized(session.event, today, QDateTime(today, QTime(15, 0)), QDateTime(today, QTime(17, 0)));
    QCOMPARE(session.inPart(session.event)->TimeEnd, QStringLiteral("17-00-00"));
    QVERIFY(session.frame->isChanged());
    QVERIFY(session.window->package().isModified());
}

// The second occurrence dragged a day and an hour later: the entry's start and end move by as much.
void TestCalendarFrame::draggingAnOccurrenceShiftsTheRepeatingEntry()
{
    Session session;
    const QDate today = QDate::currentDate();
    const QDate second = today.addDays(7);
    emit session.frame->dayView().appointmentMoved(session.weekly, second, QDateTime(second.addDays(1), QTime(20, 0)),
                                                   QDateTime(second.addDays(1), QTime(22, 0)));
    const TCalNodeData moved = *session.inPart(session.weekly);
    QCOMPARE(moved.DateStart, storedDateText(today.addDays(1)));
    QCOMPARE(moved.DateEnd, storedDateText(today.addDays(21)));
    QCOMPARE(moved.TimeStart, QStringLiteral("20-00-00"));
    QCOMPARE(moved.TimeEnd, QStringLiteral("22-00-00"));
    QCOMPARE(moved.RptWeek, 1);
}

void TestCalendarFrame::theTaskListFilterTakesTypedKeys()
{
    Session session;
    QTreeView& tasks = session.frame->taskList();
    tasks.setFocus();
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
    session.prompts.fileAnswers.push_back(file);
    session.frame->exportICalendar();
    const QByteArray written = nw::test::fileBytes(file + QStringLiteral(".ics"));
    QVERIFY(written.startsWith("BEGIN:VCALENDAR"));
    QVERIFY(written.contains("SUMMARY:Dentist"));

    session.select(QStringLiteral("Other"));
    session.prompts.fileAnswers.push_back(file + QStringLiteral(".ics"));
    session.frame->importICalendarEntries();
    // The entry whose end time does not read is not written; the other four come in.
    QCOMPARE(session.frame->entries().size(), size_t(4));
    QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("4 of 4")));
    session.prompts.fileAnswers.push_back(file + QStringLiteral(".ics"));
    session.frame->importICalendarEntries();
    QCOMPARE(session.frame->entries().size(), size_t(4));
    QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("0 of 4")));
    QVERIFY(session.frame->isChanged());
}

void TestCalendarFrame::theReportShowsTheItemsEntries()
{
    Session session;
    int rows = -1;
    session.prompts.dialogAnswers.push_back([&rows](QDialog& dialog) {
        rows = dialog.findChild<QTableView*>(QStringLiteral("tvReport"))->model()->rowCount();
        return int(QDialog::Rejected);
    });
    session.trigger("mnuReportDesigner");
    // This month's entries, all starting today: the one whose time does not read is left out.
    QCOMPARE(rows, 4);
}

// A source's weekly event: listed and drawn in the source's colour on every week, and moved by
// no command.
void TestCalendarFrame::sourcesEventsAreShownReadOnly()
{
    Session session;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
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
    QVERIFY(listed < 0);
    QCOMPARE(session.frame->eventRows().index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    session.frame->deleteEntry(listed);
    QCOMPARE(session.frame->eventRows().rowCount(), 1);
    QVERIFY(!session.frame->isChanged());
    QVERIFY(session.frame->entries().empty());
}

QTEST_MAIN(TestCalendarFrame)
#include "tst_calendarframe.moc"
