/*
 * Writes contacts as CSV in three layouts and finds a layout by its name. The nodewright and mail
 * layouts have fixed columns, one per field, and both use setNumbers, which puts each typed number
 * into the phone column of its kind and place. The web layout is written by webContactsText. Mail
 * and web text is UTF-8 after utf8Mark, while nodewright text goes through exchangeBytes.
 */
#include "ContactCsv.h"

#include "BirthDate.h"
#include "ContactAddress.h"
#include "ContactCaption.h"
#include "ContactCsvSheet.h"
#include "ContactCsvWeb.h"
#include "ContactPhones.h"

#include "store/CodePage.h"
#include "types/common/ExchangeFile.h"

#include <QDate>

#include <algorithm>
#include <span>

namespace nw {

namespace {

// Where a number belongs: homeOrNone takes numbers without the "work" type, work takes those with
// it, and an any slot takes both.
enum class Place
{
    homeOrNone,
    work,
    any,
};

// One phone column of a layout, with the kind and place of number it holds.
struct PhoneSlot
{
    const char* column;
    NumberKind kind;
    Place place;
};

// Each number goes to the first empty column of its kind and place; one that finds none is left
// out, as the layout has no place for it.
void setNumbers(CsvRowFields& row, const Contact& contact, std::span<const PhoneSlot> phoneSlots)
{
    // Numbers are placed in the order typedNumbersOf gives them, so of two home voice numbers the
    // first takes HOME PHONE and the second finds no column and is dropped.
    for (const TypedNumber& typed : typedNumbersOf(contact)) {
        const NumberKind kind = numberKindOf(typed.types);
        // Only "work" counts as a place; a "home" type and no type at all are treated alike.
        const Place place = typed.hasType(QLatin1String("work")) ? Place::work : Place::homeOrNone;
        for (const PhoneSlot& slot : phoneSlots) {
            const QString column = QLatin1String(slot.column);
            // Slots are tried in table order and the first free one that fits wins; in the mail
            // layout a work fax and a home fax both aim at Fax Number, so the second is dropped.
            if (slot.kind == kind && (slot.place == Place::any || slot.place == place) && !row.isSet(column)) {
                row.set(column, typed.number);
                break;
            }
        }
    }
}

// clang-format off
constexpr const char* nodewrightColumns[] = {
    "FIRST NAME", "LAST NAME", "MIDDLE NAME", "NAME", "NICKNAME", "E-MAIL ADDRESS", "HOME STREET", "HOME CITY",
    "HOME POSTAL CODE", "HOME STATE", "HOME COUNTRY/REGION", "HOME PHONE", "HOME FAX", "MOBILE PHONE",
    "PERSONAL WEB PAGE", "BUSINESS STREET", "BUSINESS CITY", "BUSINESS POSTAL CODE", "BUSINESS STATE",
    "BUSINESS COUNTRY/REGION", "BUSINESS WEB PAGE", "BUSINESS PHONE", "BUSINESS FAX", "PAGER", "COMPANY",
    "JOB TITLE", "DEPARTMENT", "OFFICE LOCATION", "NOTES", "Home ICQ", "Home Msn", "Home Skype", "DOB",
};
// Voice and fax numbers each have one home and one work column here, while cell and pager numbers
// have one column each, whatever their place.
constexpr PhoneSlot nodewrightPhones[] = {
    {"HOME PHONE", NumberKind::voice, Place::homeOrNone}, {"BUSINESS PHONE", NumberKind::voice, Place::work},
    {"MOBILE PHONE", NumberKind::cell, Place::any}, {"HOME FAX", NumberKind::fax, Place::homeOrNone},
    {"BUSINESS FAX", NumberKind::fax, Place::work}, {"PAGER", NumberKind::pager, Place::any},
};

constexpr const char* mailColumns[] = {
    "First Name", "Last Name", "Display Name", "Nickname", "Primary Email", "Secondary Email", "Screen Name",
    "Work Phone", "Home Phone", "Fax Number", "Pager Number", "Mobile Number", "Home Address", "Home Address 2",
    "Home City", "Home State", "Home ZipCode", "Home Country", "Work Address", "Work Address 2", "Work City",
    "Work State", "Work ZipCode", "Work Country", "Job Title", "Department", "Organization", "Web Page 1",
    "Web Page 2", "Birth Year", "Birth Month", "Birth Day", "Custom 1", "Custom 2", "Custom 3", "Custom 4", "Notes",
};
constexpr PhoneSlot mailPhones[] = {
    {"Home Phone", NumberKind::voice, Place::homeOrNone}, {"Work Phone", NumberKind::voice, Place::work},
    {"Mobile Number", NumberKind::cell, Place::any}, {"Fax Number", NumberKind::fax, Place::any},
    {"Pager Number", NumberKind::pager, Place::any},
};

// clang-format on

QStringList columnsOf(std::span<const char* const> names)
{
    QStringList columns;
    for (const char* name : names)
        columns << QLatin1String(name);
    return columns;
}

QString nodewrightText(const std::vector<Contact>& contacts)
{
    QStringList header = columnsOf(nodewrightColumns);
    // The first address goes in E-MAIL ADDRESS and the others in emails are numbered from 2, so
    // the contact with the most sets the count: three in emails add E-mail 2, 3 and 4 Address.
    qsizetype mostListed = 0;
    for (const Contact& contact : contacts)
        mostListed = std::max(mostListed, contact.emails.size());
    for (qsizetype n = 2; n <= mostListed + 1; ++n)
        header << QStringLiteral("E-mail %1 Address").arg(n);
    CsvSheet sheet(header);
    for (const Contact& contact : contacts) {
        CsvRowFields row = sheet.row();
        const ContactMore& more = contact.more;
        // homeAndWork decides which of the record's and ContactMore's addresses fill the HOME and
        // BUSINESS columns.
        const auto [home, work] = homeAndWork(contact);
        // The first web page is the personal one and the second the business one; later pages, the
        // name prefix and suffix, and OFFICE LOCATION are not written.
        const std::pair<const char*, QString> texts[] = {
            {"FIRST NAME", contact.name},
            {"LAST NAME", contact.surname},
            {"MIDDLE NAME", more.middleName},
            {"NAME", formattedName(contact)},
            {"NICKNAME", more.nickname},
            {"E-MAIL ADDRESS", contact.email},
            {"HOME STREET", home.street},
            {"HOME CITY", home.city},
            {"HOME POSTAL CODE", home.postCode},
            {"HOME STATE", home.region},
            {"HOME COUNTRY/REGION", home.country},
            {"PERSONAL WEB PAGE", more.webPages.value(0)},
            {"BUSINESS STREET", work.street},
            {"BUSINESS CITY", work.city},
            {"BUSINESS POSTAL CODE", work.postCode},
            {"BUSINESS STATE", work.region},
            {"BUSINESS COUNTRY/REGION", work.country},
            {"BUSINESS WEB PAGE", more.webPages.value(1)},
            {"COMPANY", more.company},
            {"JOB TITLE", more.jobTitle},
            {"DEPARTMENT", more.department},
            {"NOTES", more.notes},
            {"Home ICQ", contact.icq},
            {"Home Msn", contact.msn},
            {"Home Skype", contact.skype},
            {"DOB", isoBirthDate(contact.dateOfBirth)},
        };
        for (const auto& [column, value] : texts)
            row.set(QLatin1String(column), value);
        setNumbers(row, contact, nodewrightPhones);
        // emails[0] goes to "E-mail 2 Address", one past the E-MAIL ADDRESS column.
        for (qsizetype i = 0; i < contact.emails.size(); ++i)
            row.set(QStringLiteral("E-mail %1 Address").arg(i + 2), contact.emails[i]);
        sheet.add(row);
    }
    return sheet.text();
}

// The first line of the street, and the rest.
std::pair<QString, QString> streetLines(const QString& street)
{
    // Only the first line break splits: "a\nb\nc" gives "a" and "b\nc".
    const qsizetype end = street.indexOf(u'\n');
    return end < 0 ? std::pair{street, QString()} : std::pair{street.first(end), street.sliced(end + 1)};
}

void setMailAddress(CsvRowFields& row, const QString& prefix, const CsvAddress& address)
{
    const auto [first, rest] = streetLines(address.street);
    // With prefix "Work" the names become "Work Address", "Work City" and so on, matching
    // mailColumns; set() would silently drop a misspelt one.
    row.set(prefix + QStringLiteral(" Address"), first);
    row.set(prefix + QStringLiteral(" Address 2"), rest);
    row.set(prefix + QStringLiteral(" City"), address.city);
    row.set(prefix + QStringLiteral(" State"), address.region);
    row.set(prefix + QStringLiteral(" ZipCode"), address.postCode);
    row.set(prefix + QStringLiteral(" Country"), address.country);
}

QString mailText(const std::vector<Contact>& contacts)
{
    CsvSheet sheet(columnsOf(mailColumns));
    for (const Contact& contact : contacts) {
        CsvRowFields row = sheet.row();
        const ContactMore& more = contact.more;
        // The first two typed e-mails fill Primary and Secondary Email; any others are not
        // written.
        const std::vector<TypedNumber> emails = typedEmailsOf(contact);
        // One birth date is split over three columns, all empty when it does not parse: 1980-03-07
        // gives 1980, 3 and 7, without padding.
        const QDate birthday = birthDateFromText(contact.dateOfBirth);
        const std::pair<const char*, QString> texts[] = {
            {"First Name", contact.name},
            {"Last Name", contact.surname},
            {"Display Name", formattedName(contact)},
            {"Nickname", more.nickname},
            {"Primary Email", emails.size() > 0 ? emails[0].number : QString()},
            {"Secondary Email", emails.size() > 1 ? emails[1].number : QString()},
            {"Job Title", more.jobTitle},
            {"Department", more.department},
            {"Organization", more.company},
            {"Web Page 1", more.webPages.value(0)},
            {"Web Page 2", more.webPages.value(1)},
            {"Notes", more.notes},
            {"Birth Year", birthday.isValid() ? QString::number(birthday.year()) : QString()},
            {"Birth Month", birthday.isValid() ? QString::number(birthday.month()) : QString()},
            {"Birth Day", birthday.isValid() ? QString::number(birthday.day()) : QString()},
        };
        for (const auto& [column, value] : texts)
            row.set(QLatin1String(column), value);
        const auto [home, work] = homeAndWork(contact);
        setMailAddress(row, QStringLiteral("Home"), home);
        setMailAddress(row, QStringLiteral("Work"), work);
        setNumbers(row, contact, mailPhones);
        sheet.add(row);
    }
    return sheet.text();
}

} // namespace

std::optional<ContactCsvLayout> contactCsvLayoutNamed(const QString& name)
{
    // Names match in any letter case and with blanks around them: " Web " gives the web layout.
    const QString key = name.trimmed().toLower();
    if (key == u"nodewright")
        return ContactCsvLayout::nodewright;
    if (key == u"mail")
        return ContactCsvLayout::mail;
    if (key == u"web")
        return ContactCsvLayout::web;
    return std::nullopt;
}

QByteArray writeContactsCsv(const std::vector<Contact>& contacts, ContactCsvLayout layout)
{
    switch (layout) {
    case ContactCsvLayout::mail:
        return utf8Mark.toByteArray() + mailText(contacts).toUtf8();
    case ContactCsvLayout::web:
        return utf8Mark.toByteArray() + webContactsText(contacts).toUtf8();
    case ContactCsvLayout::nodewright:
        break;
    }
    // Only nodewright reaches this line from the switch, along with any value the switch does not
    // list; its text goes through exchangeBytes, not UTF-8 with the mark.
    return exchangeBytes(nodewrightText(contacts));
}

} // namespace nw
