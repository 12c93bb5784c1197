#include "PackageArchive.h"

#include "AtomicZipSource.h"
#include "CodePage.h"
#include "DurableFile.h"
#include "MemberKey.h"
#include "PackageCopySource.h"
#include "PkwareFileSource.h"
#include "TransferCancelled.h"
#include "TransferControl.h"
#include "ZipMemberReader.h"
#include "ZipProblem.h"
#include "ZipSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <mutex>

namespace nw {

namespace {

constexpr qint64 readChunk = qint64(1) << 20;

const QLatin1Char slash('/');

ZipMemberReader readerOf(const ZipSession& zip, zip_uint64_t index, const QByteArray& password)
{
    return ZipMemberReader(zip.get(), index, password, zip.filePath(), &zip.sourceProblem());
}

qint64 statedSize(const ZipSession& zip, ZipMemberReader& reader)
{
    if (!reader.stated())
        zip.raiseProblem(reader.problem());
    return reader.size();
}

// Reads the member to its end, a chunk at a time. placeAt(got) gives room for a chunk that starts
// at byte got; took(read, got) is told of each chunk once read and returns false to stop, leaving
// the rest unchecked. False when stopped; throws ArchiveError naming the member when it cannot be
// read whole.
template <typename PlaceAt, typename Took>
bool readChunks(const ZipSession& zip, ZipMemberReader& reader, PlaceAt placeAt, Took took)
{
    if (!reader.open())
        zip.raiseProblem(reader.problem());
    const qint64 size = reader.size();
    qint64 got = 0;
    for (;;) {
        const qint64 read = reader.read(placeAt(got), std::min(size - got, readChunk));
        if (read < 0)
            zip.raiseProblem(reader.problem());
        if (read == 0)
            return true;
        got += read;
        if (!took(read, got))
            return false;
    }
}

// Copies the member into the file, never more than it states, reporting progress; false when the
// control asked to stop (the file is then dropped).
bool copyMember(const ZipSession& zip, zip_uint64_t index, const QByteArray& password, DurableFile& into,
                TransferControl* control)
{
    ZipMemberReader reader = readerOf(zip, index, password);
    const qint64 size = statedSize(zip, reader);
    if (control && control->cancelled())
        return false;
    QByteArray buffer(qsizetype(readChunk), Qt::Uninitialized);
    bool writeFailed = false;
    const bool whole = readChunks(
        zip, reader, [&](qint64) { return buffer.data(); },
        [&](qint64 read, qint64 got) {
            if (!into.write(QByteArrayView(buffer.constData(), read))) {
                writeFailed = true;
                return false;
            }
            if (control && size > 0)
                control->report(double(got) / double(size));
            return !(control && control->cancelled());
        });
    if (writeFailed)
        throw ArchiveError(into.path(), QStringLiteral("cannot be written: %1").arg(into.problem()));
    return whole;
}

// Reads the member to its end through one chunk of memory, so that its checks (the encryption
// header, the checksum, the stated size) run whatever its size.
void checkWhole(const ZipSession& zip, zip_uint64_t index, const QByteArray& password)
{
    ZipMemberReader reader = readerOf(zip, index, password);
    const qint64 size = statedSize(zip, reader);
    QByteArray buffer(qsizetype(std::min(size, readChunk)), Qt::Uninitialized);
    readChunks(
        zip, reader, [&](qint64) { return buffer.data(); }, [](qint64, qint64) { return true; });
}

QByteArray readWhole(const ZipSession& zip, zip_uint64_t index, const QByteArray& password, qint64 sizeLimit)
{
    ZipMemberReader reader = readerOf(zip, index, password);
    const qint64 size = statedSize(zip, reader);
    if (size > sizeLimit)
        zip.raiseProblem(memberTooLargeProblem(reader.member(), size, sizeLimit));
    try {
        // Never more than the member states: a damaged member that inflates beyond its size is
        // refused instead of filling the memory.
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        readChunks(
            zip, reader, [&](qint64 got) { return bytes.data() + got; }, [](qint64, qint64) { return true; });
        return bytes;
    } catch (const std::bad_alloc&) {
        zip.raiseProblem(QStringLiteral("there is not enough memory to read member %1 (%2 MB)")
                             .arg(reader.member())
                             .arg(size >> 20));
    }
}

QByteArray passwordBytes(const QString& password)
{
    // Keys are code page bytes, as the Windows writers of older packages used them.
    return toCodePage(password);
}

// What a commit reads besides memory: the files stored whole and the packages whose members are
// copied. Each is opened and checked before the package is, so one that cannot be read is told in
// its own words rather than as a failed write of the package; they outlive the session, whose
// sources read them until it closes.
class CommitSources
{
public:
    CommitSources(const PackageChanges& changes, const QByteArray& password, TransferControl* control)
        : changes_(changes)
    {
        for (size_t i = 0; i < changes.files.size(); ++i)
            enciphered_.push_back(prepareFile(changes.files[i].filePath, password, control, i));
        for (const MemberCopies& copies : changes.copies)
            packages_.push_back(std::make_unique<PackageCopySource>(copies.packagePath, password));
    }

    // Enciphered files are read for their checksum first, the first tenth of the progress.
    double measuredShare() const { return anyEnciphered() ? measuredShare_ : 0.0; }

    // Files are kept as they are: most are compressed already, and deflating a large one would
    // take many times longer than copying it.
    void addFile(ZipSession& zip, size_t i, const QString& name, const QByteArray& password)
    {
        if (enciphered_[i]) {
            zip.addEnciphered(name, *enciphered_[i]);
            return;
        }
        // Read in pieces while the new package is written, never whole into memory.
        const QString& path = changes_.files[i].filePath;
        zip_source_t* data = zip_source_file(zip.get(), QFile::encodeName(path).constData(), 0, -1);
        if (!data)
            zip.raise(name);
        // The member takes the time the source reports (the file's when it was opened).
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(data, &st) < 0 || !(st.valid & ZIP_STAT_MTIME)) {
            zip_source_free(data);
            zip.raise(name);
        }
        zip.add(name, data, ZIP_CM_STORE, st.mtime, password);
    }

    // Copies never replace a member: their names are new to the package.
    void addCopies(ZipSession& zip, const QByteArray& password, TransferControl* control)
    {
        for (size_t i = 0; i < changes_.copies.size(); ++i) {
            for (const MemberCopy& copy : changes_.copies[i].members) {
                const QString name = memberKeyOf(copy.to);
                if (name.isEmpty() || name.endsWith(slash) || zip.find(name) >= 0) {
                    zip.raiseProblem(name.isEmpty() || name.endsWith(slash)
                                         ? QStringLiteral("invalid member name \"%1\"").arg(copy.to)
                                         : QStringLiteral("member %1 is there already").arg(name));
                }
                const PackageCopySource::Member member = packages_[i]->open(zip.get(), copy.from, control);
                const bool stored = member.keepStored || isStoredUncompressed(name);
                zip.add(name, member.data, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, member.modified, password);
            }
        }
    }

    // After a failed commit: what failed, when it was one of these (or the user's cancel).
    void raiseTheirProblem(const QString& packagePath, const TransferControl* control) const
    {
        if (control && control->cancelled()) {
            throw TransferCancelled(changes_.files.size() == 1 ? changes_.files.front().filePath : packagePath);
        }
        for (size_t i = 0; i < changes_.files.size(); ++i) {
            const QString& path = changes_.files[i].filePath;
            if (enciphered_[i] && !enciphered_[i]->problem().isEmpty())
                throw ArchiveError(path, enciphered_[i]->problem());
            if (!enciphered_[i] && !QFileInfo(path).isReadable())
                throw ArchiveError(path, QStringLiteral("cannot be read any more"));
        }
        for (const std::unique_ptr<PackageCopySource>& package : packages_) {
            if (!package->problem().isEmpty())
                throw ArchiveError(package->path(), package->problem());
        }
    }

private:
    static constexpr double measuredShare_ = 0.1;

    bool anyEnciphered() const
    {
        return std::any_of(enciphered_.begin(), enciphered_.end(), [](const auto& file) { return bool(file); });
    }

    // A file of a package with a password is enciphered while libzip copies it, its checksum
    // taken first; any other is only checked to be readable, as libzip opens it only while it
    // writes the package.
    std::unique_ptr<PkwareFileSource> prepareFile(const QString& path, const QByteArray& password,
                                                  TransferControl* control, size_t position) const
    {
        if (password.isEmpty()) {
            QFile source(path);
            if (!QFileInfo(path).isFile() || !source.open(QIODevice::ReadOnly)) {
                throw ArchiveError(
                    path, QStringLiteral("cannot be read: %1")
                              .arg(QFileInfo::exists(path) ? source.errorString() : QStringLiteral("no such file")));
            }
            return nullptr;
        }
        auto file = std::make_unique<PkwareFileSource>(path, password);
        const double files = double(changes_.files.size());
        const bool measured = file->measure([control, position, files](double done) {
            if (!control)
                return true;
            control->report((double(position) + done) / files * measuredShare_);
            return !control->cancelled();
        });
        if (!measured && control && control->cancelled())
            throw TransferCancelled(path);
        if (!measured)
            throw ArchiveError(path, file->problem());
        return file;
    }

    const PackageChanges& changes_;
    std::vector<std::unique_ptr<PkwareFileSource>> enciphered_; // by file; null: not enciphered
    std::vector<std::unique_ptr<PackageCopySource>> packages_;  // by MemberCopies
};

} // namespace

PackageArchive::PackageArchive(QString filePath, QString password, qint64 memberSizeLimit)
    : filePath_(std::move(filePath)), password_(std::move(password)), memberSizeLimit_(memberSizeLimit)
{
}

bool PackageArchive::exists() const
{
    return QFileInfo::exists(filePath_);
}

void PackageArchive::failWritesAfterForTesting(qint64 bytes, int passingWrites)
{
    AtomicZipSource::failWritesAfterForTesting(bytes, passingWrites);
}

QString PackageArchive::storedName(const QString& givenName) const
{
    const QString key = memberKeyOf(givenName);
    if (mode_ == ZipMode::Members)
        return key;
    return key.mid(key.lastIndexOf(slash) + 1);
}

QList<MemberInfo> PackageArchive::members() const
{
    QList<MemberInfo> result;
    if (!exists())
        return result;
    ZipSession zip(filePath_, ZIP_RDONLY);
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip.check(zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st));
        MemberInfo info;
        info.name = memberKeyOf(QString::fromUtf8(st.name));
        info.size = qint64(st.size);
        info.compressedSize = qint64(st.comp_size);
        info.modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        result.append(info);
    }
    return result;
}

QStringList PackageArchive::memberNames() const
{
    QStringList names;
    for (const MemberInfo& info : members())
        names.append(info.name);
    return names;
}

bool PackageArchive::hasMember(const QString& name) const
{
    if (!exists())
        return false;
    ZipSession zip(filePath_, ZIP_RDONLY);
    return zip.find(name) >= 0;
}

bool PackageArchive::checkMember(const QString& name) const
{
    if (!exists())
        return false;
    ZipSession zip(filePath_, ZIP_RDONLY);
    const zip_int64_t index = zip.find(name);
    if (index < 0)
        return false;
    checkWhole(zip, zip_uint64_t(index), passwordBytes(password_));
    return true;
}

std::optional<QByteArray> PackageArchive::readMember(const QString& name) const
{
    if (!exists())
        return std::nullopt;
    ZipSession zip(filePath_, ZIP_RDONLY);
    const zip_int64_t index = zip.find(name);
    if (index < 0)
        return std::nullopt;
    return readWhole(zip, zip_uint64_t(index), passwordBytes(password_), memberSizeLimit_);
}

void PackageArchive::writeMembers(const std::vector<MemberWrite>& writes, const QStringList& deletions)
{
    PackageChanges changes;
    changes.writes = writes;
    changes.deletions = deletions;
    commit(changes);
}

QString PackageArchive::checkedName(const QString& givenName) const
{
    const QString name = storedName(givenName);
    if (name.isEmpty() || name.endsWith(slash))
        throw ArchiveError(filePath_, QStringLiteral("invalid member name \"%1\"").arg(givenName));
    return name;
}

void PackageArchive::commit(const PackageChanges& changes, TransferControl* control)
{
    if (changes.isEmpty())
        return;
    // Names are checked and the files read before anything is opened, so a bad call never
    // touches the package.
    std::vector<QString> writeNames;
    for (const MemberWrite& write : changes.writes)
        writeNames.push_back(checkedName(write.name));
    std::vector<QString> fileNames;
    for (const FileMember& file : changes.files)
        fileNames.push_back(checkedName(file.name));
    const QByteArray password = passwordBytes(password_);
    // Declared before the session: libzip reads them until the session ends.
    CommitSources sources(changes, password, control);

    ZipSession zip(filePath_, ZIP_CREATE);
    for (const QString& deletion : changes.deletions) {
        const zip_int64_t index = zip.findStored(deletion);
        if (index >= 0)
            zip.check(zip_delete(zip.get(), zip_uint64_t(index)), memberKeyOf(deletion));
    }
    const time_t now = std::time(nullptr);
    // libzip reads the buffers only at the commit, while the caller's bytes are still alive.
    for (size_t i = 0; i < changes.writes.size(); ++i)
        zip.addBytes(writeNames[i], changes.writes[i].bytes, now, password);
    for (size_t i = 0; i < changes.files.size(); ++i)
        sources.addFile(zip, i, fileNames[i], password);
    sources.addCopies(zip, password, control);
    zip.follow(control, sources.measuredShare());
    try {
        zip.commit();
    } catch (const ArchiveError&) {
        sources.raiseTheirProblem(filePath_, control);
        throw;
    }
}

void PackageArchive::ExtractMemberToFile(const QString& memberName, const QString& filePath) const
{
    extractMemberToFile(memberName, filePath);
}

bool PackageArchive::extractMemberToFile(const QString& memberName, const QString& filePath, TransferControl* control,
                                         const QDateTime& fileTime) const
{
    if (!exists())
        return false;
    ZipSession zip(filePath_, ZIP_RDONLY);
    const zip_int64_t index = zip.find(memberName);
    if (index < 0)
        return false;
    DurableFile target(filePath);
    if (!target.open())
        throw ArchiveError(filePath, QStringLiteral("cannot be written: %1").arg(target.problem()));
    if (!copyMember(zip, zip_uint64_t(index), passwordBytes(password_), target, control)) {
        target.cancel();
        throw TransferCancelled(filePath);
    }
    if ((fileTime.isValid() && !target.setModificationTime(fileTime)) || !target.commit())
        throw ArchiveError(filePath, QStringLiteral("cannot be written: %1").arg(target.problem()));
    return true;
}

void PackageArchive::ExtractToFolder(const QString& filePath) const
{
    if (!exists())
        return;
    const QFileInfo target(filePath);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        throw ArchiveError(filePath, QStringLiteral("cannot create folder %1").arg(folder));
    ExtractMemberToFile(target.fileName(), target.absoluteFilePath());
}

bool PackageArchive::AddFileAsMember(const QString& filePath, const QString& memberName)
{
    try {
        storeFileAsMember(filePath, memberName);
    } catch (const ArchiveError&) {
        return false;
    }
    return true;
}

void PackageArchive::storeFileAsMember(const QString& filePath, const QString& memberName, TransferControl* control)
{
    PackageChanges changes;
    changes.files.push_back({filePath, memberName});
    commit(changes, control);
}

QString PackageArchive::cancelledProblem()
{
    return QStringLiteral("cancelled");
}

void PackageArchive::AddTextAsMember(const QString& text, const QString& memberName)
{
    writeMembers({MemberWrite{memberName, crlfLines(text)}});
}

void PackageArchive::DeleteMember(const QString& memberName)
{
    writeMembers({}, {memberName});
}

bool isStoredUncompressed(const QString& memberName)
{
    static const QStringList extensions = {
        QStringLiteral("GIF"), QStringLiteral("PNG"), QStringLiteral("Z"),   QStringLiteral("ZIP"),
        QStringLiteral("ZOO"), QStringLiteral("ARC"), QStringLiteral("LZH"), QStringLiteral("ARJ"),
        QStringLiteral("TAZ"), QStringLiteral("TGZ"), QStringLiteral("LHA"), QStringLiteral("RAR"),
        QStringLiteral("ACE"), QStringLiteral("CAB"), QStringLiteral("GZ"),  QStringLiteral("GZIP"),
        QStringLiteral("JAR"), QStringLiteral("EXE"), QStringLiteral("JPG"), QStringLiteral("JPEG"),
        QStringLiteral("7Z"),  QStringLiteral("MP3"), QStringLiteral("WMV"), QStringLiteral("WMA"),
        QStringLiteral("DVR"), QStringLiteral("AVI"),
    };
    const QString fileName = memberKeyOf(memberName).section(slash, -1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return extensions.contains(fileName.mid(dot + 1), Qt::CaseInsensitive);
}

QByteArray crlfLines(const QString& text)
{
    // Lines as a list of strings has them: a final line break ends the last line rather than
    // starting an empty one.
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    qsizetype lineStart = 0;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out.append(QStringView(text).mid(lineStart, i - lineStart));
            out.append(QLatin1String("\r\n"));
            i += (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
            lineStart = i;
        } else {
            ++i;
        }
    }
    if (lineStart < size) {
        out.append(QStringView(text).mid(lineStart));
        out.append(QLatin1String("\r\n"));
    }
    return out.toUtf8();
}

std::mutex& packageWriteLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace nw
