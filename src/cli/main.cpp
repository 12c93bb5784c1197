#include "Nwtool.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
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
