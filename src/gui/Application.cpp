/*
 * Wraps every event delivery in a catch for std::bad_alloc, so running out of memory inside a
 * handler becomes a warning over the active window.
 */
#include "Application.h"

#include "Prompts.h"

#include <new>

namespace nw::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        Prompts::instance().warning(activeWindow(), QStringLiteral("Nodewright"),
                                    QStringLiteral("There is not enough memory for the last command; it was not "
                                                   "finished. Save your work under another name, then close "
                                                   "other programs or open a smaller package."));
        // Reports the event as not handled; the event loop then goes on with the next event.
        return false;
    }
}

} // namespace nw::gui
