/*
 * Indexes one group's folder links once, so walks never search the list. The constructor fills the
 * two maps every other method reads: children by parent number, in ascending position, and how
 * many nodes carry each number. depthFirst and subtree keep a seen flag per position, which stops
 * a repeated number or a cycle from looping.
 */
#include "CatalogFolderTree.h"

#include "CatalogDocument.h"

#include <algorithm>

namespace nw {

CatalogFolderTree::CatalogFolderTree(qint32 groupNumber, std::vector<Link> links)
    : groupNumber_(groupNumber), links_(std::move(links))
{
    // The group counts as a holder of its own number, so a folder reusing it is shared.
    ++holders_[groupNumber_];
    for (int f = 0; f < int(links_.size()); ++f) {
        children_[links_[size_t(f)].parentId].push_back(f);
        ++holders_[links_[size_t(f)].itemId];
    }
}

CatalogFolderTree CatalogFolderTree::of(const CatalogDocument& catalog, int groupIndex)
{
    const std::optional<rCatalog> group = catalog.ReadGroup(groupIndex);
    // A group that cannot be read gives 0 as the root number.
    return CatalogFolderTree(group ? group->CItemID : 0, catalog.folderLinks(groupIndex));
}

const std::vector<int>& CatalogFolderTree::children(qint32 parentId) const
{
    // A static empty list lets a const lookup return a reference for an unknown number without
    // adding it to the map.
    static const std::vector<int> none;
    const auto found = children_.find(parentId);
    return found == children_.end() ? none : found->second;
}

bool CatalogFolderTree::isShared(qint32 number) const
{
    const auto found = holders_.find(number);
    return found != holders_.end() && found->second > 1;
}

std::vector<CatalogFolderTree::Visit> CatalogFolderTree::depthFirst() const
{
    std::vector<Visit> order;
    order.reserve(links_.size());
    std::vector<bool> seen(links_.size(), false);
    // An explicit stack: a chain of folders as deep as the document makes it costs no recursion.
    std::vector<Visit> stack;
    const auto pushChildren = [&](qint32 parentId, int depth) {
        const std::vector<int>& below = children(parentId);
        // Pushed in reverse so the stack pops them in document order.
        for (auto it = below.rbegin(); it != below.rend(); ++it) {
            if (!seen[size_t(*it)])
                stack.push_back({*it, depth});
        }
    };
    const auto walkFrom = [&]() {
        while (!stack.empty()) {
            const Visit visit = stack.back();
            stack.pop_back();
            // A folder can be pushed more than once before it is popped, when several folders
            // carry its parent's number; only the first pop counts.
            if (seen[size_t(visit.folder)])
                continue;
            seen[size_t(visit.folder)] = true;
            order.push_back(visit);
            pushChildren(links_[size_t(visit.folder)].itemId, visit.depth + 1);
        }
    };
    pushChildren(groupNumber_, 1);
    walkFrom();
    for (int f = 0; f < int(links_.size()); ++f) {
        if (!seen[size_t(f)]) {
            stack.push_back({f, 1});
            walkFrom();
        }
    }
    return order;
}

std::vector<int> CatalogFolderTree::subtree(int folder) const
{
    if (folder < 0 || folder >= int(links_.size()))
        return {};
    std::vector<int> found{folder};
    std::vector<bool> seen(links_.size(), false);
    seen[size_t(folder)] = true;
    for (size_t next = 0; next < found.size(); ++next) {
        const qint32 number = links_[size_t(found[next])].itemId;
        // A shared number's children are never followed, the starting folder's included: its
        // subtree is then the folder alone.
        if (isShared(number))
            continue;
        for (const int child : children(number)) {
            if (!seen[size_t(child)]) {
                seen[size_t(child)] = true;
                found.push_back(child);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace nw
