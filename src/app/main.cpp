#include "gui/Application.h"
#include "gui/MainWindow.h"
#include "gui/Prompts.h"
#include "gui/SingleInstance.h"

#include "store/ProcessProtection.h"
#include "store/ProgramPaths.h"
#include "store/TerminationSignals.h"
#include "store/WorkFolder.h"

int main(int argc, char* argv[])
{
    // Before anything is read: unlocked items must never reach a core file.
    nw::disableCoreDumps();
    nw::gui::Application app(argc, argv);
    // The title names the program to the desktop; it is no display name, which Qt appends to
    // every window's title and which cut dialog titles down to a few letters.
    QApplication::setApplicationName(QStringLiteral("Nodewright Container"));
    QApplication::setOrganizationName(QStringLiteral("Nodewright"));
    QApplication::setDesktopFileName(QStringLiteral("nodewright"));

    nw::gui::MainWindow window(nw::programFolder());
    // The desktop names a double-clicked package as the one argument.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        window.setStartPackage(arguments.at(1));
    const nw::gui::SingleInstance instance;
    if (instance.anotherIsRunning()) {
        nw::gui::Prompts::instance().information(&window, QStringLiteral("Nodewright"),
                                                 QStringLiteral("Application is already running"));
    }
    window.show();
    // What a killed or crashed run left is removed; this run's folder is made now, so that it
    // names its owner from the start. A signal to end is a normal exit, which removes it.
    nw::sweepStaleWorkFolders();
    nw::privateWorkFolder();
    const nw::TerminationSignals endOnSignals;
    return app.exec();
}
