#pragma once

#include "ContactStorage.h"
#include "VCardSyntax.h"

#include <QByteArray>
#include <QString>

namespace nw {

// What stands before the value of a modelled property beyond its name and types: its group
// ("item1" of "item1.TEL"), which ties it to the kept properties of that group such as a label
// ("item1.X-ABLabel"), and the parameters no field holds (LANGUAGE, a LABEL of an address, the
// TYPE of a web page). Kept in `ContactMore::groups` as "group=place" and in
// `ContactMore::parameters` as the parameters as written, a line break, then the place
// (ContactStorage.h names the places), so that they go out with the property again.

// Letters, digits and "-": a group as every writer of the format gives one. A group with
// anything else is not kept, so that a written line never carries what a reader would split.
bool isVCardGroup(QByteArrayView group);

// Keeps the property's group and the parameters the fields do not hold for the place, unless
// the place has them already (two numbers alike in two groups keep the first). Parameters that
// only say how the value is written (ENCODING, CHARSET, VALUE) or which comes first (PREF) are
// left out, and so are the types where `typesRead` says the fields hold them; parameters that
// could not stand in a written line as they are (a quote left open) are not kept.
void keepVCardHead(ContactMore& more, const QString& place, const VCardProperty& property, bool typesRead);

// The group, the name and the kept parameters of the place: "item1.ADR;LABEL=\"1 Main St\"".
QByteArray vCardHead(const ContactMore& more, const QString& place, QByteArrayView name);

} // namespace nw
