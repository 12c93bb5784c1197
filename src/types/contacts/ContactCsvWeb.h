#pragma once

#include "ContactStorage.h"

#include <QString>

#include <vector>

namespace nw {

// The contacts as the web address book exports them: its name columns, then numbered groups
// ("E-mail 1 - Type", "E-mail 1 - Value", "Phone 1 - Type", ...), as many of each as the contact
// with the most needs, the one preferred marked "* ". The birthday is "yyyy-MM-dd".
QString webContactsText(const std::vector<Contact>& contacts);

} // namespace nw
