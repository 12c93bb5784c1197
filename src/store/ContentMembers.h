#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nw {

// Content members are named after the item they belong to, by one format of the kind registry
// (ItemKinds) for writing and reading alike: "Rich\rch12.Mzx", "Syn\syn12.syn", "Spr\spr12",
// "Cat\ct12.xml" ("/" between folders reads the same, as some writers store them). Names are
// matched whole, so a member that merely contains such a text is never taken for one.

// The name of a member by a registry format, "%1" the ID.
QString memberNameOf(const char* format, qint32 id);
// Where "%1" stands in a name of the format, "\" and "/" alike between folders, the ID one or
// more ASCII digits; nullopt when the name has another form.
struct MemberIdSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};
std::optional<MemberIdSpan> memberIdSpan(const char* format, QStringView name);
// The ID of a name of the format; nullopt for other names and for IDs outside 1..2147483647.
std::optional<qint32> memberIdOf(const char* format, QStringView name);

// The content member of the item as the kind names it ("Rich\rch12.Mzx"); empty for a kind
// without content members.
QString contentMemberName(qint32 type, qint32 itemId);

// The item ID in a content member's name; nullopt for other names and for IDs outside
// 1..2147483647, which no item can have.
std::optional<qint32> itemIdOfContentMember(const QString& storedName);

// A name of a content member whose ID no item can have (0, or too large for an ID): the digits
// as they stand, or an empty text for any other name.
QString outOfRangeContentMemberId(const QString& storedName);

struct EntryMemberInfo;

// The entry ID in the name of an entry's member ("Arc/arc7" gives 7), by the kind's format;
// nullopt for other names and IDs out of range.
std::optional<qint32> entryIdOfMember(const EntryMemberInfo& entries, const QString& storedName);

} // namespace nw
