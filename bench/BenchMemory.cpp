#include "BenchMemory.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace nw::bench {

qint64 statusKiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

bool resetPeak()
{
    // Freed heap goes back to the system first, so the resident set before a step is what is
    // really in use and the step's own growth shows.
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

double mib(qint64 kib)
{
    return double(kib) / 1024.0;
}

} // namespace nw::bench
