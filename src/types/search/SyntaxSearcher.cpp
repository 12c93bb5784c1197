/*
 * Loads a syntax item's member through SyntaxStorage and searches its text as one piece, without a
 * place.
 */
#include "SyntaxSearcher.h"

#include "store/MemberReadSession.h"

namespace nw {

SyntaxSearcher::SyntaxSearcher(SearchContext& context) : KindSearcher(context), storage_(context.package) {}

void SyntaxSearcher::search(const TNodeData& item, const ContentHits& found)
{
    const SyntaxStorage::Content content =
        storage_.ShowItem(item, context_.members.readMember(SyntaxStorage::memberName(item.ItemID)));
    // A failed load is noted, yet whatever text came back is still searched.
    if (!content.ok)
        noteProblem(content.error);
    searchText(content.text, {}, found);
}

} // namespace nw
