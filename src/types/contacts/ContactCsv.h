#pragma once

#include "ContactFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace nw {

// Address books as CSV files. We write the columns of a common e-mail program's address-book
// export, which the program has always exchanged; we read that export, a desktop mail client's
// and a web address book's, told apart by their headers.

// The contacts of a CSV text, already decoded (readExchangeText). The first row is the header;
// columns are found by name, without regard to case or surrounding blanks. The header must hold
// the identifying columns of one known export:
//   the e-mail program's (and ours): "First Name", "Last Name" and "E-mail Address";
//   the desktop mail client's:       "First Name", "Last Name" and "Primary Email";
//   the web address book's:          "Given Name" and "Family Name", or "E-mail 1 - Value", or
//                                    "Phone 1 - Value".
// Any other column of the export may be missing and then gives empty fields. A header of none of
// them, an empty text, or a quoted field that never closes (its line named) is refused with the
// problem and no contacts. Otherwise every row with a
// field that is not empty gives one contact (short rows read as if padded with empty fields);
// texts are kept as they stand, line breaks in them as "\n", the address as its plain text; a
// whole-name column ("Name", "Display Name") gives the caption and never the first name. A
// date of birth that does not read as a day of the years 1 to 9999 is left empty. When the header
// has a "Name" column, the contacts come sorted by it, descending and without regard to case,
// ties in file order, as the program has always imported them; without one, in file order.
ContactFileRead readContactsCsv(const QString& text);

// The contacts as the e-mail program's export: UTF-8 behind its byte order mark, rows ended by
// CR LF, the header of that program's 33 columns and one row of 33 fields per contact. Only the
// whole name ("Name", as a vCard's FN), name, surname, e-mail, phones, messenger names, pager,
// address (as plain text) and its parts, and the date of birth (as stored, "yyyy\MM\dd") are
// written; the other columns stay empty. Read back, the contacts are the same in those fields, the
// whole name as the caption, except that a contact empty in all of them gives no row, line breaks
// come back as "\n" and the contacts come in the order of their whole names.
QByteArray writeContactsCsv(const std::vector<Contact>& contacts);

} // namespace nw
