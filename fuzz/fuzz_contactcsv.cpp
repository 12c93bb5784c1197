// Address-book CSV on any text. Rows read from it must write rows that read back the same; an
// address book that reads must write a file that reads back to the same contacts in every field
// the file carries.
#include "FuzzGuiApplication.h"
#include "FuzzSupport.h"

#include "store/CodePage.h"
#include "types/common/CsvTable.h"
#include "types/contacts/ContactAddress.h"
#include "types/contacts/ContactCaption.h"
#include "types/contacts/ContactCsv.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What the written columns hold of a contact; the e-mail list and the photo are not written.
QStringList carried(const nw::Contact& contact)
{
    return {nw::formattedName(contact),
            contact.name,
            contact.surname,
            contact.dateOfBirth,
            contact.email,
            contact.cell,
            contact.landLine,
            contact.fax,
            contact.icq,
            contact.msn,
            contact.skype,
            contact.pager,
            contact.country,
            contact.province,
            contact.city,
            contact.postCode,
            nw::addressText(contact)};
}

// A contact empty in every written column writes a row of empty fields, which reads as no row.
std::vector<QStringList> carriedRows(const std::vector<nw::Contact>& contacts)
{
    std::vector<QStringList> rows;
    for (const nw::Contact& contact : contacts) {
        QStringList fields = carried(contact);
        if (std::any_of(fields.begin(), fields.end(), [](const QString& field) { return !field.isEmpty(); }))
            rows.push_back(std::move(fields));
    }
    return rows;
}

// Read rows have at least one field and no CR in a field (quoted line breaks read as LF), which
// is all writing needs to give them back.
void checkRows(const QString& text)
{
    const std::vector<QStringList> rows = nw::readCsvRows(text);
    if (nw::readCsvRows(nw::writeCsvRows(rows)) != rows)
        std::abort();
}

void checkContacts(const QString& text)
{
    const nw::ContactFileRead read = nw::readContactsCsv(text);
    if (!read.ok()) {
        if (!read.contacts.empty() || read.problem.contains(u'\n'))
            std::abort();
        return;
    }
    const QByteArray written = nw::writeContactsCsv(read.contacts);
    if (!written.startsWith(nw::utf8Mark))
        std::abort();
    // The header starts with a letter, so no mark of the text's own is lost in decoding.
    const QString writtenText = QString::fromUtf8(written.sliced(nw::utf8Mark.size()));
    const std::vector<QStringList> rows = nw::readCsvRows(writtenText);
    if (rows.size() != read.contacts.size() + 1 ||
        !std::all_of(rows.begin(), rows.end(), [](const QStringList& row) { return row.size() == 33; }))
        std::abort();
    const nw::ContactFileRead again = nw::readContactsCsv(writtenText);
    // The written whole names order the contacts read again.
    std::vector<nw::Contact> ordered = read.contacts;
    std::stable_sort(ordered.begin(), ordered.end(), [](const nw::Contact& a, const nw::Contact& b) {
        return QString::compare(nw::formattedName(a), nw::formattedName(b), Qt::CaseInsensitive) > 0;
    });
    if (!again.ok() || carriedRows(again.contacts) != carriedRows(ordered))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    nw::fuzz::silenceQtMessages();
    // The RTF writer and reader need fonts, hence a QGuiApplication.
    nw::fuzz::startGuiApplication(argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(nw::fuzz::inputBytes(data, size));
    checkRows(text);
    checkContacts(text);
    return 0;
}
