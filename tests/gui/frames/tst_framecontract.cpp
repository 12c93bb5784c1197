#include "GuiSession.h"
#include "RequireOk.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/frames/StoredItemFrame.h"
#include "gui/frames/archive/ArchiveFrame.h"
#include "gui/frames/archive/ArchiveListModel.h"
#include "gui/frames/calendar/CalendarEntryDialog.h"
#include "gui/frames/calendar/CalendarFrame.h"
#include "gui/frames/catalog/CatalogFrame.h"
#include "gui/frames/catalog/CatalogTreeModel.h"
#include "gui/frames/rich/RichEditor.h"
#include "gui/frames/rich/RichFrame.h"
#include "gui/frames/spreadsheet/SheetModel.h"
#include "gui/frames/spreadsheet/SpreadFrame.h"
#include "gui/frames/syntax/SyntaxEditor.h"
#include "gui/frames/syntax/SyntaxFrame.h"
#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/PackageArchive.h"
#include "types/archive/ArchiveStorage.h"
#include "types/calendar/CalendarStorage.h"
#include "types/catalog/CatalogStorage.h"
#include "types/contacts/ContactStorage.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadStorage.h"
#include "types/syntax/SyntaxStorage.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>

using namespace nw;
using namespace nw::gui;

namespace {

// What the contract needs of a kind that stores its items: an edit as the user makes it, the
// content its frame shows, and the content the package holds for the item.
struct KindDriver
{
    std::function<void(ItemFrame&, const QString& text)> edit;
    std::function<QString(ItemFrame&)> shown;
    std::function<QString(const QString& packagePath, const TNodeData& item)> stored;
    // Kinds whose records reach the file only with the package save: what the open package holds.
    std::function<QString(Package& open, const TNodeData& item)> storedInPart;
    // Kinds whose every command writes into their part at once, with no store step of its own.
    bool writesAtOnce = false;
};

KindDriver documentDriver()
{
    KindDriver driver;
    driver.edit = [](ItemFrame& frame, const QString& text) {
        RichEditor& editor = static_cast<RichFrame&>(frame).editor();
        editor.setFocus();
        editor.moveCursor(QTextCursor::End);
        QTest::keyClicks(&editor, text);
    };
    driver.shown = [](ItemFrame& frame) { return static_cast<RichFrame&>(frame).editor().toPlainText(); };
    driver.stored = [](const QString& packagePath, const TNodeData& item) {
        Package package(nw::test::packageOptions());
        nw::test::requireOk(package.OpenPackage(packagePath));
        const RichStorage::Content content = RichStorage(package).ShowItem(item);
        QString text = content.text;
        if (!content.rtf.isEmpty())
            RtfReader::readText(content.rtf, text);
        return text;
    };
    return driver;
}

KindDriver sheetDriver()
{
    KindDriver driver;
    driver.edit = [](ItemFrame& frame, const QString& text) {
        SheetModel& sheet = static_cast<SpreadFrame&>(frame).model();
        sheet.setData(sheet.index(1, 1), sheet.cells().text(1, 1) + text);
    };
    driver.shown = [](ItemFrame& frame) { return static_cast<SpreadFrame&>(frame).model().cells().text(1, 1); };
    driver.stored = [](const QString& packagePath, const TNodeData& item) {
        Package package(nw::test::packageOptions());
        nw::test::requireOk(package.OpenPackage(packagePath));
        SheetCells cells;
        SpreadStorage(package).ShowItem(item, cells);
        return cells.text(1, 1);
    };
    return driver;
}

KindDriver sourceDriver()
{
    KindDriver driver;
    driver.edit = [](ItemFrame& frame, const QString& text) {
        SyntaxEditor& editor = static_cast<SyntaxFrame&>(frame).editor();
        editor.setFocus();
        editor.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        QTest::keyClicks(&editor, text);
    };
    driver.shown = [](ItemFrame& frame) { return static_cast<SyntaxFrame&>(frame).editor().plainText(); };
    driver.stored = [](const QString& packagePath, const TNodeData& item) {
        Package package(nw::test::packageOptions());
        nw::test::requireOk(package.OpenPackage(packagePath));
        return SyntaxStorage(package).ShowItem(item).text;
    };
    return driver;
}

KindDriver contactDriver()
{
    KindDriver driver;
    driver.edit = [](ItemFrame& frame, const QString& text) {
        auto* surname = frame.findChild<QLineEdit*>(QStringLiteral("edtSurname"));
        surname->setFocus();
        surname->end(false);
        QTest::keyClicks(surname, text);
    };
    driver.shown = [](ItemFrame& frame) { return frame.findChild<QLineEdit*>(QStringLiteral("edtSurname"))->text(); };
    driver.storedInPart = [](Package& open, const TNodeData& item) {
        return ContactStorage(open).ShowItem(item).contact.surname;
    };
    return driver;
}

// An entry added through the dialog, as the user adds one; the names of the item's entries.
KindDriver calendarDriver()
{
    KindDriver driver;
    driver.edit = [](ItemFrame& frame, const QString& text) {
        auto& calendar = static_cast<CalendarFrame&>(frame);
        calendar.addEntry(TCalNodeData::Task);
        auto* name = calendar.entryDialog().findChild<QLineEdit*>(QStringLiteral("edtTitle"));
        name->setText(text.trimmed());
        calendar.entryDialog().save();
    };
    driver.shown = [](ItemFrame& frame) {
        QStringList names;
        for (const TCalNodeData& entry : static_cast<CalendarFrame&>(frame).entries())
            names << entry.Name;
        return names.join(QLatin1Char(' '));
    };
    driver.storedInPart = [](Package& open, const TNodeData& item) {
        QStringList names;
        for (const TCalNodeData& entry : CalendarStorage(open).entries(item))
            names << entry.Name;
        return names.join(QLatin1Char(' '));
    };
    driver.writesAtOnce = true;
    return driver;
}

// A file added as the user adds one, named after the text; the names of the item's entries.
KindDriver archiveDriver()
{
    KindDriver driver;
    driver.edit = [](ItemFrame& frame, const QString& text) {
        static QTemporaryDir files;
        const QString path = files.filePath(text.trimmed());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        ArchiveTransfers::setSynchronousForTesting(true);
        static_cast<ArchiveFrame&>(frame).addFiles({path});
        ArchiveTransfers::setSynchronousForTesting(false);
    };
    driver.shown = [](ItemFrame& frame) {
        QStringList names;
        for (const rArchive& entry : static_cast<ArchiveFrame&>(frame).rows().entries())
            names << entry.FileName;
        return names.join(QLatin1Char(' '));
    };
    driver.storedInPart = [](Package& open, const TNodeData& item) {
        QStringList names;
        for (const rArchive& entry : ArchiveStorage(open).ShowItem(item.ItemID))
            names << entry.FileName;
        return names.join(QLatin1Char(' '));
    };
    driver.writesAtOnce = true;
    return driver;
}

// A group made by hand and named as the user names it in place; the names of the catalog's groups.
KindDriver catalogDriver()
{
    KindDriver driver;
    driver.edit = [](ItemFrame& frame, const QString& text) {
        auto& catalog = static_cast<CatalogFrame&>(frame);
        catalog.tree().selectionModel()->clear();
        catalog.addChild();
        auto* editor = catalog.tree().viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text.trimmed());
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    driver.shown = [](ItemFrame& frame) {
        const CatalogTreeModel& groups = static_cast<CatalogFrame&>(frame).treeModel();
        QStringList names;
        for (int row = 0; row < groups.rowCount(); ++row)
            names << groups.entry(groups.index(row, 0)).Name;
        return names.join(QLatin1Char(' '));
    };
    driver.stored = [](const QString& packagePath, const TNodeData& item) {
        Package package(nw::test::packageOptions());
        nw::test::requireOk(package.OpenPackage(packagePath));
        CatalogStorage storage(package);
        nw::test::requireOk(storage.LoadCatalog(item));
        QStringList names;
        for (int g = 0; g < storage.catalog()->groupCount(); ++g)
            names << storage.catalog()->ReadGroup(g)->Name;
        return names.join(QLatin1Char(' '));
    };
    return driver;
}

// Every kind whose frame stores its items, by item type.
KindDriver driverFor(int type)
{
    switch (type) {
    case DocumentItem:
        return documentDriver();
    case ContactItem:
        return contactDriver();
    case CalendarItem:
        return calendarDriver();
    case SpreadsheetItem:
        return sheetDriver();
    case SyntaxItem:
        return sourceDriver();
    case ArchiveItem:
        return archiveDriver();
    case CatalogItem:
        return catalogDriver();
    default:
        return {};
    }
}

// The program on a package of the kind's item ("Subject") and a folder to leave it for.
class ContractSession : public gui::test::GuiSession
{
public:
    explicit ContractSession(int type)
    {
        build([&](Package& package) {
            subject = nw::test::addItem(package, QStringLiteral("Subject"), itemTypeName(type));
            nw::test::addItem(package, QStringLiteral("Elsewhere"), QStringLiteral("Folder/Directory"));
        });
        start();
    }

    ItemFrame* frame(int type) const { return window->navigator().existingFrame(type); }
    QString modifyDate() const { return record(subject.ItemID).ModifyDate; }
    QString stored(const KindDriver& kind) const
    {
        return kind.storedInPart ? kind.storedInPart(window->package(), subject) : kind.stored(packagePath, subject);
    }

    TNodeData subject;
};

void checkClearAndSaveBox(ContractSession& session, ItemFrame& frame, const KindDriver& kind)
{
    // Clear: emptied, nothing changed, nothing written.
    session.select(QStringLiteral("Subject"));
    frame.ClearEditor();
    QVERIFY(!frame.shownItem());
    QVERIFY(!frame.isChanged());
    QCOMPARE(session.stored(kind), QStringLiteral("first second"));

    // The "Save" box unticked: an edit is dropped on leaving, though the item is touched.
    auto* stored = qobject_cast<StoredItemFrame*>(&frame);
    if (!stored || !stored->saveBox()) {
        // A "Save" box that governs nothing is not shown at all.
        QVERIFY(!frame.findChild<QCheckBox*>(QStringLiteral("cbSave")));
        return;
    }
    session.select(QStringLiteral("Elsewhere"));
    session.select(QStringLiteral("Subject"));
    stored->saveBox()->setChecked(false);
    kind.edit(frame, QStringLiteral(" dropped"));
    QVERIFY(!frame.isChanged());
    QVERIFY(frame.dropsChangesOnLeave());
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.stored(kind), QStringLiteral("first second"));
    stored->saveBox()->setChecked(true);
}

} // namespace

class TestFrameContract : public QObject
{
    Q_OBJECT

private slots:
    void everyStoringFrameKeepsTheContract_data();
    void everyStoringFrameKeepsTheContract();
    void damagedPartIsToldWhenItsKindIsFirstShown_data();
    void damagedPartIsToldWhenItsKindIsFirstShown();
};

void TestFrameContract::everyStoringFrameKeepsTheContract_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("document") << int(DocumentItem);
    QTest::newRow("contact") << int(ContactItem);
    QTest::newRow("calendar") << int(CalendarItem);
    QTest::newRow("spreadsheet") << int(SpreadsheetItem);
    QTest::newRow("source") << int(SyntaxItem);
    QTest::newRow("archive") << int(ArchiveItem);
    QTest::newRow("catalog") << int(CatalogItem);
}

void TestFrameContract::everyStoringFrameKeepsTheContract()
{
    QFETCH(int, type);
    const KindDriver kind = driverFor(type);
    ContractSession session(type);

    // Show: the frame shows the item, unchanged.
    session.select(QStringLiteral("Subject"));
    ItemFrame* frame = session.frame(type);
    QVERIFY(frame);
    QCOMPARE(frame->shownItem()->ItemID, session.subject.ItemID);
    QVERIFY(!frame->isChanged());
    const QString created = session.modifyDate();

    // Edit: changed; nothing written yet, except by kinds whose commands write at once.
    kind.edit(*frame, QStringLiteral("first"));
    QVERIFY(frame->isChanged());
    QCOMPARE(session.stored(kind), kind.writesAtOnce ? QStringLiteral("first") : QString());

    // Leave: stored, the item touched, the frame cleared.
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.stored(kind), QStringLiteral("first"));
    QVERIFY(session.modifyDate() != created);
    QVERIFY(!frame->shownItem());
    QVERIFY(!frame->isChanged());

    // Come back: the stored content, unchanged.
    session.select(QStringLiteral("Subject"));
    QCOMPARE(kind.shown(*frame), QStringLiteral("first"));
    QVERIFY(!frame->isChanged());

    // A failed store: one message naming the item, the changes kept, the item still shown; the
    // next leave stores them. Records kept in a part are written with the package save, whose
    // failures the package tests cover.
    kind.edit(*frame, QStringLiteral(" second"));
    if (kind.storedInPart) {
        session.select(QStringLiteral("Elsewhere"));
        QCOMPARE(session.stored(kind), QStringLiteral("first second"));
        checkClearAndSaveBox(session, *frame, kind);
        return;
    }
    session.prompts.messages.clear();
    PackageArchive::failWritesAfterForTesting(0);
    session.select(QStringLiteral("Elsewhere"));
    PackageArchive::failWritesAfterForTesting(-1);
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("\"Subject\"")));
    QVERIFY(frame->isChanged());
    QCOMPARE(frame->shownItem()->ItemID, session.subject.ItemID);
    QCOMPARE(session.stored(kind), QStringLiteral("first"));
    QCOMPARE(session.current(), QStringLiteral("Subject")); // the tree shows what the page holds
    QCoreApplication::processEvents();
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.stored(kind), QStringLiteral("first second"));

    checkClearAndSaveBox(session, *frame, kind);
}

void TestFrameContract::damagedPartIsToldWhenItsKindIsFirstShown_data()
{
    QTest::addColumn<int>("type");
    for (const ItemKind* kind : itemKindsWithParts()) {
        const QByteArray row = itemTypeName(kind->type).toLatin1();
        QTest::newRow(row.constData()) << int(kind->type);
    }
}

// The parts of records are read when the first item of their kind is shown, long after the
// package's own warnings were told: the frame tells a damaged one then, once, and the package
// keeps it byte for byte.
void TestFrameContract::damagedPartIsToldWhenItsKindIsFirstShown()
{
    QFETCH(int, type);
    const TypePartInfo& part = *itemKind(type)->typePart;
    const QString member = QString::fromLatin1(part.memberName);
    const QByteArray damaged = QByteArray("<") + part.documentElement + "><NWRoot><nwItemID>1</nwItem";

    gui::test::GuiSession session;
    session.build([&](Package& package) {
        nw::test::addItem(package, QStringLiteral("Subject"), itemTypeName(type));
        nw::test::addItem(package, QStringLiteral("Elsewhere"), QStringLiteral("Folder/Directory"));
    });
    nw::test::writeMembers(session.packagePath, {{member, damaged}});
    session.start();
    QVERIFY(session.prompts.messages.isEmpty());
    session.select(QStringLiteral("Subject"));
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.prompts.lastMessageText().contains(member));
    session.select(QStringLiteral("Elsewhere"));
    session.select(QStringLiteral("Subject"));
    QCOMPARE(session.prompts.messages.size(), 1);
    session.trigger("mnuSave");
    QCOMPARE(session.member(member), damaged);
}

QTEST_MAIN(TestFrameContract)
#include "tst_framecontract.moc"
