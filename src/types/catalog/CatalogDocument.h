#pragma once

#include "CatalogFolderTree.h"
#include "CatalogRecords.h"

#include "store/XmlPart.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace nw {

// One catalog in memory (`aXmlCatalog`): groups, each with a flat list of folders, each folder
// with its files, addressed by position (g = group, f = folder in its group, i = file in its
// folder).
//
// Texts are written and read with the catalog item's own marker. When Windows-1252 cannot hold
// a text written under marker 1, every text of the document moves to marker 2 (UTF-16), which
// holds all; marker() then changes and the item's record must follow.
//
// A position out of range is refused (nullopt, -1 or false); nothing is written then. A
// document that was present but did not parse is damaged: it is empty, refuses every change
// and must never be written back.
class CatalogDocument
{
public:
    static constexpr const char* documentElement = "NWCollectionList";

    // A new, empty catalog.
    explicit CatalogDocument(int marker);
    // The stored member's bytes; bytes that do not parse give an empty catalog marked damaged.
    static CatalogDocument fromStoredBytes(const QByteArray& bytes, int marker);
    // An empty catalog marked damaged: its member exists but could not be read.
    static CatalogDocument unreadable(const QString& why, int marker);

    CatalogDocument(CatalogDocument&&) noexcept = default;
    CatalogDocument& operator=(CatalogDocument&&) noexcept = default;

    int marker() const { return marker_; }
    bool isDamaged() const { return part_.isDamaged(); }
    const QString& parseError() const { return part_.parseError(); }
    // The member's bytes: the markup without declaration, UTF-8, CR LF line ends.
    QByteArray storedForm() const { return part_.storedForm(); }

    int groupCount() const { return int(groups_.size()); }
    int folderCount(int g) const;
    int fileCount(int g, int f) const;

    // Each gives the new record's position.
    int AddGroup(const rCatalog& group);
    int AddFolder(int g, const rCatalogSub& folder);
    int AddFile(int g, int f, const rCatalogSub& file);

    // Each field is read on its own: a number that does not convert reads as 0 (an `FDate` as 0
    // too), so one bad value never hides the rest of the record. A missing "Size64" leaves the
    // 32-bit "Size", read as unsigned; a "Size64" that no longer matches "Size" (another writer
    // changed the size) gives way to it.
    std::optional<rCatalog> ReadGroup(int g) const;
    std::optional<rCatalogSub> ReadFolder(int g, int f) const;
    std::optional<rCatalogSub> ReadFile(int g, int f, int i) const;
    // Fields of a file as ReadFile gives them, for looking through every file of a large catalog
    // without reading whole records (pictures among them). Empty or nullopt out of range.
    struct FileStamp
    {
        qint64 Size = 0;
        double FDate = 0;
    };
    std::optional<FileStamp> fileStamp(int g, int f, int i) const;
    QString fileName(int g, int f, int i) const;
    // The group as the catalog tree shows it: ParentID -1, Attr 16, both positions g.
    std::optional<rCatalogSub> groupNode(int g) const;
    std::vector<rCatalogSub> readFolders(int g) const;
    std::vector<rCatalogSub> readFiles(int g, int f) const;
    // The numbers of the group's folders, for its tree.
    std::vector<CatalogFolderTree::Link> folderLinks(int g) const;

    bool WriteGroup(int g, const rCatalog& group);
    bool WriteFolder(int g, int f, const rCatalogSub& folder);
    bool WriteFile(int g, int f, int i, const rCatalogSub& file);

    // Each removes the record with everything inside it; the records after it move up one place.
    bool DeleteGroup(int g);
    // The folder goes with its files and with the folders below it (see
    // CatalogFolderTree::subtree), which nothing could show any more.
    bool DeleteFolder(int g, int f);
    bool DeleteFile(int g, int f, int i);
    void ClearCatalog();

    // The numbers of every group and folder, from which the catalog counter must stay clear.
    std::set<qint32> numbersInUse() const;
    qint32 highestNumber() const;

private:
    struct FolderSlot
    {
        pugi::xml_node node;
        std::optional<std::vector<pugi::xml_node>> files; // indexed on first use
    };
    struct GroupSlot
    {
        pugi::xml_node node;
        std::optional<std::vector<FolderSlot>> folders; // indexed on first use
    };

    CatalogDocument(XmlPart part, int marker);
    void indexGroups();
    std::vector<FolderSlot>* folders(int g) const;
    std::vector<pugi::xml_node>* files(int g, int f) const;
    pugi::xml_node folderNode(int g, int f) const;
    pugi::xml_node fileNode(int g, int f, int i) const;
    rCatalogSub readEntry(pugi::xml_node node) const;
    void writeEntry(pugi::xml_node node, const rCatalogSub& entry);
    void writeGroup(pugi::xml_node node, const rCatalog& group);
    // Moves the document to marker 2 when marker 1 cannot hold one of the texts.
    void holdTexts(std::initializer_list<QStringView> texts);
    void moveToUtf16();

    XmlPart part_;
    int marker_;
    // Positions resolve through these, never by counting siblings, so reading every record of a
    // large catalog stays linear.
    mutable std::vector<GroupSlot> groups_;
};

} // namespace nw
