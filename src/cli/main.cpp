#include "Nwtool.h"

#include "store/ProcessProtection.h"
#include "store/ProgramPaths.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Deciphered items and passwords must never reach a core file.
    nw::disableCoreDumps();
    // Documents and pictures go through QtGui; nwtool never shows a window, so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Outside a desktop session (cron, ssh, CI) Qt would warn about the missing runtime folder on
    // standard error, where scripts read our own messages.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        if (const QString folder = nw::runtimeFolder(); !folder.isEmpty())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    QGuiApplication app(argc, argv);
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    err.open(stderr, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    const nw::cli::CommandIo io{out, err};
    const int code = nw::cli::runNwtool(app.arguments().mid(1), io);
    out.flush();
    err.flush();
    return code;
}
