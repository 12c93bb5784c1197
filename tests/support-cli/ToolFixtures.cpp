/*
 * Helpers for command tests: they build the TSV lines nwtool is expected to print, read an item's
 * stored record back from a package, and make seeded incompressible bytes. They also switch the
 * current folder for a scope and write files dated to the fixed time that archive entries are
 * compared against.
 */
#include "ToolFixtures.h"

#include "CliTestSupport.h"
#include "TestPackages.h"

#include "store/ItemRecords.h"
#include "store/MainList.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace nw::test {

QString tsvToday()
{
    // Each backslash becomes two, matching how TSV output escapes the stored date.
    return todayStoredDate().replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

QString tsvRow(int id, int parent, int type, int icon, int encoded, bool isProtected, const QString& tsvCaption)
{
    // %8 appears twice, so today's date fills both final columns. The last arg call fills %7 with
    // the caption and %8 with the date in one pass, so a caption holding "%8" is not substituted
    // again.
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%8")
        .arg(id)
        .arg(parent)
        .arg(type)
        .arg(icon)
        .arg(encoded)
        .arg(isProtected ? 1 : 0)
        .arg(tsvCaption, tsvToday());
}

QStringList firstFields(const QStringList& tsvLines)
{
    QStringList ids;
    for (const QString& line : tsvLines)
        ids << line.section(QLatin1Char('\t'), 0, 0);
    return ids;
}

std::optional<TNodeData> storedRecord(const QString& packagePath, qint32 itemId)
{
    TXMLNWRootListDef list = LoadMainList(readMember(packagePath, QStringLiteral("Main.xml")));
    const int position = findRecordPosition(itemId, list);
    // A position below zero means the item has no record, which gives nullopt without reading.
    return position < 0 ? std::nullopt : ReadItemRecord(position, list);
}

QByteArray noiseBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The same seed gives the same bytes on every run.
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = char(random.generate() & 0xff);
    return bytes;
}

CurrentFolderScope::CurrentFolderScope(const QString& folder) : previous_(QDir::currentPath())
{
    QDir::setCurrent(folder);
}

CurrentFolderScope::~CurrentFolderScope()
{
    QDir::setCurrent(previous_);
}

QDateTime archivedFileTime()
{
    return QDateTime(QDate(2019, 7, 14), QTime(13, 45, 30));
}

bool writeArchivedFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The file is opened only after writing, to set its time. The && chain stops at the first
    // failure and returns false.
    return writeFileBytes(path, bytes) && file.open(QIODevice::ReadWrite) &&
           file.setFileTime(archivedFileTime(), QFileDevice::FileModificationTime);
}

} // namespace nw::test
