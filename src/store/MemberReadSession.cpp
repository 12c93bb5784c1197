#include "MemberReadSession.h"

#include "CodePage.h"
#include "MemberKey.h"
#include "PkwareCipher.h"
#include "ZipMemberReader.h"
#include "ZipProblem.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace nw {

MemberReadSession::MemberReadSession(const QString& filePath, const QString& password, qint64 memberSizeLimit)
    : filePath_(filePath), password_(toCodePage(password)), memberSizeLimit_(memberSizeLimit)
{
    if (filePath.isEmpty() || !QFileInfo::exists(filePath))
        return;
    // Reading through a mapping of the file spares a system call for every member. A package is
    // only ever replaced by rename, never changed in place, so the mapping stays whole.
    file_ = std::make_unique<QFile>(filePath);
    mapped_ = file_->open(QIODevice::ReadOnly) && file_->size() > 0 ? file_->map(0, file_->size()) : nullptr;
    // The archive's directory is read at the first need of it, on the thread that needs it
    // first: a search's workers read it while the search still works out its order. The mapping
    // already holds the file as it is now.
    if (!mapped_)
        openArchive();
}

void MemberReadSession::openArchive()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (archiveRead_)
        return;
    archiveRead_ = true;
    if (!file_)
        return;
    const QString& filePath = filePath_;
    uchar* const mapped = mapped_;
    int code = 0;
    if (mapped) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(mapped, zip_uint64_t(file_->size()), 0, &error);
        if (source) {
            za_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!za_)
                zip_source_free(source);
        }
        code = zip_error_code_zip(&error);
        zip_error_fini(&error);
    } else {
        za_ = zip_open(QFile::encodeName(filePath).constData(), ZIP_RDONLY, &code);
    }
    if (!za_) {
        opened_ = Outcome::failure(QStringLiteral("%1: %2").arg(filePath, zipProblem(code, filePath)));
        return;
    }
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    indexByKey_.reserve(qsizetype(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        // The first of several members that compare equal is the one the package reads.
        const QString key = memberKeyOf(QString::fromUtf8(raw));
        if (!indexByKey_.contains(key))
            indexByKey_.insert(key, zip_uint64_t(i));
    }
}

MemberReadSession::~MemberReadSession()
{
    // libzip lets go of the mapping before the file does.
    if (za_)
        zip_discard(za_);
}

MemberRead MemberReadSession::failure(const QString& member, const QString& problem) const
{
    MemberRead read;
    read.ok = false;
    // A read names its member also where the problem is the package's own (a wrong password).
    read.error = problem.contains(member)
                     ? QStringLiteral("%1: %2").arg(filePath_, problem)
                     : QStringLiteral("%1: member %2 cannot be read: %3").arg(filePath_, member, problem);
    return read;
}

const Outcome& MemberReadSession::opened()
{
    openArchive();
    return opened_;
}

MemberRead MemberReadSession::readMember(const QString& name)
{
    openArchive();
    if (!opened_.ok) {
        MemberRead read;
        static_cast<Outcome&>(read) = opened_;
        return read;
    }
    const std::optional<zip_uint64_t> found = indexOf(memberKeyOf(name));
    if (!found)
        return {};
    std::unique_lock<std::mutex> lock(mutex_);
    ZipMemberReader reader(za_, *found, password_, filePath_);
    if (!reader.stated())
        return failure(reader.member(), reader.problem());
    const zip_stat_t& st = reader.stat();
    if (qint64(st.size) > memberSizeLimit_ || st.size > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2))
        return failure(reader.member(), memberTooLargeProblem(reader.member(), qint64(st.size), memberSizeLimit_));
    if (std::optional<QByteArray> quick = readDirectly(*found, st, lock)) {
        MemberRead read;
        read.bytes = std::move(quick);
        return read;
    }
    lock.lock();
    return readThroughReader(reader);
}

std::optional<zip_uint64_t> MemberReadSession::indexOf(const QString& key) const
{
    const auto found = za_ && !key.isEmpty() ? indexByKey_.constFind(key) : indexByKey_.constEnd();
    if (found == indexByKey_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QByteArray> MemberReadSession::rawBytes(zip_uint64_t index, const zip_stat_t& st)
{
    if (password_.isEmpty() || !ZipMemberReader::readsDeciphered(st))
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(za_, index, ZIP_FL_ENCRYPTED);
    if (!file)
        return std::nullopt;
    QByteArray raw(qsizetype(st.comp_size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, raw.data(), st.comp_size);
    zip_fclose(file);
    if (got != zip_int64_t(st.comp_size))
        return std::nullopt;
    return raw;
}

std::optional<QByteArray> MemberReadSession::readDirectly(zip_uint64_t index, const zip_stat_t& st,
                                                          std::unique_lock<std::mutex>& lock)
{
    std::optional<QByteArray> raw;
    if (const auto ahead = deciphered_.find(index); ahead != deciphered_.end()) {
        raw = std::move(*ahead);
        deciphered_.erase(ahead);
        lock.unlock();
    } else {
        raw = rawBytes(index, st);
        lock.unlock();
        if (!raw)
            return std::nullopt;
        PkwareCipher(password_).decipher(raw->data(), raw->size());
    }
    return ZipMemberReader::fromDeciphered(*raw, st);
}

void MemberReadSession::decipherAhead(const QStringList& names)
{
    openArchive();
    if (!opened_.ok)
        return;
    std::vector<std::pair<zip_uint64_t, QByteArray>> raws;
    raws.reserve(std::size_t(names.size()));
    std::unique_lock<std::mutex> lock(mutex_);
    for (const QString& name : names) {
        const std::optional<zip_uint64_t> index = indexOf(memberKeyOf(name));
        zip_stat_t st;
        // What readMember() would refuse is left to it, to tell why.
        if (!index || zip_stat_index(za_, *index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            qint64(st.size) > memberSizeLimit_)
            continue;
        if (std::optional<QByteArray> raw = rawBytes(*index, st))
            raws.emplace_back(*index, std::move(*raw));
    }
    lock.unlock();
    std::vector<PkwareCipher> ciphers(raws.size(), PkwareCipher(password_));
    std::vector<PkwareCipher::Buffer> buffers;
    buffers.reserve(raws.size());
    for (std::size_t i = 0; i < raws.size(); ++i)
        buffers.push_back(PkwareCipher::Buffer{&ciphers[i], raws[i].second.data(), raws[i].second.size()});
    PkwareCipher::decipherTogether(buffers.data(), qsizetype(buffers.size()));
    lock.lock();
    for (auto& [index, raw] : raws)
        deciphered_.insert(index, std::move(raw));
}

// The slower way, which names what is wrong with a member the quick one could not read.
MemberRead MemberReadSession::readThroughReader(ZipMemberReader& reader)
{
    if (!reader.open())
        return failure(reader.member(), reader.problem());
    QByteArray bytes(qsizetype(reader.size()), Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        const qint64 read = reader.read(bytes.data() + got, bytes.size() - got);
        if (read < 0)
            return failure(reader.member(), reader.problem());
        if (read == 0)
            break;
        got += read;
    }
    MemberRead read;
    read.bytes = std::move(bytes);
    return read;
}

} // namespace nw
