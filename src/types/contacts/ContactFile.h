#pragma once

#include "ContactStorage.h"

#include <QString>

#include <optional>
#include <vector>

namespace nw {

// What reading an address-book file (CSV, vCard) gave. A refused file has a problem and no
// contacts; a file that read has every contact it holds, texts plain, in the order its reader
// gives (file order, except CSV files with a "Name" column, which come sorted by it).
struct ContactFileRead
{
    std::vector<Contact> contacts;
    QString problem; // one line for the user; empty when the file was read
    bool ok() const { return problem.isEmpty(); }
};

enum class ContactCsvLayout
{
    nodewright, // the e-mail program's 33 columns
    mail,       // the desktop mail client's
    web,        // the web address book's
};

enum class ContactFileFormat
{
    Csv,
    VCard,
};

// The format a file name's extension names: ".csv", ".vcf" or ".vcard", in any letter case.
std::optional<ContactFileFormat> contactFileFormatOf(const QString& path);

// The file's contacts; a file that cannot be read, or does not hold the format, gives a problem
// that names the file. A CSV file that is neither UTF-16 nor UTF-8 is read in the code page
// (decodeExchangeBytes; empty: Windows-1252).
ContactFileRead readContactFile(const QString& path, ContactFileFormat format, const QString& codePage = {});
// The contacts in the format, as other programs read it; a CSV file in the layout.
QByteArray contactFileBytes(const std::vector<Contact>& contacts, ContactFileFormat format,
                            ContactCsvLayout layout = ContactCsvLayout::nodewright);

} // namespace nw
