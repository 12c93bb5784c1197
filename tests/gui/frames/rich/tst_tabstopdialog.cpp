/*
 * Tests the tab stop dialog by driving its widgets from inside a scripted dialog answer. Each test
 * fills a QTextDocument with paragraphs that carry rich tab stops and queues a callback on
 * ScriptedPrompts. It then calls TabStopDialog::edit on a cursor. The callback gets the dialog,
 * works its controls through the Tabs helper, records what they show, and returns Accepted or
 * Rejected. Afterwards the test compares the stops stored in the block formats, the document's
 * modified flag and any messages ScriptedPrompts collected. The answer has to be queued before
 * edit is called, because edit runs the dialog and takes the queued answer then.
 */
#include "ScriptedPrompts.h"
#include "gui/frames/rich/TabStopDialog.h"
#include "types/rich/MeasureUnits.h"
#include "types/rich/RichFormat.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace nw {

// Readable failures: "1440/2/1" is position in twips, alignment, leader.
char* toString(const RichTabStop& stop)
{
    // QTest finds this overload by argument-dependent lookup when a QCOMPARE of two RichTabStop
    // values fails, and prints the string QTest::toString builds.
    return QTest::toString(QStringLiteral("%1/%2/%3").arg(stop.twips).arg(stop.alignment).arg(stop.leader));
}

} // namespace nw

using nw::RichTabStop;
using nw::gui::TabStopDialog;
using nw::gui::test::ScriptedPrompts;

namespace {

// Every rejected position must produce exactly this message text, which typedPositions checks for
// each collected message.
const QString invalid = QStringLiteral("This is not a valid tab stop.");

// Positions are shown and read with the system locale's decimal separator.
QString loc(QString text)
{
    // The text is taken by value, so only the copy changes; under a comma locale "1.27 cm" becomes
    // "1,27 cm". Texts with no period, such as "1 in", pass through unchanged.
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Applies loc to every entry so that whole expected row lists can be compared in one call.
QStringList loc(QStringList texts)
{
    for (QString& text : texts)
        text = loc(text);
    return texts;
}

// The dialog's controls, as a person would use them.
struct Tabs
{
    // The dialog is the one handed to the scripted answer and is valid only while that answer
    // runs.
    QDialog& dialog;

    // Looks widgets up by object name anywhere under the dialog.
    template <typename T> T* get(const QString& name) const
    {
        T* widget = dialog.findChild<T*>(name);
        // A missing name stops the whole run with a message here, instead of giving back null and
        // crashing later at the call site.
        if (!widget)
            qFatal("no %s", qPrintable(name));
        return widget;
    }
    QLineEdit* field() const { return get<QLineEdit>(QStringLiteral("edtTabStopPosition")); }
    QListWidget* list() const { return get<QListWidget>(QStringLiteral("lsbTabStopPositions")); }
    QComboBox* units() const { return get<QComboBox>(QStringLiteral("cmbMeasurementUnits")); }
    QPushButton* button(const char* name) const { return get<QPushButton>(QLatin1String(name)); }
    QRadioButton* radio(const char* name) const { return get<QRadioButton>(QLatin1String(name)); }

    // Types a position and clicks Set, which adds a stop or updates the one already at that
    // position.
    void set(const QString& text) const
    {
        field()->setText(text);
        button("btnSet")->click();
    }
    // The radios are clicked before Set so the new or updated stop takes this alignment and
    // leader.
    void set(const QString& text, const char* alignment, const char* leader) const
    {
        radio(alignment)->click();
        radio(leader)->click();
        set(text);
    }
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // The texts of the checked alignment and leader buttons.
    QString checked() const
    {
        QStringList texts;
        for (const char* group : {"grpAlignment", "grpLeader"}) {
            for (auto* radio : get<QGroupBox>(QLatin1String(group))->findChildren<QRadioButton*>()) {
                if (radio->isChecked())
                    texts << radio->text();
            }
        }
        return texts.join(QLatin1Char('|'));
    }
    // findText needs the exact displayed unit name, such as "Inches".
    void selectUnit(const QString& name) const { units()->setCurrentIndex(units()->findText(name)); }
};

// Builds one paragraph per inner list, each holding "a\tb\tc". The first paragraph uses the block
// the document starts with, and each later one gets a new block.
void fill(QTextDocument& document, const QList<QList<RichTabStop>>& paragraphs)
{
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        QTextBlockFormat format;
        nw::setRichTabStops(format, paragraphs[i]);
        cursor.setBlockFormat(format);
        cursor.insertText(QStringLiteral("a\tb\tc"));
    }
    // Resetting undo history and the modified flag means isModified afterwards reflects only what
    // the dialog changed.
    document.clearUndoRedoStacks();
    document.setModified(false);
}

// Reads the stops back from the block with the given 0-based number.
QList<RichTabStop> stopsOf(const QTextDocument& document, int block = 0)
{
    return nw::richTabStops(document.findBlockByNumber(block).blockFormat());
}

QList<int> positionsOf(const QList<RichTabStop>& stops)
{
    QList<int> twips;
    for (const RichTabStop& stop : stops)
        twips << stop.twips;
    return twips;
}

// Runs the dialog on the first paragraph of `document` with `script`, which says whether to confirm.
bool run(QTextDocument& document, ScriptedPrompts& prompts, const std::function<bool(const Tabs&)>& script)
{
    prompts.dialogAnswers.push_back(
        [&](QDialog& dialog) { return int(script(Tabs{dialog}) ? QDialog::Accepted : QDialog::Rejected); });
    // A cursor at the start with no selection covers only the first paragraph. edit's result tells
    // whether the dialog was accepted, not whether anything changed.
    QTextCursor cursor(&document);
    return TabStopDialog::edit(nullptr, cursor);
}

} // namespace

class TabStopDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // With no stops, the field is empty, Set and Clear are disabled, the unit is Centimeters, and
    // Left plus the first leader are checked.
    void opensWithoutStops()
    {
        QTextDocument document;
        fill(document, {{}});
        ScriptedPrompts prompts;
        QStringList unitNames;
        QList<int> unitIndexes;
        QString unit, field, checked, title;
        bool setEnabled = true, clearEnabled = true;
        QVERIFY(!run(document, prompts, [&](const Tabs& tabs) {
            title = tabs.dialog.windowTitle();
            for (int i = 0; i < tabs.units()->count(); ++i) {
                unitNames << tabs.units()->itemText(i);
                unitIndexes << tabs.units()->itemData(i).toInt();
            }
            unit = tabs.units()->currentText();
            field = tabs.field()->text();
            checked = tabs.checked();
            setEnabled = tabs.button("btnSet")->isEnabled();
            clearEnabled = tabs.button("btnClear")->isEnabled();
            return false;
        }));
        QCOMPARE(title, QStringLiteral("Tabs"));
        // Names are listed alphabetically, and each item's data is checked separately from that
        // display order.
        QCOMPARE(unitNames, QStringList({"Centimeters", "Inches", "Millimeters", "Picas", "Points"}));
        QCOMPARE(unitIndexes, QList<int>({1, 0, 2, 4, 3}));
        QCOMPARE(unit, QStringLiteral("Centimeters"));
        QVERIFY(field.isEmpty());
        QCOMPARE(checked, QStringLiteral("&Left|&1 None"));
        QVERIFY(!setEnabled);
        QVERIFY(!clearEnabled);
    }

    // Stops are listed in the order stored. The first row is selected and its alignment and leader
    // are shown, so 720 twips (half an inch) appears as 1.27 cm.
    void opensWithTheFirstStopShown()
    {
        QTextDocument document;
        fill(document,
             {{{720, RichTabStop::Right, RichTabStop::Dots}, {1440, RichTabStop::Left, RichTabStop::NoLeader}}});
        ScriptedPrompts prompts;
        QStringList rows;
        QString field, checked;
        int current = -1;
        QVERIFY(!run(document, prompts, [&](const Tabs& tabs) {
            rows = tabs.rows();
            current = tabs.list()->currentRow();
            field = tabs.field()->text();
            checked = tabs.checked();
            return false;
        }));
        QCOMPARE(rows, loc(QStringList{"1.27 cm", "2.54 cm"}));
        QCOMPARE(current, 0);
        QCOMPARE(field, loc("1.27 cm"));
        QCOMPARE(checked, QStringLiteral("&Right|&2 ......."));
    }

    // Each row types several positions in turn and gives the resulting list rows, stored twips and
    // number of error messages.
    void typedPositions_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("twips");
        QTest::addColumn<int>("errors");

        // clang-format off
        QTest::newRow("one stop in four units") << QStringList{"2.54 cm", "1 in", "72 pt", "6 pi"}
                                                << QStringList{"2.54 cm"} << QList<int>{1440} << 0;
        // The expected values are consistent with whole-point rounding. 1 cm is about 566.9 twips,
        // or 28.35 pt, which becomes 28 pt = 560 twips and is shown again as 0.99 cm.
        QTest::newRow("a bare number is in centimetres") << QStringList{"1"} << QStringList{"0.99 cm"}
                                                         << QList<int>{560} << 0;
        // Likewise 2 cm gives 56.7 pt, which becomes 57 pt = 1140 twips, and 3 cm gives 85 pt =
        // 1700 twips. The rows are sorted whatever the typing order.
        QTest::newRow("kept sorted") << QStringList{"3", "1", "2"} << QStringList{"0.99 cm", "2.01 cm", "3 cm"}
                                     << QList<int>{560, 1140, 1700} << 0;
        QTest::newRow("decimal separator") << QStringList{"1.27"} << QStringList{"1.27 cm"} << QList<int>{720} << 0;
        // Halves go to the even point: 2.5 pt gives 2 pt = 40 twips and 3.5 pt gives 4 pt = 80
        // twips.
        QTest::newRow("half point to even") << QStringList{"2.5 pt", "3.5 pt"} << QStringList{"0.07 cm", "0.14 cm"}
                                            << QList<int>{40, 80} << 0;
        // 22 in is 1584 pt = 31680 twips, the largest accepted position. The next row rejects 1585
        // pt.
        QTest::newRow("widest") << QStringList{"22 in"} << QStringList{"55.88 cm"} << QList<int>{31680} << 0;
        // A rejected entry leaves the stops already set in place and adds a single message.
        QTest::newRow("junk keeps the list") << QStringList{"1", "abc"} << QStringList{"0.99 cm"} << QList<int>{560}
                                             << 1;
        // Zero, a negative value, 1585 pt, 0.4 pt, a unit with no number and a blank are each
        // rejected with their own message, so nothing is stored.
        QTest::newRow("out of range") << QStringList{"0", "-1", "1585 pt", "0.4 pt", "cm", " "} << QStringList{}
                                      << QList<int>{} << 6;
        // clang-format on
    }

    void typedPositions()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, twips);
        QFETCH(int, errors);

        QTextDocument document;
        fill(document, {{}});
        ScriptedPrompts prompts;
        QStringList shown;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            // Typed texts are localized so that a period entered in the data matches the locale's
            // separator.
            for (const QString& text : typed)
                tabs.set(loc(text));
            shown = tabs.rows();
            return true;
        }));

        QCOMPARE(shown, loc(rows));
        QCOMPARE(positionsOf(stopsOf(document)), twips);
        QCOMPARE(prompts.messages.size(), errors);
        for (const auto& message : std::as_const(prompts.messages))
            QCOMPARE(message.text, invalid);
        // Confirming the dialog marks the document modified only when a stop was actually stored.
        QCOMPARE(document.isModified(), !twips.isEmpty());
    }

    // 72 pt equals the 1 in already set, so the second Set replaces that stop's alignment and
    // leader. The field then shows the position in the current unit.
    void settingAnExistingPositionUpdatesIt()
    {
        QTextDocument document;
        fill(document, {{}});
        ScriptedPrompts prompts;
        QString field;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            tabs.set(QStringLiteral("1 in"));
            tabs.set(QStringLiteral("72 pt"), "rbAlignRight", "rbLeaderDots");
            field = tabs.field()->text();
            return true;
        }));
        QCOMPARE(field, loc("2.54 cm"));
        QCOMPARE(stopsOf(document), QList<RichTabStop>({{1440, RichTabStop::Right, RichTabStop::Dots}}));
    }

    // Four stops with different settings are set. Each row is then reselected to check that
    // selecting a row brings back that stop's own radios.
    void alignmentAndLeaderKeptPerStop()
    {
        QTextDocument document;
        fill(document, {{}});
        ScriptedPrompts prompts;
        QStringList shown;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            tabs.set(QStringLiteral("1 in"), "rbAlignCenter", "rbLeaderDashes");
            tabs.set(QStringLiteral("2 in"), "rbAlignDecimal", "rbLeaderEquals");
            tabs.set(QStringLiteral("3 in"), "rbAlignRight", "rbLeaderUnderline");
            tabs.set(QStringLiteral("4 in"), "rbAlignBar", "rbAlignBar"); // leaders are off for a bar
            for (int row = 0; row < 4; ++row) {
                tabs.list()->setCurrentRow(row);
                shown << tabs.checked();
            }
            return true;
        }));
        QCOMPARE(shown, QStringList({"&Center|&3 -------", "&Decimal|&5 ====", "&Right|&4 ____", "&Bar|&4 ____"}));
        const QList<RichTabStop> expected{{1440, RichTabStop::Center, RichTabStop::Dashes},
                                          {2880, RichTabStop::Decimal, RichTabStop::Equals},
                                          {4320, RichTabStop::Right, RichTabStop::Underline},
                                          {5760, RichTabStop::Bar, RichTabStop::Underline}};
        QCOMPARE(stopsOf(document), expected);
        // What Qt draws: a bar tab moves no text, a decimal tab aligns on the decimal point.
        const QList<QTextOption::Tab> qtTabs = document.begin().blockFormat().tabPositions();
        QCOMPARE(qtTabs.size(), 3);
        QCOMPARE(qtTabs[0].type, QTextOption::CenterTab);
        QCOMPARE(qtTabs[0].position, 96.0);
        QCOMPARE(qtTabs[1].type, QTextOption::DelimiterTab);
        QCOMPARE(qtTabs[2].type, QTextOption::RightTab);
    }

    // Choosing Bar disables every leader radio, None included, and choosing another alignment
    // enables them again. The run result is ignored because the script cancels.
    void barTurnsTheLeadersOff()
    {
        QTextDocument document;
        fill(document, {{}});
        ScriptedPrompts prompts;
        QList<bool> enabled;
        run(document, prompts, [&](const Tabs& tabs) {
            enabled << tabs.radio("rbLeaderDots")->isEnabled();
            tabs.radio("rbAlignBar")->click();
            enabled << tabs.radio("rbLeaderDots")->isEnabled() << tabs.radio("rbLeaderNone")->isEnabled();
            tabs.radio("rbAlignDecimal")->click();
            enabled << tabs.radio("rbLeaderDots")->isEnabled();
            return false;
        });
        QCOMPARE(enabled, QList<bool>({true, false, false, true}));
    }

    // Thirty-two stops at 1 to 32 pt give 20 to 640 twips. A 33rd is refused with a message that
    // mentions 32.
    void atMost32Stops()
    {
        QTextDocument document;
        fill(document, {{}});
        ScriptedPrompts prompts;
        int countAfterRefusal = 0;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            for (int points = 1; points <= 32; ++points)
                tabs.set(QStringLiteral("%1 pt").arg(points));
            tabs.set(QStringLiteral("33 pt"));
            countAfterRefusal = tabs.list()->count();
            // 5 pt is already the fifth stop (100 twips), so at the limit it is updated rather
            // than refused.
            tabs.set(QStringLiteral("5 pt"), "rbAlignRight", "rbLeaderNone"); // updating still works
            return true;
        }));
        QCOMPARE(countAfterRefusal, 32);
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].text.contains(QLatin1String("32")));
        const QList<RichTabStop> stops = stopsOf(document);
        QCOMPARE(stops.size(), 32);
        QCOMPARE(stops[4], (RichTabStop{100, RichTabStop::Right, RichTabStop::NoLeader}));
        QCOMPARE(stops.last().twips, 640);
    }

    // Each row gives the row to clear among 1, 2 and 3 inches, the twips that remain, and the row
    // selected afterwards.
    void clear_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("nowSelected");

        QTest::newRow("first") << 0 << QList<int>{2880, 4320} << 0;
        QTest::newRow("middle") << 1 << QList<int>{1440, 4320} << 1;
        // After clearing the last row the selection moves to the new last row. After clearing any
        // other row, the same index selects the row that moved up.
        QTest::newRow("last of three selects the new last") << 2 << QList<int>{1440, 2880} << 1;
    }

    void clear()
    {
        QFETCH(int, selected);
        QFETCH(QList<int>, left);
        QFETCH(int, nowSelected);

        QTextDocument document;
        fill(document, {{{1440, 0, 0}, {2880, 0, 0}, {4320, 0, 0}}});
        ScriptedPrompts prompts;
        int current = -1;
        QString field;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            tabs.list()->setCurrentRow(selected);
            tabs.button("btnClear")->click();
            current = tabs.list()->currentRow();
            field = tabs.field()->text();
            return true;
        }));
        QCOMPARE(positionsOf(stopsOf(document)), left);
        QCOMPARE(current, nowSelected);
        // 1 is the item data of Centimeters in the unit list, the default unit. The field must
        // show the newly selected stop in that form.
        QCOMPARE(field, nw::formatTabPosition(left[nowSelected], 1));
    }

    // Clear All empties the list, the field and the selection and disables Set. Qt's own tab
    // positions must be emptied along with the rich stops.
    void clearAll()
    {
        QTextDocument document;
        fill(document, {{{1440, 0, 0}, {2880, 3, 1}}});
        ScriptedPrompts prompts;
        QString field;
        int current = 0;
        bool setEnabled = true;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            tabs.button("btnClearAll")->click();
            field = tabs.field()->text();
            current = tabs.list()->currentRow();
            setEnabled = tabs.button("btnSet")->isEnabled();
            return true;
        }));
        QVERIFY(stopsOf(document).isEmpty());
        QVERIFY(document.begin().blockFormat().tabPositions().isEmpty());
        QVERIFY(field.isEmpty());
        QCOMPARE(current, -1);
        QVERIFY(!setEnabled);
    }

    // Up and Down in the position field move the list selection, and it stops at both ends without
    // wrapping. Alt+Down leaves the selection where it is.
    void keysInThePositionField()
    {
        QTextDocument document;
        fill(document, {{{1440, 0, 0}, {2880, 0, 0}, {4320, 0, 0}}});
        ScriptedPrompts prompts;
        QList<int> rows;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            QLineEdit* field = tabs.field();
            // Starting at row 0, three Downs give 1, 2 and then 2 again at the end, and Up gives
            // 1.
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
                QTest::keyClick(field, key);
                rows << tabs.list()->currentRow();
            }
            QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
            rows << tabs.list()->currentRow();
            // Four Ups from row 1 end at row 0.
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(field, Qt::Key_Up);
            rows << tabs.list()->currentRow();
            // Enter sets the typed stop and keeps the dialog open.
            field->setText(QStringLiteral("5 in"));
            QTest::keyClick(field, Qt::Key_Return);
            rows << tabs.list()->currentRow();
            // The script confirms only if the dialog's result is still 0 and it is not visible
            // after Return. Otherwise run returns false and the QVERIFY fails.
            return tabs.dialog.result() == 0 && tabs.dialog.isVisible() == false;
        }));
        QCOMPARE(rows, QList<int>({1, 2, 2, 1, 1, 0, 3}));
        QCOMPARE(positionsOf(stopsOf(document)), QList<int>({1440, 2880, 4320, 7200}));
    }

    // Switching the unit rewrites the rows and the field in that unit. A bare number typed
    // afterwards is read in the new unit, so 18 means 18 pt = 360 twips, listed before 36 pt and
    // 72 pt.
    void changingTheUnitRedraws()
    {
        QTextDocument document;
        fill(document, {{{720, 0, 0}, {1440, 0, 0}}});
        ScriptedPrompts prompts;
        QStringList rows;
        QString field;
        QVERIFY(!run(document, prompts, [&](const Tabs& tabs) {
            tabs.list()->setCurrentRow(1);
            tabs.selectUnit(QStringLiteral("Inches"));
            rows = tabs.rows();
            field = tabs.field()->text();
            tabs.selectUnit(QStringLiteral("Points"));
            tabs.set(QStringLiteral("18")); // now in points
            rows += tabs.rows();
            return false;
        }));
        QCOMPARE(rows, loc(QStringList{"0.5 in", "1 in", "18 pt", "36 pt", "72 pt"}));
        QCOMPARE(field, QStringLiteral("1 in"));
    }

    // Stops read from a document keep their exact twips and a leader without a button.
    void stopsFromTheDocumentSurvive()
    {
        // 710 and 1001 twips are not whole points, and ThickLine has no leader radio. Both must
        // survive a round trip through the dialog untouched.
        const QList<RichTabStop> kept{{710, RichTabStop::Left, RichTabStop::ThickLine},
                                      {1001, RichTabStop::Bar, RichTabStop::Dots}};
        QTextDocument document;
        fill(document, {kept});
        ScriptedPrompts prompts;
        // Confirming without edits writes nothing, so the document stays unmodified.
        QVERIFY(run(document, prompts, [](const Tabs&) { return true; }));
        QCOMPARE(stopsOf(document), kept);
        QVERIFY(!document.isModified());

        QString checked;
        QVERIFY(run(document, prompts, [&](const Tabs& tabs) {
            checked = tabs.checked();
            tabs.radio("rbAlignRight")->click();
            // Set uses the field's shown text for the selected first stop. It changes only that
            // stop's alignment and keeps its exact twips and its leader.
            tabs.button("btnSet")->click(); // the shown first stop: changes alignment, keeps place and leader
            tabs.set(QStringLiteral("3 in"), "rbAlignLeft", "rbLeaderNone");
            return true;
        }));
        QCOMPARE(checked, QStringLiteral("&Left"));
        QCOMPARE(stopsOf(document), QList<RichTabStop>({{710, RichTabStop::Right, RichTabStop::ThickLine},
                                                        {1001, RichTabStop::Bar, RichTabStop::Dots},
                                                        {4320, RichTabStop::Left, RichTabStop::NoLeader}}));
    }

    // Edits made inside a rejected dialog, even Clear All, leave the stops and the modified flag
    // as they were.
    void cancelChangesNothing()
    {
        const QList<RichTabStop> stops{{1440, RichTabStop::Right, RichTabStop::Dots}};
        QTextDocument document;
        fill(document, {stops});
        ScriptedPrompts prompts;
        QVERIFY(!run(document, prompts, [](const Tabs& tabs) {
            tabs.set(QStringLiteral("2 in"));
            tabs.button("btnClearAll")->click();
            return false;
        }));
        QCOMPARE(stopsOf(document), stops);
        QVERIFY(!document.isModified());
    }

    // "changed" adds a stop before accepting, and "confirmed unchanged" accepts with no edit.
    void aChangedListGoesToEverySelectedParagraph_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("changed") << true;
        QTest::newRow("confirmed unchanged") << false;
    }

    void aChangedListGoesToEverySelectedParagraph()
    {
        QFETCH(bool, change);
        const QList<RichTabStop> first{{1440, 0, 0}};
        const QList<RichTabStop> second{{720, 2, 1}};
        const QList<RichTabStop> third{{2880, 1, 0}};
        QTextDocument document;
        fill(document, {first, second, third});
        ScriptedPrompts prompts;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            if (change)
                Tabs{dialog}.set(QStringLiteral("2 in"));
            return int(QDialog::Accepted);
        });
        QTextCursor cursor(&document);
        // Selecting from the document start to one character into the second paragraph covers
        // paragraphs 0 and 1 and leaves paragraph 2 outside.
        cursor.setPosition(document.findBlockByNumber(1).position() + 1, QTextCursor::KeepAnchor);

        QVERIFY(TabStopDialog::edit(nullptr, cursor));

        // The dialog starts from the first paragraph's list, so adding 2 in gives 1 and 2 inches.
        // That list then replaces the stops of every covered paragraph.
        const QList<RichTabStop> changed{{1440, 0, 0}, {2880, 0, 0}};
        QCOMPARE(stopsOf(document, 0), change ? changed : first);
        QCOMPARE(stopsOf(document, 1), change ? changed : second);
        QCOMPARE(stopsOf(document, 2), third);
        // An accepted dialog with no edit leaves each paragraph's own stops and does not mark the
        // document modified.
        QCOMPARE(document.isModified(), change);
    }
};

// QTEST_MAIN provides main, which creates the application and runs each private slot. The moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TabStopDialogTest)
#include "tst_tabstopdialog.moc"
