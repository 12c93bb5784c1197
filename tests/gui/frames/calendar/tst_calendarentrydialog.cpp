/*
 * Exercises the calendar entry dialog through Qt Test: init gives every test, and every data row,
 * a fresh ScriptedPrompts and dialog, and cleanup destroys them. Each test either loads a
 * TCalNodeData or sets controls found by object name, then checks what entry(), failedCheck(), the
 * recorded prompts, focus and control texts report. Two builders supply a timed two-day task with
 * an RTF description and an all-day repeating event. Tests that click or check focus first show
 * the dialog and wait until it is active. Tests that change the default locale build their own
 * dialog afterwards and set the locale back.
 */
#include "ScriptedPrompts.h"
#include "gui/frames/calendar/CalendarEntryDialog.h"
#include "gui/widgets/DateTimeField.h"
#include "types/rich/RtfReader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using nw::TCalNodeData;
using nw::gui::CalendarEntryDialog;
using nw::gui::DateTimeField;
using nw::gui::test::ScriptedPrompts;

// Lets TCalNodeData be a QTest data column and be read back with QFETCH in the data-driven tests.
Q_DECLARE_METATYPE(nw::TCalNodeData)

namespace {

// Expected warning texts, compared word for word with both failedCheck() and the last recorded
// prompt.
const QString privacyMessage = QStringLiteral("Please change the Privacy type to add/edit this node");
const QString typeMessage = QStringLiteral("Please select a type");
const QString datesMessage = QStringLiteral("End date may not be less than Starting date");
const QString timesMessage = QStringLiteral("Time may not be the same.");

// Dates are stored as year, month and day split by backslashes, and times as hours, minutes and
// seconds split by dashes; loadedEntryComesBack expects this task back field for field, apart from
// its ID and description.
TCalNodeData meetingTask()
{
    TCalNodeData task;
    task.EntryID = 42;
    task.Name = QStringLiteral("Prepare the review");
    task.Location = QStringLiteral("Room 4");
    task.EntryType = TCalNodeData::Task;
    task.DateStart = QStringLiteral("2024\\03\\05");
    task.DateEnd = QStringLiteral("2024\\03\\06");
    task.TimeStart = QStringLiteral("09-30-00");
    task.TimeEnd = QStringLiteral("10-45-15");
    task.Category = QStringLiteral("Work");
    // Privacy and Priority are combo positions, as listPositionsAreTheStoredValues checks: 1 is
    // "Public" and 0 is "Very High".
    task.Privacy = 1;
    task.Priority = 0;
    task.Status = QStringLiteral("40%");
    // Its plain text, as descriptionText reads it, is "Bring the slides"; the bold group adds no
    // words.
    task.Description = QByteArrayLiteral("{\\rtf1\\ansi Bring the {\\b slides}\\par}");
    return task;
}

// An all-day event starting and ending on the same day at midnight, with repeat counts set; the
// test expects every field, including the day count of 999, back unchanged after a load.
TCalNodeData holidayEvent()
{
    TCalNodeData event;
    event.Name = QStringLiteral("Holiday");
    event.EntryType = TCalNodeData::Event;
    event.AllDay = 1;
    event.DateStart = event.DateEnd = QStringLiteral("2023\\12\\24");
    event.TimeStart = event.TimeEnd = QStringLiteral("00-00-00");
    event.Priority = 3;
    event.Status = QStringLiteral("Beta");
    event.RptYear = 1;
    event.RptWeek = 2;
    event.RptDay = 999;
    return event;
}

// Compares descriptions by their trimmed plain text, so the test does not depend on the exact RTF
// the dialog writes back.
QString descriptionText(const QByteArray& rtf)
{
    QString text;
    nw::RtfReader::readText(rtf, text);
    return text.trimmed();
}

// Cuts the milliseconds off, because the times under test hold whole seconds: at 10:15:30.700 the
// bound is 10:15:30, which a stored 10:15:30 still meets, whereas the untruncated time would be
// later than it.
QDateTime wholeSecondsNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

} // namespace

class CalendarEntryDialogTest : public QObject
{
    Q_OBJECT

private:
    // Created before the dialog in init and destroyed after it in cleanup, so the prompts exist
    // for the dialog's whole lifetime.
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<CalendarEntryDialog> dialog_;

    // QTEST_ASSERT stops the run when no child has that object name, so a renamed control fails at
    // once instead of dereferencing null.
    template <typename Widget> Widget* control(const QString& name) const
    {
        auto* widget = dialog_->findChild<Widget*>(name);
        QTEST_ASSERT(widget);
        return widget;
    }
    // date and time perform the same lookup; only the call sites show which kind of field is
    // meant.
    DateTimeField* date(const char* name) const { return control<DateTimeField>(QLatin1String(name)); }
    DateTimeField* time(const char* name) const { return control<DateTimeField>(QLatin1String(name)); }
    QComboBox* list(const char* name) const { return control<QComboBox>(QLatin1String(name)); }
    QCheckBox* box(const char* name) const { return control<QCheckBox>(QLatin1String(name)); }
    void click(const QString& buttonName) { QTest::mouseClick(control<QAbstractButton>(buttonName), Qt::LeftButton); }
    // A check box takes clicks on its indicator and caption only, not on the rest of its row.
    void clickCompleted()
    {
        QCheckBox* completed = box("chkCompleted");
        QStyleOptionButton option;
        option.initFrom(completed);
        // The indicator rectangle comes from the box's own style, so the click hits the indicator
        // whatever style is in use.
        const QRect indicator = completed->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, completed);
        QTest::mouseClick(completed, Qt::LeftButton, {}, indicator.center());
    }
    // Clicks and focus checks need a shown, active window; until it is active, mouse events and
    // focusWidget can miss the dialog.
    void showActive()
    {
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no test sees the state a
    // previous one left behind.
    void init()
    {
        prompts_ = std::make_unique<ScriptedPrompts>();
        dialog_ = std::make_unique<CalendarEntryDialog>();
    }
    void cleanup()
    {
        // The dialog goes first, the reverse of the creation order in init.
        dialog_.reset();
        prompts_.reset();
    }

    // Each list's item at position n must be the text for stored value n; for example, type 0 is
    // "Task" and 1 is "Event", and privacy 2 is "iCal", which saveChecks expects to be refused.
    void listPositionsAreTheStoredValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("privacy") << "cbPrivacy" << QStringList{"Private", "Public", "iCal"};
        QTest::newRow("priority") << "cbPriority" << QStringList{"Very High", "High", "Normal", "Low"};
        QTest::newRow("type") << "cbType" << QStringList{"Task", "Event"};
        QTest::newRow("category") << "cbCategory" << QStringList{"Personal", "Work"};
        // The status list is taken from entryStatuses itself, so this row follows whatever that
        // list holds.
        QTest::newRow("status") << "cbStatus" << nw::entryStatuses();
    }
    void listPositionsAreTheStoredValues()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        QComboBox* choices = control<QComboBox>(name);
        QStringList shown;
        for (int position = 0; position < choices->count(); ++position)
            shown << choices->itemText(position);
        QCOMPARE(shown, texts);
    }

    // Each row gives a stored entry, the entry expected back from entry() with its description
    // cleared, and that description's expected plain text.
    void loadedEntryComesBack_data()
    {
        QTest::addColumn<TCalNodeData>("stored");
        QTest::addColumn<TCalNodeData>("expected");
        QTest::addColumn<QString>("description");

        // The frame keeps the ID, the alarm, the mail and the link; the dialog gives blanks.
        TCalNodeData task = meetingTask();
        task.SendEmailTo = QStringLiteral("team@example.org");
        task.LinkURL = QStringLiteral("https://example.org/review");
        task.AlarmEnabled = 1;
        task.AlarmAdvance = 15;
        TCalNodeData taskBack = meetingTask();
        // The dialog returns ID 0 for the loaded task, and the alarm, mail and link fields come
        // back blank, as in a default-constructed entry.
        taskBack.EntryID = 0;
        // Cleared because the description is compared apart, as text.
        taskBack.Description.clear();
        QTest::newRow("task") << task << taskBack << "Bring the slides";

        QTest::newRow("all-day repeating event") << holidayEvent() << holidayEvent() << "";

        // Older stored forms: a date with dashes, an hour without a leading zero plus AM, and an
        // end time without seconds in lowercase pm.
        TCalNodeData older = meetingTask();
        older.DateStart = QStringLiteral("2024-03-05");
        older.TimeStart = QStringLiteral("9-30-00 AM");
        older.TimeEnd = QStringLiteral("01-15 pm");
        older.Description = QByteArrayLiteral("plain words");
        TCalNodeData olderBack = taskBack;
        // "01-15 pm" is expected back as 13-15-00, with seconds added; the start "9-30-00 AM"
        // comes back as taskBack's 09-30-00.
        olderBack.TimeEnd = QStringLiteral("13-15-00");
        QTest::newRow("older stored forms, plain description") << older << olderBack << "plain words";

        // Loading shows what is stored; the end follows the start only when the user moves it.
        TCalNodeData endFirst = holidayEvent();
        // The start lies two days after the end, and it must still come back as stored.
        endFirst.DateStart = QStringLiteral("2023\\12\\26");
        QTest::newRow("end stored before the start") << endFirst << endFirst << "";

        TCalNodeData otherCategory = holidayEvent();
        // The Category text is expected back even though the category list has no item with that
        // text.
        otherCategory.Category = QStringLiteral("Family");
        QTest::newRow("category the list lacks") << otherCategory << otherCategory << "";
    }
    void loadedEntryComesBack()
    {
        QFETCH(TCalNodeData, stored);
        QFETCH(TCalNodeData, expected);
        QFETCH(QString, description);

        // Loading the task first means each row must overwrite every field it carries, not just
        // fill an empty dialog.
        dialog_->loadEntry(meetingTask());
        // loadEntry returns no value when the load succeeds and a message when it refuses one.
        QCOMPARE(dialog_->loadEntry(stored), std::nullopt);
        TCalNodeData back = dialog_->entry();
        QCOMPARE(descriptionText(back.Description), description);
        // An empty expected description must come back as an empty byte array, not as RTF that
        // wraps no text.
        QCOMPARE(back.Description.isEmpty(), description.isEmpty());
        back.Description.clear();
        QCOMPARE(back, expected);
    }

    // Each row breaks one of the four date and time fields; part is a phrase the refusal message
    // must contain to name the faulty field.
    void unreadableTimesAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::newRow("start date") << "DateStart"
                                    << "2024\\13\\45"
                                    << "start date";
        QTest::newRow("end date") << "DateEnd"
                                  << ""
                                  << "end date";
        QTest::newRow("start time") << "TimeStart"
                                    << "half past nine"
                                    << "start time";
        QTest::newRow("end time") << "TimeEnd"
                                  << "25-00-00"
                                  << "end time";
    }
    void unreadableTimesAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, part);
        // The holiday is loaded and captured first, so the comparison at the end proves that a
        // refused load changes nothing shown.
        QVERIFY(!dialog_->loadEntry(holidayEvent()));
        const TCalNodeData shown = dialog_->entry();

        TCalNodeData broken = meetingTask();
        // Pointers into broken, indexed by the position of field in names; both lists must keep
        // the same order.
        QString* const fields[] = {&broken.DateStart, &broken.DateEnd, &broken.TimeStart, &broken.TimeEnd};
        const QStringList names{"DateStart", "DateEnd", "TimeStart", "TimeEnd"};
        *fields[names.indexOf(field)] = text;

        const std::optional<QString> problem = dialog_->loadEntry(broken);
        QVERIFY(problem);
        QVERIFY2(problem->contains(part), qPrintable(*problem));
        QCOMPARE(dialog_->entry(), shown);
    }

    void newEntryForgetsThePreviousOne_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("task") << int(TCalNodeData::Task);
        QTest::newRow("event") << int(TCalNodeData::Event);
    }
    void newEntryForgetsThePreviousOne()
    {
        QFETCH(int, type);
        // The previous entry sets completion, iCal privacy, all day and a monthly repeat, so the
        // reset has to clear each of them.
        TCalNodeData previous = meetingTask();
        previous.Status = QStringLiteral("100%");
        previous.Privacy = 2;
        previous.AllDay = 1;
        previous.RptMonth = 6;
        dialog_->loadEntry(previous);

        // The times become text with whole seconds, as 17:30:45 gives "17-30-45"; every other
        // field must equal a default-constructed entry apart from the name "Title".
        dialog_->resetForNew(type, QDateTime(QDate(2025, 7, 1), QTime(8, 0)),
                             QDateTime(QDate(2025, 7, 2), QTime(17, 30, 45)));
        TCalNodeData expected;
        expected.Name = QStringLiteral("Title");
        expected.EntryType = type;
        expected.DateStart = QStringLiteral("2025\\07\\01");
        expected.DateEnd = QStringLiteral("2025\\07\\02");
        expected.TimeStart = QStringLiteral("08-00-00");
        expected.TimeEnd = QStringLiteral("17-30-45");
        QCOMPARE(dialog_->entry(), expected);
        QVERIFY(!box("chkCompleted")->isChecked());
        QVERIFY(control<QLineEdit>("edtLocation")->text().isEmpty());
    }

    void saveChecks_data()
    {
        // privacy and type are combo positions, and -1 leaves the type list with no selection.
        QTest::addColumn<int>("privacy");
        QTest::addColumn<int>("type");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QTime>("startTime");
        QTest::addColumn<QTime>("endTime");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("message"); // empty: the entry is saved

        const QDate day(2024, 3, 5);
        const QDate nextDay = day.addDays(1);
        const QTime nine(9, 0);
        const QTime ten(10, 0);
        // clang-format off
        QTest::newRow("public event") << 1 << 1 << day << day << nine << ten << false << "";
        QTest::newRow("private task") << 0 << 0 << day << nextDay << nine << ten << false << "";
        QTest::newRow("iCal") << 2 << 1 << day << day << nine << ten << false << privacyMessage;
        // Privacy is checked before type, dates and times: this row also lacks a type, has the end
        // before the start and has equal times, yet only the privacy warning is expected.
        QTest::newRow("iCal before the type") << 2 << -1 << nextDay << day << nine << nine << false << privacyMessage;
        QTest::newRow("no type") << 0 << -1 << day << day << nine << ten << false << typeMessage;
        // The type check comes before the date check.
        QTest::newRow("no type before dates") << 0 << -1 << nextDay << day << nine << ten << false << typeMessage;
        QTest::newRow("end before start") << 0 << 1 << nextDay << day << nine << ten << false << datesMessage;
        // All day does not excuse an end date before the start date.
        QTest::newRow("end before start, all day") << 0 << 1 << nextDay << day << nine << ten << true << datesMessage;
        // Equal times are refused only on a single day without all day; one second apart, all day,
        // or two days apart all pass.
        QTest::newRow("one day, same time") << 0 << 1 << day << day << nine << nine << false << timesMessage;
        QTest::newRow("one day, one second apart") << 0 << 1 << day << day << nine << QTime(9, 0, 1) << false << "";
        QTest::newRow("one day, same time, all day") << 0 << 1 << day << day << nine << nine << true << "";
        QTest::newRow("two days, same time") << 0 << 0 << day << nextDay << nine << nine << false << "";
        // clang-format on
    }
    void saveChecks()
    {
        QFETCH(int, privacy);
        QFETCH(int, type);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QTime, startTime);
        QFETCH(QTime, endTime);
        QFETCH(bool, allDay);
        QFETCH(QString, message);

        list("cbPrivacy")->setCurrentIndex(privacy);
        list("cbType")->setCurrentIndex(type);
        date("dtStart")->setDate(start);
        date("dtEnd")->setDate(end);
        time("tmStart")->setTime(startTime);
        time("tmEnd")->setTime(endTime);
        box("chkAllDay")->setChecked(allDay);
        // failedCheck must report the same result as a click on Save, without showing anything.
        QCOMPARE(dialog_->failedCheck().value_or(QString()), message);

        // Attached before the click so a saveRequested emitted by Save is counted.
        QSignalSpy saved(dialog_.get(), &CalendarEntryDialog::saveRequested);
        showActive();
        click(QStringLiteral("btnSave"));
        if (message.isEmpty()) {
            QVERIFY(prompts_->messages.isEmpty());
            QCOMPARE(saved.count(), 1);
            QVERIFY(!dialog_->isVisible());
            QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        } else {
            // A failed check records exactly one warning, under the shared application title, and
            // leaves the dialog open without emitting saveRequested.
            QCOMPARE(prompts_->messages.size(), 1);
            QCOMPARE(prompts_->messages.first().kind, QStringLiteral("warning"));
            QCOMPARE(prompts_->messages.first().title, QStringLiteral("Nodewright"));
            QCOMPARE(prompts_->lastMessageText(), message);
            QCOMPARE(saved.count(), 0);
            QVERIFY(dialog_->isVisible());
        }
    }

    void missingTypeTakesTheFocus()
    {
        dialog_->resetForNew(TCalNodeData::Task, QDateTime(QDate(2024, 3, 5), QTime(9, 0)),
                             QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // Clears the type after the reset has set it, so the type check is the first to fail.
        list("cbType")->setCurrentIndex(-1);
        showActive();
        click(QStringLiteral("btnSave"));
        QCOMPARE(prompts_->lastMessageText(), typeMessage);
        // After the warning the type list holds the focus, ready for a choice.
        QCOMPARE(QApplication::focusWidget(), list("cbType"));
    }

    // Cancel rejects the dialog and emits nothing, even with a loaded entry.
    void cancelSavesNothing()
    {
        QSignalSpy saved(dialog_.get(), &CalendarEntryDialog::saveRequested);
        dialog_->loadEntry(meetingTask());
        showActive();
        click(QStringLiteral("btnCancel"));
        QCOMPARE(saved.count(), 0);
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    }

    void clickingCompletedClosesAndReopens()
    {
        TCalNodeData task = meetingTask();
        // The task ends in the past, so moving its end to now is visible.
        task.DateStart = task.DateEnd = QStringLiteral("2020\\01\\02");
        task.TimeEnd = QStringLiteral("08-00-00");
        dialog_->loadEntry(task);
        showActive();

        // Taken before the click and cut to whole seconds because the stored end keeps only whole
        // seconds.
        const QDateTime before = wholeSecondsNow();
        clickCompleted();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(box("chkCompleted")->isChecked());
        TCalNodeData completed = dialog_->entry();
        QCOMPARE(completed.Status, QStringLiteral("100%"));
        // The end read back must lie between the two readings taken around the click.
        const QDateTime end = *completed.end();
        QVERIFY2(before <= end && end <= after, qPrintable(end.toString(Qt::ISODate)));

        clickCompleted();
        QVERIFY(!box("chkCompleted")->isChecked());
        const TCalNodeData reopened = dialog_->entry();
        // Unticking sets the status to "0%" but keeps the end that ticking moved.
        QCOMPARE(reopened.Status, QStringLiteral("0%"));
        QCOMPARE(reopened.DateEnd, completed.DateEnd);
        QCOMPARE(reopened.TimeEnd, completed.TimeEnd);
    }

    // Only a status of "100%" ticks the box; near-complete and other statuses leave it clear.
    void loadingShowsCompletionWithoutCompleting_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("complete") << "100%" << true;
        QTest::newRow("nearly") << "90%" << false;
        QTest::newRow("deleted") << "Deleted" << false;
    }
    void loadingShowsCompletionWithoutCompleting()
    {
        QFETCH(QString, status);
        QFETCH(bool, ticked);
        showActive();
        // The box starts the other way, so that loading has to turn it.
        if (!ticked)
            clickCompleted();
        TCalNodeData stored = meetingTask();
        stored.Status = status;
        // An end date differing from meetingTask's makes any move of the end by the load visible.
        stored.DateEnd = QStringLiteral("2024\\03\\09");

        dialog_->loadEntry(stored);
        QCOMPARE(box("chkCompleted")->isChecked(), ticked);
        const TCalNodeData shown = dialog_->entry();
        QCOMPARE(shown.Status, status);
        // Ticking by a load must not change the status or move the end, unlike a click.
        QCOMPARE(shown.DateEnd, stored.DateEnd);
        QCOMPARE(shown.TimeEnd, stored.TimeEnd);
    }

    // The end date follows a start moved past it, never backwards: an end on the 5th and a new
    // start on the 8th give an end on the 8th, while a start ten days earlier leaves the 5th.
    void endDateFollowsALaterStart_data()
    {
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("newStart");
        QTest::addColumn<QDate>("expectedEnd");
        const QDate march5(2024, 3, 5);
        QTest::newRow("end before the new start") << march5 << march5.addDays(3) << march5.addDays(3);
        QTest::newRow("end on the new start") << march5 << march5 << march5;
        QTest::newRow("end after the new start") << march5 << march5.addDays(-10) << march5;
        QTest::newRow("a year later") << march5 << march5.addYears(1) << march5.addYears(1);
    }
    void endDateFollowsALaterStart()
    {
        QFETCH(QDate, end);
        QFETCH(QDate, newStart);
        QFETCH(QDate, expectedEnd);
        // The start is first placed a day before the end, so setting the end is not itself changed
        // by the following rule.
        date("dtStart")->setDate(end.addDays(-1));
        date("dtEnd")->setDate(end);
        date("dtStart")->setDate(newStart);
        QCOMPARE(date("dtEnd")->date(), expectedEnd);
    }

    void todayButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("startToday");
        QTest::addColumn<bool>("endToday");
        // The end follows a start moved past it, also by the button.
        QTest::newRow("start") << "btnStartToday" << true << true;
        QTest::newRow("end") << "btnEndToday" << false << true;
    }
    void todayButtons()
    {
        QFETCH(QString, button);
        QFETCH(bool, startToday);
        QFETCH(bool, endToday);
        // Both dates lie in the past, so moving the start to today passes the end.
        const QDate start(2001, 1, 1);
        const QDate end(2001, 1, 2);
        date("dtStart")->setDate(start);
        date("dtEnd")->setDate(end);
        showActive();
        click(button);
        const QDate today = QDate::currentDate();
        QCOMPARE(date("dtStart")->date(), startToday ? today : start);
        QCOMPARE(date("dtEnd")->date(), endToday ? today : end);
    }

    void nowButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("start") << "btnStartNow"
                               << "tmStart"
                               << "tmEnd";
        QTest::newRow("end") << "btnEndNow"
                             << "tmEnd"
                             << "tmStart";
    }
    void nowButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, changed);
        QFETCH(QString, kept);
        // Both times start equal and early, so the time that is not clicked can be checked as left
        // unchanged.
        const QTime early(3, 4, 5);
        time("tmStart")->setTime(early);
        time("tmEnd")->setTime(early);
        showActive();
        const QTime before = wholeSecondsNow().time();
        click(button);
        const QTime after = QTime::currentTime();
        const QTime now = control<DateTimeField>(changed)->time();
        QVERIFY2(before <= now && now <= after, qPrintable(now.toString(Qt::ISODateWithMs)));
        // The time set by the button holds no milliseconds.
        QCOMPARE(now.msec(), 0);
        QCOMPARE(control<DateTimeField>(kept)->time(), early);
    }

    void showsTheUsersLocale_data()
    {
        QTest::addColumn<QString>("localeName");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("de_DE") << "de_DE";
        QTest::newRow("fr_CA") << "fr_CA";
        QTest::newRow("ja_JP") << "ja_JP";
        QTest::newRow("ar_EG") << "ar_EG";
    }
    void showsTheUsersLocale()
    {
        QFETCH(QString, localeName);
        const QLocale locale(localeName);
        // The destructor sets the previous default back even when a check returns from the test
        // early.
        const struct RestoredLocale
        {
            QLocale previous;
            ~RestoredLocale() { QLocale::setDefault(previous); }
        } restore;
        QLocale::setDefault(locale);
        // Built again after the default changes, so this dialog is created under the locale under
        // test.
        dialog_ = std::make_unique<CalendarEntryDialog>();
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));

        const QDate day(2024, 3, 5);
        const QTime moment(13, 5, 9);
        date("dtStart")->setDate(day);
        time("tmStart")->setTime(moment);
        // The date must show in the locale's long format; the time is only checked for its seconds
        // and minutes, in the locale's own digits, since hour and day-period forms vary between
        // locales.
        QCOMPARE(date("dtStart")->text(), locale.toString(day, QLocale::LongFormat));
        const QString shownTime = time("tmStart")->text();
        QVERIFY2(shownTime.contains(locale.toString(moment, QStringLiteral("ss"))), qPrintable(shownTime));
        QVERIFY2(shownTime.contains(locale.toString(moment, QStringLiteral("mm"))), qPrintable(shownTime));
    }

    void titleButtonGivesTheWeekday()
    {
        showActive();
        const QDate before = QDate::currentDate();
        click(QStringLiteral("btnTitleNow"));
        const QString title = control<QLineEdit>("edtTitle")->text();
        const QDate after = QDate::currentDate();
        const QLocale locale;
        // Either weekday is accepted, since the date may change between the two readings around
        // the click.
        QVERIFY2(title == locale.dayName(before.dayOfWeek()) || title == locale.dayName(after.dayOfWeek()),
                 qPrintable(title));
    }

    // The "Schedule" page says what the repeat gives, the end date ending it.
    void theRepeatNoteCountsTheOccurrences_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("weeks");
        QTest::addColumn<QString>("note");
        // A week count of 0 gives the note for no repeat.
        QTest::newRow("no repeat") << QDate(2026, 1, 5) << QDate(2026, 1, 5) << 0 << "Not repeated.";
        QTest::newRow("weekly, ending on its start") << QDate(2026, 1, 5) << QDate(2026, 1, 5) << 1 << "Occurs once";
        // Weekly from the 4th to the 31st gives the 4th, 11th, 18th and 25th; the next, the 1st of
        // the following month, is past the end, so four occurrences.
        QTest::newRow("weekly to the 31st") << QDate(2026, 1, 4) << QDate(2026, 1, 31) << 1 << "Occurs 4 times";
    }
    void theRepeatNoteCountsTheOccurrences()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, weeks);
        QFETCH(QString, note);
        const QLocale previous;
        // A fixed English locale keeps the note's wording predictable; the dialog is built after
        // the change.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        dialog_ = std::make_unique<CalendarEntryDialog>();
        date("dtStart")->setDate(start);
        date("dtEnd")->setDate(end);
        control<QSpinBox>(QStringLiteral("speWeek"))->setValue(weeks);
        const QString shown = control<QLabel>(QStringLiteral("lblRepeats"))->text();
        // Set back before the check, because a failed QVERIFY returns at once and would leave the
        // locale changed.
        QLocale::setDefault(previous);
        QVERIFY2(shown.startsWith(note), qPrintable(shown));
    }

    // The window's focus child is the control that has the focus whenever the dialog is active.
    void showingFocusesTheTitle()
    {
        showActive();
        QCOMPARE(dialog_->focusWidget(), control<QLineEdit>("edtTitle"));

        auto* pages = control<QTabWidget>("PageControl1");
        // Moving to the second page and focusing a control there tests that showing again resets
        // both the page and the focus.
        pages->setCurrentIndex(1);
        control<QSpinBox>("speWeek")->setFocus();
        QCOMPARE(dialog_->focusWidget(), control<QSpinBox>("speWeek"));
        dialog_->hide();
        dialog_->show();
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(dialog_->focusWidget(), control<QLineEdit>("edtTitle"));
    }
};

// Creates the application object the widget tests need and runs each private test slot in order.
QTEST_MAIN(CalendarEntryDialogTest)
#include "tst_calendarentrydialog.moc"
