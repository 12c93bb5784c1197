#pragma once

#include "ContactStorage.h"

#include "store/ItemCreation.h"
#include "store/NodeData.h"
#include "store/Outcome.h"

#include <functional>
#include <vector>

namespace nw {

class Package;

// Contacts leave and enter the package through the storage, never through an editor: exporting
// walks the item records of a branch, importing creates items and stores their records.

// Whether the user may read an item: its password was given in this run, or it has none.
using ItemReadable = std::function<bool(const TNodeData&)>;

struct BranchContacts
{
    std::vector<TNodeData> items; // the contact items, in tree order
    std::vector<Contact> contacts;
    int skippedLocked = 0; // protected items not unlocked; nothing below them is read either
};

// The contact items of the branch rooted at the item (the root itself included), in the order
// the tree shows them under the sort type; deleted items and what lies below a locked item are
// left out. An item without a record gives a contact of its caption alone.
BranchContacts contactsOfBranch(Package& package, qint32 rootId, const QString& sortType, const ItemReadable& readable);

// The name a contact's new item gets: "Ann Lee", "Lee" without a first name, the e-mail address
// without either, else the name every unnamed item gets.
QString contactItemName(const Contact& contact);

struct [[nodiscard]] ImportedContacts : Outcome
{
    std::vector<TNodeData> items; // the new items, in the contacts' order; also after a failure
};

// One new contact item per contact under the parent (0: the top level), named by its caption or,
// without one, as above, stored for the next
// package save. Stops at the first item that cannot be created; the ones before it stay.
ImportedContacts importContacts(Package& package, qint32 parentId, const std::vector<Contact>& contacts);

} // namespace nw
