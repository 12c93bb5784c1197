#pragma once

#include "EscapeToTray.h"

#include "store/NodeData.h"

#include <QModelIndex>
#include <QObject>

#include <optional>

class QKeyEvent;

namespace nw::gui {

class MainWindow;
class NewItemDialog;
class PropertiesDialog;

// What the user does in the item tree: new items (with and without the dialog), in-place
// renaming, deleting, properties, unlocking, bookmarks and the type-ahead highlight filter,
// and the keys that reach them.
class TreeCommands : public QObject
{
    Q_OBJECT

public:
    explicit TreeCommands(MainWindow& window);
    ~TreeCommands() override;

    void addChild();
    void addItem();
    void quickInsert();
    void StartRename();
    void deleteFocused();
    void showProperties();
    // The password prompt for the focused item when it is locked; on success it is shown.
    bool UnlockFocused();

    void setBookmark(int slot);
    void goToBookmark(int slot);

    // The type-ahead step: shows the filter box at the bottom of the tree and appends the text.
    void ApplyFilterKey(const QString& text);
    static bool IsReservedKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createItem(bool childMode, bool quick);
    bool isTreeShortcut(const QKeyEvent* event) const;
    bool treeKeyPress(QKeyEvent* event);
    bool treeKeyRelease(QKeyEvent* event);
    bool nameEditorKey(QKeyEvent* event);
    bool filterBoxKeyRelease(QKeyEvent* event);
    void finishRename(bool apply);
    // The properties dialog's "Update": an error text, or empty when the item was rewritten.
    QString applyProperties(const TNodeData& original, const TNodeData& updated);
    // The change and the re-enciphered content go into the package with one save; when that save
    // is not made the change is undone.
    QString changePassword(const TNodeData& item, const QString& currentPassword, const QString& newPassword,
                           QString& storedPassword);
    bool isInSubtree(qint32 itemId, qint32 subtreeRootId);
    // Asks before deleting, unless the user said not to ask again; true to go on.
    bool confirmDelete(const TNodeData& item);
    QString deleteQuestion(const TNodeData& item);

    MainWindow& window_;
    NewItemDialog* newItemDialog_ = nullptr;
    PropertiesDialog* propertiesDialog_ = nullptr;
    QPersistentModelIndex renaming_;
    EscapeToTray escapeToTray_;
    // A bookmark digit pressed with Ctrl (set: with Shift too), waiting for its release.
    struct PendingBookmark
    {
        int slot;
        bool set;
    };
    std::optional<PendingBookmark> pendingBookmark_;
};

} // namespace nw::gui
