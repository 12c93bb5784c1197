#pragma once

#include "store/ItemKinds.h"
#include "store/NodeData.h"

#include <QObject>

#include <array>
#include <functional>
#include <set>

class QStackedWidget;

namespace nw::gui {

class ItemFrame;
class NoItemPage;
class MainWindow;

// The focus change between items. The leaving step stores the item its frame shows (never "the
// focused node", which Qt has already moved) and clears the frame; the showing step lets the
// frame of the new item's kind show it, unless the item is locked.
//
// While the program itself rebuilds the tree (busy) nothing happens; while a navigation key is
// held (keyboard navigation) both steps wait for its release, so only the item where the user
// stops is loaded.
class ItemNavigator : public QObject
{
    Q_OBJECT

public:
    // Makes the frame of an item type in its page; asked once per type, when first needed.
    using FrameFactory = std::function<ItemFrame*(int itemType)>;

    ItemNavigator(MainWindow& window, QStackedWidget& pages, FrameFactory createFrame);

    bool isBusy() const { return busy_ > 0; }
    bool keyboardNavigation() const { return keyboardNavigation_; }
    void setKeyboardNavigation(bool on) { keyboardNavigation_ = on; }

    // Both steps for the tree's current item, unless busy or navigating by keyboard.
    void focusChanged();
    // The leaving step for whatever item a frame shows: store it when changed, then clear.
    // False when the store failed; the item then stays shown so nothing is lost.
    bool leaveShownItem();
    void showCurrentItem();
    // Every frame made so far gets its say before the package is left; false when one cancelled.
    bool leavingPackage();
    // Before a save or a command that replaces the package: store the shown item if changed.
    bool StoreCurrentItem();
    void ClearEditors();
    // At the package save: the frames that keep a part of their own write it.
    void savePartsOfFrames();
    // Every frame made so far hears of the new default font.
    void defaultFontChosen(const QFont& font);
    // Items being deleted: a frame that shows one is cleared without storing it.
    void forgetItems(const std::set<qint32>& itemIds);

    // Focuses the item, loading its ancestors, and shows it. False when it cannot be reached.
    bool GoToItem(qint32 itemId);
    // New modify time in the node and the record; the package is modified.
    bool TouchItem(qint32 itemId);

    // The frame of the type, made now if it does not exist yet.
    ItemFrame* frame(int itemType);
    // Null while the type's frame has not been made.
    ItemFrame* existingFrame(int itemType) const;
    std::optional<TNodeData> shownItem() const;
    // What the pages show while no item is shown (empty, or how to unlock a locked item).
    QString noItemMessage() const;

    // Marks the program's own changes of the tree; nests.
    class BusyScope
    {
    public:
        explicit BusyScope(ItemNavigator& navigator) : navigator_(navigator) { ++navigator_.busy_; }
        ~BusyScope() { --navigator_.busy_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        ItemNavigator& navigator_;
    };

private:
    void showNoItem(const QString& message = {});

    MainWindow& window_;
    QStackedWidget& pages_;
    NoItemPage* noItemPage_;
    FrameFactory createFrame_;
    std::array<ItemFrame*, itemKindCount> frames_{};
    ItemFrame* activeFrame_ = nullptr; // the frame that shows an item, if any
    int busy_ = 0;
    bool keyboardNavigation_ = false;
};

} // namespace nw::gui
