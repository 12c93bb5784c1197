/*
 * Runs nwtool in-process with in-memory buffers standing in for its standard streams, and splits
 * what it wrote into lines.
 */
#include "ToolRun.h"

#include "cli/Nwtool.h"

#include <QBuffer>

namespace nw::test {

QStringList ToolRun::lines(const QByteArray& bytes)
{
    QStringList result = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // For example "a\nb\n" splits to a, b, "" and becomes a, b. Empty bytes give one empty line,
    // which is dropped too.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

ToolRun nwtool(const QStringList& arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    ToolRun run;
    // The buffers are read only after the command returns, so they hold everything it wrote.
    run.exitCode = cli::runNwtool(arguments, cli::CommandIo{out, err});
    run.out = out.data();
    run.err = err.data();
    return run;
}

} // namespace nw::test
