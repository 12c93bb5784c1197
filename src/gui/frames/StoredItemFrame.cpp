/*
 * Implements the store logic shared by editor frames: the changed flag, the optional "Save" box
 * and a single report of each failed store. StoreItem, StoreForPackageSave and SaveIfModified all
 * go through store. store refuses to write while a failure is being reported in the same
 * event-loop turn, and it clears the flag without writing when there is nothing to keep. In every
 * other case it calls the kind's storeShownItem.
 */
#include "StoredItemFrame.h"

#include "gui/Prompts.h"

#include <QCheckBox>
#include <QTimer>

namespace nw::gui {

StoredItemFrame::StoredItemFrame(const FrameContext& context, QWidget* parent) : ItemFrame(context, parent) {}

QString StoredItemFrame::messageTitle()
{
    return QStringLiteral("Nodewright");
}

QCheckBox* StoredItemFrame::makeSaveBox(const QString& objectName, QWidget* parent)
{
    saveBox_ = new QCheckBox(QStringLiteral("Save"), parent);
    saveBox_->setObjectName(objectName);
    saveBox_->setChecked(true);
    return saveBox_;
}

bool StoredItemFrame::isChanged() const
{
    return changed_ && !storeBlocked_ && saveTicked();
}

bool StoredItemFrame::dropsChangesOnLeave() const
{
    return changed_ && !storeBlocked_ && !saveTicked();
}

bool StoredItemFrame::isChangedForPackageSave() const
{
    return packageSaveStoresUnticked_ ? changed_ && !storeBlocked_ : isChanged();
}

bool StoredItemFrame::StoreForPackageSave()
{
    return store(packageSaveStoresUnticked_);
}

bool StoredItemFrame::saveTicked() const
{
    // Without a box, every change counts as ticked.
    return !saveBox_ || saveBox_->isChecked();
}

void StoredItemFrame::setChanged(bool changed)
{
    // Only a real transition calls changedStateShown, so the kind's display updates once per
    // change of state.
    if (changed_ == changed)
        return;
    changed_ = changed;
    changedStateShown();
}

void StoredItemFrame::setStoreBlocked(bool blocked)
{
    storeBlocked_ = blocked;
}

bool StoredItemFrame::StoreItem()
{
    return store(false);
}

bool StoredItemFrame::store(bool evenUnticked)
{
    const std::optional<TNodeData> shown = shownItem();
    // Returning false here keeps the changed state: a frame that does not store into the package,
    // or one whose failure was just reported, neither writes nor clears.
    if (!storesIntoPackage() || failureJustReported_)
        return false;
    // Having nothing to write counts as success and clears the flag, which drops the changes. That
    // covers no shown item, a blocked store, or an unticked box without evenUnticked.
    if (!shown || storeBlocked_ || (!evenUnticked && !saveTicked())) {
        setChanged(false);
        return true;
    }
    const Outcome outcome = storeShownItem(*shown);
    if (!outcome.ok) {
        Prompts::instance().warning(this, messageTitle(),
                                    QStringLiteral("The %1 \"%2\" could not be stored; its changes are kept in the "
                                                   "editor.\n%3")
                                        .arg(itemNoun(), shown->Caption, outcome.error));
        failureJustReported_ = true;
        // The flag lasts only until the event loop runs its queued calls, so a second store
        // attempt in the same click returns false silently.
        QTimer::singleShot(0, this, [this] { failureJustReported_ = false; });
        return false;
    }
    setChanged(false);
    return true;
}

bool StoredItemFrame::SaveIfModified(bool evenUnticked)
{
    const std::optional<TNodeData> shown = shownItem();
    const bool toStore = evenUnticked ? changed_ && !storeBlocked_ : isChanged();
    if (!storesIntoPackage() || !shown || !toStore)
        return true;
    if (!store(evenUnticked))
        return false;
    emit itemStored(shown->ItemID);
    return true;
}

} // namespace nw::gui
