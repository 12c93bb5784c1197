#pragma once

#include "XmlPart.h"

#include <QStringList>

#include <functional>
#include <set>

namespace nw {

// How the members named after entries and nested records (an archive's files, a calendar's
// iCalendar sources; see ItemKinds) stand against the records that name them.
struct MemberReferences
{
    // Members no record of a live item names, as the names were given: what a change cut short
    // leaves behind, harmless, and removed by compaction.
    QStringList leftovers;
    // Records of live items whose member is missing, and entry IDs two such records share: what
    // a reader of the item would refuse. One line each, naming the part, the item and the member.
    QStringList problems;
};

// The part of a kind by item type; null when the package has none or it is damaged, and then
// nothing is judged by it: without its records every member would look like a leftover.
using TypePartLookup = std::function<const XmlPart*(qint32 type)>;

// `memberNames` as the package lists them (either separator), `itemIds` the items of the item
// list (a record naming another item is not a live one).
MemberReferences checkMemberReferences(const QStringList& memberNames, const std::set<qint32>& itemIds,
                                       const TypePartLookup& typePart);

} // namespace nw
