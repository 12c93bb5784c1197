#pragma once

#include "KindSearcher.h"
#include "TextMatcher.h"

#include "types/contacts/ContactStorage.h"

#include <unordered_map>

namespace nw {

// Contact items, as the contact editor shows them. A field matches when it equals the search
// text exactly (case counts, the whole value, whatever the options say); the address matches
// where it holds the search text in any case, also inside a word.
class ContactSearcher : public KindSearcher
{
public:
    explicit ContactSearcher(SearchContext& context);
    void plan(const std::vector<const TNodeData*>& items) override;
    void search(const TNodeData& item, const ContentHits& found) override;

private:
    Contact contactOf(const TNodeData& item);
    void readBatchFrom(std::size_t first);

    ContactStorage storage_;
    TextMatcher addressMatcher_;
    std::vector<const TNodeData*> planned_;
    std::size_t nextPlanned_ = 0;
    std::unordered_map<qint32, Contact> batch_; // the planned contacts read so far, not searched yet
};

} // namespace nw
