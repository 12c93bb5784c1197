#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nw::test {

// One run of nwtool: its exit code and what it wrote to each stream.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // The lines of the bytes, without the empty one after a final line feed.
    static QStringList lines(const QByteArray& bytes);
    QStringList outLines() const { return lines(out); }
    QStringList errLines() const { return lines(err); }
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// The tool in-process, as main() runs it, with buffers for its standard streams.
ToolRun nwtool(const QStringList& arguments);

} // namespace nw::test
