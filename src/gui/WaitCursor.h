#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace nw::gui {

// The busy cursor for the length of a scope, restored also when the work fails.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace nw::gui
