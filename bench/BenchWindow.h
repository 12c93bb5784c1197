#pragma once

#include "CliTestSupport.h"

#include "gui/MainWindow.h"

#include <QCoreApplication>

#include <memory>

namespace nw::bench {

// The program's main window on the package, as a start with "LastFile" opens it: shown, at the
// size given (the platform's own when empty), once the package is read.
inline std::unique_ptr<gui::MainWindow> openProgramOn(test::ProgramFolderScope& program, const QString& packagePath,
                                                      QSize size = {})
{
    program.writeSettings(QStringLiteral("[General]\nLastFile=%1\n").arg(packagePath));
    auto window = std::make_unique<gui::MainWindow>(program.path());
    if (size.isValid())
        window->resize(size);
    window->show();
    while (window->package().path() != packagePath)
        QCoreApplication::processEvents();
    return window;
}

} // namespace nw::bench
