#include "ArchiveEntries.h"

#include "ToolPackage.h"

#include "store/Package.h"
#include "types/archive/ArchiveStorage.h"

#include <QFile>
#include <QFileInfo>

namespace nw::cli {

bool checkArchiveSources(const QStringList& files, const CommandIo& io)
{
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.exists()) {
            io.error(QStringLiteral("%1: no such file").arg(file));
            return false;
        }
        if (!info.isFile()) {
            io.error(QStringLiteral("%1: is not a file; an archive entry holds one file").arg(file));
            return false;
        }
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            io.error(QStringLiteral("%1: cannot be read: %2").arg(file, source.errorString()));
            return false;
        }
    }
    return true;
}

std::optional<std::vector<rArchive>> addArchiveEntries(Package& package, qint32 itemId, const QStringList& files,
                                                       const CommandIo& io)
{
    ArchiveStorage storage(package);
    if (const Outcome loaded = storage.LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return std::nullopt;
    }
    // A damaged part is never written back: records added to it would be lost at the save while
    // their members stayed.
    if (storage.isPartDamaged()) {
        io.error(QStringLiteral("%1: Archive.xml cannot be read; no entry is added").arg(package.path()));
        return std::nullopt;
    }
    std::vector<rArchive> entries;
    for (const QString& file : files) {
        // The source is kept to reload the entry from, whatever the current folder is then.
        const QString source = QFileInfo(file).absoluteFilePath();
        const std::optional<rArchive> entry = storage.newEntry(source, itemId);
        if (!entry) {
            io.error(QStringLiteral("%1: every archive entry number is in use").arg(package.path()));
            return std::nullopt;
        }
        // The file is streamed in by the save, in the commit that writes the entry's record.
        package.stageFileForSave({source, ArchiveFiles::memberName(entry->ItemID)});
        storage.AddRecord(*entry);
        entries.push_back(*entry);
    }
    return entries;
}

int importArchiveFiles(Package& package, const TNodeData& item, const QStringList& files, const CommandIo& io)
{
    if (!checkArchiveSources(files, io))
        return ExitFailure;
    const std::optional<std::vector<rArchive>> entries = addArchiveEntries(package, item.ItemID, files, io);
    if (!entries || !saveToolPackage(package, io))
        return ExitFailure;
    for (const rArchive& entry : *entries)
        io.printLine(QString::number(entry.ItemID));
    return ExitOk;
}

} // namespace nw::cli
