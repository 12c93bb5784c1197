/*
 * Checks the table of item kinds and the helpers built on it. Kinds are looked up by type number
 * from 0 to itemKindCount - 1. Kinds that own an XML part also carry that part's member name and
 * element names. The tests also cover the dialog order, the order parts are saved in, lookups by
 * name, and reading item IDs from archive member names.
 */
#include "store/ContentMembers.h"
#include "store/ItemKinds.h"

#include <QSet>
#include <QTest>

using namespace nw;

class TestItemKinds : public QObject
{
    Q_OBJECT

private slots:
    void everyKindIsComplete();
    void dialogOrderHoldsEveryKindOnce();
    void partsAreSavedInTypeOrder();
    void namesFindTheirKinds_data();
    void namesFindTheirKinds();
    void contentMembersAreTold_data();
    void contentMembersAreTold();
};

void TestItemKinds::everyKindIsComplete()
{
    QSet<QString> names;
    QSet<QString> pages;
    // Each entry's type must equal its index, so itemKind(type) works as a direct lookup.
    for (int type = 0; type < itemKindCount; ++type) {
        const ItemKind* kind = itemKind(type);
        QVERIFY(kind);
        QCOMPARE(kind->type, type);
        // Each string of a kind must be non-empty, tested by its first character being non-zero.
        QVERIFY(*kind->name && *kind->propertiesName && *kind->pageName && *kind->description);
        QVERIFY(kind->defaultIcon >= 0);
        names.insert(QString::fromLatin1(kind->name));
        pages.insert(QString::fromLatin1(kind->pageName));
        if (kind->typePart) {
            QVERIFY(QByteArray(kind->typePart->memberName).endsWith(".xml"));
            QVERIFY(*kind->typePart->documentElement && *kind->typePart->recordElement &&
                    *kind->typePart->itemIdElement);
        }
    }
    // Names and page names are unique, one per kind.
    QCOMPARE(names.size(), itemKindCount);
    QCOMPARE(pages.size(), itemKindCount);
    // A type outside the range gives no kind, not a clamped one.
    QVERIFY(!itemKind(-1));
    QVERIFY(!itemKind(itemKindCount));
}

void TestItemKinds::dialogOrderHoldsEveryKindOnce()
{
    const std::vector<const ItemKind*> ordered = itemKindsInDialogOrder();
    // The dialog order is a permutation of all kinds, checked by count and by distinct types, and
    // it starts with the folder.
    QCOMPARE(int(ordered.size()), itemKindCount);
    QSet<qint32> types;
    for (const ItemKind* kind : ordered) {
        QVERIFY(kind);
        types.insert(kind->type);
    }
    QCOMPARE(types.size(), itemKindCount);
    QCOMPARE(ordered.front()->type, qint32(FolderItem));
}

void TestItemKinds::partsAreSavedInTypeOrder()
{
    QStringList members;
    for (const ItemKind* kind : itemKindsWithParts())
        members << QString::fromLatin1(kind->typePart->memberName);
    QCOMPARE(members,
             (QStringList{"Rich.xml", "Contacts.xml", "Calendar.xml", "Syn.xml", "Archive.xml", "Spread.xml"}));
}

void TestItemKinds::namesFindTheirKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("document") << "Document" << int(DocumentItem);
    QTest::newRow("folder") << "Folder/Directory" << int(FolderItem);
    QTest::newRow("spreadsheet") << "Spreadsheet" << int(SpreadsheetItem);
    // The new item dialog takes any other text, a misspelt name too, as a document.
    QTest::newRow("misspelt calendar") << "Calender" << int(DocumentItem);
    QTest::newRow("other case") << "document" << int(DocumentItem);
    QTest::newRow("unknown") << "Recipe" << int(DocumentItem);
}

void TestItemKinds::namesFindTheirKinds()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    // Round trip: when the name is a known kind, naming its type must give the same text back.
    QCOMPARE(itemTypeFromName(name), type);
    if (itemKindNamed(name))
        QCOMPARE(itemTypeName(type), name);
}

void TestItemKinds::contentMembersAreTold_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("itemId"); // 0: not a content member

    QTest::newRow("document") << "Rich/rch12.Mzx" << 12;
    // Backslash separators are accepted as well as slashes.
    QTest::newRow("document as older writers named it") << "Rich\\rch12.Mzx" << 12;
    QTest::newRow("syntax text") << "Syn/syn7.syn" << 7;
    QTest::newRow("sheet cells") << "Spr/spr3" << 3;
    QTest::newRow("catalog") << "Cat/ct9.xml" << 9;
    QTest::newRow("a part") << "Rich.xml" << 0;
    // The whole name must match: an extra suffix or a deeper folder gives no ID.
    QTest::newRow("only like one") << "Rich/rch12.Mzx.bak" << 0;
    QTest::newRow("another folder") << "Old/Rich/rch12.Mzx" << 0;
}

void TestItemKinds::contentMembersAreTold()
{
    QFETCH(QString, member);
    QFETCH(int, itemId);
    // An itemId of 0 in the data means no ID is expected, and is compared as nullopt.
    QCOMPARE(itemIdOfContentMember(member), itemId == 0 ? std::nullopt : std::optional<qint32>(itemId));
}

QTEST_GUILESS_MAIN(TestItemKinds)
#include "tst_itemkinds.moc"
