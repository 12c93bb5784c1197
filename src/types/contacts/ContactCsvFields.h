#pragma once

#include "ContactCsvRow.h"
#include "ContactStorage.h"

namespace nw {

// The columns of the address-book exports we read, each under every name its writers give it:
// the e-mail program's (and ours), the desktop mail client's, the web address book's older and
// newer forms, and the plain "Name", "E-mail", "Phone" of hand-made lists.

// Whether the header holds what an address book is known by: a first or last name, an e-mail
// address, or a whole name beside a phone number or an address.
bool isAddressBookHeader(const CsvHeader& header);
// The columns that would make a header an address book's, for telling the user.
QString neededColumnsText();

// The contact a row gives. Texts stay as they stand (blanks included), e-mail addresses are
// trimmed; numbers and e-mails keep their types in ContactMore; the home address (or, without
// one, the first other) is the record's, a work address beside it goes to ContactMore; a whole
// name is the caption and never fills the first name; a date of birth that does not read as a
// day of the years 1 to 9999 is left empty.
Contact contactOfCsvRow(const CsvRow& row);

} // namespace nw
