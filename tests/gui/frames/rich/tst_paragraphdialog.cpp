/*
 * Tests ParagraphDialog::edit on a plain QTextDocument. Each test fills the document with known
 * block formats and queues an answer on ScriptedPrompts that reads or changes the dialog's fields
 * by object name and returns Accepted or Rejected. It then checks the block formats, the modified
 * flag and the undo stack. The fields show points while block formats hold pixels at 0.75 points
 * each (48 px is 36 pt), so every expected value is one such conversion. The tests cover showing
 * the first selected paragraph, writing only the fields that changed to every selected paragraph
 * as one undo step, and writing nothing on cancel.
 */
#include "ScriptedPrompts.h"
#include "gui/frames/rich/ParagraphDialog.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using nw::gui::ParagraphDialog;
using nw::gui::test::ScriptedPrompts;

namespace {

// Three paragraphs with the given formats, unmodified and with nothing to undo.
void fill(QTextDocument& document, const QList<QTextBlockFormat>& formats)
{
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i < formats.size(); ++i) {
        // A new document already has one empty block, so only the second and later formats need a
        // new block.
        if (i > 0)
            cursor.insertBlock();
        cursor.setBlockFormat(formats[i]);
        cursor.insertText(QStringLiteral("paragraph %1").arg(i));
    }
    // Emptying the undo stacks and clearing the modified flag lets a test treat any later undo
    // step or modification as the dialog's doing.
    document.clearUndoRedoStacks();
    document.setModified(false);
}

QTextBlockFormat formatOf(const QTextDocument& document, int block)
{
    // Blocks are numbered from 0 in document order.
    return document.findBlockByNumber(block).blockFormat();
}

// A cursor selecting from the middle of `first` to the middle of `last`.
QTextCursor selecting(QTextDocument& document, int first, int last)
{
    QTextCursor cursor(&document);
    // Each paragraph reads "paragraph N", so an offset of 3 falls inside its text and the
    // selection starts and ends in the middle of paragraphs, not at their edges.
    cursor.setPosition(document.findBlockByNumber(first).position() + 3);
    cursor.setPosition(document.findBlockByNumber(last).position() + 3, QTextCursor::KeepAnchor);
    return cursor;
}

QTextBlockFormat sampleFormat()
{
    // Each pixel value is a whole number of points at 0.75 pt per pixel, so the dialog can show it
    // without rounding.
    QTextBlockFormat format;
    format.setLeftMargin(48);  // 36 pt
    format.setRightMargin(24); // 18 pt
    format.setTextIndent(-16); // -12 pt
    format.setAlignment(Qt::AlignRight);
    format.setTopMargin(20);                                   // 15 pt
    format.setBottomMargin(8);                                 // 6 pt
    format.setLineHeight(16, QTextBlockFormat::MinimumHeight); // 12 pt
    return format;
}

template <typename T> T* child(QDialog& dialog, const char* name)
{
    // qFatal stops the whole run and names the missing widget, so a later line never dereferences
    // a null pointer.
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

} // namespace

class ParagraphDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The second paragraph's margin of 96 px would show as 72 pt, so a left indent of 36 proves
    // the fields come from the first selected paragraph.
    void showsTheFirstSelectedParagraph()
    {
        QTextDocument document;
        QTextBlockFormat second;
        second.setLeftMargin(96);
        fill(document, {sampleFormat(), second});
        QTextCursor cursor = selecting(document, 0, 1);

        ScriptedPrompts prompts;
        QMap<QString, int> shown;
        QString checked;
        QString title;
        bool spacingEnabled = false;
        int lineStep = 0;
        bool rightAligned = true;
        // The answer records the six spin box values, the text of the checked alignment button and
        // the line spacing box's state, then rejects so the document stays as it was.
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            title = dialog.windowTitle();
            for (const char* name :
                 {"LeftIndent", "RightIndent", "FirstIndent", "SpaceBefore", "SpaceAfter", "LineSpacing"}) {
                auto* spin = child<QSpinBox>(dialog, name);
                shown[QLatin1String(name)] = spin->value();
                // rightAligned stays true only if all six boxes align their numbers to the right.
                rightAligned = rightAligned && (spin->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight;
            }
            for (auto* radio : child<QGroupBox>(dialog, "Alignment")->findChildren<QRadioButton*>()) {
                if (radio->isChecked())
                    checked += radio->text();
            }
            spacingEnabled = child<QSpinBox>(dialog, "LineSpacing")->isEnabled();
            lineStep = child<QSpinBox>(dialog, "LineSpacing")->singleStep();
            return int(QDialog::Rejected);
        });

        // A rejected dialog makes edit return false.
        QVERIFY(!ParagraphDialog::edit(nullptr, cursor));

        QCOMPARE(title, QStringLiteral("Paragraph"));
        const QMap<QString, int> expected{{"LeftIndent", 36},  {"RightIndent", 18}, {"FirstIndent", -12},
                                          {"SpaceBefore", 15}, {"SpaceAfter", 6},   {"LineSpacing", 12}};
        QCOMPARE(shown, expected);
        QCOMPARE(checked, QStringLiteral("Right"));
        QVERIFY(spacingEnabled);
        // The line spacing box moves by 5 points per step.
        QCOMPARE(lineStep, 5);
        QVERIFY(rightAligned);
    }

    void appliesAChangedField_data()
    {
        QTest::addColumn<QString>("field"); // a spin box, or a radio button to click
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("lineHeightType"); // -1: left as it was

        // -1 marks rows whose change must leave the line height type alone; other rows name the
        // type it must have afterwards.
        const int kept = -1;
        // clang-format off
        QTest::newRow("left indent") << "LeftIndent" << 27 << int(QTextFormat::BlockLeftMargin) << QVariant(36.0) << kept;
        // Each expected value is the entered points turned back into pixels: 27 pt is 36 px, 9 is
        // 12, -18 is -24, 30 is 40, 3 is 4 and 15 is 20.
        QTest::newRow("right indent") << "RightIndent" << 9 << int(QTextFormat::BlockRightMargin) << QVariant(12.0)
                                      << kept;
        QTest::newRow("hanging first line") << "FirstIndent" << -18 << int(QTextFormat::TextIndent)
                                            << QVariant(-24.0) << kept;
        QTest::newRow("space before") << "SpaceBefore" << 30 << int(QTextFormat::BlockTopMargin) << QVariant(40.0)
                                      << kept;
        QTest::newRow("space after") << "SpaceAfter" << 3 << int(QTextFormat::BlockBottomMargin) << QVariant(4.0)
                                     << kept;
        QTest::newRow("line spacing at least") << "LineSpacing" << 15 << int(QTextFormat::LineHeight)
                                               << QVariant(20.0) << int(QTextBlockFormat::MinimumHeight);
        // 0 in the line spacing box means single spacing: height 0 with type SingleHeight in place
        // of the sample's MinimumHeight.
        QTest::newRow("line spacing 0 is single") << "LineSpacing" << 0 << int(QTextFormat::LineHeight)
                                                  << QVariant(0.0) << int(QTextBlockFormat::SingleHeight);
        // Alignment rows click a radio button, so their value column is not used.
        QTest::newRow("centre") << "AlignmentCenter" << 0 << int(QTextFormat::BlockAlignment)
                                << QVariant(int(Qt::AlignHCenter)) << kept;
        QTest::newRow("left") << "AlignmentLeft" << 0 << int(QTextFormat::BlockAlignment)
                              << QVariant(int(Qt::AlignLeft)) << kept;
        // clang-format on
    }

    void appliesAChangedField()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(int, property);
        QFETCH(QVariant, expected);
        QFETCH(int, lineHeightType);

        QTextDocument document;
        fill(document, {sampleFormat()});
        QTextCursor cursor(&document);
        ScriptedPrompts prompts;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            // The field names are object names of either a spin box or a radio button, so a spin
            // box is looked for first and a radio button is clicked otherwise.
            if (auto* spin = dialog.findChild<QSpinBox*>(field))
                spin->setValue(value);
            else
                dialog.findChild<QRadioButton*>(field)->click();
            return int(QDialog::Accepted);
        });

        QVERIFY(ParagraphDialog::edit(nullptr, cursor));

        QTextBlockFormat after = formatOf(document, 0);
        QCOMPARE(after.property(property), expected);
        QTextBlockFormat before = sampleFormat();
        // Where the row also changes the line height type, that type is checked and then removed
        // from both formats so the comparison below ignores it.
        if (lineHeightType >= 0) {
            QCOMPARE(after.lineHeightType(), lineHeightType);
            after.clearProperty(QTextFormat::LineHeightType);
            before.clearProperty(QTextFormat::LineHeightType);
        }
        // Nothing else moved.
        after.clearProperty(property);
        before.clearProperty(property);
        QCOMPARE(after, before);
        QVERIFY(document.isModified());
    }

    // Justified text, exact and proportional spacing and fractions of a point have no field of
    // their own; confirming must not turn them into what the fields show.
    void keepsWhatTheFieldsCannotShow_data()
    {
        QTest::addColumn<QTextBlockFormat>("format");
        QTest::addColumn<bool>("changeAnotherField");

        QTextBlockFormat justified;
        justified.setAlignment(Qt::AlignJustify);
        QTextBlockFormat exact;
        exact.setLineHeight(20, QTextBlockFormat::FixedHeight);
        QTextBlockFormat oneAndAHalf;
        oneAndAHalf.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        QTextBlockFormat halfPoints;
        // 10 px is 7.5 pt, and the box shows the rounded 8. Writing that 8 back would give about
        // 10.67 px, so a confirm without changes must keep the margin as it was.
        halfPoints.setLeftMargin(10); // 7.5 pt, shown as 8
        halfPoints.setTopMargin(2);   // 1.5 pt, shown as 2
        // Each format is tried once untouched and once with an unrelated field changed, because a
        // change elsewhere must not rewrite these values either.
        for (bool change : {false, true}) {
            const char* suffix = change ? ", space after changed" : "";
            QTest::addRow("justified%s", suffix) << justified << change;
            QTest::addRow("exact%s", suffix) << exact << change;
            QTest::addRow("multiple%s", suffix) << oneAndAHalf << change;
            QTest::addRow("half points%s", suffix) << halfPoints << change;
        }
    }

    void keepsWhatTheFieldsCannotShow()
    {
        QFETCH(QTextBlockFormat, format);
        QFETCH(bool, changeAnotherField);

        QTextDocument document;
        fill(document, {format});
        QTextCursor cursor(&document);
        ScriptedPrompts prompts;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            if (changeAnotherField)
                child<QSpinBox>(dialog, "SpaceAfter")->setValue(6);
            return int(QDialog::Accepted);
        });

        QVERIFY(ParagraphDialog::edit(nullptr, cursor));

        QTextBlockFormat after = formatOf(document, 0);
        if (changeAnotherField) {
            // The bottom margin is the only property allowed to change; once it is removed, the
            // format must equal the original.
            QCOMPARE(after.bottomMargin(), 8.0);
            after.clearProperty(QTextFormat::BlockBottomMargin);
        }
        QCOMPARE(after, format);
        // Confirming without a change must leave the document unmodified, while the change to
        // space after must mark it modified.
        QCOMPARE(document.isModified(), changeAnotherField);
    }

    void changesOnlyTheChangedFieldsOfEachSelectedParagraph()
    {
        // The second paragraph has justified text, a 40 px top margin and 200% proportional
        // spacing, all values the dialog cannot show exactly. The third paragraph is not selected.
        QTextBlockFormat second;
        second.setAlignment(Qt::AlignJustify);
        second.setTopMargin(40);
        second.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        QTextBlockFormat third;
        third.setLeftMargin(4);
        QTextDocument document;
        fill(document, {sampleFormat(), second, third});
        // Blocks 0 and 1 are selected; block 2 lies outside the selection.
        QTextCursor cursor = selecting(document, 0, 1);
        ScriptedPrompts prompts;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            child<QSpinBox>(dialog, "LeftIndent")->setValue(6);
            child<QRadioButton>(dialog, "AlignmentCenter")->click();
            return int(QDialog::Accepted);
        });

        QVERIFY(ParagraphDialog::edit(nullptr, cursor));

        QTextBlockFormat first = sampleFormat();
        // 6 pt becomes 8 px and centre replaces right alignment; every other property of the
        // sample stays.
        first.setLeftMargin(8);
        first.setAlignment(Qt::AlignHCenter);
        QCOMPARE(formatOf(document, 0), first);
        QTextBlockFormat secondAfter = second;
        // The second paragraph gets the same two changes but keeps its own top margin and
        // proportional spacing, even though the dialog showed the first paragraph's values for
        // them.
        secondAfter.setLeftMargin(8);
        secondAfter.setAlignment(Qt::AlignHCenter);
        QCOMPARE(formatOf(document, 1), secondAfter);
        // The unselected third paragraph must be untouched.
        QCOMPARE(formatOf(document, 2), third);

        // One undo step takes back the whole change.
        document.undo();
        QCOMPARE(formatOf(document, 0), sampleFormat());
        QCOMPARE(formatOf(document, 1), second);
        // After one undo nothing is left to undo, so both paragraphs' changes formed a single
        // step.
        QVERIFY(!document.isUndoAvailable());
    }

    void cancelChangesNothing()
    {
        QTextDocument document;
        fill(document, {sampleFormat(), sampleFormat()});
        QTextCursor cursor = selecting(document, 0, 1);
        ScriptedPrompts prompts;
        // Three fields are changed before the answer rejects, so any write would show.
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            child<QSpinBox>(dialog, "LeftIndent")->setValue(1);
            child<QSpinBox>(dialog, "LineSpacing")->setValue(0);
            child<QRadioButton>(dialog, "AlignmentLeft")->click();
            return int(QDialog::Rejected);
        });

        QVERIFY(!ParagraphDialog::edit(nullptr, cursor));

        QCOMPARE(formatOf(document, 0), sampleFormat());
        QCOMPARE(formatOf(document, 1), sampleFormat());
        // Neither the modified flag nor the undo stack may show the cancelled edits.
        QVERIFY(!document.isModified());
        QVERIFY(!document.isUndoAvailable());
    }
};

QTEST_MAIN(ParagraphDialogTest)
#include "tst_paragraphdialog.moc"
