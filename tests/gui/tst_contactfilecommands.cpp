/*
 * Drives the contact import and export menu commands for CSV and vCard files through a running
 * program window. A Session builds the package, writes raw test files into its work directory, and
 * counts the rows under an item in the tree model. Each case queues the file path, and where
 * needed a filter choice or a dialog handler, before it triggers an action. It then checks the
 * last message, the tree, the package's modified flag, and files read back with readContactFile.
 * The cases cover import with one contact per row, a refused header, export without locked items,
 * choosing a code page that is then remembered, reading a Unicode file without a dialog, and one
 * CSV layout per export filter.
 */
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/ContactFileCommands.h"
#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/frames/ItemFrame.h"
#include "store/ItemRecords.h"
#include "types/contacts/ContactFile.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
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
            // The folder's record is kept in the people field.
            people = nw::test::addItem(package, QStringLiteral("People"), QStringLiteral("Folder/Directory"));
            nw::test::addItem(package, QStringLiteral("Bob"), QStringLiteral("Contact"), people.ItemID);
            nw::test::addItem(package, QStringLiteral("Secret"), QStringLiteral("Contact"), people.ItemID,
                              QStringLiteral("pw"));
            nw::test::addItem(package, QStringLiteral("Notes"), QStringLiteral("Document"));
        });
        start();
    }

    // Writes the bytes exactly as given, with no encoding, and returns the full path. QFile closes
    // when it goes out of scope, so the data is on disk before the path is used.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = work.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // People starts with two rows, Bob and Secret, which the later counts build on.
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
    void aFileNotInUnicodeAsksForItsCodePage();
    void aUnicodeFileIsReadWithoutAsking();
    void exportTakesTheLayoutOfTheFilterChosen();
};

void TestContactFileCommands::importAddsOneContactPerRowUnderTheFocusedItem()
{
    Session session;
    // After the header come Ann, whose quoted street holds a line break inside the field, and a
    // row with only a last name, Kim. That makes two data rows and so two contacts.
    const QString csv = session.writeFile(
        QStringLiteral("book.csv"),
        "First Name,Last Name,E-mail Address,Home Street\r\nAnn,Lee,ann@example.org,\"1 Road\r\nTown\"\r\n,Kim,,\r\n");
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(csv);
    session.trigger("mnuImportContactsCsv");
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("2 contacts imported."));
    // Two existing rows plus two imported ones give four under People.
    QCOMPARE(session.childCount(QStringLiteral("People")), 4);
    // The caption comes from the names: Ann Lee from both, and Kim from the last name alone.
    QVERIFY(session.find(QStringLiteral("Kim")).isValid());
    QCOMPARE(session.current(), QStringLiteral("People")); // the focus stays where it was
    QVERIFY(session.window->package().isModified());

    // Saved with the package; the new item shows what the row held.
    session.trigger("mnuSave");
    session.select(QStringLiteral("Ann Lee"));
    // The email field of the imported contact's frame shows the value from its CSV row.
    auto* frame = session.window->navigator().existingFrame(ContactItem);
    QCOMPARE(frame->findChild<QLineEdit*>(QStringLiteral("edtEmail"))->text(), QStringLiteral("ann@example.org"));
    const QByteArray part = session.member(QStringLiteral("Contacts.xml"));
    QCOMPARE(part.count("<NWRoot>"), 2);

    // vCard the same way.
    const QString vcf = session.writeFile(QStringLiteral("one.vcf"),
                                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo;;;\r\nFN:Jo Doe\r\nEND:VCARD\r\n");
    // A vCard with one card is imported into the same folder, and its FN line gives the caption Jo
    // Doe.
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(vcf);
    session.trigger("mnuImportContactsVCard");
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("1 contact imported."));
    QVERIFY(session.find(QStringLiteral("Jo Doe")).isValid());
}

void TestContactFileCommands::aFileOfNoKnownHeaderIsRefused()
{
    Session session;
    // This header names none of the columns the importer knows.
    const QString csv = session.writeFile(QStringLiteral("other.csv"), "Col A,Col B\r\n1,2\r\n");
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(csv);
    session.trigger("mnuImportContactsCsv");
    QCOMPARE(session.prompts.messages.last().kind, QStringLiteral("warning"));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("other.csv")));
    // The warning names the file and mentions First Name as a header the importer expects.
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("First Name")));
    // Still only Bob and Secret, and the package stays unmodified.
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
    // Types a surname into Bob's frame without saving. Selecting People and exporting must still
    // carry it.
    QTest::keyClicks(frame->findChild<QLineEdit*>(QStringLiteral("edtSurname")), QStringLiteral("Stone"));
    session.select(QStringLiteral("People"));
    // The answer has no suffix, so the file written is out.vcf, which is read below.
    session.prompts.fileAnswers.push_back(session.work.filePath(QStringLiteral("out")));
    session.trigger("mnuExportContactsVCard");
    QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("1 contact exported.")));
    // Secret was never unlocked, so it is counted as left out.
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

// The code page is the user's to name; the dialog shows the file as each one reads it.
void TestContactFileCommands::aFileNotInUnicodeAsksForItsCodePage()
{
    Session session;
    // "First Name,Last Name" and a name in Windows-1250 that Windows-1252 reads otherwise.
    const QString csv = session.writeFile(QStringLiteral("pl.csv"), "First Name,Last Name\r\n\xA3ukasz,Nowak\r\n");
    session.select(QStringLiteral("People"));
    QString firstPreview;
    session.prompts.fileAnswers.push_back(csv);
    // The first handler reads the preview before switching the code page, then returns Rejected,
    // so nothing is imported.
    session.prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto* encoding = dialog.findChild<QComboBox*>(QStringLiteral("cbEncoding"));
        auto* preview = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memPreview"));
        firstPreview = preview->toPlainText();
        encoding->setCurrentIndex(encoding->findText(QStringLiteral("windows-1250")));
        return int(QDialog::Rejected);
    });
    session.trigger("mnuImportContactsCsv");
    QCOMPARE(session.prompts.dialogsRun, 1);
    // The first preview uses the code page offered by default, where the byte shows as U+00A3.
    QVERIFY2(firstPreview.contains(QStringLiteral("\u00A3ukasz")), qPrintable(firstPreview)); // as Windows-1252
    QCOMPARE(session.childCount(QStringLiteral("People")), 2); // cancelled: nothing imported

    QString chosenPreview;
    session.prompts.fileAnswers.push_back(csv);
    session.prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto* encoding = dialog.findChild<QComboBox*>(QStringLiteral("cbEncoding"));
        // The preview is read after switching, so it shows the file as windows-1250 reads it.
        encoding->setCurrentIndex(encoding->findText(QStringLiteral("windows-1250")));
        chosenPreview = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memPreview"))->toPlainText();
        return int(QDialog::Accepted);
    });
    session.trigger("mnuImportContactsCsv");
    // Read as windows-1250 the same byte gives U+0141, and the caption joins the first and last
    // names.
    QVERIFY2(chosenPreview.contains(QStringLiteral("\u0141ukasz")), qPrintable(chosenPreview));
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("1 contact imported."));
    QVERIFY(session.find(QStringLiteral("\u0141ukasz Nowak")).isValid());

    // The code page chosen is offered first next time.
    session.prompts.fileAnswers.push_back(csv);
    QString offered;
    // This handler only reads the combo box's starting text, so it shows the code page remembered
    // from the accepted import.
    session.prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        offered = dialog.findChild<QComboBox*>(QStringLiteral("cbEncoding"))->currentText();
        return int(QDialog::Rejected);
    });
    session.trigger("mnuImportContactsCsv");
    QCOMPARE(offered, QStringLiteral("windows-1250"));
}

void TestContactFileCommands::aUnicodeFileIsReadWithoutAsking()
{
    Session session;
    // Tab-separated text, with Name and E-mail as its header.
    const QString text = QStringLiteral("Name\tE-mail\r\n\u0141ukasz\tlukasz@example.pl\r\n");
    QByteArray bytes("\xFF\xFE");
    // Two mark bytes, then the text's UTF-16 code units copied raw at two bytes per unit.
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QString csv = session.writeFile(QStringLiteral("unicode.csv"), bytes);
    session.select(QStringLiteral("People"));
    session.prompts.fileAnswers.push_back(csv);
    session.trigger("mnuImportContactsCsv");
    // No code page dialog opens for this file, and its single row is imported.
    QCOMPARE(session.prompts.dialogsRun, 0);
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("1 contact imported."));
    QVERIFY(session.find(QStringLiteral("\u0141ukasz")).isValid());
}

void TestContactFileCommands::exportTakesTheLayoutOfTheFilterChosen()
{
    Session session;
    session.select(QStringLiteral("People"));
    session.tree().expand(session.find(QStringLiteral("People")));
    session.select(QStringLiteral("Bob"));
    // Runs one export per filter. The filter answer picks the CSV layout, and headers[i] is the
    // start that layout must write.
    const QStringList filters = ContactFileCommands::csvLayoutFilters();
    // Expected leading bytes in filter order: the first layout has upper case headers with no
    // leading mark, and the other two each have a three-byte mark before their headers.
    const QByteArrayList headers{"FIRST NAME,LAST NAME,",
                                 "\xEF\xBB\xBF"
                                 "First Name,Last Name,Display Name,",
                                 "\xEF\xBB\xBF"
                                 "Name,Given Name,"};
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString path = session.work.filePath(QStringLiteral("out%1.csv").arg(i));
        session.prompts.fileAnswers.push_back(path);
        session.prompts.filterAnswers.push_back(filters[i]);
        session.trigger("mnuExportContactsCsv");
        QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("1 contact exported.")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the start of each file is compared, so later columns and rows are not checked here.
        QVERIFY2(file.readAll().startsWith(headers[i]), qPrintable(filters[i]));
    }
    // The save prompt was offered every layout filter joined with ;; in the same order.
    QCOMPARE(session.prompts.fileFilters.last(), filters.join(QStringLiteral(";;")));
}

QTEST_MAIN(TestContactFileCommands)
#include "tst_contactfilecommands.moc"
