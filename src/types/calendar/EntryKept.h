#pragma once

#include "CalendarEntry.h"

#include <pugixml.hpp>

namespace nw {

// What a calendar entry keeps beside the format's fields (store/KeptBeside), under these keys:
//   uid          its iCalendar UID
//   sequence     SEQUENCE, when not 0
//   modified     LAST-MODIFIED, "yyyyMMddTHHmmssZ"
//   zone         the zone its times were given in (see TCalNodeData::Zone)
//   rule         the full repeat rule as an iCalendar text (TCalNodeData::FullRule)
//   undated      "1" for a task without dates
//   basis        the date, time and repeat fields the rule and "undated" were written with
//   summary      the name exactly, where the stored name holds it only with other line breaks
//   description  the plain description exactly (TCalNodeData::PlainDescription)
// The rule and "undated" describe the date fields: once another writer of the format has changed
// those (the basis no longer matches), the fields hold alone. The exact texts are used while the
// format's fields still say the same, apart from line breaks and blanks.

// Reads the kept values into an entry whose format fields are read already.
void readEntryKept(pugi::xml_node node, TCalNodeData& entry);
// Writes the entry's kept values into its record, after its format fields; `storedName` is the
// name as the stored field gives it back, for telling whether it needs keeping.
void writeEntryKept(pugi::xml_node node, const TCalNodeData& entry, const QString& storedName);

// Whether two texts say the same apart from their line breaks (CR LF, CR, LF) and the blanks and
// line breaks at their ends, as storing in the format may change them.
bool sameTextButForBreaks(const QString& a, const QString& b);

} // namespace nw
