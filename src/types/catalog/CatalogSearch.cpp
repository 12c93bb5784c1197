/*
 * Finds the files of a catalog that fit a query, and later checks whether a found match still
 * points at its record. Each group's folder tree is walked depth first, and each file's size and
 * day are tested before its name is decoded. A group's folder paths are built only when that group
 * has its first match, then looked up by folder position. Query dates become whole day numbers
 * counted from 30 December 1899, the count a file's day number truncates to.
 */
#include "CatalogSearch.h"

#include "CatalogDocument.h"
#include "CatalogFolderTree.h"
#include "CatalogPaths.h"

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

    // trunc, not floor, gives the right day before the epoch: -1.25 is six in the morning of day
    // -1, and trunc gives -1 where floor would give -2.
    bool holds(double fdate) const
    {
        const double day = std::trunc(fdate);
        return day >= first && day <= last;
    }
};

double dayNumber(const QDate& date)
{
    // Day 0 is 30 December 1899, so 1 January 1900 gives 2.
    return double(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

bool CatalogQuery::hasCriteria() const
{
    return !name.isEmpty() || minSize || maxSize || fromDate || toDate;
}

std::vector<CatalogMatch> searchCatalog(const CatalogDocument& catalog, const CatalogQuery& query)
{
    std::vector<CatalogMatch> found;
    // A date that is given but invalid makes the whole query find nothing instead of being
    // ignored.
    const auto invalid = [](const std::optional<QDate>& date) { return date && !date->isValid(); };
    if (!query.hasCriteria() || invalid(query.fromDate) || invalid(query.toDate))
        return found;
    DayRange days;
    if (query.fromDate)
        days.first = dayNumber(*query.fromDate);
    if (query.toDate)
        days.last = dayNumber(*query.toDate);
    // A missing bound becomes the extreme value, so that comparison always passes.
    const qint64 minSize = query.minSize.value_or(std::numeric_limits<qint64>::min());
    const qint64 maxSize = query.maxSize.value_or(std::numeric_limits<qint64>::max());

    for (int g = 0; g < catalog.groupCount(); ++g) {
        const std::vector<CatalogFolderTree::Link> links = catalog.folderLinks(g);
        const rCatalog group = *catalog.ReadGroup(g);
        const CatalogFolderTree tree(group.CItemID, links);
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
                // An empty query name is contained in every name, so it lets any file through.
                if (!name.contains(query.name, Qt::CaseInsensitive))
                    continue;
                if (paths.empty())
                    paths = catalogFolderPaths(catalog, g);
                QString path = catalogPathBelow(paths[size_t(f)], name);
                // The folder's number is kept so that isCurrent can tell when another folder has
                // moved into this position.
                found.push_back({std::move(path), std::move(name), group.Name, stamp->Size, stamp->FDate, g, f, i,
                                 links[size_t(f)].itemId});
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
    // The day is not compared: the folder's number, the size and the name must still agree.
    return stamp && folder && folder->ItemID == match.folderItemId && stamp->Size == match.size &&
           catalog.fileName(match.groupIndex, match.folderIndex, match.fileIndex) == match.name;
}

} // namespace nw
