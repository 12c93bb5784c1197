/*
 * Searches one catalog item. It reads the item's member through the search's shared read session
 * and parses it into a catalog document, then walks every entry and matches the entry's name and
 * note. The place of each hit is the entry's path in the catalog. A failed read or a damaged
 * document is noted as a problem and gives no hits.
 */
#include "CatalogSearcher.h"

#include "store/MemberReadSession.h"
#include "store/Package.h"
#include "types/catalog/CatalogDocument.h"
#include "types/catalog/CatalogPaths.h"
#include "types/catalog/CatalogStorage.h"
#include "types/catalog/CatalogWalk.h"

namespace nw {

void CatalogSearcher::search(const TNodeData& item, const ContentHits& found)
{
    const MemberRead read = context_.members.readMember(CatalogStorage::memberName(item.ItemID));
    if (!read.ok) {
        noteProblem(read.error);
        return;
    }
    // A member that reads without error but has no bytes gives neither hits nor a problem.
    if (!read.bytes)
        return; // a new catalog, nothing scanned yet
    const CatalogDocument catalog = CatalogDocument::fromStoredBytes(*read.bytes, item.Encoded);
    if (catalog.isDamaged()) {
        noteProblem(QStringLiteral("%1: %2: %3")
                        .arg(context_.package.path(), CatalogStorage::memberName(item.ItemID), catalog.parseError()));
        return;
    }
    // The folder paths are worked out again only when the entry's group differs from the one they
    // were last built for.
    int pathsOfGroup = -1;
    std::vector<QString> folderPaths; // of that group, by position
    bool more = true;
    // The walk itself cannot be stopped, so once `found` wants no more, each later entry returns
    // at once.
    walkCatalog(catalog, [&](const rCatalogSub& entry, int) {
        if (!more)
            return;
        if (entry.GroupIndex != pathsOfGroup) {
            pathsOfGroup = entry.GroupIndex;
            folderPaths = catalogFolderPaths(catalog, pathsOfGroup);
        }
        QString place = entry.Name;
        QString note = entry.Note;
        if (entry.isGroup()) {
            if (const std::optional<rCatalog> group = catalog.ReadGroup(entry.GroupIndex))
                note = group->Description;
        } else if (entry.isFolder()) {
            // A folder's place is its own path, looked up by its list index; a file's place is its
            // folder's path with the file's name added below it.
            place = folderPaths.at(size_t(entry.ListIndex));
        } else {
            place = catalogPathBelow(folderPaths.at(size_t(entry.folderIndex)), entry.Name);
        }
        // The note is searched only while the name search still wants more; a false from either
        // ends the walk.
        more = searchText(entry.Name, place, found) && searchText(note, place, found);
    });
}

} // namespace nw
