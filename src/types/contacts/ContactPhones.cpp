/*
 * Converts between a contact's four number fields plus its "types:number" list and one flat list
 * of typed numbers, and does the same for the e-mail and the e-mail list. The numberFields table
 * ties each field to the ContactMore member holding its types and to the types the field stands
 * for when it keeps none. typedNumbersOf fills those in, and placeNumber drops types equal to
 * them, so a number read back and placed again stores nothing extra. The kind of a number comes
 * from whole-word matches in its comma list. The placing functions fill only empty fields and
 * append to the lists.
 */
#include "ContactPhones.h"

#include <algorithm>

namespace nw {

namespace {

struct NumberField
{
    QString Contact::*number;
    QString ContactMore::*types;
    const char* own; // the types a number of the field has when it keeps none
};

// clang-format off
constexpr NumberField numberFields[] = {
    {&Contact::cell, &ContactMore::cellType, "cell"},
    {&Contact::landLine, &ContactMore::landLineType, "home,voice"},
    {&Contact::fax, &ContactMore::faxType, "home,fax"},
    {&Contact::pager, &ContactMore::pagerType, "pager"},
};
// clang-format on

const NumberField& fieldOfKind(NumberKind kind)
{
    // Indices follow numberFields: 0 cell, 1 land line, 2 fax, 3 pager; voice, and any value no
    // case names, falls through to the land line.
    switch (kind) {
    case NumberKind::cell:
        return numberFields[0];
    case NumberKind::fax:
        return numberFields[2];
    case NumberKind::pager:
        return numberFields[3];
    case NumberKind::voice:
        break;
    }
    return numberFields[1];
}

bool hasWord(const QString& types, QLatin1StringView word)
{
    // Matches whole words only, trimmed and in any case: "Work, Voice" holds "voice", while
    // "voicemail" does not.
    for (const QStringView each : QStringView(types).split(u',')) {
        if (each.trimmed().compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void placeNumber(Contact& contact, const NumberField& field, const TypedNumber& typed)
{
    contact.*field.number = typed.number;
    // The comparison is exact: "cell" in the cell field is stored as "", while "cell,voice" or
    // "work,cell" is kept. Empty types stay empty and read back as the field's own.
    contact.more.*field.types = typed.types == QLatin1String(field.own) ? QString() : typed.types;
}

} // namespace

bool TypedNumber::hasType(QLatin1StringView type) const
{
    return hasWord(types, type);
}

NumberKind numberKindOf(const QString& types)
{
    // The checks run in this order, so "cell,fax" counts as a cell number and "fax,pager" as a
    // fax.
    if (hasWord(types, QLatin1String("cell")) || hasWord(types, QLatin1String("mobile")))
        return NumberKind::cell;
    if (hasWord(types, QLatin1String("fax")))
        return NumberKind::fax;
    if (hasWord(types, QLatin1String("pager")))
        return NumberKind::pager;
    return NumberKind::voice;
}

std::vector<TypedNumber> typedNumbersOf(const Contact& contact)
{
    std::vector<TypedNumber> numbers;
    for (const NumberField& field : numberFields) {
        const QString& number = contact.*field.number;
        const QString& types = contact.more.*field.types;
        // A land line "555" kept with no types comes out as {"home,voice", "555"}.
        if (!number.isEmpty())
            numbers.push_back({types.isEmpty() ? QLatin1String(field.own) : types, number});
    }
    for (const QString& phone : contact.more.phones) {
        // The split is at the first colon: "work,fax:+44 1" gives types "work,fax"; ":123" gives
        // empty types and "123"; "work:" has no number and is dropped; text without a colon is an
        // untyped number.
        const qsizetype colon = phone.indexOf(u':');
        if (colon < 0)
            numbers.push_back({QString(), phone});
        else if (colon + 1 < phone.size())
            numbers.push_back({phone.first(colon), phone.sliced(colon + 1)});
    }
    return numbers;
}

void placeNumbers(Contact& contact, const std::vector<TypedNumber>& numbers)
{
    std::vector<TypedNumber> unplaced;
    // Non-work numbers take fields in the first pass and work numbers in the second, so a home
    // cell wins the cell field even when a work cell comes before it in the list.
    for (const bool work : {false, true}) {
        for (const TypedNumber& typed : numbers) {
            if (typed.number.isEmpty() || typed.hasType(QLatin1String("work")) != work)
                continue;
            const NumberField& field = fieldOfKind(numberKindOf(typed.types));
            if ((contact.*field.number).isEmpty())
                placeNumber(contact, field, typed);
            else
                unplaced.push_back(typed);
        }
    }
    if (contact.landLine.isEmpty() && !unplaced.empty()) {
        contact.landLine = unplaced.front().number;
        // Empty types become "voice" rather than staying empty, because an empty land-line type
        // would read back as "home,voice". A leftover "cell" number moved here keeps "cell" and is
        // given back with it.
        contact.more.landLineType = unplaced.front().types.isEmpty() ? QStringLiteral("voice") : unplaced.front().types;
        unplaced.erase(unplaced.begin());
    }
    for (const TypedNumber& typed : unplaced)
        contact.more.phones.append(typed.types + u':' + typed.number);
}

std::vector<TypedNumber> typedEmailsOf(const Contact& contact)
{
    std::vector<TypedNumber> addresses;
    const QStringList& types = contact.more.emailTypes;
    // Type 0 belongs to the e-mail and type i+1 to list entry i; QStringList::value gives "" past
    // the end, so a list whose trailing empty types were dropped still lines up.
    if (!contact.email.isEmpty())
        addresses.push_back({types.value(0), contact.email});
    for (qsizetype i = 0; i < contact.emails.size(); ++i) {
        if (!contact.emails[i].isEmpty())
            addresses.push_back({types.value(i + 1), contact.emails[i]});
    }
    return addresses;
}

void placeEmails(Contact& contact, const std::vector<TypedNumber>& addresses)
{
    QStringList types;
    for (const TypedNumber& typed : addresses) {
        const QString address = typed.number.trimmed();
        if (address.isEmpty())
            continue;
        // The first address that is not blank becomes the e-mail only while the contact has none
        // at all; every later one joins the list.
        if (contact.email.isEmpty() && contact.emails.isEmpty())
            contact.email = address;
        else
            contact.emails.append(address);
        // Types are added only for the addresses placed, so blank ones skipped above take their
        // types with them.
        types.append(typed.types);
    }
    while (!types.isEmpty() && types.last().isEmpty())
        types.removeLast();
    contact.more.emailTypes = types;
}

} // namespace nw
