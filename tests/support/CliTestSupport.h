#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace nw::test {

// Points the program's folder at a fresh temporary folder for as long as it lives, so tools read
// nwConfig.ini and write dated backups there and never in the user's or the build's folders.
class ProgramFolderScope
{
public:
    ProgramFolderScope();
    ~ProgramFolderScope();
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

    bool isValid() const { return folder_.isValid(); }
    QString path() const { return folder_.path(); }
    // Writes nwConfig.ini with the given text (lines may end in LF; they are written as CR LF).
    bool writeSettings(const QString& iniText) const;

private:
    QTemporaryDir folder_;
    QString previous_;
};

// Today's date as items store it: "yyyy\MM\dd".
QString todayStoredDate();

// One Main.xml record for fixtures that the store would never write (duplicate IDs, parents
// that do not exist, records out of ID order). The name is stored as plain text (marker 0).
struct RecordFixture
{
    qint32 id = 0;
    qint32 parentId = 0;
    QString caption;
    qint32 type = 0;
};
QByteArray mainListWith(const QList<RecordFixture>& records);

// Flips a byte inside the stored (encrypted, compressed) data of the member, so the archive
// still opens but reading that member fails its check. False when the member is not found.
bool corruptMemberData(const QString& packagePath, const QString& memberName);

bool writeFileBytes(const QString& path, const QByteArray& bytes);

// The permission bits of a file or folder (of a link itself, not what it points to); 0 when it
// cannot be read.
int fileMode(const QString& path);

// Every file of the folder (not recursive) with its bytes: a before/after picture that shows
// any write, backups included.
QMap<QString, QByteArray> folderSnapshot(const QString& folder);

} // namespace nw::test
