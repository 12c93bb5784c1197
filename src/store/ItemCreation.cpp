/*
 * Creates a new item: it checks the password, takes an item ID, counts the creation for the kind,
 * fills the item's fields, appends its record to Main.xml and marks the package modified. Both
 * refusals return before anything in the package changes.
 */
#include "ItemCreation.h"

#include "IdAllocation.h"
#include "ItemKinds.h"
#include "ItemRecords.h"
#include "Package.h"
#include "Passwords.h"
#include "StoredDate.h"
#include "StoredText.h"

namespace nw {

CreatedItem createItem(Package& package, const NewItemRequest& request)
{
    CreatedItem created;
    // The password is checked first, so a refused password leaves the counters and the ID pool
    // untouched.
    if (!request.password.isEmpty() && !isStorablePassword(request.password)) {
        created.ok = false;
        created.error = QStringLiteral("The password holds characters that cannot be stored; choose another password.");
        return created;
    }

    const PackageOptions& options = package.options();
    const ItemKind* kind = itemKindNamed(request.typeName);
    // The ID is taken before the kind's counter goes up, so a full ID pool leaves the counter as
    // it was.
    const std::optional<qint32> itemId = package.AllocateItemID();
    if (!itemId) {
        created.ok = false;
        created.error = QStringLiteral("Every item ID is in use; no item can be added to this package.");
        return created;
    }
    // The count only happens for a name found in the kind table that has a counter. An unknown
    // name gets no count, even though it becomes a document.
    if (kind && kind->createdCount)
        countUp(package.counters().*(kind->createdCount));

    TNodeData& data = created.data;
    data.Caption = request.caption.isEmpty() ? unnamedCaption() : request.caption;
    data.ItemType = itemTypeFromName(request.typeName);
    data.Icon = request.icon.value_or(kind ? kind->defaultIcon : 0);
    // The marker starts from the package language's marker, and markerForName picks the one that
    // can hold the caption.
    data.Encoded = markerForName(data.Caption, markerForLanguage(options.language));
    data.CreationDate = storedDateText(QDate::currentDate());
    data.ModifyDate = data.CreationDate;
    if (!request.password.isEmpty()) {
        data.Password = storedPasswordFor(request.password, options.passPhrase);
        // The creator has just typed the password in this run, so the item is marked to open
        // without asking again.
        data.AccessMark = TNodeData::dontAskMark();
    }
    // The record is appended, so its position is the list's count taken before the append.
    data.XmlID = package.mainList().count();
    data.ParentID = request.parentId;
    data.ItemID = *itemId;
    AppendItemRecord(package.mainList(), data, parentFromData, options.language);
    package.setModified(true);
    return created;
}

} // namespace nw
