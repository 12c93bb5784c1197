#pragma once

#include "Outcome.h"
#include "PackageArchive.h"
#include "PackageSettings.h"
#include "XmlPart.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace nw {

// Items on their way from one package into another: the items' records, what their kinds keep
// beside them, and the package the items come from.
struct BranchSource
{
    // The items' Main.xml records, in the order in which they get their new IDs.
    std::vector<pugi::xml_node> records;
    // The first record is the branch's root: its parent is the target's, whatever it says.
    bool firstIsRoot = false;
    // The source's part of each kind that keeps one, by item type; a kind missing here has no
    // records in the source.
    std::map<qint32, const XmlPart*> typeParts;
    // Every member of the source as stored.
    QStringList memberNames;
};

// The package the items go into.
struct BranchTarget
{
    // The IDs start after these; the copy gives them back advanced.
    PackageCounters counters;
    // The parent of every item whose parent is not one of the items.
    qint32 parentId = 0;
    // The IDs something in the target already uses, for the counter given, or nullopt when the
    // target cannot tell; asked only once a counter has reached its end (see allocateId).
    std::function<std::optional<std::set<qint32>>(qint32 PackageCounters::*counter)> idsInUse;
};

// What the copy adds to the target: every ID new from the target's counters, every record whole
// but for its IDs, every member under the new IDs. A failure (an item without a valid ID, two
// items of one ID, items that are each other's ancestors, a counter without a free ID) names the
// problem and gives nothing else.
struct [[nodiscard]] BranchCopy : Outcome
{
    XmlPart mainRecords{"NWMainList"};     // the items' records, in the order given
    std::map<qint32, XmlPart> typeRecords; // by item type: the records for the target's part of the kind
    std::vector<MemberCopy> members;
    PackageCounters counters; // the target's counters after the copy
    std::vector<qint32> newIds;
    std::vector<qint32> newParents;
};

// Copies the records as the item kinds describe them (ItemKinds): each item's record of its
// kind's part, the records of its entries and the ones nested in its record with IDs from their
// own counters, and the members named after the item, its entries and nested records.
BranchCopy copyBranch(const BranchSource& source, const BranchTarget& target);

} // namespace nw
