/*
 * Answers a tool tip request on a watched widget that has tip text of its own by showing that text
 * with the configured hide pause. A pause of zero or less leaves the request to Qt.
 */
#include "ToolTipDuration.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace nw::gui {

bool ToolTipDuration::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || milliseconds_ <= 0)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->toolTip().isEmpty())
        return false; // views and others answer with tips of their own
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), milliseconds_);
    return true;
}

} // namespace nw::gui
