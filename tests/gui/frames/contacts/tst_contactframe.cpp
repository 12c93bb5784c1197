#include "GuiSession.h"
#include "RequireOk.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/frames/contacts/ContactFrame.h"
#include "gui/frames/contacts/ContactMoreTab.h"
#include "gui/widgets/ImageFrame.h"
#include "gui/widgets/NullableDateEdit.h"
#include "store/Base64.h"
#include "store/ItemRecords.h"
#include "store/StoredText.h"
#include "types/contacts/ContactStorage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

using namespace nw;
using namespace nw::gui;

namespace {

// A tiny PNG, as a photo.
QByteArray pngBytes()
{
    return base64Bytes(QStringLiteral(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
}

Contact annLee()
{
    Contact contact;
    contact.name = QStringLiteral("Ann");
    contact.surname = QStringLiteral("Lee");
    contact.dateOfBirth = QStringLiteral("2006\\06\\19");
    contact.email = QStringLiteral("ann@example.org");
    contact.emails = {QStringLiteral("home@example.org"), QStringLiteral("work@example.org")};
    contact.skype = QStringLiteral("ann lee?x");
    contact.city = QStringLiteral("London");
    contact.postCode = QStringLiteral("SW1A 1AA");
    contact.imageType = QStringLiteral(".png");
    contact.image = pngBytes();
    return contact;
}

// The addresses handed to the desktop, instead of opening them.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        for (const char* scheme : {"mailto", "skype", "msn", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char* scheme : {"mailto", "skype", "msn", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// The program on a package with a stored contact ("Ann Lee"), a contact without a record
// ("Bare") and a folder to leave them for.
class Session : public gui::test::GuiSession
{
public:
    explicit Session(const QString& extraSettings = {})
    {
        build([&](Package& package) {
            ann = nw::test::addItem(package, QStringLiteral("Ann Lee"), QStringLiteral("Contact"));
            bare = nw::test::addItem(package, QStringLiteral("Bare"), QStringLiteral("Contact"));
            nw::test::addItem(package, QStringLiteral("Elsewhere"), QStringLiteral("Folder/Directory"));
            nw::test::requireOk(ContactStorage(package).StoreItem(ann, annLee(), 0));
        });
        start(extraSettings);
        select(QStringLiteral("Ann Lee"));
        frame = qobject_cast<ContactFrame*>(window->navigator().existingFrame(ContactItem));
    }

    template <typename T> T* control(const char* name) const { return frame->findChild<T*>(QString::fromLatin1(name)); }
    QString text(const char* name) const { return control<QLineEdit>(name)->text(); }
    QStringList emails() const
    {
        QStringList entries;
        auto* list = control<QListWidget>("lstEmail");
        for (int row = 0; row < list->count(); ++row)
            entries << list->item(row)->text();
        return entries;
    }
    // The record's fields; the caption is the item's and not the editor's.
    Contact inPart(const TNodeData& item) const
    {
        Contact contact = ContactStorage(window->package())
                              .ShowItem(FindItemRecord(item.ItemID, window->package().mainList()))
                              .contact;
        contact.caption.clear();
        return contact;
    }

    TNodeData ann;
    TNodeData bare;
    ContactFrame* frame = nullptr;
};

} // namespace

class TestContactFrame : public QObject
{
    Q_OBJECT

private slots:
    void showsEveryFieldUnchanged();
    void nothingLeaksIntoTheNextContact();
    void dateOfBirth();
    void emailListCommands();
    void shellShortcutsArePercentEncoded();
    void splitterSettings_data();
    void splitterSettings();
    void damagedContactListIsNeitherEditedNorSaved();
    void storedUnderAnyLanguageReadsBack_data();
    void storedUnderAnyLanguageReadsBack();
    void moreTabShowsAndKeepsWhatAddressBooksSay();
    void moreTabNumbersAndEmailTypes();
};

void TestContactFrame::showsEveryFieldUnchanged()
{
    Session session;
    QVERIFY(session.frame);
    QCOMPARE(session.text("edtName"), QStringLiteral("Ann"));
    QCOMPARE(session.text("edtSurname"), QStringLiteral("Lee"));
    QCOMPARE(session.text("edtEmail"), QStringLiteral("ann@example.org"));
    QCOMPARE(session.control<QComboBox>("cbCity")->currentText(), QStringLiteral("London"));
    QCOMPARE(session.emails(), annLee().emails);
    QCOMPARE(session.frame->imageFrame().pictureBytes(), pngBytes());
    QCOMPARE(session.frame->imageFrame().extension(), QStringLiteral(".png"));
    QCOMPARE(session.frame->shownContact(), annLee());
    // Showing fills the controls; that is no change of the user's.
    QVERIFY(!session.frame->isChanged());
    const QString modified = session.record(session.ann.ItemID).ModifyDate;
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.record(session.ann.ItemID).ModifyDate, modified);
}

// Leaving a contact empties every control, the e-mail list and the photo among them: a contact
// without a record shows nothing (its caption stays in the tree, not in the first name) and
// stores nothing of the one before.
void TestContactFrame::nothingLeaksIntoTheNextContact()
{
    Session session;
    session.select(QStringLiteral("Bare"));
    QCOMPARE(session.frame->shownItem()->ItemID, session.bare.ItemID);
    Contact expected;
    QCOMPARE(session.frame->shownContact(), expected);
    QVERIFY(session.emails().isEmpty());
    QVERIFY(!session.frame->imageFrame().hasPictureBytes());

    QTest::keyClicks(session.control<QLineEdit>("edtCell"), QStringLiteral("0777"));
    QVERIFY(session.frame->isChanged());
    session.select(QStringLiteral("Elsewhere"));
    expected.cell = QStringLiteral("0777");
    QCOMPARE(session.inPart(session.bare), expected);
    QCOMPARE(session.inPart(session.ann), annLee());

    // Saved with the package and shown again from the file.
    session.trigger("mnuSave");
    QVERIFY(session.member(QStringLiteral("Contacts.xml")).contains("<nwCell>"));
    session.select(QStringLiteral("Bare"));
    QCOMPARE(session.text("edtCell"), QStringLiteral("0777"));
}

void TestContactFrame::dateOfBirth()
{
    Session session;
    auto* date = session.control<NullableDateEdit>("dtDateOfBirth");
    QCOMPARE(date->date(), QDate(2006, 6, 19));

    // Emptied by its button: stored as no date.
    QTest::mouseClick(date->clearButton(), Qt::LeftButton);
    QVERIFY(date->isEmpty());
    QVERIFY(session.frame->isChanged());
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.inPart(session.ann).dateOfBirth, QString());
    session.select(QStringLiteral("Ann Lee"));
    QVERIFY(date->isEmpty());

    // A stored date this program cannot read stays as it is while the user leaves it alone.
    Contact odd = annLee();
    odd.dateOfBirth = QStringLiteral("19th of June");
    session.select(QStringLiteral("Elsewhere"));
    TNodeData ann = FindItemRecord(session.ann.ItemID, session.window->package().mainList());
    QVERIFY(ContactStorage(session.window->package()).StoreItem(ann, odd, 0).ok);
    session.select(QStringLiteral("Ann Lee"));
    QVERIFY(date->isEmpty());
    QTest::keyClicks(session.control<QLineEdit>("edtFax"), QStringLiteral("1"));
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.inPart(session.ann).dateOfBirth, QStringLiteral("19th of June"));
}

void TestContactFrame::emailListCommands()
{
    Session session;
    auto* list = session.control<QListWidget>("lstEmail");
    auto* field = session.control<QLineEdit>("edtEmail");

    // "Add" with an empty field adds nothing and changes nothing.
    field->blockSignals(true);
    field->clear();
    field->blockSignals(false);
    session.frame->addEmail();
    QCOMPARE(list->count(), 2);
    QVERIFY(!session.frame->isChanged());

    // "Edit" without a current entry does nothing.
    list->setCurrentRow(-1);
    session.frame->editEmail();
    QCOMPARE(session.emails(), annLee().emails);
    QVERIFY(!session.frame->isChanged());

    // "Add" appends the field's text and empties the field.
    QTest::keyClicks(field, QStringLiteral("third@example.org"));
    session.frame->addEmail();
    QTest::keyClicks(field, QStringLiteral("fourth@example.org"));
    session.frame->addEmail();
    QCOMPARE(field->text(), QString());
    QCOMPARE(list->count(), 4);

    // A click on an entry puts it into the field; "Edit" writes the field back into it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(field->text(), QStringLiteral("work@example.org"));
    field->setText(QStringLiteral("office@example.org"));
    session.frame->editEmail();
    QCOMPARE(list->item(1)->text(), QStringLiteral("office@example.org"));

    // The first and the third selected: exactly those two go, the others keep their order.
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    session.frame->deleteEmails();
    QCOMPARE(session.emails(), QStringList({"office@example.org", "fourth@example.org"}));
    QVERIFY(session.frame->isChanged());
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.inPart(session.ann).emails, QStringList({"office@example.org", "fourth@example.org"}));
}

void TestContactFrame::shellShortcutsArePercentEncoded()
{
    Session session;
    UrlCatcher catcher;
    QTest::mouseDClick(session.control<QLineEdit>("edtSkype"), Qt::LeftButton);
    QTest::mouseDClick(session.control<QLineEdit>("edtPostCode"), Qt::LeftButton);
    QTest::mouseDClick(session.control<QLineEdit>("edtMsn"), Qt::LeftButton); // empty: nothing opens
    QTest::mouseDClick(session.control<QLineEdit>("edtEmail"), Qt::LeftButton);
    QTRY_COMPARE(catcher.opened.size(), 3);
    QCOMPARE(catcher.opened[0].toString(QUrl::FullyEncoded), QStringLiteral("skype:ann%20lee%3Fx"));
    QCOMPARE(catcher.opened[1].toString(QUrl::FullyEncoded),
             QStringLiteral("https://www.openstreetmap.org/search?query=SW1A%201AA"));
    QCOMPARE(catcher.opened[2].toString(QUrl::FullyEncoded), QStringLiteral("mailto:ann@example.org"));
    QVERIFY(!session.frame->isChanged());
}

void TestContactFrame::splitterSettings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("designed sizes") << QString() << 229 << 217;
    QTest::newRow("kept sizes") << QStringLiteral("ConGenWidth=300\nConGenHeight=250\n") << 300 << 250;
    QTest::newRow("50 or less leaves the designed sizes")
        << QStringLiteral("ConGenWidth=50\nConGenHeight=12\n") << 229 << 217;
}

void TestContactFrame::splitterSettings()
{
    QFETCH(QString, settings);
    QFETCH(int, width);
    QFETCH(int, height);
    Session session(settings);
    session.window->resize(1000, 800);
    QCoreApplication::processEvents();
    QCOMPARE(session.control<QSplitter>("Splitter2")->sizes().value(0), width);
    QCOMPARE(session.control<QSplitter>("Splitter1")->sizes().value(0), height);
}

// A contact list that cannot be read is told once, shown empty and disabled, and the package
// keeps it byte for byte.
void TestContactFrame::damagedContactListIsNeitherEditedNorSaved()
{
    gui::test::GuiSession session;
    session.build([](Package& package) {
        nw::test::addItem(package, QStringLiteral("Ann"), QStringLiteral("Contact"));
        nw::test::addItem(package, QStringLiteral("Notes"), QStringLiteral("Document"));
    });
    const QByteArray damaged("<NWContactList><NWRoot><nwItemID>1</nwItem");
    nw::test::writeMembers(session.packagePath, {{QStringLiteral("Contacts.xml"), damaged}});
    session.start();
    session.select(QStringLiteral("Ann"));
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("Contacts.xml")));
    auto* frame = qobject_cast<ContactFrame*>(session.window->navigator().existingFrame(ContactItem));
    QVERIFY(!frame->tabs().isEnabled());
    session.select(QStringLiteral("Notes"));
    session.trigger("mnuSave");
    QCOMPARE(session.member(QStringLiteral("Contacts.xml")), damaged);
}

void TestContactFrame::storedUnderAnyLanguageReadsBack_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("marker");
    QTest::newRow("Language 0") << 0 << int(CodePageMarker);
    QTest::newRow("Language 1") << 1 << int(Utf16Marker);
    QTest::newRow("Language 2: plain") << 2 << int(PlainTextMarker);
}

// A contact stored under another "Language" than the one it had (Ann is in marker 1): the item's
// record takes the marker its texts were written in, so they read back here and after a restart.
void TestContactFrame::storedUnderAnyLanguageReadsBack()
{
    QFETCH(int, language);
    QFETCH(int, marker);
    Session session;
    session.window->settings().language = language;
    auto* surname = session.control<QLineEdit>("edtSurname");
    surname->setFocus();
    surname->selectAll();
    QTest::keyClicks(surname, QStringLiteral("Leigh"));
    session.select(QStringLiteral("Elsewhere"));
    session.trigger("mnuSave");
    QCOMPARE(session.record(session.ann.ItemID).Encoded, marker);
    session.select(QStringLiteral("Ann Lee"));
    QCOMPARE(session.text("edtName"), QStringLiteral("Ann"));
    QCOMPARE(session.text("edtSurname"), QStringLiteral("Leigh"));

    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    const std::optional<TNodeData> record = ReadItemRecordById(session.ann.ItemID, reopened.mainList());
    QVERIFY(record);
    QCOMPARE(record->Caption, QStringLiteral("Ann Lee"));
    const Contact contact = ContactStorage(reopened).ShowItem(*record).contact;
    QCOMPARE(contact.name, QStringLiteral("Ann"));
    QCOMPARE(contact.surname, QStringLiteral("Leigh"));
    QCOMPARE(contact.city, QStringLiteral("London"));
}

namespace {

// Ann as a phone's address book gave her: what the "More" tab shows, and what it keeps unshown.
Contact annWithMore()
{
    Contact contact = annLee();
    ContactMore& more = contact.more;
    more.prefix = QStringLiteral("Dr.");
    more.nickname = QStringLiteral("Annie");
    more.company = QStringLiteral("Acme Ltd");
    more.department = QStringLiteral("Research");
    more.jobTitle = QStringLiteral("Chemist");
    more.notes = QStringLiteral("Met at the fair.\nLikes tea.");
    more.webPages = {QStringLiteral("https://example.org/ann"), QStringLiteral("https://acme.example")};
    more.phones = {QStringLiteral("work,fax:0113 1"), QStringLiteral("cell:07700 900999")};
    more.emailTypes = {QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("club")};
    more.workStreet = QStringLiteral("1 Acme Way\nUnit 4");
    more.workCity = QStringLiteral("Leeds");
    more.uid = QStringLiteral("4fbe8971-0bc3-424c-9c26-36c3e1eff6b1");
    more.cellType = QStringLiteral("cell,voice");
    more.verbatim = {QStringLiteral("item1.X-ABLabel:Boat")};
    more.groups = {QStringLiteral("item1=tel:07700 900999")};
    return contact;
}

} // namespace

// The "More" tab shows what the record has no place for, an edit there is stored beside the
// record, and what the tab does not show (UID, types of the record's numbers, kept lines and
// their groups) stays as it was.
void TestContactFrame::moreTabShowsAndKeepsWhatAddressBooksSay()
{
    Session session;
    session.select(QStringLiteral("Elsewhere"));
    TNodeData ann = FindItemRecord(session.ann.ItemID, session.window->package().mainList());
    QVERIFY(ContactStorage(session.window->package()).StoreItem(ann, annWithMore(), 0).ok);
    session.select(QStringLiteral("Ann Lee"));
    QCOMPARE(session.frame->tabs().tabText(2), QStringLiteral("More"));
    QCOMPARE(session.frame->shownContact(), annWithMore());
    QCOMPARE(session.text("edtCompany"), QStringLiteral("Acme Ltd"));
    QCOMPARE(session.control<QPlainTextEdit>("edtNotes")->toPlainText(), annWithMore().more.notes);
    QVERIFY(!session.frame->isChanged());

    session.frame->tabs().setCurrentIndex(2);
    auto* company = session.control<QLineEdit>("edtCompany");
    company->setFocus();
    company->selectAll();
    QTest::keyClicks(company, QStringLiteral("Acme Group"));
    QVERIFY(session.frame->isChanged());
    // Each field undoes its own typing, as those of the other tabs do.
    QTest::keyClick(company, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(company->text(), QStringLiteral("Acme Ltd"));
    company->end(false);
    QTest::keyClicks(company, QStringLiteral(" (UK)"));
    auto* notes = session.control<QPlainTextEdit>("edtNotes");
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(" Call back."));
    session.select(QStringLiteral("Elsewhere"));

    Contact expected = annWithMore();
    expected.more.company = QStringLiteral("Acme Ltd (UK)");
    expected.more.notes = QStringLiteral("Met at the fair.\nLikes tea. Call back.");
    QCOMPARE(session.inPart(session.ann).more, expected.more);
    // Another contact shows nothing of Ann's.
    session.select(QStringLiteral("Bare"));
    QCOMPARE(session.frame->shownContact().more, ContactMore());
}

// Further numbers are added and deleted in their table; the types of the e-mail addresses go
// with their addresses when the "General" tab's list changes.
void TestContactFrame::moreTabNumbersAndEmailTypes()
{
    Session session;
    session.select(QStringLiteral("Elsewhere"));
    TNodeData ann = FindItemRecord(session.ann.ItemID, session.window->package().mainList());
    QVERIFY(ContactStorage(session.window->package()).StoreItem(ann, annWithMore(), 0).ok);
    session.select(QStringLiteral("Ann Lee"));

    auto* list = session.control<QListWidget>("lstEmail");
    list->clearSelection();
    list->item(0)->setSelected(true); // home@example.org, typed "home"
    session.frame->deleteEmails();
    session.frame->tabs().setCurrentIndex(2);
    auto* types = session.control<QTableWidget>("tblEmailTypes");
    QCOMPARE(types->rowCount(), 2);
    QCOMPARE(types->item(1, 0)->text(), QStringLiteral("work@example.org"));
    QCOMPARE(types->item(1, 1)->text(), QStringLiteral("club"));

    auto* phones = session.control<QTableWidget>("tblPhones");
    phones->selectRow(0);
    QTest::mouseClick(session.control<QPushButton>("btnDeletePhone"), Qt::LeftButton);
    QTest::mouseClick(session.control<QPushButton>("btnAddPhone"), Qt::LeftButton);
    // The new row's number is open for typing.
    auto* number = phones->viewport()->findChild<QLineEdit*>();
    QVERIFY(number);
    QTest::keyClicks(number, QStringLiteral("0113 2"));
    QTest::keyClick(number, Qt::Key_Return);
    // The table takes the typed number when the editor has closed, after the key's event.
    QTRY_COMPARE(phones->item(phones->rowCount() - 1, 1)->text(), QStringLiteral("0113 2"));
    session.select(QStringLiteral("Elsewhere"));
    const ContactMore stored = session.inPart(session.ann).more;
    QCOMPARE(stored.phones, QStringList({"cell:07700 900999", "work:0113 2"}));
    QCOMPARE(stored.emailTypes, QStringList({"work", "club"}));
}

QTEST_MAIN(TestContactFrame)
#include "tst_contactframe.moc"
