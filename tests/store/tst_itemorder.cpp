/*
 * Checks CompareItems, which orders two tree items for display and returns -1, 0 or 1. Under
 * "A..Z", blanks are removed, ASCII letters are folded to upper case, and the captions are
 * compared by their Windows-1252 bytes, with characters outside that code page counting as "?".
 * Under "Type", the item type decides first and the caption only decides between items of the same
 * type. Any other sort type behaves like "A..Z", and each row is run in both directions.
 */
#include "store/ItemKinds.h"
#include "store/ItemOrder.h"

#include <QTest>

using namespace nw;

class TestItemOrder : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
};

void TestItemOrder::compare_data()
{
    QTest::addColumn<QString>("captionA");
    QTest::addColumn<qint32>("typeA");
    QTest::addColumn<QString>("captionB");
    QTest::addColumn<qint32>("typeB");
    QTest::addColumn<QString>("sortType");
    QTest::addColumn<int>("expected");

    const qint32 doc = DocumentItem;
    const qint32 folder = FolderItem;
    const QString az = QStringLiteral("A..Z");
    const QString type = QStringLiteral("Type");

    QTest::newRow("blanks ignored") << "New Item" << doc << "NewItem" << doc << az << 0;
    // Blanks are dropped wherever they are, leading, inner or trailing, so " N e w  " equals
    // "new".
    QTest::newRow("every blank ignored") << " N e w  " << doc << "new" << doc << az << 0;
    QTest::newRow("case folded") << "apple" << doc << "Banana" << doc << az << -1;
    QTest::newRow("case folded, other way") << "Banana" << doc << "apple" << doc << az << 1;
    QTest::newRow("equal captions") << "Notes" << doc << "Notes" << doc << az << 0;
    QTest::newRow("equal but for case") << "NOTES" << doc << "notes" << doc << az << 0;
    // A caption that is a prefix of the other sorts first, and the empty caption is a prefix of
    // every caption.
    QTest::newRow("prefix first") << "Note" << doc << "Notes" << doc << az << -1;
    QTest::newRow("empty first") << "" << doc << "a" << doc << az << -1;
    // "9" is 0x39, below "A" at 0x41.
    QTest::newRow("digits before letters") << "9 lives" << doc << "a" << doc << az << -1;
    // Letters fold to upper case, so "_" (0x5F) sorts after every letter.
    QTest::newRow("underscore after letters") << "_x" << doc << "zz" << doc << az << 1;
    // By Windows-1252 bytes: é is 0xE9, after every ASCII letter, and no accent folding.
    QTest::newRow("e acute after f") << "\u00e9t\u00e9" << doc << "f" << doc << az << 1;
    QTest::newRow("e acute not e") << "\u00e9" << doc << "e" << doc << az << 1;
    // Only ASCII letters are folded: "É" is 0xC9 and "é" is 0xE9, so they stay different.
    QTest::newRow("E acute not folded to e acute") << "\u00c9" << doc << "\u00e9" << doc << az << -1;
    // Not in Windows-1252: "?" (0x3F), before the letters.
    QTest::newRow("unmappable as question mark") << "\u4e2d" << doc << "?" << doc << az << 0;
    QTest::newRow("A..Z ignores the type") << "Zeta" << doc << "Alpha" << folder << az << 1;
    // Sorted by type, a document comes before a folder whatever the captions say.
    QTest::newRow("Type: type first") << "Zeta" << doc << "Alpha" << folder << type << -1;
    QTest::newRow("Type: type first, other way") << "Alpha" << folder << "Zeta" << doc << type << 1;
    QTest::newRow("Type: same type by caption") << "beta" << folder << "Alpha" << folder << type << 1;
    QTest::newRow("Type: same type, blanks ignored") << "New Item" << folder << "newitem" << folder << type << 0;
    QTest::newRow("unknown sort type is A..Z") << "Zeta" << doc << "Alpha" << folder << "Other" << 1;
}

void TestItemOrder::compare()
{
    QFETCH(QString, captionA);
    QFETCH(qint32, typeA);
    QFETCH(QString, captionB);
    QFETCH(qint32, typeB);
    QFETCH(QString, sortType);
    QFETCH(int, expected);

    TNodeData a;
    a.Caption = captionA;
    a.ItemType = typeA;
    TNodeData b;
    b.Caption = captionB;
    b.ItemType = typeB;
    // Expected values are exactly -1, 0 or 1, not just their signs.
    QCOMPARE(CompareItems(a, b, sortType), expected);
    // Sorting needs a strict ordering: swapping the items swaps the answer.
    QCOMPARE(CompareItems(b, a, sortType), -expected);
}

QTEST_GUILESS_MAIN(TestItemOrder)
#include "tst_itemorder.moc"
