#include "gui/Application.h"
#include "gui/MainWindow.h"
#include "gui/Prompts.h"
#include "gui/SingleInstance.h"

#include "store/ProgramPaths.h"

int main(int argc, char* argv[])
{
    nw::gui::Application app(argc, argv);
    // The title names the program to the desktop; it is no display name, which Qt appends to
    // every window's title and which cut dialog titles down to a few letters.
    QApplication::setApplicationName(QStringLiteral("Nodewright Container"));
    QApplication::setOrganizationName(QStringLiteral("Nodewright"));
    QApplication::setDesktopFileName(QStringLiteral("nodewright"));

    nw::gui::MainWindow window(nw::programFolder());
    const nw::gui::SingleInstance instance;
    if (instance.anotherIsRunning()) {
        nw::gui::Prompts::instance().information(&window, QStringLiteral("Nodewright"),
                                                 QStringLiteral("Application is already running"));
    }
    window.show();
    return app.exec();
}
