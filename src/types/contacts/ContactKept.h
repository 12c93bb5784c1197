#pragma once

#include "ContactStorage.h"

#include <pugixml.hpp>

namespace nw {

// What a contact keeps beside the format's fields (store/KeptBeside), under these keys, each
// only when it is not empty:
//   prefix, middle, suffix   the name's parts the record has no place for
//   nickname, company, department, title, notes, uid
//   web                      one per web page
//   cell-type, landline-type, fax-type, pager-type   the types of the record's numbers
//   phone                    one per further number, "types:number"
//   email-type               one per address, the record's e-mail first, then its list
//   address-type             the types of the record's address when it is not a home one
//   work-street, work-city, work-region, work-code, work-country   the work address
//   vcard                    one per vCard property kept as written
//   group                    one per modelled vCard property that came in a group, "group=place"
//   parameters               one per modelled vCard property with parameters no field holds,
//                            the parameters as written, a line break, the place
// Writers of the format that do not know them keep the record's fields and lose these.

// Fills `contact.more` from the record; a record without kept values leaves it empty.
void readContactKept(pugi::xml_node record, Contact& contact);
// Writes `contact.more` into the record, after its format fields; keys of a later version that
// the record held are kept.
void writeContactKept(pugi::xml_node record, const Contact& contact);

} // namespace nw
