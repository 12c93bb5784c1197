#include "ItemPrinters.h"

#include "DocumentPrinting.h"
#include "SheetPrinting.h"

#include "store/ItemKinds.h"

namespace nw::cli {

ItemPrinter itemPrinterFor(qint32 itemType)
{
    switch (itemType) {
    case DocumentItem:
        return printDocument;
    case SpreadsheetItem:
        return printSheet;
    default:
        return nullptr;
    }
}

} // namespace nw::cli
