/*
 * Writes contacts in the web address book's CSV layout. countsOf finds the most e-mails,
 * messengers, phones, addresses and web pages that any one contact has, with at least one of each.
 * headerOf lays out the name columns and then that many numbered groups. Each contact's row is
 * then filled by column name through CsvRowFields. set() silently drops a name the header lacks,
 * so the names used to fill a row must be spelled exactly as in the header.
 */
#include "ContactCsvWeb.h"

#include "ContactCaption.h"
#include "ContactCsvLabels.h"
#include "ContactCsvSheet.h"
#include "ContactPhones.h"

#include <algorithm>
#include <span>

namespace nw {

namespace {

// clang-format off
constexpr const char* nameColumns[] = {
    "Name", "Given Name", "Additional Name", "Family Name", "Yomi Name", "Given Name Yomi", "Additional Name Yomi",
    "Family Name Yomi", "Name Prefix", "Name Suffix", "Initials", "Nickname", "Short Name", "Maiden Name", "Birthday",
    "Gender", "Location", "Billing Information", "Directory Server", "Mileage", "Occupation", "Hobby", "Sensitivity",
    "Priority", "Subject", "Notes", "Language", "Photo", "Group Membership",
};
constexpr const char* emailParts[] = {"Type", "Value"};
constexpr const char* imParts[] = {"Type", "Service", "Value"};
constexpr const char* phoneParts[] = {"Type", "Value"};
constexpr const char* addressParts[] = {
    "Type", "Formatted", "Street", "City", "PO Box", "Region", "Postal Code", "Country", "Extended Address",
};
constexpr const char* organizationParts[] = {
    "Type", "Name", "Yomi Name", "Title", "Department", "Symbol", "Location", "Job Description",
};
constexpr const char* websiteParts[] = {"Type", "Value"};
// clang-format on

QString column(const char* group, qsizetype n, const char* part)
{
    // Group "E-mail", 2 and part "Type" give "E-mail 2 - Type", the same text addGroup puts in the
    // header.
    return QStringLiteral("%1 %2 - %3").arg(QLatin1String(group)).arg(n).arg(QLatin1String(part));
}

// Columns are ordered by number first, then by part: "E-mail 1 - Type", "E-mail 1 - Value",
// "E-mail 2 - Type", and so on.
void addGroup(QStringList& header, const char* group, qsizetype count, std::span<const char* const> parts)
{
    for (qsizetype n = 1; n <= count; ++n) {
        for (const char* part : parts)
            header << column(group, n, part);
    }
}

struct Messenger
{
    const char* service;
    QString value;
};

// Only the filled ones are kept, in the order Skype, ICQ, MSN, and that order numbers the IM
// groups of the row.
std::vector<Messenger> messengersOf(const Contact& contact)
{
    std::vector<Messenger> messengers;
    for (const Messenger& each :
         {Messenger{"Skype", contact.skype}, Messenger{"ICQ", contact.icq}, Messenger{"MSN", contact.msn}}) {
        if (!each.value.isEmpty())
            messengers.push_back(each);
    }
    return messengers;
}

struct Counts
{
    // Each count starts at one, so the header has one group of each kind even when no contact
    // fills it.
    qsizetype emails = 1, messengers = 1, phones = 1, addresses = 1, websites = 1;
};

Counts countsOf(const std::vector<Contact>& contacts)
{
    Counts counts;
    for (const Contact& contact : contacts) {
        counts.emails = std::max(counts.emails, qsizetype(typedEmailsOf(contact).size()));
        counts.messengers = std::max(counts.messengers, qsizetype(messengersOf(contact).size()));
        counts.phones = std::max(counts.phones, qsizetype(typedNumbersOf(contact).size()));
        // Two address groups are needed as soon as some contact's homeAndWork gives a work
        // address, whether or not its home one is filled.
        counts.addresses = std::max(counts.addresses, homeAndWork(contact).second.isEmpty() ? qsizetype(1) : 2);
        counts.websites = std::max(counts.websites, contact.more.webPages.size());
    }
    return counts;
}

QStringList headerOf(const Counts& counts)
{
    QStringList header;
    for (const char* name : nameColumns)
        header << QLatin1String(name);
    addGroup(header, "E-mail", counts.emails, emailParts);
    addGroup(header, "IM", counts.messengers, imParts);
    addGroup(header, "Phone", counts.phones, phoneParts);
    addGroup(header, "Address", counts.addresses, addressParts);
    addGroup(header, "Organization", 1, organizationParts);
    addGroup(header, "Website", counts.websites, websiteParts);
    return header;
}

// The lines as the address book shows them: street, then town, region and code, then country.
QString formatted(const CsvAddress& address)
{
    // Empty parts are dropped so no blank line or stray space appears: street "1 Main St", city
    // "Leeds", code "LS1", no region or country give "1 Main St\nLeeds LS1".
    QStringList town{address.city, address.region, address.postCode};
    town.removeAll(QString());
    QStringList lines{address.street, town.join(u' '), address.country};
    lines.removeAll(QString());
    return lines.join(u'\n');
}

void setAddress(CsvRowFields& row, qsizetype n, const QString& label, const CsvAddress& address)
{
    // An empty address writes nothing, not even its Type, so its group stays blank.
    if (address.isEmpty())
        return;
    // The PO Box and Extended Address columns are left blank.
    const std::pair<const char*, QString> parts[] = {
        {"Type", label},
        {"Formatted", formatted(address)},
        {"Street", address.street},
        {"City", address.city},
        {"Region", address.region},
        {"Postal Code", address.postCode},
        {"Country", address.country},
    };
    for (const auto& [part, value] : parts)
        row.set(column("Address", n, part), value);
}

void setGroups(CsvRowFields& row, const Contact& contact)
{
    qsizetype n = 0;
    for (const TypedNumber& email : typedEmailsOf(contact)) {
        ++n;
        // The star marks the address the contact prefers.
        row.set(column("E-mail", n, "Type"), (n == 1 ? QStringLiteral("* ") : QString()) + webEmailLabel(email.types));
        row.set(column("E-mail", n, "Value"), email.number);
    }
    n = 0;
    for (const Messenger& messenger : messengersOf(contact)) {
        // Every messenger is typed "Other"; only the Service column tells them apart.
        row.set(column("IM", ++n, "Type"), QStringLiteral("Other"));
        row.set(column("IM", n, "Service"), QLatin1String(messenger.service));
        row.set(column("IM", n, "Value"), messenger.value);
    }
    n = 0;
    for (const TypedNumber& phone : typedNumbersOf(contact)) {
        // countsOf sized the Phone groups by this same list, so no number is numbered past the
        // header.
        row.set(column("Phone", ++n, "Type"), webPhoneLabel(phone.types));
        row.set(column("Phone", n, "Value"), phone.number);
    }
    const auto [home, work] = homeAndWork(contact);
    // Without a home address, the work one moves up to group 1 labelled "Work", and group 2 stays
    // empty.
    setAddress(row, 1, home.isEmpty() ? QStringLiteral("Work") : QStringLiteral("Home"), home.isEmpty() ? work : home);
    if (!home.isEmpty())
        setAddress(row, 2, QStringLiteral("Work"), work);
    n = 0;
    // Website groups get a Value but no Type.
    for (const QString& page : contact.more.webPages)
        row.set(column("Website", ++n, "Value"), page);
}

} // namespace

QString webContactsText(const std::vector<Contact>& contacts)
{
    // The header is built from all contacts before any row, because each row is sized to it.
    CsvSheet sheet(headerOf(countsOf(contacts)));
    for (const Contact& contact : contacts) {
        CsvRowFields row = sheet.row();
        const ContactMore& more = contact.more;
        // Columns not named here, such as the Yomi names and Gender, stay empty.
        const std::pair<QString, QString> texts[] = {
            {"Name", formattedName(contact)},
            {"Given Name", contact.name},
            {"Additional Name", more.middleName},
            {"Family Name", contact.surname},
            {"Name Prefix", more.prefix},
            {"Name Suffix", more.suffix},
            {"Nickname", more.nickname},
            {"Birthday", isoBirthDate(contact.dateOfBirth)},
            {"Notes", more.notes},
            {column("Organization", 1, "Name"), more.company},
            {column("Organization", 1, "Title"), more.jobTitle},
            {column("Organization", 1, "Department"), more.department},
        };
        for (const auto& [name, value] : texts)
            row.set(name, value);
        setGroups(row, contact);
        sheet.add(row);
    }
    return sheet.text();
}

} // namespace nw
