/*
 * Lets an addition go ahead when there is no item or the access rule opens the item; otherwise it
 * tells the user and refuses.
 */
#include "AddingAccess.h"

#include "Prompts.h"

#include "store/ItemAccess.h"

namespace nw::gui {

bool mayAddUnder(QWidget* window, const TNodeData* item, const QString& title)
{
    if (!item || ItemAccess().opens(*item))
        return true;
    Prompts::instance().information(window, title, QStringLiteral("Unlock the item before adding to it."));
    return false;
}

} // namespace nw::gui
