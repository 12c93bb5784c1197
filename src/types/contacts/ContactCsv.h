#pragma once

#include "ContactFile.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace nw {

// Address books as CSV files. We write the columns of a common e-mail program's address-book
// export, which the program has always exchanged, and on request those of a desktop mail client
// and of a web address book; we read those and the plainer lists people make by hand.

// The contacts of a CSV text, already decoded (decodeExchangeBytes). Fields are split by ",",
// ";" or a tab, whichever the header row uses. The first row is the header; columns are found by
// name, without regard to case, blanks, hyphens or underscores, under every name the exports give
// them (ContactCsvFields). A header that names no address-book column, an empty text, or a
// quoted field that never closes (its line named) is refused with the problem and no contacts;
// the refusal names the columns found and the ones needed. A file of one column of bare e-mail
// addresses without a header gives one contact per address. Otherwise every row with a field
// that is not empty gives one contact (short rows read as if padded with empty fields); line
// breaks in texts come as "\n". When the header has a "Name" column, the contacts come sorted by
// it, descending and without regard to case, ties in file order, as the program has always
// imported them; without one, in file order.
ContactFileRead readContactsCsv(const QString& text);

// "nodewright", "mail" or "web", in any letter case.
std::optional<ContactCsvLayout> contactCsvLayoutNamed(const QString& name);

// The contacts in the layout, one row per contact under the layout's header, rows ended by
// CR LF. Ours, the e-mail program's: Windows-1252 when every character fits, else UTF-8 behind
// its byte order mark; the date of birth as "yyyy-MM-dd"; further e-mail addresses in columns
// "E-mail 2 Address", "E-mail 3 Address", ... after the 33, as many as the longest list needs.
// The mail client's and the web address book's: UTF-8 behind its byte order mark, dates as
// "yyyy-MM-dd" (the mail client's in its year, month and day columns), each with every field its
// columns have a place for. A number, address or page a layout has no column left for is left
// out. Read back, every field written comes back the same; the whole name comes back as the
// caption, and the contacts come in the order of their whole names when the layout has a "Name"
// column.
QByteArray writeContactsCsv(const std::vector<Contact>& contacts,
                            ContactCsvLayout layout = ContactCsvLayout::nodewright);

} // namespace nw
