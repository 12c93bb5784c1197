#pragma once

#include <QString>

#include <optional>

namespace nw {

// Content members are named after the item they belong to, as each kind's pattern says
// (ItemKinds): "Rich/rch12.Mzx", "Syn/syn12.syn", "Spr/spr12", "Cat/ct12.xml" ("\" between
// folders in packages of older writers). Names are matched whole, so a member that merely
// contains such a text is never taken for one.

// The item ID in a content member's name; nullopt for other names and for IDs outside
// 1..2147483647, which no item can have.
std::optional<qint32> itemIdOfContentMember(const QString& storedName);

// A name of a content member whose ID no item can have (0, or too large for an ID): the digits
// as they stand, or an empty text for any other name.
QString outOfRangeContentMemberId(const QString& storedName);

struct EntryMemberInfo;

// The entry ID in the name of an entry's member ("Arc/arc7" gives 7), by the kind's pattern;
// nullopt for other names and IDs out of range.
std::optional<qint32> entryIdOfMember(const EntryMemberInfo& entries, const QString& storedName);

} // namespace nw
