#pragma once

#include "KindSearcher.h"

#include "types/syntax/SyntaxStorage.h"

namespace nw {

// Syntax items: the source text of the item's member, deciphered for a protected item the
// search may read.
class SyntaxSearcher : public KindSearcher
{
public:
    explicit SyntaxSearcher(SearchContext& context);
    void search(const TNodeData& item, const ContentHits& found) override;

private:
    SyntaxStorage storage_;
};

} // namespace nw
