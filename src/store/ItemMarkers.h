#pragma once

#include "NodeData.h"
#include "Outcome.h"

namespace nw {

class Package;

// An item keeps one encoding marker, named by its record in Main.xml, for its name and for every
// text its kind stores under it: a contact's fields, a calendar's entries, a catalog's names and
// notes. A record that names another marker than its texts are in makes them read as garbage,
// and the next store writes that garbage for good. Every change of an item's marker goes
// through here, so the record always names the marker its texts were written in.

// Every storage that writes texts under an item's marker calls this right after, with
// `item.Encoded` the marker it wrote them in (the one that holds them): the item's record follows,
// its name written in the same marker. Should the name not fit that marker (a rename the store's
// copy of the item predates), the item moves to UTF-16, the texts its kind keeps in its part
// with it. `item.Encoded` is then the marker the record names. An item without a record (not in
// this package's list) has nothing to follow.
Outcome markerFollowsTexts(Package& package, TNodeData& item);

// A write of the record for a new name (a rename, the properties dialog). `wanted` is the marker
// asked for; an item whose kind keeps other texts under its marker keeps that one instead, since
// those texts stay where they are. When the marker cannot hold the name (Windows-1252), the item
// moves to UTF-16, with the texts its kind keeps in its part. `item.Encoded` is the marker its
// record names now; on entry it must be the one it named before.
Outcome writeRenamedItem(Package& package, TNodeData& item, qint32 wanted, qint32 parentOverride);

// Moves the item to another marker, the texts its kind keeps in its part and its record (its name
// written there too) together; nothing changes when either is refused (a part that cannot be
// read keeps its texts as they are). `item.Encoded` follows.
Outcome moveItemMarker(Package& package, TNodeData& item, qint32 marker);

} // namespace nw
