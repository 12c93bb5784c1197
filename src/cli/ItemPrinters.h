#pragma once

#include "Command.h"

#include "store/NodeData.h"

#include <QDate>

namespace nw {
class Package;
}

namespace nw::cli {

// What the user asked nwtool show for, beyond the item.
struct PrintChoices
{
    bool storedForm = false; // --rtf: the member as stored, not its text
    bool formulas = false;   // --formulas: a sheet's stored texts, not the values
    bool html = false;       // --html: a syntax item as the editor exports it
    // --from and --to: a calendar's occurrences on these days (both included), not its entries
    QDate from;
    QDate to;
};

// Prints one item's content; the exit code. Called only after the item's password was checked.
using ItemPrinter = int (*)(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

// How nwtool prints an item of each kind: nwtool's counterpart of the frame factory and, with
// ItemContents, one of the places in nwtool that tell the kinds apart. Null for a kind whose
// content nwtool does not show.
ItemPrinter itemPrinterFor(qint32 itemType);
// Whether the kind's printer knows --html.
bool printsHtml(qint32 itemType);
// Whether the kind's printer knows --from and --to.
bool printsOccurrences(qint32 itemType);

// The member as stored, byte for byte (--rtf); an unreadable member is reported.
int printStoredMember(Package& package, const QString& memberName, const CommandIo& io);

} // namespace nw::cli
