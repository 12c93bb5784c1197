#pragma once

#include "NodeData.h"
#include "Outcome.h"

#include <QString>

#include <optional>

namespace nw {

class Package;

// What the new item dialog hands over when "&Add" is pressed.
struct NewItemRequest
{
    QString caption;
    QString typeName;           // as the dialog lists it; an unknown name makes a document
    std::optional<qint32> icon; // the type's default icon when not given
    QString password;           // empty: unprotected
    qint32 parentId = 0;        // 0: top level
};

struct [[nodiscard]] CreatedItem : Outcome
{
    TNodeData data; // for the item's tree node
};

// Creates the item as the new item dialog does: counters, ID, dates, marker, enciphered
// password, then its record appended to Main.xml; the package is marked modified. Refused (and
// nothing changed) for a password that the stored form cannot hold, or when every item ID is in
// use.
CreatedItem createItem(Package& package, const NewItemRequest& request);

} // namespace nw
