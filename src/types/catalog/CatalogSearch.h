#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace nw {

class CatalogDocument;

// What to look for among the files of a catalog; every criterion given must hold. A query
// without any criterion finds nothing: listing a whole catalog is no search.
struct CatalogQuery
{
    QString name;                  // part of the file name, in any case; empty: any name
    std::optional<qint64> minSize; // bytes, inclusive
    std::optional<qint64> maxSize; // bytes, inclusive
    std::optional<QDate> fromDate; // last written on this day or later (local time)
    std::optional<QDate> toDate;   // last written on this day or earlier

    bool hasCriteria() const;
};

// One file found, with the positions that lead back to its record.
struct CatalogMatch
{
    // Where the file was when it was scanned: its folder's scanned path and its name. A folder
    // made by hand has no path of its own and takes the one above it with its name; above the
    // topmost folder stands the group's name.
    QString path;
    QString name;
    QString group; // the group's name
    qint64 size = 0;
    double fdate = 0;
    int groupIndex = -1;
    int folderIndex = -1; // in the group's folder list
    int fileIndex = -1;   // in the folder's file list
    qint32 folderItemId = 0;

    friend bool operator==(const CatalogMatch&, const CatalogMatch&) = default;
};

// The files of every group that fit the query: the groups in document order, each group's
// folders in the order its tree is walked (CatalogFolderTree::depthFirst), each folder's files in
// document order. A folder's place is the shortest way the group's tree shows down to it; one
// whose parent is missing, or that only hangs in a loop of folders, starts at the group.
std::vector<CatalogMatch> searchCatalog(const CatalogDocument& catalog, const CatalogQuery& query);

// Whether the match's positions still lead to the file it found: deleting a record moves the
// ones after it, and renaming changes what was found.
bool isCurrent(const CatalogDocument& catalog, const CatalogMatch& match);

} // namespace nw
