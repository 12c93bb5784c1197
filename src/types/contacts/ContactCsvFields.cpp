/*
 * Maps CSV rows from several address-book exports onto a Contact. Each column is known by an array
 * of alternative names. These arrays are bound to Contact or ContactMore fields through member
 * pointers, or to phone type strings. contactOfCsvRow fills the plain texts first, then the
 * e-mails, numbers, addresses, web pages, messengers and birthday, in that order. Numbered groups
 * such as "Phone 1 - Value" and "Phone 2 - Value" are read for n = 1, 2, and so on, until a
 * group's key column is absent. isAddressBookHeader judges a header from the same tables.
 */
#include "ContactCsvFields.h"

#include "BirthDate.h"
#include "ContactAddress.h"
#include "ContactCsvLabels.h"
#include "ContactPhones.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace nw {

namespace {

using Names = CsvColumnNames;

// clang-format off
constexpr const char* firstNames[] = {"First Name", "Given Name", "Forename"};
constexpr const char* lastNames[] = {"Last Name", "Family Name", "Surname"};
constexpr const char* wholeNames[] = {"Name", "Display Name", "Full Name"};
// Used only by the header test. It holds "E-mail 1 - Value", which plainEmails leaves out, because
// readEmails reads the numbered e-mail groups in their own loop.
constexpr const char* emailNames[] = {"E-mail Address", "Primary Email", "Email", "E-mail 1 - Value", "Email Address",
                                      "Mail", "E-mail 2 Address", "Secondary Email", "E-mail 3 Address"};
// Like streetNames below, this counts only in the header test, and only beside a whole-name
// column.
constexpr const char* phoneNames[] = {"Phone", "Telephone", "Home Phone", "Business Phone", "Work Phone",
                                      "Mobile Phone", "Mobile Number", "Mobile", "Phone 1 - Value"};
constexpr const char* streetNames[] = {"Address", "Street", "Home Street", "Home Address", "Address 1 - Street",
                                       "Address 1 - Formatted", "Business Street", "Work Address"};

// Binds one list of column names to a QString member of Contact, so a single loop fills every
// plain text field.
struct TextColumns
{
    Names names;
    QString Contact::*field;
};
constexpr const char* icqNames[] = {"Home ICQ", "ICQ"};
constexpr const char* msnNames[] = {"Home Msn", "MSN"};
constexpr const char* skypeNames[] = {"Home Skype", "Skype"};
// A "Name" column fills the caption and never the first name.
constexpr TextColumns contactTexts[] = {
    {firstNames, &Contact::name}, {lastNames, &Contact::surname}, {wholeNames, &Contact::caption},
    {icqNames, &Contact::icq}, {msnNames, &Contact::msn}, {skypeNames, &Contact::skype},
};

// The same binding as TextColumns, for the texts kept in ContactMore.
struct MoreColumns
{
    Names names;
    QString ContactMore::*field;
};
constexpr const char* middleNames[] = {"Middle Name", "Additional Name"};
constexpr const char* prefixNames[] = {"Title", "Name Prefix", "Prefix"};
constexpr const char* suffixNames[] = {"Suffix", "Name Suffix"};
constexpr const char* nicknameNames[] = {"Nickname"};
constexpr const char* companyNames[] = {"Company", "Organization", "Organisation", "Organization Name",
                                        "Organization 1 - Name"};
constexpr const char* departmentNames[] = {"Department", "Organization Department", "Organization 1 - Department"};
constexpr const char* jobTitleNames[] = {"Job Title", "Organization Title", "Organization 1 - Title"};
constexpr const char* notesNames[] = {"Notes", "Note"};
constexpr MoreColumns moreTexts[] = {
    {middleNames, &ContactMore::middleName}, {prefixNames, &ContactMore::prefix},
    {suffixNames, &ContactMore::suffix}, {nicknameNames, &ContactMore::nickname},
    {companyNames, &ContactMore::company}, {departmentNames, &ContactMore::department},
    {jobTitleNames, &ContactMore::jobTitle}, {notesNames, &ContactMore::notes},
};

// `types` is the comma-separated type list given to every number found under any of `names`.
struct TypedColumns
{
    Names names;
    const char* types;
};
constexpr const char* homePhones[] = {"Home Phone", "Home Phone 2"};
constexpr const char* workPhones[] = {"Business Phone", "Work Phone", "Business Phone 2", "Company Main Phone"};
constexpr const char* cellPhones[] = {"Mobile Phone", "Mobile Number", "Mobile", "Cell Phone", "Cell"};
constexpr const char* homeFaxes[] = {"Home Fax", "Fax Number", "Fax"};
constexpr const char* workFaxes[] = {"Business Fax", "Work Fax"};
constexpr const char* pagers[] = {"Pager", "Pager Number"};
// A plain "Phone" column gives a "voice" number with no home or work place.
constexpr const char* otherPhones[] = {"Phone", "Telephone", "Other Phone", "Primary Phone"};
constexpr const char* otherFaxes[] = {"Other Fax"};
constexpr const char* carPhones[] = {"Car Phone"};
// Each name in a group is read on its own, so a row with both "Home Phone" and "Home Phone 2"
// filled gives two home numbers.
constexpr TypedColumns phoneColumns[] = {
    {homePhones, "home,voice"}, {workPhones, "work,voice"}, {cellPhones, "cell"}, {homeFaxes, "home,fax"},
    {workFaxes, "work,fax"}, {pagers, "pager"}, {otherPhones, "voice"}, {otherFaxes, "fax"}, {carPhones, "car,voice"},
};
constexpr const char* plainEmails[] = {"E-mail Address", "Primary Email", "Email", "Email Address", "Mail",
                                       "E-mail 2 Address", "Secondary Email", "E-mail 3 Address"};
constexpr const char* webPages[] = {"Web Page", "Personal Web Page", "Web Page 1", "Website", "Home Page",
                                    "Business Web Page", "Web Page 2"};

// The five name lists of one address. The street list holds several columns whose values become
// the street's lines.
struct AddressColumns
{
    Names street; // its lines
    Names city;
    Names region;
    Names postCode;
    Names country;
};
// The plain "Address" and "Street" columns of hand-made lists count as the home address.
constexpr const char* homeStreet[] = {"Home Street", "Home Street 2", "Home Street 3", "Home Address",
                                      "Home Address 2", "Address", "Street"};
constexpr const char* homeCity[] = {"Home City", "City"};
constexpr const char* homeRegion[] = {"Home State", "State", "Province", "Region"};
constexpr const char* homePostCode[] = {"Home Postal Code", "Home ZipCode", "Postal Code", "Post Code", "Zip Code",
                                        "ZIP"};
constexpr const char* homeCountry[] = {"Home Country/Region", "Home Country", "Country"};
constexpr const char* workStreet[] = {"Business Street", "Business Street 2", "Business Street 3", "Work Address",
                                      "Work Address 2"};
constexpr const char* workCity[] = {"Business City", "Work City"};
constexpr const char* workRegion[] = {"Business State", "Work State"};
constexpr const char* workPostCode[] = {"Business Postal Code", "Work ZipCode"};
constexpr const char* workCountry[] = {"Business Country/Region", "Work Country"};
constexpr AddressColumns homeColumns{homeStreet, homeCity, homeRegion, homePostCode, homeCountry};
constexpr AddressColumns workColumns{workStreet, workCity, workRegion, workPostCode, workCountry};
// clang-format on

bool hasAny(const CsvHeader& header, Names names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return header.has(name); });
}

// isEmpty joins the five parts, so it is true only when every part is empty.
struct Address
{
    QString street, city, region, postCode, country;
    bool isEmpty() const { return (street + city + region + postCode + country).isEmpty(); }
};

Address addressOf(const CsvRow& row, const AddressColumns& columns)
{
    // Each value row.values gives for the street names becomes one line of the street, joined with
    // "\n".
    return {row.values(columns.street).join(u'\n'), row.firstValue(columns.city), row.firstValue(columns.region),
            row.firstValue(columns.postCode), row.firstValue(columns.country)};
}

// The web address book joins several values of one kind with this.
QStringList listValues(const QString& value)
{
    // "a ::: b" gives ["a", "b"]. Empty pieces are dropped, so an empty field gives an empty list
    // rather than one empty value.
    QStringList values = value.split(QStringLiteral(" ::: "));
    values.removeAll(QString());
    return values;
}

QString numbered(const char* form, int n)
{
    // The form's "%1" takes the number: "Phone %1" with 2 gives "Phone 2".
    return QString::fromLatin1(form).arg(n);
}

// "Type" in older exports, "Label" in newer ones.
QString numberedLabel(const CsvRow& row, const char* kind, int n)
{
    // Both label columns are read and joined, so the label of either export form reaches the type
    // parser.
    return row.value(numbered(kind, n) + QStringLiteral(" - Type")) +
           row.value(numbered(kind, n) + QStringLiteral(" - Label"));
}

QString numberedValue(const CsvRow& row, const char* kind, int n, const char* part = "Value")
{
    // Builds names such as "Phone 1 - Value", or with the part "Street", "Address 1 - Street".
    return row.value(numbered(kind, n) + QStringLiteral(" - ") + QLatin1String(part));
}

bool hasNumbered(const CsvRow& row, const char* kind, int n, const char* part = "Value")
{
    // Tests that the column exists, not that it holds a value. The numbered loops therefore stop
    // at the first missing number, and a gap ends the reading.
    return row.has(numbered(kind, n) + QStringLiteral(" - ") + QLatin1String(part));
}

void readNumbers(const CsvRow& row, Contact& contact)
{
    // Numbers from the fixed columns come first, in table order. Then each numbered group's
    // values, split at " ::: ", all take the types read from that group's label.
    std::vector<TypedNumber> numbers;
    for (const TypedColumns& columns : phoneColumns) {
        for (const char* name : columns.names) {
            const QString number = row.value(name);
            if (!number.isEmpty())
                numbers.push_back({QLatin1String(columns.types), number});
        }
    }
    for (int n = 1; hasNumbered(row, "Phone %1", n); ++n) {
        const QString types = typesOfWebPhoneLabel(numberedLabel(row, "Phone %1", n));
        for (const QString& number : listValues(numberedValue(row, "Phone %1", n)))
            numbers.push_back({types, number});
    }
    placeNumbers(contact, numbers);
}

void readEmails(const CsvRow& row, Contact& contact)
{
    // Addresses from the plain columns carry no types. Those of numbered groups take their types
    // from the group's label.
    std::vector<TypedNumber> addresses;
    for (const QString& address : row.values(plainEmails))
        addresses.push_back({QString(), address});
    for (int n = 1; hasNumbered(row, "E-mail %1", n); ++n) {
        const QString types = typesOfWebEmailLabel(numberedLabel(row, "E-mail %1", n));
        for (const QString& address : listValues(numberedValue(row, "E-mail %1", n)))
            addresses.push_back({types, address});
    }
    placeEmails(contact, addresses);
}

void readWebPages(const CsvRow& row, Contact& contact)
{
    // The fixed web-page columns replace the list, and the numbered groups are then appended after
    // them.
    contact.more.webPages = row.values(webPages);
    for (int n = 1; hasNumbered(row, "Website %1", n); ++n)
        contact.more.webPages << listValues(numberedValue(row, "Website %1", n));
}

// "Extended Address" and "PO Box" become further street lines after "Street", with blank ones
// dropped: a Street of "1 Main" and a PO Box of "Box 4" give "1 Main\nBox 4".
Address numberedAddress(const CsvRow& row, int n)
{
    Address address{numberedValue(row, "Address %1", n, "Street"), numberedValue(row, "Address %1", n, "City"),
                    numberedValue(row, "Address %1", n, "Region"), numberedValue(row, "Address %1", n, "Postal Code"),
                    numberedValue(row, "Address %1", n, "Country")};
    QStringList lines{address.street, numberedValue(row, "Address %1", n, "Extended Address"),
                      numberedValue(row, "Address %1", n, "PO Box")};
    lines.removeAll(QString());
    address.street = lines.join(u'\n');
    // A formatted address alone says everything in its lines.
    if (address.isEmpty())
        address.street = numberedValue(row, "Address %1", n, "Formatted");
    return address;
}

void setRecordAddress(Contact& contact, const Address& address)
{
    setAddressText(contact, address.street);
    contact.city = address.city;
    contact.province = address.region;
    contact.postCode = address.postCode;
    contact.country = address.country;
}

void setWorkAddress(ContactMore& more, const Address& address)
{
    more.workStreet = address.street;
    more.workCity = address.city;
    more.workRegion = address.region;
    more.workPostCode = address.postCode;
    more.workCountry = address.country;
}

void readAddresses(const CsvRow& row, Contact& contact)
{
    Address home = addressOf(row, homeColumns);
    Address work = addressOf(row, workColumns);
    // A group counts while it has either a "Street" or a "Formatted" column.
    for (int n = 1; hasNumbered(row, "Address %1", n, "Street") || hasNumbered(row, "Address %1", n, "Formatted");
         ++n) {
        const Address address = numberedAddress(row, n);
        // The label goes through the e-mail label parser, which knows only the word "work". A
        // "Business" label therefore aims at the home slot.
        const bool isWork = typesOfWebEmailLabel(numberedLabel(row, "Address %1", n)) == u"work";
        // A work-labelled group takes the work slot only while that slot is free. A group whose
        // chosen slot is taken falls to the work slot if free, and is dropped otherwise. With no
        // fixed columns, three unlabelled groups fill home, then work, and the third is left out.
        Address& place = isWork && work.isEmpty() ? work : home;
        if (place.isEmpty())
            place = address;
        else if (work.isEmpty())
            work = address;
    }
    // Without another, the work address is the record's: most programs show that one.
    if (home.isEmpty() && !work.isEmpty()) {
        setRecordAddress(contact, work);
        // Marks that the record's address came from a work address.
        contact.more.addressType = QStringLiteral("work");
        return;
    }
    // Even an empty home address is written, which clears the record's address text.
    setRecordAddress(contact, home);
    setWorkAddress(contact.more, work);
}

void readMessengers(const CsvRow& row, Contact& contact)
{
    for (int n = 1; hasNumbered(row, "IM %1", n); ++n) {
        // The service and the label are folded together, so a "Skype" in either one picks the
        // field. Skype is tested first, then ICQ, then MSN or Live.
        const QString service =
            (numberedValue(row, "IM %1", n, "Service") + u' ' + numberedLabel(row, "IM %1", n)).toCaseFolded();
        QString Contact::*field = service.contains(u"skype")                              ? &Contact::skype
                                  : service.contains(u"icq")                              ? &Contact::icq
                                  : service.contains(u"msn") || service.contains(u"live") ? &Contact::msn
                                                                                          : nullptr;
        const QStringList values = listValues(numberedValue(row, "IM %1", n));
        // Only an empty field is filled. The fixed "Skype", "ICQ" and "MSN" columns, read earlier
        // in contactOfCsvRow, therefore win, and after them the first group of each service.
        if (field && (contact.*field).isEmpty() && !values.isEmpty())
            contact.*field = values.front();
    }
}

// The e-mail program's "Birthday": month/day/year, "0/0/00" for none.
QDate monthFirstDateOf(const QString& text)
{
    // Needs a four-digit year, so "0/0/00" never matches. A match such as "0/0/2000" or
    // "2/30/2001" still gives a null QDate, because QDate rejects days that do not exist.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
}

QDate dateOfParts(const QString& year, const QString& month, const QString& day)
{
    bool yearOk = false, monthOk = false, dayOk = false;
    // A blank or non-numeric part fails its toInt flag, and then no date is made from the other
    // two parts.
    const QDate date(year.trimmed().toInt(&yearOk), month.trimmed().toInt(&monthOk), day.trimmed().toInt(&dayOk));
    return yearOk && monthOk && dayOk ? date : QDate();
}

void readBirthday(const CsvRow& row, Contact& contact)
{
    // The first date that reads wins. "DOB" is tried in the stored form. Then "Birthday" and "Date
    // of Birth" are each tried in the stored form and in the month-first form. Last come the
    // separate year, month and day columns.
    QDate date = birthDateFromText(row.value("DOB"));
    for (const char* name : {"Birthday", "Date of Birth"}) {
        const QString text = row.value(name);
        if (!date.isValid())
            date = birthDateFromText(text);
        if (!date.isValid())
            date = monthFirstDateOf(text);
    }
    if (!date.isValid())
        date = dateOfParts(row.value("Birth Year"), row.value("Birth Month"), row.value("Birth Day"));
    // birthDateText leaves the field empty for a null date or one outside the years 1 to 9999.
    contact.dateOfBirth = birthDateText(date);
}

} // namespace

bool isAddressBookHeader(const CsvHeader& header)
{
    // A "Phone 1 - Value" column alone is enough to make the header an address book's.
    return hasAny(header, firstNames) || hasAny(header, lastNames) || hasAny(header, emailNames) ||
           (hasAny(header, wholeNames) && (hasAny(header, phoneNames) || hasAny(header, streetNames))) ||
           header.has("Phone 1 - Value");
}

QString neededColumnsText()
{
    return QStringLiteral("an address book has \"First Name\" or \"Last Name\" (\"Given Name\", \"Family Name\"), an "
                          "e-mail column (\"E-mail Address\", \"Email\", \"Primary Email\", \"E-mail 1 - Value\"), or "
                          "\"Name\" with a phone or address column (\"Phone\", \"Mobile Phone\", \"Address\")");
}

Contact contactOfCsvRow(const CsvRow& row)
{
    Contact contact;
    // The plain texts are filled first so that readMessengers finds the fixed messenger columns
    // already set and leaves them.
    for (const TextColumns& columns : contactTexts)
        contact.*columns.field = row.firstValue(columns.names);
    for (const MoreColumns& columns : moreTexts)
        contact.more.*columns.field = row.firstValue(columns.names);
    readEmails(row, contact);
    readNumbers(row, contact);
    readAddresses(row, contact);
    readWebPages(row, contact);
    readMessengers(row, contact);
    readBirthday(row, contact);
    return contact;
}

} // namespace nw
