#pragma once

#include <QGuiApplication>

namespace nw::fuzz {

// Fonts, QTextDocument and pictures need a QGuiApplication; the offscreen platform gives one
// without a display. It lives as long as the process, as the fuzzer's loop does.
inline void startGuiApplication(char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* arguments[] = {(*argv)[0], nullptr};
    static QGuiApplication application(argc, arguments);
}

} // namespace nw::fuzz
