/*
 * Shows one catalog as a tree of groups and folders beside a sortable list of the files in the
 * selected folders, with a search panel and directory scans above them. ShowItem loads the catalog
 * through storage_ and gives it to the tree model and the search panel. Tree selection changes go
 * through a zero-delay timer to showSelectedFiles, which refills the file list. Each edit needs
 * editableCatalog(), writes to the CatalogDocument, updates the affected model rows and calls
 * catalogChanged. Whenever record positions may shift, positionsMoved bumps catalogToken_, so a
 * properties dialog or a scan that captured an older token writes nothing.
 */
#include "CatalogFrame.h"

#include "CatalogFileListModel.h"
#include "CatalogScanRunner.h"
#include "CatalogSearchPanel.h"
#include "CatalogTreeModel.h"

#include "gui/BalloonHint.h"
#include "gui/FontSettings.h"
#include "gui/Prompts.h"
#include "gui/WaitCursor.h"
#include "store/AppSettings.h"
#include "store/Package.h"
#include "types/catalog/CatalogFileTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// Display time handed to BalloonHint::showAtCursor for the "Catalog import Done" hint that
// scanAdded reports.
constexpr int balloonTime = 2000;

// Starting width and lowest allowed width of one file-list column; minimumWidth may raise the
// floor further to fit the list's font.
struct ColumnLayout
{
    int width;
    int minimum;
};
// Indexed by CatalogFileListModel::Column, so the order must follow that enum: File 237/100, Ext
// 40/35, Size 60/50, Date 100/100, Attr 30/30.
constexpr ColumnLayout columnLayout[CatalogFileListModel::ColumnCount] = {
    {237, 100}, {40, 35}, {60, 50}, {100, 100}, {30, 30}};

// Adds a named action to the menu and connects it with the owner as context object, so the
// connection ends with the owner; a shortcut is set only when one is given.
QAction* addCommand(QMenu* menu, QWidget* owner, const char* name, const QString& text,
                    const std::function<void()>& slot, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, owner, slot);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The keys act where the menu belongs: in its view only.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    return action;
}

// Shown whenever storage_ returns no record for an added group, folder or scan.
QString notAdded()
{
    return QStringLiteral("Nothing was added: every catalog number is in use.");
}

} // namespace

// context.package is dereferenced to bind storage_, so it must be set. Both models exist before
// the build functions run, because the views are given them there.
CatalogFrame::CatalogFrame(const FrameContext& context, QWidget* parent)
    : StoredItemFrame(context, parent), storage_(*context.package), treeModel_(new CatalogTreeModel(this)),
      files_(new CatalogFileListModel(this)), filesTimer_(new QTimer(this)), scans_(new CatalogScanRunner(this))
{
    setObjectName(QStringLiteral("TframeCatalog"));

    auto* topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("pnlTop"));
    buildTopBar(topBar);

    pnlSearch_ = new QWidget(this);
    pnlSearch_->setObjectName(QStringLiteral("pnlSearch"));
    auto* searchLayout = new QVBoxLayout(pnlSearch_);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    search_ = new CatalogSearchPanel(pnlSearch_);
    searchLayout->addWidget(search_);
    // The search panel reports a found file by its group, folder and file positions; showFoundFile
    // opens that folder and selects the file.
    connect(search_, &CatalogSearchPanel::fileChosen, this, &CatalogFrame::showFoundFile);
    pnlSearch_->hide();

    splCatalog_ = new QSplitter(Qt::Horizontal, this);
    splCatalog_->setObjectName(QStringLiteral("splCatalog"));
    // Neither pane can be dragged to nothing.
    splCatalog_->setChildrenCollapsible(false);
    auto* treePanel = new QWidget(splCatalog_);
    treePanel->setObjectName(QStringLiteral("pnlCatTree"));
    buildTree(treePanel);
    auto* filePanel = new QWidget(splCatalog_);
    filePanel->setObjectName(QStringLiteral("pnlFiles"));
    buildFileList(filePanel);
    splCatalog_->addWidget(treePanel);
    splCatalog_->addWidget(filePanel);
    // Only the file pane has a stretch factor, so extra width on a resize goes to the file list
    // while the tree keeps its width.
    splCatalog_->setStretchFactor(1, 1);
    // The tree width is stored in settings->catTree, but not while applyWidths is setting sizes,
    // so restoring the layout never writes it back.
    connect(splCatalog_, &QSplitter::splitterMoved, this, [this] {
        if (AppSettings* settings = this->context().settings; settings && !applyingWidths_)
            settings->catTree = splCatalog_->sizes().value(0);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(pnlSearch_);
    layout->addWidget(splCatalog_, 1);

    buildMenus();

    // Without settings, a default-constructed AppSettings supplies the fonts.
    const AppSettings* settings = context.settings;
    const ScreenFont main = screenFont(settings ? settings->mainFont : AppSettings().mainFont);
    ScreenFont high = screenFont(settings ? settings->highFont : AppSettings().highFont);
    // As the item tree shows its matches: the highlight font, in bold.
    high.font.setBold(true);
    treeModel_->setFonts(main.font, main.color, high.font, high.color);
    // Both models get the same fonts, so matches look alike in the tree and the list.
    files_->setFonts(main.font, main.color, high.font, high.color);

    // Focus and selection change together on a click: the files are listed once for both.
    filesTimer_->setSingleShot(true);
    // With interval 0 the timer fires once control returns to the event loop; the currentChanged
    // and selectionChanged of one click both restart it, so showSelectedFiles runs once.
    filesTimer_->setInterval(0);
    connect(filesTimer_, &QTimer::timeout, this, &CatalogFrame::showSelectedFiles);
}

CatalogFrame::~CatalogFrame()
{
    // The views go after the catalog they show: they must not read it on their way out.
    scans_->abandon();
    treeModel_->clear();
    files_->clear();
}

// Lays out the save box, the scan split button and the Find Files toggle, left-aligned by the
// trailing stretch.
void CatalogFrame::buildTopBar(QWidget* bar)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(makeSaveBox(QStringLiteral("cbSave"), bar));
    btnScan_ = new QToolButton(bar);
    btnScan_->setObjectName(QStringLiteral("btnScan"));
    btnScan_->setText(QStringLiteral("Scan Directories"));
    btnScan_->setPopupMode(QToolButton::MenuButtonPopup);
    btnScan_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Clicking the main part of the button does the same as its menu's Add.
    connect(btnScan_, &QToolButton::clicked, this, [this] { scanAsGroup(); });
    auto* menu = new QMenu(btnScan_);
    menu->setObjectName(QStringLiteral("mnuScan"));
    addCommand(menu, this, "mnuScanNew", QStringLiteral("New"), [this] { scanNewCatalog(); });
    addCommand(menu, this, "mnuScanAdd", QStringLiteral("Add"), [this] { scanAsGroup(); });
    menu->addSeparator();
    addCommand(menu, this, "mnuScanClear", QStringLiteral("Clear"), [this] { clearCatalog(); });
    btnScan_->setMenu(menu);
    layout->addWidget(btnScan_);
    btnFindFiles_ = new QToolButton(bar);
    btnFindFiles_->setObjectName(QStringLiteral("btnFindFiles"));
    btnFindFiles_->setText(QStringLiteral("Find Files"));
    btnFindFiles_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnFindFiles_->setCheckable(true);
    // The toggle's state alone decides whether the search panel is shown; focus moves into the
    // panel only when it opens.
    connect(btnFindFiles_, &QToolButton::toggled, this, [this](bool shown) {
        pnlSearch_->setVisible(shown);
        if (shown)
            search_->setFocus();
    });
    layout->addWidget(btnFindFiles_);
    layout->addStretch(1);
}

// The tree allows a selection of several nodes; showSelectedFiles lists the files of every
// selected folder. Its keys pass through eventFilter first.
void CatalogFrame::buildTree(QWidget* panel)
{
    vstCatTree_ = new QTreeView(panel);
    vstCatTree_->setObjectName(QStringLiteral("vstCatTree"));
    vstCatTree_->setModel(treeModel_);
    vstCatTree_->setHeaderHidden(true);
    vstCatTree_->setRootIsDecorated(true);
    vstCatTree_->setUniformRowHeights(true);
    vstCatTree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A rename starts with the edit key or a click on an already selected node; the new name comes
    // back through renameRequested to renameNode.
    vstCatTree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    vstCatTree_->setContextMenuPolicy(Qt::CustomContextMenu);
    vstCatTree_->installEventFilter(this);
    connect(treeModel_, &CatalogTreeModel::renameRequested, this, &CatalogFrame::renameNode);
    // Current-index and selection changes both only schedule the listing; the timer merges them.
    connect(vstCatTree_->selectionModel(), &QItemSelectionModel::currentChanged, this, &CatalogFrame::scheduleFiles);
    connect(vstCatTree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CatalogFrame::scheduleFiles);

    // The filter box is a child of the view, so it floats over it; it stays hidden until a
    // character is typed into the view.
    edtCatFilter_ = new QLineEdit(vstCatTree_);
    edtCatFilter_->setObjectName(QStringLiteral("edtCatFilter"));
    edtCatFilter_->hide();
    edtCatFilter_->installEventFilter(this);
    connect(edtCatFilter_, &QLineEdit::textChanged, treeModel_, &CatalogTreeModel::setFilter);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vstCatTree_);
}

void CatalogFrame::buildFileList(QWidget* panel)
{
    // Rows are one font height plus 6 pixels high and are selected whole; the vertical header is
    // hidden.
    vstFiles_ = new QTableView(panel);
    vstFiles_->setObjectName(QStringLiteral("vstFiles"));
    vstFiles_->setModel(files_);
    vstFiles_->verticalHeader()->hide();
    vstFiles_->verticalHeader()->setDefaultSectionSize(vstFiles_->fontMetrics().height() + 6);
    vstFiles_->setShowGrid(false);
    vstFiles_->setWordWrap(false);
    vstFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstFiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only a click on a selected cell starts an edit here; F2 is handled in eventFilter, which
    // always edits the File column.
    vstFiles_->setEditTriggers(QAbstractItemView::SelectedClicked);
    vstFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    vstFiles_->installEventFilter(this);
    QHeaderView* header = vstFiles_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setMinimumSectionSize(30);
    for (int column = 0; column < CatalogFileListModel::ColumnCount; ++column)
        header->resizeSection(column, std::max(columnLayout[column].width, minimumWidth(column)));
    vstFiles_->setSortingEnabled(true);
    // The list starts sorted by name ascending; showSelectedFiles sorts the same way after each
    // refill.
    vstFiles_->sortByColumn(CatalogFileListModel::FileColumn, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int newWidth) { columnResized(column, newWidth); });
    connect(files_, &CatalogFileListModel::renameRequested, this, &CatalogFrame::renameFile);

    edtFileFilter_ = new QLineEdit(vstFiles_);
    edtFileFilter_->setObjectName(QStringLiteral("edtFileFilter"));
    edtFileFilter_->hide();
    edtFileFilter_->installEventFilter(this);
    // The typed text goes to the model's filter, which draws matching rows in the highlight font.
    connect(edtFileFilter_, &QLineEdit::textChanged, files_, &CatalogFileListModel::setFilter);

    sbFiles_ = new QStatusBar(panel);
    sbFiles_->setObjectName(QStringLiteral("sbFiles"));
    sbFiles_->setSizeGripEnabled(false);
    lblTotalFiles_ = new QLabel(sbFiles_);
    lblTotalFiles_->setObjectName(QStringLiteral("sbFilesPanel0"));
    lblTotalFiles_->setMinimumWidth(100);
    lblTotalSize_ = new QLabel(sbFiles_);
    lblTotalSize_->setObjectName(QStringLiteral("sbFilesPanel1"));
    // The second panel takes what room there is rather than widen the frame.
    sbFiles_->addWidget(lblTotalFiles_);
    sbFiles_->addWidget(lblTotalSize_, 1);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(vstFiles_, 1);
    layout->addWidget(sbFiles_);
}

// The tree commands with shortcuts are also added to the tree view, because their shortcuts have
// widget context and only fire while the view has focus: Ctrl+Insert, Shift+Insert and Delete. The
// scan and properties entries and every file-list entry have no key.
void CatalogFrame::buildMenus()
{
    popCatTree_ = new QMenu(this);
    popCatTree_->setObjectName(QStringLiteral("popCatTree"));
    const auto inTree = [this](QAction* action) { vstCatTree_->addAction(action); };
    inTree(addCommand(
        popCatTree_, this, "mnuCatAddChild", QStringLiteral("Add Child"), [this] { addChild(); },
        QKeySequence(Qt::CTRL | Qt::Key_Insert)));
    inTree(addCommand(
        popCatTree_, this, "mnuCatAddItem", QStringLiteral("Add Item"), [this] { addItem(); },
        QKeySequence(Qt::SHIFT | Qt::Key_Insert)));
    popCatTree_->addSeparator();
    inTree(addCommand(
        popCatTree_, this, "mnuCatDelete", QStringLiteral("Delete"), [this] { deleteNode(); },
        QKeySequence(Qt::Key_Delete)));
    popCatTree_->addSeparator();
    QMenu* scan = popCatTree_->addMenu(QStringLiteral("Scan"));
    scan->setObjectName(QStringLiteral("mnuCatScan"));
    addCommand(scan, this, "mnuCatScanAddChild", QStringLiteral("Add Child"), [this] { scanIntoNode(); });
    popCatTree_->addSeparator();
    addCommand(popCatTree_, this, "mnuCatProperties", QStringLiteral("Properties"), [this] { showNodeProperties(); });
    // A right-click on a node outside the selection makes it current first, so the command acts on
    // it; a right-click inside a selection of several nodes keeps that selection.
    connect(vstCatTree_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex hit = vstCatTree_->indexAt(at);
        if (hit.isValid() && !vstCatTree_->selectionModel()->isSelected(hit))
            vstCatTree_->setCurrentIndex(hit);
        popCatTree_->popup(vstCatTree_->viewport()->mapToGlobal(at));
    });

    popFiles_ = new QMenu(this);
    popFiles_->setObjectName(QStringLiteral("popFiles"));
    addCommand(popFiles_, this, "mnuFileAdd", QStringLiteral("Add"), [this] { addFile(); });
    addCommand(popFiles_, this, "mnuFileDelete", QStringLiteral("Delete"), [this] { deleteFile(); });
    popFiles_->addSeparator();
    addCommand(popFiles_, this, "mnuFileProperties", QStringLiteral("Properties"), [this] { showFileProperties(); });
    connect(vstFiles_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex hit = vstFiles_->indexAt(at);
        // Same rule as the tree, checked by whole row since the list selects rows.
        if (hit.isValid() && !vstFiles_->selectionModel()->isRowSelected(hit.row(), {}))
            vstFiles_->setCurrentIndex(hit);
        popFiles_->popup(vstFiles_->viewport()->mapToGlobal(at));
    });
}

// Created on first use and owned by the frame, so it lives as long as the frame; it opens as its
// own window and saves through writeProperties.
CatalogPropertiesDialog& CatalogFrame::properties()
{
    if (!properties_) {
        properties_ = new CatalogPropertiesDialog(context().settings, this);
        properties_->setWindowFlag(Qt::Window);
        properties_->setWriter([this](const CatalogPropertiesDialog::Edit& edit) { return writeProperties(edit); });
    }
    return *properties_;
}

// ---- The protocol ----

void CatalogFrame::ShowItem(const TNodeData& item)
{
    // Everything from the previous catalog is dropped before the new one is loaded.
    clearTrees();
    setShownItem(item);
    const Outcome loaded = storage_.LoadCatalog(item);
    // A failed load blocks storing, so the empty view can never be saved over the item.
    setStoreBlocked(!loaded.ok);
    setChanged(false);
    applyWidths();
    {
        WaitCursor wait;
        // The wait cursor covers only the tree model build.
        treeModel_->setCatalog(storage_.catalog());
    }
    // The search panel gets no catalog after a failed load.
    search_->setCatalog(loaded.ok ? storage_.catalog() : nullptr);
    // A catalog that could not be read takes no changes: only its (empty) view is shown.
    btnScan_->setEnabled(loaded.ok);
    vstCatTree_->setEnabled(loaded.ok);
    vstFiles_->setEnabled(loaded.ok);
    if (!loaded.ok)
        Prompts::instance().warning(this, messageTitle(),
                                    QStringLiteral("The catalog of \"%1\" could not be read; it is shown empty and "
                                                   "will not be saved.\n%2")
                                        .arg(item.Caption, loaded.error));
}

// Leaves the frame with no item, an empty view and storing allowed again.
void CatalogFrame::ClearEditor()
{
    clearTrees();
    forgetShownItem();
    setStoreBlocked(false);
    setChanged(false);
}

// Order matters: the search and any scan let go of the catalog, the pending listing is cancelled,
// and the token is bumped so an open dialog or a late scan result writes nothing. Only after the
// views and the filter boxes are emptied is the catalog itself dropped.
void CatalogFrame::clearTrees()
{
    // The search keeps a pointer to the catalog about to be dropped.
    search_->setCatalog(nullptr);
    scans_->abandon();
    filesTimer_->stop();
    positionsMoved();
    vstCatTree_->setCurrentIndex({});
    treeModel_->clear();
    files_->clear();
    edtCatFilter_->clear();
    edtCatFilter_->hide();
    edtFileFilter_->clear();
    edtFileFilter_->hide();
    lblTotalFiles_->clear();
    lblTotalSize_->clear();
    storage_.dropCatalog();
}

// Any scan is abandoned; leaving is never refused.
bool CatalogFrame::leavingPackage()
{
    scans_->abandon();
    return true;
}

// StoreItem gets a mutable copy, and that copy, not the caller's item, is what markerFollows
// receives.
Outcome CatalogFrame::storeShownItem(const TNodeData& item)
{
    TNodeData stored = item;
    const Outcome outcome = storage_.StoreItem(stored);
    markerFollows(stored);
    return outcome;
}

QString CatalogFrame::itemNoun() const
{
    return QStringLiteral("catalog");
}

// ---- Layout and widths ----

void CatalogFrame::applyWidths()
{
    // Without settings nothing is restored. applyingWidths_ stops columnResized and the splitter
    // handler from storing the widths set here.
    const AppSettings* settings = context().settings;
    if (!settings)
        return;
    applyingWidths_ = true;
    if (settings->catTree > 0) {
        // The requested total leaves the file pane at least 100 pixels: a 300-pixel splitter and a
        // stored tree width of 250 give the sizes {250, 100}.
        const int total = std::max(splCatalog_->width(), settings->catTree + 100);
        splCatalog_->setSizes({settings->catTree, total - settings->catTree});
    }
    QHeaderView* header = vstFiles_->horizontalHeader();
    // Only the name and size widths are stored, and each is raised to the column's current floor.
    if (settings->catName > 0)
        header->resizeSection(CatalogFileListModel::FileColumn,
                              std::max(settings->catName, minimumWidth(CatalogFileListModel::FileColumn)));
    if (settings->catSize > 0)
        header->resizeSection(CatalogFileListModel::SizeColumn,
                              std::max(settings->catSize, minimumWidth(CatalogFileListModel::SizeColumn)));
    applyingWidths_ = false;
}

int CatalogFrame::minimumWidth(int column) const
{
    // The pixel widths were set for a small font: a column is never narrower than what it shows
    // in the font of the list (sizes up to ten gigabytes, a whole date).
    const QFontMetrics metrics(vstFiles_->font());
    // Padding is two '0' advances plus 4 pixels. The File column has no sample text, so it falls
    // back to its layout minimum of 100.
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('0')) + 4;
    int content = 0;
    switch (column) {
    case CatalogFileListModel::SizeColumn:
        content = metrics.horizontalAdvance(QStringLiteral("9,999,999,999")) + padding;
        break;
    case CatalogFileListModel::DateColumn:
        content = metrics.horizontalAdvance(catalogDateText(widestCatalogDate())) + padding;
        break;
    case CatalogFileListModel::ExtColumn:
        content = metrics.horizontalAdvance(QStringLiteral("mpeg")) + padding;
        break;
    case CatalogFileListModel::AttrColumn:
        content = metrics.horizontalAdvance(QStringLiteral("Attr")) + padding;
        break;
    default:
        break;
    }
    // The larger of the fixed floor and the measured content wins.
    return std::max(columnLayout[column].minimum, content);
}

void CatalogFrame::columnResized(int column, int newWidth)
{
    // Sections outside the model's five columns are ignored.
    if (column < 0 || column >= CatalogFileListModel::ColumnCount)
        return;
    // A too-narrow section is pushed back to its floor; that resize calls back into this method
    // with the floor as its width, and that call does the storing, so this one returns.
    if (newWidth < minimumWidth(column)) {
        vstFiles_->horizontalHeader()->resizeSection(column, minimumWidth(column));
        return;
    }
    AppSettings* settings = context().settings;
    if (!settings || applyingWidths_)
        return;
    // Only the File and Size widths are kept in the settings; the other columns start from the
    // layout each time.
    if (column == CatalogFileListModel::FileColumn)
        settings->catName = newWidth;
    else if (column == CatalogFileListModel::SizeColumn)
        settings->catSize = newWidth;
}

// ---- Showing files ----

CatalogDocument* CatalogFrame::editableCatalog()
{
    // Every edit command goes through this check: it gives nothing when there is no catalog, when
    // the catalog is damaged, or when no item is shown.
    CatalogDocument* catalog = storage_.catalog();
    return catalog && !catalog->isDamaged() && shownItem() ? catalog : nullptr;
}

void CatalogFrame::positionsMoved()
{
    // Positions held by an open dialog or a running scan are now stale; their captured token no
    // longer matches, and the dialog is hidden.
    ++catalogToken_;
    if (properties_)
        properties_->hide();
}

void CatalogFrame::catalogChanged()
{
    setChanged(true);
}

void CatalogFrame::scheduleFiles()
{
    // While addItem moves the selection, nothing is listed.
    if (!addingItem_)
        filesTimer_->start();
}

void CatalogFrame::showSelectedFiles()
{
    // A direct call also cancels a pending timer, so the same listing does not run twice.
    filesTimer_->stop();
    if (addingItem_)
        return;
    const CatalogDocument* catalog = storage_.catalog();
    const QModelIndex current = vstCatTree_->currentIndex();
    // Two or more selected rows are listed together. With one or none, the current node alone is
    // listed, or nothing when there is no current node.
    QModelIndexList nodes = vstCatTree_->selectionModel()->selectedRows();
    if (nodes.size() <= 1)
        nodes = current.isValid() ? QModelIndexList{current} : QModelIndexList{};
    WaitCursor wait;
    files_->clear();
    if (catalog) {
        // Files are appended folder by folder in selection order; group nodes add nothing. Three
        // selected folders with 2, 5 and 1 files give 8 rows, then sorted by name.
        for (const QModelIndex& node : nodes) {
            const rCatalogSub& entry = treeModel_->entry(node);
            if (entry.isFolder())
                files_->appendRows(catalog->readFiles(entry.GroupIndex, entry.ListIndex));
        }
    }
    vstFiles_->sortByColumn(CatalogFileListModel::FileColumn, Qt::AscendingOrder);
    showTotals();
    showNodeStatus(current);
}

void CatalogFrame::showTotals()
{
    // Both totals are for the rows listed now, across every listed folder.
    lblTotalFiles_->setText(QStringLiteral("Total Files: %1").arg(files_->rowCount()));
    lblTotalSize_->setText(QStringLiteral("Total Size: %1").arg(catalogSizeText(files_->totalSize())));
}

void CatalogFrame::showNodeStatus(const QModelIndex& node)
{
    // Without a current node the status texts are left as they are.
    if (!node.isValid())
        return;
    const rCatalogSub& entry = treeModel_->entry(node);
    const CatalogDocument* catalog = storage_.catalog();
    // Without a catalog both counts are 0.
    const int groups = catalog ? catalog->groupCount() : 0;
    const int folders = catalog ? catalog->folderCount(entry.GroupIndex) : 0;
    // Positions count from 1, as a user counts them; a group has no parent.
    const QString place = entry.isGroup()
                              ? (folders == 1 ? QStringLiteral("1 folder") : QStringLiteral("%1 folders").arg(folders))
                              : QStringLiteral("Folder %1 of %2").arg(entry.ListIndex + 1).arg(folders);
    // Four texts: the node's ID, its parent, its group position and its place. A folder at
    // ListIndex 2 in the first of 3 groups, with 5 folders, gives "Group 1 of 3" and "Folder 3 of
    // 5".
    emit statusTextsChanged(
        {QStringLiteral("ID: %1").arg(entry.ItemID),
         entry.isGroup() ? QStringLiteral("Parent: none") : QStringLiteral("Parent: %1").arg(entry.ParentID),
         QStringLiteral("Group %1 of %2").arg(entry.GroupIndex + 1).arg(groups), place});
}

// ---- Keeping the place across a rebuild ----

CatalogFrame::NodeKey CatalogFrame::keyOf(const QModelIndex& node) const
{
    // The key holds item IDs, not rows, so it still finds the node after a rebuild has shifted
    // rows: the ID of its top-level group, its own ID, and whether it is a group.
    QModelIndex group = node;
    while (group.parent().isValid())
        group = group.parent();
    const rCatalogSub& entry = treeModel_->entry(node);
    return {treeModel_->entry(group).ItemID, entry.ItemID, entry.isGroup()};
}

std::set<CatalogFrame::NodeKey> CatalogFrame::expandedNodes() const
{
    // Only the children of expanded nodes are visited, so an expanded node under a collapsed
    // parent is not recorded.
    std::set<NodeKey> expanded;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < treeModel_->rowCount(parent); ++row) {
            const QModelIndex child = treeModel_->index(row, 0, parent);
            if (vstCatTree_->isExpanded(child)) {
                expanded.insert(keyOf(child));
                pending.push_back(child);
            }
        }
    }
    return expanded;
}

void CatalogFrame::rebuildTree(const std::set<NodeKey>& expanded, const std::optional<NodeKey>& focus, int fallbackRow)
{
    // The pending listing is cancelled and the current index cleared before the model is rebuilt
    // from the catalog.
    filesTimer_->stop();
    vstCatTree_->setCurrentIndex({});
    treeModel_->setCatalog(storage_.catalog());
    QModelIndex focused;
    std::set<NodeKey> opened;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        // The walk reloads the tree: each node whose key was expanded before is fetched, expanded
        // and then searched in turn. The focus is the first node whose key matches.
        for (int row = 0; row < treeModel_->rowCount(parent); ++row) {
            const QModelIndex child = treeModel_->index(row, 0, parent);
            const NodeKey key = keyOf(child);
            if (focus && key == *focus && !focused.isValid())
                focused = child;
            // Each node once: numbers that older catalogs repeat could otherwise open a loop.
            if (expanded.count(key) && opened.insert(key).second) {
                // Children are fetched before expanding, so the walk can visit them.
                treeModel_->fetchMore(child);
                vstCatTree_->expand(child);
                pending.push_back(child);
            }
        }
    }
    if (!focused.isValid() && fallbackRow >= 0 && treeModel_->rowCount() > 0)
        focused = treeModel_->index(std::min(fallbackRow, treeModel_->rowCount() - 1), 0);
    if (focused.isValid())
        focusNode(focused);
    else
        showSelectedFiles();
}

QModelIndex CatalogFrame::focusNode(const QModelIndex& node)
{
    // Every ancestor is expanded so the node can be shown; the files are listed at once instead of
    // waiting for the timer.
    for (QModelIndex above = node.parent(); above.isValid(); above = above.parent())
        vstCatTree_->expand(above);
    vstCatTree_->setCurrentIndex(node);
    vstCatTree_->scrollTo(node);
    showSelectedFiles();
    return node;
}

void CatalogFrame::showFoundFile(int groupIndex, int folderIndex, int fileIndex)
{
    // An invalid index from revealFolder leaves the view untouched.
    const QModelIndex node = treeModel_->revealFolder(groupIndex, folderIndex);
    if (!node.isValid())
        return;
    // The selection is reduced to the found folder alone, so only its files are listed.
    vstCatTree_->selectionModel()->clearSelection();
    focusNode(node);
    vstCatTree_->selectionModel()->select(node, QItemSelectionModel::Select);
    // The selection change above started the timer; it is stopped and the list filled now, so
    // rowOf can find the file at once.
    filesTimer_->stop();
    showSelectedFiles();
    const int row = files_->rowOf(groupIndex, folderIndex, fileIndex);
    // The file may be missing from the folder's listing; the folder then stays shown with no file
    // selected.
    if (row < 0)
        return;
    const QModelIndex cell = files_->index(row, CatalogFileListModel::FileColumn);
    vstFiles_->setCurrentIndex(cell);
    vstFiles_->scrollTo(cell);
    vstFiles_->setFocus();
}

// ---- Editing in place ----

void CatalogFrame::renameNode(const QModelIndex& node, const QString& name)
{
    // storage_.isCurrent must accept the node's entry, or nothing is written.
    CatalogDocument* catalog = editableCatalog();
    if (!catalog || !node.isValid())
        return;
    rCatalogSub entry = treeModel_->entry(node);
    if (!storage_.isCurrent(entry))
        return;
    if (entry.isGroup()) {
        // A group record holds only its texts and numbers: the rest of the node stays in memory.
        std::optional<rCatalog> group = catalog->ReadGroup(entry.GroupIndex);
        group->Name = name;
        catalog->WriteGroup(entry.GroupIndex, *group);
        entry.Name = name;
    } else {
        std::optional<rCatalogSub> folder = catalog->ReadFolder(entry.GroupIndex, entry.ListIndex);
        folder->Name = name;
        catalog->WriteFolder(entry.GroupIndex, entry.ListIndex, *folder);
        // A folder's tree entry is replaced by the record as written.
        entry = *folder;
    }
    // The persistent index follows the node through replaceEntry, so the current index and the
    // scroll land on the renamed node.
    const QPersistentModelIndex renamed(node);
    treeModel_->replaceEntry(node, entry);
    vstCatTree_->setCurrentIndex(renamed);
    vstCatTree_->scrollTo(renamed);
    catalogChanged();
}

void CatalogFrame::renameFile(int row, const QString& name)
{
    CatalogDocument* catalog = editableCatalog();
    // The row must be a listed one; the rename may arrive for a row that is no longer in range.
    if (!catalog || row < 0 || row >= files_->rowCount())
        return;
    const rCatalogSub& listed = files_->entry(row);
    if (!storage_.isCurrent(listed))
        return;
    // The record is read again at the positions the row keeps, so only the name changes from what
    // the catalog holds.
    std::optional<rCatalogSub> file = catalog->ReadFile(listed.GroupIndex, listed.folderIndex, listed.ListIndex);
    file->Name = name;
    catalog->WriteFile(listed.GroupIndex, listed.folderIndex, listed.ListIndex, *file);
    // The row is replaced in place; the list is not re-sorted after a rename.
    files_->replaceRow(row, *file);
    vstFiles_->setCurrentIndex(files_->index(row, CatalogFileListModel::FileColumn));
    catalogChanged();
}

// ---- Tree commands ----

void CatalogFrame::addChild()
{
    if (!editableCatalog())
        return;
    // With a current node, a folder is added under it; with none, a new group is added at the top
    // level.
    const QModelIndex current = vstCatTree_->currentIndex();
    QModelIndex added;
    if (current.isValid()) {
        const std::optional<rCatalogSub> folder = storage_.addFolder(treeModel_->entry(current));
        if (!folder) {
            Prompts::instance().warning(this, messageTitle(), notAdded());
            return;
        }
        added = treeModel_->addEntry(current, *folder);
    } else {
        const std::optional<rCatalogSub> group = storage_.addGroup();
        if (!group) {
            Prompts::instance().warning(this, messageTitle(), notAdded());
            return;
        }
        added = treeModel_->addEntry({}, *group);
    }
    catalogChanged();
    // The catalog has already changed even when the tree cannot show the new node; only the focus
    // and the name edit are skipped.
    if (!added.isValid())
        return;
    focusNode(added);
    vstCatTree_->edit(added);
}

void CatalogFrame::addItem()
{
    if (!editableCatalog())
        return;
    const QModelIndex current = vstCatTree_->currentIndex();
    // addingItem_ keeps the selection changes below from listing files, because the list is about
    // to be left empty.
    addingItem_ = true;
    files_->clear();
    // Clearing the selection model also clears the current index, so addChild adds a new group.
    // For a folder, its parent becomes current and addChild adds a sibling: with folder B under
    // group G current, the new folder goes under G.
    if (!current.isValid() || treeModel_->entry(current).isGroup()) {
        vstCatTree_->selectionModel()->clear();
    } else {
        vstCatTree_->setCurrentIndex(current.parent());
    }
    addingItem_ = false;
    addChild();
}

void CatalogFrame::deleteNode()
{
    CatalogDocument* catalog = editableCatalog();
    const QModelIndex current = vstCatTree_->currentIndex();
    if (!catalog || !current.isValid())
        return;
    // No is the default answer; anything but Yes cancels.
    const QMessageBox::StandardButton answer =
        Prompts::instance().question(this, messageTitle(), QStringLiteral("Are you sure you want to delete this item?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    const rCatalogSub entry = treeModel_->entry(current);
    if (!storage_.isCurrent(entry))
        return;
    // Expanded nodes and the focus are taken as keys before the delete, since the delete shifts
    // rows and positions.
    const std::set<NodeKey> expanded = expandedNodes();
    // The place stays where the node was: at its parent, or at the group that takes its row.
    const std::optional<NodeKey> focus =
        current.parent().isValid() ? std::optional<NodeKey>(keyOf(current.parent())) : std::nullopt;
    const int row = current.row();
    const bool deleted = entry.isGroup() ? catalog->DeleteGroup(entry.GroupIndex)
                                         : catalog->DeleteFolder(entry.GroupIndex, entry.ListIndex);
    if (!deleted)
        return;
    positionsMoved();
    catalogChanged();
    // A deleted folder leaves the focus on its parent; a deleted group leaves it on the group that
    // now has its row.
    rebuildTree(expanded, focus, focus ? -1 : row);
}

void CatalogFrame::clearCatalog()
{
    // Asks first, with No as the default, then empties the catalog.
    CatalogDocument* catalog = editableCatalog();
    if (!catalog)
        return;
    const QMessageBox::StandardButton answer = Prompts::instance().question(
        this, messageTitle(), QStringLiteral("Are you sure you want to clear the whole catalog?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    catalog->ClearCatalog();
    positionsMoved();
    catalogChanged();
    // Nothing is expanded and nothing focused, so the rebuild also empties the file list.
    rebuildTree({}, std::nullopt, -1);
}

void CatalogFrame::showNodeProperties()
{
    const CatalogDocument* catalog = storage_.catalog();
    const QModelIndex current = vstCatTree_->currentIndex();
    // Both the catalog and an editable state are needed before the dialog opens.
    if (!catalog || !editableCatalog() || !current.isValid())
        return;
    const rCatalogSub& node = treeModel_->entry(current);
    if (!storage_.isCurrent(node))
        return;
    // A group opens with its tree entry and its stored group record; a folder opens with its
    // record read fresh from the catalog. The token lets writeProperties tell whether positions
    // moved since.
    if (node.isGroup()) {
        properties().showGroup(node, *catalog->ReadGroup(node.GroupIndex), catalogToken_);
        return;
    }
    properties().showEntry(*catalog->ReadFolder(node.GroupIndex, node.ListIndex), catalogToken_);
}

// ---- Scanning ----

void CatalogFrame::runScan(const std::function<CatalogScanRunner::Report(const CatalogScan&)>& add)
{
    // Only one scan runs at a time.
    if (!editableCatalog() || scans_->isRunning())
        return;
    // The folder prompt starts at the folder last scanned; an empty answer means it was cancelled.
    const QString folder =
        Prompts::instance().existingFolder(this, QStringLiteral("Scan Directories"), lastScanFolder_);
    if (folder.isEmpty())
        return;
    lastScanFolder_ = folder;
    // The token is captured now and compared when the scan finishes.
    const quint64 token = catalogToken_;
    // The callback returns a Report: {} reports nothing, and a lambda shows the message meant for
    // the outcome.
    scans_->run(folder, [this, token, add](const CatalogScan& scan) -> CatalogScanRunner::Report {
        // The catalog was left or its positions moved while the scan ran: it is not added.
        if (token != catalogToken_ || !editableCatalog() || scan.cancelled)
            return {};
        // A failed scan adds nothing and only reports its error.
        if (!scan.ok) {
            return [this, error = scan.error] {
                Prompts::instance().warning(this, messageTitle(),
                                            QStringLiteral("The folder could not be scanned.\n%1").arg(error));
            };
        }
        return add(scan);
    });
}

void CatalogFrame::scanAsGroup()
{
    // The scan becomes a new group; its top-level node is added first, so scanAdded can put the
    // root folder under it.
    runScan([this](const CatalogScan& scan) {
        const std::optional<rCatalogSub> rootDir = storage_.addScanAsGroup(scan);
        QModelIndex group;
        if (rootDir)
            group = treeModel_->addEntry({}, *storage_.catalog()->groupNode(rootDir->GroupIndex));
        return scanAdded(rootDir, scan, group);
    });
}

void CatalogFrame::scanNewCatalog()
{
    runScan([this](const CatalogScan& scan) {
        // The groups before go only once the scan is in: a cancel or a failure keeps them all.
        CatalogDocument* catalog = storage_.catalog();
        const int before = catalog->groupCount();
        std::optional<rCatalogSub> rootDir = storage_.addScanAsGroup(scan);
        if (!rootDir)
            return scanAdded(rootDir, scan, {});
        // The old groups are deleted from the front: with 3 groups before, the new group at index
        // 3 ends at index 0.
        for (int g = 0; g < before; ++g)
            catalog->DeleteGroup(0);
        // The root folder is read again, since its GroupIndex is now 0.
        rootDir = catalog->ReadFolder(0, rootDir->ListIndex);
        // Every position has shifted, so the token is bumped and the tree rebuilt, and the root
        // folder then goes under group 0.
        positionsMoved();
        rebuildTree({}, std::nullopt, -1);
        return scanAdded(rootDir, scan, treeModel_->indexOfGroup(0));
    });
}

void CatalogFrame::scanIntoNode()
{
    // Without a current node there is nothing to scan into.
    const QModelIndex current = vstCatTree_->currentIndex();
    if (!current.isValid())
        return;
    // The persistent index and the entry copy let the callback check that the node is still there
    // when the scan ends.
    const QPersistentModelIndex target(current);
    const rCatalogSub entry = treeModel_->entry(current);
    runScan([this, target, entry](const CatalogScan& scan) -> CatalogScanRunner::Report {
        // A node that is gone, or whose entry storage_ no longer accepts, drops the result without
        // a message.
        if (!target.isValid() || !storage_.isCurrent(entry))
            return {};
        const std::optional<rCatalogSub> rootDir = storage_.addScanBelow(scan, entry);
        return scanAdded(rootDir, scan, target);
    });
}

CatalogScanRunner::Report CatalogFrame::scanAdded(const std::optional<rCatalogSub>& rootDir, const CatalogScan& scan,
                                                  const QModelIndex& under)
{
    // No record means nothing was added; the report warns.
    if (!rootDir)
        return [this] { Prompts::instance().warning(this, messageTitle(), notAdded()); };
    catalogChanged();
    // The tree model is told about the new folders before the root folder is added under its node.
    treeModel_->foldersChanged();
    QModelIndex node = under.isValid() ? treeModel_->addEntry(under, *rootDir) : QModelIndex();
    if (!node.isValid())
        node = treeModel_->revealFolder(rootDir->GroupIndex, rootDir->ListIndex);
    if (node.isValid())
        focusNode(node);
    // The report shows the done hint, then a warning only when the scan listed problems.
    return [this, problems = scan.problemReport()] {
        BalloonHint::showAtCursor(QStringLiteral("Catalog Import"), QStringLiteral("Catalog import Done"), balloonTime);
        if (!problems.isEmpty())
            Prompts::instance().warning(this, messageTitle(), problems);
    };
}

// ---- File list commands ----

void CatalogFrame::addFile()
{
    // A file can only be added while a folder is the current tree node.
    const QModelIndex current = vstCatTree_->currentIndex();
    if (!editableCatalog() || !current.isValid() || !treeModel_->entry(current).isFolder())
        return;
    const std::optional<rCatalogSub> file = storage_.addFile(treeModel_->entry(current));
    if (!file)
        return;
    // The new row goes at the end of the list, unsorted, and the totals are updated for it.
    const int row = files_->appendRow(*file);
    catalogChanged();
    showTotals();
    const QModelIndex name = files_->index(row, CatalogFileListModel::FileColumn);
    vstFiles_->setCurrentIndex(name);
    vstFiles_->scrollTo(name);
    vstFiles_->edit(name);
}

void CatalogFrame::deleteFile()
{
    // The file is deleted at the positions its row keeps.
    CatalogDocument* catalog = editableCatalog();
    const QModelIndex current = vstFiles_->currentIndex();
    if (!catalog || !current.isValid())
        return;
    const rCatalogSub entry = files_->entry(current.row());
    if (!storage_.isCurrent(entry) || !catalog->DeleteFile(entry.GroupIndex, entry.folderIndex, entry.ListIndex))
        return;
    // The files after it in the folder have moved up a position, so the token is bumped.
    positionsMoved();
    catalogChanged();
    // The whole list is filled again and re-sorted; the current row stays at the same number,
    // clamped: deleting row 5 of 6 leaves row 4 current.
    const int row = current.row();
    showSelectedFiles();
    if (files_->rowCount() > 0)
        vstFiles_->setCurrentIndex(files_->index(std::min(row, files_->rowCount() - 1), 0));
}

void CatalogFrame::showFileProperties()
{
    // The dialog gets the listed row as it stands, with the current token.
    const CatalogDocument* catalog = storage_.catalog();
    const QModelIndex current = vstFiles_->currentIndex();
    if (!catalog || !editableCatalog() || !current.isValid())
        return;
    const rCatalogSub& row = files_->entry(current.row());
    if (!storage_.isCurrent(row))
        return;
    properties().showEntry(row, catalogToken_);
}

bool CatalogFrame::writeProperties(const CatalogPropertiesDialog::Edit& edit)
{
    // An entry is still there when the token matches and the record at its positions matches too.
    // A group is compared by CItemID and a folder by ItemID; for a file, it is enough that a
    // record exists at its positions.
    CatalogDocument* catalog = editableCatalog();
    const rCatalogSub& original = edit.original;
    // The token says the positions are still those the dialog was opened with; the record there
    // must still be the entry's own.
    bool there = catalog && edit.catalogToken == catalogToken_;
    if (there) {
        switch (original.kind) {
        case CatalogEntryKind::Group: {
            const std::optional<rCatalog> group = catalog->ReadGroup(original.GroupIndex);
            there = group && group->CItemID == original.ItemID;
            break;
        }
        case CatalogEntryKind::Folder: {
            const std::optional<rCatalogSub> folder = catalog->ReadFolder(original.GroupIndex, original.ListIndex);
            there = folder && folder->ItemID == original.ItemID;
            break;
        }
        case CatalogEntryKind::File:
            there = catalog->ReadFile(original.GroupIndex, original.folderIndex, original.ListIndex).has_value();
            break;
        }
    }
    // Nothing is written for a stale entry; the dialog is hidden and false is returned.
    if (!there) {
        Prompts::instance().warning(this, messageTitle(),
                                    QStringLiteral("The entry is no longer in the catalog shown; nothing was saved."));
        properties_->hide();
        return false;
    }
    switch (original.kind) {
    case CatalogEntryKind::Group: {
        // Only the name is copied to each group node loaded in the tree.
        catalog->WriteGroup(original.GroupIndex, edit.group);
        for (const QModelIndex& node :
             treeModel_->loadedIndexesOf(CatalogEntryKind::Group, original.GroupIndex, original.ListIndex)) {
            rCatalogSub entry = treeModel_->entry(node);
            entry.Name = edit.group.Name;
            treeModel_->replaceEntry(node, entry);
        }
        break;
    }
    case CatalogEntryKind::Folder: {
        catalog->WriteFolder(original.GroupIndex, original.ListIndex, edit.edited);
        // Each loaded node for the folder gets the record as read back from the catalog after the
        // write.
        const rCatalogSub written = *catalog->ReadFolder(original.GroupIndex, original.ListIndex);
        treeModel_->foldersChanged();
        for (const QModelIndex& node :
             treeModel_->loadedIndexesOf(CatalogEntryKind::Folder, original.GroupIndex, original.ListIndex))
            treeModel_->replaceEntry(node, written);
        break;
    }
    case CatalogEntryKind::File: {
        catalog->WriteFile(original.GroupIndex, original.folderIndex, original.ListIndex, edit.edited);
        // The row is updated only when the file is listed; the totals follow, as its size may have
        // changed.
        const int row = files_->rowOf(original.GroupIndex, original.folderIndex, original.ListIndex);
        if (row >= 0) {
            files_->replaceRow(row, *catalog->ReadFile(original.GroupIndex, original.folderIndex, original.ListIndex));
            showTotals();
        }
        break;
    }
    }
    catalogChanged();
    return true;
}

// ---- Keys and the filter boxes ----

void CatalogFrame::viewKey(QWidget* view, QLineEdit* box, int key, const QString& text)
{
    // The keys that move or act in a view stay there; any other printable one starts the filter.
    // "S" stays out: its release ends Ctrl+S, the package save.
    static const int reserved[] = {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Shift,
                                   Qt::Key_Control,   Qt::Key_Alt, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
                                   Qt::Key_Right,     Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Insert,   Qt::Key_Delete,
                                   Qt::Key_S,         Qt::Key_F3};
    // Reserved keys, keys with no text, and keys whose text starts with a non-printable character
    // never reach the filter box.
    if (std::find(std::begin(reserved), std::end(reserved), key) != std::end(reserved) || text.isEmpty() ||
        !text.at(0).isPrint())
        return;
    // The box is placed over the view and brought to the front; the character is added in upper
    // case, so typing "ab" gives "AB", and the cursor goes to the end with no selection.
    placeFilterBox(view, box);
    box->show();
    box->raise();
    box->setText(box->text() + text.toUpper());
    box->setFocus();
    box->end(false);
}

void CatalogFrame::placeFilterBox(QWidget* view, QLineEdit* box)
{
    const QRect area = view->rect();
    // The box sits 2 pixels from the left and 40 above the view's bottom, and is 22 pixels
    // narrower than the view but at least 40 wide: a 300 by 200 view gives x 2, y 160 and width
    // 278.
    box->setGeometry(2, area.height() - 40, std::max(40, area.width() - 22), box->sizeHint().height());
}

void CatalogFrame::resizeEvent(QResizeEvent* event)
{
    // Any visible filter box is placed again to fit the new size of its view.
    StoredItemFrame::resizeEvent(event);
    if (edtCatFilter_->isVisible())
        placeFilterBox(vstCatTree_, edtCatFilter_);
    if (edtFileFilter_->isVisible())
        placeFilterBox(vstFiles_, edtFileFilter_);
}

bool CatalogFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses and releases are handled; every other event goes to the base class.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return StoredItemFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool isTree = watched == vstCatTree_;
    if (isTree || watched == vstFiles_) {
        QAbstractItemView* view = isTree ? static_cast<QAbstractItemView*>(vstCatTree_) : vstFiles_;
        QLineEdit* box = isTree ? edtCatFilter_ : edtFileFilter_;
        // Escape is always consumed in a view. With a filter box open, the press clears and hides
        // the box and escape_ is given the key with no widget, so nothing is hidden to the tray;
        // otherwise escape_ decides whether to ask for that.
        if (key->key() == Qt::Key_Escape) {
            if (box->isVisible()) {
                if (event->type() == QEvent::KeyPress) {
                    box->clear();
                    box->hide();
                }
                escape_.hidesOn(nullptr, key);
                return true;
            }
            if (escape_.hidesOn(watched, key))
                emit hideToTrayRequested();
            return true;
        }
        // F2 renames the current row's name whichever column is current.
        if (!isTree && event->type() == QEvent::KeyPress && key->key() == Qt::Key_F2) {
            const QModelIndex current = vstFiles_->currentIndex();
            if (current.isValid())
                vstFiles_->edit(files_->index(current.row(), CatalogFileListModel::FileColumn));
            return true;
        }
        // A key is plain when no modifier other than Shift or Keypad is held.
        const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        // A character typed goes to the filter box, not to the view's own search, which would move
        // the focus and drop a selection of several folders.
        if (event->type() == QEvent::KeyPress && plain && !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
        // The character is added on release, and only from a release that is not auto-repeated, so
        // holding a key adds it once.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() && plain)
            viewKey(view, box, key->key(), key->text());
        // Every other key, such as the arrows, reaches the view as usual.
        return false;
    }
    const bool isTreeBox = watched == edtCatFilter_;
    // Inside a filter box, Escape clears and hides it, and Escape, Up and Down all send the focus
    // back to its view; other keys edit the box as usual.
    if ((isTreeBox || watched == edtFileFilter_) && event->type() == QEvent::KeyPress &&
        (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (key->key() == Qt::Key_Escape) {
            box->clear();
            box->hide();
        }
        if (isTreeBox)
            vstCatTree_->setFocus();
        else
            vstFiles_->setFocus();
        return true;
    }
    return StoredItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
