/*
 * Shows a catalog as a tree model that loads lazily: setCatalog reads the groups once, and a
 * folder's children are read only when the view calls fetchMore for it. Each Node owns its
 * children and records its parent and row. index() and parent() use those directly, so renumber
 * must run after any change to a child list. Folder trees for each group are built on demand,
 * cached in trees_ and dropped when folders change. Siblings stay in the order before() gives.
 * replaceEntry re-sorts the loaded tree through sortAll and carries persistent indexes along.
 * Renames are not applied here: setData only emits renameRequested.
 */
#include "CatalogTreeModel.h"

#include "gui/IconLibrary.h"
#include "types/catalog/CatalogDocument.h"
#include "types/catalog/CatalogFileTexts.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace nw::gui {

namespace {

constexpr int groupPicture = 33;
constexpr int folderPicture = 0;
constexpr int selectedPicture = 32;

// Both icons get the selectedPicture pixmap for their Selected mode, so a selected node looks the
// same whichever kind it is.
QIcon nodeIcon(int picture)
{
    const IconLibrary& icons = IconLibrary::instance();
    QIcon icon(icons.pixmap(picture));
    icon.addPixmap(icons.pixmap(selectedPicture), QIcon::Selected);
    return icon;
}

} // namespace

// One tree node: the entry it shows, its parent, the children it owns, whether those children were
// read, and its place among its siblings. row must equal its position in parent->children, because
// createIndex takes the row from here. The root holds no entry and is never made into a valid
// index. A node that is not fetched never has children.
struct CatalogTreeModel::Node
{
    rCatalogSub entry;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    bool fetched = false;
    int row = 0;
};

CatalogTreeModel::CatalogTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>()), groupIcon_(nodeIcon(groupPicture)),
      folderIcon_(nodeIcon(folderPicture))
{
    // The root's children are the groups, which setCatalog fills, so there is nothing to fetch for
    // it.
    root_->fetched = true;
}

CatalogTreeModel::~CatalogTreeModel() = default;

CatalogTreeModel::Node* CatalogTreeModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the root; every valid index carries its Node as the internal
    // pointer.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex CatalogTreeModel::indexOf(const Node* node) const
{
    // Null and the root both map to the invalid index, which is how the groups get an invalid
    // parent.
    return !node || node == root_.get() ? QModelIndex() : createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex CatalogTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    // Only column 0 exists, and only parents in column 0 have children.
    if (column != 0 || row < 0 || row >= int(node->children.size()) || parent.column() > 0)
        return {};
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex CatalogTreeModel::parent(const QModelIndex& child) const
{
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int CatalogTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
}

int CatalogTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

const CatalogFolderTree& CatalogTreeModel::folderTree(int groupIndex) const
{
    // Builds the group's folder tree on first use and keeps it. setCatalog, addEntry and
    // foldersChanged drop the cache so that an old tree is not reused. Callers check catalog_
    // before calling, since this dereferences it.
    auto found = trees_.find(groupIndex);
    if (found == trees_.end())
        found = trees_.emplace(groupIndex, CatalogFolderTree::of(*catalog_, groupIndex)).first;
    return found->second;
}

bool CatalogTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* node = nodeOf(parent);
    // A loaded node reports what it holds. An unloaded one asks the cached folder tree, so the
    // view can draw expand marks without reading any folders.
    if (node->fetched || !catalog_)
        return !node->children.empty();
    // A group always offers to open; a folder when some folder of its group hangs from it.
    return node->entry.isGroup() || folderTree(node->entry.GroupIndex).hasChildren(node->entry.ItemID);
}

bool CatalogTreeModel::canFetchMore(const QModelIndex& parent) const
{
    // The root never takes this path: its children come from setCatalog.
    return catalog_ && parent.isValid() && !nodeOf(parent)->fetched;
}

void CatalogTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = nodeOf(parent);
    if (node->fetched || !catalog_)
        return;
    // Marked fetched before reading, so a node whose folders cannot be read is not read again.
    // Folders that ReadFolder cannot give are skipped.
    node->fetched = true;
    const int g = node->entry.GroupIndex;
    std::vector<std::unique_ptr<Node>> children;
    for (int f : folderTree(g).children(node->entry.ItemID)) {
        std::optional<rCatalogSub> folder = catalog_->ReadFolder(g, f);
        if (!folder)
            continue;
        auto child = std::make_unique<Node>();
        child->entry = std::move(*folder);
        child->parent = node;
        children.push_back(std::move(child));
    }
    if (children.empty())
        return;
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return before(a->entry, b->entry); });
    // The node had no children until now, so the whole sorted list goes in as one block starting
    // at row 0.
    beginInsertRows(parent, 0, int(children.size()) - 1);
    node->children = std::move(children);
    renumber(*node);
    endInsertRows();
}

QIcon CatalogTreeModel::iconFor(const rCatalogSub& entry) const
{
    return entry.isGroup() ? groupIcon_ : folderIcon_;
}

QVariant CatalogTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const rCatalogSub& entry = nodeOf(index)->entry;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry.Name;
    case Qt::DecorationRole:
        return iconFor(entry);
    case Qt::ToolTipRole:
        return entry.Source.isEmpty() ? QVariant() : QVariant(entry.Source);
    case Qt::FontRole:
        return matchesFilter(index) ? highFont_ : mainFont_;
    case Qt::ForegroundRole: {
        const QColor color = matchesFilter(index) ? highColor_ : mainColor_;
        // An invalid colour returns no value, so the view keeps its own colour.
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return {};
    }
}

bool CatalogTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString name = value.toString();
    // The stored name stays as it is; an unchanged name is refused, so no request goes out. A new
    // name changes the node only when replaceEntry is given a new entry.
    if (name == nodeOf(index)->entry.Name)
        return false;
    emit renameRequested(index, name);
    return true;
}

Qt::ItemFlags CatalogTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every item can be edited, which lets the view open its editor; the edit ends in setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void CatalogTreeModel::setCatalog(const CatalogDocument* catalog)
{
    // Rebuilds inside a reset: the old nodes, and every index into them, go away with the old
    // root_. Groups that groupNode cannot give are skipped, so a row number need not equal the
    // group index.
    beginResetModel();
    catalog_ = catalog;
    trees_.clear();
    root_ = std::make_unique<Node>();
    root_->fetched = true;
    if (catalog_) {
        for (int g = 0; g < catalog_->groupCount(); ++g) {
            std::optional<rCatalogSub> group = catalog_->groupNode(g);
            if (!group)
                continue;
            auto node = std::make_unique<Node>();
            node->entry = std::move(*group);
            node->parent = root_.get();
            root_->children.push_back(std::move(node));
        }
        std::stable_sort(root_->children.begin(), root_->children.end(),
                         [](const auto& a, const auto& b) { return before(a->entry, b->entry); });
        renumber(*root_);
    }
    endResetModel();
}

const rCatalogSub& CatalogTreeModel::entry(const QModelIndex& index) const
{
    return nodeOf(index)->entry;
}

void CatalogTreeModel::replaceEntry(const QModelIndex& index, const rCatalogSub& entry)
{
    if (!index.isValid())
        return;
    // The whole loaded tree is re-sorted afterwards, because the new name may move the node among
    // its siblings.
    nodeOf(index)->entry = entry;
    emit dataChanged(index, index);
    sortAll();
}

QModelIndex CatalogTreeModel::addEntry(const QModelIndex& parent, const rCatalogSub& entry)
{
    Node* node = nodeOf(parent);
    // The group's folder tree is dropped first, since the new record may change which folders have
    // children.
    trees_.erase(entry.GroupIndex);
    if (!node->fetched) {
        // Reading the children brings the new record with them.
        fetchMore(parent);
        // The new record is looked up among the fetched children by kind, group and list index. If
        // it is not there, an invalid index is returned.
        for (const auto& child : node->children) {
            if (child->entry.kind == entry.kind && child->entry.GroupIndex == entry.GroupIndex &&
                child->entry.ListIndex == entry.ListIndex)
                return indexOf(child.get());
        }
        return {};
    }
    // A parent whose children are already loaded takes the new child at its sorted place, so no
    // re-sort is needed.
    const size_t position = sortedPosition(*node, entry);
    beginInsertRows(parent, int(position), int(position));
    auto child = std::make_unique<Node>();
    child->entry = entry;
    child->parent = node;
    Node* added = child.get();
    node->children.insert(node->children.begin() + qsizetype(position), std::move(child));
    renumber(*node);
    endInsertRows();
    return indexOf(added);
}

void CatalogTreeModel::foldersChanged()
{
    trees_.clear();
}

size_t CatalogTreeModel::sortedPosition(const Node& parent, const rCatalogSub& entry)
{
    // upper_bound puts the new entry after any siblings that compare equal to it. The children
    // must already be in before() order.
    const auto found =
        std::upper_bound(parent.children.begin(), parent.children.end(), entry,
                         [](const rCatalogSub& e, const auto& child) { return before(e, child->entry); });
    return size_t(found - parent.children.begin());
}

bool CatalogTreeModel::before(const rCatalogSub& a, const rCatalogSub& b)
{
    // Example: two names that compare equal after catalogSortName and with case ignored fall back
    // to (group, list index), so (0, 7) comes before (1, 2).
    const int byName = QString::compare(catalogSortName(a.Name), catalogSortName(b.Name), Qt::CaseInsensitive);
    if (byName != 0)
        return byName < 0;
    // Equal names keep the catalog's order.
    return std::pair(a.GroupIndex, a.ListIndex) < std::pair(b.GroupIndex, b.ListIndex);
}

void CatalogTreeModel::renumber(Node& parent)
{
    for (size_t row = 0; row < parent.children.size(); ++row)
        parent.children[row]->row = int(row);
}

void CatalogTreeModel::sortChildren(Node& node)
{
    // Recurses over loaded nodes only; renumber keeps each row in step with the new order.
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const auto& a, const auto& b) { return before(a->entry, b->entry); });
    renumber(node);
    for (const auto& child : node.children)
        sortChildren(*child);
}

void CatalogTreeModel::sortAll()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is tied to its Node before sorting, because the Node and not the row
    // identifies it. After sorting, each Node is mapped to its new row.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<const Node*> nodes;
    nodes.reserve(size_t(persistent.size()));
    for (const QModelIndex& index : persistent)
        nodes.push_back(nodeOf(index));
    sortChildren(*root_);
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const Node* node : nodes)
        moved << indexOf(node);
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex CatalogTreeModel::indexOfGroup(int groupIndex) const
{
    // Only top-level nodes are searched, in display order.
    for (const auto& group : root_->children) {
        if (group->entry.GroupIndex == groupIndex)
            return indexOf(group.get());
    }
    return {};
}

QModelIndexList CatalogTreeModel::loadedIndexesOf(CatalogEntryKind kind, int groupIndex, int listIndex) const
{
    // Walks every loaded node and returns each one with that kind, group and list index, in no set
    // order. Nodes that are not loaded are not searched.
    QModelIndexList found;
    std::vector<const Node*> pending{root_.get()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            const rCatalogSub& entry = child->entry;
            if (entry.kind == kind && entry.GroupIndex == groupIndex && entry.ListIndex == listIndex)
                found << indexOf(child.get());
            pending.push_back(child.get());
        }
    }
    return found;
}

QModelIndex CatalogTreeModel::revealFolder(int groupIndex, int folderIndex)
{
    QModelIndex group = indexOfGroup(groupIndex);
    if (!group.isValid() || !catalog_)
        return {};
    // Walks parent numbers from the folder up to the group to build the chain of list indexes. It
    // then fetches down that chain and returns the folder's index, or an invalid index if any step
    // fails.
    const std::vector<CatalogFolderTree::Link> links = catalog_->folderLinks(groupIndex);
    if (folderIndex < 0 || folderIndex >= int(links.size()))
        return {};
    // The first folder of each number is the one whose node shows the children.
    std::unordered_map<qint32, int> firstWithNumber;
    for (int f = 0; f < int(links.size()); ++f)
        firstWithNumber.emplace(links[size_t(f)].itemId, f);
    const qint32 groupNumber = nodeOf(group)->entry.ItemID;
    std::vector<int> chain{folderIndex};
    // seen guards against a loop in the parent links: a folder met twice ends the walk with an
    // invalid index.
    std::set<int> seen{folderIndex};
    // Example: folder 5 has parent number 20, and folder 2 has number 20 and the group's number as
    // its parent. The chain then becomes {2, 5}.
    while (links[size_t(chain.front())].parentId != groupNumber) {
        const auto parent = firstWithNumber.find(links[size_t(chain.front())].parentId);
        if (parent == firstWithNumber.end() || !seen.insert(parent->second).second)
            return {};
        chain.insert(chain.begin(), parent->second);
    }
    QModelIndex at = group;
    for (int f : chain) {
        fetchMore(at);
        const Node* node = nodeOf(at);
        const auto child = std::find_if(node->children.begin(), node->children.end(),
                                        [&](const auto& each) { return each->entry.ListIndex == f; });
        if (child == node->children.end())
            return {};
        at = indexOf(child->get());
    }
    return at;
}

void CatalogTreeModel::setFonts(const QFont& main, const QColor& mainColor, const QFont& high, const QColor& highColor)
{
    // No dataChanged is emitted here.
    mainFont_ = main;
    mainColor_ = mainColor;
    highFont_ = high;
    highColor_ = highColor;
}

void CatalogTreeModel::setFilter(const QString& text)
{
    // Stored lower-cased so matchesFilter can compare it against lower-cased names. One
    // dataChanged per list of siblings covers the font and colour of every loaded node.
    filter_ = text.toLower();
    // Every loaded node may change its font.
    std::vector<const Node*> pending{root_.get()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->children.empty())
            continue;
        emit dataChanged(indexOf(node->children.front().get()), indexOf(node->children.back().get()),
                         {Qt::FontRole, Qt::ForegroundRole});
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
}

bool CatalogTreeModel::matchesFilter(const QModelIndex& index) const
{
    // An empty filter highlights nothing. Otherwise a name matches when it contains the text, with
    // case ignored.
    return !filter_.isEmpty() && index.isValid() && nodeOf(index)->entry.Name.toLower().contains(filter_);
}

} // namespace nw::gui
