#include "VCard.h"

#include "BirthDate.h"
#include "ContactAddress.h"
#include "ContactCaption.h"
#include "VCardHeads.h"
#include "VCardSyntax.h"

#include "store/Base64.h"
#include "store/CodePage.h"

#include <QDate>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace nw {

namespace {

// A property, and whether a field took it though its name alone does not say (ADR).
struct CardProperty : VCardProperty
{
    explicit CardProperty(VCardProperty&& property) : VCardProperty(std::move(property)) {}
    bool taken = false;
};
using Card = std::vector<CardProperty>;

// UTF-16 without a byte order mark, told by its NUL bytes: a card starts with ASCII ("BEGIN"),
// which UTF-16 writes with a NUL after (little endian) or before (big endian) each letter.
std::optional<QStringDecoder::Encoding> unmarkedUtf16(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    if (bytes[0] != '\0' && bytes[1] == '\0' && bytes[2] != '\0' && bytes[3] == '\0')
        return QStringDecoder::Utf16LE;
    if (bytes[0] == '\0' && bytes[1] != '\0' && bytes[2] == '\0' && bytes[3] != '\0')
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

// The text of a file in UTF-16 (with a byte order mark or told by its NUL bytes) as UTF-8, which
// the rest reads; a UTF-8 mark dropped.
QByteArray cardBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        return QString(decoder.decode(bytes)).toUtf8();
    }
    if (const std::optional<QStringDecoder::Encoding> utf16 = unmarkedUtf16(bytes)) {
        QStringDecoder decoder(*utf16);
        return QString(decoder.decode(bytes)).toUtf8();
    }
    if (bytes.startsWith(utf8Mark))
        return bytes.sliced(utf8Mark.size());
    return bytes;
}

bool isCardBoundary(const VCardProperty& property, QByteArrayView name)
{
    return property.name == name && property.value.trimmed().toUpper() == "VCARD";
}

QString plainValue(const VCardProperty& property)
{
    return vCardUnescaped(vCardText(property));
}

void readName(const Card& card, Contact& contact)
{
    for (const VCardProperty& property : card) {
        if (property.name != "FN" || !contact.caption.isEmpty())
            continue;
        contact.caption = plainValue(property).simplified();
        if (!contact.caption.isEmpty())
            keepVCardHead(contact.more, QStringLiteral("fn"), property, false);
    }
    const VCardProperty* used = nullptr;
    for (const VCardProperty& property : card) {
        if (property.name != "N")
            continue;
        const QStringList components = vCardComponents(vCardText(property));
        contact.surname = components.value(0);
        contact.name = components.value(1);
        contact.more.middleName = components.value(2);
        contact.more.prefix = components.value(3);
        contact.more.suffix = components.value(4);
        used = &property;
        if (!contact.surname.isEmpty() || !contact.name.isEmpty())
            break;
    }
    if (used)
        keepVCardHead(contact.more, QStringLiteral("n"), *used, false);
    // A card without a formatted name (2.1 needs none) goes by its name, as the written card
    // will then say in its FN: the contact is the same one before and after a round trip.
    if (contact.caption.isEmpty())
        contact.caption = formattedName(contact).simplified();
}

// 4.0's PREF runs from 1, most preferred, to 100; 2.1 and 3.0 say TYPE=PREF, the first rank.
int preference(const VCardProperty& property)
{
    int rank = property.hasType("PREF") ? 1 : 101;
    for (const QByteArray& value : property.parameterValues("PREF")) {
        bool isNumber = false;
        const int given = value.toInt(&isNumber);
        rank = std::min(rank, isNumber ? std::clamp(given, 1, 100) : 1);
    }
    return rank;
}

// A type as the format names one (letters, digits, "-"); what else a file puts there names no
// type, and the writer could not give it back.
bool isTypeName(QByteArrayView type)
{
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// The types a property gives, lower case, without those that say nothing once read: PREF (the
// order says it) and the given extra ones.
QString typesOf(const VCardProperty& property, std::initializer_list<QByteArrayView> dropped = {})
{
    QStringList types;
    for (const QByteArray& type : property.parameterValues("TYPE")) {
        if (type != "PREF" && isTypeName(type) && std::find(dropped.begin(), dropped.end(), type) == dropped.end())
            types << QString::fromLatin1(type).toLower();
    }
    return types.join(QLatin1Char(','));
}

void readEmails(const Card& card, Contact& contact)
{
    QStringList addresses;
    QStringList types;
    std::vector<int> ranks;
    for (const VCardProperty& property : card) {
        const QString address = property.name == "EMAIL" ? plainValue(property).trimmed() : QString();
        if (address.isEmpty())
            continue;
        addresses.append(address);
        types.append(typesOf(property, {"INTERNET"}));
        keepVCardHead(contact.more, QStringLiteral("email:") + address, property, true);
        ranks.push_back(preference(property));
    }
    if (addresses.isEmpty())
        return;
    const auto first = std::min_element(ranks.begin(), ranks.end()) - ranks.begin();
    contact.email = addresses.takeAt(first);
    contact.emails = addresses;
    types.prepend(types.takeAt(first));
    while (!types.isEmpty() && types.last().isEmpty())
        types.removeLast();
    contact.more.emailTypes = types;
}

QString Contact::*phoneField(const VCardProperty& property)
{
    if (property.hasType("CELL") || property.hasType("MOBILE"))
        return &Contact::cell;
    if (property.hasType("FAX"))
        return &Contact::fax;
    if (property.hasType("PAGER"))
        return &Contact::pager;
    return &Contact::landLine;
}

struct PhoneField
{
    QString Contact::*number;
    QString ContactMore::*types;
    const char* written; // the types the writer gives a number of the field without its own
};

// clang-format off
constexpr PhoneField phoneFields[] = {
    {&Contact::cell, &ContactMore::cellType, "cell"},
    {&Contact::landLine, &ContactMore::landLineType, "home,voice"},
    {&Contact::fax, &ContactMore::faxType, "home,fax"},
    {&Contact::pager, &ContactMore::pagerType, "pager"},
};
// clang-format on

const PhoneField& fieldOf(QString Contact::*number)
{
    return *std::find_if(std::begin(phoneFields), std::end(phoneFields),
                         [&](const PhoneField& each) { return each.number == number; });
}

// Types are kept only where they say more than the field's kind as the writer gives it. A number
// without types is a voice number, as the format takes it, and goes out as one.
void placeNumber(Contact& contact, const PhoneField& field, const QString& number, const QString& types)
{
    contact.*field.number = number;
    contact.more.*field.types = types == QLatin1String(field.written) ? QString()
                                : types.isEmpty()                     ? QStringLiteral("voice")
                                                                      : types;
}

// Home and untyped numbers take the record's fields first, work ones after them: a work number
// fills a field only when no other number of its kind does. The rest are kept with their types.
void readPhones(const Card& card, Contact& contact)
{
    QStringList unplaced;
    for (const bool work : {false, true}) {
        for (const VCardProperty& property : card) {
            if (property.name != "TEL" || property.hasType("WORK") != work)
                continue;
            QString number = plainValue(property).trimmed();
            // 4.0 may give the number as a tel: URI.
            if (property.hasParameterValue("VALUE", "URI") &&
                number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.sliced(4).trimmed();
            if (number.isEmpty())
                continue;
            keepVCardHead(contact.more, QStringLiteral("tel:") + number, property, true);
            const PhoneField& field = fieldOf(phoneField(property));
            if ((contact.*field.number).isEmpty())
                placeNumber(contact, field, number, typesOf(property));
            else
                unplaced.append(typesOf(property) + QLatin1Char(':') + number);
        }
    }
    // A land line most programs show; the first number left over is better there than nowhere.
    if (contact.landLine.isEmpty() && !unplaced.isEmpty()) {
        const QString first = unplaced.takeFirst();
        const qsizetype colon = first.indexOf(QLatin1Char(':'));
        contact.landLine = first.sliced(colon + 1);
        contact.more.landLineType = first.first(colon);
        if (contact.more.landLineType.isEmpty())
            contact.more.landLineType = QStringLiteral("voice");
    }
    contact.more.phones = unplaced;
}

// post office box; extended address; street; locality; region; postal code; country
QStringList addressComponents(const VCardProperty& property)
{
    return vCardComponents(vCardText(property));
}

QString streetLines(const QStringList& components)
{
    QStringList lines;
    for (const int index : {2, 1, 0}) {
        if (!components.value(index).isEmpty())
            lines.append(components.value(index));
    }
    return lines.join(QLatin1Char('\n'));
}

bool holdsNoText(const QString& component)
{
    return std::all_of(component.begin(), component.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The record's address is the home one, else the first that is not a work one, else the first
// work one; the first work address it did not take has fields of its own.
void readAddresses(Card& card, Contact& contact)
{
    CardProperty* home = nullptr;
    CardProperty* work = nullptr;
    for (CardProperty& property : card) {
        if (property.name != "ADR")
            continue;
        // An address without a word in its seven parts says nothing, and is not written again.
        // Control characters are no word: the stored address (an RTF text) keeps none of them.
        const QStringList components = addressComponents(property).mid(0, 7);
        if (std::all_of(components.begin(), components.end(), holdsNoText)) {
            property.taken = true;
            continue;
        }
        if (property.hasType("WORK") && !property.hasType("HOME")) {
            if (!work)
                work = &property;
        } else if (!home || (property.hasType("HOME") && !home->hasType("HOME"))) {
            home = &property;
        }
    }
    // Without another, the work address is the record's: most programs show that one.
    if (!home)
        std::swap(home, work);
    if (home) {
        home->taken = true;
        keepVCardHead(contact.more, QStringLiteral("address"), *home, true);
    }
    if (work) {
        work->taken = true;
        keepVCardHead(contact.more, QStringLiteral("work-address"), *work, true);
    }
    if (home) {
        const QStringList components = addressComponents(*home);
        setAddressText(contact, streetLines(components));
        contact.city = components.value(3);
        contact.province = components.value(4);
        contact.postCode = components.value(5);
        contact.country = components.value(6);
        const QString types = typesOf(*home);
        contact.more.addressType = types == QLatin1String("home") ? QString()
                                   : types.isEmpty()              ? QString::fromLatin1(untypedAddress)
                                                                  : types;
    }
    if (work) {
        const QStringList components = addressComponents(*work);
        contact.more.workStreet = streetLines(components);
        contact.more.workCity = components.value(3);
        contact.more.workRegion = components.value(4);
        contact.more.workPostCode = components.value(5);
        contact.more.workCountry = components.value(6);
    }
}

// The first property of the name that says something, as plain text (trimmed when asked), taken
// with its group; the others stay untaken and go out again as they came. Empty without one.
QString takeFirstText(Card& card, QByteArrayView name, ContactMore& more, const QString& place, bool trimmed = false)
{
    for (CardProperty& property : card) {
        if (property.name != name)
            continue;
        const QString text = trimmed ? plainValue(property).trimmed() : plainValue(property);
        if (text.isEmpty())
            continue;
        property.taken = true;
        keepVCardHead(more, place, property, false);
        return text;
    }
    return {};
}

// Every NOTE says something of the contact: they join, one to a line, into the notes.
void readNotes(const Card& card, ContactMore& more)
{
    QStringList notes;
    for (const VCardProperty& property : card) {
        const QString note = property.name == "NOTE" ? plainValue(property) : QString();
        if (note.isEmpty())
            continue;
        notes.append(note);
        keepVCardHead(more, QStringLiteral("note"), property, false);
    }
    more.notes = notes.join(QLatin1Char('\n'));
}

// The first ORG that names something; the others stay untaken.
void readOrganisation(Card& card, ContactMore& more)
{
    for (CardProperty& property : card) {
        if (property.name != "ORG")
            continue;
        QStringList units = vCardComponents(vCardText(property));
        if (std::all_of(units.begin(), units.end(), [](const QString& unit) { return unit.isEmpty(); }))
            continue;
        more.company = units.takeFirst();
        more.department = units.join(QLatin1Char(';'));
        property.taken = true;
        keepVCardHead(more, QStringLiteral("org"), property, false);
        return;
    }
}

void readWork(Card& card, Contact& contact)
{
    ContactMore& more = contact.more;
    more.nickname = takeFirstText(card, "NICKNAME", more, QStringLiteral("nickname"));
    more.jobTitle = takeFirstText(card, "TITLE", more, QStringLiteral("title"));
    more.uid = takeFirstText(card, "UID", more, QStringLiteral("uid"), true);
    readNotes(card, more);
    readOrganisation(card, more);
    for (CardProperty& property : card) {
        if (property.name != "URL")
            continue;
        // A text of several lines is no address: it goes out as it came.
        const QString page = plainValue(property).trimmed();
        if (page.isEmpty() || page.contains(QLatin1Char('\n')))
            continue;
        more.webPages.append(page);
        property.taken = true;
        keepVCardHead(more, QStringLiteral("url:") + page, property, false);
    }
}

bool isAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "yyyy\MM\dd" of a full date in basic or extended form, a time after it ignored.
QString storedBirthday(const VCardProperty& property)
{
    QString text = plainValue(property).trimmed();
    if (text.startsWith(QLatin1String("--")))
        return {};
    const qsizetype time = text.indexOf(QLatin1Char('T'), 0, Qt::CaseInsensitive);
    if (time >= 0)
        text.truncate(time);
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-')
        text.remove(7, 1).remove(4, 1);
    if (text.size() != 8 || !isAsciiDigits(text))
        return {};
    const QDate date(text.first(4).toInt(), text.sliced(4, 2).toInt(), text.sliced(6, 2).toInt());
    if (!date.isValid())
        return {};
    // Apple's Contacts writes a birthday without its year with a year it names here.
    if (property.parameterValues("X-APPLE-OMIT-YEAR").contains(text.first(4).toLatin1()))
        return {};
    return birthDateText(date);
}

// The first BDAY with a full date; one without its year, or of text, goes out again as it came.
void readBirthday(Card& card, Contact& contact)
{
    for (CardProperty& property : card) {
        if (property.name != "BDAY")
            continue;
        contact.dateOfBirth = storedBirthday(property);
        if (!contact.dateOfBirth.isEmpty()) {
            property.taken = true;
            return;
        }
    }
}

struct Picture
{
    QByteArray bytes;
    QList<QByteArray> types; // upper case, "IMAGE/" dropped
};

// A data: URI, "data:image/png;base64,iVBOR...", or nothing for a link elsewhere.
Picture uriPicture(const QString& uri)
{
    const qsizetype comma = uri.indexOf(QLatin1Char(','));
    if (!uri.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0)
        return {};
    const QStringList header = uri.sliced(5, comma - 5).split(QLatin1Char(';'));
    const QStringView payload = QStringView(uri).sliced(comma + 1);
    Picture picture;
    if (header.contains(QLatin1String("base64"), Qt::CaseInsensitive))
        picture.bytes = base64Bytes(payload);
    else
        picture.bytes = QByteArray::fromPercentEncoding(payload.toLatin1());
    picture.types.append(header.front().trimmed().toUpper().toLatin1());
    return picture;
}

Picture picture(const VCardProperty& property)
{
    Picture found;
    // Some writers mark a data: URI as Base64 too; its own header says what follows.
    const bool isDataUri = property.value.trimmed().toLower().startsWith("data:");
    if (!isDataUri && (property.hasParameterValue("ENCODING", "B") || property.hasParameterValue("ENCODING", "BASE64")))
        found.bytes = base64Bytes(QString::fromLatin1(property.value));
    else
        found = uriPicture(plainValue(property).trimmed());
    found.types += property.parameterValues("TYPE") + property.parameterValues("MEDIATYPE");
    for (QByteArray& type : found.types) {
        if (type.startsWith("IMAGE/"))
            type.remove(0, 6);
    }
    return found;
}

QString guessedPictureType(QByteArrayView bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral(".gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) || bytes.startsWith(QByteArrayView("MM\0*", 4)))
        return QStringLiteral(".tif");
    if (bytes.startsWith("RIFF") && bytes.size() >= 12 && bytes.sliced(8, 4) == "WEBP")
        return QStringLiteral(".webp");
    return QStringLiteral(".jpg"); // JPEG, and what the program assumes without a type
}

QString pictureType(const Picture& picture)
{
    for (const QByteArray& type : picture.types) {
        if (type == "JPEG" || type == "JPG" || type == "PJPEG")
            return QStringLiteral(".jpg");
        if (type == "PNG" || type == "GIF" || type == "BMP" || type == "WEBP")
            return QLatin1Char('.') + QString::fromLatin1(type).toLower();
        if (type == "TIFF" || type == "TIF")
            return QStringLiteral(".tif");
    }
    return guessedPictureType(picture.bytes);
}

// The first picture the card holds; a link to one, and a further picture, go out as they came.
void readPhoto(Card& card, Contact& contact)
{
    for (CardProperty& property : card) {
        if (property.name != "PHOTO")
            continue;
        const Picture found = picture(property);
        if (found.bytes.isEmpty())
            continue;
        contact.image = found.bytes;
        contact.imageType = pictureType(found);
        property.taken = true;
        return;
    }
}

struct Messenger
{
    QString Contact::*field = nullptr;
    QString address;
};

// "skype:ann.lee?call", "msnim:chat?contact=ann@example.org"; the other schemes (xmpp:, sip:,
// ...) have no field.
Messenger imppMessenger(const QString& uri)
{
    const qsizetype colon = uri.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    const QString scheme = uri.first(colon).trimmed().toLower();
    Messenger messenger;
    if (scheme == u"skype")
        messenger.field = &Contact::skype;
    else if (scheme == u"msn" || scheme == u"msnim")
        messenger.field = &Contact::msn;
    else if (scheme == u"icq")
        messenger.field = &Contact::icq;
    QString rest = uri.sliced(colon + 1);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        const QString query = rest.sliced(question + 1);
        const qsizetype equals = query.indexOf(QLatin1Char('='));
        rest = equals < 0 ? rest.first(question) : query.sliced(equals + 1).section(QLatin1Char('&'), 0, 0);
    }
    messenger.address = QUrl::fromPercentEncoding(rest.toUtf8()).trimmed();
    return messenger;
}

Messenger messenger(const VCardProperty& property)
{
    if (property.name == "X-SKYPE" || property.name == "X-SKYPE-USERNAME")
        return {&Contact::skype, plainValue(property).trimmed()};
    if (property.name == "X-MSN")
        return {&Contact::msn, plainValue(property).trimmed()};
    if (property.name == "X-ICQ")
        return {&Contact::icq, plainValue(property).trimmed()};
    if (property.name == "IMPP")
        return imppMessenger(plainValue(property).trimmed());
    return {};
}

// The first name of each messenger fills its field; the others go out as they came.
void readMessengers(Card& card, Contact& contact)
{
    for (CardProperty& property : card) {
        const Messenger found = messenger(property);
        if (found.field && !found.address.isEmpty() && (contact.*found.field).isEmpty()) {
            contact.*found.field = found.address;
            property.taken = true;
        }
    }
}

// What the card says with these goes into fields, with the properties the readers took; another
// card's properties go out again as they came. The writer's own marks are not the contact's, and
// a BEGIN or END that is no card's boundary ("BEGIN:VCALENDAR") would be one's where it is written.
bool isModelled(const CardProperty& property)
{
    static const QByteArrayView names[] = {"VERSION", "PRODID", "N", "FN", "EMAIL", "TEL", "NOTE", "BEGIN", "END"};
    return property.taken || std::find(std::begin(names), std::end(names), property.name) != std::end(names);
}

// Without the blanks a line may start with where it follows an empty one: written at a line's
// start they would join it to the line before.
void readVerbatim(const Card& card, Contact& contact)
{
    for (const CardProperty& property : card) {
        if (isModelled(property))
            continue;
        QByteArrayView line = property.line;
        while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
            line = line.sliced(1);
        contact.more.verbatim.append(isValidUtf8(line) ? fromUtf8Exactly(line) : fromCodePage(line));
    }
}

Contact cardContact(Card& card)
{
    Contact contact;
    readName(card, contact);
    readEmails(card, contact);
    readPhones(card, contact);
    readAddresses(card, contact);
    readBirthday(card, contact);
    readPhoto(card, contact);
    readMessengers(card, contact);
    readWork(card, contact);
    readVerbatim(card, contact);
    // The order the groups were met in is that of the reader's steps, not the card's.
    std::sort(contact.more.groups.begin(), contact.more.groups.end());
    std::sort(contact.more.parameters.begin(), contact.more.parameters.end());
    return contact;
}

// A photo of a few megabytes is a few lines of this; a longer line is no card's.
constexpr qsizetype maxVCardLineBytes = qsizetype(16) * 1024 * 1024;
// 2.1 nests a card as a property's value; nobody nests these more than a level or two.
constexpr int maxNestedCards = 8;

ContactFileRead refused(const QString& problem)
{
    return {{}, problem};
}

// VERSION alone says nothing of anybody.
bool hasContent(const Card& card)
{
    return std::any_of(card.begin(), card.end(), [](const VCardProperty& p) { return p.name != "VERSION"; });
}

} // namespace

ContactFileRead readVCards(const QByteArray& bytes)
{
    ContactFileRead read;
    std::optional<Card> card;
    qsizetype cardStart = 0;
    int nested = 0; // cards open inside the card (2.1's AGENT): not this contact's lines
    for (const VCardLine& line : vCardLines(cardBytes(bytes))) {
        if (line.text.size() > maxVCardLineBytes)
            return refused(QStringLiteral("line %1 is longer than %2 MB, more than a card holds")
                               .arg(line.number)
                               .arg(maxVCardLineBytes / (qsizetype(1024) * 1024)));
        std::optional<VCardProperty> property = parseVCardLine(line.text);
        if (!property)
            continue;
        if (isCardBoundary(*property, "BEGIN")) {
            if (!card) {
                card.emplace();
                cardStart = line.number;
            } else if (++nested > maxNestedCards) {
                return refused(QStringLiteral("the card that starts on line %1 holds cards nested more than %2 deep")
                                   .arg(cardStart)
                                   .arg(maxNestedCards));
            }
        } else if (card && isCardBoundary(*property, "END")) {
            if (nested > 0) {
                --nested;
                continue;
            }
            if (hasContent(*card))
                read.contacts.push_back(cardContact(*card));
            card.reset();
        } else if (card && nested == 0) {
            card->emplace_back(std::move(*property));
        }
    }
    if (card)
        return refused(QStringLiteral("the card that starts on line %1 has no END:VCARD line").arg(cardStart));
    if (read.contacts.empty())
        read.problem = cardStart == 0 ? QStringLiteral("it holds no vCard (no BEGIN:VCARD line)")
                                      : QStringLiteral("it holds no card with anything in it");
    return read;
}

} // namespace nw
