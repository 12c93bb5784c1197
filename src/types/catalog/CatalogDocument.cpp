/*
 * Reads and writes a catalog held as an XML tree. Group records sit at the root, each group has an
 * nwCatItems list of folder records, and each folder has such a list of file records. Callers
 * address records by index. Those indexes come from cached vectors of nodes: the groups are listed
 * on construction, while a group's folders and a folder's files are listed on first access. The
 * add and delete methods change the tree and these caches together so the two stay in step. Stored
 * texts are encoded under the document's marker, and every write method does nothing once the part
 * is marked damaged.
 */
#include "CatalogDocument.h"

#include "CatalogDate.h"
#include "CatalogText.h"

#include "store/StoredText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace nw {

namespace {

constexpr const char* groupElement = "NWRoot1";
constexpr const char* folderElement = "NWRoot";
constexpr const char* fileElement = "Filez";
constexpr const char* listElement = "nwCatItems";

// A missing element gives an empty string.
QString valueOf(pugi::xml_node node, const char* name)
{
    return QString::fromUtf8(node.child(name).child_value());
}

// A missing or unparsable value reads as 0.
qint32 intOf(pugi::xml_node node, const char* name)
{
    return parseStoredInt(node.child(name).child_value()).value_or(0);
}

// Trims blanks at both ends and allows one leading '+', though not "+-". An empty text, trailing
// characters or an overflow gives nullopt.
std::optional<qint64> int64From(const char* begin)
{
    const char* end = begin + std::strlen(begin);
    while (begin < end && std::strchr(" \t\r\n", *begin))
        ++begin;
    while (end > begin && std::strchr(" \t\r\n", end[-1]))
        --end;
    if (begin < end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    qint64 value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

quint32 low32(qint64 value)
{
    return quint32(quint64(value) & 0xFFFFFFFFu);
}

// Other writers read "Size" as a 32-bit signed number, so it holds the low 32 bits of the size;
// the exact size beside it where those are not the whole size.
void writeSize(pugi::xml_node node, qint64 size)
{
    // The low 32 bits go into Size as a signed value. For 3 GiB (3221225472) Size holds
    // -1073741824 and Size64 holds 3221225472, while 1000 gives Size 1000 and removes any Size64.
    setChildInt(node, "Size", qint32(low32(size)));
    const bool fits = size >= 0 && size <= std::numeric_limits<qint32>::max();
    if (fits) {
        node.remove_child("Size64");
        return;
    }
    // On first use Size64 is placed right after Size.
    if (!node.child("Size64"))
        node.insert_child_after("Size64", node.child("Size"));
    setChildInt(node, "Size64", size);
}

// From the texts of "Size" and "Size64" ("" for a missing one).
qint64 sizeFrom(const char* storedText, const char* exactText)
{
    const std::optional<qint64> stored = int64From(storedText);
    const std::optional<qint64> exact = int64From(exactText);
    // Size64 is trusted only when Size is missing or its low 32 bits agree with it. A Size
    // rewritten by a writer that does not know Size64 therefore wins over a stale Size64.
    if (exact && (!stored || low32(*exact) == low32(*stored)))
        return *exact;
    if (!stored)
        return 0;
    // A size of 2 GiB and more that an older writer kept in 32 bits: the bits are those of the
    // unsigned size, which is right up to 4 GiB.
    if (*stored < 0 && *stored >= std::numeric_limits<qint32>::min())
        return *stored + (qint64(1) << 32);
    return *stored;
}

qint64 readSize(pugi::xml_node node)
{
    return sizeFrom(node.child("Size").child_value(), node.child("Size64").child_value());
}

// Parsers drop the CR of each CR LF; the picture keeps its MIME lines in memory as written.
QString mimeLines(QString base64)
{
    // Only a text with no CR at all is converted, so text that already has mixed endings is left
    // as it is.
    if (base64.contains(QLatin1Char('\n')) && !base64.contains(QLatin1Char('\r')))
        base64.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return base64;
}

pugi::xml_node listOf(pugi::xml_node node)
{
    pugi::xml_node list = node.child(listElement);
    // The list element is created on the first folder or file added under a node.
    return list ? list : node.append_child(listElement);
}

} // namespace

CatalogDocument::CatalogDocument(int marker) : CatalogDocument(XmlPart(documentElement), marker) {}

CatalogDocument::CatalogDocument(XmlPart part, int marker) : part_(std::move(part)), marker_(marker)
{
    // Run on every construction, so groups_ always matches the root's group records.
    indexGroups();
}

CatalogDocument CatalogDocument::fromStoredBytes(const QByteArray& bytes, int marker)
{
    return CatalogDocument(XmlPart::fromStoredBytes(bytes, documentElement), marker);
}

CatalogDocument CatalogDocument::unreadable(const QString& why, int marker)
{
    XmlPart part(documentElement);
    part.markDamaged(why);
    return CatalogDocument(std::move(part), marker);
}

void CatalogDocument::indexGroups()
{
    groups_.clear();
    // A group's folders stay unlisted until folders() first asks for them.
    forEachRecord(part_.root(), groupElement, [&](pugi::xml_node node) { groups_.push_back({node, std::nullopt}); });
}

// Fills the cache inside a const method, so groups_ has to be mutable. The returned pointer lives
// in groups_ and is invalidated when AddGroup or DeleteGroup reshapes it.
std::vector<CatalogDocument::FolderSlot>* CatalogDocument::folders(int g) const
{
    if (g < 0 || g >= int(groups_.size()))
        return nullptr;
    GroupSlot& group = groups_[size_t(g)];
    if (!group.folders) {
        group.folders.emplace();
        forEachRecord(group.node.child(listElement), folderElement, [&](pugi::xml_node node) {
            group.folders->push_back({node, std::nullopt});
        });
    }
    return &*group.folders;
}

std::vector<pugi::xml_node>* CatalogDocument::files(int g, int f) const
{
    std::vector<FolderSlot>* list = folders(g);
    if (!list || f < 0 || f >= int(list->size()))
        return nullptr;
    FolderSlot& folder = (*list)[size_t(f)];
    if (!folder.files) {
        folder.files.emplace();
        forEachRecord(folder.node.child(listElement), fileElement,
                      [&](pugi::xml_node node) { folder.files->push_back(node); });
    }
    return &*folder.files;
}

pugi::xml_node CatalogDocument::folderNode(int g, int f) const
{
    const std::vector<FolderSlot>* list = folders(g);
    return list && f >= 0 && f < int(list->size()) ? (*list)[size_t(f)].node : pugi::xml_node();
}

pugi::xml_node CatalogDocument::fileNode(int g, int f, int i) const
{
    const std::vector<pugi::xml_node>* list = files(g, f);
    return list && i >= 0 && i < int(list->size()) ? (*list)[size_t(i)] : pugi::xml_node();
}

int CatalogDocument::folderCount(int g) const
{
    const std::vector<FolderSlot>* list = folders(g);
    return list ? int(list->size()) : 0;
}

int CatalogDocument::fileCount(int g, int f) const
{
    const std::vector<pugi::xml_node>* list = files(g, f);
    return list ? int(list->size()) : 0;
}

void CatalogDocument::holdTexts(std::initializer_list<QStringView> texts)
{
    // When every text fits the current marker nothing changes. Otherwise the whole document moves
    // to UTF-16 before any field is encoded, so all stored texts share one marker.
    if (std::all_of(texts.begin(), texts.end(), [&](QStringView text) { return markerHolds(marker_, text); }))
        return;
    moveToUtf16();
}

void CatalogDocument::moveToUtf16()
{
    const auto recode = [&](pugi::xml_node node, const char* name) {
        // Only elements that exist are rewritten. Each one is decoded with the old marker_, which
        // is why marker_ changes only after the walk.
        if (node.child(name))
            setChildText(node, name, EncodeStoredText(decodeCatalogText(valueOf(node, name), marker_), Utf16Marker));
    };
    const auto recodeEntry = [&](pugi::xml_node node) {
        recode(node, "Name");
        recode(node, "Note");
        recode(node, "Source");
    };
    forEachRecord(part_.root(), groupElement, [&](pugi::xml_node group) {
        recode(group, "Name");
        recode(group, "Description");
        forEachRecord(group.child(listElement), folderElement, [&](pugi::xml_node folder) {
            recodeEntry(folder);
            forEachRecord(folder.child(listElement), fileElement, recodeEntry);
        });
    });
    marker_ = Utf16Marker;
}

void CatalogDocument::writeGroup(pugi::xml_node node, const rCatalog& group)
{
    // Called before encoding, so the marker_ used below is the final one.
    holdTexts({group.Name, group.Description});
    setChildInt(node, "nwCItemID", group.CItemID);
    setChildInt(node, "nwCLinkID", group.CLinkID);
    setChildInt(node, "nwCount", group.Count);
    setChildText(node, "Name", EncodeStoredText(group.Name, marker_));
    setChildText(node, "Description", EncodeStoredText(group.Description, marker_));
}

void CatalogDocument::writeEntry(pugi::xml_node node, const rCatalogSub& entry)
{
    holdTexts({entry.Name, entry.Note, entry.Source});
    setChildText(node, "Name", EncodeStoredText(entry.Name, marker_));
    setChildInt(node, "ItemID", entry.ItemID);
    setChildInt(node, "nwParentID", entry.ParentID);
    writeSize(node, entry.Size);
    setChildInt(node, "Attr", entry.Attr);
    setChildText(node, "FDate", fdateText(entry.FDate));
    setChildText(node, "Image", entry.Image);
    setChildText(node, "Note", EncodeStoredText(entry.Note, marker_));
    setChildText(node, "Source", EncodeStoredText(entry.Source, marker_));
    setChildInt(node, "aTpe", entry.aTpe);
    setChildText(node, "Ext", entry.Ext);
}

rCatalogSub CatalogDocument::readEntry(pugi::xml_node node) const
{
    rCatalogSub entry;
    // Missing elements read as empty or 0, and an unreadable FDate reads as 0.
    entry.Name = decodeCatalogText(valueOf(node, "Name"), marker_);
    entry.ItemID = intOf(node, "ItemID");
    entry.ParentID = intOf(node, "nwParentID");
    entry.Size = readSize(node);
    entry.Attr = intOf(node, "Attr");
    entry.FDate = fdateFromText(valueOf(node, "FDate")).value_or(0);
    entry.Image = mimeLines(valueOf(node, "Image"));
    entry.Note = decodeCatalogText(valueOf(node, "Note"), marker_);
    entry.Source = decodeCatalogText(valueOf(node, "Source"), marker_);
    entry.aTpe = intOf(node, "aTpe");
    entry.Ext = valueOf(node, "Ext");
    return entry;
}

int CatalogDocument::AddGroup(const rCatalog& group)
{
    if (isDamaged())
        return -1;
    pugi::xml_node node = part_.root().append_child(groupElement);
    writeGroup(node, group);
    // A new group's folder list is empty rather than unlisted, since its nwCatItems does not exist
    // yet.
    groups_.push_back({node, std::vector<FolderSlot>()});
    return int(groups_.size()) - 1;
}

int CatalogDocument::AddFolder(int g, const rCatalogSub& folder)
{
    std::vector<FolderSlot>* list = folders(g);
    if (!list || isDamaged())
        return -1;
    pugi::xml_node node = listOf(groups_[size_t(g)].node).append_child(folderElement);
    writeEntry(node, folder);
    list->push_back({node, std::vector<pugi::xml_node>()});
    return int(list->size()) - 1;
}

int CatalogDocument::AddFile(int g, int f, const rCatalogSub& file)
{
    std::vector<pugi::xml_node>* list = files(g, f);
    if (!list || isDamaged())
        return -1;
    pugi::xml_node node = listOf(folderNode(g, f)).append_child(fileElement);
    writeEntry(node, file);
    list->push_back(node);
    return int(list->size()) - 1;
}

std::optional<rCatalog> CatalogDocument::ReadGroup(int g) const
{
    if (g < 0 || g >= int(groups_.size()))
        return std::nullopt;
    const pugi::xml_node node = groups_[size_t(g)].node;
    rCatalog group;
    group.CItemID = intOf(node, "nwCItemID");
    group.CLinkID = intOf(node, "nwCLinkID");
    group.Count = intOf(node, "nwCount");
    group.Name = decodeCatalogText(valueOf(node, "Name"), marker_);
    group.Description = decodeCatalogText(valueOf(node, "Description"), marker_);
    return group;
}

std::optional<rCatalogSub> CatalogDocument::groupNode(int g) const
{
    const std::optional<rCatalog> group = ReadGroup(g);
    if (!group)
        return std::nullopt;
    rCatalogSub node;
    // Presents a group as a tree entry with a fixed parent id and the folder attribute. Size,
    // FDate and the other file fields keep their defaults.
    node.kind = CatalogEntryKind::Group;
    node.Name = group->Name;
    node.ItemID = group->CItemID;
    node.ParentID = rCatalogSub::groupParentId;
    node.Attr = rCatalogSub::folderAttr;
    node.ListIndex = g;
    node.GroupIndex = g;
    return node;
}

std::optional<rCatalogSub> CatalogDocument::ReadFolder(int g, int f) const
{
    const pugi::xml_node node = folderNode(g, f);
    if (!node)
        return std::nullopt;
    rCatalogSub folder = readEntry(node);
    folder.kind = CatalogEntryKind::Folder;
    folder.ListIndex = f;
    folder.GroupIndex = g;
    folder.folderIndex = f;
    return folder;
}

std::optional<rCatalogSub> CatalogDocument::ReadFile(int g, int f, int i) const
{
    const pugi::xml_node node = fileNode(g, f, i);
    if (!node)
        return std::nullopt;
    rCatalogSub file = readEntry(node);
    file.kind = CatalogEntryKind::File;
    file.ListIndex = i;
    file.GroupIndex = g;
    file.folderIndex = f;
    return file;
}

QString CatalogDocument::fileName(int g, int f, int i) const
{
    const pugi::xml_node node = fileNode(g, f, i);
    return node ? decodeCatalogText(valueOf(node, "Name"), marker_) : QString();
}

std::optional<CatalogDocument::FileStamp> CatalogDocument::fileStamp(int g, int f, int i) const
{
    const pugi::xml_node node = fileNode(g, f, i);
    if (!node)
        return std::nullopt;
    // One pass over the record's elements: looking each up by name would walk them three times.
    // The first of each name counts, as in ReadFile.
    pugi::xml_node size, size64, fdate;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (!size && std::strcmp(name, "Size") == 0)
            size = child;
        else if (!size64 && std::strcmp(name, "Size64") == 0)
            size64 = child;
        else if (!fdate && std::strcmp(name, "FDate") == 0)
            fdate = child;
    }
    // A missing element is a null node whose child_value is "", so the size and FDate both come
    // out as 0.
    return FileStamp{sizeFrom(size.child_value(), size64.child_value()),
                     fdateFromText(QByteArrayView(fdate.child_value())).value_or(0)};
}

std::vector<rCatalogSub> CatalogDocument::readFolders(int g) const
{
    std::vector<rCatalogSub> found;
    const int count = folderCount(g);
    found.reserve(size_t(count));
    for (int f = 0; f < count; ++f)
        found.push_back(*ReadFolder(g, f));
    return found;
}

std::vector<rCatalogSub> CatalogDocument::readFiles(int g, int f) const
{
    std::vector<rCatalogSub> found;
    const int count = fileCount(g, f);
    found.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        found.push_back(*ReadFile(g, f, i));
    return found;
}

// The item and parent ids come in list order. CatalogFolderTree builds on them when DeleteFolder
// finds a subtree, and numbersInUse reads them as well.
std::vector<CatalogFolderTree::Link> CatalogDocument::folderLinks(int g) const
{
    std::vector<CatalogFolderTree::Link> links;
    if (const std::vector<FolderSlot>* list = folders(g)) {
        links.reserve(list->size());
        for (const FolderSlot& folder : *list)
            links.push_back({intOf(folder.node, "ItemID"), intOf(folder.node, "nwParentID")});
    }
    return links;
}

bool CatalogDocument::WriteGroup(int g, const rCatalog& group)
{
    if (g < 0 || g >= int(groups_.size()) || isDamaged())
        return false;
    writeGroup(groups_[size_t(g)].node, group);
    return true;
}

bool CatalogDocument::WriteFolder(int g, int f, const rCatalogSub& folder)
{
    const pugi::xml_node node = folderNode(g, f);
    if (!node || isDamaged())
        return false;
    writeEntry(node, folder);
    return true;
}

bool CatalogDocument::WriteFile(int g, int f, int i, const rCatalogSub& file)
{
    const pugi::xml_node node = fileNode(g, f, i);
    if (!node || isDamaged())
        return false;
    writeEntry(node, file);
    return true;
}

bool CatalogDocument::DeleteGroup(int g)
{
    if (g < 0 || g >= int(groups_.size()) || isDamaged())
        return false;
    // Removing the group node drops its folders and files with it. Later groups move down by one
    // index.
    part_.root().remove_child(groups_[size_t(g)].node);
    groups_.erase(groups_.begin() + g);
    return true;
}

bool CatalogDocument::DeleteFolder(int g, int f)
{
    std::vector<FolderSlot>* list = folders(g);
    if (!list || f < 0 || f >= int(list->size()) || isDamaged())
        return false;
    // These are the positions of folder f and the folders below it, as CatalogFolderTree finds
    // them from the links. Each one is removed from both the tree and the cache.
    const std::vector<int> doomed = CatalogFolderTree::of(*this, g).subtree(f);
    // From the last position back, so the positions still to come stay valid.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const pugi::xml_node node = (*list)[size_t(*it)].node;
        // Removed through the node's own parent, whichever list element holds it.
        node.parent().remove_child(node);
        list->erase(list->begin() + *it);
    }
    return true;
}

bool CatalogDocument::DeleteFile(int g, int f, int i)
{
    std::vector<pugi::xml_node>* list = files(g, f);
    if (!list || i < 0 || i >= int(list->size()) || isDamaged())
        return false;
    const pugi::xml_node node = (*list)[size_t(i)];
    node.parent().remove_child(node);
    list->erase(list->begin() + i);
    return true;
}

void CatalogDocument::ClearCatalog()
{
    if (isDamaged())
        return;
    // Only the group records are removed; any other child of the root stays.
    for (const GroupSlot& group : groups_)
        part_.root().remove_child(group.node);
    groups_.clear();
}

std::set<qint32> CatalogDocument::numbersInUse() const
{
    // Holds group nwCItemIDs and folder ItemIDs only; file ItemIDs are not included. A missing id
    // counts as 0.
    std::set<qint32> numbers;
    for (int g = 0; g < groupCount(); ++g) {
        numbers.insert(intOf(groups_[size_t(g)].node, "nwCItemID"));
        for (const CatalogFolderTree::Link& link : folderLinks(g))
            numbers.insert(link.itemId);
    }
    return numbers;
}

qint32 CatalogDocument::highestNumber() const
{
    const std::set<qint32> numbers = numbersInUse();
    // The result never drops below 0, so with no records, or only negative ids, it is 0.
    return numbers.empty() ? 0 : std::max(0, *numbers.rbegin());
}

} // namespace nw
