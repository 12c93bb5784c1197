/*
 * Checks ItemTreeModel and ItemTreeView on a real package. The tests cover children read only when
 * asked, locked folders kept shut, new and renamed items placed by the sort, and persistent
 * indexes kept across sorting. They also cover drag-and-drop moves checked against the stored
 * records, filter highlighting, pictures, and loading an item together with its ancestors.
 * TreeFixture saves a small package and opens it again, so each test starts as a fresh run would,
 * and it maps captions to item IDs so tests can name items. Most tests edit through the model,
 * then compare rows, node data and the record in the package's main list, often after a save and
 * reopen.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "store/ItemRecords.h"
#include "store/Package.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace nw;
using namespace nw::gui;

namespace {

const QString folder = QStringLiteral("Folder/Directory");
const QString document = QStringLiteral("Document");
const QString az = QStringLiteral("A..Z");
const QString byType = QStringLiteral("Type");

// A saved package, opened again, with its tree model:
//   apple
//   Projects (folder)
//     Alpha
//       Deep
//         Deeper
//     beta
//   Vault (folder, password "pw": locked once opened)
//     Secret
//   Zeta
class TreeFixture
{
public:
    // Items are added in an unsorted order (beta before Alpha, Zeta before apple), so any sorted
    // order the tests see comes from the model. A parent must be added before its children,
    // because add looks up its ID by caption and an unknown caption gives 0, the top level. Every
    // test depends on this package, so a failed save stops the run.
    explicit TreeFixture(int language = 0) : language_(language)
    {
        Package built(options());
        add(built, QStringLiteral("Projects"), folder, QString());
        add(built, QStringLiteral("beta"), document, QStringLiteral("Projects"));
        add(built, QStringLiteral("Alpha"), document, QStringLiteral("Projects"));
        add(built, QStringLiteral("Deep"), document, QStringLiteral("Alpha"));
        add(built, QStringLiteral("Deeper"), document, QStringLiteral("Deep"));
        add(built, QStringLiteral("Vault"), folder, QString(), QStringLiteral("pw"));
        add(built, QStringLiteral("Secret"), document, QStringLiteral("Vault"));
        add(built, QStringLiteral("Zeta"), document, QString());
        add(built, QStringLiteral("apple"), document, QString());
        const SaveOutcome saved = built.SavePackage(base());
        if (!saved.ok)
            qFatal("fixture not saved: %s", qPrintable(saved.error));
        reopen();
    }

    // Saves what the tree did and opens the package again, as a new run of the program would.
    bool saveAndReopen()
    {
        if (!package->SavePackage(base()).ok)
            return false;
        reopen();
        return true;
    }

    PackageOptions options() const
    {
        // Backups go to a folder of their own inside the temporary folder. The language decides
        // which marker renamed records get, as renameWritesTheRecordByTheMode traces.
        return test::packageOptions(dir_.filePath(QStringLiteral("no-backups")), language_);
    }
    // This is the path without an extension; reopen adds ".zxx" to open the file saved under it.
    QString base() const { return dir_.filePath(QStringLiteral("tree")); }

    // An unknown caption gives -1, which finds no node. Tests pass an empty caption to mean the
    // top level, whose at() is the invalid root index.
    qint32 id(const QString& caption) const { return ids_.value(caption, -1); }
    QModelIndex at(const QString& caption) const { return model->indexOfItem(id(caption)); }

    // Lists only the rows already fetched under the parent, in model order.
    QStringList captions(const QModelIndex& parent = {}) const
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(parent); ++row)
            texts << model->index(row, 0, parent).data().toString();
        return texts;
    }

    // Returns the parent written in the package's main list, which is what a save keeps, as
    // opposed to the node's own copy.
    qint32 storedParent(const QString& caption) const
    {
        return FindItemRecord(id(caption), package->mainList()).ParentID;
    }

    // A new item as the new item dialog makes it, then its node.
    QModelIndex create(const QString& caption, const QString& type, const QModelIndex& parent)
    {
        // The parent's ID comes from the node, or 0 at the top level. The record goes into the
        // package first and its ID into the caption map, then the model places the node.
        const qint32 parentId = parent.isValid() ? parent.data(ItemTreeModel::ItemIdRole).toInt() : 0;
        const TNodeData data = test::addItem(*package, caption, type, parentId);
        ids_.insert(caption, data.ItemID);
        return model->addItemNode(data, parent);
    }

    void unlock(const QString& caption)
    {
        const QModelIndex index = at(caption);
        // Marks the node as needing no password and tells the model, which updates its roles and
        // lets its children be fetched; no prompt is shown.
        model->nodeData(index)->AccessMark = TNodeData::dontAskMark();
        model->itemChanged(index);
    }

    // Declared before model, so the model, which is built on *package, is destroyed first.
    std::unique_ptr<Package> package;
    std::unique_ptr<ItemTreeModel> model;

private:
    void add(Package& built, const QString& caption, const QString& type, const QString& parent,
             const QString& password = {})
    {
        // The parent is found by caption among the IDs added so far.
        ids_.insert(caption, test::addItem(built, caption, type, ids_.value(parent, 0), password).ItemID);
    }

    void reopen()
    {
        // The model goes before the package it was built on is replaced. The top-level list from
        // opening then seeds a fresh model.
        model.reset();
        package = std::make_unique<Package>(options());
        const std::vector<LoadedItem> topLevel = package->OpenPackage(base() + QStringLiteral(".zxx")).topLevel;
        model = std::make_unique<ItemTreeModel>(*package);
        model->resetTopLevel(topLevel);
    }

    int language_;
    // Removed with the fixture, taking the saved package and its backups folder with it.
    QTemporaryDir dir_;
    // Maps each caption to the item ID of every item made through the fixture. A caption added
    // twice keeps the later ID.
    QHash<QString, qint32> ids_;
};

QImage picture(const QModelIndex& index)
{
    // Returns the node's decoration icon as a 16 × 16 image, for comparing pictures.
    return qvariant_cast<QIcon>(index.data(Qt::DecorationRole)).pixmap(16, 16).toImage();
}

// The offscreen platform runs no real drag: this view's drag ends in a drop on itself at the given
// point, handed over as the platform would, and answers what the drop answered.
class DroppingView : public ItemTreeView
{
public:
    using ItemTreeView::startDrag;

    // Where the drop lands, in viewport coordinates as visualRect gives them.
    QPoint dropPoint;
    bool dropAccepted = false;
    Qt::DropAction answer = Qt::IgnoreAction;

protected:
    Qt::DropAction execDrag(QDrag* drag, Qt::DropActions supportedActions) override
    {
        // The drop carries the drag's own MIME data and the actions the drag offered, so the
        // view's dropEvent judges it as it would a real drop.
        QDropEvent drop(QPointF(dropPoint), supportedActions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        dropEvent(&drop);
        dropAccepted = drop.isAccepted();
        // A refused drop answers IgnoreAction whatever action the event held.
        answer = dropAccepted ? drop.dropAction() : Qt::IgnoreAction;
        return answer;
    }
};

std::unique_ptr<QMimeData> dragOf(const ItemTreeModel& model, const QModelIndexList& indexes)
{
    // mimeData returns a new object that the caller owns, and the unique_ptr frees it.
    return std::unique_ptr<QMimeData>(model.mimeData(indexes));
}

} // namespace

class TestItemTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void staysConsistentThroughEveryEdit();
    void deepChainLoadsSortsAndGoes();
    void childrenAreLoadedLazilyAndOnce();
    void lockedNodeIsFetchedOnlyAfterUnlocking();
    void newItemsTakeTheirSortedPlace_data();
    void newItemsTakeTheirSortedPlace();
    void renamedItemsTakeTheirSortedPlace_data();
    void renamedItemsTakeTheirSortedPlace();
    void sortAllKeepsPersistentIndexes();
    void renameWritesTheRecordByTheMode_data();
    void renameWritesTheRecordByTheMode();
    void addingUnderAnUnfetchedParentFetchesItFirst();
    void addingUnderALockedParentLeavesTheRestForLater();
    void removeTakesTheSubtree();
    void dropMovesTheItem_data();
    void dropMovesTheItem();
    void dropIsRefused_data();
    void dropIsRefused();
    void filterHighlightsMatchingCaptions_data();
    void filterHighlightsMatchingCaptions();
    void pictureShowsLockBeforeBookmark();
    void loadItemLoadsTheAncestors();
    void loadItemIsRefused_data();
    void loadItemIsRefused();
    void viewDropMovesOneNodeAndKeepsTheSource();
    void viewRefusesToExpandALockedNode();
};

void TestItemTreeModel::deepChainLoadsSortsAndGoes()
{
    // Walks down, across and apart with stacks of their own: a chain as deep as this would take a
    // recursion's stack.
    constexpr int depth = 20'000;
    // Each record's parent is the record before it, and record 1 sits at the top level, so "Level
    // 20000" lies 20,000 levels down.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deep.zxx"));
    QList<test::RecordFixture> chain;
    for (int id = 1; id <= depth; ++id)
        chain.append({id, id - 1, QStringLiteral("Level %1").arg(id)});
    test::writeMembers(file, {{QStringLiteral("Main.xml"), test::mainListWith(chain)}});
    Package package(test::packageOptions());
    auto model = std::make_unique<ItemTreeModel>(package);
    model->resetTopLevel(package.OpenPackage(file).topLevel);

    // Loading the deepest item builds every ancestor node on the way down.
    const QModelIndex deepest = model->loadItem(depth);
    QVERIFY(deepest.isValid());
    QCOMPARE(deepest.data().toString(), QStringLiteral("Level %1").arg(depth));
    QCOMPARE(model->indexOfItem(depth), deepest);
    // Sorting, clearing and destroying each walk the whole chain. The test passes when none of
    // them exhausts the stack.
    model->setSortType(QStringLiteral("Type"));
    model->sortAll();
    model->clear();
    model.reset();
}

void TestItemTreeModel::staysConsistentThroughEveryEdit()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    // The tester checks every signal and index the model produces during the edits below, and
    // fails the test on any inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.fetchChildren(tree.at(QStringLiteral("Projects")));
    QVERIFY(tree.create(QStringLiteral("Gamma"), document, tree.at(QStringLiteral("Projects"))).isValid());
    QVERIFY(tree.create(QStringLiteral("Top"), folder, {}).isValid());
    QVERIFY(model.renameItem(tree.at(QStringLiteral("Alpha")), QStringLiteral("omega")).isValid());
    QVERIFY(model.moveItem(tree.at(QStringLiteral("Zeta")), tree.at(QStringLiteral("Alpha"))));
    QVERIFY(model.moveItem(tree.at(QStringLiteral("beta")), {}));
    model.setSortType(byType);
    model.removeItemNode(tree.at(QStringLiteral("Projects")));
    model.sortAll();
    // Removing Projects took omega (formerly Alpha) and Zeta, which had moved into it, while beta
    // now sits at the top. By type, documents come before folders: apple, beta, then Top, Vault.
    QCOMPARE(tree.captions(), (QStringList{QStringLiteral("apple"), QStringLiteral("beta"), QStringLiteral("Top"),
                                           QStringLiteral("Vault")}));
}

void TestItemTreeModel::childrenAreLoadedLazilyAndOnce()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    // The top level is read at opening and sorted A..Z without regard to case, so apple comes
    // before Projects.
    QCOMPARE(tree.captions(), (QStringList{QStringLiteral("apple"), QStringLiteral("Projects"), QStringLiteral("Vault"),
                                           QStringLiteral("Zeta")}));

    const QModelIndex projects = tree.at(QStringLiteral("Projects"));
    // Before fetching, a folder with children reports children but no rows, so the view shows an
    // expand arrow with nothing under it yet.
    QVERIFY(model.hasChildren(projects));
    QCOMPARE(model.rowCount(projects), 0);
    QVERIFY(!model.childrenFetched(projects));
    QVERIFY(model.canFetchMore(projects));
    QVERIFY(!model.hasChildren(tree.at(QStringLiteral("Zeta"))));
    // The root holds the top level from opening and never fetches more.
    QVERIFY(!model.canFetchMore({}));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore(projects);
    // The children come sorted, although beta was added before Alpha.
    QCOMPARE(tree.captions(projects), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
    QVERIFY(!model.canFetchMore(projects));
    // Deep sits one level further down: not read yet.
    QVERIFY(!tree.at(QStringLiteral("Deep")).isValid());
    QVERIFY(model.hasChildren(tree.at(QStringLiteral("Alpha"))));

    // Fetching again by either call must not add the rows a second time, so there is one
    // rowsInserted in all.
    model.fetchMore(projects);
    model.fetchChildren(projects);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(projects), 2);
}

void TestItemTreeModel::lockedNodeIsFetchedOnlyAfterUnlocking()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    const QModelIndex vault = tree.at(QStringLiteral("Vault"));
    QVERIFY(vault.data(ItemTreeModel::LockedRole).toBool());
    QVERIFY(model.hasChildren(vault)); // the expand arrow shows
    // While locked, the folder reports children but refuses to fetch them by either call.
    QVERIFY(!model.canFetchMore(vault));
    model.fetchMore(vault);
    model.fetchChildren(vault);
    QCOMPARE(model.rowCount(vault), 0);
    QVERIFY(!model.childrenFetched(vault));

    tree.unlock(QStringLiteral("Vault"));
    QVERIFY(!vault.data(ItemTreeModel::LockedRole).toBool());
    // Unlocking clears the lock, but the folder stays protected.
    QVERIFY(vault.data(ItemTreeModel::ProtectedRole).toBool());
    QVERIFY(model.canFetchMore(vault));
    model.fetchMore(vault);
    QCOMPARE(tree.captions(vault), QStringList{QStringLiteral("Secret")});
}

void TestItemTreeModel::newItemsTakeTheirSortedPlace_data()
{
    QTest::addColumn<QString>("sortType");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("expected");

    // A..Z ignores case, and the test treats "APP LE" as equal to "apple", so the blank doesn't
    // count either. An equal caption goes after the one already there.
    QTest::newRow("A..Z") << az << "banana" << document << QStringList{"apple", "banana", "Projects", "Vault", "Zeta"};
    QTest::newRow("A..Z: an equal name goes after")
        << az << "APP LE" << folder << QStringList{"apple", "APP LE", "Projects", "Vault", "Zeta"};
    QTest::newRow("A..Z: last") << az << "zz" << document << QStringList{"apple", "Projects", "Vault", "Zeta", "zz"};
    // By type, documents come before folders and folders before spreadsheets; within a type the
    // order is A..Z.
    QTest::newRow("Type: a document") << byType << "banana" << document
                                      << QStringList{"apple", "banana", "Zeta", "Projects", "Vault"};
    QTest::newRow("Type: a folder") << byType << "Attic" << folder
                                    << QStringList{"apple", "Zeta", "Attic", "Projects", "Vault"};
    QTest::newRow("Type: a later type") << byType << "Aaron"
                                        << "Spreadsheet" << QStringList{"apple", "Zeta", "Projects", "Vault", "Aaron"};
}

void TestItemTreeModel::newItemsTakeTheirSortedPlace()
{
    QFETCH(QString, sortType);
    QFETCH(QString, caption);
    QFETCH(QString, type);
    QFETCH(QStringList, expected);

    TreeFixture tree;
    tree.model->setSortType(sortType);
    // Created at the top level, the new node's row must match its place in the sorted list, and
    // its ID must match the record's.
    const QModelIndex added = tree.create(caption, type, {});
    QCOMPARE(tree.captions(), expected);
    QCOMPARE(added.row(), expected.indexOf(caption));
    QCOMPARE(added.data(ItemTreeModel::ItemIdRole).toInt(), tree.id(caption));
}

void TestItemTreeModel::renamedItemsTakeTheirSortedPlace_data()
{
    QTest::addColumn<QString>("sortType");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");

    // Renaming moves the row. An empty caption becomes "Un-Named Node". By type, a renamed item
    // stays among its own type, so "Zzz" stops after Zeta and before the folders.
    QTest::newRow("A..Z: to the end") << az << "apple"
                                      << "Zulu" << QStringList{"Projects", "Vault", "Zeta", "Zulu"};
    QTest::newRow("A..Z: to the start") << az << "Zeta"
                                        << "Aardvark" << QStringList{"Aardvark", "apple", "Projects", "Vault"};
    QTest::newRow("A..Z: equal goes after") << az << "Zeta"
                                            << "Vau lt" << QStringList{"apple", "Projects", "Vault", "Vau lt"};
    QTest::newRow("A..Z: stays") << az << "Projects"
                                 << "Pr" << QStringList{"apple", "Pr", "Vault", "Zeta"};
    QTest::newRow("empty name") << az << "Zeta"
                                << "" << QStringList{"apple", "Projects", "Un-Named Node", "Vault"};
    QTest::newRow("Type: within its type") << byType << "Vault"
                                           << "Attic" << QStringList{"apple", "Zeta", "Attic", "Projects"};
    QTest::newRow("Type: never past its type") << byType << "apple"
                                               << "Zzz" << QStringList{"Zeta", "Zzz", "Projects", "Vault"};
}

void TestItemTreeModel::renamedItemsTakeTheirSortedPlace()
{
    QFETCH(QString, sortType);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);

    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    model.setSortType(sortType);
    // These indexes are held before the rename, together with each row's ID, to show that moving a
    // row carries its persistent index along.
    QList<QPersistentModelIndex> held;
    QList<int> heldIds;
    for (int row = 0; row < model.rowCount(); ++row) {
        held << model.index(row, 0);
        heldIds << held.last().data(ItemTreeModel::ItemIdRole).toInt();
    }

    const QModelIndex renamed = model.renameItem(tree.at(from), to);
    QCOMPARE(tree.captions(), expected);
    QCOMPARE(renamed.data(ItemTreeModel::ItemIdRole).toInt(), tree.id(from));
    // The view's current and selected rows follow their items.
    for (int i = 0; i < held.size(); ++i) {
        QCOMPARE(held[i].data(ItemTreeModel::ItemIdRole).toInt(), heldIds[i]);
        // Each held index must also still be the live index of its row.
        QCOMPARE(QModelIndex(held[i]), model.index(held[i].row(), 0));
    }
}

void TestItemTreeModel::sortAllKeepsPersistentIndexes()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    model.fetchChildren(tree.at(QStringLiteral("Projects")));
    // Archive is a folder among documents, so the two sort types order Projects' children
    // differently.
    tree.create(QStringLiteral("Archive"), folder, tree.at(QStringLiteral("Projects")));
    const QPersistentModelIndex zeta = tree.at(QStringLiteral("Zeta"));
    const QPersistentModelIndex alpha = tree.at(QStringLiteral("Alpha"));
    // The A..Z top level is apple, Projects, Vault, Zeta, so Zeta is row 3.
    QCOMPARE(zeta.row(), 3);

    // Changing the sort type resorts at once, without sortAll, and persistent indexes move with
    // their items: Zeta goes to row 1, after apple.
    model.setSortType(byType);
    QCOMPARE(tree.captions(), (QStringList{"apple", "Zeta", "Projects", "Vault"}));
    QCOMPARE(tree.captions(tree.at(QStringLiteral("Projects"))), (QStringList{"Alpha", "beta", "Archive"}));
    QCOMPARE(zeta.row(), 1);
    QCOMPARE(zeta.data().toString(), QStringLiteral("Zeta"));
    QCOMPARE(alpha.data().toString(), QStringLiteral("Alpha"));

    model.setSortType(az);
    QCOMPARE(tree.captions(tree.at(QStringLiteral("Projects"))), (QStringList{"Alpha", "Archive", "beta"}));
    QCOMPARE(zeta.row(), 3);
}

void TestItemTreeModel::renameWritesTheRecordByTheMode_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("marker");

    // The language decides the marker written with the caption: 1 for language 0, 2 for language
    // 1, and 0 for any other. Under language 0, a caption with a character beyond the code page
    // gets 2, and an empty caption is stored as "Un-Named Node" with 1.
    QTest::newRow("language 0") << 0 << "Zèta neu"
                                << "Zèta neu" << 1;
    QTest::newRow("language 1") << 1 << "Zèta neu"
                                << "Zèta neu" << 2;
    QTest::newRow("other language: plain") << 7 << "Zèta neu"
                                           << "Zèta neu" << 0;
    QTest::newRow("language 0, beyond the code page") << 0 << "Ωmega"
                                                      << "Ωmega" << 2;
    QTest::newRow("empty") << 0 << ""
                           << "Un-Named Node" << 1;
}

void TestItemTreeModel::renameWritesTheRecordByTheMode()
{
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    QFETCH(int, marker);

    TreeFixture tree(language);
    ItemTreeModel& model = *tree.model;
    const QModelIndex zeta = tree.at(QStringLiteral("Zeta"));
    QSignalSpy modified(&model, &ItemTreeModel::packageModified);

    const QModelIndex renamed = model.renameItem(zeta, caption);
    QCOMPARE(renamed.data().toString(), stored);
    const TNodeData* data = model.nodeData(renamed);
    // The record is read back by its XML ID, so the check is on what the package holds, not on the
    // node.
    const std::optional<TNodeData> record = ReadItemRecord(data->XmlID, tree.package->mainList());
    QVERIFY(record);
    QCOMPARE(record->ItemID, tree.id(QStringLiteral("Zeta")));
    QCOMPARE(record->Caption, stored);
    QCOMPARE(record->Encoded, marker);
    QCOMPARE(data->Encoded, marker); // the node names the marker its record names
    // One rename sends exactly one packageModified and leaves the package marked modified.
    QCOMPARE(modified.count(), 1);
    QVERIFY(tree.package->isModified());
}

void TestItemTreeModel::addingUnderAnUnfetchedParentFetchesItFirst()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    const QModelIndex projects = tree.at(QStringLiteral("Projects"));
    QSignalSpy modified(&model, &ItemTreeModel::packageModified);

    // Projects has not been fetched, so creating under it fetches it first. Beaver lands between
    // Alpha and beta, and a later fetch adds no duplicate rows.
    const QModelIndex added = tree.create(QStringLiteral("Beaver"), document, projects);
    QCOMPARE(tree.captions(projects), (QStringList{"Alpha", "Beaver", "beta"}));
    QCOMPARE(added.parent(), projects);
    QCOMPARE(model.nodeData(added)->ParentID, tree.id(QStringLiteral("Projects")));
    QVERIFY(!model.canFetchMore(projects));
    model.fetchChildren(projects);
    QCOMPARE(model.rowCount(projects), 3);
    QCOMPARE(modified.count(), 1);

    // After a save and reopen, the item is found under Projects through its stored parent.
    QVERIFY(tree.saveAndReopen());
    QVERIFY(tree.model->loadItem(tree.id(QStringLiteral("Beaver"))).isValid());
    QCOMPARE(tree.captions(tree.at(QStringLiteral("Projects"))), (QStringList{"Alpha", "Beaver", "beta"}));
}

void TestItemTreeModel::addingUnderALockedParentLeavesTheRestForLater()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    const QModelIndex vault = tree.at(QStringLiteral("Vault"));
    // Vault is locked, so only the new child shows; its stored children wait until it is unlocked.
    tree.create(QStringLiteral("Letter"), document, vault);
    QCOMPARE(tree.captions(vault), QStringList{"Letter"});

    tree.unlock(QStringLiteral("Vault"));
    QVERIFY(model.canFetchMore(vault));
    // The later fetch adds Secret beside Letter without adding Letter again.
    model.fetchMore(vault);
    QCOMPARE(tree.captions(vault), (QStringList{"Letter", "Secret"}));
}

void TestItemTreeModel::removeTakesTheSubtree()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    // Loading Deeper builds the Alpha, Deep and Deeper nodes, so the removal has a whole subtree
    // of nodes to take.
    QVERIFY(model.loadItem(tree.id(QStringLiteral("Deeper"))).isValid());
    QSignalSpy modified(&model, &ItemTreeModel::packageModified);

    model.removeItemNode(tree.at(QStringLiteral("Alpha")));
    QCOMPARE(tree.captions(tree.at(QStringLiteral("Projects"))), QStringList{"beta"});
    for (const char* gone : {"Alpha", "Deep", "Deeper"})
        QVERIFY2(!tree.at(QString::fromLatin1(gone)).isValid(), gone);
    QCOMPARE(modified.count(), 1);
    // The records stay until a save purges the deleted list.
    QCOMPARE(FindItemRecord(tree.id(QStringLiteral("Alpha")), tree.package->mainList()).ItemID,
             tree.id(QStringLiteral("Alpha")));
}

void TestItemTreeModel::dropMovesTheItem_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("parent"); // the drop's parent index; empty: none
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("newParent"); // empty: the top level
    QTest::addColumn<QStringList>("siblingsAfter");

    // Row -1 drops onto the parent, and a row number drops between its children. The sort still
    // decides the final place, as the top-level row 1 that ends with Alpha first shows.
    QTest::newRow("on an item") << "Zeta"
                                << "Projects" << -1 << "Projects" << QStringList{"Alpha", "beta", "Zeta"};
    QTest::newRow("between the children of an item")
        << "Zeta"
        << "Projects" << 1 << "Projects" << QStringList{"Alpha", "beta", "Zeta"};
    // Alpha exists, but its children are not fetched; the drop fetches them, so both Deep and Zeta
    // show.
    QTest::newRow("on an item not opened yet") << "Zeta"
                                               << "Alpha" << -1 << "Alpha" << QStringList{"Deep", "Zeta"};
    QTest::newRow("between top-level items")
        << "Alpha"
        << "" << 1 << "" << QStringList{"Alpha", "apple", "Projects", "Vault", "Zeta"};
    QTest::newRow("on empty space") << "Deeper"
                                    << "" << -1 << "" << QStringList{"apple", "Deeper", "Projects", "Vault", "Zeta"};
    QTest::newRow("below the last item") << "beta"
                                         << "" << 4 << "" << QStringList{"apple", "beta", "Projects", "Vault", "Zeta"};
    // The test unlocks Vault, so it accepts the drop, and apple sorts before Secret.
    QTest::newRow("onto an unlocked protected item") << "apple"
                                                     << "Vault" << -1 << "Vault" << QStringList{"apple", "Secret"};
}

void TestItemTreeModel::dropMovesTheItem()
{
    QFETCH(QString, dragged);
    QFETCH(QString, parent);
    QFETCH(int, row);
    QFETCH(QString, newParent);
    QFETCH(QStringList, siblingsAfter);

    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    tree.unlock(QStringLiteral("Vault"));
    // Loading makes sure the dragged node exists, even Deeper three levels down. Projects is
    // fetched so its children can serve as drop targets.
    QVERIFY(model.loadItem(tree.id(dragged)).isValid());
    model.fetchChildren(tree.at(QStringLiteral("Projects")));
    const auto drag = dragOf(model, {tree.at(dragged)});
    // The drag carries the item ID as decimal text under the model's own MIME type.
    QCOMPARE(QString::fromLatin1(drag->data(QString::fromLatin1(ItemTreeModel::itemIdsMimeType))),
             QString::number(tree.id(dragged)));
    const QModelIndex dropParent = tree.at(parent);
    QSignalSpy modified(&model, &ItemTreeModel::packageModified);

    QVERIFY(model.canDropMimeData(drag.get(), Qt::MoveAction, row, 0, dropParent));
    QVERIFY(model.dropMimeData(drag.get(), Qt::MoveAction, row, 0, dropParent));

    const QModelIndex moved = tree.at(dragged);
    QVERIFY(moved.isValid());
    QCOMPARE(moved.parent(), tree.at(newParent));
    QCOMPARE(tree.captions(moved.parent()), siblingsAfter);
    // For the top level, id("") is -1, and the node and record hold parent 0 instead.
    QCOMPARE(model.nodeData(moved)->ParentID, tree.id(newParent) < 0 ? 0 : tree.id(newParent));
    QCOMPARE(tree.storedParent(dragged), model.nodeData(moved)->ParentID);
    QCOMPARE(modified.count(), 1);

    QVERIFY(tree.saveAndReopen());
    // Reopening locks Vault again, so it is unlocked before an item inside it is loaded.
    tree.unlock(QStringLiteral("Vault"));
    const QModelIndex reloaded = tree.model->loadItem(tree.id(dragged));
    QVERIFY(reloaded.isValid());
    QCOMPARE(reloaded.parent(), tree.at(newParent));
}

void TestItemTreeModel::dropIsRefused_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("payload"); // "drag": what the model's drag gives; else raw IDs, no source
    QTest::addColumn<int>("action");

    const int move = Qt::MoveAction;
    // A folder may not go onto itself or anything below it, and a locked item takes nothing. IDs
    // that didn't come from this model's drag are refused, and so is a copy.
    QTest::newRow("onto itself") << "Projects"
                                 << "Projects" << -1 << "drag" << move;
    QTest::newRow("between its own children") << "Projects"
                                              << "Projects" << 0 << "drag" << move;
    QTest::newRow("onto a child") << "Projects"
                                  << "Alpha" << -1 << "drag" << move;
    QTest::newRow("onto a deeper descendant") << "Projects"
                                              << "Deeper" << -1 << "drag" << move;
    QTest::newRow("onto a locked item") << "Zeta"
                                        << "Vault" << -1 << "drag" << move;
    QTest::newRow("between children of a locked item") << "Zeta"
                                                       << "Vault" << 0 << "drag" << move;
    QTest::newRow("from elsewhere") << "Zeta"
                                    << "Projects" << -1 << "ids" << move;
    QTest::newRow("as a copy") << "Zeta"
                               << "Projects" << -1 << "drag" << int(Qt::CopyAction);
}

void TestItemTreeModel::dropIsRefused()
{
    QFETCH(QString, dragged);
    QFETCH(QString, parent);
    QFETCH(int, row);
    QFETCH(QString, payload);
    QFETCH(int, action);

    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    // Loads the whole Projects branch so Deeper can be a drop target.
    QVERIFY(model.loadItem(tree.id(QStringLiteral("Deeper"))).isValid());
    std::unique_ptr<QMimeData> drag = dragOf(model, {tree.at(dragged)});
    // The raw payload holds the right ID under the right type, but it is not from a drag this
    // model started.
    if (payload != QLatin1String("drag")) {
        drag = std::make_unique<QMimeData>();
        drag->setData(QString::fromLatin1(ItemTreeModel::itemIdsMimeType), QByteArray::number(tree.id(dragged)));
    }
    const QModelIndex dropParent = tree.at(parent);
    const QModelIndex before = tree.at(dragged).parent();
    const qint32 storedBefore = tree.storedParent(dragged);

    QVERIFY(!model.canDropMimeData(drag.get(), Qt::DropAction(action), row, 0, dropParent));
    QVERIFY(!model.dropMimeData(drag.get(), Qt::DropAction(action), row, 0, dropParent));
    QCOMPARE(tree.at(dragged).parent(), before);
    QCOMPARE(tree.storedParent(dragged), storedBefore);
    // A refused drop leaves the node, the record and the modified flag as they were.
    QVERIFY(!tree.package->isModified());
    if (payload == QLatin1String("drag") && action == Qt::MoveAction)
        QVERIFY(!model.moveItem(tree.at(dragged), dropParent)); // the same rules without a drag
}

void TestItemTreeModel::filterHighlightsMatchingCaptions_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("highlighted");

    // A match is case-insensitive and may fall anywhere in the caption. An empty filter matches
    // nothing, and blanks in the filter count, unlike in sorting.
    QTest::newRow("start") << "pro"
                           << "Projects" << true;
    QTest::newRow("typed in capitals") << "PRO"
                                       << "Projects" << true;
    QTest::newRow("inside") << "JEC"
                            << "Projects" << true;
    QTest::newRow("other caption") << "PRO"
                                   << "apple" << false;
    QTest::newRow("empty filter matches nothing") << ""
                                                  << "Projects" << false;
    QTest::newRow("blanks count") << "pro jects"
                                  << "Projects" << false;
}

void TestItemTreeModel::filterHighlightsMatchingCaptions()
{
    QFETCH(QString, filter);
    QFETCH(QString, caption);
    QFETCH(bool, highlighted);

    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    QFont main(QStringLiteral("Sans"), 9);
    QFont highlight(main);
    highlight.setBold(true);
    // Distinct fonts and colours for plain and highlighted captions let the roles show which one
    // applies.
    model.setFonts(main, Qt::black, highlight, Qt::blue);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.setFilterText(filter);
    const QModelIndex index = tree.at(caption);
    QCOMPARE(qvariant_cast<QFont>(index.data(Qt::FontRole)), highlighted ? highlight : main);
    QCOMPARE(qvariant_cast<QColor>(index.data(Qt::ForegroundRole)), highlighted ? QColor(Qt::blue) : QColor(Qt::black));
    if (!filter.isEmpty())
        QVERIFY(!changed.isEmpty()); // the tree is drawn again on every change of the filter
}

void TestItemTreeModel::pictureShowsLockBeforeBookmark()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    const QImage plainFolder = picture(tree.at(QStringLiteral("Projects")));
    const QImage lockedFolder = picture(tree.at(QStringLiteral("Vault")));
    QVERIFY(!plainFolder.isNull());
    QVERIFY(lockedFolder != plainFolder);

    tree.unlock(QStringLiteral("Vault"));
    // Unlocked but still protected, Vault keeps the lock picture.
    QCOMPARE(picture(tree.at(QStringLiteral("Vault"))), lockedFolder);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Bookmarks are given as ID strings. "-1" matches no item, so only two nodes change and two
    // dataChanged signals come.
    model.setBookmarks({QString::number(tree.id(QStringLiteral("Projects"))),
                        QString::number(tree.id(QStringLiteral("Vault"))), QStringLiteral("-1")});
    QCOMPARE(changed.count(), 2);
    QVERIFY(tree.at(QStringLiteral("Projects")).data(ItemTreeModel::BookmarkedRole).toBool());
    const QImage bookmarkedFolder = picture(tree.at(QStringLiteral("Projects")));
    QVERIFY(bookmarkedFolder != plainFolder);
    QVERIFY(bookmarkedFolder != lockedFolder);
    // Vault is bookmarked too, but it still shows only the lock: the lock wins over the bookmark.
    QCOMPARE(picture(tree.at(QStringLiteral("Vault"))), lockedFolder);

    // Clearing the bookmarks brings the plain picture back.
    model.setBookmarks({});
    QCOMPARE(picture(tree.at(QStringLiteral("Projects"))), plainFolder);
}

void TestItemTreeModel::loadItemLoadsTheAncestors()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    const QModelIndex deeper = model.loadItem(tree.id(QStringLiteral("Deeper")));
    QVERIFY(deeper.isValid());
    QCOMPARE(deeper.data().toString(), QStringLiteral("Deeper"));
    QCOMPARE(deeper.parent().data().toString(), QStringLiteral("Deep"));
    QCOMPARE(deeper.parent().parent().data().toString(), QStringLiteral("Alpha"));
    QCOMPARE(deeper.parent().parent().parent(), tree.at(QStringLiteral("Projects")));
    // Every ancestor is fetched in full, so beta shows beside Alpha.
    QCOMPARE(tree.captions(tree.at(QStringLiteral("Projects"))), (QStringList{"Alpha", "beta"}));

    // Found again, not loaded twice; a top-level item needs nothing loaded.
    QCOMPARE(model.loadItem(tree.id(QStringLiteral("Deeper"))), deeper);
    QCOMPARE(model.loadItem(tree.id(QStringLiteral("Zeta"))), tree.at(QStringLiteral("Zeta")));

    // Under an ancestor that was moved: Main.xml's parents count, not the index of the opening.
    QVERIFY(model.moveItem(tree.at(QStringLiteral("Deep")), tree.at(QStringLiteral("Zeta"))));
    QCOMPARE(model.loadItem(tree.id(QStringLiteral("Deeper"))).parent().parent(), tree.at(QStringLiteral("Zeta")));
}

void TestItemTreeModel::loadItemIsRefused_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("deleted");

    // Each row must give no index: an item under locked Vault, a deleted item, an item under a
    // deleted ancestor, and the unknown ID -1.
    QTest::newRow("under a locked item") << "Secret"
                                         << "";
    QTest::newRow("deleted") << "Deeper"
                             << "Deeper";
    QTest::newRow("under a deleted item") << "Deeper"
                                          << "Alpha";
    QTest::newRow("no such item") << "Nothing"
                                  << "";
}

void TestItemTreeModel::loadItemIsRefused()
{
    QFETCH(QString, item);
    QFETCH(QString, deleted);

    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    if (!deleted.isEmpty())
        tree.package->markDeleted(tree.id(deleted));
    QVERIFY(!model.loadItem(tree.id(item)).isValid());
    // A refusal leaves Vault unfetched, so nothing locked was opened on the way.
    QVERIFY(!model.childrenFetched(tree.at(QStringLiteral("Vault"))));
}

void TestItemTreeModel::viewDropMovesOneNodeAndKeepsTheSource()
{
    TreeFixture tree;
    ItemTreeModel& model = *tree.model;
    DroppingView view;
    view.setModel(&model);
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The object name is set by the view itself, not by this test.
    QCOMPARE(view.objectName(), QStringLiteral("vst"));

    view.expand(tree.at(QStringLiteral("Projects")));
    view.setCurrentIndex(tree.at(QStringLiteral("Zeta")));
    // Zeta, the current row, is the one dragged. The drop lands on the middle of Alpha, which
    // makes Alpha its new parent.
    view.dropPoint = view.visualRect(tree.at(QStringLiteral("Alpha"))).center();
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // startDrag calls execDrag, which drops at once here, so everything below is settled when it
    // returns.
    view.startDrag(model.supportedDragActions());

    QVERIFY(view.dropAccepted);
    QCOMPARE(view.answer, Qt::MoveAction);
    QCOMPARE(removed.count(), 0); // the drag's end took no rows away
    const QModelIndex zeta = tree.at(QStringLiteral("Zeta"));
    QCOMPARE(zeta.parent(), tree.at(QStringLiteral("Alpha")));
    QCOMPARE(tree.captions(), (QStringList{"apple", "Projects", "Vault"}));
    QCOMPARE(tree.captions(tree.at(QStringLiteral("Alpha"))), (QStringList{"Deep", "Zeta"}));
    QCOMPARE(view.currentIndex(), zeta); // the selection followed the item
    // The record's parent changed too, not just the node's.
    QCOMPARE(tree.storedParent(QStringLiteral("Zeta")), tree.id(QStringLiteral("Alpha")));
}

void TestItemTreeModel::viewRefusesToExpandALockedNode()
{
    TreeFixture tree;
    ItemTreeView view;
    view.setModel(tree.model.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy refused(&view, &ItemTreeView::lockedExpandRefused);

    const QModelIndex vault = tree.at(QStringLiteral("Vault"));
    // Expanding a locked node is refused: it stays shut, the signal names it once, and nothing is
    // fetched.
    view.expand(vault);
    QVERIFY(!view.isExpanded(vault));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().value<QModelIndex>(), vault);
    QVERIFY(!tree.model->childrenFetched(vault));

    tree.unlock(QStringLiteral("Vault"));
    // After unlocking, the same call expands the node and fetches Secret, with no new refusal.
    view.expand(vault);
    QVERIFY(view.isExpanded(vault));
    QCOMPARE(tree.model->rowCount(vault), 1);
    QCOMPARE(refused.count(), 1);
}

QTEST_MAIN(TestItemTreeModel)
#include "tst_itemtreemodel.moc"
