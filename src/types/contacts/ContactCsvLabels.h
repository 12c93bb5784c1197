#pragma once

#include <QString>

namespace nw {

// The web address book labels each number and address ("Mobile", "Work Fax", "* Home": the
// star marks the one preferred); ContactMore keeps types as vCards give them ("cell",
// "work,fax", "home"). These translate between the two.

// "Mobile", "Work Mobile", "Home", "Work", "Other", "Home Fax", "Work Fax", "Other Fax", "Pager",
// "Work Pager".
QString webPhoneLabel(const QString& types);
// The types of a label, in either letter case, a star before it ignored: a label of the user's
// own ("Boat") is a voice number of no further type.
QString typesOfWebPhoneLabel(const QString& label);

// "Home", "Work" or "Other".
QString webEmailLabel(const QString& types);
// "home", "work", or "" for any other label.
QString typesOfWebEmailLabel(const QString& label);

} // namespace nw
