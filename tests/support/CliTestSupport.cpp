/*
 * Helpers shared by the command-line tool tests. ProgramFolderScope points the program folder at a
 * temporary folder and puts back the previous one when it ends. Other functions build raw fixture
 * files, or read back what a run left on disk. corruptMemberData walks a ZIP archive's own central
 * directory to find where one member's stored bytes begin, then flips a byte there. The remaining
 * functions stand alone and can be called in any order.
 */
#include "CliTestSupport.h"

#include "store/ItemRecords.h"
#include "store/MainList.h"
#include "store/ProgramPaths.h"
#include "store/StoredDate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <sys/stat.h>

namespace nw::test {

namespace {

// The folder a previous scope set, so nested scopes unwind in order.
QString& activeProgramFolder()
{
    // One value for the whole process, holding the folder of the innermost live scope. Each scope
    // saves it on entry and restores it on exit, so scopes must end in the reverse order they
    // began.
    static QString folder;
    return folder;
}

// Reads an unsigned little-endian number, 2 bytes wide or 4 for any other width. A read that would
// run past the end gives 0, which matches no ZIP signature, so a truncated archive ends the search
// with false.
quint32 readLe(const QByteArray& bytes, qsizetype at, int width)
{
    if (at < 0 || at + width > bytes.size())
        return 0;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return width == 2 ? qFromLittleEndian<quint16>(data) : qFromLittleEndian<quint32>(data);
}

} // namespace

// previous_ is taken before the body changes the shared folder. If the temporary folder could not
// be made, nothing is redirected, and the destructor just restores the same value.
ProgramFolderScope::ProgramFolderScope() : previous_(activeProgramFolder())
{
    if (folder_.isValid()) {
        activeProgramFolder() = folder_.path();
        setProgramFolderOverride(folder_.path());
    }
}

ProgramFolderScope::~ProgramFolderScope()
{
    activeProgramFolder() = previous_;
    setProgramFolderOverride(previous_);
}

bool ProgramFolderScope::writeSettings(const QString& iniText) const
{
    QString text = iniText;
    // Line ends are first made LF so that existing CR LF pairs are not doubled: "a\r\nb\n" becomes
    // "a\nb\n" and then "a\r\nb\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return writeFileBytes(folder_.filePath(QStringLiteral("nwConfig.ini")), text.toUtf8());
}

QString todayStoredDate()
{
    return storedDateText(QDate::currentDate());
}

QByteArray mainListWith(const QList<RecordFixture>& records)
{
    // Every record gets today's date for both creation and modification, so only the id, parent,
    // caption and type come from the fixture.
    TXMLNWRootListDef list = NewMainList();
    for (const RecordFixture& wanted : records) {
        TNodeData data;
        data.Caption = wanted.caption;
        data.ItemID = wanted.id;
        data.ParentID = wanted.parentId;
        data.ItemType = wanted.type;
        data.CreationDate = todayStoredDate();
        data.ModifyDate = data.CreationDate;
        AppendRawRecord(data, list, -1);
    }
    return MainListText(list);
}

bool corruptMemberData(const QString& packagePath, const QString& memberName)
{
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();

    // The central directory is found through its end record, so bytes inside encrypted data that
    // happen to look like a signature are never taken for a header.
    const qsizetype end = bytes.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0)
        return false;
    // Offsets follow the ZIP format. The end record holds the entry count at 10 and the central
    // directory's start at 16. Each central header holds the compressed size at 20, the name,
    // extra and comment lengths at 28 to 32, the local header's offset at 42 and the name from 46.
    const quint32 entries = readLe(bytes, end + 10, 2);
    qsizetype at = readLe(bytes, end + 16, 4);
    for (quint32 i = 0; i < entries; ++i) {
        if (readLe(bytes, at, 4) != 0x02014b50)
            return false;
        const quint32 compressedSize = readLe(bytes, at + 20, 4);
        const quint32 nameLength = readLe(bytes, at + 28, 2);
        const quint32 extraLength = readLe(bytes, at + 30, 2);
        const quint32 commentLength = readLe(bytes, at + 32, 2);
        const quint32 localHeader = readLe(bytes, at + 42, 4);
        const QString name = QString::fromUtf8(bytes.mid(at + 46, nameLength));
        // Moves past this header whatever its name, so the next turn of the loop reads the
        // following one.
        at += 46 + nameLength + extraLength + commentLength;
        if (name != memberName)
            continue;
        // Past the 12-byte encryption header: the header decides "wrong password", the data "corrupt".
        if (readLe(bytes, localHeader, 4) != 0x04034b50 || compressedSize <= 13)
            return false;
        // A local header is 30 bytes followed by its own name and extra field, whose lengths at 26
        // and 28 can differ from those in the central header.
        const qsizetype data =
            qsizetype(localHeader) + 30 + readLe(bytes, localHeader + 26, 2) + readLe(bytes, localHeader + 28, 2);
        // Aims at the middle of the data after the encryption header: with 112 stored bytes,
        // target is data + 12 + 50 = data + 62.
        const qsizetype target = data + 12 + (compressedSize - 12) / 2;
        if (target >= bytes.size())
            return false;
        bytes[target] = char(bytes[target] ^ 0x5A);
        // The whole file is written back from the start with its length unchanged, so nothing of
        // the old content is left past the end.
        return file.seek(0) && file.write(bytes) == bytes.size();
    }
    return false;
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int fileMode(const QString& path)
{
    struct stat status;
    // lstat does not follow links. Masking with 07777 keeps the permission and special bits and
    // drops the file type, so a regular file with mode 0100644 gives 0644.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : 0;
}

QMap<QString, QByteArray> folderSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> snapshot;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile file(dir.filePath(name));
        // An unreadable file still appears, under a fixed placeholder, so comparing two snapshots
        // still notices it.
        snapshot.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return snapshot;
}

} // namespace nw::test
