#pragma once

#include "store/NodeData.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QFont;

namespace nw {
class Package;
struct AppSettings;
} // namespace nw

namespace nw::gui {

class ItemTreeModel;

// What every frame may use: the open package, the tree of its items, the settings and the
// program's folder (links and word lists are found relative to it).
struct FrameContext
{
    Package* package = nullptr;
    ItemTreeModel* model = nullptr;
    AppSettings* settings = nullptr;
    QString programFolder;
};

// The editor of one item kind, placed on the page whose index is the kind's item type. The main
// window drives every frame through this interface alone.
//
// A frame acts on the item it shows, never on "the focused node": ShowItem records the item, and
// StoreItem and the changed state refer to that item, whatever the tree has focused since.
class ItemFrame : public QWidget
{
    Q_OBJECT

public:
    ItemFrame(const FrameContext& context, QWidget* parent = nullptr) : QWidget(parent), context_(context) {}

    // Opens the kind's type part once per package; kinds without a part do nothing.
    virtual void LoadPart() {}
    // Shows the item and remembers it as the shown item.
    virtual void ShowItem(const TNodeData& item) = 0;
    // Writes the shown item back. False after a failure, which the frame has reported; the
    // changed state then stays set so the user can try again.
    virtual bool StoreItem() { return true; }
    // Empties the editor when the user leaves the item; never sets the changed state.
    virtual void ClearEditor() = 0;
    // Kinds that write a part of their own at the package save, before the package's parts; the
    // type parts the package holds are written by the package itself.
    virtual void SavePart() {}
    // Whether the shown item has changes not stored yet.
    virtual bool isChanged() const { return false; }
    // Before the package is saved or left: the changes kept then, and their store. Most kinds
    // keep what leaving the item keeps; the source editor presses its own save button, which
    // stores whatever its "Save" box says.
    virtual bool isChangedForPackageSave() const { return isChanged(); }
    virtual bool StoreForPackageSave() { return StoreItem(); }
    // Changes the user chose not to keep (the document editor's "Save" unticked): leaving the item
    // drops them, but the item still counts as changed and gets a new modify time.
    virtual bool dropsChangesOnLeave() const { return false; }
    // The package is about to be left (another opened, a new one started, the program closing):
    // work kept outside the package is offered for storing first. False: the user cancelled.
    virtual bool leavingPackage() { return true; }
    // The settings' "Set Default Font" was chosen: kinds that draw with it take it now.
    virtual void defaultFontChosen(const QFont&) {}

    std::optional<TNodeData> shownItem() const { return shown_; }

signals:
    // The frame asks the main window to focus another item (a double click on a child, a link).
    void goToItemRequested(qint32 itemId);
    // A store the frame made on its own (the focus leaving it, its save button): the item is
    // touched as after a leaving step's store.
    void itemStored(qint32 itemId);
    // Escape on the frame's main control hides the main window to the tray.
    void hideToTrayRequested();
    // Texts for the first panels of the main window's status bar, about what the frame focuses.
    void statusTextsChanged(const QStringList& texts);

protected:
    void setShownItem(const TNodeData& item) { shown_ = item; }
    // The kind's storage wrote the item's texts (and its record) under `item.Encoded`: the tree
    // node and the shown copy follow, so that all of them name the marker the texts are in.
    void markerFollows(const TNodeData& item);
    void forgetShownItem() { shown_.reset(); }
    const FrameContext& context() const { return context_; }

private:
    FrameContext context_;
    std::optional<TNodeData> shown_;
};

} // namespace nw::gui
