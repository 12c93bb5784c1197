/*
 * Reads the contacts of a branch out of a package and creates contact items from contacts.
 * Exporting walks the tree depth first from the root through a freshly filled item index, collects
 * the contact items in display order, and then has ContactStorage show them as contacts. Importing
 * creates each item with createItem and stores its contact through ContactStorage.
 */
#include "ContactExchange.h"

#include "store/ItemIndex.h"
#include "store/ItemKinds.h"
#include "store/ItemOrder.h"
#include "store/ItemRecords.h"
#include "store/Package.h"

#include <algorithm>

namespace nw {

namespace {

// The branch as Main.xml has it now: the package's own index is filled when the package opens and
// knows nothing of items created or moved since.
struct BranchWalk
{
    Package& package;
    ItemIndex index;
    const QString& sortType;
    const ItemReadable& readable;
};

void collectBranch(BranchWalk& walk, const TNodeData& item, BranchContacts& into)
{
    Package& package = walk.package;
    // A deleted item is passed over with its whole subtree and is not counted as skipped.
    if (package.deletedItems().count(item.ItemID))
        return;
    // A locked item counts once, and its children are never loaded.
    if (item.isProtected() && !walk.readable(item)) {
        ++into.skippedLocked;
        return;
    }
    // Items of other types are not collected but are still walked, so contacts below them are
    // found.
    if (item.ItemType == ContactItem)
        into.items.push_back(item);
    std::vector<LoadedItem> children = loadChildItems(item.ItemID, walk.index, package.mainList());
    // stable_sort keeps the loaded order among children that compare equal under the sort type.
    std::stable_sort(children.begin(), children.end(), [&](const LoadedItem& a, const LoadedItem& b) {
        return CompareItems(a.data, b.data, walk.sortType) < 0;
    });
    for (const LoadedItem& child : children)
        collectBranch(walk, child.data, into);
}

} // namespace

BranchContacts contactsOfBranch(Package& package, qint32 rootId, const QString& sortType, const ItemReadable& readable)
{
    BranchContacts branch;
    // A missing root gives an empty result, with no error and nothing skipped.
    const std::optional<TNodeData> root = ReadItemRecordById(rootId, package.mainList());
    if (!root)
        return branch;
    BranchWalk walk{package, {}, sortType, readable};
    walk.index.FillItemIndex(package.mainList());
    collectBranch(walk, *root, branch);
    ContactStorage storage(package);
    for (ContactStorage::Shown& shown : storage.ShowItems(branch.items))
        branch.contacts.push_back(std::move(shown.contact));
    return branch;
}

QString contactItemName(const Contact& contact)
{
    if (!contact.name.isEmpty())
        return contact.surname.isEmpty() ? contact.name : contact.name + QLatin1Char(' ') + contact.surname;
    if (!contact.surname.isEmpty())
        return contact.surname;
    if (!contact.email.isEmpty())
        return contact.email;
    if (!contact.emails.isEmpty())
        return contact.emails.first();
    return unnamedCaption();
}

ImportedContacts importContacts(Package& package, qint32 parentId, const std::vector<Contact>& contacts)
{
    ImportedContacts imported;
    // 0 means the top level and is never looked up; any other parent must have a record and must
    // not be deleted.
    if (parentId != 0 &&
        (findRecordPosition(parentId, package.mainList()) < 0 || package.deletedItems().count(parentId)))
        return {Outcome::failure(QStringLiteral("there is no item %1 to add the contacts to").arg(parentId)), {}};
    ContactStorage storage(package);
    for (const Contact& contact : contacts) {
        NewItemRequest request;
        // A caption of blanks alone counts as none; a caption that is kept is not trimmed.
        request.caption = contact.caption.trimmed().isEmpty() ? contactItemName(contact) : contact.caption;
        request.typeName = itemTypeName(ContactItem);
        request.parentId = parentId;
        CreatedItem created = createItem(package, request);
        if (!created.ok) {
            imported.ok = false;
            imported.error = created.error;
            return imported;
        }
        TNodeData& item = created.data;
        if (const Outcome stored = storage.StoreNewItem(item, contact, package.options().language); !stored.ok) {
            imported.ok = false;
            imported.error = stored.error;
            return imported;
        }
        imported.items.push_back(item);
    }
    return imported;
}

} // namespace nw
