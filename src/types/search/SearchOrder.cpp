/*
 * Builds the list of items a search visits by walking the current Main.xml records depth first
 * with an explicit stack. pushSorted drops deleted children, sorts the rest as the tree does and
 * pushes them reversed; the loop pops one item at a time, records it with its path and pushes its
 * children when it may open.
 */
#include "SearchOrder.h"

#include "store/ItemIndex.h"
#include "store/ItemOrder.h"
#include "store/Package.h"
#include "store/TreeLoading.h"

#include <algorithm>

namespace nw {

std::vector<SearchItem> searchOrder(Package& package, const QString& sortType, const SearchAccess& mayRead)
{
    TXMLNWRootListDef& list = package.mainList();
    const std::set<qint32>& deleted = package.deletedItems();
    // The package's own index was filled when it opened and knows nothing of later changes.
    ItemIndex index;
    index.FillItemIndex(list);

    struct Pending
    {
        LoadedItem item;
        QString parentPath;
    };
    std::vector<Pending> pending; // a stack: a tree may be as deep as the package is large
    const auto pushSorted = [&](std::vector<LoadedItem> children, const QString& parentPath) {
        // Deleted children are dropped before sorting, so their subtrees are never loaded.
        std::erase_if(children, [&](const LoadedItem& child) { return deleted.count(child.data.ItemID) != 0; });
        std::stable_sort(children.begin(), children.end(), [&](const LoadedItem& a, const LoadedItem& b) {
            return CompareItems(a.data, b.data, sortType) < 0;
        });
        // Pushed last to first, so the first sorted child is popped next and a parent's children
        // follow it in the tree's order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(Pending{std::move(*it), parentPath});
    };
    pushSorted(BuildTopLevel(list, index), {});

    std::vector<SearchItem> order;
    order.reserve(std::size_t(index.rowCount()));
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        QString path = next.parentPath.isEmpty() ? next.item.data.Caption
                                                 : next.parentPath + QLatin1Char('/') + next.item.data.Caption;
        // A protected item itself stays in the order; only its children depend on mayRead, and an
        // empty mayRead opens none.
        const bool opens = !next.item.data.isProtected() || (mayRead && mayRead(next.item.data));
        if (next.item.hasChildren && opens)
            pushSorted(loadChildItems(next.item.data.ItemID, index, list), path);
        order.push_back(SearchItem{std::move(next.item.data), std::move(path)});
    }
    return order;
}

} // namespace nw
