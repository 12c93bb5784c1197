#pragma once

#include "types/common/KindStorage.h"

#include "store/KeptBeside.h"
#include "store/NodeData.h"
#include "store/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace pugi {
class xml_node;
}

namespace nw {

class Package;
class XmlPart;

// The address type of an address that came without types, which goes out without them again.
inline constexpr char untypedAddress[] = "none";

// What address books say of a contact beyond the format's record, kept beside it (ContactKept).
// Types are lower-case comma lists as address books give them ("work,voice"), PREF left out.
struct ContactMore
{
    QString prefix;
    QString middleName;
    QString suffix;
    QString nickname;
    QString company;
    QString department;
    QString jobTitle;
    QString notes; // plain text
    QStringList webPages;
    QString uid;
    // The types of the numbers in the record's fields, empty for a field's own kind.
    QString cellType;
    QString landLineType;
    QString faxType;
    QString pagerType;
    QStringList phones;     // further numbers, "types:number" ("work,fax:+44 113 496 0000")
    QStringList emailTypes; // of the e-mail, then of each of the list; "" for none
    QString addressType;    // the types of the record's address when not a home one ("work"),
                            // `untypedAddress` when it came without types
    QString workStreet;     // lines of the street, extended address and post office box
    QString workCity;
    QString workRegion;
    QString workPostCode;
    QString workCountry;
    QStringList verbatim; // vCard properties this program does not model, one logical line each
    // The vCard groups of the modelled properties that came in one ("item1" of "item1.EMAIL"),
    // which tie them to the kept properties of their group (a label): "group=place", the place
    // being "n", "fn", "email:ADDRESS", "tel:NUMBER", "url:ADDRESS", "address", "work-address",
    // "nickname", "org", "title", "note" or "uid".
    QStringList groups;
    // Their parameters no field holds (";LANGUAGE=de", a web page's ";TYPE=work"), as written,
    // then a line break and the place.
    QStringList parameters;

    bool isEmpty() const { return *this == ContactMore(); }
    friend bool operator==(const ContactMore&, const ContactMore&) = default;
};

// One contact as the editor shows it: plain texts, the address as its RTF, the photo's bytes.
struct Contact
{
    QString name;
    QString surname;
    QString dateOfBirth; // "yyyy\MM\dd", or empty: no date
    QString email;
    QString cell;
    QString landLine;
    QString fax;
    QString icq;
    QString msn;
    QString skype;
    QString pager;
    QString country;
    QString province;
    QString city;
    QString postCode;
    QByteArray addressRtf;
    QString imageType = QStringLiteral(".jpg");
    QByteArray image; // the picture file's bytes, empty without a photo
    QStringList emails;
    // The name the item goes by in the tree (a card's formatted name), kept apart from the name
    // fields so that neither fills the other; the record does not hold it.
    QString caption;
    ContactMore more;

    friend bool operator==(const Contact&, const Contact&) = default;
};

// The flat copy of one record of Contacts.xml, texts as stored (still encoded); what item export
// and import copy between packages. Beyond the fields older copies had, the photo type and the
// e-mail list travel too, so a copied contact keeps its picture's format and its addresses.
struct rContact
{
    qint32 ItemID = 0;
    QString Image;
    QString Address;
    QString Name;
    QString Surname;
    QString DateOfBirth;
    QString Email;
    QString Cell;
    QString LandLine;
    QString Fax;
    QString ICQ;
    QString Msn;
    QString Skype;
    QString Pager;
    QString Country;
    QString Province;
    QString City;
    QString PostCode;
    QString ImgType;
    QString Eml;
    KeptBeside Kept; // what the record keeps beside the format, copied as it is
};

// The content of contact items: one record per item in Contacts.xml, which reaches the package
// with the package save. Free texts go through the stored-text encoding of the item's marker, the
// address as the Base64 of its RTF, the photo as the Base64 of its file's bytes.
class ContactStorage : public KindStorage<ContactItem>
{
public:
    explicit ContactStorage(Package& package);

    // Contacts.xml is present but cannot be read: it is shown empty and never written back.
    bool isPartDamaged();

    struct Shown
    {
        Contact contact;
        bool found = false;
    };
    // The item's record, decoded with the item's marker; without a record nothing is found. The
    // caption is the item's; an empty name stays empty; a photo type that is empty reads as ".jpg".
    Shown ShowItem(const TNodeData& item);
    // The same for many items at once, in their order, with one pass over the records.
    std::vector<Shown> ShowItems(const std::vector<TNodeData>& items);
    // Replaces the item's record with one at the end of the list, encoded for the program's
    // "Language" setting, or with UTF-16 when the setting's Windows-1252 cannot hold a text or
    // the item's name. The item's record in Main.xml follows the marker written, plain text's 0
    // included, and so does `item.Encoded`; the failure is that of the record's write.
    Outcome StoreItem(TNodeData& item, const Contact& contact, int language);
    // The same for an item just created, which has no record yet: nothing is searched.
    Outcome StoreNewItem(TNodeData& item, const Contact& contact, int language);
    // Removes the first record of the item; nothing happens when there is none.
    void DeleteContactRecord(qint32 itemId);

    // The first record of the item as stored, or one with ItemID 0 and empty texts.
    rContact ReadContact(qint32 itemId);
    // A new record at the end with the copy's texts unchanged; an empty photo type or e-mail list
    // is left out, as older writers left them.
    void AppendContact(const rContact& contact);

private:
    static Shown shown(pugi::xml_node record, const TNodeData& item);
};

} // namespace nw
