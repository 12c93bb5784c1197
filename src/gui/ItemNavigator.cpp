/*
 * Carries the editor pages from one tree item to the next. The leaving step stores and clears the
 * active frame. The showing step gets the frame for the item's type, has it show the item, and
 * switches the stacked widget to it. Frames are made through the factory when first needed and
 * kept one per item type. activeFrame_ is the frame that shows an item. TouchItem stamps the
 * modify time in the Main.xml record and in the loaded node, and marks the package modified.
 */
#include "ItemNavigator.h"

#include "ItemTreeModel.h"
#include "ItemTreeView.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "frames/ItemFrame.h"
#include "widgets/NoItemPage.h"

#include "store/ItemRecords.h"
#include "store/StoredDate.h"

#include <QStackedWidget>

namespace nw::gui {

ItemNavigator::ItemNavigator(MainWindow& window, QStackedWidget& pages, FrameFactory createFrame)
    : window_(window), pages_(pages), noItemPage_(new NoItemPage(&pages)), createFrame_(std::move(createFrame))
{
    pages_.addWidget(noItemPage_);
    pages_.setCurrentWidget(noItemPage_);
}

void ItemNavigator::showNoItem(const QString& message)
{
    noItemPage_->setMessage(message);
    pages_.setCurrentWidget(noItemPage_);
    // The IDs of an item left behind would be taken for those of what is focused now.
    window_.clearItemStatus();
}

QString ItemNavigator::noItemMessage() const
{
    // Empty whenever a frame's page is current, even though the no-item page still holds its last
    // message.
    return pages_.currentWidget() == noItemPage_ ? noItemPage_->message() : QString();
}

ItemFrame* ItemNavigator::frame(int itemType)
{
    // Types outside 0 to itemKindCount-1 have no frame; showCurrentItem then shows the empty
    // no-item page.
    if (itemType < 0 || itemType >= itemKindCount)
        return nullptr;
    // A reference into the array, so the frame the factory makes is kept for later calls; a null
    // from the factory is asked for again next time.
    ItemFrame*& frame = frames_[size_t(itemType)];
    if (!frame)
        frame = createFrame_(itemType);
    return frame;
}

ItemFrame* ItemNavigator::existingFrame(int itemType) const
{
    return itemType >= 0 && itemType < itemKindCount ? frames_[size_t(itemType)] : nullptr;
}

std::optional<TNodeData> ItemNavigator::shownItem() const
{
    return activeFrame_ ? activeFrame_->shownItem() : std::nullopt;
}

void ItemNavigator::focusChanged()
{
    // GoToItem's busy scope holds this back while it moves the tree, then clears keyboard
    // navigation and calls it once at the end.
    if (isBusy() || keyboardNavigation_)
        return;
    const QModelIndex current = window_.tree().currentIndex();
    const TNodeData* data = window_.model().nodeData(current);
    const std::optional<TNodeData> shown = shownItem();
    // The same item is still shown, for example after a re-sort moved its row: there is nothing to
    // store or reload.
    if (data && shown && shown->ItemID == data->ItemID)
        return;
    if (!leaveShownItem()) {
        // The store failed and its item stays shown: the tree focuses it again, so it shows what
        // the page holds, and leaving it again tries again.
        const QModelIndex back = shown ? window_.model().indexOfItem(shown->ItemID) : QModelIndex();
        // Under a busy scope, so that focusChanged, if this change reaches it, returns at once
        // instead of leaving the item again.
        if (back.isValid()) {
            const BusyScope busy(*this);
            window_.tree().setCurrentIndex(back);
        }
        return;
    }
    showCurrentItem();
}

bool ItemNavigator::leaveShownItem()
{
    if (!activeFrame_)
        return true;
    const std::optional<TNodeData> shown = activeFrame_->shownItem();
    // A changed item is stored, then touched. One whose frame drops its changes on leave only gets
    // a new modify time. An unchanged item is left as it is.
    if (shown && activeFrame_->isChanged()) {
        if (!activeFrame_->StoreItem())
            return false;
        TouchItem(shown->ItemID);
    } else if (shown && activeFrame_->dropsChangesOnLeave()) {
        TouchItem(shown->ItemID);
    }
    // Cleared only after a successful store, so a failed one keeps the editor's contents.
    activeFrame_->ClearEditor();
    activeFrame_ = nullptr;
    showNoItem();
    return true;
}

void ItemNavigator::showCurrentItem()
{
    if (isBusy() || keyboardNavigation_)
        return;
    const QModelIndex current = window_.tree().currentIndex();
    const TNodeData* data = window_.model().nodeData(current);
    // A locked item gets no frame, so the unlock message is shown instead.
    ItemFrame* target = data && !data->isLocked() ? frame(data->ItemType) : nullptr;
    // After focusChanged activeFrame_ is already null. On a direct call with the same frame as
    // target, the frame is kept and ShowItem runs over it without a leaving step.
    if (activeFrame_ && activeFrame_ != target && !leaveShownItem())
        return;
    if (data && data->isLocked()) {
        showNoItem(QStringLiteral("\"%1\" is protected by a password.\n\nDouble-click it in the tree, or press "
                                  "Enter, to unlock it.")
                       .arg(data->Caption));
        return;
    }
    if (!target) {
        showNoItem();
        return;
    }
    target->LoadPart();
    target->ShowItem(*data);
    activeFrame_ = target;
    pages_.setCurrentIndex(data->ItemType);
    window_.showItemStatus(data->ItemID, data->ParentID, data->XmlID);
    // Each shown item becomes the package's last node, by its ID as text.
    window_.package().settings().lastNode = QString::number(data->ItemID);
}

bool ItemNavigator::StoreCurrentItem()
{
    // True with nothing to do: no frame shows an item, or nothing changed for the package save.
    if (!activeFrame_ || !activeFrame_->isChangedForPackageSave())
        return true;
    const std::optional<TNodeData> shown = activeFrame_->shownItem();
    if (!activeFrame_->StoreForPackageSave())
        return false;
    if (shown)
        TouchItem(shown->ItemID);
    return true;
}

bool ItemNavigator::leavingPackage()
{
    for (ItemFrame* each : frames_) {
        // Stops at the first frame that cancels; the frames after it are not asked.
        if (each && !each->leavingPackage())
            return false;
    }
    return true;
}

void ItemNavigator::ClearEditors()
{
    for (ItemFrame* each : frames_) {
        if (each)
            each->ClearEditor();
    }
    // Every frame made so far is cleared, not only the active one.
    activeFrame_ = nullptr;
    showNoItem();
}

void ItemNavigator::savePartsOfFrames()
{
    for (ItemFrame* each : frames_) {
        if (each)
            each->SavePart();
    }
}

void ItemNavigator::defaultFontChosen(const QFont& font)
{
    for (ItemFrame* each : frames_) {
        if (each)
            each->defaultFontChosen(font);
    }
}

void ItemNavigator::forgetItems(const std::set<qint32>& itemIds)
{
    const std::optional<TNodeData> shown = shownItem();
    // Only the shown item matters here. Its frame is cleared without storing, and the other frames
    // are left alone.
    if (shown && itemIds.count(shown->ItemID)) {
        activeFrame_->ClearEditor();
        activeFrame_ = nullptr;
        showNoItem();
    }
}

bool ItemNavigator::GoToItem(qint32 itemId)
{
    // Negative IDs are refused before anything is loaded.
    if (itemId < 0)
        return false;
    QModelIndex found;
    {
        // Busy while the model loads the ancestors and the tree scrolls and moves its current
        // index, so no store or load runs along the way; the single focusChanged afterwards does
        // both.
        BusyScope busy(*this);
        found = window_.model().loadItem(itemId);
        if (!found.isValid())
            return false;
        window_.tree().scrollTo(found);
        window_.tree().setCurrentIndex(found);
    }
    // Cleared so that the focusChanged below is not held back by a navigation key counted as held.
    keyboardNavigation_ = false;
    focusChanged();
    return true;
}

bool ItemNavigator::TouchItem(qint32 itemId)
{
    ItemTreeModel& model = window_.model();
    const QModelIndex index = model.indexOfItem(itemId);
    TNodeData* node = model.nodeData(index);
    TXMLNWRootListDef& list = window_.package().mainList();
    TNodeData data;
    // A loaded node gives the data; otherwise the record is looked up in the main list by its
    // position.
    if (node) {
        data = *node;
    } else {
        const int position = findRecordPosition(itemId, list);
        if (position < 0)
            return false;
        const std::optional<TNodeData> read = ReadItemRecord(position, list);
        if (!read)
            return false;
        data = *read;
    }
    data.ModifyDate = storedDateTimeText(QDateTime::currentDateTime());
    // The record is written before the node, so a failed write leaves both with their old time and
    // the package not marked modified.
    if (const Outcome written = WriteItemRecord(list, data, parentFromData); !written.ok) {
        Prompts::instance().warning(&window_, QStringLiteral("Nodewright"),
                                    QStringLiteral("The item could not be marked changed: %1").arg(written.error));
        return false;
    }
    if (node) {
        node->ModifyDate = data.ModifyDate;
        // itemChanged repaints the node, and re-sorts it when its key changed or the tree sorts by
        // type.
        model.itemChanged(index);
    }
    window_.setModified(true);
    window_.RefreshStatus();
    return true;
}

} // namespace nw::gui
