#include "WorkFolder.h"

#include "DurableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nw {

namespace {

const QLatin1String folderPrefix("nodewright-");
const QLatin1String ownerFileName(".owner");

// Fields of /proc/PID/stat after the command name (which may hold blanks and parentheses):
// the first is the state (field 3), field 22 the start in clock ticks since boot, which names
// one process with its ID even after the ID has been handed out again. Empty when there is no
// such process.
QList<QByteArray> processFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    return line.mid(close + 2).split(' ');
}

constexpr qsizetype stateField = 0;
constexpr qsizetype startField = 22 - 3;

QByteArray processStart(qint64 pid)
{
    return processFields(pid).value(startField);
}

QByteArray ownerRecord()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QByteArray::number(pid) + ' ' + processStart(pid) + '\n';
}

// True only when the folder's record names a process that is certainly gone: no process of
// that ID, or one that started at another time. A folder without a readable record is not
// judged (an older version's, or one being made right now).
bool ownerIsGone(const QString& folder)
{
    QFile record(QDir(folder).filePath(ownerFileName));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = record.read(64).trimmed().split(' ');
    bool ok = false;
    const qint64 pid = fields.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || fields.size() != 2)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    // A killed process stays a zombie until its parent collects it; it runs no more.
    const QList<QByteArray> process = processFields(pid);
    const QByteArray state = process.value(stateField);
    if (state == "Z" || state == "X")
        return true;
    const QByteArray start = process.value(startField);
    return !start.isEmpty() && start != fields.at(1);
}

bool isWorkFolderName(const QString& name)
{
    if (name.size() != folderPrefix.size() + 6 || !name.startsWith(folderPrefix))
        return false;
    return std::all_of(name.begin() + folderPrefix.size(), name.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
}

} // namespace

QString privateWorkFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + folderPrefix + QStringLiteral("XXXXXX"));
    static const bool recorded =
        folder.isValid() &&
        DurableFile::writeWholeFile(QDir(folder.path()).filePath(ownerFileName), ownerRecord()).isEmpty();
    return folder.isValid() && recorded ? folder.path() : QString();
}

int sweepStaleWorkFolders(const QString& parent)
{
    const QDir place(parent.isEmpty() ? QDir::tempPath() : parent);
    int removed = 0;
    for (const QString& name : place.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!isWorkFolderName(name))
            continue;
        const QString folder = place.filePath(name);
        struct stat status;
        if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::getuid())
            continue;
        if (!ownerIsGone(folder))
            continue;
        if (QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

QString safeFileName(const QString& name, const QString& fallback)
{
    QString base = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    base.removeIf(
        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format; });
    base = base.trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return fallback;
    // Most file systems take 255 bytes for a name: the stem is shortened, the extension kept.
    constexpr qsizetype maxBytes = 255;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? base.left(dot) : base;
    QString extension = dot > 0 ? base.mid(dot) : QString();
    auto chopOne = [](QString& text) { text.chop(text.size() > 1 && text.back().isLowSurrogate() ? 2 : 1); };
    while (QFile::encodeName(stem + extension).size() > maxBytes)
        chopOne(stem.isEmpty() ? extension : stem);
    return stem + extension;
}

} // namespace nw
