#pragma once

#include "types/catalog/CatalogFolderTree.h"
#include "types/catalog/CatalogRecords.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QIcon>

#include <map>
#include <memory>
#include <vector>

namespace nw {
class CatalogDocument;
}

namespace nw::gui {

// The catalog tree of the catalog frame: the groups at the top, below each its folders as their
// ParentID numbers shape them. A node's children are read from the catalog when it is first
// expanded, so a catalog of many thousand folders opens at once. Every level is kept in name
// order (blanks left out, letter case ignored).
//
// Each node holds its record with the positions it was read at. The model reads the catalog
// but never writes it: a name edited in place is handed to the frame (renameRequested), which
// writes it and gives the node its new record.
class CatalogTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit CatalogTreeModel(QObject* parent = nullptr);
    ~CatalogTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The groups of the catalog, none of them expanded; null empties the tree.
    void setCatalog(const CatalogDocument* catalog);
    void clear() { setCatalog(nullptr); }
    const CatalogDocument* catalog() const { return catalog_; }

    const rCatalogSub& entry(const QModelIndex& index) const;
    // The node takes a new record (after a rename or the properties); its place in the order
    // follows.
    void replaceEntry(const QModelIndex& index, const rCatalogSub& entry);
    // A record just added to the catalog, as a child of the node (a group: at the top level).
    // Gives its node; the parent's children are read first when they were not yet.
    QModelIndex addEntry(const QModelIndex& parent, const rCatalogSub& entry);
    // Every level in name order again.
    void sortAll();
    // The catalog's folders changed: the child lists read from now on follow it.
    void foldersChanged();

    QModelIndex indexOfGroup(int groupIndex) const;
    // Every node read so far that shows the record at these positions (older catalogs can show a
    // folder under several nodes that share a number).
    QModelIndexList loadedIndexesOf(CatalogEntryKind kind, int groupIndex, int listIndex) const;
    // The node of the folder at the position, reading its ancestors' children as needed: the
    // first node that shows it. Invalid when the folder hangs from no node of its group.
    QModelIndex revealFolder(int groupIndex, int folderIndex);

    void setFonts(const QFont& main, const QColor& mainColor, const QFont& high, const QColor& highColor);
    void setFilter(const QString& text);
    bool matchesFilter(const QModelIndex& index) const;

signals:
    // The user edited a node's name in place.
    void renameRequested(const QModelIndex& index, const QString& name);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    const CatalogFolderTree& folderTree(int groupIndex) const;
    // Where a record goes among the children so that they stay in order.
    static size_t sortedPosition(const Node& parent, const rCatalogSub& entry);
    static bool before(const rCatalogSub& a, const rCatalogSub& b);
    static void renumber(Node& parent);
    void sortChildren(Node& node);
    QIcon iconFor(const rCatalogSub& entry) const;

    const CatalogDocument* catalog_ = nullptr;
    std::unique_ptr<Node> root_;
    mutable std::map<int, CatalogFolderTree> trees_; // by group position, built on first use
    QString filter_;                                 // lower case; empty matches nothing
    QFont mainFont_;
    QColor mainColor_;
    QFont highFont_;
    QColor highColor_;
    QIcon groupIcon_;
    QIcon folderIcon_;
};

} // namespace nw::gui
