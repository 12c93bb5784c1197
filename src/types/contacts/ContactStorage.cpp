#include "ContactStorage.h"

#include "store/Base64.h"
#include "store/CodePage.h"
#include "store/Package.h"
#include "store/StoredText.h"
#include "store/TypeRecords.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace nw {

namespace {

const TypePartInfo& contactPart()
{
    return *itemKind(ContactItem)->typePart;
}

// The free texts of a record, in the order a store writes them after "nwItemID".
struct TextField
{
    const char* element;
    QString Contact::*member;
    QString rContact::*copy;
};

// Laid out by hand as a table; the formatter would put one entry to a line.
// clang-format off
constexpr std::array<TextField, 14> textFields{{
    {"nwName", &Contact::name, &rContact::Name}, {"nwSurname", &Contact::surname, &rContact::Surname},
    {"nwEmail", &Contact::email, &rContact::Email}, {"nwCell", &Contact::cell, &rContact::Cell},
    {"nwlandLine", &Contact::landLine, &rContact::LandLine}, {"nwFax", &Contact::fax, &rContact::Fax},
    {"nwICQ", &Contact::icq, &rContact::ICQ}, {"nwMsn", &Contact::msn, &rContact::Msn},
    {"nwSkype", &Contact::skype, &rContact::Skype}, {"nwPager", &Contact::pager, &rContact::Pager},
    {"nwCountry", &Contact::country, &rContact::Country}, {"nwProvince", &Contact::province, &rContact::Province},
    {"nwCity", &Contact::city, &rContact::City}, {"nwPostCode", &Contact::postCode, &rContact::PostCode},
}};
// clang-format on

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

ContactStorage::ContactStorage(Package& package) : package_(package) {}

Outcome ContactStorage::LoadPart()
{
    return package_.loadTypePartOnce(ContactItem);
}

XmlPart& ContactStorage::part()
{
    return package_.LoadTypePart(ContactItem);
}

ContactStorage::Shown ContactStorage::ShowItem(const TNodeData& item)
{
    Shown shown;
    const pugi::xml_node record = findTypeRecord(part(), contactPart(), item.ItemID);
    if (record) {
        shown.found = true;
        Contact& contact = shown.contact;
        for (const TextField& each : textFields)
            contact.*each.member = DecodeStoredText(childText(record, each.element), item.Encoded);
        contact.dateOfBirth = childText(record, "nwDateofBirth");
        contact.addressRtf = base64Bytes(DecodeStoredText(childText(record, "nwAddress"), item.Encoded));
        const QString type = DecodeStoredText(childText(record, "ImgType"), item.Encoded);
        contact.imageType = type.isEmpty() ? QStringLiteral(".jpg") : type;
        contact.image = base64Bytes(childText(record, "nwImage"));
        contact.emails = linesOf(fromCodePage(base64Bytes(childText(record, "Eml"))));
    }
    if (shown.contact.name.isEmpty())
        shown.contact.name = item.Caption;
    return shown;
}

void ContactStorage::StoreItem(TNodeData& item, const Contact& contact, int language)
{
    // Windows-1252 cannot hold every text: the record then takes the marker that keeps them all,
    // as an item's name does.
    int marker = markerForLanguage(language);
    if (marker == CodePageMarker) {
        const bool fits = fitsCodePage(contact.imageType) &&
                          std::all_of(textFields.begin(), textFields.end(),
                                      [&](const TextField& each) { return fitsCodePage(contact.*each.member); });
        if (!fits)
            marker = Utf16Marker;
    }
    const auto encoded = [&](const QString& text) { return EncodeStoredText(text, marker); };
    DeleteContactRecord(item.ItemID);
    pugi::xml_node record = appendTypeRecord(part(), contactPart(), item.ItemID);
    setChildText(record, "nwName", encoded(contact.name));
    setChildText(record, "nwSurname", encoded(contact.surname));
    setChildText(record, "nwDateofBirth", contact.dateOfBirth);
    for (const TextField& each : textFields) {
        if (qstrcmp(each.element, "nwName") != 0 && qstrcmp(each.element, "nwSurname") != 0)
            setChildText(record, each.element, encoded(contact.*each.member));
    }
    setChildText(record, "nwAddress", encoded(base64TextForm(contact.addressRtf)));
    setChildText(record, "ImgType", encoded(contact.imageType));
    if (marker == CodePageMarker || marker == Utf16Marker)
        item.Encoded = marker;
    setChildText(record, "nwImage", base64TextForm(contact.image));
    setChildText(record, "Eml", Base64EncodeLines(contact.emails));
}

void ContactStorage::DeleteContactRecord(qint32 itemId)
{
    removeTypeRecord(part(), contactPart(), itemId);
}

rContact ContactStorage::ReadContact(qint32 itemId)
{
    rContact copy;
    const pugi::xml_node record = findTypeRecord(part(), contactPart(), itemId);
    if (!record)
        return copy;
    copy.ItemID = itemId;
    copy.Image = childText(record, "nwImage");
    copy.Address = childText(record, "nwAddress");
    copy.DateOfBirth = childText(record, "nwDateofBirth");
    for (const TextField& each : textFields)
        copy.*each.copy = childText(record, each.element);
    return copy;
}

void ContactStorage::AppendContact(const rContact& contact)
{
    pugi::xml_node record = appendTypeRecord(part(), contactPart(), contact.ItemID);
    setChildText(record, "nwName", contact.Name);
    setChildText(record, "nwSurname", contact.Surname);
    setChildText(record, "nwDateofBirth", contact.DateOfBirth);
    for (const TextField& each : textFields) {
        if (qstrcmp(each.element, "nwName") != 0 && qstrcmp(each.element, "nwSurname") != 0)
            setChildText(record, each.element, contact.*each.copy);
    }
    setChildText(record, "nwAddress", contact.Address);
    setChildText(record, "nwImage", contact.Image);
}

} // namespace nw
