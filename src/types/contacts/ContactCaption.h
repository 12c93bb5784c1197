#pragma once

#include "ContactStorage.h"

#include <QString>

namespace nw {

// The whole name an address book shows for a contact (a vCard's FN, a CSV's "Name"): the caption
// when it has one, else the first name and surname, either alone when the other is empty.
QString formattedName(const Contact& contact);

} // namespace nw
