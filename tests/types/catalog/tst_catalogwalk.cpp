/*
 * Tests walkCatalog and CatalogFolderTree, which turn each group's flat folder list into a tree by
 * matching folder ParentID values to group and folder numbers. walked records the depth and name
 * of each visit, so one list comparison checks both order and nesting. The cases cover folders
 * stored out of tree order, broken links such as self-parents, cycles and orphans, and the tree
 * queries for a single group.
 */
#include "types/catalog/CatalogDocument.h"
#include "types/catalog/CatalogWalk.h"

#include "store/StoredText.h"

#include <QTest>

using namespace nw;

namespace {

// Sets only the name and the two numbers, leaving every other field at its default.
rCatalogSub entry(const QString& name, qint32 itemId, qint32 parentId)
{
    rCatalogSub record;
    record.Name = name;
    record.ItemID = itemId;
    record.ParentID = parentId;
    return record;
}

// "depth name" per record, in the order of the walk.
QStringList walked(const CatalogDocument& catalog)
{
    QStringList lines;
    walkCatalog(catalog, [&](const rCatalogSub& record, int depth) {
        lines << QStringLiteral("%1 %2").arg(depth).arg(record.Name);
    });
    return lines;
}

} // namespace

class TestCatalogWalk : public QObject
{
    Q_OBJECT

private slots:
    void groupsFoldersAndFilesDepthFirst();
    void everyFolderOnceWhateverItsNumbers();
    void treeOfAGroup();
};

void TestCatalogWalk::groupsFoldersAndFilesDepthFirst()
{
    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("Disc 1"), {}});
    // Stored out of tree order: the walk follows the numbers, each level in document order.
    catalog.AddFolder(0, entry(QStringLiteral("B"), 3, 2));
    catalog.AddFolder(0, entry(QStringLiteral("A"), 2, 1));
    catalog.AddFolder(0, entry(QStringLiteral("C"), 4, 1));
    // File index 1 is folder A and index 0 is folder B, so a.txt ends up at depth 2 under A and
    // b.txt at depth 3 under B.
    catalog.AddFile(0, 1, entry(QStringLiteral("a.txt"), 0, 0));
    catalog.AddFile(0, 0, entry(QStringLiteral("b.txt"), 0, 0));
    catalog.AddGroup({5, -1, 0, QStringLiteral("Disc 2"), {}});
    catalog.AddFolder(1, entry(QStringLiteral("D"), 6, 5));

    QCOMPARE(walked(catalog), (QStringList{"0 Disc 1", "1 A", "2 a.txt", "2 B", "3 b.txt", "1 C", "0 Disc 2", "1 D"}));
}

void TestCatalogWalk::everyFolderOnceWhateverItsNumbers()
{
    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({10, -1, 0, QStringLiteral("g"), {}});
    catalog.AddFolder(0, entry(QStringLiteral("self"), 10, 10)); // the group's number, and its own parent
    catalog.AddFolder(0, entry(QStringLiteral("P"), 5, 6));      // P and Q point at each other
    catalog.AddFolder(0, entry(QStringLiteral("Q"), 6, 5));
    catalog.AddFolder(0, entry(QStringLiteral("orphan"), 7, 99));
    catalog.AddFolder(0, entry(QStringLiteral("under orphan"), 8, 7));

    // Every folder appears once. "self" matches the group's number and sits at depth 1. The P–Q
    // cycle is entered at P, the first in document order, with Q under it. The orphan, whose
    // parent 99 does not exist, goes to depth 1 with its child beneath it.
    QCOMPARE(walked(catalog), (QStringList{"0 g", "1 self", "1 P", "2 Q", "1 orphan", "2 under orphan"}));
}

void TestCatalogWalk::treeOfAGroup()
{
    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("g"), {}});
    catalog.AddFolder(0, entry(QStringLiteral("A"), 2, 1));
    catalog.AddFolder(0, entry(QStringLiteral("B"), 3, 2));
    catalog.AddFolder(0, entry(QStringLiteral("C"), 4, 2));
    // Folder indices are A=0, B=1 and C=2. children, hasChildren and isShared take a folder
    // number, so children(2) asks for A's children and gives indices 1 and 2. subtree takes an
    // index.
    const CatalogFolderTree tree = CatalogFolderTree::of(catalog, 0);
    QCOMPARE(tree.groupNumber(), 1);
    QCOMPARE(tree.topLevel(), std::vector<int>{0});
    QCOMPARE(tree.children(2), (std::vector<int>{1, 2}));
    QVERIFY(tree.hasChildren(2));
    QVERIFY(!tree.hasChildren(3));
    QVERIFY(!tree.isShared(2));
    QCOMPARE(tree.subtree(0), (std::vector<int>{0, 1, 2}));
    // Group index 3 does not exist, so the tree is empty.
    QCOMPARE(CatalogFolderTree::of(catalog, 3).folderCount(), 0); // no such group
}

QTEST_GUILESS_MAIN(TestCatalogWalk)
#include "tst_catalogwalk.moc"
