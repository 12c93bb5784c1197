#include "VCard.h"

#include "BirthDate.h"
#include "ContactAddress.h"
#include "ContactCaption.h"
#include "VCardSyntax.h"

#include <QDate>

#include <algorithm>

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

void appendAddress(QByteArray& out, const Contact& contact)
{
    const QStringList components = {QString(),        QString(),        addressText(contact), contact.city,
                                    contact.province, contact.postCode, contact.country};
    if (std::all_of(components.begin(), components.end(), [](const QString& component) { return component.isEmpty(); }))
        return;
    appendProperty(out, "ADR;TYPE=HOME", structured(components));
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
    appendProperty(out, "N", structured({contact.surname, contact.name, QString(), QString(), QString()}));
    appendProperty(out, "FN", vCardEscaped(formattedName(contact))); // 3.0 requires it, even empty
    appendText(out, "EMAIL;TYPE=INTERNET,PREF", contact.email);
    for (const QString& email : contact.emails)
        appendText(out, "EMAIL;TYPE=INTERNET", email);
    appendText(out, "TEL;TYPE=CELL", contact.cell);
    appendText(out, "TEL;TYPE=HOME,VOICE", contact.landLine);
    appendText(out, "TEL;TYPE=HOME,FAX", contact.fax);
    appendText(out, "TEL;TYPE=PAGER", contact.pager);
    appendAddress(out, contact);
    appendText(out, "BDAY", cardBirthday(contact.dateOfBirth));
    appendText(out, "X-SKYPE", contact.skype);
    appendText(out, "X-MSN", contact.msn);
    appendText(out, "X-ICQ", contact.icq);
    appendPhoto(out, contact);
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
