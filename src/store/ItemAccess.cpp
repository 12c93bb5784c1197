/*
 * Decides whether protected items may be reached, and which items a package member holds. stateOf
 * judges one item from its protection and lock, the items unlocked in this run and the given
 * passwords. reach and firstOutOfReach walk up an item's parents to the first state that does not
 * open; firstOutOfReach also shares verdicts across items. itemsHeldByMember turns a member name
 * into a key and finds the items whose records or content it stores, loading type parts through
 * the package.
 */
#include "ItemAccess.h"

#include "BranchCopy.h"
#include "ContentMembers.h"
#include "ItemKinds.h"
#include "ItemRecords.h"
#include "MainList.h"
#include "MemberKey.h"
#include "Package.h"
#include "Passwords.h"

#include <set>
#include <unordered_map>

namespace nw {

ItemAccess::ItemAccess(QHash<qint32, QString> givenPasswords, QString passPhrase)
    : givenPasswords_(std::move(givenPasswords)), passPhrase_(std::move(passPhrase))
{
}

// Given passwords stay empty here, so a locked item not unlocked in this run is NoPassword.
ItemAccess::ItemAccess(UnlockedInRun unlockedInRun) : unlockedInRun_(std::move(unlockedInRun)) {}

// The order matters: an unprotected item is Open, a protected but unlocked one or one unlocked in
// this run is Unlocked, and only then is a given password checked.
ItemAccess::State ItemAccess::stateOf(const TNodeData& item) const
{
    if (!item.isProtected())
        return State::Open;
    if (!item.isLocked() || (unlockedInRun_ && unlockedInRun_(item.ItemID)))
        return State::Unlocked;
    const auto given = givenPasswords_.find(item.ItemID);
    if (given == givenPasswords_.end())
        return State::NoPassword;
    return passwordMatches(item.Password, *given, passPhrase_) ? State::Unlocked : State::WrongPassword;
}

ItemAccess::Verdict ItemAccess::reach(const TNodeData& item, TXMLNWRootListDef& list) const
{
    // A chain of parents that runs in a circle ends where it meets itself: every item on it was
    // asked by then.
    std::set<qint32> asked;
    std::optional<TNodeData> current = item;
    while (current && asked.insert(current->ItemID).second) {
        const State state = stateOf(*current);
        if (!opens(state))
            return Verdict{state, current->ItemID};
        // A parent ID of 0 marks the top. A parent with no readable record also ends the walk,
        // which then returns the default Verdict.
        current = current->ParentID == 0 ? std::nullopt : ReadItemRecordById(current->ParentID, list);
    }
    return Verdict{};
}

// The same upward walk as reach, but it asks only whether the item or any parent is protected,
// whatever the locks or passwords.
bool isUnderProtection(const TNodeData& item, TXMLNWRootListDef& list)
{
    std::set<qint32> asked;
    std::optional<TNodeData> current = item;
    while (current && asked.insert(current->ItemID).second) {
        if (current->isProtected())
            return true;
        current = current->ParentID == 0 ? std::nullopt : ReadItemRecordById(current->ParentID, list);
    }
    return false;
}

// nullopt only when the item itself has no record; a missing parent does not give nullopt.
std::optional<ItemAccess::Verdict> ItemAccess::reach(qint32 itemId, TXMLNWRootListDef& list) const
{
    const std::optional<TNodeData> item = ReadItemRecordById(itemId, list);
    if (!item)
        return std::nullopt;
    return reach(*item, list);
}

std::optional<ItemAccess::Refusal> ItemAccess::firstOutOfReach(const std::vector<qint32>& itemIds,
                                                               TXMLNWRootListDef& list) const
{
    // Each item already walked, with its verdict, so items that share parents read and judge each
    // parent once.
    std::unordered_map<qint32, Verdict> known;
    for (const qint32 itemId : itemIds) {
        // Up to the first item whose verdict is known, or the top; then every item on the way
        // gets the verdict of the nearest lock above it (or its own).
        std::vector<TNodeData> path;
        std::set<qint32> onPath;
        Verdict verdict;
        std::optional<TNodeData> current = ReadItemRecordById(itemId, list);
        while (current && onPath.insert(current->ItemID).second) {
            if (const auto found = known.find(current->ItemID); found != known.end()) {
                verdict = found->second;
                break;
            }
            path.push_back(*current);
            current = current->ParentID == 0 ? std::nullopt : ReadItemRecordById(current->ParentID, list);
        }
        // Goes from the top down. For the path 5, 3, 1 with 1 locked and no password, item 1 gets
        // {NoPassword, 1}, and so do 3 and 5. Were 3 locked too, 3 and 5 would get 3's verdict
        // instead.
        for (auto item = path.rbegin(); item != path.rend(); ++item) {
            if (const State state = stateOf(*item); !opens(state))
                verdict = Verdict{state, item->ItemID};
            known.emplace(item->ItemID, verdict);
        }
        // An empty path means the item has no record or was met on an earlier path. A verdict that
        // did not open there would already have returned, since it passes down to the item the
        // walk began at.
        if (!path.empty() && !verdict.opens())
            return Refusal{itemId, known.at(itemId)};
    }
    return std::nullopt;
}

namespace {

// Reads the main list by index, skipping records that cannot be read, and keeps only one type when
// asked.
std::vector<qint32> everyItem(TXMLNWRootListDef& list, std::optional<qint32> ofType = std::nullopt)
{
    std::vector<qint32> ids;
    for (int i = 0; i < list.count(); ++i) {
        const std::optional<TNodeData> item = ReadItemRecord(i, list);
        if (item && (!ofType || item->ItemType == *ofType))
            ids.push_back(item->ItemID);
    }
    return ids;
}

// The items of the part's records whose entry or nested record the member is; a damaged part
// cannot tell, so it counts as every item of the kind's.
std::vector<qint32> itemsOfRecordMembers(Package& package, const ItemKind& kind, const QString& key)
{
    // Without an entry ID from the key and without nested records, no record of this kind can hold
    // the member.
    const std::optional<qint32> entryId = kind.entryMembers ? entryIdOfMember(*kind.entryMembers, key) : std::nullopt;
    if (!entryId && kind.nestedRecords.empty())
        return {};
    const XmlPart& part = package.LoadTypePart(kind.type);
    if (part.isDamaged())
        return everyItem(package.mainList(), kind.type);
    std::vector<qint32> ids;
    forEachRecord(part.root(), kind.typePart->recordElement, [&](pugi::xml_node record) {
        const std::optional<qint32> itemId = childInt(record, kind.typePart->itemIdElement);
        if (!itemId)
            return;
        // An absent entry-ID element gives nullopt, which never equals the set entry ID.
        if (entryId && childInt(record, kind.entryMembers->entryIdElement) == entryId)
            ids.push_back(*itemId);
        for (const NestedRecordInfo& nested : kind.nestedRecords) {
            if (!nested.memberName)
                continue;
            forEachRecord(record.child(nested.listElement), nested.recordElement, [&](pugi::xml_node inner) {
                const std::optional<qint32> id = childInt(inner, nested.idElement);
                if (!id)
                    return;
                // A nested record counts when the current or the older name pattern gives the key.
                // The pattern is filled with the item's ID, then the nested record's ID.
                for (const char* pattern : {nested.memberName, nested.olderMemberName}) {
                    if (pattern && memberKeyOf(QString::fromLatin1(pattern).arg(*itemId).arg(*id)) == key)
                        ids.push_back(*itemId);
                }
            });
        }
    });
    return ids;
}

} // namespace

std::vector<qint32> itemsHeldByMember(Package& package, const QString& memberName)
{
    // Every comparison below is on keys, so spellings that memberKeyOf maps alike match.
    const QString key = memberKeyOf(memberName);
    // The main list belongs to every item.
    if (key == QLatin1String("Main.xml"))
        return everyItem(package.mainList());
    if (const std::optional<qint32> id = itemIdOfContentMember(key))
        return {*id};
    // A kind's type part is held by each item with a record in it. Otherwise its entry and nested
    // members are tried, and the first kind with any item wins.
    for (const ItemKind* kind : itemKindsWithParts()) {
        if (key == QLatin1String(kind->typePart->memberName)) {
            const XmlPart& part = package.LoadTypePart(kind->type);
            if (part.isDamaged())
                return everyItem(package.mainList(), kind->type);
            std::vector<qint32> ids;
            forEachRecord(part.root(), kind->typePart->recordElement, [&](pugi::xml_node record) {
                if (const std::optional<qint32> id = childInt(record, kind->typePart->itemIdElement))
                    ids.push_back(*id);
            });
            return ids;
        }
        if (std::vector<qint32> ids = itemsOfRecordMembers(package, *kind, key); !ids.empty())
            return ids;
    }
    // A member that matches nothing is held by no item.
    return {};
}

} // namespace nw
