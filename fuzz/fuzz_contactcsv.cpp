// Address-book CSV on any text, as bytes in any encoding. Rows read from it must write rows that
// read back the same; an address book that reads must, in every layout, write a file that reads
// back to contacts that write the same file again (what a layout has no column for goes in the
// first writing, nothing after it).
#include "FuzzGuiApplication.h"
#include "FuzzSupport.h"

#include "types/common/CsvTable.h"
#include "types/common/TextDecoding.h"
#include "types/contacts/ContactCsv.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Read rows have at least one field and no CR in a field (quoted line breaks read as LF), which
// is all writing needs to give them back.
void checkRows(const QString& text)
{
    const std::vector<QStringList> rows = nw::readCsvRows(text, nw::sniffCsvSeparator(text));
    if (nw::readCsvRows(nw::writeCsvRows(rows)) != rows)
        std::abort();
}

// The contacts written in the layout read again, and the rows of the text written.
std::vector<nw::Contact> throughLayout(const std::vector<nw::Contact>& contacts, nw::ContactCsvLayout layout,
                                       QByteArray& written)
{
    written = nw::writeContactsCsv(contacts, layout);
    const QString text = nw::decodeExchangeBytes(written).text;
    const std::vector<QStringList> rows = nw::readCsvRows(text);
    const bool square = std::all_of(rows.begin(), rows.end(),
                                    [&](const QStringList& row) { return row.size() == rows.front().size(); });
    if (rows.size() != contacts.size() + 1 || !square)
        std::abort();
    if (layout == nw::ContactCsvLayout::nodewright && rows.front().size() < 33)
        std::abort();
    nw::ContactFileRead again = nw::readContactsCsv(text);
    if (!again.ok())
        std::abort();
    return std::move(again.contacts);
}

void checkLayout(const std::vector<nw::Contact>& contacts, nw::ContactCsvLayout layout)
{
    QByteArray first, second, third;
    const std::vector<nw::Contact> once = throughLayout(contacts, layout, first);
    const std::vector<nw::Contact> twice = throughLayout(once, layout, second);
    throughLayout(twice, layout, third);
    if (second != third)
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
    for (const nw::ContactCsvLayout layout :
         {nw::ContactCsvLayout::nodewright, nw::ContactCsvLayout::mail, nw::ContactCsvLayout::web})
        checkLayout(read.contacts, layout);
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
    const QString text = nw::decodeExchangeBytes(nw::fuzz::inputBytes(data, size)).text;
    checkRows(text);
    checkContacts(text);
    return 0;
}
