/*
 * Maps an item type to a newly created editor frame, parented to the given page and sharing one
 * context.
 */
#include "FrameFactory.h"

#include "EmptyFrame.h"
#include "archive/ArchiveFrame.h"
#include "calendar/CalendarFrame.h"
#include "catalog/CatalogFrame.h"
#include "contacts/ContactFrame.h"
#include "folder/FolderFrame.h"
#include "rich/RichFrame.h"
#include "spreadsheet/SpreadFrame.h"
#include "syntax/SyntaxFrame.h"

#include "store/ItemKinds.h"

namespace nw::gui {

ItemFrame* FrameFactory::create(qint32 itemType, const FrameContext& context, QWidget* page)
{
    // Each kind listed gets its own frame class. Any other type number falls to EmptyFrame, which
    // only records the shown item and never stores.
    switch (itemType) {
    case FolderItem:
        return new FolderFrame(context, page);
    case DocumentItem:
        return new RichFrame(context, page);
    case ContactItem:
        return new ContactFrame(context, page);
    case CalendarItem:
        return new CalendarFrame(context, page);
    case SpreadsheetItem:
        return new SpreadFrame(context, page);
    case SyntaxItem:
        return new SyntaxFrame(context, page);
    case ArchiveItem:
        return new ArchiveFrame(context, page);
    case CatalogItem:
        return new CatalogFrame(context, page);
    default:
        return new EmptyFrame(context, page);
    }
}

} // namespace nw::gui
