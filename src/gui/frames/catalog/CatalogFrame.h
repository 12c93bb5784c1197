#pragma once

#include "CatalogPropertiesDialog.h"
#include "CatalogScanRunner.h"

#include "gui/EscapeToTray.h"
#include "gui/frames/StoredItemFrame.h"
#include "types/catalog/CatalogStorage.h"

#include <QPersistentModelIndex>

#include <functional>
#include <optional>
#include <set>
#include <tuple>

class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStatusBar;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;

namespace nw::gui {

class CatalogFileListModel;
class CatalogSearchPanel;
class CatalogTreeModel;

// The editor of catalog items (`TframeCatalog`): the catalog tree of groups and folders on the
// left, the files of the selected folders on the right. The user scans folder trees and discs
// into groups, adds groups, folders and files by hand, renames them in place, deletes them and
// edits every field of an entry in the properties dialog.
//
// Every change is made in the loaded catalog and sets `Changed`; the catalog reaches its package
// member when the item is left (or the package saved) with "Save" ticked. A catalog whose member
// cannot be read is shown empty with its message, takes no changes and is never written back.
//
// Deleting a record moves the positions of the records after it, so after a delete the trees are
// read again from the catalog (the expanded nodes and the place of the focus are kept), and an
// open properties dialog, whose entry may have moved, is closed.
class CatalogFrame : public StoredItemFrame
{
    Q_OBJECT

public:
    explicit CatalogFrame(const FrameContext& context, QWidget* parent = nullptr);
    ~CatalogFrame() override;

    void ShowItem(const TNodeData& item) override;
    void ClearEditor() override;
    bool leavingPackage() override;

    // The commands, also for tests; each acts on the focused node or row, as the menus do.
    void scanNewCatalog(); // "New": the catalog emptied, then one scan as its only group
    void scanAsGroup();    // "Scan Directories" and "Add": one scan as a new group
    void clearCatalog();   // "Clear", after a question
    void addChild();
    void addItem();
    void deleteNode();
    void scanIntoNode(); // "Scan" > "Add Child"
    void showNodeProperties();
    void addFile();
    void deleteFile();
    void showFileProperties();
    // The file list and the status texts for the focused and selected nodes (`ShowFiles`).
    void showSelectedFiles();

    QTreeView& tree() const { return *vstCatTree_; }
    CatalogTreeModel& treeModel() const { return *treeModel_; }
    QTableView& fileList() const { return *vstFiles_; }
    CatalogFileListModel& files() const { return *files_; }
    QLineEdit& treeFilterBox() const { return *edtCatFilter_; }
    QLineEdit& fileFilterBox() const { return *edtFileFilter_; }
    QToolButton& scanButton() const { return *btnScan_; }
    QSplitter& splitter() const { return *splCatalog_; }
    QLabel& totalFilesPanel() const { return *lblTotalFiles_; }
    QLabel& totalSizePanel() const { return *lblTotalSize_; }
    CatalogScanRunner& scans() const { return *scans_; }
    // Null until "Properties" was first used.
    CatalogPropertiesDialog* propertiesDialog() const { return properties_; }
    CatalogStorage& storage() { return storage_; }
    // The search over the whole catalog, between the top bar and the trees; "Find Files" shows
    // and hides it.
    CatalogSearchPanel& searchPanel() const { return *search_; }
    QToolButton& findFilesButton() const { return *btnFindFiles_; }
    // A file the search found: its folder focused in the tree (opened down to it), the folder's
    // files listed and the file's row focused.
    void showFoundFile(int groupIndex, int folderIndex, int fileIndex);

protected:
    Outcome storeShownItem(const TNodeData& item) override;
    QString itemNoun() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A node as the kept place knows it across a rebuild: its group's number, its own number and
    // whether it is the group.
    using NodeKey = std::tuple<qint32, qint32, bool>;

    void buildTopBar(QWidget* bar);
    void buildTree(QWidget* panel);
    void buildFileList(QWidget* panel);
    void buildMenus();
    void clearTrees();
    void applyWidths();
    void columnResized(int column, int newWidth);
    int minimumWidth(int column) const;
    // The loaded catalog when it takes changes; null otherwise.
    CatalogDocument* editableCatalog();
    // Positions in the catalog moved or the catalog was replaced: what still refers to the old
    // positions (an open properties dialog, a running scan's target) no longer may write.
    void positionsMoved();
    void catalogChanged();
    void showTotals();
    void scheduleFiles();
    void showNodeStatus(const QModelIndex& node);

    NodeKey keyOf(const QModelIndex& node) const;
    std::set<NodeKey> expandedNodes() const;
    // The trees read again from the catalog, the listed nodes expanded again and the focus on
    // the node of that key (else on the top-level row `fallbackRow`).
    void rebuildTree(const std::set<NodeKey>& expanded, const std::optional<NodeKey>& focus, int fallbackRow);
    QModelIndex focusNode(const QModelIndex& node);

    void renameNode(const QModelIndex& node, const QString& name);
    void renameFile(int row, const QString& name);
    // `add` adds the scan and gives what to tell the user once the progress window is gone.
    void runScan(const std::function<CatalogScanRunner::Report(const CatalogScan&)>& add);
    CatalogScanRunner::Report scanAdded(const std::optional<rCatalogSub>& rootDir, const CatalogScan& scan,
                                        const QModelIndex& under);
    bool writeProperties(const CatalogPropertiesDialog::Edit& edit);
    CatalogPropertiesDialog& properties();

    // The type-ahead filter box of a view: a printable key opens it, Escape closes it.
    void viewKey(QWidget* view, QLineEdit* box, int key, const QString& text);
    void placeFilterBox(QWidget* view, QLineEdit* box);

    CatalogStorage storage_;
    CatalogTreeModel* treeModel_;
    CatalogFileListModel* files_;
    QToolButton* btnScan_ = nullptr;
    QWidget* pnlSearch_ = nullptr;
    CatalogSearchPanel* search_ = nullptr;
    QToolButton* btnFindFiles_ = nullptr;
    QSplitter* splCatalog_ = nullptr;
    QTreeView* vstCatTree_ = nullptr;
    QTableView* vstFiles_ = nullptr;
    QLineEdit* edtCatFilter_ = nullptr;
    QLineEdit* edtFileFilter_ = nullptr;
    QStatusBar* sbFiles_ = nullptr;
    QLabel* lblTotalFiles_ = nullptr;
    QLabel* lblTotalSize_ = nullptr;
    QMenu* popCatTree_ = nullptr;
    QMenu* popFiles_ = nullptr;
    QTimer* filesTimer_ = nullptr;
    CatalogScanRunner* scans_ = nullptr;
    CatalogPropertiesDialog* properties_ = nullptr;
    // Which catalog, and which positions in it, the entries handed out refer to: it changes with
    // every load, clear and delete.
    quint64 catalogToken_ = 0;
    bool addingItem_ = false;     // "Add Item" moves the focus: the file list waits for its end
    bool applyingWidths_ = false; // widths set from the settings are not stored back
    QString lastScanFolder_;
    EscapeToTray escape_;
};

} // namespace nw::gui
