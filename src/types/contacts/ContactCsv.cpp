/*
 * Reads an address-book CSV text into contacts. The table is split with the sniffed separator and
 * refused on an unclosed quote or when empty. The first row is then judged as a header. A header
 * naming address-book columns sends every non-empty later row through contactOfCsvRow. Failing
 * that, a one-column list of e-mail addresses is read with no header, and anything else is refused
 * with a message naming the columns found.
 */
#include "ContactCsv.h"

#include "ContactCsvFields.h"
#include "ContactPhones.h"

#include "types/common/CsvTable.h"

#include <QRegularExpression>

#include <algorithm>

namespace nw {

namespace {

bool isEmptyRow(const QStringList& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString& field) { return field.isEmpty(); });
}

// A bare list of addresses, one a line, has no header to go by.
bool isAddressList(const std::vector<QStringList>& rows)
{
    static const QRegularExpression address(QStringLiteral(R"(^[^@\s]+@[^@\s]+$)"));
    // Only the first row is judged. It must hold one field that, once trimmed, is text with a
    // single "@" and no blanks.
    return rows.front().size() == 1 && address.match(rows.front().front().trimmed()).hasMatch();
}

QString unknownHeaderProblem(const QStringList& names)
{
    // At most 12 header names are quoted, with line breaks inside them turned into spaces. A
    // 15-column header shows 12 names followed by "and 3 more".
    constexpr qsizetype shown = 12;
    QStringList found;
    for (const QString& name : names.first(std::min(names.size(), shown)))
        found << u'"' + QString(name).replace(u'\n', u' ').trimmed() + u'"';
    if (names.size() > shown)
        found << QStringLiteral("and %1 more").arg(names.size() - shown);
    return QStringLiteral("its header has none of the known address-book columns: it has %1, while %2")
        .arg(found.join(QStringLiteral(", ")), neededColumnsText());
}

ContactFileRead addressList(const std::vector<QStringList>& rows)
{
    ContactFileRead read;
    for (const QStringList& fields : rows) {
        Contact contact;
        // A field that leaves contact.email empty adds no contact.
        placeEmails(contact, {{QString(), fields.front()}});
        if (!contact.email.isEmpty())
            read.contacts.push_back(std::move(contact));
    }
    return read;
}

} // namespace

ContactFileRead readContactsCsv(const QString& text)
{
    const CsvRead table = readCsvTable(text, sniffCsvSeparator(text));
    // A positive openQuoteLine is the line where an unclosed quoted field began.
    if (table.openQuoteLine > 0)
        return {
            {},
            QStringLiteral("the quoted field that starts on line %1 has no closing quote: it would take in the rest of "
                           "the file")
                .arg(table.openQuoteLine)};
    const std::vector<QStringList>& rows = table.rows;
    if (rows.empty())
        return {{}, QStringLiteral("it is empty: an address book starts with a header row")};
    const CsvHeader header(rows.front());
    if (!isAddressBookHeader(header))
        return isAddressList(rows) ? addressList(rows) : ContactFileRead{{}, unknownHeaderProblem(rows.front())};

    std::vector<std::pair<QString, Contact>> named; // with the row's "Name", which orders them
    // The rows cannot be empty here, so the reserve is never negative.
    named.reserve(rows.size() - 1);
    for (auto fields = rows.begin() + 1; fields != rows.end(); ++fields) {
        if (isEmptyRow(*fields))
            continue;
        const CsvRow row(header, *fields);
        named.emplace_back(row.value("Name"), contactOfCsvRow(row));
    }
    // A comparison greater than zero sorts descending, and the stable sort keeps equal names in
    // file order. Without a "Name" column every key is empty, so the file order stands.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) > 0;
    });
    ContactFileRead read;
    read.contacts.reserve(named.size());
    for (auto& [name, contact] : named)
        read.contacts.push_back(std::move(contact));
    return read;
}

} // namespace nw
