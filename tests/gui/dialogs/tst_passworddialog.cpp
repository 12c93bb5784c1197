/*
 * Tests PasswordDialog::unlock and the dialog it runs. A scripted answer fills the "Password"
 * field, records what the field held before, and returns the button the user pressed. unlock
 * returns true and sets AccessMark to the don't-ask mark only when the typed password matches the
 * stored form. It reports "Password Incorrect" for any other text, shows nothing when cancelled,
 * and opens no dialog for an item that is not locked.
 */
#include "ScriptedPrompts.h"
#include "gui/dialogs/PasswordDialog.h"
#include "store/AppSettings.h"
#include "store/Passwords.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using nw::TNodeData;
using nw::gui::PasswordDialog;
using nw::gui::test::ScriptedPrompts;

namespace {

// Stores the password the way the package does, with the default passphrase. The "unprotected" row
// relies on an empty password giving an item that unlock does not ask for.
TNodeData protectedItem(const QString& password)
{
    TNodeData item;
    item.Caption = QStringLiteral("Private");
    item.ItemID = 5;
    item.Password = nw::storedPasswordFor(password, nw::AppSettings::defaultPassPhrase());
    return item;
}

} // namespace

class PasswordDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QString>("message");

        // clang-format off
        QTest::newRow("right") << "Open Sesame" << int(QDialog::Accepted) << true << "";
        QTest::newRow("wrong") << "Open Sesam" << int(QDialog::Accepted) << false << "Password Incorrect";
        QTest::newRow("empty") << "" << int(QDialog::Accepted) << false << "Password Incorrect";
        QTest::newRow("other letter case") << "open sesame" << int(QDialog::Accepted) << false
                                           << "Password Incorrect";
        QTest::newRow("cancelled") << "Open Sesame" << int(QDialog::Rejected) << false << "";
        // clang-format on
    }

    void answers()
    {
        QFETCH(QString, typed);
        QFETCH(int, button);
        QFETCH(bool, unlocked);
        QFETCH(QString, message);

        ScriptedPrompts prompts;
        QString fieldBefore = QStringLiteral("not run");
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        // The answer records the field's text and echo mode before typing, so the test can check
        // that the field starts empty and masked.
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
            fieldBefore = field->text();
            echo = field->echoMode();
            field->setText(typed);
            // The returned button is used as the dialog's result; Rejected stands for Cancel.
            return button;
        });
        TNodeData item = protectedItem(QStringLiteral("Open Sesame"));

        // Called with no parent widget and the same default passphrase that protectedItem used.
        QCOMPARE(PasswordDialog::unlock(nullptr, item, nw::AppSettings::defaultPassPhrase()), unlocked);

        // Exactly one dialog must run for a locked item, whatever the answer.
        QCOMPARE(prompts.dialogsRun, 1);
        QVERIFY(fieldBefore.isEmpty());
        QCOMPARE(echo, QLineEdit::Password);
        // Success stores the don't-ask mark; failure and Cancel leave the mark empty, so the item
        // stays locked.
        QCOMPARE(item.AccessMark, unlocked ? TNodeData::dontAskMark() : QString());
        QCOMPARE(item.isLocked(), !unlocked);
        QCOMPARE(prompts.lastMessageText(), message);
    }

    void anItemNotLockedIsNotAskedFor_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("mark");
        // clang-format off
        QTest::newRow("unprotected") << "" << "";
        // An item already unlocked carries the "DontAsk" mark, and unlock must return true without
        // asking.
        QTest::newRow("unlocked before") << "Open Sesame" << "DontAsk";
        // clang-format on
    }

    void anItemNotLockedIsNotAskedFor()
    {
        QFETCH(QString, password);
        QFETCH(QString, mark);
        ScriptedPrompts prompts;
        TNodeData item = protectedItem(password);
        item.AccessMark = mark;
        QVERIFY(PasswordDialog::unlock(nullptr, item, nw::AppSettings::defaultPassPhrase()));
        QCOMPARE(prompts.dialogsRun, 0);
    }

    void theDialogAsTheUserSeesIt()
    {
        PasswordDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("TPasswordDlg"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Password Dialog"));
        QVERIFY(dialog.findChild<QLabel*>()->text() == QStringLiteral("Authorised user please enter password:"));
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->text(), QStringLiteral("Cancel"));

        // A second showing starts empty again, with the field focused.
        field->setText(QStringLiteral("typed before"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(field->text().isEmpty());
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("abc"));
        // Return accepts the dialog because OK is the default button.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(PasswordDialogTest)
#include "tst_passworddialog.moc"
