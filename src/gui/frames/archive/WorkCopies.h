#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

class QFileSystemWatcher;

namespace nw::gui {

// Archive entries opened with their programs: each is a work copy in the private work folder
// (folders 0700, files 0600), watched for changes. A changed copy is offered for storing back
// and never deleted without the user's answer. Copies go when their item is left, except one
// the user chose to keep working on, which stays until it is stored back or the package is
// left; whatever is left goes with the work folder when the program ends.
class WorkCopies : public QObject
{
    Q_OBJECT

public:
    struct Copy
    {
        qint32 treeId = 0;
        qint32 entryId = 0;
        QString path;
        QDateTime lastWrite; // as it was last extracted or stored
        qint64 size = 0;
        bool kept = false; // the user keeps working on it: it outlives leaving its item
    };

    explicit WorkCopies(QObject* parent = nullptr);

    // Where an entry's copy goes: a folder of its own, so two entries of one name never meet.
    static QString pathFor(qint32 entryId, const QString& fileName);

    // The copy was just written; from now on its changes count.
    void watch(qint32 treeId, qint32 entryId, const QString& path);
    // The copy's current state is what the entry holds now (stored back, or extracted anew).
    void settle(const QString& path);
    // The user chose not to store the copy's changes now: they count as settled, and the copy
    // stays when its item is left.
    void keep(const QString& path);
    bool isChanged(const Copy& copy) const;
    std::vector<Copy> changed(qint32 treeId = 0) const; // 0: of every item
    const std::vector<Copy>& copies() const { return copies_; }
    // Removes the copy's file and forgets it.
    void discard(const QString& path);
    // Removes every copy that has not changed; changed ones stay with their files.
    void discardUnchanged();
    // Removes the item's copies that have neither changed nor are kept.
    void discardLeftBehind(qint32 treeId);

signals:
    // A watched copy was written to (it may be written again; each write tells).
    void copyChanged(const WorkCopies::Copy& copy);

private:
    void fileTouched(const QString& path);
    Copy* find(const QString& path);

    QFileSystemWatcher* watcher_;
    std::vector<Copy> copies_;
};

} // namespace nw::gui
