/*
 * Searches calendar items by matching each stored entry's name, location, plain description and
 * moved-occurrence texts, every hit placed at the entry's name.
 */
#include "CalendarSearcher.h"

#include "types/calendar/RuleText.h"

namespace nw {

CalendarSearcher::CalendarSearcher(SearchContext& context) : KindSearcher(context), storage_(context.package)
{
    // A failed load is only noted; the searcher is still built.
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        noteProblem(loaded.error);
}

void CalendarSearcher::search(const TNodeData& item, const ContentHits& found)
{
    for (const TCalNodeData& entry : storage_.entries(item)) {
        // The short-circuiting "||" stops at the first false result, so later fields and entries
        // go unsearched.
        if (!searchText(entry.Name, entry.Name, found) || !searchText(entry.Location, entry.Name, found) ||
            !searchText(plainText(entry.Description), entry.Name, found))
            return;
        // A moved occurrence's own title or place is the entry's too.
        for (const QString& text : occurrenceTexts(entry.FullRule)) {
            if (!searchText(text, entry.Name, found))
                return;
        }
    }
}

} // namespace nw
