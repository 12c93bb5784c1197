#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/frames/ItemFrame.h"
#include "store/ItemRecords.h"
#include "types/contacts/ContactFile.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace nw;
using namespace nw::gui;

namespace {

// The program on a package with a folder of contacts, one of them protected, and a document.
class Session : public gui::test::GuiSession
{
public:
    Session()
    {
        build([&](Package& package) {
            people = nw::test::addItem(package, QStringLiteral("People"), QStringLiteral("Folder/Directory"));
            nw::test::addItem(package, QStringLiteral("Bob"), QStringLiteral("Contact"), people.ItemID);
            nw::test::addItem(package, QStringLiteral("Secret"), QStringLiteral("Contact"), people.ItemID,
                              QStringLiteral("pw"));
            nw::test::addItem(package, QStringLiteral("Notes"), QStringLiteral("Document"));
        });
        start();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = work.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    int childCount(const QString& caption) const
    {
        const QModelIndex index = find(caption);
        return model().rowCount(index);
    }

    TNodeData people;
};

} // namespace

class TestContactFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void importAddsOneContactPerRowUnderTheFocusedItem();
    void aFileOfNoKnownHeaderIsRefused();
    void exportWritesTheBranchWithoutLockedItems();
};

void TestContactFileCommands::importAddsOneContactPerRowUnderTheFocusedItem()
{
    Session session;
    const QString csv = session.writeFile(
        QStringLiteral("book.csv"),
        "First Name,Last Name,E-mail Address,Home Street\r\nAnn,Lee,ann@example.org,\"1 Road\r\nTown\"\r\n,Kim,,\r\n");
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(csv);
    session.trigger("mnuImportContactsCsv");
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("2 contacts imported."));
    QCOMPARE(session.childCount(QStringLiteral("People")), 4);
    QVERIFY(session.find(QStringLiteral("Kim")).isValid());
    QCOMPARE(session.current(), QStringLiteral("People")); // the focus stays where it was
    QVERIFY(session.window->package().isModified());

    // Saved with the package; the new item shows what the row held.
    session.trigger("mnuSave");
    session.select(QStringLiteral("Ann Lee"));
    auto* frame = session.window->navigator().existingFrame(ContactItem);
    QCOMPARE(frame->findChild<QLineEdit*>(QStringLiteral("edtEmail"))->text(), QStringLiteral("ann@example.org"));
    const QByteArray part = session.member(QStringLiteral("Contacts.xml"));
    QCOMPARE(part.count("<NWRoot>"), 2);

    // vCard the same way.
    const QString vcf = session.writeFile(QStringLiteral("one.vcf"),
                                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo;;;\r\nFN:Jo Doe\r\nEND:VCARD\r\n");
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(vcf);
    session.trigger("mnuImportContactsVCard");
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("1 contact imported."));
    QVERIFY(session.find(QStringLiteral("Jo Doe")).isValid());
}

void TestContactFileCommands::aFileOfNoKnownHeaderIsRefused()
{
    Session session;
    const QString csv = session.writeFile(QStringLiteral("other.csv"), "Col A,Col B\r\n1,2\r\n");
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(csv);
    session.trigger("mnuImportContactsCsv");
    QCOMPARE(session.prompts.messages.last().kind, QStringLiteral("warning"));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("other.csv")));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("First Name")));
    QCOMPARE(session.childCount(QStringLiteral("People")), 2);
    QVERIFY(!session.window->package().isModified());
}

// The shown contact's edits go with it; a protected contact not unlocked stays out.
void TestContactFileCommands::exportWritesTheBranchWithoutLockedItems()
{
    Session session;
    session.select(QStringLiteral("People"));
    session.tree().expand(session.find(QStringLiteral("People")));
    session.select(QStringLiteral("Bob"));
    auto* frame = session.window->navigator().existingFrame(ContactItem);
    QTest::keyClicks(frame->findChild<QLineEdit*>(QStringLiteral("edtSurname")), QStringLiteral("Stone"));
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(session.work.filePath(QStringLiteral("out")));
    session.trigger("mnuExportContactsVCard");
    QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("1 contact exported.")));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("1 protected item left out")));

    const ContactFileRead read =
        readContactFile(session.work.filePath(QStringLiteral("out.vcf")), ContactFileFormat::VCard);
    QVERIFY(read.ok());
    QCOMPARE(read.contacts.size(), size_t(1));
    // The caption goes as the whole name; it never fills the first name nobody typed.
    QCOMPARE(read.contacts[0].caption, QStringLiteral("Bob"));
    QCOMPARE(read.contacts[0].name, QString());
    QCOMPARE(read.contacts[0].surname, QStringLiteral("Stone"));
}

QTEST_MAIN(TestContactFileCommands)
#include "tst_contactfilecommands.moc"
