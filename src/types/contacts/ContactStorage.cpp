/*
 * Keeps each contact item as one XML record in the kind's part and converts it to and from a
 * Contact through the textFields table, which pairs each element with its Contact field and its
 * rContact field. ShowItem and ShowItems decode records with the item's Encoded marker. StoreItem
 * deletes the item's record and StoreNewItem appends a new one, choosing one marker for all texts
 * through markerFor and then making the item follow it. ReadContact and AppendContact move a
 * record's texts as stored, without decoding, with its kept values carried in a KeptBeside. The
 * address and photo are stored as Base64 of their bytes, and the e-mail list as Base64 of a
 * CRLF-ended 8-bit or UTF-8 text.
 */
#include "ContactStorage.h"

#include "ContactKept.h"

#include "store/Base64.h"
#include "store/CodePage.h"
#include "store/ItemMarkers.h"
#include "store/Package.h"
#include "store/StoredText.h"
#include "store/TypeRecords.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace nw {

namespace {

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
    // Empty text gives no lines rather than one empty line; a single trailing empty entry, left by
    // a final break, is dropped: "a\r\nb\r\n" gives ["a", "b"], while empty lines inside are kept.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The list is 8-bit text; one that Windows-1252 cannot hold is kept as UTF-8 behind its mark,
// which no 8-bit list starts with.
QString emailListForm(const QStringList& emails)
{
    // Every address, the last included, ends in CRLF; linesOf drops the empty entry this leaves on
    // reading.
    QString text;
    for (const QString& each : emails)
        text += each + QStringLiteral("\r\n");
    if (fitsCodePage(text))
        return base64TextForm(toCodePage(text));
    return base64TextForm(utf8Mark.toByteArray() + text.toUtf8());
}

QStringList emailListOf(const QString& stored)
{
    const QByteArray bytes = base64Bytes(stored);
    // Both the mark and valid UTF-8 are needed; any other bytes are read in the code page.
    if (bytes.startsWith(utf8Mark) && isValidUtf8(bytes))
        return linesOf(fromUtf8Exactly(bytes.mid(utf8Mark.size())));
    return linesOf(fromCodePage(bytes));
}

// Windows-1252 cannot hold every text: the record then takes the marker that keeps them all,
// as an item's name does. The name counts too, since the item's record is written in the marker.
int markerFor(const TNodeData& item, const Contact& contact, int language)
{
    // A language whose marker is not the code page's is used as it is; only the code-page marker
    // is checked against the texts. The date and the e-mail list are not checked: the date is
    // written as given and the list takes its own form.
    const int marker = markerForLanguage(language);
    if (marker != CodePageMarker)
        return marker;
    const bool fits = fitsCodePage(item.Caption) && fitsCodePage(contact.imageType) &&
                      std::all_of(textFields.begin(), textFields.end(),
                                  [&](const TextField& each) { return fitsCodePage(contact.*each.member); });
    return fits ? marker : int(Utf16Marker);
}

} // namespace

ContactStorage::ContactStorage(Package& package) : KindStorage(package) {}

bool ContactStorage::isPartDamaged()
{
    return part().isDamaged();
}

ContactStorage::Shown ContactStorage::ShowItem(const TNodeData& item)
{
    return shown(findTypeRecord(part(), partInfo(), item.ItemID), item);
}

std::vector<ContactStorage::Shown> ContactStorage::ShowItems(const std::vector<TNodeData>& items)
{
    // One pass over the records instead of one per item: a branch may hold thousands.
    std::unordered_map<qint32, pugi::xml_node> records;
    // Records without a readable item id are skipped.
    forEachRecord(part().root(), partInfo().recordElement, [&](pugi::xml_node record) {
        if (const std::optional<qint32> id = childInt(record, partInfo().itemIdElement))
            records.emplace(*id, record); // the first record of an item counts
    });
    std::vector<Shown> contacts;
    contacts.reserve(items.size());
    for (const TNodeData& item : items) {
        const auto found = records.find(item.ItemID);
        // An item with no record gets a null node, so it is returned not found with only its
        // caption; the result keeps the items' order.
        contacts.push_back(shown(found == records.end() ? pugi::xml_node() : found->second, item));
    }
    return contacts;
}

ContactStorage::Shown ContactStorage::shown(pugi::xml_node record, const TNodeData& item)
{
    Shown shown;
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
        contact.emails = emailListOf(childText(record, "Eml"));
        // Replaces contact.more entirely with what the record keeps.
        readContactKept(record, contact);
    }
    shown.contact.caption = item.Caption;
    return shown;
}

Outcome ContactStorage::StoreItem(TNodeData& item, const Contact& contact, int language)
{
    // The record is deleted first, so the stored one moves to the end of the list; with no record
    // the delete does nothing and this is StoreNewItem.
    DeleteContactRecord(item.ItemID);
    return StoreNewItem(item, contact, language);
}

Outcome ContactStorage::StoreNewItem(TNodeData& item, const Contact& contact, int language)
{
    // Chosen before any write so every encoded text of the record shares one marker.
    const int marker = markerFor(item, contact, language);
    const auto encoded = [&](const QString& text) { return EncodeStoredText(text, marker); };
    pugi::xml_node record = appendTypeRecord(part(), partInfo(), item.ItemID);
    // The date sits between the surname and the other texts, so the loop below skips the two names
    // already written; without that check they would appear twice.
    setChildText(record, "nwName", encoded(contact.name));
    setChildText(record, "nwSurname", encoded(contact.surname));
    // Written unencoded; shown reads it back as it is.
    setChildText(record, "nwDateofBirth", contact.dateOfBirth);
    for (const TextField& each : textFields) {
        if (qstrcmp(each.element, "nwName") != 0 && qstrcmp(each.element, "nwSurname") != 0)
            setChildText(record, each.element, encoded(contact.*each.member));
    }
    setChildText(record, "nwAddress", encoded(base64TextForm(contact.addressRtf)));
    setChildText(record, "ImgType", encoded(contact.imageType));
    // The photo's Base64 is not encoded, unlike the address's, matching shown, which does not
    // decode it.
    setChildText(record, "nwImage", base64TextForm(contact.image));
    setChildText(record, "Eml", contact.emails.isEmpty() ? QString() : emailListForm(contact.emails));
    // Kept values go after every format field.
    writeContactKept(record, contact);
    // Whatever form the texts took, plain ones too: the item's record must say so.
    item.Encoded = marker;
    return markerFollowsTexts(package_, item);
}

void ContactStorage::DeleteContactRecord(qint32 itemId)
{
    removeTypeRecord(part(), partInfo(), itemId);
}

rContact ContactStorage::ReadContact(qint32 itemId)
{
    rContact copy;
    const pugi::xml_node record = findTypeRecord(part(), partInfo(), itemId);
    // Without a record the copy stays default, with ItemID 0.
    if (!record)
        return copy;
    copy.ItemID = itemId;
    copy.Image = childText(record, "nwImage");
    copy.Address = childText(record, "nwAddress");
    copy.DateOfBirth = childText(record, "nwDateofBirth");
    for (const TextField& each : textFields)
        copy.*each.copy = childText(record, each.element);
    copy.ImgType = childText(record, "ImgType");
    copy.Eml = childText(record, "Eml");
    copy.Kept = KeptBeside::readFrom(record);
    return copy;
}

void ContactStorage::AppendContact(const rContact& contact)
{
    // Elements go in the same order as StoreNewItem writes them, texts copied still encoded.
    pugi::xml_node record = appendTypeRecord(part(), partInfo(), contact.ItemID);
    setChildText(record, "nwName", contact.Name);
    setChildText(record, "nwSurname", contact.Surname);
    setChildText(record, "nwDateofBirth", contact.DateOfBirth);
    for (const TextField& each : textFields) {
        if (qstrcmp(each.element, "nwName") != 0 && qstrcmp(each.element, "nwSurname") != 0)
            setChildText(record, each.element, contact.*each.copy);
    }
    setChildText(record, "nwAddress", contact.Address);
    // An empty photo type is left out; shown reads a missing one as ".jpg".
    if (!contact.ImgType.isEmpty())
        setChildText(record, "ImgType", contact.ImgType);
    setChildText(record, "nwImage", contact.Image);
    if (!contact.Eml.isEmpty())
        setChildText(record, "Eml", contact.Eml);
    contact.Kept.writeTo(record);
}

} // namespace nw
