/*
 * Tests the item Properties dialog. showFor fills the dialog from a TNodeData, shows it without
 * blocking and binds it to that item's ID. Update checks the edited fields, then passes both the
 * original and the edited item to the update handler. A non-empty answer from the handler is shown
 * as a warning and keeps the dialog open. init installs a handler that records each call in calls_
 * and returns handlerAnswer_. Dates appear in the default locale's form and are written back in
 * the package's stored form. A bad number or date is refused with a message naming the field,
 * before the handler is called.
 */
#include "ScriptedPrompts.h"
#include "gui/BalloonHint.h"
#include "gui/IconLibrary.h"
#include "gui/dialogs/PropertiesDialog.h"
#include "store/ItemKinds.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using nw::TNodeData;
using nw::gui::BalloonHint;
using nw::gui::PropertiesDialog;
using nw::gui::test::ScriptedPrompts;

namespace {

TNodeData sampleItem()
{
    TNodeData item;
    item.Caption = QStringLiteral("Meeting notes");
    item.ItemID = 12;
    item.ItemType = nw::DocumentItem;
    item.ForeignKeyID = 3;
    // Stored dates use backslashes between date parts, dashes in the time and a trailing space.
    // The dialog must show them in the locale's form and write them back in the stored form.
    item.CreationDate = QStringLiteral("2021\\02\\01 08-30-00 ");
    item.ModifyDate = QStringLiteral("2022\\06\\05");
    item.ParentID = 4;
    item.Icon = 5;
    // Any non-empty stored password marks the item as protected; the text is used only as stored.
    item.Password = QStringLiteral("c3RvcmVk");
    item.Encoded = 1;
    item.AccessMark = TNodeData::dontAskMark();
    item.XmlID = 7;
    return item;
}

// One call to the update handler, as the handler received it.
struct HandlerCall
{
    TNodeData original;
    TNodeData updated;
};

} // namespace

class PropertiesDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<PropertiesDialog> dialog_;
    QList<HandlerCall> calls_;
    // Returned by the handler: empty accepts the update; any other text is shown as the refusal.
    QString handlerAnswer_;

    QLineEdit* edit(const char* name) { return dialog_->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QComboBox* list(const char* name) { return dialog_->findChild<QComboBox*>(QString::fromLatin1(name)); }
    void clickUpdate() { dialog_->findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click(); }

private slots:
    void initTestCase()
    {
        // The dates are shown in the desktop's form; these tests know the British one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void init()
    {
        prompts_ = std::make_unique<ScriptedPrompts>();
        dialog_ = std::make_unique<PropertiesDialog>();
        calls_.clear();
        handlerAnswer_.clear();
        dialog_->setUpdateHandler([this](const TNodeData& original, const TNodeData& updated) {
            calls_.append({original, updated});
            return handlerAnswer_;
        });
        // Cleared so that the balloon checks see only hints shown during this test.
        BalloonHint::forgetLastShown();
    }
    void cleanup()
    {
        dialog_.reset();
        prompts_.reset();
    }

    void showsEveryFieldWithoutBlocking()
    {
        // No item is bound until showFor is called.
        QVERIFY(!dialog_->boundItemId());
        dialog_->showFor(sampleItem());
        QVERIFY(dialog_->isVisible());
        QVERIFY(!dialog_->isModal());
        QCOMPARE(dialog_->boundItemId(), std::optional<qint32>(12));
        QCOMPARE(edit("edtPName")->text(), QStringLiteral("Meeting notes"));
        QCOMPARE(edit("edtPID")->text(), QStringLiteral("12"));
        QCOMPARE(edit("edtPParent")->text(), QStringLiteral("4"));
        QCOMPARE(list("cbPType")->currentText(), QStringLiteral("Document"));
        QCOMPARE(edit("edtPDateCreate")->text(), QStringLiteral("01/02/2021 08:30"));
        QCOMPARE(edit("edtPDateModify")->text(), QStringLiteral("05/06/2022"));
        QCOMPARE(edit("edtPForeign")->text(), QStringLiteral("3"));
        QCOMPARE(edit("edtXmlID")->text(), QStringLiteral("7"));
        QVERIFY(edit("edtPID")->isReadOnly());
        QVERIFY(edit("edtXmlID")->isReadOnly());
        QVERIFY(edit("edtPPassword")->isReadOnly());
        QVERIFY(!list("cbLanguage")->isEnabled());
        // The icon index is checked only when the library has an icon at index 5.
        if (nw::gui::IconLibrary::instance().count() > 5)
            QCOMPARE(list("cbIcons")->currentIndex(), 5);

        QStringList types;
        for (int position = 0; position < list("cbPType")->count(); ++position)
            types << list("cbPType")->itemText(position);
        // The order differs from the new-item dialog's list. An entry's position is the item type
        // value, as updateHandsOverTheOriginalAndTheEditedValues relies on when it selects index
        // SyntaxItem.
        QCOMPARE(types, QStringList({"Document", "Contact", "Calendar", "Folder/Directory", "Syntax Highlighter",
                                     "Archive", "Spreadsheet", "Catalog"}));
    }

    void passwordState_data()
    {
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // clang-format off
        QTest::newRow("protected") << "c3RvcmVk" << "Password set" << QColor(Qt::red);
        QTest::newRow("unprotected") << "" << "No Password" << QColor(Qt::black);
        // clang-format on
    }

    void passwordState()
    {
        QFETCH(QString, storedPassword);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        TNodeData item = sampleItem();
        // Shown first with the other state, so a colour that is never reset shows up.
        item.Password = storedPassword.isEmpty() ? QStringLiteral("eA==") : QString();
        dialog_->showFor(item);
        item.Password = storedPassword;
        dialog_->showFor(item);
        QCOMPARE(edit("edtPPassword")->text(), text);
        // Protected items show red text and unprotected ones black.
        QCOMPARE(edit("edtPPassword")->palette().color(QPalette::Text), color);
    }

    void languageFollowsTheMarker_data()
    {
        QTest::addColumn<int>("marker");
        QTest::addColumn<QString>("shown");
        QTest::newRow("marker 1") << 1 << "English";
        QTest::newRow("marker 2") << 2 << "Non English";
        // Markers other than 1 and 2 show an empty language, but the marker is still written back
        // unchanged.
        QTest::newRow("marker 0") << 0 << "";
        QTest::newRow("unknown marker") << 5 << "";
    }

    void languageFollowsTheMarker()
    {
        QFETCH(int, marker);
        QFETCH(QString, shown);
        TNodeData item = sampleItem();
        item.Encoded = marker;
        dialog_->showFor(item);
        QCOMPARE(list("cbLanguage")->currentText(), shown);
        clickUpdate();
        QCOMPARE(calls_.size(), 1);
        QCOMPARE(calls_.first().updated.Encoded, marker); // written back as it was
    }

    void updateHandsOverTheOriginalAndTheEditedValues()
    {
        const TNodeData original = sampleItem();
        dialog_->showFor(original);
        edit("edtPName")->setText(QStringLiteral("Renamed"));
        edit("edtPParent")->setText(QStringLiteral("9"));
        edit("edtPForeign")->setText(QStringLiteral("-2"));
        // Typed in the desktop's form with seconds, so it must come back in the stored form with
        // dashes and a trailing space (checked below).
        edit("edtPDateModify")->setText(QStringLiteral("07/08/2023 10:11:12"));
        list("cbPType")->setCurrentIndex(nw::SyntaxItem);

        clickUpdate();

        QCOMPARE(calls_.size(), 1);
        const TNodeData& given = calls_.first().original;
        QCOMPARE(given.ItemID, original.ItemID);
        QCOMPARE(given.Caption, original.Caption);
        const TNodeData& updated = calls_.first().updated;
        QCOMPARE(updated.Caption, QStringLiteral("Renamed"));
        QCOMPARE(updated.ItemID, 12);
        QCOMPARE(updated.ParentID, 9);
        QCOMPARE(updated.ForeignKeyID, -2);
        // Because positions in the type list match type values, index SyntaxItem gives that type.
        QCOMPARE(updated.ItemType, qint32(nw::SyntaxItem));
        // Fields with no edit box (creation date, XmlID, icon, password, mark, marker) pass
        // through unchanged.
        QCOMPARE(updated.CreationDate, original.CreationDate);
        QCOMPARE(updated.ModifyDate, QStringLiteral("2023\\08\\07 10-11-12 "));
        QCOMPARE(updated.XmlID, 7);
        QCOMPARE(updated.Icon, 5);
        QCOMPARE(updated.Password, original.Password);
        QCOMPARE(updated.AccessMark, original.AccessMark);
        QCOMPARE(updated.Encoded, 1);
        QVERIFY(prompts_->messages.isEmpty());
        // An accepted update with no answer from the handler closes the dialog.
        QVERIFY(!dialog_->isVisible());
    }

    void aBadNumberAppliesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // clang-format off
        QTest::newRow("parent with letters") << "edtPParent" << "4a" << "ParentID:";
        QTest::newRow("parent empty") << "edtPParent" << "" << "ParentID:";
        QTest::newRow("foreign with a fraction") << "edtPForeign" << "1.5" << "Foreign ID:";
        // One past the largest unsigned 32-bit value, so it does not fit the ID field.
        QTest::newRow("item ID beyond 32 bits") << "edtPID" << "4294967296" << "Item ID:";
        // clang-format on
    }

    void aBadNumberAppliesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, label);
        dialog_->showFor(sampleItem());
        // The name is changed as well, and since the handler is never called, that edit is not
        // applied either.
        edit("edtPName")->setText(QStringLiteral("Changed too"));
        dialog_->findChild<QLineEdit*>(field)->setText(text);

        clickUpdate();

        QVERIFY(calls_.isEmpty());
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY2(prompts_->lastMessageText().contains(label), qPrintable(prompts_->lastMessageText()));
        QVERIFY(dialog_->isVisible());
    }

    void datesShowInTheDesktopsFormAndStoreInThePackages_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // A null typed value leaves the field as shown; a null written value means Update must
        // refuse.
        QTest::addColumn<QString>("typed");   // null: left as shown
        QTest::addColumn<QString>("written"); // null: refused
        // clang-format off
        QTest::newRow("unchanged") << "2026\\12\\13 21-39-53 " << "13/12/2026 21:39" << QString() << "2026\\12\\13 21-39-53 ";
        // An older stored form is shown in the desktop's form but written back exactly as stored
        // while untouched.
        QTest::newRow("older writer's form, unchanged") << "2026-12-13 21:39" << "13/12/2026 21:39" << QString() << "2026-12-13 21:39";
        QTest::newRow("midnight") << "2026\\12\\13" << "13/12/2026" << QString() << "2026\\12\\13";
        // Text that is not a date is shown as stored and kept.
        QTest::newRow("no date: shown as stored") << "someday" << "someday" << QString() << "someday";
        QTest::newRow("typed in the desktop's form") << "2026\\12\\13" << "13/12/2026" << "14/12/2026 07:05:09" << "2026\\12\\14 07-05-09 ";
        // A time typed without seconds is stored with zero seconds; a date typed alone is stored
        // with no time part.
        QTest::newRow("typed without seconds") << "2026\\12\\13" << "13/12/2026" << "14/12/2026 07:05" << "2026\\12\\14 07-05-00 ";
        QTest::newRow("typed date alone") << "2026\\12\\13 21-39-53 " << "13/12/2026 21:39" << "14/12/2026" << "2026\\12\\14";
        QTest::newRow("typed in the stored form") << "2026\\12\\13" << "13/12/2026" << "2026\\12\\15 01-02-03 " << "2026\\12\\15 01-02-03 ";
        QTest::newRow("typed no date") << "2026\\12\\13" << "13/12/2026" << "next week" << QString();
        // A date that cannot exist is refused like text that is not a date.
        QTest::newRow("typed an impossible date") << "2026\\12\\13" << "13/12/2026" << "31/02/2026" << QString();
        // clang-format on
    }

    void datesShowInTheDesktopsFormAndStoreInThePackages()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        TNodeData item = sampleItem();
        item.ModifyDate = stored;
        dialog_->showFor(item);
        QCOMPARE(edit("edtPDateModify")->text(), shown);
        if (!typed.isNull())
            edit("edtPDateModify")->setText(typed);
        clickUpdate();
        if (written.isNull()) {
            QVERIFY(calls_.isEmpty());
            // The refusal names the field's label, and the dialog stays open.
            QVERIFY2(prompts_->lastMessageText().contains(QLatin1String("Item Modified on:")),
                     qPrintable(prompts_->lastMessageText()));
            QVERIFY(dialog_->isVisible());
            return;
        }
        QCOMPARE(calls_.size(), 1);
        QCOMPARE(calls_.first().updated.ModifyDate, written);
        QCOMPARE(calls_.first().updated.CreationDate, item.CreationDate);
    }

    void datesAreShownWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("British") << "en_GB";
        QTest::newRow("American") << "en_US";
        QTest::newRow("German") << "de_DE";
        QTest::newRow("Finnish") << "fi_FI";
        QTest::newRow("Japanese") << "ja_JP";
    }

    void datesAreShownWhole()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // The guard puts the British default back when the test leaves, even on an early return
        // from a failed check, so later tests still see British dates.
        const auto restore =
            qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); });
        PropertiesDialog dialog;
        TNodeData item = sampleItem();
        item.ModifyDate = QStringLiteral("2026\\09\\28 23-58-58 ");
        dialog.showFor(item);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* date = dialog.findChild<QLineEdit*>(QStringLiteral("edtPDateModify"));
        const int textWidth = date->fontMetrics().horizontalAdvance(date->text());
        // The text and the room the frame and margins take.
        QVERIFY2(date->width() >= textWidth + 8, qPrintable(date->text()));
    }

    void aRefusedUpdateKeepsTheDialogOpen()
    {
        // A non-empty answer stands for the handler refusing the update.
        handlerAnswer_ = QStringLiteral("The parent cannot be the item itself.");
        dialog_->showFor(sampleItem());
        edit("edtPParent")->setText(QStringLiteral("12"));
        clickUpdate();
        QCOMPARE(calls_.size(), 1);
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages.first().kind, QStringLiteral("warning"));
        QCOMPARE(prompts_->lastMessageText(), handlerAnswer_);
        QVERIFY(dialog_->isVisible());
    }

    void boundToTheItemLastShown()
    {
        // Showing a second item rebinds the dialog, so Update hands over that item's ID and XmlID,
        // not those of the first item.
        dialog_->showFor(sampleItem());
        TNodeData other = sampleItem();
        other.ItemID = 30;
        other.XmlID = 2;
        other.Caption = QStringLiteral("Other");
        dialog_->showFor(other);
        QCOMPARE(dialog_->boundItemId(), std::optional<qint32>(30));
        clickUpdate();
        QCOMPARE(calls_.size(), 1);
        QCOMPARE(calls_.first().original.ItemID, 30);
        QCOMPARE(calls_.first().updated.ItemID, 30);
        QCOMPARE(calls_.first().updated.XmlID, 2);
    }

    void cancelChangesNothing()
    {
        dialog_->showFor(sampleItem());
        edit("edtPName")->setText(QStringLiteral("Discarded"));
        // Cancel closes the dialog without calling the handler, so the edited name is dropped.
        dialog_->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QVERIFY(calls_.isEmpty());
        QVERIFY(!dialog_->isVisible());
    }

    void warnsWhileEditingParentAndType()
    {
        dialog_->showFor(sampleItem());
        // Typing in the parent field shows a warning hint for 2000 ms; closing the type list's
        // popup shows one for 3000 ms.
        QTest::keyClick(edit("edtPParent"), Qt::Key_5);
        QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Careful when changing"));
        QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Can have bad side effects"));
        QCOMPARE(BalloonHint::lastShown().milliseconds, 2000);

        BalloonHint::forgetLastShown();
        list("cbPType")->showPopup();
        list("cbPType")->hidePopup();
        QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Careful when changing"));
        QCOMPARE(BalloonHint::lastShown().milliseconds, 3000);

        // Closing the dialog hides the list box too; that is no closing of its list.
        BalloonHint::forgetLastShown();
        dialog_->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        // Cancel must not show the type-list warning, even though closing the dialog hides the
        // list box.
        QVERIFY(BalloonHint::lastShown().header.isEmpty());
    }
};

QTEST_MAIN(PropertiesDialogTest)
#include "tst_propertiesdialog.moc"
