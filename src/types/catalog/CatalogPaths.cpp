/*
 * Derives display paths for a group's folders by a breadth-first walk of its CatalogFolderTree. A
 * folder with a stored Source keeps it; any other takes its parent's path plus its name, so each
 * is placed only after its parent in queue order.
 */
#include "CatalogPaths.h"

#include "CatalogDocument.h"
#include "CatalogFolderTree.h"

namespace nw {

QString catalogPathBelow(const QString& path, const QString& name)
{
    // Backslash only when the path has one and no slash: "C:\Scans" gives "C:\Scans\a", while a
    // mixed or empty path uses "/".
    const QChar separator =
        path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/')) ? QLatin1Char('\\') : QLatin1Char('/');
    return path.endsWith(separator) ? path + name : path + separator + name;
}

std::vector<QString> catalogFolderPaths(const CatalogDocument& catalog, int g)
{
    const std::optional<rCatalog> group = catalog.ReadGroup(g);
    const std::vector<CatalogFolderTree::Link> links = catalog.folderLinks(g);
    const CatalogFolderTree tree(group ? group->CItemID : 0, links);
    const QString groupName = group ? group->Name : QString();
    std::vector<QString> paths(links.size());
    std::vector<bool> placed(links.size(), false);
    std::vector<int> queue; // breadth first: the first way down to a folder is the shortest
    queue.reserve(links.size());
    const auto place = [&](int f, const QString& above) {
        // Marked before queuing, so no folder enters the queue twice.
        placed[size_t(f)] = true;
        const std::optional<rCatalogSub> folder = catalog.ReadFolder(g, f);
        const QString source = folder ? folder->Source : QString();
        paths[size_t(f)] = source.isEmpty() ? catalogPathBelow(above, folder ? folder->Name : QString()) : source;
        queue.push_back(f);
    };
    const auto placeFrom = [&](size_t next) {
        // Indices, not iterators: place appends to the queue while this loop runs.
        for (; next < queue.size(); ++next) {
            const int above = queue[next];
            for (const int f : tree.children(links[size_t(above)].itemId)) {
                if (!placed[size_t(f)])
                    place(f, paths[size_t(above)]);
            }
        }
    };
    for (const int f : tree.topLevel()) {
        if (!placed[size_t(f)])
            place(f, groupName);
    }
    placeFrom(0);
    for (int f = 0; f < int(links.size()); ++f) {
        if (!placed[size_t(f)]) {
            const size_t next = queue.size();
            place(f, groupName);
            // Walks only the part of the queue this start added.
            placeFrom(next);
        }
    }
    return paths;
}

} // namespace nw
