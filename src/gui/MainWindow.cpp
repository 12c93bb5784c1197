/*
 * Builds and runs the program's main window. The constructor makes the package from the settings,
 * then the splitter with the item tree and one stacked page per item kind, then the menus, status
 * bar and tray, and only then applies the settings, because that step touches the model, the tree
 * and the name editor. Item frames are made when first needed, through createFrame, which the
 * navigator calls. Menu and popup actions only forward to the command objects, which reach the
 * window, package and tree through its accessors. The start package opens from the event loop
 * after the first show, and a close must be confirmed by the package commands before the settings
 * are written.
 */
#include "MainWindow.h"

#include "BranchExchangeCommands.h"
#include "ContactFileCommands.h"
#include "ExportPlace.h"
#include "FontSettings.h"
#include "IconLibrary.h"
#include "ItemNavigator.h"
#include "ItemTreeModel.h"
#include "ItemTreeView.h"
#include "KeyNoteImportCommand.h"
#include "PackageCommands.h"
#include "Prompts.h"
#include "ProtectedClipboard.h"
#include "ToolTipDuration.h"
#include "TreeCommands.h"
#include "dialogs/SearchDialog.h"
#include "dialogs/SettingsDialog.h"
#include "frames/FrameFactory.h"
#include "frames/calendar/CalendarFrame.h"

#include "store/DatedBackup.h"
#include "store/ItemAccess.h"
#include "store/ItemKinds.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace nw::gui {

namespace {

// Minimum width in pixels of the package path panel; RefreshStatus drops it to zero while the
// misplaced-items note is shown.
constexpr int pathPanelWidth = 500;

} // namespace

MainWindow::MainWindow(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder), settings_(loadAppSettings(programFolder, true))
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(caption));
    setWindowIcon(IconLibrary::programIcon());
    // The package is made before buildLayout because the tree model is built on it; packageOptions
    // can already read settings_, which the initializer list loaded.
    package_ = std::make_unique<Package>(packageOptions());
    // ExportPlace points at this window's settings until the destructor unbinds it.
    ExportPlace::bind(&settings_);
    // The tooltip filter sees every event of the application; it must exist before applySettings,
    // which gives it its duration.
    toolTipDuration_ = new ToolTipDuration(this);
    qApp->installEventFilter(toolTipDuration_);
    // Order matters: applySettings uses the model, tree, name editor and tooltip filter, so it
    // runs after the widgets exist, and buildMenus needs the tree and the command objects that
    // buildLayout makes.
    buildLayout();
    buildMenus();
    buildStatusBar();
    buildTray();
    applySettings();
    protectedClipboard_ = new ProtectedClipboard(
        [this] {
            // Asked on demand: true only while an item is shown and isUnderProtection holds for it
            // in the package's main list; with no shown item there is no protection.
            const std::optional<TNodeData> shown = navigator_->shownItem();
            return shown && isUnderProtection(*shown, package_->mainList());
        },
        this);
    // Saved geometry is used as stored, position included.
    if (appSettingsExist(programFolder_)) {
        resize(settings_.width, settings_.height);
        move(settings_.left, settings_.top);
    } else {
        // The first start: room for both toolbars of the pages and the status bar, centred.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Each side is capped by the available screen area. On a 1024 by 768 screen the 1100 by
        // 750 default becomes 1024 by 750, and its top-left corner is placed 512 left and 375 up
        // from the screen's centre.
        const QSize size(std::min(firstStartSize.width(), screen.width()),
                         std::min(firstStartSize.height(), screen.height()));
        resize(size);
        move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

MainWindow::~MainWindow()
{
    // While the clipboard can still be reached, and before what it asks goes.
    delete protectedClipboard_;
    // A branch copy still running (the program was ended during one) holds the navigator busy and
    // works on the package: it is cancelled and waited for while both are still here, not later
    // among the window's children.
    delete findChild<BranchExchangeCommands*>(QStringLiteral("BranchExchangeCommands"), Qt::FindDirectChildrenOnly);
    // Undoes the binding made in the constructor, so ExportPlace keeps no pointer to settings that
    // are about to be destroyed.
    ExportPlace::bind(nullptr);
}

ItemFrame* MainWindow::createFrame(int type)
{
    // The page is taken by using the type as its index in the stack, which relies on buildLayout
    // adding one page per kind in the order of itemKinds().
    QWidget* page = pg_->widget(type);
    // The context carries the window's package, model, settings and program folder to the new
    // frame.
    const FrameContext context{package_.get(), model_, &settings_, programFolder_};
    ItemFrame* frame = FrameFactory::create(type, context, page);
    page->layout()->addWidget(frame);
    // The page may be on screen already, and a child added then stays hidden until shown.
    frame->show();
    // Frame requests come back here: go-to and stored items go to the navigator, hiding goes to
    // the tray, and status texts fill the panels.
    connect(frame, &ItemFrame::goToItemRequested, this, [this](qint32 id) { navigator_->GoToItem(id); });
    connect(frame, &ItemFrame::hideToTrayRequested, this, &MainWindow::hideToTray);
    connect(frame, &ItemFrame::itemStored, this, [this](qint32 id) { navigator_->TouchItem(id); });
    connect(frame, &ItemFrame::statusTextsChanged, this, &MainWindow::showFrameStatus);
    return frame;
}

PackageOptions MainWindow::packageOptions() const
{
    PackageOptions options;
    options.packagePassword = settings_.packagePassword;
    options.passPhrase = settings_.passPhrase;
    options.language = settings_.language;
    // backupFolderFor resolves the settings' backup folder against the program folder; its
    // ownFolder flag becomes makeBackupFolder.
    const BackupFolder backups = backupFolderFor(settings_.backupDir, programFolder_);
    options.backupFolder = backups.path;
    options.makeBackupFolder = backups.ownFolder;
    // Megabytes become bytes by a 20-bit shift, widened to qint64 first so large values cannot
    // overflow an int: 64 gives 67108864, and 4096 gives 4294967296.
    options.memberSizeLimit = qint64(settings_.memberMB) << 20;
    return options;
}

void MainWindow::buildLayout()
{
    auto* splitter = new QSplitter(this);
    splitter_ = splitter;
    splitter->setObjectName(QStringLiteral("splitter"));
    model_ = new ItemTreeModel(*package_, this);
    tree_ = new ItemTreeView(splitter);
    tree_->setModel(model_);
    pg_ = new QStackedWidget(splitter);
    pg_->setObjectName(QStringLiteral("pg"));
    splitter->addWidget(tree_);
    splitter->addWidget(pg_);
    // Only the page side grows with the window; the tree starts at 230 pixels beside a 600-pixel
    // page.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 600});
    setCentralWidget(splitter);

    // One empty page per item kind, with a layout that has no margins; createFrame later adds the
    // kind's frame to this layout.
    for (const ItemKind& kind : itemKinds()) {
        auto* page = new QWidget(pg_);
        page->setObjectName(QString::fromLatin1(kind.pageName));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        pg_->addWidget(page);
    }
    // Each kind's frame is made when the first item of the kind is shown.
    navigator_ = std::make_unique<ItemNavigator>(*this, *pg_, [this](int type) { return createFrame(type); });

    // The filter box and the name editor are hidden children of the tree. The tree uses the filter
    // box as its type-ahead box, and the name editor is reached through nameEditor().
    edtTreeFilter_ = new QLineEdit(tree_);
    edtTreeFilter_->setObjectName(QStringLiteral("edtTreeFilter"));
    edtTreeFilter_->hide();
    tree_->setTypeAheadBox(edtTreeFilter_);
    edtUniCode_ = new QLineEdit(tree_);
    edtUniCode_->setObjectName(QStringLiteral("edtUniCode"));
    edtUniCode_->hide();

    // The command objects are made after the tree, model and navigator they work on.
    packageCommands_ = std::make_unique<PackageCommands>(*this);
    treeCommands_ = std::make_unique<TreeCommands>(*this);
    contactFiles_ = new ContactFileCommands(*this);

    // Each change of the current tree index goes to the navigator, which decides which page and
    // item to show.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { navigator_->focusChanged(); });
    connect(tree_, &QTreeView::expanded, this, [this] { RefreshStatus(); });
    // A double click on an item asks the tree commands to unlock the focused item.
    connect(tree_, &QTreeView::doubleClicked, this, [this] { treeCommands_->UnlockFocused(); });
    // Any edit the model reports marks the package modified and updates the modified panel.
    connect(model_, &ItemTreeModel::packageModified, this, [this] { setModified(true); });
    // A dropped item is shown where it went, its new parent opened, and the status says so.
    connect(model_, &ItemTreeModel::itemsDropped, this, [this](const QModelIndex& moved) {
        tree_->expand(moved.parent());
        tree_->setCurrentIndex(moved);
        tree_->scrollTo(moved);
        // The panels are refilled only when the new current index has node data.
        if (const TNodeData* data = model_->nodeData(tree_->currentIndex()))
            showItemStatus(data->ItemID, data->ParentID, data->XmlID);
    });
}

// An empty key sequence means no shortcut is set, so actions without one can pass QKeySequence().
// The object name lets the action be found by name.
QAction* MainWindow::addMenuAction(QMenu* menu, const QString& text, const QString& name, const QKeySequence& shortcut,
                                   const std::function<void()>& slot)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// An action of the tree's popup menu whose shortcut works while the tree has the focus.
QAction* MainWindow::addTreeAction(QMenu* popup, const QString& text, const QString& name, const QKeySequence& shortcut,
                                   const std::function<void()>& slot)
{
    QAction* action = addMenuAction(popup, text, name, shortcut, slot);
    // Added to the tree as well as to the popup, so its shortcut fires from the tree even while
    // the popup is closed; the shortcut context keeps it from firing when other widgets have the
    // focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tree_->addAction(action);
    return action;
}

// The tree popup needs the tree and the tree commands from buildLayout; the settings dialog is
// built last.
void MainWindow::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildToolsMenu();
    buildHelpMenu();
    buildTreePopup();
    buildSettingsDialog();
}

void MainWindow::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addMenuAction(file, QStringLiteral("New"), QStringLiteral("mnuNew"), QKeySequence(Qt::CTRL | Qt::Key_N),
                  [this] { packageCommands_->newPackage(); });
    addMenuAction(file, QStringLiteral("Open"), QStringLiteral("mnuOpen"), QKeySequence(Qt::CTRL | Qt::Key_O),
                  [this] { packageCommands_->open(); });
    addMenuAction(file, QStringLiteral("Save"), QStringLiteral("mnuSave"), QKeySequence(Qt::CTRL | Qt::Key_S),
                  [this] { packageCommands_->save(); });
    addMenuAction(file, QStringLiteral("Save As"), QStringLiteral("mnuSaveAs"),
                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [this] { packageCommands_->saveAs(); });
    file->addSeparator();
    // Exit goes through close(), so closeEvent's confirmation and settings write apply just as
    // they do for the window's own close button.
    addMenuAction(file, QStringLiteral("Exit"), QStringLiteral("mnuExit"), QKeySequence(), [this] { close(); });
}

void MainWindow::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    addMenuAction(edit, QStringLiteral("Search"), QStringLiteral("mnuSearch"), QKeySequence(Qt::CTRL | Qt::Key_F),
                  [this] { SearchDialog::of(*this).showSearch(); });
    addMenuAction(edit, QStringLiteral("Search Again"), QStringLiteral("mnuSearchAgain"), QKeySequence(Qt::Key_F3),
                  [this] { SearchDialog::of(*this).searchAgain(); });
}

void MainWindow::buildToolsMenu()
{
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    addMenuAction(tools, QStringLiteral("Configuration"), QStringLiteral("mnuConfiguration"), QKeySequence(), [this] {
        // The dialog's controls are reloaded from the current settings at each opening, before it
        // is shown and raised.
        settingsDialog_->loadControls();
        settingsDialog_->show();
        settingsDialog_->raise();
    });
    tools->addSeparator();
    addMenuAction(tools, QStringLiteral("Compact Data"), QStringLiteral("mnuCompact"), QKeySequence(),
                  [this] { packageCommands_->compact(); });
    addMenuAction(
        tools, QStringLiteral("Report Designer"), QStringLiteral("mnuReportDesigner"), QKeySequence(), [this] {
            // The report is of the calendar item shown.
            auto* calendar = qobject_cast<CalendarFrame*>(navigator_->existingFrame(CalendarItem));
            // qobject_cast gives null when no frame is returned or the frame is not a
            // CalendarFrame; both that case and a calendar frame with no shown item lead to the
            // message instead.
            if (calendar && calendar->shownItem())
                calendar->showReport();
            else
                Prompts::instance().information(this, QStringLiteral("Report Designer"),
                                                QStringLiteral("Show a calendar item to report on its entries."));
        });
}

void MainWindow::buildHelpMenu()
{
    // Without a network the web pages are replaced by the documentation installed with the
    // program.
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    // Homepage opens the locally installed documentation through showDocumentation.
    addMenuAction(help, QStringLiteral("Homepage"), QStringLiteral("mnuHomepage"), QKeySequence(),
                  [this] { showDocumentation(); });
    // There is no web page to reach: these say so, in one line.
    addMenuAction(help, QStringLiteral("Download"), QStringLiteral("mnuDownload"), QKeySequence(), [this] {
        Prompts::instance().information(this, QStringLiteral("Download"),
                                        QStringLiteral("This copy of Nodewright has no download page to open."));
    });
    addMenuAction(help, QStringLiteral("Forums"), QStringLiteral("mnuForums"), QKeySequence(), [this] {
        Prompts::instance().information(this, QStringLiteral("Forums"),
                                        QStringLiteral("This copy of Nodewright has no forums to open."));
    });
    help->addSeparator();
    addMenuAction(help, QStringLiteral("About"), QStringLiteral("mnuAbout"), QKeySequence(), [this] { showAbout(); });
}

void MainWindow::buildTreePopup()
{
    // The tree's popup menu; its shortcuts work while the tree has the focus.
    auto* popup = new QMenu(tree_);
    popup->setObjectName(QStringLiteral("popTree"));
    addTreeAction(popup, QStringLiteral("Add Child"), QStringLiteral("mnuAddChild"),
                  QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { treeCommands_->addChild(); });
    addTreeAction(popup, QStringLiteral("Add Item"), QStringLiteral("mnuAddItem"),
                  QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { treeCommands_->addItem(); });
    addTreeAction(popup, QStringLiteral("Quick Insert"), QStringLiteral("mnuQuickInsert"), QKeySequence(Qt::Key_Insert),
                  [this] { treeCommands_->quickInsert(); });
    popup->addSeparator();
    addTreeAction(popup, QStringLiteral("Rename"), QStringLiteral("mnuRename"), QKeySequence(Qt::SHIFT | Qt::Key_F6),
                  [this] { treeCommands_->StartRename(); });
    addTreeAction(popup, QStringLiteral("Delete"), QStringLiteral("mnuDelete"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                  [this] { treeCommands_->deleteFocused(); });
    popup->addSeparator();
    buildExchangeMenus(popup);
    popup->addSeparator();
    addTreeAction(popup, QStringLiteral("Properties"), QStringLiteral("mnuProperties"), QKeySequence(),
                  [this] { treeCommands_->showProperties(); });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& position) {
        // A right click on an item makes that item current first, so the popup's commands act on
        // it; a click on empty space keeps the current item.
        const QModelIndex clicked = tree_->indexAt(position);
        if (clicked.isValid())
            tree_->setCurrentIndex(clicked);
        // The click position is in viewport coordinates and is mapped to the screen for the popup.
        popup->popup(tree_->viewport()->mapToGlobal(position));
    });
}

// The popup's Import and Export menus: branches, contacts and KeyNote files.
void MainWindow::buildExchangeMenus(QMenu* popup)
{
    using Format = ContactFileCommands::Format;
    QMenu* import = popup->addMenu(QStringLiteral("Import"));
    import->setObjectName(QStringLiteral("mnuImport"));
    // One branch-exchange object serves both Import and Export Container; the destructor looks for
    // it as a direct child named BranchExchangeCommands.
    auto* branchExchange = new BranchExchangeCommands(*this);
    addMenuAction(import, QStringLiteral("Container"), QStringLiteral("mnuImportContainer"), QKeySequence(),
                  [branchExchange] { branchExchange->importBranch(); });
    addMenuAction(import, QStringLiteral("Contacts(CSV)"), QStringLiteral("mnuImportContactsCsv"), QKeySequence(),
                  [this] { contactFiles_->importContacts(Format::Csv); });
    addMenuAction(import, QStringLiteral("Contacts(vCard)"), QStringLiteral("mnuImportContactsVCard"), QKeySequence(),
                  [this] { contactFiles_->importContacts(Format::VCard); });
    // A single object serves every KeyNote import, so any state it keeps lasts from one run to the
    // next.
    auto* keyNoteImport = new KeyNoteImportCommand(*this);
    addMenuAction(import, QStringLiteral("Keynote"), QStringLiteral("mnuImportKeynote"), QKeySequence(),
                  [keyNoteImport] { keyNoteImport->run(); });
    QMenu* exportMenu = popup->addMenu(QStringLiteral("Export"));
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    addMenuAction(exportMenu, QStringLiteral("Container"), QStringLiteral("mnuExportContainer"), QKeySequence(),
                  [branchExchange] { branchExchange->exportBranch(); });
    addMenuAction(exportMenu, QStringLiteral("Contacts(CSV)"), QStringLiteral("mnuExportContactsCsv"), QKeySequence(),
                  [this] { contactFiles_->exportContacts(Format::Csv); });
    addMenuAction(exportMenu, QStringLiteral("Contacts(vCard)"), QStringLiteral("mnuExportContactsVCard"),
                  QKeySequence(), [this] { contactFiles_->exportContacts(Format::VCard); });
}

void MainWindow::buildSettingsDialog()
{
    settingsDialog_ = new SettingsDialog(settings_, programFolder_, this);
    // After a save, the settings reach the widgets, then the package's options, then the settings
    // file, in that order.
    connect(settingsDialog_, &SettingsDialog::settingsSaved, this, [this] {
        applySettings();
        package_->setOptions(packageOptions());
        writeAppSettings();
    });
    // A font change alone only reapplies the widgets; the package options and the file are left as
    // they are.
    connect(settingsDialog_, &SettingsDialog::fontsChanged, this, [this] { applySettings(); });
    connect(settingsDialog_, &SettingsDialog::defaultFontChosen, this,
            [this](const QFont& font) { navigator_->defaultFontChosen(font); });
}

void MainWindow::buildStatusBar()
{
    // Panels 0 to 3 take item IDs, frame texts and the modified mark at 100 pixels each; panel 4
    // holds the package path and alone gets stretch 1, so it takes the width left over.
    const int widths[5] = {100, 100, 100, 100, pathPanelWidth};
    for (int panel = 0; panel < 5; ++panel) {
        statusPanels_[panel] = new QLabel(this);
        statusPanels_[panel]->setObjectName(QStringLiteral("statusPanel%1").arg(panel));
        statusPanels_[panel]->setMinimumWidth(widths[panel]);
        statusBar()->addWidget(statusPanels_[panel], panel == 4 ? 1 : 0);
    }
    treeNote_ = new QLabel(this);
    treeNote_->setObjectName(QStringLiteral("statusTreeNote"));
    // As a permanent widget, the note sits at the right end of the bar.
    statusBar()->addPermanentWidget(treeNote_);
}

void MainWindow::buildTray()
{
    tray_ = new QSystemTrayIcon(IconLibrary::programIcon(), this);
    tray_->setToolTip(QStringLiteral("Nodewright"));
    auto* menu = new QMenu(this);
    // Show restores the window; Exit closes it through closeEvent, as the File menu does.
    menu->addAction(QStringLiteral("Show"), this, &MainWindow::restoreFromTray);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click (Trigger) or a double click restores the window; other activations are
        // left to the context menu.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
    // Without a tray to show it in, the icon stays hidden and the window is never hidden to it.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray_->show();
}

bool MainWindow::trayIconShown() const
{
    // False when no system tray exists, since the icon is then never shown, and also after
    // closeEvent hides it.
    return tray_->isVisible();
}

void MainWindow::applySettings()
{
    const ScreenFont mainFont = screenFont(settings_.mainFont);
    ScreenFont highFont = screenFont(settings_.highFont);
    // The highlight font is the stored high font forced to bold, whatever weight it was saved
    // with.
    highFont.font.setBold(true);
    model_->setFonts(mainFont.font, mainFont.color, highFont.font, highFont.color);
    model_->setSortType(settings_.sortType);
    tree_->setFont(mainFont.font);
    edtUniCode_->setFont(mainFont.font);
    // Tooltips stay up for the hint pause from the settings, in milliseconds.
    toolTipDuration_->setMilliseconds(settings_.hintHidePause);
}

void MainWindow::writeLayoutTo(PackageSettings& settings) const
{
    settings.formLeft = x();
    settings.formTop = y();
    settings.formWidth = width();
    settings.formHeight = height();
    // The tree's current width in pixels, which applyTreeWidth takes as its input.
    settings.vstWidth = tree_->width();
}

void MainWindow::applyTreeWidth(int width)
{
    // A width from another screen (or a hand-edited file) still leaves room for the page.
    const QList<int> sizes = splitter_->sizes();
    // The total is the splitter's two current sizes, but at least twice minimumTreeWidth, so the
    // clamp range below is never empty.
    const int total = std::max(sizes.value(0) + sizes.value(1), 2 * minimumTreeWidth);
    // With sizes 230 and 600 the total is 830: a stored 900 becomes 770, leaving 60 for the page,
    // and a stored 10 becomes 60. With no sizes yet the total is 120 and the tree gets 60.
    const int tree = std::clamp(width, minimumTreeWidth, total - minimumTreeWidth);
    splitter_->setSizes({tree, total - tree});
}

bool MainWindow::writeAppSettings()
{
    // The geometry is taken at the moment of writing; the result is what saveAppSettings returns.
    settings_.width = width();
    settings_.height = height();
    settings_.left = x();
    settings_.top = y();
    return saveAppSettings(programFolder_, settings_);
}

void MainWindow::RefreshStatus()
{
    statusPanels_[3]->setText(package_->isModified() ? QStringLiteral("Modified") : QString());
    // An untitled package shows no path.
    statusPanels_[4]->setText(packageCommands_->isUntitled() ? QString() : package_->path());
    // The title names the package that is open now, whatever opened, saved or compacted it.
    const QString packageName =
        packageCommands_->isUntitled() ? QStringLiteral("Untitled") : QFileInfo(package_->path()).fileName();
    setWindowTitle(QStringLiteral("%1 - %2").arg(packageName, QString::fromLatin1(caption)));
    // The number of rows the item index marks unreachable decides the note; zero clears both its
    // text and its tooltip.
    const auto misplaced = qsizetype(package_->itemIndex().unreachableRows().size());
    treeNote_->setText(misplaced == 0 ? QString() : QStringLiteral("%1 items moved to the top level").arg(misplaced));
    // The path gives up room to the note rather than run under it in a narrow window.
    statusPanels_[4]->setMinimumWidth(misplaced == 0 ? pathPanelWidth : 0);
    treeNote_->setToolTip(misplaced == 0 ? QString()
                                         : QStringLiteral("The parent of these items is missing, is the item itself "
                                                          "or lies in a cycle of parents, so the tree shows them at "
                                                          "the top level. Nothing is changed in the package until "
                                                          "you move them."));
}

void MainWindow::setModified(bool modified)
{
    // Only the modified panel is updated here; the title and path wait for RefreshStatus.
    package_->setModified(modified);
    statusPanels_[3]->setText(modified ? QStringLiteral("Modified") : QString());
}

void MainWindow::showItemStatus(qint32 itemId, qint32 parentId, qint32 xmlId)
{
    // Panels 0 to 2 show the item, its parent and its Xml ID.
    statusPanels_[0]->setText(QStringLiteral("Item ID: %1").arg(itemId));
    statusPanels_[1]->setText(QStringLiteral("Parent ID: %1").arg(parentId));
    statusPanels_[2]->setText(QStringLiteral("Xml ID: %1").arg(xmlId));
    // A frame may have written its own text over the modified mark.
    statusPanels_[3]->setText(package_->isModified() ? QStringLiteral("Modified") : QString());
}

void MainWindow::clearItemStatus()
{
    // The null check covers calls made before buildStatusBar has created the panels; panel 3 and
    // the path panel are left alone.
    for (int panel = 0; panel < 3; ++panel) {
        if (statusPanels_[panel])
            statusPanels_[panel]->clear();
    }
}

// Texts fill the panels from 0 on, at most four. With six texts, panels 0 to 3 are filled and the
// rest are dropped; with two texts, panels 0 and 1 change and panels 2 and 3 keep what they had.
void MainWindow::showFrameStatus(const QStringList& texts)
{
    // The package path keeps its panel.
    for (int panel = 0; panel < std::min(int(texts.size()), 4); ++panel)
        statusPanels_[panel]->setText(texts[panel]);
}

void MainWindow::openStartPackage()
{
    // Nothing to open: an untitled package, named at its first save, so that the first thing the
    // user meets is the window and not a file chooser.
    const auto started = [this](bool opened) {
        // Runs whether the open succeeded or not: a failure starts an untitled package, and either
        // way the package starts unmodified and the status, title and path are refreshed.
        if (!opened)
            packageCommands_->startUntitled();
        package_->setModified(false);
        RefreshStatus();
    };
    // A package named at start that is no file yet becomes a new package of that name, as Open
    // makes one.
    if (!startPackage_.isEmpty()) {
        // A name given relative to the current folder is made absolute before opening.
        packageCommands_->openPackage(QFileInfo(startPackage_).absoluteFilePath(), started);
        return;
    }
    QString path = expandProgramFolder(settings_.lastFile, programFolder_);
    // With no last file, the fallback is the program's base name plus .zxx in the program folder:
    // a program file called notes or notes.exe leads to notes.zxx there.
    if (path.isEmpty())
        path =
            QDir(programFolder_)
                .filePath(QFileInfo(QApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".zxx"));
    // A missing file is not created here; it leads to an untitled package.
    if (QFileInfo::exists(path))
        packageCommands_->openPackage(path, started);
    else
        started(false);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show schedules the open, so later shows, such as restoring from the tray, do
    // not. The queued call runs after the show completes, so the window is on screen before any
    // dialog or slow load.
    if (!firstShowDone_) {
        firstShowDone_ = true;
        QMetaObject::invokeMethod(this, &MainWindow::openStartPackage, Qt::QueuedConnection);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Without confirmation the close is ignored, the window stays, and nothing is written.
    if (!packageCommands_->confirmLeavingPackage()) {
        event->ignore();
        return;
    }
    // Settings are written and the tray icon is hidden only for an accepted close.
    writeAppSettings();
    tray_->hide();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimizing hides the window only while the tray icon is shown; the hide is queued so it runs
    // after the state change has been handled.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && trayIconShown())
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

void MainWindow::hideToTray()
{
    // Without an icon to come back through, a hidden window would seem to be gone.
    if (trayIconShown())
        hide();
}

void MainWindow::restoreFromTray()
{
    // A window left beyond the left or top edge of the screens comes back to the edge.
    QPoint position = pos();
    // A window at (-40, 20) moves to (0, 20); positions beyond the right or bottom edge are kept.
    position.setX(std::max(position.x(), 0));
    position.setY(std::max(position.y(), 0));
    move(position);
    // showNormal clears the minimized state before the window is raised and activated.
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::showDocumentation()
{
    // The share folder next to the executable is tried before a README in the program folder; the
    // first file that exists and opens ends the search, and otherwise the message is shown.
    const QStringList candidates{
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../share/doc/nodewright/README.md")),
        QDir(programFolder_).filePath(QStringLiteral("README.md")),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate) && QDesktopServices::openUrl(QUrl::fromLocalFile(candidate)))
            return;
    }
    Prompts::instance().information(this, QStringLiteral("Homepage"),
                                    QStringLiteral("The documentation (share/doc/nodewright) is not installed here."));
}

void MainWindow::showAbout()
{
    // The Qt version shown is the one in use at run time, from qVersion().
    Prompts::instance().information(
        this, QStringLiteral("About Nodewright"),
        QStringLiteral("%1\n\nA desktop organiser that keeps notes, contacts, calendars, source texts, files, "
                       "spreadsheets and catalogues in one package file.\n\nBuilt with Qt %2.\n"
                       "Copyright \u00a9 2026 the Nodewright developers. All rights reserved.\n"
                       "The pictures of the Tango Desktop Project are in the public domain.")
            .arg(QString::fromLatin1(caption), QString::fromLatin1(qVersion())));
}

} // namespace nw::gui
