#pragma once

#include "ContactStorage.h"

#include <QByteArray>
#include <QString>

namespace nw {

// The groups of a card's modelled properties ("item1" of "item1.TEL"), which tie them to the
// properties kept as they came that share the group, such as a label ("item1.X-ABLabel").
// Kept in `ContactMore::groups` as "group=place" (ContactStorage.h names the places).

// Letters, digits and "-": a group as every writer of the format gives one. A group with
// anything else is not kept, so that a written line never carries what a reader would split.
bool isVCardGroup(QByteArrayView group);

// Keeps the group for the place unless the place has one already (two numbers alike in two
// groups keep the first) or the group is empty or not valid.
void keepVCardGroup(ContactMore& more, const QString& place, const QByteArray& group);

// "item1." for a place kept in a group, else nothing: what goes before the property's name.
QByteArray vCardGroupPrefix(const ContactMore& more, const QString& place);

} // namespace nw
