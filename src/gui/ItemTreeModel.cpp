/*
 * A lazy Qt tree model over the package's item records. Top-level items arrive through
 * resetTopLevel. Each node's children are read from the package only when first expanded, or when
 * an edit or loadItem needs them. Siblings are kept in sorted order by a key from the caption, and
 * also by type when the sort type asks for it, so inserts, renames and moves find their row by
 * binary search and announce it with begin and end row signals. Edits that change records write
 * them before the nodes, so a failed write leaves the tree as the package has it. Drags carry item
 * IDs plus a token of this model, so only drags from this model can be dropped.
 */
#include "ItemTreeModel.h"

#include "IconLibrary.h"
#include "store/ItemMarkers.h"
#include "store/ItemOrder.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/StoredText.h"

#include <QMimeData>
#include <QUuid>

#include <algorithm>
#include <set>

namespace nw::gui {

// One tree row: the item's data, the sort key of its caption and its owned children. row is its
// position in parent's children, kept right by renumberFrom after each insert, erase or sort.
struct ItemTreeModel::Node
{
    TNodeData data;
    QByteArray sortKey;
    bool hasChildRecords = false; // Main.xml named the item as a parent when the node was made
    // The children have been read from the package, or there was nothing to read; the root is
    // fetched from the start.
    bool fetched = false;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // A chain of thousands of nodes is taken apart with a stack of its own, not by recursion.
    ~Node()
    {
        // The children are moved out first, so each node the loop lets go of has an empty children
        // vector and its own destructor does no work. The grandchildren go onto the local stack
        // instead.
        std::vector<std::unique_ptr<Node>> pending = std::move(children);
        while (!pending.empty()) {
            std::unique_ptr<Node> node = std::move(pending.back());
            pending.pop_back();
            for (std::unique_ptr<Node>& child : node->children)
                pending.push_back(std::move(child));
            node->children.clear();
        }
    }

    void renumberFrom(int first)
    {
        // After an insert or erase at first, only the rows from first on have shifted.
        for (int i = first; i < int(children.size()); ++i)
            children[i]->row = i;
    }
};

namespace {

// Every node below `from`, parents before their children, with a stack of its own: a tree may be
// as deep as the package is large. The walk stops when the visitor says false.
template <typename Node, typename Visit> void walkBelow(Node* from, Visit&& visit)
{
    // Pushed in reverse, so the first child is popped first and the walk visits the nodes in row
    // order, parents first.
    std::vector<Node*> pending;
    for (auto it = from->children.rbegin(); it != from->children.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (!visit(node))
            return;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(it->get());
    }
}

} // namespace

ItemTreeModel::ItemTreeModel(Package& package, QObject* parent)
    : QAbstractItemModel(parent), package_(package), root_(std::make_unique<Node>()),
      dragToken_(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    root_->fetched = true;
}

ItemTreeModel::~ItemTreeModel() = default;

// --- nodes

ItemTreeModel::Node* ItemTreeModel::nodeAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return root_.get();
    Q_ASSERT(index.model() == this);
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex ItemTreeModel::indexOfNode(const Node* node) const
{
    if (!node || node == root_.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

ItemTreeModel::Node* ItemTreeModel::findNode(Node* from, qint32 itemId) const
{
    Node* found = nullptr;
    // Stops at the first node with the ID in that walk, so of duplicate IDs the first one wins.
    walkBelow(from, [&](Node* node) {
        if (node->data.ItemID == itemId)
            found = node;
        return found == nullptr;
    });
    return found;
}

ItemTreeModel::Node* ItemTreeModel::findChild(const Node* parent, qint32 itemId)
{
    // Direct children only; used to step down a known chain of ancestors.
    for (const std::unique_ptr<Node>& child : parent->children) {
        if (child->data.ItemID == itemId)
            return child.get();
    }
    return nullptr;
}

std::unique_ptr<ItemTreeModel::Node> ItemTreeModel::makeNode(const TNodeData& data, bool hasChildRecords,
                                                             Node* parent) const
{
    auto node = std::make_unique<Node>();
    node->data = data;
    node->sortKey = itemSortKey(data.Caption);
    node->hasChildRecords = hasChildRecords;
    node->parent = parent;
    return node;
}

bool ItemTreeModel::lessThan(const Node* a, const Node* b) const
{
    return compareItemKeys(a->data.ItemType, a->sortKey, b->data.ItemType, b->sortKey, sortsByType_) < 0;
}

int ItemTreeModel::sortedRow(const Node* parent, const Node* node, const Node* skip) const
{
    // Upper bound over the children without skip: a node goes after the ones it equals, so
    // items that compare equal keep the order in which they came.
    const int skipRow = skip && skip->parent == parent ? skip->row : -1;
    // For example, with children A, B, C, D and skip at row 1 (B), high is 3 and childAt maps 0,
    // 1, 2 to A, C, D. A B that now sorts after C lands at 2, which is its row once it has been
    // taken out.
    const auto childAt = [&](int i) { return parent->children[skipRow >= 0 && i >= skipRow ? i + 1 : i].get(); };
    int low = 0;
    int high = int(parent->children.size()) - (skipRow >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        if (lessThan(node, childAt(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

ItemTreeModel::Node* ItemTreeModel::insertNode(Node* parent, std::unique_ptr<Node> node)
{
    // The row needs only the parent's children, so it is found before the node joins them.
    const int row = sortedRow(parent, node.get(), nullptr);
    Node* added = node.get();
    added->parent = parent;
    beginInsertRows(indexOfNode(parent), row, row);
    parent->children.insert(parent->children.begin() + row, std::move(node));
    // The insertion point and every row after it shift by one.
    parent->renumberFrom(row);
    endInsertRows();
    return added;
}

void ItemTreeModel::resortNode(Node* node)
{
    Node* parent = node->parent;
    const int from = node->row;
    // The target row is counted as if the node were already removed.
    const int to = sortedRow(parent, node, node);
    if (to == from)
        return;
    const QModelIndex parentIndex = indexOfNode(parent);
    // Qt counts the destination before the row is taken out.
    beginMoveRows(parentIndex, from, from, parentIndex, to > from ? to + 1 : to);
    // For example, a node at row 1 that sorts to row 3 among the others is announced with
    // destination 4, then erased and inserted at 3.
    std::unique_ptr<Node> owned = std::move(parent->children[from]);
    parent->children.erase(parent->children.begin() + from);
    parent->children.insert(parent->children.begin() + to, std::move(owned));
    // Only the rows between the old and new positions change; renumbering from the smaller one
    // covers them.
    parent->renumberFrom(std::min(from, to));
    endMoveRows();
}

void ItemTreeModel::sortChildren(Node* parent)
{
    // The sort is stable, so children with equal keys keep their current order.
    const auto sortOne = [this](Node* node) {
        std::stable_sort(node->children.begin(), node->children.end(),
                         [this](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                             return lessThan(a.get(), b.get());
                         });
        node->renumberFrom(0);
        return true;
    };
    sortOne(parent);
    // Every loaded level below is sorted too. No row signals are sent here, so the callers wrap it
    // in reset or layout signals.
    walkBelow(parent, sortOne);
}

void ItemTreeModel::markModified()
{
    package_.setModified(true);
    emit packageModified();
}

// --- building and loading

void ItemTreeModel::resetTopLevel(const std::vector<LoadedItem>& topLevel)
{
    beginResetModel();
    // A fresh root drops every loaded node. The nodes are built inside the reset, so views never
    // see a half-built tree.
    root_ = std::make_unique<Node>();
    root_->fetched = true;
    root_->children.reserve(topLevel.size());
    for (const LoadedItem& item : topLevel)
        root_->children.push_back(makeNode(item.data, item.hasChildren, root_.get()));
    sortChildren(root_.get());
    endResetModel();
}

void ItemTreeModel::clear()
{
    resetTopLevel({});
}

TNodeData* ItemTreeModel::nodeData(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // The pointer stays valid until the node is removed or the model is reset; callers such as
    // TouchItem write through it.
    return &nodeAt(index)->data;
}

QModelIndex ItemTreeModel::indexOfItem(qint32 itemId) const
{
    // Only loaded nodes are searched, so an item under a parent not yet expanded gives an invalid
    // index; loadItem first loads the way to it.
    return indexOfNode(findNode(root_.get(), itemId));
}

QModelIndex ItemTreeModel::loadItem(qint32 itemId)
{
    const std::set<qint32>& deleted = package_.deletedItems();
    // A deleted item, or one without a record in the main list, cannot be reached.
    if (deleted.count(itemId))
        return {};
    TXMLNWRootListDef& list = package_.mainList();
    const TNodeData record = FindItemRecord(itemId, list);
    if (record.ItemID == -1)
        return {};

    // The ancestors as Main.xml has them now (moves included), nearest first.
    std::vector<qint32> ancestors;
    std::set<qint32> seen{itemId};
    for (qint32 parentId = record.ParentID; parentId != 0;) {
        // A deleted ancestor, or a parent chain that comes back to an ID already seen, ends the
        // search with an invalid index instead of looping.
        if (deleted.count(parentId) || !seen.insert(parentId).second)
            return {};
        const TNodeData parent = FindItemRecord(parentId, list);
        if (parent.ItemID == -1)
            return {};
        ancestors.push_back(parentId);
        parentId = parent.ParentID;
    }

    Node* level = root_.get();
    // From the top down, each ancestor must be a loaded child of the one above; the top level is
    // loaded at the reset. A locked ancestor stops the way, since its children are not fetched.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        Node* ancestor = findChild(level, *it);
        if (!ancestor || ancestor->data.isLocked())
            return {};
        fetchChildren(indexOfNode(ancestor));
        level = ancestor;
    }
    // An item missing among its parent's children gives an invalid index.
    return indexOfNode(findChild(level, itemId));
}

bool ItemTreeModel::childrenFetched(const QModelIndex& parent) const
{
    return nodeAt(parent)->fetched;
}

void ItemTreeModel::fetchChildren(const QModelIndex& parent)
{
    Node* node = nodeAt(parent);
    // A locked node stays unfetched, so it can fetch once it is unlocked.
    if (node->fetched || node->data.isLocked())
        return;
    // Marked before reading, so a node without child records, or with only deleted children, is
    // not read again.
    node->fetched = true;
    // Of several records with one ID only one holds the children (see ItemIndex); fetching them
    // for another as well would show them twice, and below each other without end.
    if (!node->hasChildRecords)
        return;

    const std::set<qint32>& deleted = package_.deletedItems();
    std::vector<std::unique_ptr<Node>> fresh;
    for (const LoadedItem& item : package_.childItems(node->data.ItemID)) {
        if (!deleted.count(item.data.ItemID))
            fresh.push_back(makeNode(item.data, item.hasChildren, node));
    }
    if (fresh.empty())
        return;

    // Each loaded node joins through insertNode, with its own row signals.
    if (!node->children.empty()) {
        // Nodes added before the fetch (a new item under a node not opened yet) stay; the
        // loaded ones join them in order.
        for (std::unique_ptr<Node>& child : fresh)
            insertNode(node, std::move(child));
        return;
    }
    std::stable_sort(
        fresh.begin(), fresh.end(),
        [this](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) { return lessThan(a.get(), b.get()); });
    // An empty list gets the whole sorted batch with one insert signal.
    beginInsertRows(parent, 0, int(fresh.size()) - 1);
    node->children = std::move(fresh);
    node->renumberFrom(0);
    endInsertRows();
}

bool ItemTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = nodeAt(parent);
    // The same rules as fetchChildren, so the view asks only for nodes that would read.
    return !node->fetched && !node->data.isLocked();
}

void ItemTreeModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        fetchChildren(parent);
}

bool ItemTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* node = nodeAt(parent);
    // Before the fetch the record flag decides whether the view shows an expander; after it only
    // real children count, so a node whose children were all deleted loses it.
    return !node->children.empty() || (!node->fetched && node->hasChildRecords);
}

// --- edits

QModelIndex ItemTreeModel::addItemNode(const TNodeData& data, const QModelIndex& parent, bool hasChildRecords)
{
    Node* parentNode = nodeAt(parent);
    // Fetched first, so the new node is not followed later by a fetch that skips or doubles it.
    // A locked parent stays unfetched; its other children join when it is unlocked.
    fetchChildren(parent);
    std::unique_ptr<Node> node = makeNode(data, hasChildRecords, parentNode);
    // An empty caption gets the unnamed caption, and the parent ID comes from the tree position,
    // not from data.
    node->data.Caption = data.Caption.isEmpty() ? unnamedCaption() : data.Caption;
    node->data.ParentID = parentNode == root_.get() ? 0 : parentNode->data.ItemID;
    // The key is computed again, since the caption may differ from the one makeNode saw.
    node->sortKey = itemSortKey(node->data.Caption);
    Node* added = insertNode(parentNode, std::move(node));
    // Only the tree and the modified flag change here; no record is written.
    markModified();
    return indexOfNode(added);
}

void ItemTreeModel::removeItemNode(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    Node* node = nodeAt(index);
    Node* parent = node->parent;
    const int row = node->row;
    beginRemoveRows(indexOfNode(parent), row, row);
    // Erasing the owning pointer destroys the node and all of its subtree, so pointers and indexes
    // to them are no longer usable. No record is changed here.
    parent->children.erase(parent->children.begin() + row);
    parent->renumberFrom(row);
    endRemoveRows();
    markModified();
}

QModelIndex ItemTreeModel::renameItem(const QModelIndex& index, const QString& caption, QString* problem)
{
    if (!index.isValid())
        return {};
    Node* node = nodeAt(index);
    TNodeData renamed = node->data;
    renamed.Caption = caption.isEmpty() ? unnamedCaption() : caption;
    // The record first: when it cannot be written, the node keeps the name the package has. The
    // name takes the marker of the "Language" setting, unless the item keeps other texts under
    // its own.
    if (const Outcome written =
            writeRenamedItem(package_, renamed, markerForLanguage(package_.options().language), parentFromData);
        !written.ok) {
        if (problem)
            *problem = written.error;
        return {};
    }
    // The node takes the new caption and Encoded only once the record was written.
    node->data.Caption = renamed.Caption;
    node->data.Encoded = renamed.Encoded;
    node->sortKey = itemSortKey(renamed.Caption);
    const QModelIndex changed = indexOfNode(node);
    // dataChanged goes out at the old row before the move, and the index is made again afterwards
    // because the row may have changed.
    emit dataChanged(changed, changed);
    resortNode(node);
    markModified();
    return indexOfNode(node);
}

bool ItemTreeModel::canMoveTo(const Node* node, const Node* target) const
{
    if (!node || node == root_.get())
        return false;
    // Walking up from the target finds a move into the node itself or below it, which would cut
    // the subtree loose.
    for (const Node* above = target; above; above = above->parent) {
        if (above == node)
            return false; // the item itself or one of its descendants
    }
    // The top level always accepts a node; a locked target refuses, since its children are not
    // loaded.
    return target == root_.get() || !target->data.isLocked();
}

bool ItemTreeModel::moveItem(const QModelIndex& index, const QModelIndex& newParent)
{
    if (!index.isValid())
        return false;
    Node* node = nodeAt(index);
    Node* target = nodeAt(newParent);
    if (!canMoveTo(node, target))
        return false;
    // The target's children are read before the node joins them, so a later fetch cannot add the
    // moved item a second time.
    fetchChildren(indexOfNode(target));
    if (node->parent == target)
        return true; // siblings are ordered by name: nothing moves and nothing changes

    TNodeData moved = node->data;
    moved.ParentID = target == root_.get() ? 0 : target->data.ItemID;
    // A record that no longer matches its node: that item stays where it is.
    if (!WriteItemRecord(package_.mainList(), moved, parentFromData).ok)
        return false;
    node->data.ParentID = moved.ParentID;

    Node* source = node->parent;
    const int from = node->row;
    const int to = sortedRow(target, node, nullptr);
    // Between two parents Qt counts the destination in the target, and the row was found there
    // without the node, so no adjustment is needed.
    beginMoveRows(indexOfNode(source), from, from, indexOfNode(target), to);
    std::unique_ptr<Node> owned = std::move(source->children[from]);
    source->children.erase(source->children.begin() + from);
    source->renumberFrom(from);
    owned->parent = target;
    target->children.insert(target->children.begin() + to, std::move(owned));
    target->renumberFrom(to);
    endMoveRows();
    markModified();
    return true;
}

void ItemTreeModel::itemChanged(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    Node* node = nodeAt(index);
    emit dataChanged(index, index);
    const QByteArray key = itemSortKey(node->data.Caption);
    // When sorting by type the node is re-sorted whatever its key, since its place also depends on
    // its type.
    if (key != node->sortKey || sortsByType_) {
        node->sortKey = key;
        resortNode(node);
    }
}

// --- drawing

void ItemTreeModel::setSortType(const QString& sortType)
{
    // The same sort type changes nothing; any other re-sorts every loaded level.
    if (sortType == sortType_)
        return;
    sortType_ = sortType;
    sortsByType_ = sortsByType(sortType);
    sortAll();
}

void ItemTreeModel::sortAll()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the selection and the current item, follow their nodes: the node
    // pointer stays and only the row is taken anew. Invalid ones stay invalid.
    const QModelIndexList before = persistentIndexList();
    sortChildren(root_.get());
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const Node* node = nodeAt(index);
        after << (index.isValid() ? createIndex(node->row, index.column(), const_cast<Node*>(node)) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ItemTreeModel::emitChangedEverywhere(const Node* parent, const QList<int>& roles)
{
    // One dataChanged per non-empty range of children, over every loaded node, for changes that
    // touch all rows.
    const auto emitForChildren = [&](const Node* node) {
        if (!node->children.empty()) {
            const QModelIndex nodeIndex = indexOfNode(node);
            emit dataChanged(index(0, 0, nodeIndex), index(int(node->children.size()) - 1, 0, nodeIndex), roles);
        }
        return true;
    };
    emitForChildren(parent);
    walkBelow(parent, emitForChildren);
}

void ItemTreeModel::setFonts(const QFont& mainFont, const QColor& mainColor, const QFont& highlightFont,
                             const QColor& highlightColor)
{
    mainFont_ = mainFont;
    mainColor_ = mainColor;
    highlightFont_ = highlightFont;
    highlightColor_ = highlightColor;
    fontsSet_ = true;
    emitChangedEverywhere(root_.get(), {Qt::FontRole, Qt::ForegroundRole});
}

void ItemTreeModel::setFilterText(const QString& text)
{
    // Matching ignores case: the filter and each caption are compared in lower case.
    const QString lower = text.toLower();
    if (lower == filterText_)
        return;
    filterText_ = lower;
    emitChangedEverywhere(root_.get(), {Qt::FontRole, Qt::ForegroundRole});
}

bool ItemTreeModel::matchesFilter(const QString& caption) const
{
    // An empty filter highlights nothing.
    return !filterText_.isEmpty() && caption.toLower().contains(filterText_);
}

void ItemTreeModel::setBookmarks(const QStringList& bookmarks)
{
    // Both the old and the new bookmarks are repainted, so removed ones lose the mark and added
    // ones gain it. Texts that are not numbers, and items not loaded, are skipped.
    QStringList touched = bookmarks_ + bookmarks;
    touched.removeDuplicates();
    bookmarks_ = bookmarks;
    for (const QString& text : touched) {
        bool ok = false;
        const qint32 itemId = text.toInt(&ok);
        if (!ok)
            continue;
        const QModelIndex index = indexOfItem(itemId);
        if (index.isValid())
            emit dataChanged(index, index, {Qt::DecorationRole, BookmarkedRole});
    }
}

bool ItemTreeModel::IsBookmarked(qint32 itemId) const
{
    // Bookmarks are kept as ID texts, so the item 42 matches "42" and not "042".
    return bookmarks_.contains(QString::number(itemId));
}

// --- QAbstractItemModel

QModelIndex ItemTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    // The child's Node is the index's internal pointer, which nodeAt reads back.
    return createIndex(row, column, nodeAt(parent)->children[row].get());
}

QModelIndex ItemTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // A top-level node's parent is the root, which indexOfNode turns into an invalid index.
    return indexOfNode(nodeAt(child)->parent);
}

int ItemTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(nodeAt(parent)->children.size());
}

int ItemTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ItemTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TNodeData& data = nodeAt(index)->data;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return data.Caption;
    case Qt::DecorationRole: {
        // A stored password shows the lock whether or not it was given; it hides the bookmark.
        int overlay = -1;
        if (data.isProtected())
            overlay = IconLibrary::LockOverlay;
        else if (IsBookmarked(data.ItemID))
            overlay = IconLibrary::BookmarkIcon;
        return IconLibrary::instance().nodeIcon(data.Icon, overlay);
    }
    case Qt::FontRole:
        if (!fontsSet_)
            return {}; // the view's own font until the settings give ours
        // Captions that match the filter get the highlight font and colour.
        return matchesFilter(data.Caption) ? highlightFont_ : mainFont_;
    case Qt::ForegroundRole:
        if (!fontsSet_)
            return {};
        return matchesFilter(data.Caption) ? highlightColor_ : mainColor_;
    case ItemIdRole:
        return data.ItemID;
    case ItemTypeRole:
        return data.ItemType;
    case ProtectedRole:
        return data.isProtected();
    case LockedRole:
        return data.isLocked();
    case BookmarkedRole:
        return IsBookmarked(data.ItemID);
    default:
        return {};
    }
}

Qt::ItemFlags ItemTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled; // empty space: the top level
    // Locked items stay drop targets in the flags, so that the view does not turn a drop on
    // them into a drop beside them; canDropMimeData refuses it.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// --- drag and drop

Qt::DropActions ItemTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions ItemTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList ItemTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(itemIdsMimeType)};
}

QMimeData* ItemTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QList<qint32> ids;
    for (const QModelIndex& index : indexes) {
        // Each ID goes in once, even when indexes of it repeat.
        if (index.isValid() && !ids.contains(nodeAt(index)->data.ItemID))
            ids << nodeAt(index)->data.ItemID;
    }
    // Without any valid index there is no drag data.
    if (ids.isEmpty())
        return nullptr;
    QByteArrayList texts;
    for (const qint32 id : ids)
        texts << QByteArray::number(id);
    auto* data = new QMimeData;
    // The IDs as comma-separated decimal text, such as "12,40,7".
    data->setData(QString::fromLatin1(itemIdsMimeType), texts.join(','));
    // The random token made at construction marks drags that started in this model.
    data->setData(QString::fromLatin1(dragSourceMimeType), dragToken_);
    return data;
}

std::vector<ItemTreeModel::Node*> ItemTreeModel::draggedNodes(const QMimeData* data) const
{
    // A drag from another model carries a different token, or none, and yields no nodes.
    if (!data || data->data(QString::fromLatin1(dragSourceMimeType)) != dragToken_)
        return {};
    std::vector<Node*> nodes;
    for (const QByteArray& text : data->data(QString::fromLatin1(itemIdsMimeType)).split(',')) {
        bool ok = false;
        const qint32 id = text.toInt(&ok);
        Node* node = ok ? findNode(root_.get(), id) : nullptr;
        if (!node)
            return {}; // all or nothing: a stale payload moves nothing
        nodes.push_back(node);
    }
    return nodes;
}

bool ItemTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                    const QModelIndex& parent) const
{
    if (action != Qt::MoveAction || parent.column() > 0)
        return false;
    // Dropped on a node (row -1) or between its children (row >= 0): either way the node is
    // the new parent; no node at all is the top level.
    const Node* target = nodeAt(parent);
    const std::vector<Node*> nodes = draggedNodes(data);
    if (nodes.empty())
        return false;
    // Every dragged node must be movable to the target, or the whole drop is refused.
    return std::all_of(nodes.begin(), nodes.end(), [&](const Node* node) { return canMoveTo(node, target); });
}

bool ItemTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const Node* target = nodeAt(parent);
    const std::vector<Node*> nodes = draggedNodes(data);
    bool movedAll = true;
    // Each node moves by itself, with moveItem before the && so one failure does not skip the
    // rest. A failed record write leaves that item in place and makes the result false.
    for (const Node* node : nodes)
        movedAll = moveItem(indexOfNode(node), indexOfNode(target)) && movedAll;
    if (!nodes.empty())
        emit itemsDropped(indexOfNode(nodes.front()));
    return movedAll;
}

} // namespace nw::gui
