/*
 * Tests DateTimeField and NullableDateEdit by driving them from the keyboard as a user would.
 * FieldWindow puts the field after a button so that Tab reaches it. Each data row sets the default
 * QLocale before the field is built, and the field reads and shows text in that locale. Typed text
 * is committed with Return or by leaving the field. A read value is shown again in the long form,
 * while text that cannot be read stays with a reason in problem(). Other tests check arrow-key
 * stepping, that the widest date text fits, and that a narrow field switches to the short form.
 */
#include "gui/widgets/DateTimeField.h"
#include "gui/widgets/NullableDateEdit.h"
#include "types/common/TypedDates.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace nw;
using namespace nw::gui;

namespace {

// A field after another control in a window, reached with Tab as a user reaches it.
struct FieldWindow
{
    // The button is created before the field, so it comes first in the tab order and one Tab moves
    // focus from it to the field. Both are children of window and are destroyed with it.
    explicit FieldWindow(DateTimeField::Kind kind)
    {
        before = new QPushButton(QStringLiteral("Before"), &window);
        field = new DateTimeField(kind, &window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
    }
    // Returns false when the window never becomes active, since key clicks only reach a focused
    // widget in the active window. Otherwise it returns whether the Tab actually landed on the
    // field, and callers QVERIFY that result.
    bool tabIn()
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        return field->hasFocus();
    }

    // window is declared first so that it exists before the constructor creates children on it.
    // The two pointers below are owned by window, not by the struct.
    QWidget window;
    QPushButton* before;
    DateTimeField* field;
};

} // namespace

// Every date and time field of the program: typed as in any desktop program, read in the user's
// locale, and never cut short.
class TestDateTimeField : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so a locale set by one data row does not carry into the
    // next. Tests that set no locale themselves, such as aNarrowFieldShowsTheShortForm with its
    // "23/09/2026", rely on this British default.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Puts the C locale back once all tests are done.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void typedDates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");      // invalid: not read
        QTest::addColumn<QString>("problem"); // part of the reason given
        // Read when the rows are built, so that "14/3" is expected to land in the current year.
        const QDate today = QDate::currentDate();
        QTest::newRow("British short form") << "en_GB"
                                            << "14/03/1985" << QDate(1985, 3, 14) << "";
        QTest::newRow("British, two-digit year") << "en_GB"
                                                 << "14/3/85" << QDate(1985, 3, 14) << "";
        QTest::newRow("British, other separators") << "en_GB"
                                                   << "14.03.1985" << QDate(1985, 3, 14) << "";
        QTest::newRow("British, digits only") << "en_GB"
                                              << "14031985" << QDate(1985, 3, 14) << "";
        QTest::newRow("American short form") << "en_US"
                                             << "3/14/85" << QDate(1985, 3, 14) << "";
        // In en_US the first number is the month, so 14 is read as a month and refused, with "no
        // month 14" in the reason.
        QTest::newRow("American, a British date") << "en_US"
                                                  << "14/03/1985" << QDate() << "no month 14";
        QTest::newRow("German") << "de_DE"
                                << "14.3.1985" << QDate(1985, 3, 14) << "";
        QTest::newRow("ISO anywhere") << "en_US"
                                      << "1985-03-14" << QDate(1985, 3, 14) << "";
        QTest::newRow("month name") << "en_GB"
                                    << "14 March 1985" << QDate(1985, 3, 14) << "";
        QTest::newRow("month name first, cut") << "en_US"
                                               << "Mar 14, 1985" << QDate(1985, 3, 14) << "";
        // The long form the field itself displays must read back, so shown text round-trips.
        QTest::newRow("the long form shown") << "en_GB"
                                             << "Thursday, 14 March 1985" << QDate(1985, 3, 14) << "";
        QTest::newRow("German month name") << "de_DE"
                                           << "14. März 1985" << QDate(1985, 3, 14) << "";
        QTest::newRow("day and month: this year") << "en_GB"
                                                  << "14/3" << QDate(today.year(), 3, 14) << "";
        QTest::newRow("no such day") << "en_GB"
                                     << "30/02/1985" << QDate() << "February 1985 has no day 30";
        QTest::newRow("not a month") << "en_GB"
                                     << "14 Marchx 1985" << QDate() << "not a month";
        // A lone number gives too few parts, and the reason asks for all three.
        QTest::newRow("too few") << "en_GB"
                                 << "1985" << QDate() << "a day, a month and a year";
    }
    void typedDates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, problem);
        QLocale::setDefault(QLocale(locale));
        FieldWindow shown(DateTimeField::Kind::Date);
        DateTimeField& field = *shown.field;
        // A known earlier value lets the failure rows check that nothing changed.
        field.setDate(QDate(2000, 1, 1));
        // The spy is created after setDate, so it counts only the edit made by this row's typing.
        QSignalSpy edited(&field, &DateTimeField::edited);
        QVERIFY(shown.tabIn());
        // Reached from the keyboard the text is taken whole: what is typed replaces it. (QTest
        // types ASCII only; other letters are put in as an input method would.)
        const bool ascii = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            QTest::keyClicks(&field, typed);
        else
            field.insert(typed);
        // Return commits the typed text.
        QTest::keyClick(&field, Qt::Key_Return);
        // On success there is exactly one edited signal, and the text is redrawn in the current
        // locale's long form. For example, en_GB "14/3/85" becomes the long form of 14 March 1985.
        if (date.isValid()) {
            QCOMPARE(field.date(), date);
            QCOMPARE(edited.count(), 1);
            QCOMPARE(field.text(), QLocale().toString(date, QLocale::LongFormat));
            QVERIFY(field.problem().isEmpty());
        } else {
            // On failure the old 1 January 2000 stays, no signal fires, and problem() names both
            // the reason and the text typed.
            QCOMPARE(field.date(), QDate(2000, 1, 1));
            QCOMPARE(edited.count(), 0);
            QVERIFY2(field.problem().contains(problem), qPrintable(field.problem()));
            QVERIFY(field.problem().contains(typed));
            QCOMPARE(field.text(), typed); // kept for mending
        }
    }

    void typedTimes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");
        QTest::newRow("hours and minutes") << "en_GB"
                                           << "9:30" << QTime(9, 30);
        QTest::newRow("with seconds") << "en_GB"
                                      << "21.30.15" << QTime(21, 30, 15);
        QTest::newRow("digits only") << "en_GB"
                                     << "2130" << QTime(21, 30);
        // Three digits are read as one hour digit and two minute digits: "930" gives 9:30.
        QTest::newRow("three digits") << "en_GB"
                                      << "930" << QTime(9, 30);
        QTest::newRow("pm") << "en_US"
                            << "9:30 pm" << QTime(21, 30);
        QTest::newRow("PM without a blank") << "en_US"
                                            << "12PM" << QTime(12, 0);
        // In 12-hour form, 12 am is the hour after midnight, so "12:15 am" is 00:15, while "12PM"
        // above is noon.
        QTest::newRow("midnight in 12 hours") << "en_US"
                                              << "12:15 am" << QTime(0, 15);
        QTest::newRow("no such hour") << "en_GB"
                                      << "25:00" << QTime();
        QTest::newRow("no such minute") << "en_GB"
                                        << "10:61" << QTime();
        QTest::newRow("13 pm") << "en_US"
                               << "13 pm" << QTime();
        QTest::newRow("words") << "en_GB"
                               << "teatime" << QTime();
    }
    void typedTimes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        QLocale::setDefault(QLocale(locale));
        FieldWindow shown(DateTimeField::Kind::Time);
        DateTimeField& field = *shown.field;
        field.setTime(QTime(8, 0));
        QVERIFY(shown.tabIn());
        QTest::keyClicks(&field, typed);
        QTest::keyClick(&field, Qt::Key_Return);
        // When a row expects no time, the preset 8:00 must survive. problem() is empty exactly
        // when the text was read.
        QCOMPARE(field.time(), time.isValid() ? time : QTime(8, 0));
        QCOMPARE(field.problem().isEmpty(), time.isValid());
    }

    // Leaving a field with text that does not read shows its value again and says why.
    void leavingWithUnreadTextKeepsTheValue()
    {
        FieldWindow shown(DateTimeField::Kind::Date);
        DateTimeField* field = shown.field;
        field->setDate(QDate(2026, 12, 13));
        QVERIFY(shown.tabIn());
        QTest::keyClicks(field, QStringLiteral("31/31/2026"));
        // Shift+Tab leaves the field. Leaving commits like Return does, so the unread "31/31/2026"
        // is replaced by the kept value's long form, and the reason stays in problem().
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(shown.before->hasFocus());
        QCOMPARE(field->date(), QDate(2026, 12, 13));
        QCOMPARE(field->text(), QLocale().toString(QDate(2026, 12, 13), QLocale::LongFormat));
        QVERIFY2(field->problem().contains(QLatin1String("no month 31")), qPrintable(field->problem()));
    }

    // Up and Down move one day across month ends. 2026 is not a leap year, so Up from 28 February
    // gives 1 March, and two Downs give 27 February.
    void upAndDownStepADay()
    {
        DateTimeField field(DateTimeField::Kind::Date);
        field.setDate(QDate(2026, 2, 28));
        field.show();
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_Up);
        QCOMPARE(field.date(), QDate(2026, 3, 1));
        QTest::keyClick(&field, Qt::Key_Down);
        QTest::keyClick(&field, Qt::Key_Down);
        QCOMPARE(field.date(), QDate(2026, 2, 27));
    }

    // The field is wide enough for the longest text its format makes in its font.
    void theLongestTextFits_data()
    {
        // Each locale is paired with its own point size, so width is checked at both small and
        // large fonts.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("points");
        QTest::newRow("British") << "en_GB" << 9;
        QTest::newRow("American, large") << "en_US" << 16;
        QTest::newRow("German") << "de_DE" << 11;
    }
    void theLongestTextFits()
    {
        QFETCH(QString, locale);
        QFETCH(int, points);
        QLocale::setDefault(QLocale(locale));
        QDialog dialog;
        QFont font = dialog.font();
        font.setPointSize(points);
        dialog.setFont(font);
        auto* field = new DateTimeField(DateTimeField::Kind::Date, &dialog);
        auto* layout = new QHBoxLayout(&dialog);
        layout->addWidget(field);
        dialog.adjustSize();
        // Asking for width 10 shrinks the dialog to its layout minimum, so the room left comes
        // only from the field's own minimum size.
        dialog.resize(10, dialog.height()); // as small as the layout lets it be
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The date has a long weekday name and a long month name, so it makes a long text.
        const QDate widest(2026, 9, 23); // a Wednesday in September
        field->setDate(widest);
        const int needed = field->fontMetrics().horizontalAdvance(field->text());
        // The room is the contents rectangle less the text margins, and it must be strictly wider
        // than the text's advance.
        const QRect room = field->contentsRect().marginsRemoved(field->textMargins());
        QVERIFY2(room.width() > needed, qPrintable(QStringLiteral("%1 <= %2").arg(room.width()).arg(needed)));
    }

    // Kept narrower than its long form by a layout, as the contact's details are, the field shows
    // the short form whole; given the room again, the long form.
    void aNarrowFieldShowsTheShortForm()
    {
        DateTimeField field(DateTimeField::Kind::Date);
        field.setDate(QDate(2026, 9, 23));
        // Width is set to minimumSizeHint, narrower than the long form needs, so the field falls
        // back to the en_GB short form "23/09/2026".
        field.resize(field.minimumSizeHint().width(), field.sizeHint().height());
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QCOMPARE(field.text(), QStringLiteral("23/09/2026"));
        // At sizeHint there is room for the long form again, and the text changes back without any
        // typing.
        field.resize(field.sizeHint());
        QCOMPARE(field.text(), QStringLiteral("Wednesday, 23 September 2026"));
        // Committing the displayed long form must give the same date back.
        QVERIFY(field.commit()); // the text shown always reads back as the value
        QCOMPARE(field.date(), QDate(2026, 9, 23));
    }

    // NullableDateEdit wraps an editor reached through edit(); typing goes to that inner editor
    // after the Tab.
    void theBirthdayFieldTakesTheShortForm()
    {
        QWidget window;
        auto* before = new QPushButton(QStringLiteral("Before"), &window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        auto* born = new NullableDateEdit(&window);
        layout->addWidget(born);
        NullableDateEdit& birthday = *born;
        QSignalSpy edited(&birthday, &NullableDateEdit::dateEdited);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTest::keyClicks(birthday.edit(), QStringLiteral("14/03/1985"));
        QTest::keyClick(birthday.edit(), Qt::Key_Return);
        QCOMPARE(birthday.date(), QDate(1985, 3, 14));
        QCOMPARE(edited.count(), 1);
        // Emptied by typing, too: no date.
        birthday.edit()->selectAll();
        QTest::keyClick(birthday.edit(), Qt::Key_Delete);
        QTest::keyClick(birthday.edit(), Qt::Key_Return);
        QVERIFY(birthday.isEmpty());
        // Clearing the text and pressing Return is a second edit that leaves the date empty.
        QCOMPARE(edited.count(), 2);
    }
};

// QTEST_MAIN supplies main(), creating the application that the widgets need and running every
// private slot as a test.
QTEST_MAIN(TestDateTimeField)
#include "tst_datetimefield.moc"
