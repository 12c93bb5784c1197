#pragma once

#include "KindSearcher.h"

#include "types/calendar/CalendarStorage.h"

namespace nw {

// Calendar items: the name, location and description of each stored entry and the texts of its
// moved occurrences (not the entries of
// its iCalendar sources, which live outside the package); the place of a hit is the entry's name.
class CalendarSearcher : public KindSearcher
{
public:
    explicit CalendarSearcher(SearchContext& context);
    void search(const TNodeData& item, const ContentHits& found) override;

private:
    CalendarStorage storage_;
};

} // namespace nw
