/*
 * Checks a package's member names against the records of the item kinds' type parts. For each
 * kind, the lookup supplies the part. Entry members are matched by their entry ID, and
 * nested-record members are matched by names built from the item and record IDs. ReferenceCheck
 * builds the normalised set of listed names once and collects problems and leftovers over all
 * kinds. nestedMemberPattern turns each nested name form into a regular expression, so that
 * members looking like a nested record's, but named by no live record, count as leftovers.
 */
#include "MemberReferences.h"

#include "BranchCopy.h"
#include "ContentMembers.h"
#include "ItemKinds.h"
#include "MemberKey.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <map>

namespace nw {

namespace {

// The members that look like a nested record's, by either of its name forms ("%1" and "%2"
// become digits; "\" stands for either separator).
QRegularExpression nestedMemberPattern(const NestedRecordInfo& nested)
{
    // One regular-expression alternative per name form that is not null; with both null the result
    // is "^(?:)$", which matches only an empty name.
    QStringList forms;
    for (const char* form : {nested.memberName, nested.olderMemberName}) {
        if (!form)
            continue;
        // The form is normalised first, so the pattern never starts with a separator.
        const QString name = memberKeyOf(QString::fromLatin1(form));
        QString pattern;
        for (qsizetype at = 0; at < name.size(); ++at) {
            // A "%" and the character after it become a run of digits. For example, "A/%1" gives
            // "A", then the separator class, then "[0-9]+". A "%" at the very end is kept as a
            // literal.
            if (name.at(at) == QLatin1Char('%') && at + 1 < name.size()) {
                pattern += QStringLiteral("[0-9]+");
                ++at;
            } else if (name.at(at) == QLatin1Char('/')) {
                pattern += QStringLiteral("[/\\\\]");
            } else {
                pattern += QRegularExpression::escape(name.mid(at, 1));
            }
        }
        forms << pattern;
    }
    // Anchored at both ends, so the whole name must match one of the forms.
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(forms.join(QLatin1Char('|'))));
}

// Holds references to the caller's names and IDs, so those must outlive it; results add up over
// every kind checked.
class ReferenceCheck
{
public:
    ReferenceCheck(const QStringList& memberNames, const std::set<qint32>& itemIds)
        : memberNames_(memberNames), itemIds_(itemIds)
    {
        // Keys let a record's built name match a listed member in either separator form.
        for (const QString& name : memberNames)
            keys_.insert(memberKeyOf(name));
    }

    // An entry's member is named after the entry alone: the entry IDs of live items' records are
    // the members' IDs that are in use.
    void checkEntries(const ItemKind& kind, const XmlPart& part)
    {
        const EntryMemberInfo& entries = *kind.entryMembers;
        const QString partName = QString::fromLatin1(kind.typePart->memberName);
        // Entry IDs for which some listed member exists.
        std::set<qint32> present;
        for (const QString& name : memberNames_) {
            if (const std::optional<qint32> id = entryIdOfMember(entries, name))
                present.insert(*id);
        }
        // Each entry ID mapped to the first live item whose record claims it; used to report
        // shared IDs and to find leftovers.
        std::map<qint32, qint32> ownerOfEntry;
        forEachRecord(part.root(), kind.typePart->recordElement, [&](pugi::xml_node record) {
            const std::optional<qint32> owner = childInt(record, kind.typePart->itemIdElement);
            const std::optional<qint32> entry = childInt(record, entries.entryIdElement);
            // Records missing either ID, or owned by an item not in the list, are skipped, so
            // their members end up as leftovers.
            if (!owner || !entry || !itemIds_.count(*owner))
                return;
            // A repeated entry ID is reported once per extra record. The extra record's member is
            // not checked, since the first owner already claims it.
            const auto [first, isNew] = ownerOfEntry.emplace(*entry, *owner);
            if (!isNew) {
                const QString owners = first->second == *owner
                                           ? QStringLiteral("item %1").arg(*owner)
                                           : QStringLiteral("items %1 and %2").arg(first->second).arg(*owner);
                result_.problems
                    << QStringLiteral("%1: entry ID %2 is used twice (%3)").arg(partName).arg(*entry).arg(owners);
                return;
            }
            // Only the first claiming record is checked for its member.
            if (!present.count(*entry))
                result_.problems << QStringLiteral("%1: entry %2 of item %3: its member is missing from the package")
                                        .arg(partName)
                                        .arg(*entry)
                                        .arg(*owner);
        });
        // Names are reported as listed, not as keys.
        for (const QString& name : memberNames_) {
            const std::optional<qint32> id = entryIdOfMember(entries, name);
            if (id && !ownerOfEntry.count(*id))
                result_.leftovers << name;
        }
    }

    // A nested record's member is named after its item and itself; only an item's first record
    // of the kind is read.
    void checkNested(const ItemKind& kind, const NestedRecordInfo& nested, const XmlPart& part)
    {
        const QString partName = QString::fromLatin1(kind.typePart->memberName);
        QSet<QString> named;
        // Items already handled; only each item's first record of the kind is read.
        std::set<qint32> seenItems;
        forEachRecord(part.root(), kind.typePart->recordElement, [&](pugi::xml_node record) {
            const std::optional<qint32> owner = childInt(record, kind.typePart->itemIdElement);
            if (!owner || !itemIds_.count(*owner) || !seenItems.insert(*owner).second)
                return;
            forEachRecord(record.child(nested.listElement), nested.recordElement, [&](pugi::xml_node each) {
                const std::optional<qint32> id = childInt(each, nested.idElement);
                if (!id)
                    return;
                // "%1" takes the owner and "%2" the record ID. The older form is tried only when
                // the current one is not listed, and a missing member is reported under the
                // current form.
                const QString member = memberKeyOf(QString::fromLatin1(nested.memberName).arg(*owner).arg(*id));
                const QString older =
                    nested.olderMemberName
                        ? memberKeyOf(QString::fromLatin1(nested.olderMemberName).arg(*owner).arg(*id))
                        : QString();
                // Whichever form was found is recorded, so that listed name is not taken for a
                // leftover.
                if (keys_.contains(member))
                    named.insert(member);
                else if (!older.isEmpty() && keys_.contains(older))
                    named.insert(older);
                else
                    result_.problems << QStringLiteral("%1: item %2's %3 record %4: its member %5 is missing")
                                            .arg(partName)
                                            .arg(*owner)
                                            .arg(QString::fromLatin1(nested.listElement))
                                            .arg(*id)
                                            .arg(member);
            });
        });
        // Listed names are matched as given against the pattern, but looked up in `named` by key.
        const QRegularExpression pattern = nestedMemberPattern(nested);
        for (const QString& name : memberNames_) {
            if (pattern.match(name).hasMatch() && !named.contains(memberKeyOf(name)))
                result_.leftovers << name;
        }
    }

    MemberReferences result() const { return result_; }

private:
    const QStringList& memberNames_;
    const std::set<qint32>& itemIds_;
    QSet<QString> keys_;
    MemberReferences result_;
};

} // namespace

// Kinds without a type part, and those whose part is null or damaged, are skipped entirely. For
// each kind, entries are checked before nested records, and nested records without a member name
// are not checked.
MemberReferences checkMemberReferences(const QStringList& memberNames, const std::set<qint32>& itemIds,
                                       const TypePartLookup& typePart)
{
    ReferenceCheck check(memberNames, itemIds);
    for (const ItemKind& kind : itemKinds()) {
        const XmlPart* part = kind.typePart ? typePart(kind.type) : nullptr;
        if (!part || part->isDamaged())
            continue;
        if (kind.entryMembers)
            check.checkEntries(kind, *part);
        for (const NestedRecordInfo& nested : kind.nestedRecords) {
            if (nested.memberName)
                check.checkNested(kind, nested, *part);
        }
    }
    return check.result();
}

} // namespace nw
