/*
 * Exercises PackageArchive, the password-enciphered ZIP package reader and writer, together with
 * PkwareFileSource and TransferControl progress and cancellation. init gives every test function,
 * and every data row, a fresh temporary folder; cleanup removes it and resets the write-failure
 * seam with -1. Archives the class writes are checked against libzip's own reader and, where
 * installed, the Info-ZIP command-line tools. Damaged packages are made by flipping or overwriting
 * bytes at fixed ZIP header offsets. Failure tests check the reported problem text and also that
 * the package and its folder are left byte for byte as they were.
 */
#include "SmallFileSystem.h"

#include "store/PackageArchive.h"
#include "store/PkwareFileSource.h"
#include "store/TransferControl.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include <zip.h>

using namespace nw;

namespace {

const QString password = QStringLiteral("Pa55-word!x9");

// An unreadable or missing file gives an empty array rather than failing, so a comparison against
// expected content then fails visibly in the caller.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE in a void helper return only from the helper; the calling test goes on
// unless it checks QTest::currentTestFailed().
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden and system entries are included and the list is sorted by name, so a leftover temporary
// or partial file shows up in exact-list comparisons.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Compressible, so a deflated member is visibly smaller than a stored one.
QByteArray sampleBytes(int seed = 0)
{
    // With seed 0 the first letters are 'a' (i = 0) and 'h' (i = 1, 7 % 13 = 7); the seed shifts
    // the cycle, so each seed gives different content of the same length.
    QByteArray bytes;
    for (int i = 0; i < 4000; ++i)
        bytes.append(char((i * 7 + seed) % 13 + 'a'));
    // The NUL, high bytes and CR LF tail make the content binary and line-ending sensitive; the
    // total is 4000 + 5 = 4005 bytes, which later size-limit tests rely on.
    bytes.append('\0').append("\xff\xfe\r\n", 4);
    return bytes;
}

// Flips one byte of the first member's stored data, counted from the end of its local header
// (the first 12 bytes are its encryption header).
void flipByteOfFirstMember(const QString& file, int offset)
{
    QByteArray bytes = fileBytes(file);
    // Local header fields are little-endian: the name length sits at offsets 26 and 27 and the
    // extra-field length at 28 and 29 of the 30-byte fixed header.
    const int nameLength = uchar(bytes[26]) | uchar(bytes[27]) << 8;
    const int extraLength = uchar(bytes[28]) | uchar(bytes[29]) << 8;
    // For "a.png" with no extra field and offset 12 + 1000, this is byte 30 + 5 + 0 + 1012 = 1047
    // of the file; XOR with 0x55 always changes the byte.
    const int at = 30 + nameLength + extraLength + offset;
    bytes[at] = char(bytes[at] ^ 0x55);
    writeBytes(file, bytes);
}

// One central-directory entry as libzip reports it; -1 marks a field that was never filled in.
struct RawEntry
{
    QString name;
    int compression = -1;
    int encryption = -1;
};

// What another ZIP reader sees, independent of PackageArchive.
QList<RawEntry> rawEntries(const QString& path)
{
    QList<RawEntry> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip refuse archives with inconsistencies, so an empty result also
    // means our output failed a strict outside check.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za)
        return entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0)
            entries.append({QString::fromUtf8(st.name), int(st.comp_method), int(st.encryption_method)});
    }
    // zip_discard closes a read-only handle without writing anything back.
    zip_discard(za);
    return entries;
}

// True only when libzip opens the file under consistency checking and finds zero entries; a
// missing or broken file gives false.
bool isValidEmptyZip(const QString& path)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za)
        return false;
    const bool empty = zip_get_num_entries(za, 0) == 0;
    zip_discard(za);
    return empty;
}

// An archive as an older writer made it: the member name holds "\" between folders.
void writeArchiveWithBackslashName(const QString& path, const QByteArray& name, const QByteArray& bytes)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(za);
    // The buffer is borrowed, not freed by libzip (last argument 0); bytes outlives the source
    // because zip_close below runs before the function returns.
    zip_source_t* source = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = zip_file_add(za, name.constData(), source, 0);
    QVERIFY(index >= 0);
    // The archive is written by libzip with its own traditional PKWARE encryption, so the test
    // reads a member this program did not produce.
    QCOMPARE(zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.toUtf8().constData()), 0);
    QCOMPARE(zip_close(za), 0);
}

// Bytes deflate cannot shrink, from a seed (xorshift).
QByteArray noiseBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Adding 1 keeps seed 0 from starting at state 0, where xorshift would give only zero bytes.
    quint32 state = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Only the top byte of each 32-bit state is kept, one output byte per step.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// The writers of enciphered members: libzip's own encryption (a data descriptor, the check byte
// from the time), and a copied file enciphered by us (no data descriptor, the check byte from
// the CRC, deflate's stored blocks).
const QString libzipStored = QStringLiteral("libzip, stored");
const QString libzipDeflated = QStringLiteral("libzip, deflated");
const QString copiedFile = QStringLiteral("copied file");

// A new package holding the member as the writer makes it.
void writeEnciphered(const QString& package, const QString& writer, const QString& name, const QByteArray& bytes)
{
    // The copied-file writer goes through PackageArchive::storeFileAsMember, so the member is
    // enciphered by this program; the scratch ".source" file is removed so it never shows up in
    // folder listings.
    if (writer == copiedFile) {
        const QString file = package + QStringLiteral(".source");
        writeBytes(file, bytes);
        PackageArchive archive(package, password);
        archive.SelectZipMode(ZipMode::Members);
        archive.storeFileAsMember(file, name);
        QVERIFY(QFile::remove(file));
        return;
    }
    int error = 0;
    // ZIP_TRUNCATE discards any existing package, so each call produces a package holding exactly
    // this one member.
    zip_t* za = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(za);
    zip_source_t* source = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = zip_file_add(za, name.toUtf8().constData(), source, 0);
    QVERIFY(index >= 0);
    // Only the stored writer asks for ZIP_CM_STORE; every other writer label falls through to
    // deflate.
    QCOMPARE(
        zip_set_file_compression(za, zip_uint64_t(index), writer == libzipStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0),
        0);
    QCOMPARE(zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.toUtf8().constData()), 0);
    QCOMPARE(zip_close(za), 0);
}

// The member as libzip's decrypting reader gives it, checksum and all; nullopt when it fails.
std::optional<QByteArray> libzipReads(const QString& package, const QString& name, const QString& key)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &error);
    if (!za)
        return std::nullopt;
    std::optional<QByteArray> result;
    // A failed open, wrong password included, leaves result empty, so nullopt covers both a
    // missing member and a rejected key.
    if (zip_file_t* file = zip_fopen_encrypted(za, name.toUtf8().constData(), 0, key.toUtf8().constData())) {
        QByteArray bytes;
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        zip_int64_t read = 0;
        // Reads in 64 KiB chunks until zip_fread returns 0 at the end or -1 on an error.
        while ((read = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()))) > 0)
            bytes.append(chunk.constData(), qsizetype(read));
        // Only a loop that ended on 0 rather than -1, followed by a clean close, counts as a
        // successful read.
        if (zip_fclose(file) == 0 && read == 0)
            result = bytes;
    }
    zip_discard(za);
    return result;
}

// Runs a program with stdout and stderr merged into one stream; gives -1 when it runs past 60
// seconds or crashes, otherwise its exit code.
int runTool(const QString& program, const QStringList& arguments, const QString& workingFolder,
            QByteArray* output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    // The merged output is read only after the process has finished, and only when the caller asks
    // for it.
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestPackageArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void replacesMemberAndKeepsOthers();
    void readsAndReplacesBackslashNames();
    void compressionByExtension_data();
    void compressionByExtension();
    void unzipExtractsOurArchive();
    void readsAndExtendsZipArchive();
    void wrongPasswordIsReported();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void corruptMemberIsReported();
    void damagedEncryptionHeaderIsNotAWrongPassword();
    void damagedDataBesideGoodMembersIsDamage();
    void memberBeyondTheSizeLimitIsRefused();
    void checkMemberStreamsPastTheSizeLimit();
    void memberHoldingMoreThanItStatesIsRefused();
    void deleteMember_data();
    void deleteMember();
    void deletingLastMemberLeavesEmptyArchive();
    void failedWriteLeavesFileUntouched_data();
    void failedWriteLeavesFileUntouched();
    void failedWriteOfNewArchiveLeavesNothing();
    void addFileAsMember();
    void crlfLines_data();
    void crlfLines();
    void extraction();
    void missingArchive();
    void filesAreStreamedThroughBoundedMemory();
    void cancelledCopiesLeaveNothing();
    void extractionOntoAFullDiskLeavesNoPartialFile();
    void writesOntoAFullDiskNameTheSystemsReason_data();
    void writesOntoAFullDiskNameTheSystemsReason();
    void encipheredMembersReadByEitherReader_data();
    void encipheredMembersReadByEitherReader();
    void wrongPasswordFailsEveryRead_data();
    void wrongPasswordFailsEveryRead();
    void flippedByteFailsTheChecksum_data();
    void flippedByteFailsTheChecksum();
    void cancelMidwayLeavesNothing_data();
    void cancelMidwayLeavesNothing();
    void fileChangedBetweenItsReadsIsRefused_data();
    void fileChangedBetweenItsReadsIsRefused();

private:
    // Held by pointer so that init can build a new folder for every test run and cleanup can
    // delete it with its contents.
    std::unique_ptr<QTemporaryDir> dir_;
    // Resolves a name inside the current test's temporary folder; valid only between init and
    // cleanup.
    QString path(const QString& name) const { return dir_->filePath(name); }
};

void TestPackageArchive::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestPackageArchive::cleanup()
{
    // Resets the fail-after-N-bytes seam that some tests arm, so a test that leaves it armed
    // cannot break the next one.
    PackageArchive::failWritesAfterForTesting(-1);
    dir_.reset();
}

void TestPackageArchive::roundTrip_data()
{
    QTest::addColumn<ZipMode>("mode");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("bytes");

    // In Parts mode only the file name is stored: "\\Rich\\rch12.Mzx" becomes "rch12.Mzx", with
    // its folders dropped.
    QTest::newRow("part") << ZipMode::Parts << "Main.xml"
                          << "Main.xml" << QByteArray("<nwItems/>\r\n");
    QTest::newRow("part drops folders") << ZipMode::Parts << "\\Rich\\rch12.Mzx"
                                        << "rch12.Mzx" << sampleBytes();
    // In Members mode backslashes become slashes and one leading separator is dropped:
    // "\\Rich\\rch12.Mzx" becomes "Rich/rch12.Mzx".
    QTest::newRow("member with leading backslash") << ZipMode::Members << "\\Rich\\rch12.Mzx"
                                                   << "Rich/rch12.Mzx" << sampleBytes(1);
    QTest::newRow("member without it") << ZipMode::Members << "Syn\\syn3.syn"
                                       << "Syn/syn3.syn" << sampleBytes(2);
    QTest::newRow("member with slashes") << ZipMode::Members << "/Arc/a1/b.png"
                                         << "Arc/a1/b.png" << sampleBytes(3);
    // An empty member must survive the round trip as an empty array, not as a missing member.
    QTest::newRow("empty member") << ZipMode::Members << "\\Rich\\rch1.Mzx"
                                  << "Rich/rch1.Mzx" << QByteArray();
}

void TestPackageArchive::roundTrip()
{
    QFETCH(ZipMode, mode);
    QFETCH(QString, given);
    QFETCH(QString, stored);
    QFETCH(QByteArray, bytes);

    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(mode);
    QCOMPARE(archive.storedName(given), stored);
    // Taken before the write, so the member's stored time must lie within two minutes of it; ZIP
    // times have coarse resolution, hence the wide margin.
    const QDateTime before = QDateTime::currentDateTime();
    archive.writeMembers({{given, bytes}});

    QCOMPARE(archive.memberNames(), QStringList{stored});
    QCOMPARE(archive.members().first().size, bytes.size());
    QVERIFY(qAbs(archive.members().first().modified.secsTo(before)) < 120);

    // Found in every spelling, whatever mode reads it.
    PackageArchive reader(path("p.zxx"), password);
    // The reader uses the other mode on purpose, to show that lookup does not depend on the mode
    // the writer used.
    reader.SelectZipMode(mode == ZipMode::Parts ? ZipMode::Members : ZipMode::Parts);
    QString backslashed = stored;
    backslashed.replace('/', '\\');
    // For "Rich/rch12.Mzx" this tries "Rich/rch12.Mzx", "Rich\\rch12.Mzx" and "\\Rich\\rch12.Mzx";
    // all three must find the same member.
    for (const QString& name : {stored, backslashed, QString('\\' + backslashed)}) {
        QVERIFY2(reader.hasMember(name), qPrintable(name));
        QCOMPARE(reader.readMember(name), std::optional<QByteArray>(bytes));
    }
    // Lookup is case-sensitive: the upper-cased name must not match.
    QVERIFY(!reader.hasMember(stored.toUpper()));
    QCOMPARE(reader.readMember("Other.xml"), std::nullopt);
}

void TestPackageArchive::replacesMemberAndKeepsOthers()
{
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"Main.xml", "one"}, {"\\Rich\\rch1.Mzx", sampleBytes(1)}, {"Config.xml", "cfg"}});
    // The second argument lists names to delete; Config.xml goes, and the absent Absent.xml is
    // ignored without error.
    archive.writeMembers({{"Rich/rch1.Mzx", "new"}, {"Rich/rch2.Mzx", "two"}}, {"Config.xml", "Absent.xml"});

    QStringList names = archive.memberNames();
    names.sort();
    QCOMPARE(names, (QStringList{"Main.xml", "Rich/rch1.Mzx", "Rich/rch2.Mzx"}));
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("one"));
    QCOMPARE(archive.readMember("Rich\\rch1.Mzx"), std::optional<QByteArray>("new"));

    // A name both deleted and written in one call ends up written.
    archive.writeMembers({{"Main.xml", "two"}}, {"Main.xml"});
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("two"));
}

void TestPackageArchive::readsAndReplacesBackslashNames()
{
    const QString file = path("old.zxx");
    // A raw backslash in the stored name, written by libzip directly, bypasses PackageArchive's
    // name conversion.
    writeArchiveWithBackslashName(file, "Rich\\rch5.Mzx", "old content");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);

    // The backslash name is reported in slash form, so callers see one spelling whatever wrote the
    // package.
    QCOMPARE(archive.memberNames(), QStringList{"Rich/rch5.Mzx"});
    QCOMPARE(archive.readMember("Rich/rch5.Mzx"), std::optional<QByteArray>("old content"));
    QCOMPARE(archive.readMember("\\Rich\\rch5.Mzx"), std::optional<QByteArray>("old content"));

    // Replacing it leaves one member, stored the standard way.
    archive.AddTextAsMember("new", "\\Rich\\rch5.Mzx");
    QCOMPARE(rawEntries(file).size(), 1);
    QCOMPARE(rawEntries(file).first().name, QString("Rich/rch5.Mzx"));
    // AddTextAsMember ends every line with CR LF, so "new" reads back as "new\r\n".
    QCOMPARE(archive.readMember("Rich\\rch5.Mzx"), std::optional<QByteArray>("new\r\n"));

    // The file is replaced on disk behind the archive object; DeleteMember must still find the
    // backslash entry by its slash spelling.
    writeArchiveWithBackslashName(file, "Rich\\rch5.Mzx", "old content");
    archive.DeleteMember("Rich/rch5.Mzx");
    QVERIFY(!archive.hasMember("Rich/rch5.Mzx"));
}

void TestPackageArchive::compressionByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("method");

    QTest::newRow("xml") << "Main.xml" << ZIP_CM_DEFLATE;
    QTest::newRow("rich") << "\\Rich\\rch4.Mzx" << ZIP_CM_DEFLATE;
    QTest::newRow("no extension") << "README" << ZIP_CM_DEFLATE;
    // Only a real extension after a dot counts: "sgz" here is a whole file name, so the member is
    // deflated.
    QTest::newRow("extension inside a word") << "Arc\\sgz" << ZIP_CM_DEFLATE;
    QTest::newRow("png") << "\\Arc\\pic.png" << ZIP_CM_STORE;
    // The extension match ignores case, and ".tar.gz" is judged by its last extension only.
    QTest::newRow("JPEG upper") << "photo.JPEG" << ZIP_CM_STORE;
    QTest::newRow("Z") << "old.Z" << ZIP_CM_STORE;
    QTest::newRow("tar.gz") << "src.tar.gz" << ZIP_CM_STORE;
    QTest::newRow("7z mixed case") << "a.7Z" << ZIP_CM_STORE;
    QTest::newRow("gzip") << "b.GZip" << ZIP_CM_STORE;
    QTest::newRow("avi") << "clip.avi" << ZIP_CM_STORE;
}

void TestPackageArchive::compressionByExtension()
{
    QFETCH(QString, name);
    QFETCH(int, method);

    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{name, sampleBytes()}});
    // isStoredUncompressed is the decision the writer uses, checked here alongside what libzip
    // sees in the file.
    QCOMPARE(isStoredUncompressed(name), method == ZIP_CM_STORE);

    const QList<RawEntry> entries = rawEntries(path("p.zxx"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().compression, method);
    // Every member, stored or deflated, must carry traditional PKWARE encryption.
    QCOMPARE(entries.first().encryption, ZIP_EM_TRAD_PKWARE);
    QCOMPARE(archive.readMember(name), std::optional<QByteArray>(sampleBytes()));
}

void TestPackageArchive::unzipExtractsOurArchive()
{
    const QString unzip = QStringLiteral("/usr/bin/unzip");
    if (!QFileInfo::exists(unzip))
        QSKIP("Info-ZIP unzip is not installed");

    PackageArchive archive(path("p.zxx"), password);
    // Written before SelectZipMode, under whichever mode the archive starts in; Main.xml has no
    // folder, so it lands at the root either way.
    archive.AddTextAsMember("<nwItems/>", "Main.xml");
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"\\Rich\\rch12.Mzx", sampleBytes(1)}, {"\\Arc\\pic.png", sampleBytes(2)}});
    // Copied files are enciphered by this program, not by libzip.
    writeBytes(path("large.bin"), noiseBytes(200000, 1));
    writeBytes(path("empty.bin"), QByteArray());
    archive.storeFileAsMember(path("large.bin"), "\\Arc\\arc1");
    archive.storeFileAsMember(path("empty.bin"), "\\Arc\\arc2");

    QByteArray output;
    // "-t" tests every member with the password; Info-ZIP prints "No errors detected" only when
    // all of them pass their checksums.
    QCOMPARE(runTool(unzip, {"-t", "-P", password, "p.zxx"}, dir_->path(), &output), 0);
    QVERIFY2(output.contains("No errors detected"), output.constData());
    // "-d out" extracts under out/, relative to the test folder used as working directory, so the
    // stored slash names become real subfolders.
    QCOMPARE(runTool(unzip, {"-q", "-P", password, "p.zxx", "-d", "out"}, dir_->path(), &output), 0);
    QCOMPARE(fileBytes(path("out/Main.xml")), QByteArray("<nwItems/>\r\n"));
    QCOMPARE(fileBytes(path("out/Rich/rch12.Mzx")), sampleBytes(1));
    QCOMPARE(fileBytes(path("out/Arc/pic.png")), sampleBytes(2));
    QCOMPARE(fileBytes(path("out/Arc/arc1")), noiseBytes(200000, 1));
    QVERIFY(QFileInfo::exists(path("out/Arc/arc2")));
    QCOMPARE(fileBytes(path("out/Arc/arc2")), QByteArray());

    // The same archive must fail Info-ZIP's test with a different password, showing that the
    // members really are enciphered.
    QVERIFY(runTool(unzip, {"-t", "-P", "not-the-password", "p.zxx"}, dir_->path()) != 0);
}

void TestPackageArchive::readsAndExtendsZipArchive()
{
    const QString zip = QStringLiteral("/usr/bin/zip");
    if (!QFileInfo::exists(zip))
        QSKIP("Info-ZIP zip is not installed");

    QVERIFY(QDir(dir_->path()).mkpath("in/Rich"));
    writeBytes(path("in/Main.xml"), "<nwItems/>\r\n");
    writeBytes(path("in/Rich/rch7.Mzx"), sampleBytes(7));
    QByteArray output;
    // Info-ZIP runs from inside in/, so the member names are relative: "Main.xml" and
    // "Rich/rch7.Mzx", plus a "Rich/" folder entry.
    QCOMPARE(runTool(zip, {"-q", "-r", "-P", password, "../z.zxx", "Main.xml", "Rich"}, path("in"), &output), 0);

    PackageArchive archive(path("z.zxx"), password);
    // contains rather than equality, because zip also stores the folder entry for Rich.
    QVERIFY(archive.memberNames().contains("Rich/rch7.Mzx"));
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("<nwItems/>\r\n"));
    QCOMPARE(archive.readMember("\\Rich\\rch7.Mzx"), std::optional<QByteArray>(sampleBytes(7)));

    // Changing one member keeps the others readable.
    archive.AddTextAsMember("<nwItems></nwItems>", "Main.xml");
    QCOMPARE(archive.readMember("Rich/rch7.Mzx"), std::optional<QByteArray>(sampleBytes(7)));
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("<nwItems></nwItems>\r\n"));
}

void TestPackageArchive::wrongPasswordIsReported()
{
    PackageArchive writer(path("p.zxx"), password);
    writer.SelectZipMode(ZipMode::Members);
    writer.writeMembers({{"Main.xml", sampleBytes(1)}, {"a.png", sampleBytes(2)}});

    PackageArchive reader(path("p.zxx"), QStringLiteral("Thistle@Oak4"));
    // Listing needs no password, since the central directory is stored in clear; only reading the
    // content must fail.
    QCOMPARE(reader.memberNames().size(), 2); // names are not encrypted
    for (const char* name : {"Main.xml", "a.png"}) {
        try {
            reader.readMember(name);
            QFAIL("a wrong password was accepted");
        } catch (const ArchiveError& error) {
            // The error names the package path and the problem but must never echo the password in
            // its message.
            QVERIFY2(error.problem().contains("password"), qPrintable(error.message()));
            QCOMPARE(error.filePath(), path("p.zxx"));
            QVERIFY(!error.message().contains(password));
        }
    }
}

void TestPackageArchive::brokenFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");

    // A scratch folder of its own, because _data functions run before init, when dir_ does not
    // exist yet.
    QTemporaryDir scratch;
    PackageArchive valid(scratch.filePath("v.zxx"), password);
    valid.SelectZipMode(ZipMode::Members);
    valid.writeMembers({{"Main.xml", sampleBytes(1)}, {"Rich/rch1.Mzx", sampleBytes(2)}});
    const QByteArray bytes = fileBytes(scratch.filePath("v.zxx"));
    QVERIFY(bytes.size() > 100);

    // Half a file keeps the ZIP signatures at its start but loses the central directory, so it is
    // reported as truncated rather than as not a ZIP.
    QTest::newRow("cut in half") << bytes.left(bytes.size() / 2) << "truncated or damaged archive";
    // Cutting the last 30 bytes removes the 22-byte end-of-central-directory record and part of
    // the directory before it.
    QTest::newRow("central directory cut") << bytes.left(bytes.size() - 30) << "truncated or damaged archive";
    QTest::newRow("text file") << QByteArray("<nwItems>\r\n</nwItems>\r\n") << "not a ZIP archive";
    QTest::newRow("binary noise") << QByteArray(3000, '\x9c') << "not a ZIP archive";
}

void TestPackageArchive::brokenFilesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);

    const QString file = path("p.zxx");
    writeBytes(file, content);
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);

    // Every operation that opens the package must throw the same problem; none may treat a broken
    // file as a missing or empty package.
    const std::vector<std::function<void()>> operations = {
        [&] { archive.members(); },
        [&] { archive.readMember("Main.xml"); },
        [&] { archive.hasMember("Main.xml"); },
        [&] {
            // A write must refuse too, rather than replacing the broken file with a fresh archive.
            archive.writeMembers({{"Main.xml", "x"}});
        },
        [&] { archive.DeleteMember("Main.xml"); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            QFAIL("a broken file was accepted");
        } catch (const ArchiveError& error) {
            QCOMPARE(error.problem(), problem);
            QVERIFY(QString::fromUtf8(error.what()).contains(problem));
        }
    }
    // AddFileAsMember reports failure by returning false instead of throwing, and also leaves the
    // file alone.
    QVERIFY(!archive.AddFileAsMember(file, "copy"));
    // What is not a package is never overwritten.
    QCOMPARE(fileBytes(file), content);
    // Only the original file remains: no temporary or replacement file is left beside it.
    QCOMPARE(folderEntries(dir_->path()), QStringList{"p.zxx"});
}

void TestPackageArchive::corruptMemberIsReported()
{
    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"a.png", sampleBytes(1)}});

    // Flip one byte inside the stored member's data, past its local header and encryption header.
    flipByteOfFirstMember(file, 12 + 1000);

    try {
        archive.readMember("a.png");
        QFAIL("a corrupt member was read");
    } catch (const ArchiveError& error) {
        // With a single member there is nothing to tell a damaged byte from a wrong password, so
        // the message names both causes.
        QCOMPARE(error.problem(), QString("member a.png is corrupt or the package password is wrong"));
    }
}

void TestPackageArchive::damagedEncryptionHeaderIsNotAWrongPassword()
{
    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"a.png", sampleBytes(1)}, {"Main.xml", "<NWMainList/>"}});

    // The last byte of the first member's encryption header is the password's check byte.
    flipByteOfFirstMember(file, 11);

    try {
        archive.readMember("a.png");
        QFAIL("a damaged member was read");
    } catch (const ArchiveError& error) {
        // Main.xml still decrypts with the same password, which is how the reader knows the
        // password is right and reports damage instead.
        QVERIFY2(error.problem().startsWith("member a.png is damaged"), qPrintable(error.problem()));
    }
    // With a wrong password it is the password, and said so. The header holds one check byte, so
    // about one wrong password in 256 gets past it (the header's random bytes differ with every
    // write) and is caught by the checksum instead, or gets past the other member's and makes
    // this one look damaged: several passwords are tried.
    int saidWrongPassword = 0;
    // Four passwords, of which at least two must be reported plainly as wrong; the rest may pass a
    // check byte by chance, as explained above.
    for (const char* wrong : {"not the password", "nor this", "nor that", "guess"}) {
        try {
            PackageArchive(file, wrong).readMember("a.png");
            QFAIL("a member was read with a wrong password");
        } catch (const ArchiveError& error) {
            if (error.problem() == QLatin1String("wrong package password"))
                ++saidWrongPassword;
            else
                QVERIFY2(error.problem() == QLatin1String("member a.png is corrupt or the package password is wrong") ||
                             error.problem().startsWith(QLatin1String("member a.png is damaged")),
                         qPrintable(error.problem()));
        }
    }
    QVERIFY(saidWrongPassword >= 2);
}

void TestPackageArchive::damagedDataBesideGoodMembersIsDamage()
{
    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"a.png", sampleBytes(1)}, {"Main.xml", "<NWMainList/>"}, {"Config.xml", "<Config/>"}});
    // Same flip as in corruptMemberIsReported, but with two sound members beside it, so the
    // password is shown to be right.
    flipByteOfFirstMember(file, 12 + 1000);

    try {
        archive.readMember("a.png");
        QFAIL("a corrupt member was read");
    } catch (const ArchiveError& error) {
        // The password is proven by the other members, so the fault is put on this member alone
        // and named as a checksum failure.
        QVERIFY2(error.problem().startsWith("member a.png is damaged (it fails its checksum"),
                 qPrintable(error.problem()));
    }
}

void TestPackageArchive::memberBeyondTheSizeLimitIsRefused()
{
    const QString file = path("p.zxx");
    PackageArchive writer(file, password);
    writer.SelectZipMode(ZipMode::Members);
    writer.writeMembers({{"Rich/rch1.Mzx", sampleBytes(1)}, {"Main.xml", "<NWMainList/>"}});

    // The third argument is a size limit: sampleBytes(1) is 4005 bytes, just over the 4000 given,
    // while Main.xml's 13 bytes are within it.
    const PackageArchive limited(file, password, 4000);
    try {
        limited.readMember("Rich/rch1.Mzx");
        QFAIL("a member beyond the limit was read");
    } catch (const ArchiveError& error) {
        // The limit is checked against the size the headers state, before any content is read, and
        // the message names the setting to raise.
        QVERIFY2(error.problem().contains("member Rich/rch1.Mzx states"), qPrintable(error.problem()));
        QVERIFY2(error.problem().contains("MemberMB"), qPrintable(error.problem()));
    }
    // Members within the limit still read.
    QCOMPARE(limited.readMember("Main.xml"), std::optional<QByteArray>("<NWMainList/>"));
}

void TestPackageArchive::checkMemberStreamsPastTheSizeLimit()
{
    // Several read chunks long, so the check has to go on to the end to find the damage.
    const QByteArray big = sampleBytes(1).repeated(700);
    const QString file = path("p.zxx");
    PackageArchive writer(file, password);
    writer.SelectZipMode(ZipMode::Members);
    writer.writeMembers({{"Arc/arc1.png", big}, {"Main.xml", "<NWMainList/>"}});

    const PackageArchive limited(file, password, 4000);
    // checkMember is not bound by the size limit, because it streams the member instead of holding
    // it in memory; a missing member gives false.
    QVERIFY(limited.checkMember("Arc/arc1.png"));
    QVERIFY(!limited.checkMember("Arc/arc2.png"));

    // The stored member's last bytes: its checksum fails only once everything before is read.
    flipByteOfFirstMember(file, 12 + int(big.size()) - 10);
    try {
        limited.checkMember("Arc/arc1.png");
        QFAIL("a corrupt member passed its check");
    } catch (const ArchiveError& error) {
        QVERIFY2(error.problem().startsWith("member Arc/arc1.png is damaged (it fails its checksum"),
                 qPrintable(error.problem()));
    }
}

void TestPackageArchive::memberHoldingMoreThanItStatesIsRefused()
{
    // A stored member whose headers state fewer bytes than its data holds: a damaged or crafted
    // package must not make the reader take in more than it was told.
    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"a.png", sampleBytes(1)}});
    QByteArray bytes = fileBytes(file);
    // Writes the little-endian value 100 into a 4-byte size field, far below the 4005 bytes the
    // stored member really holds.
    const auto setSize = [&](qsizetype at) {
        bytes[at] = 100;
        bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
    };
    // Offset 22 of the local header is the uncompressed-size field, after the signature, versions,
    // flags, method, time, date, CRC and compressed size.
    setSize(22);                               // the local header's uncompressed size
    // The central directory entry starts with "PK\x01\x02"; its uncompressed size is 24 bytes in,
    // so both headers agree on the false size.
    setSize(bytes.indexOf("PK\x01\x02") + 24); // the central directory's
    writeBytes(file, bytes);

    try {
        archive.readMember("a.png");
        QFAIL("a member holding more than it states was read");
    } catch (const ArchiveError& error) {
        // The reader stops once the stated size is exceeded instead of taking in whatever the data
        // holds.
        QCOMPARE(error.problem(), QString("member a.png holds more than its stated size"));
    }
}

void TestPackageArchive::deleteMember_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all = {"Main.xml", "Rich/rch12.Mzx", "Rich/rch123.Mzx"};
    QTest::newRow("part") << "Main.xml" << QStringList{"Rich/rch12.Mzx", "Rich/rch123.Mzx"};
    QTest::newRow("stored form") << "Rich/rch12.Mzx" << QStringList{"Main.xml", "Rich/rch123.Mzx"};
    QTest::newRow("writer's form") << "\\Rich\\rch12.Mzx" << QStringList{"Main.xml", "Rich/rch123.Mzx"};
    // Deletion matches whole names exactly and case-sensitively: different case, a prefix or the
    // file name alone without its folder removes nothing.
    QTest::newRow("case differs") << "main.xml" << all;
    QTest::newRow("prefix only") << "Rich/rch1" << all;
    QTest::newRow("file name without folder") << "rch12.Mzx" << all;
    QTest::newRow("absent") << "Calendar.xml" << all;
}

void TestPackageArchive::deleteMember()
{
    QFETCH(QString, given);
    QFETCH(QStringList, remaining);

    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"Main.xml", "m"}, {"\\Rich\\rch12.Mzx", "12"}, {"\\Rich\\rch123.Mzx", "123"}});
    const QByteArray before = fileBytes(file);

    // The archive was written in Members mode and is switched to Parts only for the delete; the
    // expected results are the same.
    archive.SelectZipMode(ZipMode::Parts); // the mode does not change what is compared
    archive.DeleteMember(given);
    QStringList names = archive.memberNames();
    names.sort();
    QCOMPARE(names, remaining);
    // Where nothing matched, the package must be byte-identical, showing that no rewrite happened
    // at all.
    if (remaining.size() == 3)
        QCOMPARE(fileBytes(file), before); // no match, no write
}

void TestPackageArchive::deletingLastMemberLeavesEmptyArchive()
{
    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.AddTextAsMember("text", "\\Rich\\rch12.Mzx");

    // Deleting the only member keeps the package as a valid empty ZIP instead of removing the
    // file.
    archive.DeleteMember("Rich\\rch12.Mzx");
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(isValidEmptyZip(file));
    QVERIFY(archive.memberNames().isEmpty());
    QCOMPARE(folderEntries(dir_->path()), QStringList{"p.zxx"});

    archive.DeleteMember("Rich\\rch12.Mzx"); // on an empty archive: nothing happens
    QVERIFY(isValidEmptyZip(file));
    archive.AddTextAsMember("again", "Main.xml");
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("again\r\n"));
}

void TestPackageArchive::failedWriteLeavesFileUntouched_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("operation");

    for (const char* operation : {"replace", "delete last"}) {
        // The budget is the number of bytes written before the seam fails: 0 fails the first write
        // and 100 fails partway through.
        QTest::addRow("%s, first byte", operation) << qint64(0) << operation;
        QTest::addRow("%s, after 100 bytes", operation) << qint64(100) << operation;
        // A limit of 1 is a marker for the commit case, not a byte budget; it is turned into a
        // larger budget below.
        QTest::addRow("%s, at commit", operation) << qint64(1) << operation;
    }
}

void TestPackageArchive::failedWriteLeavesFileUntouched()
{
    QFETCH(qint64, limit);
    QFETCH(QString, operation);

    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    if (operation == "replace")
        archive.writeMembers({{"Main.xml", sampleBytes(1)}, {"Rich/rch1.Mzx", sampleBytes(2)}});
    else
        archive.writeMembers({{"Main.xml", sampleBytes(1)}});
    const QByteArray before = fileBytes(file);

    // "At commit": a budget larger than the new archive, so every write passes and the commit fails.
    PackageArchive::failWritesAfterForTesting(limit == 1 ? before.size() * 10 : limit);
    try {
        if (operation == "replace")
            archive.writeMembers({{"Main.xml", sampleBytes(3)}, {"Rich/rch2.Mzx", sampleBytes(4)}});
        else
            archive.DeleteMember("Main.xml");
        QFAIL("the failed write was not reported");
    } catch (const ArchiveError& error) {
        // The problem names the folder being written into, followed by the reason after ": ".
        QVERIFY2(error.problem().startsWith("cannot write " + dir_->path() + ": "), qPrintable(error.message()));
    }
    QCOMPARE(fileBytes(file), before);
    // Whichever step failed, the temporary file must be gone and only the package left.
    QCOMPARE(folderEntries(dir_->path()), QStringList{"p.zxx"});

    // The seam fires once; the next write goes through.
    archive.writeMembers({{"Main.xml", "after"}});
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("after"));
}

void TestPackageArchive::failedWriteOfNewArchiveLeavesNothing()
{
    PackageArchive archive(path("new.zxx"), password);
    PackageArchive::failWritesAfterForTesting(10);
    // A package that did not exist must still not exist after a failed first write, and no partial
    // file may remain.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.AddTextAsMember("x", "Main.xml"));
    QVERIFY(folderEntries(dir_->path()).isEmpty());

    // A folder that does not exist is reported as a write failure naming that folder; no folder is
    // created for it.
    PackageArchive nowhere(path("missing/new.zxx"), password);
    try {
        nowhere.AddTextAsMember("x", "Main.xml");
        QFAIL("a write into a missing folder was not reported");
    } catch (const ArchiveError& error) {
        QVERIFY2(error.problem().startsWith("cannot write " + path("missing")), qPrintable(error.message()));
    }
    QVERIFY(folderEntries(dir_->path()).isEmpty());
}

void TestPackageArchive::addFileAsMember()
{
    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    writeBytes(path("picture.png"), sampleBytes(5));

    QVERIFY(archive.AddFileAsMember(path("picture.png"), "\\Arc\\a1.png"));
    QCOMPARE(archive.readMember("Arc/a1.png"), std::optional<QByteArray>(sampleBytes(5)));

    const QByteArray before = fileBytes(file);
    // A missing source file makes AddFileAsMember return false and leaves the package as it was.
    QVERIFY(!archive.AddFileAsMember(path("absent.png"), "\\Arc\\a1.png"));
    QCOMPARE(fileBytes(file), before);

    // With a budget of 0 the first write fails; AddFileAsMember reports it as false instead of
    // throwing, and the package is unchanged.
    PackageArchive::failWritesAfterForTesting(0);
    QVERIFY(!archive.AddFileAsMember(path("picture.png"), "\\Arc\\a2.png"));
    QCOMPARE(fileBytes(file), before);
}

void TestPackageArchive::crlfLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("one line") << "a" << QByteArray("a\r\n");
    // A trailing break ends the last line and does not start an empty one: "a\r\n" still gives a
    // single line.
    QTest::newRow("final break ends the line") << "a\r\n" << QByteArray("a\r\n");
    QTest::newRow("every kind of break") << "a\nb\rc\r\nd" << QByteArray("a\r\nb\r\nc\r\nd\r\n");
    // "\n\r" is LF then CR, two separate breaks, not one CR LF pair, so an empty line appears
    // between a and b.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("empty lines kept") << "\n\na\n\n" << QByteArray("\r\n\r\na\r\n\r\n");
    // The text is encoded as UTF-8, and each line gets CR LF including the last.
    QTest::newRow("UTF-8") << QString::fromUtf8("\xc3\xa4\xe2\x82\xac") << QByteArray("\xc3\xa4\xe2\x82\xac\r\n");
}

void TestPackageArchive::crlfLines()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(nw::crlfLines(text), bytes);
    PackageArchive archive(path("p.zxx"), password);
    archive.AddTextAsMember(text, "Main.xml");
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>(bytes));
}

void TestPackageArchive::extraction()
{
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"Main.xml", "items"}, {"\\Rich\\rch3.Mzx", sampleBytes(3)}});

    // The member is found by its writer's backslash spelling and its bytes are written to the
    // given path.
    archive.ExtractMemberToFile("\\Rich\\rch3.Mzx", path("rich.tmp"));
    QCOMPARE(fileBytes(path("rich.tmp")), sampleBytes(3));

    // The folders temp/parts are created as needed, and Main.xml is written at the given path.
    archive.ExtractToFolder(path("temp/parts/Main.xml"));
    QCOMPARE(fileBytes(path("temp/parts/Main.xml")), QByteArray("items"));

    // A missing member leaves the target as it was.
    writeBytes(path("keep.xml"), "mine");
    // Extracting a missing member leaves an existing target untouched instead of truncating it.
    archive.ExtractMemberToFile("Rich.xml", path("keep.xml"));
    QCOMPARE(fileBytes(path("keep.xml")), QByteArray("mine"));

    // Extracting into a folder that does not exist throws instead of creating the folder.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.ExtractMemberToFile("Main.xml", path("nofolder/Main.xml")));
}

void TestPackageArchive::missingArchive()
{
    // A missing package behaves like an empty one for reads, lookups, extraction and deletion, and
    // none of them creates any file.
    PackageArchive archive(path("absent.zxx"), password);
    QVERIFY(!archive.exists());
    QVERIFY(archive.members().isEmpty());
    QVERIFY(!archive.hasMember("Main.xml"));
    QCOMPARE(archive.readMember("Main.xml"), std::nullopt);
    archive.ExtractMemberToFile("Main.xml", path("Main.xml"));
    archive.ExtractToFolder(path("sub/Main.xml"));
    archive.DeleteMember("Main.xml");
    QVERIFY(folderEntries(dir_->path()).isEmpty());

    // The first write creates the package.
    archive.writeMembers({{"Main.xml", "x"}});
    QVERIFY(archive.exists());
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("x"));
}

namespace {

// Parses a line such as "VmRSS:   1234 kB" from the process status file: skips the field name and
// its colon, trims, and takes the first word, here 1234; gives -1 if the file or field is missing.
qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// A file of the given size that takes no room on disk, with a marker at its start, middle and end.
void writeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("start") == 5);
    // Seeking past the end leaves a hole, so the file reaches its full size while only 14 bytes
    // are actually written.
    QVERIFY(file.seek(size / 2));
    QVERIFY(file.write("middle") == 6);
    // "end" fills the last three bytes, so the file is exactly size bytes long.
    QVERIFY(file.seek(size - 3));
    QVERIFY(file.write("end") == 3);
}

// Gives an empty array when the file cannot be opened or the offset cannot be reached.
QByteArray bytesAt(const QString& path, qint64 offset, qint64 count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.read(count);
}

} // namespace

void TestPackageArchive::filesAreStreamedThroughBoundedMemory()
{
    // Far more than the rise in memory the copies may cost: a copy held in memory even once fails.
    constexpr qint64 size = qint64(256) << 20;
    constexpr qint64 allowedRiseKiB = 64 * 1024;
    const QString source = path("large.bin");
    writeSparseFile(source, size);
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"Main.xml", "items"}});

    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets the peak resident size (VmHWM) on Linux; where that is
    // refused, the measurement would not mean anything, so the test is skipped.
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        QSKIP("the peak memory of this process cannot be reset here");
    clearRefs.close();
    // The baseline is taken right after the reset, so the later peak minus this value is the rise
    // caused by the two copies alone.
    const qint64 before = statusKiB("VmRSS");
    TransferControl control;
    archive.storeFileAsMember(source, "\\Arc\\arc1", &control);
    // The progress counter runs in permille and must reach 1000 once the copy has finished.
    QCOMPARE(control.permille.load(), 1000);
    archive.extractMemberToFile("Arc\\arc1", path("copy.bin"), &control);
    const qint64 rise = statusKiB("VmHWM") - before;
    QVERIFY2(rise < allowedRiseKiB, qPrintable(QStringLiteral("memory rose by %1 KiB").arg(rise)));

    QCOMPARE(QFileInfo(path("copy.bin")).size(), size);
    QCOMPARE(bytesAt(path("copy.bin"), 0, 5), QByteArray("start"));
    // The byte before "middle" lies in the hole and must come back as zero, showing the hole was
    // copied as data.
    QCOMPARE(bytesAt(path("copy.bin"), size / 2 - 1, 7), QByteArray("\0middle", 7));
    QCOMPARE(bytesAt(path("copy.bin"), size - 3, 3), QByteArray("end"));
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("items"));
}

void TestPackageArchive::cancelledCopiesLeaveNothing()
{
    const QString file = path("p.zxx");
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    writeBytes(path("a.bin"), sampleBytes(7));
    archive.storeFileAsMember(path("a.bin"), "Arc/arc1");
    const QByteArray before = fileBytes(file);

    TransferControl control;
    // The cancel is requested before the copy starts, so every operation given this control must
    // stop with the cancelled problem.
    control.cancelRequested = true;
    try {
        archive.storeFileAsMember(path("a.bin"), "Arc/arc2", &control);
        QFAIL("a cancelled copy went on");
    } catch (const ArchiveError& error) {
        QCOMPARE(error.problem(), PackageArchive::cancelledProblem());
    }
    QCOMPARE(fileBytes(file), before);

    writeBytes(path("target.bin"), "mine");
    // A cancelled extraction leaves an existing target as it was and creates no new one; the
    // folder listing shows that no partial or temporary file remains either.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.extractMemberToFile("Arc/arc1", path("target.bin"), &control));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.extractMemberToFile("Arc/arc1", path("new.bin"), &control));
    QCOMPARE(fileBytes(path("target.bin")), QByteArray("mine"));
    QCOMPARE(folderEntries(dir_->path()), QStringList({"a.bin", "p.zxx", "target.bin"}));

    // Without a cancel the target takes the member's bytes and the time asked for.
    const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6));
    QVERIFY(archive.extractMemberToFile("Arc/arc1", path("target.bin"), nullptr, stamp));
    QCOMPARE(fileBytes(path("target.bin")), sampleBytes(7));
    QCOMPARE(QFileInfo(path("target.bin")).lastModified(), stamp);
    QVERIFY(!archive.extractMemberToFile("Arc/arc9", path("target.bin")));
}

void TestPackageArchive::extractionOntoAFullDiskLeavesNoPartialFile()
{
    // A file system of 256 KiB mounted for this test; where mounting is not possible the test is
    // skipped.
    test::SmallFileSystem disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP("no small file system can be mounted here");
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    // 512 KiB, twice the size of the small disk, so extraction runs out of space partway through.
    QByteArray large(512 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) >> 3);
    writeBytes(path("large.bin"), large);
    // Stored in a package outside the small disk, in the test folder, so only extraction writes
    // onto it.
    archive.storeFileAsMember(path("large.bin"), "Arc/arc1");

    const QString target = disk.filePath(QStringLiteral("large.bin"));
    // An old target must survive a failed extraction, which means the copy has to go to a separate
    // file first.
    writeBytes(target, "old");
    try {
        archive.extractMemberToFile("Arc/arc1", target);
        QFAIL("a copy larger than the disk was reported as written");
    } catch (const ArchiveError& error) {
        // The error must carry the system's own reason, so the user can tell that space has to be
        // freed.
        QVERIFY2(error.message().contains(QLatin1String("No space left on device")), qPrintable(error.message()));
    }
    QCOMPARE(fileBytes(target), QByteArray("old"));
    QCOMPARE(folderEntries(disk.path()), QStringList({"large.bin"}));
}

void TestPackageArchive::writesOntoAFullDiskNameTheSystemsReason_data()
{
    QTest::addColumn<QString>("passwordUsed");
    QTest::addColumn<QString>("operation");

    // Each case runs with the password and with an empty one, so both the enciphered and the plain
    // write paths are covered.
    for (const QString& used : {password, QString()}) {
        const QByteArray label = used.isEmpty() ? "no password" : "password";
        for (const char* operation : {"text members", "file member", "deletion"})
            QTest::addRow("%s, %s", label.constData(), operation) << used << operation;
    }
}

void TestPackageArchive::writesOntoAFullDiskNameTheSystemsReason()
{
    // The writers hand the archive over in small pieces: a full disk first cuts one short, and
    // only the next write says why. Told as an unknown error, the user would not know to free space.
    QFETCH(QString, passwordUsed);
    QFETCH(QString, operation);
    test::SmallFileSystem disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP("no small file system can be mounted here");
    const QString package = disk.filePath(QStringLiteral("p.zxx"));
    PackageArchive archive(package, passwordUsed);
    archive.SelectZipMode(ZipMode::Members);
    // 100 KiB of noise cannot be compressed, so every write of it needs roughly that much free
    // room.
    const QByteArray noise = noiseBytes(100 * 1024, 7);
    writeBytes(path("noise.bin"), noise);
    archive.writeMembers({{QStringLiteral("Main.xml"), sampleBytes(1)}});
    if (operation == QLatin1String("deletion"))
        archive.writeMembers({{QStringLiteral("Rich/rch1.Mzx"), noise}});
    const QByteArray before = fileBytes(package);
    // Leaves about 48 KiB free, enough for nothing that holds the 100 KiB of noise.
    disk.fill(QStringLiteral("filler"), disk.freeBytes() - 48 * 1024);

    try {
        if (operation == QLatin1String("text members"))
            archive.writeMembers({{QStringLiteral("Rich/rch1.Mzx"), noise}, {QStringLiteral("Main.xml"), "x"}});
        else if (operation == QLatin1String("file member"))
            archive.storeFileAsMember(path("noise.bin"), QStringLiteral("Arc/arc1"));
        else
            archive.DeleteMember(QStringLiteral("Main.xml"));
        QFAIL("a write larger than the free space was reported as done");
    } catch (const ArchiveError& error) {
        QVERIFY2(error.message().contains(QLatin1String("No space left on device")), qPrintable(error.message()));
    }
    // A failed write leaves the package byte-identical and no temporary file next to it on the
    // small disk.
    QCOMPARE(fileBytes(package), before);
    QCOMPARE(folderEntries(disk.path()), QStringList({"filler", "p.zxx"}));
}

void TestPackageArchive::encipheredMembersReadByEitherReader_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QByteArray>("bytes");

    for (const QString& writer : {libzipStored, libzipDeflated, copiedFile}) {
        const QByteArray w = writer.toUtf8();
        QTest::addRow("%s, empty", w.constData()) << writer << QByteArray();
        QTest::addRow("%s, small", w.constData()) << writer << sampleBytes(4);
        // 65535 bytes fill exactly one deflate stored block, and 65536 run one byte into a second.
        QTest::addRow("%s, one whole stored block", w.constData()) << writer << noiseBytes(65535, 1);
        QTest::addRow("%s, a byte into the second block", w.constData()) << writer << noiseBytes(65536, 2);
        // 3 << 19 is 1572864, plus 7 gives 1572871 bytes, an odd size that crosses read-chunk
        // boundaries.
        QTest::addRow("%s, past a read chunk", w.constData()) << writer << noiseBytes((qsizetype(3) << 19) + 7, 3);
        QTest::addRow("%s, compressible, several chunks", w.constData()) << writer << sampleBytes(5).repeated(700);
    }
}

void TestPackageArchive::encipheredMembersReadByEitherReader()
{
    QFETCH(QString, writer);
    QFETCH(QByteArray, bytes);

    const QString file = path("p.zxx");
    const QString name = QStringLiteral("Arc/arc1");
    writeEnciphered(file, writer, name, bytes);
    // writeEnciphered reports failures through QVERIFY, which returns only from the helper, so the
    // test stops here itself.
    if (QTest::currentTestFailed())
        return;
    const QList<RawEntry> entries = rawEntries(file);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().encryption, ZIP_EM_TRAD_PKWARE);

    // Ours: into memory, checked, into a file.
    PackageArchive archive(file, password);
    // The same member is read three ways by this program, in memory, as a check, and into a file,
    // and then once more by libzip.
    QCOMPARE(archive.readMember(name), std::optional<QByteArray>(bytes));
    QVERIFY(archive.checkMember(name));
    QVERIFY(archive.extractMemberToFile(name, path("out.bin")));
    QCOMPARE(fileBytes(path("out.bin")), bytes);
    // libzip's decrypting reader.
    QCOMPARE(libzipReads(file, name, password), std::optional<QByteArray>(bytes));
    // libzip must refuse a wrong password too, so that a passing read above really relied on the
    // key.
    QCOMPARE(libzipReads(file, name, QStringLiteral("Thistle@Oak4")), std::nullopt);
}

void TestPackageArchive::wrongPasswordFailsEveryRead_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("operation");

    for (const QString& writer : {libzipStored, libzipDeflated, copiedFile}) {
        for (const char* operation : {"read", "check", "extract"})
            QTest::addRow("%s, %s", qPrintable(writer), operation) << writer << operation;
    }
}

void TestPackageArchive::wrongPasswordFailsEveryRead()
{
    QFETCH(QString, writer);
    QFETCH(QString, operation);

    const QString file = path("p.zxx");
    // 100000 bytes of noise give a member large enough to span several read chunks.
    writeEnciphered(file, writer, QStringLiteral("Arc/arc1"), noiseBytes(100000, 7));
    if (QTest::currentTestFailed())
        return;
    writeBytes(path("target.bin"), "mine");

    const PackageArchive reader(file, QStringLiteral("Thistle@Oak4"));
    try {
        if (operation == "read")
            reader.readMember("Arc/arc1");
        else if (operation == "check")
            reader.checkMember("Arc/arc1");
        else
            reader.extractMemberToFile("Arc/arc1", path("target.bin"));
        QFAIL("a wrong password was accepted");
    } catch (const ArchiveError& error) {
        // One wrong password in 256 passes the header's check byte and fails the checksum: the
        // message then names both causes.
        QVERIFY2(error.problem().contains("password"), qPrintable(error.message()));
        QVERIFY(!error.message().contains(password));
    }
    // A failed extraction with the wrong password leaves the existing target as it was and no
    // extra file in the folder.
    QCOMPARE(fileBytes(path("target.bin")), QByteArray("mine"));
    QCOMPARE(folderEntries(dir_->path()), QStringList({"p.zxx", "target.bin"}));
}

void TestPackageArchive::flippedByteFailsTheChecksum_data()
{
    // Same rows as the wrong-password test: every writer combined with every kind of read.
    wrongPasswordFailsEveryRead_data();
}

void TestPackageArchive::flippedByteFailsTheChecksum()
{
    QFETCH(QString, writer);
    QFETCH(QString, operation);

    const QString file = path("p.zxx");
    writeEnciphered(file, writer, QStringLiteral("Arc/arc1"), noiseBytes(200000, 9));
    if (QTest::currentTestFailed())
        return;
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    // The sound member makes the password provable, so the flipped byte is reported as damage to
    // Arc/arc1 rather than as a wrong password.
    archive.writeMembers({{"Main.xml", "<NWMainList/>"}}); // a sound member beside it
    // Near the end of the data, so that what follows it cannot fail to inflate: only the
    // checksum finds it.
    flipByteOfFirstMember(file, int(archive.members().first().compressedSize) - 100);
    writeBytes(path("target.bin"), "mine");

    try {
        if (operation == "read")
            archive.readMember("Arc/arc1");
        else if (operation == "check")
            archive.checkMember("Arc/arc1");
        else
            archive.extractMemberToFile("Arc/arc1", path("target.bin"));
        QFAIL("a damaged member was read");
    } catch (const ArchiveError& error) {
        QVERIFY2(error.problem().startsWith("member Arc/arc1 is damaged (it fails its checksum"),
                 qPrintable(error.problem()));
    }
    QCOMPARE(fileBytes(path("target.bin")), QByteArray("mine"));
    QCOMPARE(folderEntries(dir_->path()), QStringList({"p.zxx", "target.bin"}));
    // The damaged member must not affect the other: Main.xml still reads.
    QCOMPARE(archive.readMember("Main.xml"), std::optional<QByteArray>("<NWMainList/>"));
}

void TestPackageArchive::cancelMidwayLeavesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("cancelAt"); // permille

    // A cancel at 1 permille comes during the first pass over the source, which takes its
    // checksum, before the package is written.
    QTest::newRow("add, while the checksum is taken") << "add" << 1;
    QTest::newRow("add, while the package is written") << "add" << 500;
    QTest::newRow("extract") << "extract" << 500;
}

void TestPackageArchive::cancelMidwayLeavesNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, cancelAt);

    // 64 MiB sparse, large enough that the copy is still running when the watcher thread sets its
    // cancel.
    constexpr qint64 size = qint64(64) << 20;
    const QString file = path("p.zxx");
    writeSparseFile(path("large.bin"), size);
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"Main.xml", "items"}});
    if (operation == "extract")
        archive.storeFileAsMember(path("large.bin"), "Arc/arc1");
    writeBytes(path("target.bin"), "mine");
    const QByteArray before = fileBytes(file);

    TransferControl control;
    std::atomic<bool> finished{false};
    // The watcher spins until progress reaches cancelAt, then asks for a cancel; finished lets it
    // stop if the copy ends before that.
    std::thread watcher([&] {
        while (!finished && control.permille.load() < cancelAt)
            std::this_thread::yield();
        control.cancelRequested = true;
    });
    QString problem;
    try {
        if (operation == "add")
            archive.storeFileAsMember(path("large.bin"), "Arc/arc2", &control);
        else
            archive.extractMemberToFile("Arc/arc1", path("target.bin"), &control);
    } catch (const ArchiveError& error) {
        problem = error.problem();
    }
    // Set before join so that the watcher cannot spin forever on a copy that has already ended.
    finished = true;
    watcher.join();

    QCOMPARE(problem, PackageArchive::cancelledProblem());
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(fileBytes(path("target.bin")), QByteArray("mine"));
    // The package, the target and the folder listing are all as before: no partial member, copy or
    // temporary file survives.
    QCOMPARE(folderEntries(dir_->path()), QStringList({"large.bin", "p.zxx", "target.bin"}));
}

void TestPackageArchive::fileChangedBetweenItsReadsIsRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem");

    // An empty problem means the member is expected to be written and then read back correctly by
    // libzip.
    QTest::newRow("unchanged") << "none"
                               << "";
    QTest::newRow("a byte changed") << "byte"
                                    << "changed while it was being copied";
    QTest::newRow("grown") << "grown"
                           << "changed while it was being copied";
    QTest::newRow("shrunk") << "shrunk"
                            << "changed while it was being copied";
}

void TestPackageArchive::fileChangedBetweenItsReadsIsRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);

    // The header's check byte comes from the checksum of the first read; a file that changes
    // before the second would make a member that no reader accepts.
    const QString source = path("a.bin");
    const QByteArray bytes = noiseBytes(200000, 3);
    writeBytes(source, bytes);
    // The key is given when the source is constructed; measure is its first full read of the file.
    PkwareFileSource file(source, password.toUtf8());
    QVERIFY(file.measure({}));

    QFile changed(source);
    QVERIFY(changed.open(QIODevice::ReadWrite));
    if (change == "byte") {
        // Flips one bit at byte 150000, leaving the size the same, so only the content check can
        // notice.
        QVERIFY(changed.seek(150000));
        QVERIFY(changed.putChar(char(bytes[150000] ^ 1)));
    } else if (change == "grown") {
        // Grows the file by one byte at offset 200000, past the original end.
        QVERIFY(changed.seek(bytes.size()));
        QVERIFY(changed.putChar('x'));
    } else if (change == "shrunk") {
        // Cuts the file down to 100000 bytes, half of what was measured.
        QVERIFY(changed.resize(100000));
    }
    changed.close();

    const QString package = path("p.zip");
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE, &error);
    QVERIFY(za);
    // create makes the libzip source that performs the second read, the one done while zip_close
    // writes the member.
    zip_source_t* data = file.create(za);
    const zip_int64_t index = zip_file_add(za, "a.bin", data, 0);
    QVERIFY(index >= 0);
    // No password is passed here; the key was already given to PkwareFileSource when it was
    // constructed.
    QCOMPARE(zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, nullptr), 0);
    const bool closed = zip_close(za) == 0;
    // After a failed close the handle is still open and must be discarded without writing, which
    // leaves no package file.
    if (!closed)
        zip_discard(za);

    QCOMPARE(file.problem(), problem);
    QCOMPARE(closed, problem.isEmpty());
    // The package exists only when the close succeeded, so a changed source never leaves behind a
    // member that no reader accepts.
    QCOMPARE(QFileInfo::exists(package), closed);
    if (closed)
        QCOMPARE(libzipReads(package, "a.bin", password), std::optional<QByteArray>(bytes));
}

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestPackageArchive)
#include "tst_packagearchive.moc"
