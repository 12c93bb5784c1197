/*
 * Maps every ContactMore field to a key of a KeptBeside store through two tables of member
 * pointers, one for single texts and one for lists, so reading and writing walk the same keys.
 * readContactKept fills the contact's extras from what the record keeps. writeContactKept first
 * loads what the record already keeps, overwrites the keys the tables name and writes the whole
 * store back, so keys outside the tables stay as the record had them.
 */
#include "ContactKept.h"

#include "store/KeptBeside.h"

namespace nw {

namespace {

struct KeptText
{
    const char* key;
    QString ContactMore::*member;
};

// clang-format off
constexpr KeptText keptTexts[] = {
    {"prefix", &ContactMore::prefix}, {"middle", &ContactMore::middleName}, {"suffix", &ContactMore::suffix},
    {"nickname", &ContactMore::nickname}, {"company", &ContactMore::company},
    {"department", &ContactMore::department}, {"title", &ContactMore::jobTitle}, {"notes", &ContactMore::notes},
    {"uid", &ContactMore::uid}, {"cell-type", &ContactMore::cellType},
    {"landline-type", &ContactMore::landLineType}, {"fax-type", &ContactMore::faxType},
    {"pager-type", &ContactMore::pagerType}, {"address-type", &ContactMore::addressType}, {"work-street", &ContactMore::workStreet},
    {"work-city", &ContactMore::workCity}, {"work-region", &ContactMore::workRegion},
    {"work-code", &ContactMore::workPostCode}, {"work-country", &ContactMore::workCountry},
};
// clang-format on

struct KeptList
{
    const char* key;
    QStringList ContactMore::*member;
};

constexpr KeptList keptLists[] = {
    {"web", &ContactMore::webPages},   {"phone", &ContactMore::phones}, {"email-type", &ContactMore::emailTypes},
    {"vcard", &ContactMore::verbatim}, {"group", &ContactMore::groups}, {"parameters", &ContactMore::parameters},
};

} // namespace

void readContactKept(pugi::xml_node record, Contact& contact)
{
    const KeptBeside kept = KeptBeside::readFrom(record);
    ContactMore& more = contact.more;
    more = ContactMore();
    for (const KeptText& each : keptTexts)
        more.*each.member = kept.value(QString::fromLatin1(each.key));
    for (const KeptList& each : keptLists)
        more.*each.member = kept.values(QString::fromLatin1(each.key));
}

void writeContactKept(pugi::xml_node record, const Contact& contact)
{
    KeptBeside kept = KeptBeside::readFrom(record);
    const ContactMore& more = contact.more;
    for (const KeptText& each : keptTexts)
        kept.set(QString::fromLatin1(each.key), more.*each.member);
    for (const KeptList& each : keptLists)
        kept.setValues(QString::fromLatin1(each.key), more.*each.member);
    // Types that only say there are no types are nothing to keep.
    QStringList types = more.emailTypes;
    // The loop above stored the list as it stood; only trailing empty types go, since
    // typedEmailsOf reads an entry past the end as "" anyway: ["work", "", ""] is kept as the one
    // value "work", while ["", "home"] stays whole so "home" still belongs to the second address.
    while (!types.isEmpty() && types.last().isEmpty())
        types.removeLast();
    // Replaces the untrimmed list the keptLists loop set under the same key; it must come after
    // that loop or the loop would undo it.
    kept.setValues(QStringLiteral("email-type"), types);
    kept.writeTo(record);
}

} // namespace nw
