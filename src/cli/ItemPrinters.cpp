/*
 * Maps each item kind to the function that prints its content, and tells which kinds' printers
 * take --html and --from/--to. printStoredMember writes a member's bytes exactly as stored, for
 * --rtf.
 */
#include "ItemPrinters.h"

#include "ArchivePrinting.h"
#include "CalendarPrinting.h"
#include "CatalogPrinting.h"
#include "ContactPrinting.h"
#include "DocumentPrinting.h"
#include "SheetPrinting.h"
#include "SourcePrinting.h"

#include "store/ItemKinds.h"
#include "store/Package.h"

namespace nw::cli {

ItemPrinter itemPrinterFor(qint32 itemType)
{
    switch (itemType) {
    case DocumentItem:
        return printDocument;
    case ContactItem:
        return printContact;
    case CalendarItem:
        return printCalendar;
    case SpreadsheetItem:
        return printSheet;
    case SyntaxItem:
        return printSource;
    case ArchiveItem:
        return printArchive;
    case CatalogItem:
        return printCatalog;
    default:
        // Every other kind gives null, which marks content that nwtool does not show.
        return nullptr;
    }
}

bool printsHtml(qint32 itemType)
{
    return itemType == SyntaxItem;
}

bool printsOccurrences(qint32 itemType)
{
    return itemType == CalendarItem;
}

int printStoredMember(Package& package, const QString& memberName, const CommandIo& io)
{
    const MemberRead read = package.readMember(memberName);
    if (!read.ok) {
        io.error(read.error);
        return ExitFailure;
    }
    // A member that reads without error but has no bytes prints nothing and still exits with
    // ExitOk.
    io.out.write(read.bytes.value_or(QByteArray()));
    return ExitOk;
}

} // namespace nw::cli
