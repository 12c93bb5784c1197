/*
 * Feeds every group, folder and file record of a catalog to one callback with its listing depth,
 * groups at depth 0.
 */
#include "CatalogWalk.h"

#include "CatalogDocument.h"
#include "CatalogFolderTree.h"

namespace nw {

void walkCatalog(const CatalogDocument& catalog, const std::function<void(const rCatalogSub& entry, int depth)>& visit)
{
    for (int g = 0; g < catalog.groupCount(); ++g) {
        visit(*catalog.groupNode(g), 0);
        for (const CatalogFolderTree::Visit& folder : CatalogFolderTree::of(catalog, g).depthFirst()) {
            visit(*catalog.ReadFolder(g, folder.folder), folder.depth);
            // A folder's files come right after it, ahead of the next folder the walk yields.
            for (int i = 0; i < catalog.fileCount(g, folder.folder); ++i)
                visit(*catalog.ReadFile(g, folder.folder, i), folder.depth + 1);
        }
    }
}

} // namespace nw
