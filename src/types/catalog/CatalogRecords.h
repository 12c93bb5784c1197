#pragma once

#include <QString>

namespace nw {

// A group of a catalog in memory: one scan, or a group made by hand.
struct rCatalog
{
    qint32 CItemID = 0;
    qint32 CLinkID = -1; // always -1
    qint32 Count = 0;    // written back unchanged, never used
    QString Name;
    QString Description;

    friend bool operator==(const rCatalog&, const rCatalog&) = default;
};

enum class CatalogEntryKind
{
    Group,
    Folder,
    File,
};

// A folder or file of a catalog, and the data of every node of the catalog's tree and file list.
// Positions say where the record stands now; deleting a record moves those after it, so a copy
// that still holds the old positions is stale.
struct rCatalogSub
{
    static constexpr qint32 groupParentId = -1; // ParentID of a group node
    static constexpr qint32 folderAttr = 16;
    static constexpr qint32 fileAttr = 32;
    static constexpr qint32 readOnlyAttr = 1;
    static constexpr qint32 hiddenAttr = 2;

    QString Name;
    qint32 ItemID = 0;   // folders and groups: a number from the catalog counter; files: 0
    qint32 ParentID = 0; // folders: the parent folder's or group's ItemID; files: 0; groups: -1
    qint64 Size = 0;     // bytes, exact (the stored "Size" holds only the low 32 bits)
    qint32 Attr = 0;
    double FDate = 0; // days since 30 December 1899, the time of day as the fraction
    QString Image;    // a picture file's bytes in Base64 (MIME lines), empty without one
    QString Note;
    QString Source;         // folders: the full path the folder was scanned from
    QString Ext;            // the picture's extension with its dot (".jpg")
    qint32 aTpe = 0;        // index into the properties dialog's type list
    qint32 ListIndex = -1;  // position in its own list: group, folder in its group, file in its folder
    qint32 GroupIndex = -1; // position of the group that holds it (a group's own position)
    // Of our own: which list the record is in, and for a file the position of its folder in the
    // group, so that a file row alone says where it is written back.
    CatalogEntryKind kind = CatalogEntryKind::Folder;
    qint32 folderIndex = -1; // a folder's own position, a group's -1

    bool isGroup() const { return kind == CatalogEntryKind::Group; }
    bool isFolder() const { return kind == CatalogEntryKind::Folder; }
    bool isFile() const { return kind == CatalogEntryKind::File; }

    friend bool operator==(const rCatalogSub&, const rCatalogSub&) = default;
};

} // namespace nw
