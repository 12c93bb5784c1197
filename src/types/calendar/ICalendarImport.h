#pragma once

#include "CalendarEntry.h"

#include "store/NodeData.h"
#include "store/Outcome.h"

#include <vector>

namespace nw {

class CalendarStorage;

// What importing a file's entries into a calendar did.
struct [[nodiscard]] EntryImport : Outcome
{
    int added = 0;
    int updated = 0;
    int skipped = 0;
};

// Whether the incoming copy of an entry is newer than the one held: a higher SEQUENCE, or the same
// one with a later LAST-MODIFIED (a copy that says nothing of when it changed is not newer).
bool isNewerCopy(const TCalNodeData& incoming, const TCalNodeData& held);

// The entries into the item, by their UIDs: one the calendar does not hold (or none) is added; one
// it holds updates that entry in its place when newer, and is skipped otherwise. An entry of the
// same file met again counts as held. Stops at the first entry that cannot be stored.
EntryImport importEntries(CalendarStorage& storage, TNodeData& item, const std::vector<TCalNodeData>& incoming);

} // namespace nw
