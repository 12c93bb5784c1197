/*
 * Tests the new-item dialog by working its named child controls and reading the result from
 * takeRequest. takeRequest hands the built NewItemRequest over once and is empty after a refusal.
 * init gives each test a fresh ScriptedPrompts and dialog, so messages and requests never carry
 * over between tests. The prompts are made first and released last, so they outlive the dialog.
 * The tests cover the initial state, choosing a type by keyboard, overriding the icon, refusals,
 * passwords, the keys that add or cancel, the password warning, the default-type signal, help and
 * the quick fill that adds without showing.
 */
#include "ScriptedPrompts.h"
#include "gui/dialogs/NewItemDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using nw::gui::NewItemDialog;
using nw::gui::test::ScriptedPrompts;

class NewItemDialogTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the dialog; init and cleanup also create the prompts first and destroy them
    // last.
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<NewItemDialog> dialog_;

    template <typename Widget> Widget* child(const char* name)
    {
        // A missing control stops the whole run with its name instead of crashing later on a null
        // pointer.
        auto* widget = dialog_->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    // The type list is found by this object name as it stands.
    QComboBox* typeList() { return child<QComboBox>("JvImageComboBox1"); }
    QComboBox* iconList() { return child<QComboBox>("cbIcons"); }

    void typePasswords(const QString& first, const QString& second)
    {
        edit("edtNEnc1")->setText(first);
        edit("edtNEnc2")->setText(second);
    }

private slots:
    void init()
    {
        prompts_ = std::make_unique<ScriptedPrompts>();
        dialog_ = std::make_unique<NewItemDialog>();
    }
    void cleanup()
    {
        dialog_.reset();
        prompts_.reset();
    }

    void startsWithNameFolderTypeAndNoPasswords()
    {
        QCOMPARE(dialog_->objectName(), QStringLiteral("TfrmNewNode"));
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("New Item"));
        QCOMPARE(edit("edtNName")->text(), QStringLiteral("New Item"));
        // Eight entries; the help text lists fewer kinds than that.
        QCOMPARE(typeList()->count(), 8);
        QCOMPARE(typeList()->currentText(), QStringLiteral("Folder/Directory"));
        // Folder/Directory's default icon index is shown as the text "0" in an editable list, so
        // the user can type another number.
        QCOMPARE(iconList()->currentText(), QStringLiteral("0"));
        QVERIFY(iconList()->isEditable());
        QCOMPARE(edit("edtNEnc1")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit("edtNEnc2")->echoMode(), QLineEdit::Password);
        QVERIFY(edit("edtNEnc1")->text().isEmpty());
        auto* add = child<QPushButton>("btnUpdate");
        QCOMPARE(add->text(), QStringLiteral("&Add"));
        // The Add button is the default, which is why Enter in the fields adds the item.
        QVERIFY(add->isDefault());
        QCOMPARE(child<QPushButton>("btnCancel")->text(), QStringLiteral("&Cancel"));
        QVERIFY(child<QPlainTextEdit>("memInfo")->isReadOnly());
    }

    void showingFocusesAndSelectsTheName()
    {
        edit("edtNName")->setText(QStringLiteral("Earlier"));
        // prepare(false) must focus the name field and select its earlier text once the dialog is
        // shown, and it must turn child mode off. prepare(true) turns child mode on.
        dialog_->prepare(false);
        dialog_->show();
        // The tests wait until the window is active, because focus only moves to a widget in an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        QCOMPARE(QApplication::focusWidget(), edit("edtNName"));
        QCOMPARE(edit("edtNName")->selectedText(), QStringLiteral("Earlier"));
        QVERIFY(!dialog_->childMode());
        dialog_->prepare(true);
        QVERIFY(dialog_->childMode());
    }

    void choosingArchiveByKeyboardSelectsItsIconAndDescription()
    {
        // From "Folder/Directory" down five entries to "Archive", as the user picks it.
        typeList()->setFocus();
        // Five Down presses from the first entry land on Archive. The change by keyboard must also
        // update the icon (76) and the description.
        for (int step = 0; step < 5; ++step)
            QTest::keyClick(typeList(), Qt::Key_Down);
        QCOMPARE(typeList()->currentText(), QStringLiteral("Archive"));
        QCOMPARE(iconList()->currentText(), QStringLiteral("76"));
        QCOMPARE(child<QPlainTextEdit>("memInfo")->toPlainText(), QStringLiteral("Store and edit external files."));

        child<QPushButton>("btnUpdate")->click();
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        // takeRequest gives the request after an accepted Add; a second call must be empty.
        const std::optional<nw::NewItemRequest> request = dialog_->takeRequest();
        QVERIFY(request);
        QCOMPARE(request->caption, QStringLiteral("New Item"));
        QCOMPARE(request->typeName, QStringLiteral("Archive"));
        QCOMPARE(request->icon, std::optional<qint32>(76));
        QVERIFY(request->password.isEmpty());
        QVERIFY(!dialog_->takeRequest()); // handed over once
        QVERIFY(prompts_->messages.isEmpty());
    }

    void aTypedIconIndexOverridesTheDefault()
    {
        // Position 1 is Document. A typed icon index replaces that type's default icon in the
        // request.
        dialog_->applyTypeChoice(1);
        iconList()->setEditText(QStringLiteral("42"));
        dialog_->add();
        const std::optional<nw::NewItemRequest> request = dialog_->takeRequest();
        QVERIFY(request);
        QCOMPARE(request->typeName, QStringLiteral("Document"));
        QCOMPARE(request->icon, std::optional<qint32>(42));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<QString>("iconText");
        // An empty message here accepts any single message; only the count of messages is checked.
        QTest::addColumn<QString>("message"); // empty: any message

        // clang-format off
        QTest::newRow("no type") << -1 << "" << "" << "1" << "Please select a \"Item Type\"";
        QTest::newRow("passwords differ") << 1 << "secret" << "secreT" << "1" << "Password mismatch.";
        QTest::newRow("second password missing") << 1 << "secret" << "" << "1" << "Password mismatch.";
        // An icon text that is not a whole number, or is empty, is refused.
        QTest::newRow("icon not a number") << 1 << "" << "" << "4x" << "";
        QTest::newRow("icon empty") << 1 << "" << "" << "" << "";
        // A password with characters outside Windows-1252 is refused, while one with é (see
        // passwords_data) is accepted.
        QTest::newRow("password beyond Windows-1252") << 1 << "пароль" << "пароль" << "1" << "";
        // clang-format on
    }

    void refusals()
    {
        QFETCH(int, position);
        QFETCH(QString, password1);
        QFETCH(QString, password2);
        QFETCH(QString, iconText);
        QFETCH(QString, message);

        dialog_->applyTypeChoice(position);
        edit("edtNName")->setText(QStringLiteral("Kept"));
        iconList()->setEditText(iconText);
        typePasswords(password1, password2);
        // A refusal rejects the dialog, and it must do so exactly once.
        QSignalSpy rejected(dialog_.get(), &QDialog::rejected);

        child<QPushButton>("btnUpdate")->click();

        QVERIFY(!dialog_->takeRequest());
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(prompts_->messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(prompts_->lastMessageText(), message);
        // Both password fields are cleared after a refusal, but the name the user typed is kept.
        QVERIFY(edit("edtNEnc1")->text().isEmpty());
        QVERIFY(edit("edtNEnc2")->text().isEmpty());
        QCOMPARE(edit("edtNName")->text(), QStringLiteral("Kept"));
    }

    void aFailedAddForgetsTheEarlierRequest()
    {
        // The first Add uses the defaults and succeeds. The second fails on mismatched passwords
        // and must drop the request the first one left.
        dialog_->add();
        typePasswords(QStringLiteral("a"), QStringLiteral("b"));
        dialog_->add();
        QVERIFY(!dialog_->takeRequest());
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("none") << QString();
        // A password with a character beyond ASCII must come back unchanged in the request.
        QTest::newRow("given") << QStringLiteral("Geheim é");
    }

    void passwords()
    {
        QFETCH(QString, password);
        dialog_->applyTypeChoice(1);
        typePasswords(password, password);
        dialog_->add();
        const std::optional<nw::NewItemRequest> request = dialog_->takeRequest();
        QVERIFY(request);
        QCOMPARE(request->password, password);
        // The password fields are cleared after a successful Add too.
        QVERIFY(edit("edtNEnc1")->text().isEmpty());
        QVERIFY(edit("edtNEnc2")->text().isEmpty());
    }

    void keys_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("added");

        // Return, or keypad Enter, in these fields adds the item and accepts the dialog; Escape
        // rejects it. Either way the dialog ends up hidden.
        QTest::newRow("Enter in the type list") << "JvImageComboBox1" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in the icon list") << "cbIcons" << int(Qt::Key_Enter) << true;
        QTest::newRow("Enter in the repeated password") << "edtNEnc2" << int(Qt::Key_Return) << true;
        QTest::newRow("Escape in the type list") << "JvImageComboBox1" << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape in the first password") << "edtNEnc1" << int(Qt::Key_Escape) << false;
    }

    void keys()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, added);

        dialog_->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        auto* widget = dialog_->findChild<QWidget*>(control);
        QVERIFY(widget);
        widget->setFocus();
        // Focusing the editable icon list puts focus on its inner line edit, so the key is sent to
        // whatever widget ends up focused.
        QWidget* target = QApplication::focusWidget(); // the icon list's own line edit
        QSignalSpy accepted(dialog_.get(), &QDialog::accepted);
        QSignalSpy rejected(dialog_.get(), &QDialog::rejected);

        QTest::keyClick(target, Qt::Key(key));

        QCOMPARE(accepted.count(), added ? 1 : 0);
        QCOMPARE(rejected.count(), added ? 0 : 1);
        // A request exists only when the key added the item.
        QCOMPARE(bool(dialog_->takeRequest()), added);
        QVERIFY(!dialog_->isVisible());
    }

    void keyUpInAPasswordFieldWarns()
    {
        const QString warning = NewItemDialog::passwordWarningText();
        QVERIFY(warning.contains(QLatin1String("does not protect the package file")));
        dialog_->applyTypeChoice(2);
        // The warning must not appear on key press, only on release.
        QTest::keyPress(edit("edtNEnc2"), Qt::Key_A);
        QVERIFY(child<QPlainTextEdit>("memInfo")->toPlainText() != warning);
        QTest::keyRelease(edit("edtNEnc2"), Qt::Key_A);
        QCOMPARE(child<QPlainTextEdit>("memInfo")->toPlainText(), warning);
    }

    void setDefaultGivesTheListPosition()
    {
        // The signal carries the list position of the type, here 3 for Calendar.
        QSignalSpy chosen(dialog_.get(), &NewItemDialog::quickInsertTypeChosen);
        dialog_->applyTypeChoice(3);
        QCOMPARE(typeList()->currentText(), QStringLiteral("Calendar"));
        child<QToolButton>("btnSetDefault")->click();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toInt(), 3);
        QCOMPARE(child<QToolButton>("btnSetDefault")->toolTip(), QStringLiteral("Set as Default Quick Insert (Ins)"));
    }

    void helpShowsTheTypeOverview()
    {
        child<QToolButton>("btnHelp")->click();
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages.first().kind, QStringLiteral("information"));
        // The help message joins its lines with CR LF and is shown as an information message.
        QCOMPARE(prompts_->lastMessageText(),
                 QStringLiteral("Folder/Directory:\r\nWill show a informative window of all children in that tree "
                                "item.\r\n\r\nDocument:\r\nWill allow creation of documents which can also import "
                                "\r\nimages.\r\n\r\nContact:\r\nAllows the user to add contact details of someone in "
                                "a \r\ncontrolled manner.\r\n\r\nCalendar:\r\nAdd advanced calendaring options for "
                                "events and tasks.\r\n\r\nSyntax:\r\nEdit documents via a syntax Highlighting "
                                "scheme.\r\n\r\nArchive:\r\nStore and edit external files."));
    }

    void quickFillAddsWithoutShowing()
    {
        // Passwords left in the fields must not reach a quick-filled request.
        typePasswords(QStringLiteral("left over"), QStringLiteral("left over"));
        dialog_->setChildMode(false);
        // Quick fill sets the name and the type by position (3 for Calendar, with its default icon
        // 16). add then builds the request without the dialog ever being shown, and child mode
        // stays as set.
        dialog_->quickFill(QStringLiteral("Quick"), 3);
        dialog_->add();
        QVERIFY(!dialog_->isVisible());
        const std::optional<nw::NewItemRequest> request = dialog_->takeRequest();
        QVERIFY(request);
        QCOMPARE(request->caption, QStringLiteral("Quick"));
        QCOMPARE(request->typeName, QStringLiteral("Calendar"));
        QCOMPARE(request->icon, std::optional<qint32>(16));
        QVERIFY(request->password.isEmpty());
        QVERIFY(!dialog_->childMode());
    }
};

QTEST_MAIN(NewItemDialogTest)
#include "tst_newitemdialog.moc"
