/*
 * Tests the item password dialog both on its own and through the Properties dialog of a running
 * main window. Each window test starts with openProperties, which builds a package holding one
 * item named "Kept", starts the session and opens that item's Properties. It then queues an answer
 * made by `typed` on the session's prompts, and clicking btnPassword runs that answer on the
 * password dialog. The checks cover four things: the dialog's own entry rules, its shared warning
 * text, that a change is saved at once and can be reread with the new password, and that a change
 * left unsaved or refused leaves the old password in force.
 */
#include "GuiSession.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/BalloonHint.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/PackageCommands.h"
#include "gui/dialogs/ItemPasswordDialog.h"
#include "gui/dialogs/NewItemDialog.h"
#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/Passwords.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"
#include "types/syntax/SyntaxStorage.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace nw;
using nw::gui::ItemPasswordDialog;
using nw::gui::test::GuiSession;
using nw::gui::test::ScriptedPrompts;

namespace {

// Content written into enciphered items, so that a reread with the new password can be compared
// with what was stored.
const QString documentText = QStringLiteral("Meet at the old mill");
const QString sourceText = QStringLiteral("int answer = 42;");

// The properties of the item "Kept", through the tree's own command: the archive editor has one
// of the same name for its entries.
QDialog* showProperties(GuiSession& session)
{
    // The item must be selected before the command is triggered. Only the tree's action named
    // mnuProperties is fired, and the dialog is then looked up by name, so this returns null if no
    // TfrmProperties appeared.
    session.select(QStringLiteral("Kept"));
    for (QAction* action : session.tree().actions()) {
        if (action->objectName() == QLatin1String("mnuProperties"))
            action->trigger();
    }
    return session.window->findChild<QDialog*>(QStringLiteral("TfrmProperties"));
}

// Returns null when no child has that name. Callers dereference the result directly, so a renamed
// control makes the test crash rather than fail.
template <typename Widget> Widget* child(QWidget& parent, const char* name)
{
    return parent.findChild<Widget*>(QString::fromLatin1(name));
}

// Fills the password dialog as a user would and presses OK; its checks run as they would then.
std::function<int(QDialog&)> typed(QString current, QString newPassword, bool remove)
{
    // The values are captured by copy because the lambda runs later, when the prompts meet the
    // dialog, long after `typed` has returned.
    return [=](QDialog& dialog) {
        child<QLineEdit>(dialog, "edtCurrent")->setText(current);
        child<QLineEdit>(dialog, "edtNew1")->setText(newPassword);
        child<QLineEdit>(dialog, "edtNew2")->setText(newPassword);
        child<QCheckBox>(dialog, "chkRemove")->setChecked(remove);
        // The result is preset to Rejected so that, if OK's checks refuse the input and the dialog
        // is not accepted, the returned value is Rejected and not one left from earlier.
        dialog.setResult(QDialog::Rejected);
        child<QPushButton>(dialog, "btnOk")->click();
        return dialog.result();
    };
}

QString contentOf(Package& package, const TNodeData& item)
{
    // Syntax items hold plain text. Every other kind is read as rich content and converted from
    // RTF to plain text.
    if (item.ItemType == SyntaxItem)
        return SyntaxStorage(package).ShowItem(item).text;
    const RichStorage::Content content = RichStorage(package).ShowItem(item);
    QString text;
    RtfReader::readText(content.rtf, text);
    // Trimmed so that any whitespace around the converted text does not fail the comparison with
    // the plain text that was written.
    return text.trimmed();
}

} // namespace

class TestItemPasswordDialog : public QObject
{
    Q_OBJECT

private slots:
    void newPasswordMustBeTypedTwice_data();
    void newPasswordMustBeTypedTwice();
    void textsSayWhatProtectionGives();
    void propertiesChangeThePasswordAndSave_data();
    void propertiesChangeThePasswordAndSave();
    void wrongCurrentPasswordChangesNothing();
    void changeWithoutASaveIsUndone();

private:
    // A package with one item of the kind (with content where the kind is enciphered), opened in
    // the window with its Properties showing.
    QDialog* openProperties(GuiSession& session, const QString& typeName, const QString& password);
};

void TestItemPasswordDialog::newPasswordMustBeTypedTwice_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("remove");
    // The fourth column is the start of the message the dialog must show; an empty value means OK
    // is accepted with no message.
    QTest::addColumn<QString>("said"); // empty: accepted
    QTest::newRow("the same twice") << "n3w"
                                    << "n3w" << false << "";
    QTest::newRow("different") << "n3w"
                               << "n3W" << false << "Password mismatch.";
    QTest::newRow("nothing") << ""
                             << "" << false << "Type the new password twice";
    // With removal checked, empty fields are accepted and no password is asked for.
    QTest::newRow("removing, nothing typed") << ""
                                             << "" << true << "";
}

void TestItemPasswordDialog::newPasswordMustBeTypedTwice()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, remove);
    QFETCH(QString, said);
    ScriptedPrompts prompts;
    ItemPasswordDialog dialog(true);
    child<QLineEdit>(dialog, "edtNew1")->setText(first);
    child<QLineEdit>(dialog, "edtNew2")->setText(second);
    child<QCheckBox>(dialog, "chkRemove")->setChecked(remove);
    // Checking the remove box must disable the new-password field.
    QCOMPARE(child<QLineEdit>(dialog, "edtNew1")->isEnabled(), !remove);
    child<QPushButton>(dialog, "btnOk")->click();
    QCOMPARE(dialog.result() == QDialog::Accepted, said.isEmpty());
    if (!said.isEmpty()) {
        // Compared with startsWith so the message may go on after the expected start; the full
        // text is printed when it does not match.
        QVERIFY2(prompts.lastMessageText().startsWith(said), qPrintable(prompts.lastMessageText()));
        // After a mismatch the repeated field is cleared so that it is retyped. In the row where
        // nothing was typed it is empty anyway.
        QVERIFY(child<QLineEdit>(dialog, "edtNew2")->text().isEmpty() || first.isEmpty());
    }
    if (said.isEmpty())
        QCOMPARE(dialog.newPassword(), remove ? QString() : first);
}

// Both dialogs that take a password say the same: no promise that the file keeps it safe.
void TestItemPasswordDialog::textsSayWhatProtectionGives()
{
    const QString text = ItemPasswordDialog::protectionText();
    for (const char* said : {"other users of this program", "does not protect the package file",
                             "only documents and source texts are enciphered", "Never use a password here"})
        QVERIFY2(text.contains(QLatin1String(said)), said);
    // The new-item dialog's warning must be exactly this same text.
    QCOMPARE(gui::NewItemDialog::passwordWarningText(), text);
    // The text must not promise that a forgotten password cannot be recovered, or say the
    // opposite.
    QVERIFY(!text.contains(QLatin1String("no way of recovering")));
}

QDialog* TestItemPasswordDialog::openProperties(GuiSession& session, const QString& typeName, const QString& password)
{
    // The lambda fills the package before the window opens it. Documents get RTF content and
    // syntax items get plain text, both written with the next save; the other kinds get no
    // content.
    session.build([&](Package& package) {
        const TNodeData item = test::addItem(package, QStringLiteral("Kept"), typeName, 0, password);
        if (item.ItemType == DocumentItem)
            RichStorage(package).storeItemWithNextSave(
                item, RtfWriter::writePlainText(documentText, QTextDocument().defaultFont()), 0, 0);
        if (item.ItemType == SyntaxItem)
            SyntaxStorage(package).storeItemWithNextSave(item, sourceText);
    });
    session.start();
    return showProperties(session);
}

void TestItemPasswordDialog::propertiesChangeThePasswordAndSave_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("oldPassword"); // empty: set on an unprotected item
    QTest::addColumn<QString>("newPassword"); // empty: removed
    // Three rows for each item kind: a password set on an unprotected item, a password changed,
    // and a password removed.
    for (const ItemKind& kind : itemKinds()) {
        const QString name = QString::fromLatin1(kind.name);
        QTest::addRow("%s, set", kind.name) << name << QString() << QStringLiteral("n3w");
        QTest::addRow("%s, changed", kind.name) << name << QStringLiteral("old") << QStringLiteral("n3w");
        QTest::addRow("%s, removed", kind.name) << name << QStringLiteral("old") << QString();
    }
}

// The change is in the file at once; a package opened anew reads the content with the new
// password, and the window shows the item without asking again.
void TestItemPasswordDialog::propertiesChangeThePasswordAndSave()
{
    QFETCH(QString, typeName);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    GuiSession session;
    QDialog* properties = openProperties(session, typeName, oldPassword);
    QVERIFY(properties);
    // If the Properties dialog is not visible, the last message shown is printed to explain why.
    QVERIFY2(properties->isVisible(), qPrintable(session.prompts.lastMessageText()));

    // The answer is queued before the click so that it fills the password dialog that btnPassword
    // opens. Removal is checked exactly when the new password is empty.
    session.prompts.dialogAnswers.push_back(typed(oldPassword, newPassword, newPassword.isEmpty()));
    child<QPushButton>(*properties, "btnPassword")->click();
    // No message at all means neither the dialog's checks nor the save refused anything.
    QVERIFY2(session.prompts.messages.isEmpty(), qPrintable(session.prompts.lastMessageText()));
    // The package is already unmodified, which shows the change was saved straight away.
    QVERIFY(!session.window->package().isModified());
    QCOMPARE(child<QLineEdit>(*properties, "edtPPassword")->text(),
             newPassword.isEmpty() ? QStringLiteral("No Password") : QStringLiteral("Password set"));
    // Picks the word for the hint: an empty new password gives "removed"; otherwise an empty old
    // one gives "set"; otherwise "changed". For example, old "old" and new "n3w" give "changed".
    const QString done = newPassword.isEmpty()   ? QStringLiteral("removed")
                         : oldPassword.isEmpty() ? QStringLiteral("set")
                                                 : QStringLiteral("changed");
    QCOMPARE(gui::BalloonHint::lastShown().text,
             QStringLiteral("The password was %1 and the package saved.").arg(done));
    const TNodeData* node = session.model().nodeData(session.find(QStringLiteral("Kept")));
    // The item stays unlocked, so the window can show it without asking for the password again.
    QVERIFY(node && !node->isLocked());

    // A second Package opened from the file on disk proves the change reached the file and is not
    // just held in memory.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    // Reads the record with ID 1, the ID this test expects for the single item added.
    const std::optional<TNodeData> stored = ReadItemRecordById(1, reopened.mainList());
    QVERIFY(stored);
    QCOMPARE(stored->isProtected(), !newPassword.isEmpty());
    if (!newPassword.isEmpty())
        QVERIFY(passwordMatches(stored->Password, newPassword, reopened.options().passPhrase));
    if (stored->ItemType == DocumentItem)
        QCOMPARE(contentOf(reopened, *stored), documentText);
    if (stored->ItemType == SyntaxItem)
        QCOMPARE(contentOf(reopened, *stored), sourceText);
}

void TestItemPasswordDialog::wrongCurrentPasswordChangesNothing()
{
    GuiSession session;
    QDialog* properties = openProperties(session, QStringLiteral("Document"), QStringLiteral("old"));
    QVERIFY(properties);
    // The file bytes are kept so that after the wrong password they can be compared byte for byte.
    const QByteArray before = test::fileBytes(session.packagePath);

    // The current password differs from the stored one only in the case of one letter, so matching
    // must be case-sensitive.
    session.prompts.dialogAnswers.push_back(typed(QStringLiteral("olD"), QStringLiteral("n3w"), false));
    child<QPushButton>(*properties, "btnPassword")->click();
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("Password Incorrect"));
    QCOMPARE(test::fileBytes(session.packagePath), before);
    // The item stays locked and the field still reads "Password set", so the window's state was
    // not touched either.
    QVERIFY(session.model().nodeData(session.find(QStringLiteral("Kept")))->isLocked());
    QCOMPARE(child<QLineEdit>(*properties, "edtPPassword")->text(), QStringLiteral("Password set"));
}

// Without its save the change does not stand: a Save As of an untitled package that is
// cancelled undoes it, and the old password still opens the content.
void TestItemPasswordDialog::changeWithoutASaveIsUndone()
{
    GuiSession session;
    // An empty package is enough here; the item is added after the window has made a new, untitled
    // package.
    session.build([](Package&) {});
    session.start();
    session.window->packageCommands().newPackage();
    QVERIFY(session.window->packageCommands().isUntitled());
    Package& package = session.window->package();
    // The item is added straight to the package in memory and to the tree model, so the untitled
    // package has never been saved with it.
    const TNodeData item =
        test::addItem(package, QStringLiteral("Kept"), QStringLiteral("Document"), 0, QStringLiteral("old"));
    RichStorage(package).storeItemWithNextSave(
        item, RtfWriter::writePlainText(documentText, QTextDocument().defaultFont()), 0, 0);
    session.model().addItemNode(item, QModelIndex());
    QDialog* properties = showProperties(session);
    QVERIFY(properties && properties->isVisible());

    session.prompts.dialogAnswers.push_back(typed(QStringLiteral("old"), QStringLiteral("n3w"), false));
    // Only the password dialog has a queued answer. The expected message shows the save did not
    // happen and the change was withdrawn.
    child<QPushButton>(*properties, "btnPassword")->click();
    QCOMPARE(session.prompts.lastMessageText(),
             QStringLiteral("The password was not changed, as the package was not saved."));
    const std::optional<TNodeData> record = ReadItemRecordById(item.ItemID, package.mainList());
    // The record, the model's node and the content all keep the old password, and the content
    // still reads with it.
    QCOMPARE(record->Password, item.Password);
    QCOMPARE(contentOf(package, *record), documentText);
    QCOMPARE(session.model().nodeData(session.find(QStringLiteral("Kept")))->Password, item.Password);
    QCOMPARE(child<QLineEdit>(*properties, "edtPPassword")->text(), QStringLiteral("Password set"));
}

QTEST_MAIN(TestItemPasswordDialog)
#include "tst_itempassworddialog.moc"
