#pragma once

#include "ItemFrame.h"

#include "store/Outcome.h"

class QCheckBox;

namespace nw::gui {

// A frame that keeps what the user changes in the package: its "Save" box, the changed state of
// the shown item, and the one way a failed store is told. A kind gives its write of the shown
// item (storeShownItem) and says when the content changes; everything else about storing is
// the same for every kind and lives here.
//
// The changed state is set only by the user's edits and cleared only by a store that succeeded
// or by another item being shown. A failed store is told once, in one message naming the item
// and the problem, and the changes stay.
class StoredItemFrame : public ItemFrame
{
    Q_OBJECT

public:
    StoredItemFrame(const FrameContext& context, QWidget* parent);

    bool StoreItem() final;
    // Changed and "Save" ticked: leaving the item stores it.
    bool isChanged() const final;
    bool isChangedForPackageSave() const final;
    bool StoreForPackageSave() final;
    // Changed while "Save" is unticked: leaving drops the changes, but the item is still touched.
    bool dropsChangesOnLeave() const final;
    // Stores the shown item when it has changes to keep (the frame's own save button, the focus
    // leaving its editor) and tells the main window, which touches the item. False only when a
    // store was tried and failed. `evenUnticked`: a save button that stores whatever the box says.
    bool SaveIfModified(bool evenUnticked = false);

    bool hasChanges() const { return changed_; }
    // Null for a kind without the box, whose changes are always kept.
    QCheckBox* saveBox() const { return saveBox_; }

protected:
    // The kind's write of the shown item into the package.
    virtual Outcome storeShownItem(const TNodeData& item) = 0;
    // What the kind calls its items in messages: "document", "sheet".
    virtual QString itemNoun() const = 0;
    // A frame that serves elsewhere (the document editor inside a dialog) stores nothing.
    virtual bool storesIntoPackage() const { return true; }
    // After the changed state changed, for the kind's status display.
    virtual void changedStateShown() {}

    void setChanged(bool changed);
    // The shown item's content could not be read: nothing is stored over it, and changes are
    // dropped, until another item is shown or the kind lifts it.
    void setStoreBlocked(bool blocked);
    bool storeBlocked() const { return storeBlocked_; }
    // The "Save" box, ticked, under the control name the kind gives it.
    QCheckBox* makeSaveBox(const QString& objectName, QWidget* parent);
    // The package save stores the changes even with "Save" unticked (the box governs leaving only).
    void setPackageSaveStoresUnticked(bool on) { packageSaveStoresUnticked_ = on; }
    // Every store, and the kind's own messages, are told under this title.
    static QString messageTitle();

private:
    bool store(bool evenUnticked);
    bool saveTicked() const;

    QCheckBox* saveBox_ = nullptr;
    bool changed_ = false;
    bool storeBlocked_ = false;
    bool packageSaveStoresUnticked_ = false;
    // A failure told in this turn of the event loop: the focus leaving the editor and the
    // leaving step that follows in the same click try once, with one message.
    bool failureJustReported_ = false;
};

} // namespace nw::gui
