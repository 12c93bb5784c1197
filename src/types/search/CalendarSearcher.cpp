#include "CalendarSearcher.h"

namespace nw {

CalendarSearcher::CalendarSearcher(SearchContext& context) : KindSearcher(context), storage_(context.package)
{
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        noteProblem(loaded.error);
}

void CalendarSearcher::search(const TNodeData& item, const ContentHits& found)
{
    for (const TCalNodeData& entry : storage_.entries(item)) {
        if (!searchText(entry.Name, entry.Name, found) || !searchText(entry.Location, entry.Name, found) ||
            !searchText(plainText(entry.Description), entry.Name, found))
            return;
    }
}

} // namespace nw
