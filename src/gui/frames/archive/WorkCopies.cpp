/*
 * Keeps a list of work copies, each a file with its tree and entry ids and the time and size it
 * had when it last matched the entry, and watches both the file and its folder. watch and settle
 * record that time and size; isChanged compares the file on disk with them. Watcher signals go
 * through fileTouched, which emits copyChanged for a changed copy. The discard calls delete the
 * file, forget it and remove its folder once empty.
 */
#include "WorkCopies.h"

#include "store/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <sys/stat.h>

namespace nw::gui {

WorkCopies::WorkCopies(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this))
{
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &WorkCopies::fileTouched);
    // Many programs save by writing a new file and renaming it over the old one: the file's watch
    // ends with the old file, and only its folder tells of the new one.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        // The loop runs over a copy: a slot of copyChanged may discard copies and so change
        // copies_ while it runs.
        for (const Copy& copy : std::vector<Copy>(copies_)) {
            if (QFileInfo(copy.path).absolutePath() == folder)
                fileTouched(copy.path);
        }
    });
}

QString WorkCopies::pathFor(qint32 entryId, const QString& fileName)
{
    // Example: entry 42 gets "<work folder>/entry42/" plus its safe file name.
    const QString folder = QDir(privateWorkFolder()).filePath(QStringLiteral("entry%1").arg(entryId));
    // The work folder is private already; its own folders are made so too, not by the umask.
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    return QDir(folder).filePath(safeFileName(fileName));
}

void WorkCopies::watch(qint32 treeId, qint32 entryId, const QString& path)
{
    // A known path only takes the new ids; its folder is watched already.
    if (Copy* known = find(path)) {
        known->treeId = treeId;
        known->entryId = entryId;
    } else {
        copies_.push_back(Copy{treeId, entryId, path, {}, 0, false});
        watcher_->addPath(QFileInfo(path).absolutePath());
    }
    // The state just written is the baseline that later changes are measured against.
    settle(path);
    // A rename over the file may have ended its watch, so it is added again; 716 does the same
    // after a change.
    if (!watcher_->files().contains(path))
        watcher_->addPath(path);
}

void WorkCopies::settle(const QString& path)
{
    if (Copy* copy = find(path)) {
        const QFileInfo info(path);
        copy->lastWrite = info.lastModified();
        copy->size = info.size();
        copy->kept = false;
    }
}

void WorkCopies::keep(const QString& path)
{
    settle(path);
    if (Copy* copy = find(path))
        copy->kept = true;
}

bool WorkCopies::isChanged(const Copy& copy) const
{
    const QFileInfo info(copy.path);
    // A missing file counts as unchanged, so it never emits copyChanged.
    return info.exists() && (info.lastModified() != copy.lastWrite || info.size() != copy.size);
}

std::vector<WorkCopies::Copy> WorkCopies::changed(qint32 treeId) const
{
    std::vector<Copy> found;
    for (const Copy& copy : copies_) {
        if ((treeId == 0 || copy.treeId == treeId) && isChanged(copy))
            found.push_back(copy);
    }
    return found;
}

void WorkCopies::discard(const QString& path)
{
    watcher_->removePath(path);
    QFile::remove(path);
    const QString folder = QFileInfo(path).absolutePath();
    std::erase_if(copies_, [&](const Copy& copy) { return copy.path == path; });
    watcher_->removePath(folder);
    // rmdir only removes an empty folder, so another file left in it keeps it.
    QDir().rmdir(folder);
}

void WorkCopies::discardUnchanged()
{
    for (const Copy& copy : std::vector<Copy>(copies_)) {
        if (!isChanged(copy))
            discard(copy.path);
    }
}

void WorkCopies::discardLeftBehind(qint32 treeId)
{
    for (const Copy& copy : std::vector<Copy>(copies_)) {
        // Kept copies stay here; discardUnchanged, though, removes them too when unchanged.
        if (copy.treeId == treeId && !copy.kept && !isChanged(copy))
            discard(copy.path);
    }
}

WorkCopies::Copy* WorkCopies::find(const QString& path)
{
    const auto found =
        std::find_if(copies_.begin(), copies_.end(), [&](const Copy& copy) { return copy.path == path; });
    return found == copies_.end() ? nullptr : &*found;
}

void WorkCopies::fileTouched(const QString& path)
{
    Copy* copy = find(path);
    if (!copy)
        return;
    if (QFileInfo::exists(path) && !watcher_->files().contains(path))
        watcher_->addPath(path);
    if (isChanged(*copy))
        emit copyChanged(*copy);
}

} // namespace nw::gui
