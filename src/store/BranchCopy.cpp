/*
 * Copies a set of item records into another package's numbering and reports what the target must
 * add. Copier works in a fixed order: numberItems checks every old ID and draws a new one for each
 * record, placeItems maps each parent through those new IDs and rejects parent cycles, and
 * copyItem copies each record with its kind's type-part records, entry records and nested records.
 * It also renames the members named after the old IDs. Fresh IDs come from one FreshIds per
 * counter, all advancing the counters held in the result. A CopyProblem thrown at any step is
 * caught in copyBranch, which then returns only the message and the target's untouched counters.
 */
#include "BranchCopy.h"

#include "ContentMembers.h"
#include "IdAllocation.h"
#include "ItemKinds.h"
#include "MemberKey.h"

#include <QHash>

#include <deque>
#include <optional>
#include <unordered_map>

namespace nw {

namespace {

// Thrown anywhere inside Copier to abandon the whole copy; copyBranch turns its text into the
// failed outcome's error.
struct CopyProblem
{
    QString text;
};

// Reads without adding a missing child: the source's parts stay as they are.
std::optional<qint32> storedInt(pugi::xml_node node, const char* name)
{
    // A missing element gives nullopt without parsing; what counts as a number is left to
    // parseStoredInt.
    const pugi::xml_node child = node.child(name);
    return child ? parseStoredInt(child.child_value()) : std::nullopt;
}

// Only text that parses whole as an int above zero gives an ID: "0", "-3" or "12a" give nullopt,
// so a member whose ID slot holds one of these is never noted.
std::optional<qint32> positiveId(const QString& digits)
{
    bool ok = false;
    const qint32 id = digits.toInt(&ok);
    return ok && id > 0 ? std::optional<qint32>(id) : std::nullopt;
}

// A member named after an ID, and where the ID stands in its name, so that the same name can
// carry another ID.
struct NamedMember
{
    // The name exactly as the source stores it, used as the origin of the member copy.
    QString stored;
    // The name as memberKeyOf gives it; idStart and idLength index into this string, not into
    // stored.
    QString key;
    qsizetype idStart = 0;
    qsizetype idLength = 0;

    // Builds the new name from the key, not from the stored name. With key "abc17d", idStart 3 and
    // idLength 2, renamed(5) gives "abc5d"; the new digits replace the old ones whatever the count
    // of either.
    QString renamed(qint32 id) const
    {
        QString name = key;
        return name.replace(idStart, idLength, QString::number(id));
    }
};

using MembersById = std::unordered_map<qint32, NamedMember>;

// The source's members by what they belong to; of several members with one name (in either
// separator) the first counts, as it does when the package is read.
class SourceMembers
{
public:
    // Each name is keyed once, and every kind's content and entry formats are tried on it, so one
    // name can be noted under several kinds when more than one format matches it.
    explicit SourceMembers(const QStringList& names)
    {
        for (const QString& name : names) {
            const QString key = memberKeyOf(name);
            // A later name with a key already seen is skipped, so the first name stays the one
            // that is copied.
            if (byKey_.contains(key))
                continue;
            byKey_.insert(key, name);
            for (const ItemKind& kind : itemKinds()) {
                if (kind.contentMember)
                    note(kind.contentMember, name, key, content_[size_t(kind.type)]);
                if (kind.entryMembers)
                    note(kind.entryMembers->memberName, name, key, entries_[size_t(kind.type)]);
            }
        }
    }

    const NamedMember* content(qint32 type, qint32 id) const { return find(content_[size_t(type)], id); }
    const NamedMember* entry(qint32 type, qint32 id) const { return find(entries_[size_t(type)], id); }
    // The stored name of the member with the key; empty when there is none.
    QString stored(const QString& key) const { return byKey_.value(key); }

private:
    // The name is kept only when the format's ID span is found in the key and holds a positive ID;
    // emplace leaves an ID already noted with its first name.
    static void note(const char* format, const QString& stored, const QString& key, MembersById& into)
    {
        const std::optional<MemberIdSpan> span = memberIdSpan(format, key);
        if (!span)
            return;
        if (const std::optional<qint32> id = positiveId(key.mid(span->start, span->length)))
            into.emplace(*id, NamedMember{stored, key, span->start, span->length});
    }

    static const NamedMember* find(const MembersById& members, qint32 id)
    {
        const auto found = members.find(id);
        return found == members.end() ? nullptr : &found->second;
    }

    // Maps each key to the first stored name that gave it.
    QHash<QString, QString> byKey_;
    // Indexed by item type, so every kind's type must be below itemKindCount; entries_ follows the
    // same rule.
    std::array<MembersById, itemKindCount> content_;
    std::array<MembersById, itemKindCount> entries_;
};

// New IDs of one counter of the target. The IDs in use are asked for once, and only when the
// counter has reached its end; the IDs handed out here join them.
class FreshIds
{
public:
    // counter_ binds to one member of the copy's counters, so each ID handed out advances the
    // counters the result returns; which_ names that counter for idsInUse and for the lookup in
    // freshIds.
    FreshIds(PackageCounters& counters, qint32 PackageCounters::*counter, const BranchTarget& target)
        : counter_(counters.*counter), which_(counter), target_(target)
    {
    }

    std::optional<qint32> next()
    {
        // allocateId draws from the counter and calls the lambda only when it needs the IDs in
        // use. The lambda asks the target once and adds the IDs already handed out, since those
        // exist only in this copy.
        const std::optional<qint32> id = allocateId(counter_, [this] {
            if (!asked_) {
                asked_ = true;
                // Without an idsInUse callback the set is empty. A callback answering nullopt
                // leaves inUse_ empty, and the lambda then returns nullopt on every later call.
                inUse_ = target_.idsInUse ? target_.idsInUse(which_) : std::set<qint32>();
                if (inUse_)
                    inUse_->insert(given_.begin(), given_.end());
            }
            return inUse_;
        });
        // Each ID handed out goes into given_, for a later first ask, and into inUse_ once asked,
        // so the same ID is not returned twice.
        if (id) {
            given_.push_back(*id);
            if (inUse_)
                inUse_->insert(*id);
        }
        return id;
    }

    qint32 PackageCounters::*counter() const { return which_; }

private:
    // A reference into the BranchCopy's counters; that BranchCopy must outlive this object.
    qint32& counter_;
    qint32 PackageCounters::*which_;
    const BranchTarget& target_;
    bool asked_ = false;
    std::optional<std::set<qint32>> inUse_; // nullopt when the target could not tell
    std::vector<qint32> given_;
};

// Holds the state of one copy; run is meant to be called once, since each step reads what the step
// before it filled in.
class Copier
{
public:
    Copier(const BranchSource& source, const BranchTarget& target, BranchCopy& copy)
        : source_(source), target_(target), copy_(copy), members_(source.memberNames)
    {
    }

    // Throws CopyProblem.
    void run()
    {
        // placeItems needs every new ID to translate parents, and copyItem needs both the new IDs
        // and the new parents.
        numberItems();
        placeItems();
        for (size_t i = 0; i < source_.records.size(); ++i)
            copyItem(i);
    }

private:
    // Works in two passes. The first checks every old ID and maps it to its record position, so a
    // bad or repeated ID throws before any new ID is drawn. The second draws one new item ID per
    // record, in record order.
    void numberItems()
    {
        const size_t count = source_.records.size();
        oldIds_.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const pugi::xml_node record = source_.records[i];
            const std::optional<qint32> id = storedInt(record, "nwItemID");
            if (!id || *id <= 0) {
                throw CopyProblem{QStringLiteral("item record %1 has no valid ID (\"%2\")")
                                      .arg(i)
                                      .arg(QString::fromUtf8(record.child("nwItemID").child_value()))};
            }
            // A repeated ID would make the parent lookup ambiguous, so it fails the copy.
            if (!positions_.emplace(*id, i).second)
                throw CopyProblem{QStringLiteral("two items have the ID %1").arg(*id)};
            oldIds_.push_back(*id);
        }
        FreshIds& items = freshIds(&PackageCounters::item);
        copy_.newIds.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const std::optional<qint32> id = items.next();
            if (!id)
                throw CopyProblem{QStringLiteral("every item ID is in use")};
            copy_.newIds.push_back(*id);
        }
    }

    // Parents through the new IDs; a parent outside the items is the target's. Items whose
    // parents lead round in a circle would hang below nothing the tree can reach.
    void placeItems()
    {
        const size_t count = source_.records.size();
        // Each record's parent as a position among the records, or -1 when the parent is outside
        // them.
        std::vector<std::ptrdiff_t> parentAt(count, -1);
        copy_.newParents.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            qint32 parent = target_.parentId;
            // When firstIsRoot is set, the first record keeps the target's parent even if its
            // stored parent is one of the items.
            if (i > 0 || !source_.firstIsRoot) {
                const std::optional<qint32> old = storedInt(source_.records[i], "nwParentID");
                const auto found = old ? positions_.find(*old) : positions_.end();
                // A missing parent, or one that is not among the records, leaves the item under
                // target_.parentId.
                if (found != positions_.end()) {
                    parentAt[i] = std::ptrdiff_t(found->second);
                    parent = copy_.newIds[found->second];
                }
            }
            copy_.newParents.push_back(parent);
        }
        enum : char
        {
            unseen,
            onPath,
            placed
        };
        std::vector<char> state(count, unseen);
        std::vector<size_t> path;
        // Walks up from each item through unseen ancestors. Meeting one still onPath means the
        // walk has come back round, which is a cycle. Example: A's parent is B and B's parent is
        // A. From A the path becomes A, B, then the walk reaches A again, still onPath, so it
        // throws with A's old ID.
        for (size_t i = 0; i < count; ++i) {
            std::ptrdiff_t at = std::ptrdiff_t(i);
            path.clear();
            while (at >= 0 && state[size_t(at)] == unseen) {
                state[size_t(at)] = onPath;
                path.push_back(size_t(at));
                at = parentAt[size_t(at)];
            }
            if (at >= 0 && state[size_t(at)] == onPath)
                throw CopyProblem{QStringLiteral("item %1 is its own ancestor").arg(oldIds_[size_t(at)])};
            // Marking the path placed lets later walks stop at it, so each item is walked only
            // once.
            for (size_t each : path)
                state[each] = placed;
        }
    }

    void copyItem(size_t i)
    {
        const pugi::xml_node record = source_.records[i];
        const qint32 oldId = oldIds_[i];
        const qint32 newId = copy_.newIds[i];
        // The record is copied whole; only its item and parent IDs are overwritten after that.
        pugi::xml_node copied = copy_.mainRecords.root().append_copy(record);
        setChildInt(copied, "nwItemID", newId);
        setChildInt(copied, "nwParentID", copy_.newParents[i]);

        const std::optional<qint32> type = storedInt(record, "nwItemType");
        const ItemKind* kind = type ? itemKind(*type) : nullptr;
        // A missing or unknown type stops here, so such an item carries no members or type
        // records.
        if (!kind)
            return;
        // For a kind that has a created counter, that counter is passed to countUp once per copied
        // item.
        if (kind->createdCount)
            countUp(copy_.counters.*(kind->createdCount));
        // The item's content member is looked up by its old ID and copied under the name carrying
        // the new ID.
        if (const NamedMember* member = members_.content(kind->type, oldId))
            copy_.members.push_back({member->stored, member->renamed(newId)});
        if (kind->typePart)
            copyTypeRecords(*kind, oldId, newId);
    }

    void copyTypeRecords(const ItemKind& kind, qint32 oldId, qint32 newId)
    {
        const TypePartInfo& info = *kind.typePart;
        const std::vector<pugi::xml_node>* owned = recordsOf(kind, oldId);
        if (!owned)
            return;
        // The result's part for the kind is created on first use with the kind's document element,
        // then shared by every later item of that kind.
        XmlPart& into = copy_.typeRecords.try_emplace(kind.type, info.documentElement).first->second;
        for (pugi::xml_node record : *owned) {
            pugi::xml_node copied = into.root().append_copy(record);
            setChildInt(copied, info.itemIdElement, newId);
            // Each entry record gets a fresh entry ID before its nested records are renumbered.
            if (kind.entryMembers)
                renumberEntry(kind, record, copied);
            for (const NestedRecordInfo& nested : kind.nestedRecords)
                renumberNested(nested, copied, oldId, newId);
            // Of the other kinds only an item's first record is ever read.
            if (!kind.entryMembers)
                break;
        }
    }

    void renumberEntry(const ItemKind& kind, pugi::xml_node record, pugi::xml_node copied)
    {
        const EntryMemberInfo& entries = *kind.entryMembers;
        // The fresh ID is drawn even when no member goes with the entry. The member is found
        // through the old ID read from the source record, because the copy already holds the new
        // one.
        const qint32 fresh = nextId(entries.counter);
        setChildInt(copied, entries.entryIdElement, fresh);
        const std::optional<qint32> old = storedInt(record, entries.entryIdElement);
        if (const NamedMember* member = old ? members_.entry(kind.type, *old) : nullptr)
            copy_.members.push_back({member->stored, member->renamed(fresh)});
    }

    void renumberNested(const NestedRecordInfo& nested, pugi::xml_node copied, qint32 oldId, qint32 newId)
    {
        forEachRecord(copied.child(nested.listElement), nested.recordElement, [&](pugi::xml_node record) {
            const std::optional<qint32> old = storedInt(record, nested.idElement);
            // Every nested record gets a fresh ID from its own counter, whether or not a member
            // goes with it.
            const qint32 fresh = nextId(nested.counter);
            setChildInt(record, nested.idElement, fresh);
            if (!nested.memberName || !old)
                return;
            // The old name is built from the format with the old item ID and the old nested ID.
            // When no such member exists, the older format is tried. The copy is named in the
            // current format with the new IDs.
            QString stored = members_.stored(memberKeyOf(QString::fromLatin1(nested.memberName).arg(oldId).arg(*old)));
            if (stored.isEmpty() && nested.olderMemberName)
                stored = members_.stored(memberKeyOf(QString::fromLatin1(nested.olderMemberName).arg(oldId).arg(*old)));
            if (!stored.isEmpty())
                copy_.members.push_back(
                    {stored, memberKeyOf(QString::fromLatin1(nested.memberName).arg(newId).arg(fresh))});
        });
    }

    // The kind's records that name the item, in part order; null when there are none. The part
    // is indexed once, at its first item.
    const std::vector<pugi::xml_node>* recordsOf(const ItemKind& kind, qint32 itemId)
    {
        // The index is cached per kind type. A kind without a source part caches an empty map, so
        // its records are never searched again.
        auto indexed = recordsByOwner_.find(kind.type);
        if (indexed == recordsByOwner_.end()) {
            std::unordered_map<qint32, std::vector<pugi::xml_node>> owners;
            const auto part = source_.typeParts.find(kind.type);
            if (part != source_.typeParts.end() && part->second) {
                forEachRecord(part->second->root(), kind.typePart->recordElement, [&](pugi::xml_node record) {
                    // Records without a parseable owner ID stay out of the index.
                    if (const std::optional<qint32> owner = storedInt(record, kind.typePart->itemIdElement))
                        owners[*owner].push_back(record);
                });
            }
            indexed = recordsByOwner_.emplace(kind.type, std::move(owners)).first;
        }
        const auto found = indexed->second.find(itemId);
        return found == indexed->second.end() ? nullptr : &found->second;
    }

    FreshIds& freshIds(qint32 PackageCounters::*counter)
    {
        // The first request for a counter creates its FreshIds, which then keeps that counter's
        // state for the rest of the copy.
        for (FreshIds& each : counters_) {
            if (each.counter() == counter)
                return each;
        }
        return counters_.emplace_back(copy_.counters, counter, target_);
    }

    qint32 nextId(qint32 PackageCounters::*counter)
    {
        const std::optional<qint32> id = freshIds(counter).next();
        if (!id)
            throw CopyProblem{QStringLiteral("every ID of one of the package's counters is in use")};
        return *id;
    }

    const BranchSource& source_;
    const BranchTarget& target_;
    BranchCopy& copy_;
    SourceMembers members_;
    std::vector<qint32> oldIds_;
    // Old item ID to the record's position in source_.records.
    std::unordered_map<qint32, size_t> positions_;
    std::unordered_map<qint32, std::unordered_map<qint32, std::vector<pugi::xml_node>>> recordsByOwner_;
    std::deque<FreshIds> counters_; // a deque: the references handed out stay valid as it grows
};

} // namespace

BranchCopy copyBranch(const BranchSource& source, const BranchTarget& target)
{
    BranchCopy copy;
    // Starting from the target's counters lets FreshIds advance them in place.
    copy.counters = target.counters;
    try {
        Copier(source, target, copy).run();
    } catch (const CopyProblem& problem) {
        // A fresh result is returned, so none of the partly built records, members or advanced
        // counters reach the caller.
        BranchCopy failed;
        failed.ok = false;
        failed.error = problem.text;
        failed.counters = target.counters;
        return failed;
    }
    return copy;
}

} // namespace nw
