#pragma once

#include "KindSearcher.h"

#include "types/archive/ArchiveStorage.h"

namespace nw {

// Archive items: the file name of each stored file; the file's bytes are not searched.
class ArchiveSearcher : public KindSearcher
{
public:
    explicit ArchiveSearcher(SearchContext& context);
    void search(const TNodeData& item, const ContentHits& found) override;

private:
    ArchiveStorage storage_;
};

} // namespace nw
