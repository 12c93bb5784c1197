#pragma once

#include "types/common/KindStorage.h"

#include "CatalogDocument.h"
#include "CatalogRecords.h"

#include "store/NodeData.h"
#include "store/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace nw {

class Package;
struct CatalogScan;

// The content of catalog items: one member per item ("Cat\ct" + ID + ".xml") holding the whole
// catalog. One catalog is loaded at a time, for the item shown; changes are made in memory and
// reach the package file when the item is stored, at once, not with the package save.
//
// Folder and group numbers come from the package's catalog counter ("nwCatalogCount"), which a
// load raises over every number the catalog already uses, so no number is handed out twice.
class CatalogStorage : public ContentMemberNames<CatalogItem>
{
public:
    explicit CatalogStorage(Package& package);

    // Loads the item's catalog, dropping the one loaded before. A missing member (a new item)
    // gives an empty catalog. A member that exists but cannot be read or parsed gives an empty
    // catalog marked damaged, which refuses changes and is never written back, and a failed
    // outcome naming the member and the problem.
    Outcome LoadCatalog(const TNodeData& item);
    // Drops the loaded catalog without storing it.
    void dropCatalog();

    // The loaded catalog; null when none is.
    CatalogDocument* catalog() { return catalog_ ? &*catalog_ : nullptr; }
    const CatalogDocument* catalog() const { return catalog_ ? &*catalog_ : nullptr; }
    // The item whose catalog is loaded, 0 when none is.
    qint32 loadedItemId() const { return catalog_ ? itemId_ : 0; }

    // Writes the loaded catalog as the item's member. Nothing to do (no catalog loaded) is a
    // success. Refused for another item than the one loaded and for a damaged catalog. When the
    // catalog moved to another marker to keep a text, the item's record and `item.Encoded`
    // follow (its name written in that marker too). A failed write leaves the package file as
    // it was.
    Outcome StoreItem(TNodeData& item);
    // The same for a command that saves the package right after (nwtool): the member goes in with
    // the next save, in one commit with the item's record and the catalog counter, so a failed
    // save leaves neither.
    Outcome storeItemWithNextSave(TNodeData& item);

    // A new folder or group number from the catalog counter; nullopt when every number is in use.
    std::optional<qint32> newCatalogNumber();

    // Whether the node's positions still lead to its record: deleting a record moves the ones
    // after it, and a node that kept the old positions must not be written through.
    bool isCurrent(const rCatalogSub& node) const;

    // The commands that make records, each with its number from the counter. Each gives the new
    // node (positions set), or nullopt when nothing is loaded, the catalog is damaged, the
    // parent's positions are stale or no number is left.
    // A group made by hand: ParentID -1, Attr -1, FDate now.
    std::optional<rCatalogSub> addGroup(const QString& name = QStringLiteral("New Group"));
    // A folder below a group or folder node: Attr 16, FDate now.
    std::optional<rCatalogSub> addFolder(const rCatalogSub& parent, const QString& name = QStringLiteral("New Dir"));
    // A file in a folder node: ItemID and ParentID 0, Attr 32, FDate now.
    std::optional<rCatalogSub> addFile(const rCatalogSub& folder, const QString& name = QStringLiteral("New File"));

    // A finished scan into a new group named by the scanned volume's label, or "New Node"; gives
    // the scan's "Root Dir" node. A cancelled or failed scan changes nothing.
    std::optional<rCatalogSub> addScanAsGroup(const CatalogScan& scan);
    // A finished scan below a group or folder node; gives the "Root Dir" node.
    std::optional<rCatalogSub> addScanBelow(const CatalogScan& scan, const rCatalogSub& target);

private:
    CatalogDocument* editable();
    // Why the loaded catalog may not be written as the item's member; success when it may.
    Outcome storable(const TNodeData& item) const;
    // All or none: the counter is as before when not every number could be had.
    std::optional<std::vector<qint32>> newCatalogNumbers(int count);

    Package& package_;
    std::optional<CatalogDocument> catalog_;
    qint32 itemId_ = 0;
};

} // namespace nw
