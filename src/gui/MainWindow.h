#pragma once

#include "store/AppSettings.h"
#include "store/Package.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStackedWidget;
class QSystemTrayIcon;

namespace nw::gui {

class ItemFrame;
class ItemNavigator;
class ItemTreeModel;
class ItemTreeView;
class PackageCommands;
class ProtectedClipboard;
class SettingsDialog;
class ToolTipDuration;
class TreeCommands;
class ContactFileCommands;

// The program's main window: the item tree on the left, the editor of the shown item on the
// right, menus, status bar and tray icon. It owns the open package and the application
// settings; the commands and the focus change live in their own classes.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char* caption = "Nodewright V 0.991";
    static constexpr int minimumTreeWidth = 60;
    static constexpr QSize firstStartSize{1100, 750};

    // Settings are read once here, geometry included, and written by the settings dialog's
    // "&Save" and at close.
    explicit MainWindow(const QString& programFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    const QString& programFolder() const { return programFolder_; }
    AppSettings& settings() { return settings_; }
    Package& package() { return *package_; }
    ItemTreeModel& model() { return *model_; }
    ItemTreeView& tree() { return *tree_; }
    ItemNavigator& navigator() { return *navigator_; }
    PackageCommands& packageCommands() { return *packageCommands_; }
    TreeCommands& treeCommands() { return *treeCommands_; }
    QLineEdit& filterBox() { return *edtTreeFilter_; }
    QLineEdit& nameEditor() { return *edtUniCode_; }

    // The first show: opens the package named at start, else the last package, or the package
    // named like the program, or starts a new one.
    void openStartPackage();
    // A package named on the command line (as the desktop passes a double-clicked file): opened
    // at the first show in place of the last one.
    void setStartPackage(const QString& path) { startPackage_ = path; }

    // "Modified" panel, the tree's order and the package path.
    void RefreshStatus();
    void setModified(bool modified);
    void showItemStatus(qint32 itemId, qint32 parentId, qint32 xmlId);
    // No item is shown: its ID, parent and position leave the panels.
    void clearItemStatus();
    // A frame's texts about its own focus, in the panels from the first on.
    void showFrameStatus(const QStringList& texts);
    // Package options follow the settings (text-encoding mode, backup folder, secrets).
    PackageOptions packageOptions() const;
    // Fonts, sort order and the like after the settings changed.
    void applySettings();
    bool writeAppSettings();
    // The package's settings keep the window's place and size and the tree's width, as they are
    // when it is saved; the tree gets its width back when the package is opened.
    void writeLayoutTo(PackageSettings& settings) const;
    void applyTreeWidth(int width);

    // Escape's hiding: only while the tray icon is shown; otherwise the window stays as it is.
    void hideToTray();
    void restoreFromTray();
    bool trayIconShown() const;
    QSystemTrayIcon& trayIcon() const { return *tray_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    // The frame of an item type, placed in the type's page and connected to the window.
    ItemFrame* createFrame(int type);
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildToolsMenu();
    void buildHelpMenu();
    void buildTreePopup();
    void buildExchangeMenus(QMenu* popup);
    void buildSettingsDialog();
    QAction* addMenuAction(QMenu* menu, const QString& text, const QString& name, const QKeySequence& shortcut,
                           const std::function<void()>& slot);
    QAction* addTreeAction(QMenu* popup, const QString& text, const QString& name, const QKeySequence& shortcut,
                           const std::function<void()>& slot);
    void buildStatusBar();
    void buildTray();
    void showAbout();
    void showDocumentation();

    QString programFolder_;
    AppSettings settings_;
    std::unique_ptr<Package> package_;
    ItemTreeModel* model_ = nullptr;
    ItemTreeView* tree_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QStackedWidget* pg_ = nullptr;
    QLineEdit* edtTreeFilter_ = nullptr;
    QLineEdit* edtUniCode_ = nullptr;
    QLabel* statusPanels_[5] = {};
    QLabel* treeNote_ = nullptr; // says when items could only be placed at the top level
    QSystemTrayIcon* tray_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    ToolTipDuration* toolTipDuration_ = nullptr;
    std::unique_ptr<ItemNavigator> navigator_;
    std::unique_ptr<PackageCommands> packageCommands_;
    std::unique_ptr<TreeCommands> treeCommands_;
    ContactFileCommands* contactFiles_ = nullptr;
    ProtectedClipboard* protectedClipboard_ = nullptr;
    bool firstShowDone_ = false;
    QString startPackage_;
};

} // namespace nw::gui
