/*
 * A fixed list of the new item dialog's entries, each pairing a name, a default icon, a
 * description and an ItemType value; every lookup runs linearly through this list.
 */
#include "ItemTypes.h"

namespace nw {

const QList<ItemTypeChoice>& itemTypeChoices()
{
    // Built once, on the first call. The list order is the dialog's own and differs from the enum
    // order; the second number is the default icon, not the type.
    static const QList<ItemTypeChoice> choices{
        {QStringLiteral("Folder/Directory"), 0,
         QStringLiteral("Will show a informative window of all children in that tree item"), FolderItem},
        {QStringLiteral("Document"), 1,
         QStringLiteral("Will allow creation of documents which can also import images."), DocumentItem},
        {QStringLiteral("Contact"), 2,
         QStringLiteral("Allows the user to add contact details of someone in a controlled manner."), ContactItem},
        {QStringLiteral("Calendar"), 16, QStringLiteral("Add advanced calendaring options for events and tasks."),
         CalendarItem},
        {QStringLiteral("Syntax Highlighter"), 85, QStringLiteral("Edit documents via a syntax Highlighting scheme."),
         SyntaxItem},
        {QStringLiteral("Archive"), 76, QStringLiteral("Store and edit external files."), ArchiveItem},
        {QStringLiteral("Spreadsheet"), 103, QStringLiteral("Spreadsheet. Can do basic calculations"), SpreadsheetItem},
        {QStringLiteral("Catalog"), 70, QStringLiteral("Catalog. Catalog your cd's/dvd's etc.."), CatalogItem},
    };
    return choices;
}

const ItemTypeChoice* itemTypeChoice(const QString& name)
{
    for (const ItemTypeChoice& choice : itemTypeChoices()) {
        if (choice.name == name)
            return &choice;
    }
    // Names are compared exactly; no match gives nullptr.
    return nullptr;
}

QString itemTypeName(qint32 type)
{
    for (const ItemTypeChoice& choice : itemTypeChoices()) {
        if (choice.type == type)
            return choice.name;
    }
    // A type with no entry gives an empty name.
    return {};
}

qint32 itemTypeFromName(const QString& name)
{
    const ItemTypeChoice* choice = itemTypeChoice(name);
    // An unknown name falls back to a document.
    return choice ? choice->type : DocumentItem;
}

} // namespace nw
