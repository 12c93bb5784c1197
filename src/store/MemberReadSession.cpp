#include "MemberReadSession.h"

#include "CodePage.h"
#include "PkwareCipher.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>
#include <zlib.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace nw {

namespace {

// The name as members are compared: either separator, no leading one.
QString memberKey(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype leading = 0;
    while (leading < name.size() && name.at(leading) == QLatin1Char('/'))
        ++leading;
    return name.mid(leading);
}

QString zipProblem(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The member's bytes from its deciphered raw form, or nullopt when anything does not come out
// exactly as stated (size, checksum): the reader then takes libzip's way, which names the problem.
std::optional<QByteArray> inflateDeciphered(const QByteArray& raw, bool deflated, qsizetype size, quint32 crc)
{
    const auto* body = reinterpret_cast<const uchar*>(raw.constData()) + PkwareCipher::headerSize;
    const qsizetype bodySize = raw.size() - PkwareCipher::headerSize;
    QByteArray bytes;
    if (!deflated) {
        if (bodySize != size)
            return std::nullopt;
        bytes = QByteArray(reinterpret_cast<const char*>(body), bodySize);
    } else {
        bytes = QByteArray(size, Qt::Uninitialized);
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        // Room for one byte more than stated shows a member that holds more.
        char extra = 0;
        stream.next_in = const_cast<uchar*>(body);
        stream.avail_in = uInt(std::min<qsizetype>(bodySize, std::numeric_limits<uInt>::max()));
        stream.next_out = reinterpret_cast<uchar*>(size > 0 ? bytes.data() : &extra);
        stream.avail_out = uInt(size > 0 ? size : 1);
        int result = inflate(&stream, Z_FINISH);
        if (result == Z_BUF_ERROR && stream.total_out == uLong(size) && size > 0) {
            stream.next_out = reinterpret_cast<uchar*>(&extra);
            stream.avail_out = 1;
            result = inflate(&stream, Z_FINISH);
        }
        const uLong produced = stream.total_out;
        inflateEnd(&stream);
        if (result != Z_STREAM_END || produced != uLong(size) || bodySize > qsizetype(std::numeric_limits<uInt>::max()))
            return std::nullopt;
    }
    if (quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))) != crc)
        return std::nullopt;
    return bytes;
}

} // namespace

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
        opened_ = Outcome::failure(QStringLiteral("%1: %2").arg(filePath, zipProblem(code)));
        return;
    }
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    indexByKey_.reserve(qsizetype(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        // The first of several members that compare equal is the one the package reads.
        const QString key = memberKey(QString::fromUtf8(raw));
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
    read.error = QStringLiteral("%1: member %2 %3").arg(filePath_, member, problem);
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
    const QString key = memberKey(name);
    const std::optional<zip_uint64_t> found = indexOf(key);
    if (!found)
        return {};
    const zip_uint64_t index = *found;
    std::unique_lock<std::mutex> lock(mutex_);
    zip_stat_t st;
    if (zip_stat_index(za_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return failure(key, QStringLiteral("cannot be read: %1").arg(QString::fromUtf8(zip_strerror(za_))));
    if (qint64(st.size) > memberSizeLimit_ || st.size > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2))
        return failure(key, QStringLiteral("states %1 MB, more than the %2 MB a member may have")
                                .arg(qint64(st.size >> 20))
                                .arg(memberSizeLimit_ >> 20));
    if (std::optional<QByteArray> quick = readDirectly(index, st, lock)) {
        MemberRead read;
        read.bytes = std::move(quick);
        return read;
    }
    lock.lock();
    return readThroughLibzip(key, index, st);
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
    constexpr zip_uint64_t needed =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    if ((st.valid & needed) != needed || st.encryption_method != ZIP_EM_TRAD_PKWARE || password_.isEmpty() ||
        (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE) ||
        st.comp_size < zip_uint64_t(PkwareCipher::headerSize) ||
        st.comp_size > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2))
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
    return inflateDeciphered(*raw, st.comp_method == ZIP_CM_DEFLATE, qsizetype(st.size), quint32(st.crc));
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
        const std::optional<zip_uint64_t> index = indexOf(memberKey(name));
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

MemberRead MemberReadSession::readThroughLibzip(const QString& key, zip_uint64_t index, const zip_stat_t& st)
{
    zip_file_t* file = zip_fopen_index_encrypted(za_, index, 0, password_.isEmpty() ? nullptr : password_.constData());
    if (!file)
        return failure(key, QStringLiteral("cannot be read: %1").arg(QString::fromUtf8(zip_strerror(za_))));
    MemberRead read;
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    qint64 got = 0;
    bool tooLong = false;
    for (;;) {
        // One byte beyond the stated size is asked for at the end, to see whether there is more.
        char extra = 0;
        char* into = got < bytes.size() ? bytes.data() + got : &extra;
        const zip_uint64_t wanted = got < bytes.size() ? zip_uint64_t(bytes.size() - got) : 1;
        const zip_int64_t n = zip_fread(file, into, wanted);
        if (n < 0) {
            const QString problem = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            return failure(key, QStringLiteral("is damaged or the package password is wrong (%1)").arg(problem));
        }
        if (n == 0)
            break;
        if (got >= bytes.size()) {
            tooLong = true;
            break;
        }
        got += n;
    }
    const int closed = zip_fclose(file);
    if (tooLong)
        return failure(key, QStringLiteral("holds more than its stated size"));
    if (closed != 0)
        return failure(key, QStringLiteral("is damaged or the package password is wrong (%1)").arg(zipProblem(closed)));
    if (got < bytes.size())
        return failure(key, QStringLiteral("is truncated or damaged"));
    read.bytes = std::move(bytes);
    return read;
}

} // namespace nw
