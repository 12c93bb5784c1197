#pragma once

#include <QString>

#include <optional>

namespace nw {

// Content members are named after the item they belong to: "Rich/rch12.Mzx", "Syn/syn12.syn",
// "Spr/spr12", "Cat/ct12.xml" ("\" between folders in packages of older writers). Names are
// matched whole, so a member that merely contains such a text is never taken for one.
enum class ContentMemberKind { Any, Rich, Syn, Spread };

std::optional<qint32> itemIdOfContentMember(const QString& storedName, ContentMemberKind kind = ContentMemberKind::Any);

} // namespace nw
