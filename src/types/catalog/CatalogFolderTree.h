#pragma once

#include <QtGlobal>

#include <unordered_map>
#include <vector>

namespace nw {

class CatalogDocument;

// The numbers that shape one group's folders into a tree: a folder's children are the folders of
// the same group whose ParentID is its ItemID; the group's own folders point at the group's
// number. Built in one pass, so a tree of many thousand folders is shown and walked without
// searching the list for each node.
//
// Documents of older writers can hold the same number twice (a group and a folder, two folders)
// and parents that do not exist; nothing here loops or loses a folder over that.
class CatalogFolderTree
{
public:
    struct Link
    {
        qint32 itemId = 0;
        qint32 parentId = 0;
    };

    // links[f] describes the folder at position f.
    CatalogFolderTree(qint32 groupNumber, std::vector<Link> links);
    static CatalogFolderTree of(const CatalogDocument& catalog, int groupIndex);

    qint32 groupNumber() const { return groupNumber_; }
    int folderCount() const { return int(links_.size()); }

    // Positions of the folders whose ParentID is the number, in document order.
    const std::vector<int>& children(qint32 parentId) const;
    bool hasChildren(qint32 parentId) const { return !children(parentId).empty(); }
    // The group's own folders.
    const std::vector<int>& topLevel() const { return children(groupNumber_); }

    // Every folder in the order a depth-first walk from the group meets it, each once with its
    // depth below the group (1 for the top level). Folders the walk cannot reach (their parent
    // is missing, or they only point at each other) follow at depth 1, each with what hangs
    // below it, so that none is left out.
    struct Visit
    {
        int folder = 0;
        int depth = 1;
    };
    std::vector<Visit> depthFirst() const;

    // The folder and the folders below it that hang from it alone. A folder whose number is also
    // another folder's or the group's shares its children with that node; they stay, as they
    // still show there.
    std::vector<int> subtree(int folder) const;

    // True when the number is held by the group and a folder, or by more than one folder.
    bool isShared(qint32 number) const;

private:
    qint32 groupNumber_;
    std::vector<Link> links_;
    std::unordered_map<qint32, std::vector<int>> children_;
    std::unordered_map<qint32, int> holders_; // number -> how many nodes carry it
};

} // namespace nw
