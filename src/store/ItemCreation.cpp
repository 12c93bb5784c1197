#include "ItemCreation.h"

#include "ItemRecords.h"
#include "ItemTypes.h"
#include "Package.h"
#include "Passwords.h"
#include "StoredDate.h"
#include "StoredText.h"

namespace nw {

TNodeData createItem(Package& package, const NewItemRequest& request)
{
    if (!request.password.isEmpty() && !isStorablePassword(request.password))
        throw ItemCreationError("The password holds characters that cannot be stored; choose another password.");

    const PackageOptions& options = package.options();
    const ItemTypeChoice* choice = itemTypeChoice(request.typeName);
    PackageCounters& counters = package.counters();
    if (choice) {
        switch (choice->type) {
        case DocumentItem: ++counters.document; break;
        case ContactItem: ++counters.contact; break;
        case CalendarItem: ++counters.calendar; break;
        case SyntaxItem: ++counters.syntax; break;
        default: break;
        }
    }

    TNodeData data;
    data.Caption = request.caption.isEmpty() ? unnamedCaption() : request.caption;
    data.ItemType = itemTypeFromName(request.typeName);
    data.Icon = request.icon.value_or(choice ? choice->defaultIcon : 0);
    data.Encoded = markerForName(data.Caption, markerForLanguage(options.language));
    data.CreationDate = storedDateText(QDate::currentDate());
    data.ModifyDate = data.CreationDate;
    if (!request.password.isEmpty()) {
        data.Password = storedPasswordFor(request.password, options.passPhrase);
        data.AccessMark = TNodeData::dontAskMark();
    }
    data.XmlID = package.mainList().count();
    data.ParentID = request.parentId;
    data.ItemID = package.AllocateItemID();
    AppendItemRecord(package.mainList(), data, parentFromData, options.language);
    package.setModified(true);
    return data;
}

} // namespace nw
