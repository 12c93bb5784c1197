#include "VCard.h"

#include "BirthDate.h"
#include "ContactAddress.h"
#include "ContactCaption.h"
#include "VCardHeads.h"
#include "VCardSyntax.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace nw {

namespace {

QString structured(const QStringList& components)
{
    QStringList escaped;
    for (const QString& component : components)
        escaped.append(vCardEscaped(component));
    return escaped.join(QLatin1Char(';'));
}

void appendProperty(QByteArray& out, QByteArrayView nameAndParameters, const QString& escapedValue)
{
    appendFoldedLine(out, nameAndParameters.toByteArray() + ':' + escapedValue.toUtf8());
}

void appendText(QByteArray& out, QByteArrayView nameAndParameters, const QString& text)
{
    if (!text.isEmpty())
        appendProperty(out, nameAndParameters, vCardEscaped(text));
}

// "yyyy-MM-dd" of a stored date of birth, or empty for one that is no date.
QString cardBirthday(const QString& stored)
{
    const QDate date = birthDateFromText(stored);
    return birthDateText(date).isEmpty() ? QString() : date.toString(Qt::ISODate);
}

// ";TYPE=WORK,VOICE" of kept types; they come from package data, so only letters, digits, "-"
// and the commas between them go into the line.
QByteArray typeParameter(const QString& types)
{
    QByteArray written;
    for (const QChar c : types) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            written.append(char(c.toUpper().unicode()));
        else if (c == u'-' || c == u',')
            written.append(char(c.unicode()));
    }
    return written.isEmpty() ? QByteArray() : ";TYPE=" + written;
}

void appendAddress(QByteArray& out, QByteArrayView nameAndType, const QStringList& components)
{
    if (std::all_of(components.begin(), components.end(), [](const QString& component) { return component.isEmpty(); }))
        return;
    appendProperty(out, nameAndType, structured(components));
}

void appendAddresses(QByteArray& out, const Contact& contact)
{
    const ContactMore& more = contact.more;
    appendAddress(out,
                  vCardHead(more, QStringLiteral("address"), "ADR") +
                      (more.addressType.isEmpty()           ? QByteArray(";TYPE=HOME")
                       : more.addressType == untypedAddress ? QByteArray()
                                                            : typeParameter(more.addressType)),
                  {QString(), QString(), addressText(contact), contact.city, contact.province, contact.postCode,
                   contact.country});
    appendAddress(
        out, vCardHead(more, QStringLiteral("work-address"), "ADR") + ";TYPE=WORK",
        {QString(), QString(), more.workStreet, more.workCity, more.workRegion, more.workPostCode, more.workCountry});
}

QByteArray phoneName(const ContactMore& more, const QString& number)
{
    return vCardHead(more, QStringLiteral("tel:") + number, "TEL");
}

void appendPhones(QByteArray& out, const Contact& contact)
{
    const ContactMore& more = contact.more;
    // The land line last of the fields: it may hold a number of another kind that was left over
    // (a second pager), which a reader takes for that kind's field when it comes first.
    const std::pair<const QString&, QByteArray> fields[] = {
        {contact.cell, more.cellType.isEmpty() ? QByteArray(";TYPE=CELL") : typeParameter(more.cellType)},
        {contact.fax, more.faxType.isEmpty() ? QByteArray(";TYPE=HOME,FAX") : typeParameter(more.faxType)},
        {contact.pager, more.pagerType.isEmpty() ? QByteArray(";TYPE=PAGER") : typeParameter(more.pagerType)},
        {contact.landLine,
         more.landLineType.isEmpty() ? QByteArray(";TYPE=HOME,VOICE") : typeParameter(more.landLineType)},
    };
    for (const auto& [number, types] : fields)
        appendText(out, phoneName(more, number) + types, number);
    for (const QString& phone : more.phones) {
        const qsizetype colon = phone.indexOf(QLatin1Char(':'));
        const QString number = phone.sliced(colon + 1);
        appendText(out, phoneName(more, number) + typeParameter(phone.first(std::max<qsizetype>(colon, 0))), number);
    }
}

void appendEmails(QByteArray& out, const Contact& contact)
{
    const QStringList& types = contact.more.emailTypes;
    const auto parameters = [&](qsizetype index, const QString& address) {
        const QByteArray given = typeParameter(types.value(index));
        return vCardHead(contact.more, QStringLiteral("email:") + address, "EMAIL") + ";TYPE=INTERNET" +
               (given.isEmpty() ? QByteArray() : "," + given.sliced(6));
    };
    appendText(out, parameters(0, contact.email) + ",PREF", contact.email);
    for (qsizetype i = 0; i < contact.emails.size(); ++i)
        appendText(out, parameters(contact.email.isEmpty() ? i : i + 1, contact.emails[i]), contact.emails[i]);
}

void appendWork(QByteArray& out, const ContactMore& more)
{
    const auto named = [&](const char* place, QByteArrayView name) {
        return vCardHead(more, QString::fromLatin1(place), name);
    };
    appendText(out, named("nickname", "NICKNAME"), more.nickname);
    if (!more.company.isEmpty() || !more.department.isEmpty())
        appendProperty(out, named("org", "ORG"), structured({more.company, more.department}));
    appendText(out, named("title", "TITLE"), more.jobTitle);
    appendText(out, named("note", "NOTE"), more.notes);
    // A URI is written as it is: escapes in it would reach other readers as backslashes.
    for (const QString& page : more.webPages) {
        if (!page.contains(QLatin1Char('\n')) && !page.contains(QLatin1Char('\r')))
            appendProperty(out, vCardHead(more, QStringLiteral("url:") + page, "URL"), page);
    }
    appendText(out, named("uid", "UID"), more.uid);
}

// Properties of other programs go out as they came in; a line break would end the property
// early and start one nobody wrote, and a BEGIN or END (grouped or not) would open or close a card.
void appendVerbatim(QByteArray& out, const ContactMore& more)
{
    for (const QString& line : more.verbatim) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            continue;
        // Blanks at its start would make it part of the line before.
        QByteArray bytes = line.toUtf8();
        while (bytes.startsWith(' ') || bytes.startsWith('\t'))
            bytes.remove(0, 1);
        const std::optional<VCardProperty> property = parseVCardLine(bytes);
        if (!property || property->name == "BEGIN" || property->name == "END")
            continue;
        appendFoldedLine(out, bytes);
    }
}

// The type other programs know the picture by; the extension comes from package data, so only
// its letters and digits are used.
QByteArray cardPictureType(const QString& imageType)
{
    QByteArray type;
    for (const QChar c : imageType) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            type.append(char(c.toUpper().unicode()));
    }
    if (type.isEmpty() || type == "JPG" || type == "JPE")
        return "JPEG";
    if (type == "TIF")
        return "TIFF";
    return type;
}

void appendPhoto(QByteArray& out, const Contact& contact)
{
    if (contact.image.isEmpty())
        return;
    appendFoldedLine(out,
                     "PHOTO;ENCODING=b;TYPE=" + cardPictureType(contact.imageType) + ':' + contact.image.toBase64());
}

void appendCard(QByteArray& out, const Contact& contact)
{
    appendFoldedLine(out, "BEGIN:VCARD");
    appendFoldedLine(out, "VERSION:3.0");
    const ContactMore& more = contact.more;
    appendProperty(out, vCardHead(more, QStringLiteral("n"), "N"),
                   structured({contact.surname, contact.name, more.middleName, more.prefix, more.suffix}));
    // 3.0 requires it, even empty
    appendProperty(out, vCardHead(more, QStringLiteral("fn"), "FN"), vCardEscaped(formattedName(contact)));
    appendEmails(out, contact);
    appendPhones(out, contact);
    appendAddresses(out, contact);
    appendText(out, "BDAY", cardBirthday(contact.dateOfBirth));
    appendText(out, "X-SKYPE", contact.skype);
    appendText(out, "X-MSN", contact.msn);
    appendText(out, "X-ICQ", contact.icq);
    appendPhoto(out, contact);
    appendWork(out, more);
    appendVerbatim(out, more);
    appendFoldedLine(out, "END:VCARD");
}

} // namespace

QByteArray writeVCards(const std::vector<Contact>& contacts)
{
    QByteArray out;
    for (const Contact& contact : contacts)
        appendCard(out, contact);
    return out;
}

} // namespace nw
