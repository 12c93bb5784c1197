#include "CatalogSearch.h"

#include "CatalogDocument.h"
#include "CatalogFolderTree.h"

#include <cmath>
#include <limits>

namespace nw {

namespace {

// A file's day is the whole part of its day number, which counts the days from the epoch in
// both directions (the fraction always counts forward).
struct DayRange
{
    double first = -std::numeric_limits<double>::infinity();
    double last = std::numeric_limits<double>::infinity();

    bool holds(double fdate) const
    {
        const double day = std::trunc(fdate);
        return day >= first && day <= last;
    }
};

double dayNumber(const QDate& date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

// The path of every folder of the group, by position: the shortest way down the group's tree to
// it, found breadth first from the group. Older documents can hold a number twice (so a folder
// shows in more than one place), a parent that is gone, or folders that only point at each
// other; a folder that cannot be reached from the group starts at the group with what hangs
// below it. Every folder gets one path, and no loop is followed.
std::vector<QString> folderPaths(const CatalogDocument& catalog, int g, const CatalogFolderTree& tree,
                                 const std::vector<CatalogFolderTree::Link>& links)
{
    const QString groupName = catalog.ReadGroup(g)->Name;
    std::vector<QString> paths(links.size());
    std::vector<bool> placed(links.size(), false);
    std::vector<int> queue;
    queue.reserve(links.size());
    const auto place = [&](int f, const QString& above) {
        placed[size_t(f)] = true;
        paths[size_t(f)] = above + QLatin1Char('/') + catalog.ReadFolder(g, f)->Name;
        queue.push_back(f);
    };
    const auto placeFrom = [&](size_t next) {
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
            placeFrom(next);
        }
    }
    return paths;
}

} // namespace

bool CatalogQuery::hasCriteria() const
{
    return !name.isEmpty() || minSize || maxSize || fromDate || toDate;
}

std::vector<CatalogMatch> searchCatalog(const CatalogDocument& catalog, const CatalogQuery& query)
{
    std::vector<CatalogMatch> found;
    const auto invalid = [](const std::optional<QDate>& date) { return date && !date->isValid(); };
    if (!query.hasCriteria() || invalid(query.fromDate) || invalid(query.toDate))
        return found;
    DayRange days;
    if (query.fromDate)
        days.first = dayNumber(*query.fromDate);
    if (query.toDate)
        days.last = dayNumber(*query.toDate);
    const qint64 minSize = query.minSize.value_or(std::numeric_limits<qint64>::min());
    const qint64 maxSize = query.maxSize.value_or(std::numeric_limits<qint64>::max());

    for (int g = 0; g < catalog.groupCount(); ++g) {
        const std::vector<CatalogFolderTree::Link> links = catalog.folderLinks(g);
        const CatalogFolderTree tree(catalog.ReadGroup(g)->CItemID, links);
        std::vector<QString> paths; // made for the group's first match, once
        for (const CatalogFolderTree::Visit& visit : tree.depthFirst()) {
            const int f = visit.folder;
            const int files = catalog.fileCount(g, f);
            for (int i = 0; i < files; ++i) {
                // The numbers first: only a file that passes them has its name decoded.
                const std::optional<CatalogDocument::FileStamp> stamp = catalog.fileStamp(g, f, i);
                if (!stamp || stamp->Size < minSize || stamp->Size > maxSize || !days.holds(stamp->FDate))
                    continue;
                QString name = catalog.fileName(g, f, i);
                if (!name.contains(query.name, Qt::CaseInsensitive))
                    continue;
                if (paths.empty())
                    paths = folderPaths(catalog, g, tree, links);
                QString path = paths[size_t(f)] + QLatin1Char('/') + name;
                found.push_back(
                    {std::move(path), std::move(name), stamp->Size, stamp->FDate, g, f, i, links[size_t(f)].itemId});
            }
        }
    }
    return found;
}

bool isCurrent(const CatalogDocument& catalog, const CatalogMatch& match)
{
    const std::optional<CatalogDocument::FileStamp> stamp =
        catalog.fileStamp(match.groupIndex, match.folderIndex, match.fileIndex);
    const std::optional<rCatalogSub> folder = catalog.ReadFolder(match.groupIndex, match.folderIndex);
    return stamp && folder && folder->ItemID == match.folderItemId && stamp->Size == match.size &&
           catalog.fileName(match.groupIndex, match.folderIndex, match.fileIndex) == match.name;
}

} // namespace nw
