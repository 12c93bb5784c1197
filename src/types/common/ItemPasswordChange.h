#pragma once

#include "store/NodeData.h"
#include "store/Outcome.h"

#include <QString>
#include <QStringList>

namespace nw {

class Package;

// Setting, changing or removing an item's password after the item was made. The content that
// is kept enciphered (a document's and a source text's member, also when the item's type was
// changed since) is enciphered again under the new password, and the record gets the new
// password, both waiting for the next save: saved together they reach the file in one commit,
// so the file never holds content under a password its record does not have.
struct [[nodiscard]] PasswordChange : Outcome
{
    TNodeData before;          // the record as it was
    TNodeData item;            // the record as the change left it (its new password)
    QStringList stagedMembers; // the members enciphered anew, staged for the next save
};

// The current password must be the item's own (an unprotected item takes an empty one); an
// empty new password removes the protection. Refused, with nothing changed, for a wrong current
// password, a new one that cannot be stored, an item without a record, and content that cannot
// be read (it would be lost under a password nobody has).
PasswordChange changeItemPassword(Package& package, qint32 itemId, const QString& currentPassword,
                                  const QString& newPassword);

// When the save that was to carry the change fails or is not made: the record gets its old
// password back and the content is staged under it again.
void undoPasswordChange(Package& package, const PasswordChange& change);

} // namespace nw
