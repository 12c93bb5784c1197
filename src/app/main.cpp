#include "gui/Application.h"
#include "gui/MainWindow.h"
#include "gui/Prompts.h"
#include "gui/SingleInstance.h"

#include "store/ProgramPaths.h"

int main(int argc, char* argv[])
{
    nw::gui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nodewright Container"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nodewright Container"));
    QApplication::setOrganizationName(QStringLiteral("Nodewright"));
    QApplication::setDesktopFileName(QStringLiteral("nodewright"));

    nw::gui::MainWindow window(nw::programFolder());
    const nw::gui::SingleInstance instance;
    if (instance.anotherIsRunning()) {
        nw::gui::Prompts::instance().information(&window, QStringLiteral("Nodewright"),
                                                 QStringLiteral("Application is allready running"));
    }
    window.show();
    return app.exec();
}
