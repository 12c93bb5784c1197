#pragma once

#include "store/NodeData.h"
#include "store/TreeLoading.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QStringList>

#include <memory>
#include <vector>

namespace nw {
class Package;
}

namespace nw::gui {

// The item tree on a model of our own: one node per loaded item, each carrying its TNodeData.
// The top level is built when a package opens; the children of a node are read through the item
// index the first time they are needed. Siblings are kept in the order of CompareItems.
//
// Locked nodes are never fetched by the model itself (a prompt inside fetchMore would run a
// nested event loop inside the view's layout): the main window asks for the password first
// and then calls fetchChildren.
class ItemTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role
    {
        ItemIdRole = Qt::UserRole + 1,
        ItemTypeRole,
        ProtectedRole,
        LockedRole,
        BookmarkedRole,
    };
    static constexpr const char* itemIdsMimeType = "application/x-nodewright-item-ids";
    // Beside the IDs a drag carries the dragging model's own random token, so that a drop is
    // taken only from this tree (a drop event does not say reliably where it came from).
    static constexpr const char* dragSourceMimeType = "application/x-nodewright-tree-source";

    explicit ItemTreeModel(Package& package, QObject* parent = nullptr);
    ~ItemTreeModel() override;

    // Replaces every node by the given top level (after the package was opened).
    void resetTopLevel(const std::vector<LoadedItem>& topLevel);
    void clear();

    // The data of the item at the index; nullptr for an invalid index.
    TNodeData* nodeData(const QModelIndex& index) const;
    QModelIndex indexOfItem(qint32 itemId) const; // among the loaded nodes
    // Loads the ancestors of the item (found through Main.xml) and gives its index; invalid when
    // the item does not exist, is deleted, or sits below a locked item.
    QModelIndex loadItem(qint32 itemId);

    // Children loading.
    bool childrenFetched(const QModelIndex& parent) const;
    void fetchChildren(const QModelIndex& parent); // once; also for an unlocked protected node
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

    // Edits that keep tree, Main.xml and order in step. Each sets the package modified.
    // A new item's node, under the parent (invalid: top level), in sorted position. The parent's
    // children are fetched first; under a locked parent they stay unfetched until it is unlocked.
    // An item that arrives with children of its own (an imported branch) has them loaded through
    // the item index when its node is opened.
    QModelIndex addItemNode(const TNodeData& data, const QModelIndex& parent, bool hasChildRecords = false);
    // Removes the node and its loaded descendants from the tree (the records stay until purged).
    void removeItemNode(const QModelIndex& index);
    // In-place rename: caption, RenameItemRecord by the mode, sorted again. Invalid, with the
    // problem, when the record cannot be written; the node then keeps its name.
    QModelIndex renameItem(const QModelIndex& index, const QString& caption, QString* problem = nullptr);
    // Moves the item under the new parent (invalid: top level) and rewrites its record. Refused
    // (false) onto the item itself, a descendant, or a locked item, and when the record no longer
    // matches the node.
    bool moveItem(const QModelIndex& index, const QModelIndex& newParent);
    // The node's data was changed from outside (properties, unlock): redraw it, and move it to
    // its sorted place when its caption or type changed.
    void itemChanged(const QModelIndex& index);

    // Drawing.
    void setSortType(const QString& sortType); // "A..Z" or "Type"
    void setFonts(const QFont& mainFont, const QColor& mainColor, const QFont& highlightFont,
                  const QColor& highlightColor);
    void setFilterText(const QString& text); // highlight only; never hides nodes
    void setBookmarks(const QStringList& bookmarks);
    bool IsBookmarked(qint32 itemId) const;
    void sortAll();
    const QString& sortType() const { return sortType_; }
    bool matchesFilter(const QString& caption) const;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Drag and drop within the tree: the payload is the dragged items' IDs, never pointers.
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // Moves the item itself (the view must not remove the source rows afterwards). A drop on a
    // node makes the item its last child; above or below a node (row >= 0) makes it a sibling of
    // that node; on no node at all, a top-level item.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void packageModified();
    // A drop moved items; the first of them where it went.
    void itemsDropped(const QModelIndex& first);

private:
    struct Node;
    Node* nodeAt(const QModelIndex& index) const; // the root for an invalid index
    QModelIndex indexOfNode(const Node* node) const;
    Node* findNode(Node* from, qint32 itemId) const;
    static Node* findChild(const Node* parent, qint32 itemId);
    std::unique_ptr<Node> makeNode(const TNodeData& data, bool hasChildRecords, Node* parent) const;
    bool lessThan(const Node* a, const Node* b) const;
    // The row a node takes among the parent's children (after the equal ones), leaving out skip.
    int sortedRow(const Node* parent, const Node* node, const Node* skip) const;
    Node* insertNode(Node* parent, std::unique_ptr<Node> node);
    void resortNode(Node* node);
    void sortChildren(Node* parent);
    bool canMoveTo(const Node* node, const Node* target) const;
    std::vector<Node*> draggedNodes(const QMimeData* data) const;
    void emitChangedEverywhere(const Node* parent, const QList<int>& roles);
    void markModified();

    Package& package_;
    std::unique_ptr<Node> root_;
    QString sortType_ = QStringLiteral("A..Z");
    bool sortsByType_ = false; // sortType_ read once, not at every comparison
    QFont mainFont_;
    QFont highlightFont_;
    QColor mainColor_;
    QColor highlightColor_;
    bool fontsSet_ = false;
    QString filterText_; // lower case
    QStringList bookmarks_;
    QByteArray dragToken_;
};

} // namespace nw::gui
