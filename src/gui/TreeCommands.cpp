/*
 * Carries out the item tree's commands: adding, renaming, deleting, editing properties and
 * passwords, unlocking, bookmarks and type-to-filter. One event filter, installed on the tree, its
 * viewport, the rename box and the filter box, routes key, focus and mouse events to these
 * commands. Commands that change the package run inside an ItemNavigator::BusyScope, then mark the
 * window modified and refresh the status. While a navigation key is held, the navigator's
 * keyboard-navigation flag defers focusChanged until the key's release. Subtree and below-item
 * counts come from the Main.xml record list, not from loaded nodes.
 */
#include "TreeCommands.h"

#include "AddingAccess.h"
#include "BalloonHint.h"
#include "DigitKeys.h"
#include "ItemNavigator.h"
#include "ItemTreeModel.h"
#include "ItemTreeView.h"
#include "MainWindow.h"
#include "PackageCommands.h"
#include "Prompts.h"
#include "dialogs/NewItemDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/PropertiesDialog.h"

#include "store/ItemCreation.h"
#include "store/ItemMarkers.h"
#include "store/ItemRecords.h"
#include "types/common/ItemPasswordChange.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

namespace nw::gui {

namespace {

// These are the keys that move the current item. Unmodified, they set keyboard navigation on press
// and end it on release.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// The bookmark slot of a digit key: "1" to "9" are slots 0 to 8, "0" is slot 9.
int bookmarkSlot(const QKeyEvent* event)
{
    const int digit = digitOfKey(event);
    // A key that is not a digit gives -1, which every caller treats as no bookmark.
    if (digit < 0)
        return -1;
    return digit == 0 ? 9 : digit - 1;
}

// Builds a parent-to-children map from every record that has both IDs, then walks it depth-first
// from rootId. Records that lack either ID are left out. The insert check visits each ID once, so
// a parent cycle cannot loop forever.
std::set<qint32> subtreeItemIds(TXMLNWRootListDef& list, qint32 rootId)
{
    std::unordered_map<qint32, std::vector<qint32>> children;
    for (int position = 0; position < list.count(); ++position) {
        TXMLNWRootDef record = list.record(position);
        const std::optional<qint32> id = record.getNwItemID();
        const std::optional<qint32> parent = record.getNwParentID();
        if (id && parent)
            children[*parent].push_back(*id);
    }
    // The root is in the result whatever its ID, so deleteFocused marks it too.
    std::set<qint32> subtree{rootId};
    // A record with ID 0 has no children: 0 is the top level, and every top-level item would go.
    std::vector<qint32> pending;
    if (rootId != 0)
        pending.push_back(rootId);
    while (!pending.empty()) {
        const qint32 id = pending.back();
        pending.pop_back();
        for (qint32 child : children[id]) {
            if (subtree.insert(child).second)
                pending.push_back(child);
        }
    }
    return subtree;
}

// The result of itemsBelow, which deleteQuestion turns into the wording of the delete prompt.
struct BelowItem
{
    qsizetype shown = 0; // the items below that the tree can show
    bool hidden = false; // some lie below a locked item
};

// The items below the root, through Main.xml: every one whose ancestors up to the root open.
BelowItem itemsBelow(TXMLNWRootListDef& list, qint32 rootId, const std::function<bool(qint32, bool)>& opens)
{
    // A child's ID, with whether its record carries a password.
    struct Child
    {
        qint32 id;
        bool isProtected;
    };
    std::unordered_map<qint32, std::vector<Child>> children;
    std::optional<bool> rootProtected;
    for (int position = 0; position < list.count(); ++position) {
        TXMLNWRootDef record = list.record(position);
        const std::optional<qint32> id = record.getNwItemID();
        const std::optional<qint32> parent = record.getNwParentID();
        // A record counts as protected when its password field is not empty.
        const bool isProtected = !record.getNwPassword().isEmpty();
        if (id && parent)
            children[*parent].push_back({*id, isProtected});
        if (id == rootId)
            rootProtected = isProtected;
    }
    BelowItem below;
    // Root ID 0 is the top level: nothing is counted and nothing is reported hidden.
    if (rootId == 0)
        return below;
    // A root that does not open counts none of its children; hidden only tells whether it has any.
    // A root with no record is treated as unprotected.
    if (!opens(rootId, rootProtected.value_or(false))) {
        below.hidden = !children[rootId].empty();
        return below;
    }
    std::set<qint32> seen{rootId};
    std::vector<qint32> pending{rootId};
    while (!pending.empty()) {
        const qint32 id = pending.back();
        pending.pop_back();
        for (const Child& child : children[id]) {
            // A child reached twice, through duplicate records or a cycle, is counted once.
            if (!seen.insert(child.id).second)
                continue;
            // A child that does not open still counts as shown, but its own children are not
            // walked. Example: the root has an open item A and a closed item B, and B has a child
            // C. Then shown is 2 and hidden is true.
            ++below.shown;
            if (opens(child.id, child.isProtected))
                pending.push_back(child.id);
            else if (!children[child.id].empty())
                below.hidden = true;
        }
    }
    return below;
}

} // namespace

// The dialogs get the window as parent. The filter is installed on four objects, and eventFilter
// tells them apart by the watched pointer. Every change of the filter text goes straight to the
// model.
TreeCommands::TreeCommands(MainWindow& window)
    : window_(window), newItemDialog_(new NewItemDialog(&window)), propertiesDialog_(new PropertiesDialog(&window))
{
    window_.tree().installEventFilter(this);
    window_.tree().viewport()->installEventFilter(this);
    window_.nameEditor().installEventFilter(this);
    window_.filterBox().installEventFilter(this);
    // The type chosen in the dialog is remembered for later quick inserts.
    connect(newItemDialog_, &NewItemDialog::quickInsertTypeChosen, this,
            [this](int position) { window_.settings().quickInsertType = position; });
    propertiesDialog_->setUpdateHandler(
        [this](const TNodeData& original, const TNodeData& updated) { return applyProperties(original, updated); });
    propertiesDialog_->setPasswordHandler(
        [this](const TNodeData& item, const QString& current, const QString& newPassword, QString& stored) {
            return changePassword(item, current, newPassword, stored);
        });
    connect(&window_.filterBox(), &QLineEdit::textChanged, this,
            [this](const QString& text) { window_.model().setFilterText(text); });
}

TreeCommands::~TreeCommands() = default;

void TreeCommands::addChild()
{
    createItem(true, false);
}

void TreeCommands::addItem()
{
    createItem(false, false);
}

void TreeCommands::quickInsert()
{
    createItem(false, true);
}

// childMode creates the item under the focused one; otherwise it is created beside it, under the
// focused item's parent. With quick, the dialog is not shown: it is filled with a default name and
// the remembered type, its update button is clicked, and renaming starts after creation.
void TreeCommands::createItem(bool childMode, bool quick)
{
    ItemTreeModel& model = window_.model();
    ItemNavigator& navigator = window_.navigator();
    const QModelIndex focused = window_.tree().currentIndex();
    const TNodeData* focusedData = model.nodeData(focused);
    // Adding a child must first pass mayAddUnder for the focused item.
    if (childMode && !mayAddUnder(&window_, focusedData, QStringLiteral("Nodewright")))
        return;
    // As in changePassword, the shown item is stored and left first; if that fails, nothing is
    // created.
    if (!navigator.leaveShownItem())
        return;

    newItemDialog_->prepare(childMode);
    if (quick) {
        newItemDialog_->quickFill(QStringLiteral("New Document"), window_.settings().quickInsertType);
        newItemDialog_->findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
    } else {
        Prompts::instance().execDialog(*newItemDialog_);
    }
    // No request means nothing is created. Keyboard navigation is still reset and focusChanged
    // still runs.
    std::optional<NewItemRequest> request = newItemDialog_->takeRequest();
    QModelIndex created;
    if (request) {
        const QModelIndex parent = childMode ? focused : focused.parent();
        const TNodeData* parentData = model.nodeData(parent);
        // A parent without node data, such as the invalid parent of a top-level node, gives parent
        // ID 0, the top level.
        request->parentId = parentData ? parentData->ItemID : 0;
        ItemNavigator::BusyScope busy(navigator);
        // The record is written to the package first. A tree node is added only when that
        // succeeds; on failure the error text is shown instead.
        const CreatedItem item = nw::createItem(window_.package(), *request);
        if (item.ok)
            created = model.addItemNode(item.data, parent);
        else
            Prompts::instance().warning(&window_, QStringLiteral("Nodewright"), item.error);
        if (created.isValid()) {
            window_.tree().scrollTo(created);
            window_.tree().setCurrentIndex(created);
        }
    }
    // Runs whether or not an item was created, so the item now current in the tree gets shown.
    navigator.setKeyboardNavigation(false);
    navigator.focusChanged();
    if (created.isValid()) {
        window_.setModified(true);
        window_.RefreshStatus();
        // A quick insert goes straight on to renaming its default name.
        if (quick)
            StartRename();
    }
}

// Lays the shared name editor over the focused row: at least 100 pixels wide and 2 pixels taller
// above and below. renaming_ is a persistent index, so the target stays valid through model
// changes until finishRename.
void TreeCommands::StartRename()
{
    const QModelIndex focused = window_.tree().currentIndex();
    const TNodeData* data = window_.model().nodeData(focused);
    if (!data)
        return;
    renaming_ = focused;
    QLineEdit& editor = window_.nameEditor();
    QRect rect = window_.tree().visualRect(focused);
    rect.setWidth(std::max(100, rect.width()));
    const QPoint topLeft = window_.tree().viewport()->mapTo(editor.parentWidget(), rect.topLeft());
    editor.setGeometry(QRect(topLeft, rect.size()).adjusted(0, -2, 0, 2));
    editor.setText(data->Caption);
    editor.selectAll();
    editor.show();
    editor.raise();
    editor.setFocus();
}

void TreeCommands::finishRename(bool apply)
{
    QLineEdit& editor = window_.nameEditor();
    // The box is hidden before anything else. A FocusIn on the tree calls finishRename(false) only
    // while the editor is visible, so the warning box or setFocus below cannot re-enter here.
    editor.hide();
    const QModelIndex target = renaming_;
    renaming_ = QPersistentModelIndex();
    if (apply && target.isValid()) {
        QModelIndex renamed;
        {
            ItemNavigator::BusyScope busy(window_.navigator());
            QString problem;
            // A non-empty problem text is shown as a warning. Only a valid returned index is made
            // current and marks the package modified.
            renamed = window_.model().renameItem(target, editor.text(), &problem);
            if (!problem.isEmpty()) {
                Prompts::instance().warning(&window_, QStringLiteral("Nodewright"),
                                            QStringLiteral("The item could not be renamed: %1").arg(problem));
            }
            if (renamed.isValid())
                window_.tree().setCurrentIndex(renamed);
        }
        if (renamed.isValid()) {
            window_.setModified(true);
            window_.RefreshStatus();
        }
    }
    window_.tree().setFocus();
}

// Follows parent IDs upward from itemId. The walk ends at an ID of 0 or less, at a repeated ID, or
// at the subtree root. itemId equal to subtreeRootId gives true at once.
bool TreeCommands::isInSubtree(qint32 itemId, qint32 subtreeRootId)
{
    // Walks up through Main.xml, so items whose nodes were never loaded count too.
    TXMLNWRootListDef& list = window_.package().mainList();
    std::set<qint32> seen;
    qint32 current = itemId;
    while (current > 0 && seen.insert(current).second) {
        if (current == subtreeRootId)
            return true;
        current = FindItemRecord(current, list).ParentID;
    }
    return false;
}

QString TreeCommands::deleteQuestion(const TNodeData& item)
{
    ItemTreeModel& model = window_.model();
    // What lies below a locked item is not the user's to see, not even as a number.
    const BelowItem below =
        itemsBelow(window_.package().mainList(), item.ItemID, [&model](qint32 id, bool isProtected) {
            if (!isProtected)
                return true;
            const TNodeData* node = model.nodeData(model.indexOfItem(id));
            return node && !node->isLocked();
        });
    QString text = QStringLiteral("Delete \"%1\"").arg(item.Caption);
    // Examples: shown 1 gives "and the item below it"; shown 3 gives "and the 3 items below it".
    if (below.shown == 1)
        text += QStringLiteral(" and the item below it");
    else if (below.shown > 1)
        text += QStringLiteral(" and the %1 items below it").arg(below.shown);
    text += QLatin1Char('?');
    if (below.hidden)
        text += QStringLiteral("\nWhat lies below a locked item goes too.");
    text += QStringLiteral("\n\nUntil the package is saved, closing it without saving brings them back.");
    return text;
}

bool TreeCommands::confirmDelete(const TNodeData& item)
{
    AppSettings& settings = window_.settings();
    // With the question turned off, every delete goes ahead unasked.
    if (!settings.askBeforeDelete)
        return true;
    bool dontAsk = false;
    // No is the default button, so pressing Enter at once keeps the item.
    const QMessageBox::StandardButton answer = Prompts::instance().questionWithCheck(
        &window_, QStringLiteral("Delete"), deleteQuestion(item), QStringLiteral("Do not ask again"), dontAsk,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    // Only a confirmed delete turns the question off: No with the box ticked keeps asking.
    if (dontAsk)
        settings.askBeforeDelete = false;
    return true;
}

void TreeCommands::deleteFocused()
{
    const QModelIndex focused = window_.tree().currentIndex();
    const TNodeData* data = window_.model().nodeData(focused);
    if (!data)
        return;
    const qint32 rootId = data->ItemID;
    if (!confirmDelete(*data))
        return;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ItemNavigator::BusyScope busy(window_.navigator());
        // The whole subtree goes, loaded or not: its records are found through Main.xml.
        const std::set<qint32> doomed = subtreeItemIds(window_.package().mainList(), rootId);
        window_.navigator().forgetItems(doomed);
        for (qint32 id : doomed)
            window_.package().markDeleted(id);
        // Only the focused node is removed from the model; the other IDs are handled through the
        // package's deleted marks.
        window_.model().removeItemNode(focused);
        QApplication::restoreOverrideCursor();
    }
    window_.setModified(true);
    window_.RefreshStatus();
    window_.navigator().focusChanged();
}

void TreeCommands::showProperties()
{
    const TNodeData* data = window_.model().nodeData(window_.tree().currentIndex());
    if (data)
        propertiesDialog_->showFor(*data);
}

// Returns an error text, or an empty string on success. The item must still have a node and must
// not be marked deleted. A new non-zero parent must have a record (FindItemRecord giving an ID of
// 0 or more), must not be marked deleted, and must not lie within the item's own subtree.
QString TreeCommands::applyProperties(const TNodeData& original, const TNodeData& updated)
{
    ItemTreeModel& model = window_.model();
    const QModelIndex index = model.indexOfItem(original.ItemID);
    TNodeData* node = model.nodeData(index);
    if (!node || window_.package().deletedItems().count(original.ItemID))
        return QStringLiteral("The item \"%1\" is no longer in the tree.").arg(original.Caption);
    if (updated.ParentID != 0) {
        if (FindItemRecord(updated.ParentID, window_.package().mainList()).ItemID < 0 ||
            window_.package().deletedItems().count(updated.ParentID))
            return QStringLiteral("There is no item %1 to be the parent.").arg(updated.ParentID);
        // isInSubtree is also true when the new parent is the item itself, which covers both cases
        // in the message.
        if (isInSubtree(updated.ParentID, original.ItemID))
            return QStringLiteral("An item cannot be its own parent or the parent of its parent.");
    }
    // The tree always follows Main.xml: a new parent moves the node there first (the move writes
    // the record's parent). Where the parent cannot show it (below a locked item), the node
    // leaves the tree and comes back when that parent is opened.
    QPersistentModelIndex shown = index;
    bool inTree = true;
    if (updated.ParentID != node->ParentID) {
        // The top level needs no loading. Any other parent is loaded into the tree, and an invalid
        // index means it cannot show the node.
        const QModelIndex parent = updated.ParentID == 0 ? QModelIndex() : model.loadItem(updated.ParentID);
        inTree = (updated.ParentID == 0 || parent.isValid()) && model.moveItem(shown, parent);
        // The persistent index follows the move; the node pointer is fetched again through it.
        node = model.nodeData(shown);
    }
    TNodeData record = updated;
    record.ItemID = original.ItemID;
    // XmlID and Password come from the node, so the dialog cannot change them. The dialog's
    // encoding travels separately as wanted.
    record.XmlID = node->XmlID;
    record.Password = node->Password;
    // The item's texts are in the node's marker; the dialog's is the one asked for.
    const qint32 wanted = record.Encoded;
    record.Encoded = node->Encoded;
    if (const Outcome written = writeRenamedItem(window_.package(), record, wanted, parentFromData); !written.ok)
        return QStringLiteral("The item's record could not be written: %1").arg(written.error);
    if (!inTree) {
        model.removeItemNode(shown);
        window_.navigator().focusChanged();
    } else {
        // The node holds the record's new values, its marker included.
        const QString accessMark = node->AccessMark;
        *node = record;
        node->AccessMark = accessMark;
        model.itemChanged(shown);
    }
    window_.navigator().setKeyboardNavigation(false);
    window_.setModified(true);
    window_.RefreshStatus();
    return {};
}

// Returns an error text, or an empty string on success. The order is: leave the shown item, change
// the password, save. When the save fails, undoPasswordChange reverts the change in the package.
QString TreeCommands::changePassword(const TNodeData& item, const QString& currentPassword, const QString& newPassword,
                                     QString& storedPassword)
{
    ItemTreeModel& model = window_.model();
    if (!model.nodeData(model.indexOfItem(item.ItemID)) || window_.package().deletedItems().count(item.ItemID))
        return QStringLiteral("The item \"%1\" is no longer in the tree.").arg(item.Caption);
    // The editor shows the content under the password it was shown with: it is stored and left
    // first, and shown again under the new one.
    ItemNavigator& navigator = window_.navigator();
    if (!navigator.leaveShownItem())
        return QStringLiteral("The password was not changed: the shown item could not be stored.");
    const PasswordChange change = changeItemPassword(window_.package(), item.ItemID, currentPassword, newPassword);
    if (!change.ok) {
        navigator.focusChanged();
        return change.error;
    }
    window_.setModified(true);
    // The change stands only once the package has been saved.
    if (!window_.packageCommands().save()) {
        undoPasswordChange(window_.package(), change);
        navigator.focusChanged();
        return QStringLiteral("The password was not changed, as the package was not saved.");
    }
    // A save that purged deleted items builds the tree anew: the node is looked up again.
    const QModelIndex index = model.indexOfItem(item.ItemID);
    if (TNodeData* node = model.nodeData(index)) {
        node->Password = change.item.Password;
        // Whoever set the password knows it.
        node->AccessMark = node->isProtected() ? TNodeData::dontAskMark() : QString();
        model.itemChanged(index);
    }
    // The caller receives the password in the form the package stored it.
    storedPassword = change.item.Password;
    navigator.focusChanged();
    window_.RefreshStatus();
    return {};
}

// Returns true only when a locked focused item was unlocked. The dialog works on a copy, and the
// node is found again through a persistent index before the new access mark is written to it.
bool TreeCommands::UnlockFocused()
{
    const QModelIndex focused = window_.tree().currentIndex();
    TNodeData* data = window_.model().nodeData(focused);
    if (!data || !data->isLocked())
        return false;
    const QPersistentModelIndex target = focused;
    TNodeData candidate = *data;
    if (!PasswordDialog::unlock(&window_, candidate, window_.package().options().passPhrase))
        return false;
    if (TNodeData* still = window_.model().nodeData(target)) {
        still->AccessMark = candidate.AccessMark;
        window_.model().itemChanged(target);
    }
    window_.navigator().setKeyboardNavigation(false);
    window_.navigator().focusChanged();
    return true;
}

void TreeCommands::setBookmark(int slot)
{
    const TNodeData* data = window_.model().nodeData(window_.tree().currentIndex());
    if (!data || slot < 0)
        return;
    QStringList& bookmarks = window_.package().settings().bookmarks;
    // The list is padded with "-1" entries up to bookmarkCount; goToBookmark skips these because
    // they are not positive.
    while (bookmarks.size() < PackageSettings::bookmarkCount)
        bookmarks << QStringLiteral("-1");
    // The item ID is stored as text, and the model gets the whole list to mark bookmarked items.
    bookmarks[slot] = QString::number(data->ItemID);
    window_.model().setBookmarks(bookmarks);
    BalloonHint::showAtCursor(QStringLiteral("Bookmark"), QStringLiteral("Bookmark Set"), 2000);
}

void TreeCommands::goToBookmark(int slot)
{
    const QStringList& bookmarks = window_.package().settings().bookmarks;
    bool ok = false;
    // An empty or missing slot fails toInt, so ok is false and nothing happens.
    const qint32 id = bookmarks.value(slot).toInt(&ok);
    if (ok && id > 0)
        window_.navigator().GoToItem(id);
}

// Keys that never start or extend the filter, even when they produce printable text. Key_S is
// listed, so an unmodified S does not start filtering.
bool TreeCommands::IsReservedKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_S:
    case Qt::Key_F3:
        return true;
    default:
        return false;
    }
}

void TreeCommands::ApplyFilterKey(const QString& text)
{
    QLineEdit& box = window_.filterBox();
    box.show();
    box.raise();
    // Appending to the existing text fires textChanged, and with it the model's filter, once for
    // each key.
    box.setText(box.text() + text.toUpper());
    box.setFocus();
    // The cursor goes to the end, so the next key typed into the box appends.
    box.setCursorPosition(int(box.text().size()));
}

bool TreeCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only key, focus-in, mouse-press and shortcut-override events are looked at; all others pass
    // through untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease && event->type() != QEvent::FocusIn &&
        event->type() != QEvent::MouseButtonPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    // The rename and filter boxes sit inside the tree, where its shortcuts apply: keys typed
    // there (Insert, Shift+Insert to paste, Ctrl+Delete) are the box's, not a tree command's.
    if (event->type() == QEvent::ShortcutOverride) {
        if ((watched == &window_.nameEditor() || watched == &window_.filterBox()) &&
            isTreeShortcut(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return false;
    }
    // Viewport events always pass on after this check, so the view still handles the click.
    if (watched == window_.tree().viewport()) {
        // A click ends a keyboard navigation whose key release went elsewhere: the clicked item is
        // shown, also when it is the one the keys had reached (then no focus change follows).
        if (event->type() == QEvent::MouseButtonPress && window_.navigator().keyboardNavigation()) {
            window_.navigator().setKeyboardNavigation(false);
            // Queued, so focusChanged runs after the view has made the clicked item current.
            QTimer::singleShot(0, this, [this] { window_.navigator().focusChanged(); });
        }
        return false;
    }
    if (watched == &window_.tree()) {
        if (event->type() == QEvent::FocusIn) {
            window_.navigator().setKeyboardNavigation(false);
            // Focus coming back to the tree cancels an open rename without applying it.
            if (window_.nameEditor().isVisible())
                finishRename(false);
            return false;
        }
        // Keys the rename or filter box leaves unhandled (F2, Enter) pass on to the tree, their
        // parent; they were typed in the box and are no tree command.
        const QWidget* focus = QApplication::focusWidget();
        if (focus && focus != &window_.tree() && window_.tree().isAncestorOf(focus))
            return false;
        if (event->type() == QEvent::KeyPress)
            return treeKeyPress(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::KeyRelease)
            return treeKeyRelease(static_cast<QKeyEvent*>(event));
        return false;
    }
    if (watched == &window_.nameEditor() && event->type() == QEvent::KeyPress)
        return nameEditorKey(static_cast<QKeyEvent*>(event));
    if (watched == &window_.filterBox() && event->type() == QEvent::KeyRelease)
        return filterBoxKeyRelease(static_cast<QKeyEvent*>(event));
    return false;
}

// True when the pressed key combination exactly matches the shortcut of any action on the tree.
// Actions without a shortcut are skipped.
bool TreeCommands::isTreeShortcut(const QKeyEvent* event) const
{
    const QKeySequence pressed(event->keyCombination());
    const QList<QAction*> actions = window_.tree().actions();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction* action) {
        return !action->shortcut().isEmpty() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch;
    });
}

bool TreeCommands::treeKeyPress(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad flag is dropped, so keypad arrows and keypad Enter count as unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (isNavigationKey(key) && modifiers == Qt::NoModifier) {
        if (key == Qt::Key_Right) {
            const TNodeData* data = window_.model().nodeData(window_.tree().currentIndex());
            // Right on a locked item unlocks it instead of expanding it. Returning true keeps the
            // view from acting on the key.
            if (data && data->isLocked()) {
                UnlockFocused();
                return true;
            }
        }
        // Focus events wait for the key release, so holding the key loads nothing on the way.
        window_.navigator().setKeyboardNavigation(true);
        return false;
    }
    if (key == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        StartRename(); // the view's own editor is never used
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        UnlockFocused();
        return true;
    }
    // Sees every press that reaches this point; its answer is used only when Escape is released.
    escapeToTray_.hidesOn(&window_.tree(), event);
    // Ctrl with a digit is a bookmark command: with Shift as well it sets the bookmark, without
    // Shift it goes to it.
    if (const int slot = bookmarkSlot(event); slot >= 0 && (modifiers & Qt::ControlModifier)) {
        // Done on the digit's release, with the modifiers of its press: Ctrl or Shift may be
        // released first.
        pendingBookmark_ = {slot, (modifiers & Qt::ShiftModifier) != 0};
        return true;
    }
    if (key == Qt::Key_Escape)
        return true; // handled on release
    // Any modifier other than Shift, such as Ctrl or Alt, leaves the key to the tree and its
    // shortcuts.
    if (modifiers & ~Qt::ShiftModifier)
        return false;
    const QString text = event->text();
    // Only a printable character that is not a reserved key starts or extends the filter.
    if (IsReservedKey(key) || text.isEmpty() || !text.at(0).isPrint())
        return false;
    ApplyFilterKey(text);
    return true;
}

bool TreeCommands::treeKeyRelease(QKeyEvent* event)
{
    // Auto-repeat releases arrive while the key is still held; ignoring them defers loading until
    // the real release.
    if (event->isAutoRepeat())
        return false;
    const int key = event->key();
    if (isNavigationKey(key)) {
        if (window_.navigator().keyboardNavigation()) {
            // Only the end of a navigation started on press runs focusChanged, once, for the item
            // reached.
            window_.navigator().setKeyboardNavigation(false);
            window_.navigator().focusChanged();
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        if (window_.filterBox().isVisible()) {
            window_.filterBox().clear();
            window_.filterBox().hide();
            window_.tree().setFocus();
        } else if (escapeToTray_.hidesOn(&window_.tree(), event)) {
            window_.hideToTray();
        }
        return true;
    }
    const int slot = bookmarkSlot(event);
    // Only the release of the same digit whose press was recorded acts. The release of another
    // digit leaves the pending bookmark in place.
    if (slot >= 0 && pendingBookmark_ && pendingBookmark_->slot == slot) {
        const PendingBookmark pressed = *pendingBookmark_;
        pendingBookmark_.reset();
        if (pressed.set)
            setBookmark(slot);
        else
            goToBookmark(slot);
        return true;
    }
    return false;
}

bool TreeCommands::nameEditorKey(QKeyEvent* event)
{
    // Enter applies the new name; Escape drops it. Both end the rename and return focus to the
    // tree.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        finishRename(true);
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        finishRename(false);
        return true;
    }
    return false;
}

bool TreeCommands::filterBoxKeyRelease(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return false;
    if (event->key() == Qt::Key_Escape) {
        window_.filterBox().clear();
        window_.filterBox().hide();
        window_.tree().setFocus();
        return true;
    }
    // Up and Down hand focus back to the tree and keep the filter text, so the user can move
    // through the filtered items.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        window_.tree().setFocus();
        return true;
    }
    return false;
}

} // namespace nw::gui
