/*
 * Sends each address to the desktop's opener, unless a test has put a replacement in the one
 * function-local static, which is then called instead.
 */
#include "DesktopOpener.h"

#include <QDesktopServices>

namespace nw::gui {

namespace {

std::function<bool(const QUrl&)>& replacement()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

} // namespace

bool openWithDesktop(const QUrl& url)
{
    if (replacement())
        return replacement()(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpenerForTesting(std::function<bool(const QUrl&)> opener)
{
    replacement() = std::move(opener);
}

} // namespace nw::gui
