#pragma once

#include <QUrl>

#include <functional>

namespace nw::gui {

// Opens a file or an address with the program the desktop chooses for it, without waiting for it.
// False when the desktop has nothing to open it with.
bool openWithDesktop(const QUrl& url);

// Tests put a recorder in place of the desktop; an empty function restores it.
void setDesktopOpenerForTesting(std::function<bool(const QUrl&)> opener);

} // namespace nw::gui
