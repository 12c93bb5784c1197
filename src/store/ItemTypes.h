#pragma once

#include <QString>
#include <QStringList>

namespace nw {

enum ItemType : qint32
{
    DocumentItem = 0,
    ContactItem = 1,
    CalendarItem = 2,
    FolderItem = 3,
    SyntaxItem = 4,
    ArchiveItem = 5,
    SpreadsheetItem = 6,
    CatalogItem = 7,
};

// The name of a type as the new item dialog lists it ("Folder/Directory", "Document", ...).
QString itemTypeName(qint32 type);

// Exact comparison with the type names; a name that matches none gives 0 (a document).
qint32 itemTypeFromName(const QString& name);

// One entry of the new item dialog's type list, in list order.
struct ItemTypeChoice
{
    QString name;
    qint32 defaultIcon;
    QString description;
    qint32 type;
};
const QList<ItemTypeChoice>& itemTypeChoices();
const ItemTypeChoice* itemTypeChoice(const QString& name);

} // namespace nw
