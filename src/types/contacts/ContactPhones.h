#pragma once

#include "ContactStorage.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nw {

// A contact's numbers as address books list them: each with its types, lower-case words in a
// comma list as ContactMore keeps them ("work,voice", "cell", "home,fax").
struct TypedNumber
{
    QString types;
    QString number;

    bool hasType(QLatin1StringView type) const;
    friend bool operator==(const TypedNumber&, const TypedNumber&) = default;
};

enum class NumberKind
{
    voice,
    cell,
    fax,
    pager,
};

// What kind of number the types say; a number of no kind is a voice line.
NumberKind numberKindOf(const QString& types);

// The record's four numbers with their types (a field's own kind when it keeps none), then the
// further ones, in that order; empty numbers left out.
std::vector<TypedNumber> typedNumbersOf(const Contact& contact);

// Puts the numbers into the contact's fields as the vCard reader does: home and untyped numbers
// take the field of their kind first, work ones after them; a number finds its field taken by an
// earlier one joins the further numbers; a land line most programs show, so the first number left
// over fills an empty one. Types are kept only where they say more than the field's kind.
void placeNumbers(Contact& contact, const std::vector<TypedNumber>& numbers);

// The record's e-mail and then the list, each with its kept types ("" for none).
std::vector<TypedNumber> typedEmailsOf(const Contact& contact);
// The first address becomes the e-mail, the rest the list, blanks around them trimmed and empty
// ones left out; the types are kept as ContactMore keeps them.
void placeEmails(Contact& contact, const std::vector<TypedNumber>& addresses);

} // namespace nw
