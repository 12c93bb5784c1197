#pragma once

#include "ContactStorage.h"

#include <QString>

#include <vector>

namespace nw {

// What reading an address-book file (CSV, vCard) gave. A refused file has a problem and no
// contacts; a file that read has every contact it holds, in file order, texts plain.
struct ContactFileRead
{
    std::vector<Contact> contacts;
    QString problem; // one line for the user; empty when the file was read
    bool ok() const { return problem.isEmpty(); }
};

} // namespace nw
