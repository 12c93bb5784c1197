#include "ContactCsv.h"

#include "BirthDate.h"
#include "ContactAddress.h"
#include "ContactCaption.h"

#include "store/CodePage.h"
#include "types/common/CsvTable.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <array>
#include <span>

namespace nw {

namespace {

QString columnKey(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

// A data row seen through the header. Only the first of two columns of one name is read.
class Row
{
public:
    Row(const QHash<QString, qsizetype>& header, const QStringList& fields) : header_(header), fields_(fields) {}

    bool has(const QString& name) const { return header_.contains(columnKey(name)); }
    // Empty when the header has no such column or the row ends before it.
    QString value(const QString& name) const { return fields_.value(header_.value(columnKey(name), -1)); }

private:
    const QHash<QString, qsizetype>& header_;
    const QStringList& fields_;
};

QHash<QString, qsizetype> headerIndex(const QStringList& names)
{
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString key = columnKey(names[i]);
        if (!index.contains(key))
            index.insert(key, i);
    }
    return index;
}

// The e-mail program's "Birthday": month/day/year, "0/0/00" for none.
QDate monthFirstDateOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
}

QDate dateOfParts(const QString& year, const QString& month, const QString& day)
{
    bool yearOk = false, monthOk = false, dayOk = false;
    const QDate date(year.trimmed().toInt(&yearOk), month.trimmed().toInt(&monthOk), day.trimmed().toInt(&dayOk));
    return yearOk && monthOk && dayOk ? date : QDate();
}

// The columns' values that are not empty, as address lines or a list.
QStringList valuesOf(const Row& row, std::initializer_list<const char*> names)
{
    QStringList values;
    for (const char* name : names) {
        const QString value = row.value(name);
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

// The web address book joins several values of one kind with this.
QString listSeparator()
{
    return QStringLiteral(" ::: ");
}

QString firstOfList(const QString& value)
{
    const qsizetype end = value.indexOf(listSeparator());
    return end < 0 ? value : value.left(end);
}

// The whole name is the caption; it never fills an empty first name, since which of its words
// are the surname nobody can tell.
void readWholeName(const Row& row, const QString& column, Contact& contact)
{
    contact.caption = row.value(column);
}

void readMailProgramRest(const Row& row, Contact& contact)
{
    readWholeName(row, "Name", contact);
    setAddressText(contact, valuesOf(row, {"Home Street", "Home Street 2", "Home Street 3"}).join(u'\n'));
    contact.emails = valuesOf(row, {"E-mail 2 Address", "E-mail 3 Address"});
    QDate date = birthDateFromText(row.value("DOB"));
    if (!date.isValid()) {
        const QString birthday = row.value("Birthday");
        date = birthDateFromText(birthday);
        if (!date.isValid())
            date = monthFirstDateOf(birthday);
    }
    contact.dateOfBirth = birthDateText(date);
}

void readMailClientRest(const Row& row, Contact& contact)
{
    readWholeName(row, "Display Name", contact);
    setAddressText(contact, valuesOf(row, {"Home Address", "Home Address 2"}).join(u'\n'));
    contact.emails = valuesOf(row, {"Secondary Email"});
    contact.dateOfBirth =
        birthDateText(dateOfParts(row.value("Birth Year"), row.value("Birth Month"), row.value("Birth Day")));
}

// The field a numbered phone of the web address book goes to, by its type (older exports) or
// label (newer ones): "Mobile", "Home Fax", "* Work" for the primary one, a label of the user's
// own. Fax and pager come first, as "Mobile Fax" is a fax.
QString Contact::*phoneField(const QString& type)
{
    const QString kind = type.toCaseFolded();
    if (kind.contains("fax"))
        return &Contact::fax;
    if (kind.contains("pager"))
        return &Contact::pager;
    if (kind.contains("mobile") || kind.contains("cell"))
        return &Contact::cell;
    return &Contact::landLine;
}

void readWebPhones(const Row& row, Contact& contact)
{
    for (int n = 1; row.has(QStringLiteral("Phone %1 - Value").arg(n)); ++n) {
        const QString number = firstOfList(row.value(QStringLiteral("Phone %1 - Value").arg(n)));
        const QString type =
            row.value(QStringLiteral("Phone %1 - Type").arg(n)) + row.value(QStringLiteral("Phone %1 - Label").arg(n));
        QString& field = contact.*phoneField(type);
        if (field.isEmpty())
            field = number;
    }
}

void readWebEmails(const Row& row, Contact& contact)
{
    for (int n = 1; row.has(QStringLiteral("E-mail %1 - Value").arg(n)); ++n) {
        QStringList addresses = row.value(QStringLiteral("E-mail %1 - Value").arg(n)).split(listSeparator());
        if (n == 1)
            contact.email = addresses.takeFirst();
        addresses.removeAll(QString());
        contact.emails << addresses;
    }
}

void readWebRest(const Row& row, Contact& contact)
{
    readWholeName(row, "Name", contact);
    setAddressText(contact, row.value(row.has("Address 1 - Street") ? "Address 1 - Street" : "Address 1 - Formatted"));
    readWebEmails(row, contact);
    readWebPhones(row, contact);
    contact.dateOfBirth = birthDateText(birthDateFromText(row.value("Birthday")));
}

struct TextColumn
{
    const char* name;
    QString Contact::*field;
};

using Names = std::span<const char* const>;

struct HeaderSet
{
    std::span<const Names> identifying; // the header has every column of one of these
    std::span<const TextColumn> texts;  // each fills its field while that is still empty
    void (*readRest)(const Row&, Contact&);
};

// clang-format off
// The e-mail program's export, which we write too.
constexpr TextColumn mailProgramTexts[] = {
    {"First Name", &Contact::name}, {"Last Name", &Contact::surname}, {"E-mail Address", &Contact::email},
    {"Mobile Phone", &Contact::cell}, {"Home Phone", &Contact::landLine}, {"Home Fax", &Contact::fax},
    {"Home ICQ", &Contact::icq}, {"Home Msn", &Contact::msn}, {"Home Skype", &Contact::skype},
    {"Pager", &Contact::pager}, {"Home Country/Region", &Contact::country}, {"Home State", &Contact::province},
    {"Home City", &Contact::city}, {"Home Postal Code", &Contact::postCode},
};
constexpr const char* mailProgramNames[] = {"First Name", "Last Name", "E-mail Address"};
constexpr Names mailProgramIdentifying[] = {mailProgramNames};

// The desktop mail client's export.
constexpr TextColumn mailClientTexts[] = {
    {"First Name", &Contact::name}, {"Last Name", &Contact::surname}, {"Primary Email", &Contact::email},
    {"Mobile Number", &Contact::cell}, {"Home Phone", &Contact::landLine}, {"Fax Number", &Contact::fax},
    {"Pager Number", &Contact::pager}, {"Home Country", &Contact::country}, {"Home State", &Contact::province},
    {"Home City", &Contact::city}, {"Home ZipCode", &Contact::postCode},
};
constexpr const char* mailClientNames[] = {"First Name", "Last Name", "Primary Email"};
constexpr Names mailClientIdentifying[] = {mailClientNames};

// The web address book's export; older ones say "Given Name", newer ones "First Name".
constexpr TextColumn webTexts[] = {
    {"Given Name", &Contact::name}, {"First Name", &Contact::name},
    {"Family Name", &Contact::surname}, {"Last Name", &Contact::surname},
    {"Address 1 - City", &Contact::city}, {"Address 1 - Region", &Contact::province},
    {"Address 1 - Postal Code", &Contact::postCode}, {"Address 1 - Country", &Contact::country},
};
constexpr const char* webNames[] = {"Given Name", "Family Name"};
constexpr const char* webEmail[] = {"E-mail 1 - Value"};
constexpr const char* webPhone[] = {"Phone 1 - Value"};
constexpr Names webIdentifying[] = {webNames, webEmail, webPhone};

// In the order they are tried: a header of several sets is read as the first.
constexpr HeaderSet headerSets[] = {
    {mailProgramIdentifying, mailProgramTexts, readMailProgramRest},
    {mailClientIdentifying, mailClientTexts, readMailClientRest},
    {webIdentifying, webTexts, readWebRest},
};

// Ours, the e-mail program's columns; mailProgramTexts says which of them we fill.
constexpr std::array<const char*, 33> writtenColumns = {
    "FIRST NAME", "LAST NAME", "MIDDLE NAME", "NAME", "NICKNAME", "E-MAIL ADDRESS", "HOME STREET", "HOME CITY",
    "HOME POSTAL CODE", "HOME STATE", "HOME COUNTRY/REGION", "HOME PHONE", "HOME FAX", "MOBILE PHONE",
    "PERSONAL WEB PAGE", "BUSINESS STREET", "BUSINESS CITY", "BUSINESS POSTAL CODE", "BUSINESS STATE",
    "BUSINESS COUNTRY/REGION", "BUSINESS WEB PAGE", "BUSINESS PHONE", "BUSINESS FAX", "PAGER", "COMPANY",
    "JOB TITLE", "DEPARTMENT", "OFFICE LOCATION", "NOTES", "Home ICQ", "Home Msn", "Home Skype", "DOB",
};
// clang-format on

bool identifies(const HeaderSet& set, const QHash<QString, qsizetype>& header)
{
    return std::any_of(set.identifying.begin(), set.identifying.end(), [&](Names names) {
        return std::all_of(names.begin(), names.end(),
                           [&](const char* name) { return header.contains(columnKey(name)); });
    });
}

QString unknownHeaderProblem()
{
    QStringList choices;
    for (const HeaderSet& set : headerSets) {
        for (const Names names : set.identifying) {
            QStringList quoted;
            for (const char* name : names)
                quoted << QStringLiteral("\"%1\"").arg(QLatin1StringView(name));
            const QString last = quoted.takeLast();
            choices << (quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
        }
    }
    return QStringLiteral("its header has none of the known address-book columns: it needs %1")
        .arg(choices.join(QStringLiteral(", or ")));
}

Contact contactOf(const HeaderSet& set, const Row& row)
{
    Contact contact;
    for (const TextColumn& column : set.texts) {
        QString& field = contact.*column.field;
        if (field.isEmpty())
            field = row.value(column.name);
    }
    set.readRest(row, contact);
    return contact;
}

bool isEmptyRow(const QStringList& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString& field) { return field.isEmpty(); });
}

} // namespace

ContactFileRead readContactsCsv(const QString& text)
{
    const CsvRead table = readCsvTable(text);
    if (table.openQuoteLine > 0)
        return {
            {},
            QStringLiteral("the quoted field that starts on line %1 has no closing quote: it would take in the rest of "
                           "the file")
                .arg(table.openQuoteLine)};
    const std::vector<QStringList>& rows = table.rows;
    if (rows.empty())
        return {{}, QStringLiteral("it is empty: an address book starts with a header row")};
    const QHash<QString, qsizetype> header = headerIndex(rows.front());
    const auto set = std::find_if(std::begin(headerSets), std::end(headerSets),
                                  [&](const HeaderSet& each) { return identifies(each, header); });
    if (set == std::end(headerSets))
        return {{}, unknownHeaderProblem()};

    std::vector<std::pair<QString, Contact>> named; // with the row's "Name", which orders them
    for (auto fields = rows.begin() + 1; fields != rows.end(); ++fields) {
        if (isEmptyRow(*fields))
            continue;
        const Row row(header, *fields);
        named.emplace_back(row.value("Name"), contactOf(*set, row));
    }
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) > 0;
    });
    ContactFileRead read;
    read.contacts.reserve(named.size());
    for (auto& [name, contact] : named)
        read.contacts.push_back(std::move(contact));
    return read;
}

QByteArray writeContactsCsv(const std::vector<Contact>& contacts)
{
    const QStringList header(writtenColumns.begin(), writtenColumns.end());
    const QHash<QString, qsizetype> index = headerIndex(header);
    std::vector<QStringList> rows{header};
    rows.reserve(contacts.size() + 1);
    for (const Contact& contact : contacts) {
        QStringList fields(header.size());
        for (const TextColumn& column : mailProgramTexts)
            fields[index.value(columnKey(column.name))] = contact.*column.field;
        fields[index.value(columnKey("NAME"))] = formattedName(contact);
        fields[index.value(columnKey("HOME STREET"))] = addressText(contact);
        fields[index.value(columnKey("DOB"))] = contact.dateOfBirth;
        rows.push_back(fields);
    }
    return utf8Mark.toByteArray() + writeCsvRows(rows).toUtf8();
}

} // namespace nw
