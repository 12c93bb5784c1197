#pragma once

#include <QKeyEvent>
#include <QObject>

namespace nw::gui {

// Escape hides the window to the tray when it is released, and only when its press reached the
// same widget. The Escape that closes a dialog is pressed there; its release reaches whatever
// widget of the main window gets the focus back, and must not hide the window too.
class EscapeToTray
{
public:
    // Give it every key press and release the widget gets. True for the release that hides.
    bool hidesOn(const QObject* widget, const QKeyEvent* event)
    {
        if (event->key() != Qt::Key_Escape || event->isAutoRepeat())
            return false;
        if (event->type() == QEvent::KeyPress) {
            pressedOn_ = widget;
            return false;
        }
        if (event->type() != QEvent::KeyRelease)
            return false;
        const bool pressedHere = pressedOn_ == widget;
        pressedOn_ = nullptr;
        return pressedHere;
    }

private:
    const QObject* pressedOn_ = nullptr;
};

} // namespace nw::gui
