/*
 * Keeps at most one catalog in memory, the one of the item whose ID it holds, and connects it to
 * the package: loading it, writing its member and handing out numbers from the package's catalog
 * counter. LoadCatalog comes first. Every command that adds records goes through editable(), which
 * gives null when nothing is loaded or the catalog is damaged, and checks the node it is given
 * with isCurrent. Numbers for several records are all taken, or none, before any record is added.
 * Storing checks the item and the catalog's state, writes or stages the member, then sets
 * item.Encoded to the catalog's marker.
 */
#include "CatalogStorage.h"

#include "CatalogDate.h"
#include "CatalogScan.h"
#include "CatalogScanImport.h"

#include "store/ContentMembers.h"
#include "store/IdAllocation.h"
#include "store/ItemMarkers.h"
#include "store/Package.h"

#include <QDateTime>

namespace nw {

namespace {

double now()
{
    return delphiDateTime(QDateTime::currentDateTime());
}

} // namespace

CatalogStorage::CatalogStorage(Package& package) : package_(package) {}

Outcome CatalogStorage::LoadCatalog(const TNodeData& item)
{
    dropCatalog();
    itemId_ = item.ItemID;
    const QString member = memberName(item.ItemID);
    const MemberRead read = package_.readMember(member);
    Outcome outcome;
    if (!read.ok) {
        // Each of the three branches puts a catalog in place, so the counter step below always has
        // one to ask.
        catalog_.emplace(CatalogDocument::unreadable(read.error, item.Encoded));
        outcome =
            Outcome::failure(QStringLiteral("%1; the catalog is kept unchanged and not saved over").arg(read.error));
    } else if (!read.bytes) {
        // Read without error but no bytes: the member does not exist yet, and the item gets an
        // empty catalog under its own marker.
        catalog_.emplace(item.Encoded);
    } else {
        catalog_.emplace(CatalogDocument::fromStoredBytes(*read.bytes, item.Encoded));
        if (catalog_->isDamaged())
            outcome =
                Outcome::failure(QStringLiteral("%1: %2 cannot be read (%3); it is kept unchanged and not saved over")
                                     .arg(package_.path(), member, catalog_->parseError()));
    }
    // A number in use must never be handed out again, whatever the counter in Config.xml says.
    qint32& counter = package_.counters().catalog;
    // The counter only ever rises: at 40 with 57 the highest number in use, it becomes 57.
    counter = std::max(counter, catalog_->highestNumber());
    return outcome;
}

void CatalogStorage::dropCatalog()
{
    catalog_.reset();
    itemId_ = 0;
}

Outcome CatalogStorage::storable(const TNodeData& item) const
{
    const QString member = memberName(item.ItemID);
    // Without this check, a catalog shown for one item could be written over another item's
    // member.
    if (item.ItemID != itemId_)
        return Outcome::failure(QStringLiteral("%1: %2 was not stored: the catalog shown belongs to another item")
                                    .arg(package_.path(), member));
    if (catalog_->isDamaged())
        return Outcome::failure(
            QStringLiteral("%1: %2 could not be read when it was shown; it is kept unchanged and not saved over")
                .arg(package_.path(), member));
    return {};
}

Outcome CatalogStorage::StoreItem(TNodeData& item)
{
    if (!catalog_)
        return {};
    if (Outcome refused = storable(item); !refused.ok)
        return refused;
    // item.Encoded changes only after a successful write, so a failed write leaves the item's
    // record as it was.
    const Outcome written = package_.writeMember({memberWriterName(item.ItemID), catalog_->storedForm()});
    if (!written.ok)
        return written;
    item.Encoded = catalog_->marker();
    return markerFollowsTexts(package_, item);
}

Outcome CatalogStorage::storeItemWithNextSave(TNodeData& item)
{
    if (!catalog_)
        return {};
    if (Outcome refused = storable(item); !refused.ok)
        return refused;
    // Staging gives no outcome here; only the marker step can fail.
    package_.stageMemberForSave({memberWriterName(item.ItemID), catalog_->storedForm()});
    item.Encoded = catalog_->marker();
    return markerFollowsTexts(package_, item);
}

CatalogDocument* CatalogStorage::editable()
{
    // A damaged catalog gives null, so every command that adds records returns nullopt and changes
    // nothing.
    return catalog_ && !catalog_->isDamaged() ? &*catalog_ : nullptr;
}

std::optional<std::vector<qint32>> CatalogStorage::newCatalogNumbers(int count)
{
    qint32& counter = package_.counters().catalog;
    const qint32 before = counter;
    std::vector<qint32> numbers;
    // A count of zero or less reserves nothing and gives an empty vector.
    numbers.reserve(size_t(std::max(count, 0)));
    // Asked for only once the counter has reached its end, which a real catalog never makes it.
    std::optional<std::set<qint32>> taken;
    // The set of numbers in use is read from the catalog once, on the first call. Each call adds
    // the numbers already taken in this batch, since none of them is in the catalog yet.
    const IdsInUse inUse = [&] {
        if (!taken)
            taken = catalog_ ? catalog_->numbersInUse() : std::set<qint32>();
        taken->insert(numbers.begin(), numbers.end());
        return *taken;
    };
    for (int n = 0; n < count; ++n) {
        const std::optional<qint32> number = allocateId(counter, inUse);
        if (!number) {
            // If the third of three numbers cannot be had, the counter goes back to where it was
            // and the two taken are not used up.
            counter = before;
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<qint32> CatalogStorage::newCatalogNumber()
{
    const std::optional<std::vector<qint32>> numbers = newCatalogNumbers(1);
    // A successful call for one number gives exactly one, so front() has an element.
    return numbers ? std::optional<qint32>(numbers->front()) : std::nullopt;
}

bool CatalogStorage::isCurrent(const rCatalogSub& node) const
{
    if (!catalog_)
        return false;
    std::optional<rCatalogSub> now;
    // A group is found by its group position alone, a folder by its group and list positions, and
    // a file also by its folder's position.
    switch (node.kind) {
    case CatalogEntryKind::Group:
        now = catalog_->groupNode(node.GroupIndex);
        break;
    case CatalogEntryKind::Folder:
        now = catalog_->ReadFolder(node.GroupIndex, node.ListIndex);
        break;
    case CatalogEntryKind::File:
        now = catalog_->ReadFile(node.GroupIndex, node.folderIndex, node.ListIndex);
        break;
    }
    // Files carry no number of their own; their name tells them apart.
    return now && now->ItemID == node.ItemID && (!node.isFile() || now->Name == node.Name);
}

std::optional<rCatalogSub> CatalogStorage::addGroup(const QString& name)
{
    CatalogDocument* catalog = editable();
    if (!catalog)
        return std::nullopt;
    const std::optional<qint32> number = newCatalogNumber();
    if (!number)
        return std::nullopt;
    const int g = catalog->AddGroup({*number, -1, 0, name, QString()});
    std::optional<rCatalogSub> node = catalog->groupNode(g);
    // A group made by hand shows -1 until it is read back.
    node->Attr = -1;
    node->FDate = now();
    return node;
}

std::optional<rCatalogSub> CatalogStorage::addFolder(const rCatalogSub& parent, const QString& name)
{
    CatalogDocument* catalog = editable();
    if (!catalog || parent.isFile() || !isCurrent(parent))
        return std::nullopt;
    const std::optional<qint32> number = newCatalogNumber();
    if (!number)
        return std::nullopt;
    rCatalogSub folder;
    folder.Name = name;
    folder.ItemID = *number;
    folder.ParentID = parent.ItemID;
    folder.Attr = rCatalogSub::folderAttr;
    folder.FDate = now();
    // The position AddFolder gives is read back, so the node returned has its positions set.
    return catalog->ReadFolder(parent.GroupIndex, catalog->AddFolder(parent.GroupIndex, folder));
}

std::optional<rCatalogSub> CatalogStorage::addFile(const rCatalogSub& folder, const QString& name)
{
    CatalogDocument* catalog = editable();
    if (!catalog || !folder.isFolder() || !isCurrent(folder))
        return std::nullopt;
    rCatalogSub file;
    file.Name = name;
    file.Attr = rCatalogSub::fileAttr;
    file.FDate = now();
    // A file takes no number from the counter; its ItemID and ParentID keep their defaults.
    return catalog->ReadFile(folder.GroupIndex, folder.ListIndex,
                             catalog->AddFile(folder.GroupIndex, folder.ListIndex, file));
}

std::optional<rCatalogSub> CatalogStorage::addScanAsGroup(const CatalogScan& scan)
{
    CatalogDocument* catalog = editable();
    if (!catalog || !scan.isComplete())
        return std::nullopt;
    // Every number is taken before anything is added, so a scan goes in whole or not at all.
    std::optional<std::vector<qint32>> numbers = newCatalogNumbers(1 + CatalogScanImport::numbersNeeded(scan));
    if (!numbers)
        return std::nullopt;
    const qint32 groupNumber = numbers->front();
    // With the group's number removed, the rest is exactly what CatalogScanImport::add expects.
    numbers->erase(numbers->begin());
    const int g = catalog->AddGroup({groupNumber, -1, 0, scan.groupName(), QString()});
    // The group's own number is the parent of "Root Dir".
    return CatalogScanImport::add(*catalog, g, groupNumber, scan, *numbers);
}

std::optional<rCatalogSub> CatalogStorage::addScanBelow(const CatalogScan& scan, const rCatalogSub& target)
{
    CatalogDocument* catalog = editable();
    // Stale positions are rejected before any number is taken, so a refused scan uses none.
    if (!catalog || !scan.isComplete() || target.isFile() || !isCurrent(target))
        return std::nullopt;
    const std::optional<std::vector<qint32>> numbers = newCatalogNumbers(CatalogScanImport::numbersNeeded(scan));
    if (!numbers)
        return std::nullopt;
    // The target's number becomes the parent of "Root Dir", whether the target is a group or a
    // folder.
    return CatalogScanImport::add(*catalog, target.GroupIndex, target.ItemID, scan, *numbers);
}

} // namespace nw
