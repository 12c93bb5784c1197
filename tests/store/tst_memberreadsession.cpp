/*
 * Tests MemberReadSession, which opens a password-protected package once and reads members by
 * name, returning ok, optional bytes and an error. The archives come from PackageArchive, from
 * libzip directly with backslash names, and from Info-ZIP, and reads are checked against
 * PackageReader. Further tests cover missing files and members, a file that is no archive, and
 * failures that name the file and member but not the password. They also check that the session
 * keeps reading the file as it was when opened, that decipherAhead changes no result, and that two
 * threads can share one session. Each test gets a fresh temporary folder from init.
 */
#include "store/MemberReadSession.h"
#include "store/PackageArchive.h"
#include "store/PackageReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <zip.h>

using namespace nw;

namespace {

const QString password = QStringLiteral("Pa55-word!x9");

// Letters 'a' to 'm' from (i * 7 + seed) % 13, so each seed and size gives repeatable,
// distinguishable text; seed 2 starts "cj".
QByteArray textBytes(int seed, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 7 + seed) % 13 + 'a'));
    return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A member stored under a name with "\", as older writers stored them.
void addWithBackslashName(const QString& path, const char* name, const QByteArray& bytes)
{
    int error = 0;
    // ZIP_CREATE opens the archive if it exists and makes it otherwise. The member is encrypted
    // with traditional PKWARE under the test password, and a member of the same name is replaced.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &error);
    QVERIFY(za);
    zip_source_t* source = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = zip_file_add(za, name, source, ZIP_FL_OVERWRITE);
    QVERIFY(index >= 0);
    QCOMPARE(zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.toLatin1().constData()), 0);
    QCOMPARE(zip_close(za), 0);
}

void flipLastByteOfData(const QString& path, const QString& member)
{
    // The member's data ends where the next local header or the central directory starts; its
    // last byte lies just before, far from the encryption header.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The first match of the name is the local header's copy, since local headers come before the
    // central directory. The next "PK" signature at least 20 bytes past the name marks where that
    // member's data ends.
    const qsizetype name = bytes.indexOf(member.toLatin1());
    QVERIFY(name > 0);
    const qsizetype next = bytes.indexOf(QByteArray("PK", 2), name + member.size() + 20);
    QVERIFY(next > 0);
    // XOR with 0x55 always changes the byte, so the member's check must fail.
    bytes[next - 1] = char(bytes[next - 1] ^ 0x55);
    // The bytes are written back at the same length, so no truncation is needed.
    file.seek(0);
    file.write(bytes);
}

} // namespace

class TestMemberReadSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsWhatThePackageReaderReads();
    void readsWhatInfoZipWrote();
    void missingFileAndMembers();
    void fileThatIsNoArchiveFailsEveryRead();
    void problemsNameTheMember_data();
    void problemsNameTheMember();
    void readsTheFileAsItWasWhenItBegan();
    void decipheringAheadReadsTheSame();
    void threadsShareASession();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestMemberReadSession::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Deflated, stored and empty members, names in either form, read in any order and again.
void TestMemberReadSession::readsWhatThePackageReaderReads()
{
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    const std::vector<MemberWrite> writes = {
        {"Main.xml", textBytes(1, 5000)},         {"Rich\\rch1.Mzx", textBytes(2, 100000)},
        {"\\Pic\\photo.jpg", textBytes(3, 3000)}, // stored, not deflated
        {"Syn/syn4.syn", QByteArray()},           {"Spr/spr5", QByteArray("\x00\x01\xff\xfe", 4)},
    };
    archive.writeMembers(writes);
    // This member is added afterwards through libzip, so its stored name keeps the backslash.
    addWithBackslashName(path("p.zxx"), "Cat\\ct9.xml", textBytes(9, 700));

    MemberReadSession session(path("p.zxx"), password);
    QVERIFY(session.opened().ok);
    const PackageReader reader(path("p.zxx"), password);
    // Each name reaches its member whatever the separators or leading separator, and Main.xml is
    // read twice to show a repeated read gives the same bytes.
    const QStringList names = {"Spr\\spr5",     "Main.xml",       "/Rich/rch1.Mzx", "Pic/photo.jpg",
                               "Syn\\syn4.syn", "\\Cat\\ct9.xml", "Cat/ct9.xml",    "Main.xml"};
    for (const QString& name : names) {
        const MemberRead read = session.readMember(name);
        QVERIFY2(read.ok, qPrintable(read.error));
        QVERIFY2(read.bytes.has_value(), qPrintable(name));
        QCOMPARE(read.bytes, reader.readMember(name).bytes);
    }
    QCOMPARE(session.readMember("Rich/rch1.Mzx").bytes, std::optional<QByteArray>(textBytes(2, 100000)));
    QCOMPARE(session.readMember("Cat/ct9.xml").bytes, std::optional<QByteArray>(textBytes(9, 700)));
}

void TestMemberReadSession::readsWhatInfoZipWrote()
{
    // The test is skipped where Info-ZIP is absent; it runs in "in" so members get relative names,
    // and -P sets the password.
    const QString zip = QStringLiteral("/usr/bin/zip");
    if (!QFileInfo::exists(zip))
        QSKIP("Info-ZIP zip is not installed");
    QVERIFY(QDir(dir_->path()).mkpath("in/Rich"));
    writeBytes(path("in/Main.xml"), "<nwItems/>\r\n");
    writeBytes(path("in/Rich/rch7.Mzx"), textBytes(7, 20000));
    QProcess process;
    process.setWorkingDirectory(path("in"));
    process.start(zip, {"-q", "-r", "-P", password, "../z.zxx", "Main.xml", "Rich"});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);

    MemberReadSession session(path("z.zxx"), password);
    QCOMPARE(session.readMember("Main.xml").bytes, std::optional<QByteArray>("<nwItems/>\r\n"));
    QCOMPARE(session.readMember("Rich\\rch7.Mzx").bytes, std::optional<QByteArray>(textBytes(7, 20000)));
}

void TestMemberReadSession::missingFileAndMembers()
{
    // A package file that does not exist still opens ok; every member of it is absent, which is ok
    // with no bytes rather than a failure.
    MemberReadSession none(path("none.zxx"), password);
    QVERIFY(none.opened().ok);
    const MemberRead missing = none.readMember("Main.xml");
    QVERIFY(missing.ok);
    QVERIFY(!missing.bytes);

    PackageArchive archive(path("p.zxx"), password);
    archive.writeMembers({{"Main.xml", "x"}});
    MemberReadSession session(path("p.zxx"), password);
    const MemberRead absent = session.readMember("Rich/rch1.Mzx");
    QVERIFY(absent.ok);
    QVERIFY(!absent.bytes);
    // An empty name finds no member.
    QVERIFY(!session.readMember(QString()).bytes);
}

void TestMemberReadSession::fileThatIsNoArchiveFailsEveryRead()
{
    writeBytes(path("text.zxx"), "this is no archive at all");
    MemberReadSession session(path("text.zxx"), password);
    // Opening fails with an error that names the file, and every later read fails with no bytes.
    QVERIFY(!session.opened().ok);
    QVERIFY(session.opened().error.contains(path("text.zxx")));
    const MemberRead read = session.readMember("Main.xml");
    QVERIFY(!read.ok);
    QVERIFY(!read.bytes);
}

void TestMemberReadSession::problemsNameTheMember_data()
{
    QTest::addColumn<QString>("problem");
    QTest::newRow("wrong password") << "wrong password";
    QTest::newRow("flipped byte") << "flipped byte";
    QTest::newRow("beyond the size limit") << "size limit";
}

// A member that cannot be read whole is a failure naming the file and the member, never bytes.
void TestMemberReadSession::problemsNameTheMember()
{
    QFETCH(QString, problem);
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"Rich/rch1.Mzx", textBytes(1, 50000)}, {"Main.xml", textBytes(2, 100)}});
    QString readPassword = password;
    // The size-limit row reads with a limit of 40000, below the 50000-byte member.
    qint64 limit = PackageArchive::defaultMemberSizeLimit;
    if (problem == "wrong password")
        readPassword = QStringLiteral("something else");
    else if (problem == "flipped byte")
        flipLastByteOfData(path("p.zxx"), "Rich/rch1.Mzx");
    else
        limit = 40000;

    MemberReadSession session(path("p.zxx"), readPassword, limit);
    const MemberRead read = session.readMember("Rich\\rch1.Mzx");
    QVERIFY(!read.ok);
    QVERIFY(!read.bytes);
    QVERIFY2(read.error.contains(path("p.zxx")) && read.error.contains("Rich/rch1.Mzx"), qPrintable(read.error));
    // The error text must never carry the password.
    QVERIFY(!read.error.contains(password));
    // Damage to one member spoils no other member read through the same session.
    if (problem == "flipped byte")
        QVERIFY(session.readMember("Main.xml").bytes);
}

// A package saved meanwhile is replaced by rename; the session goes on reading the old file.
void TestMemberReadSession::readsTheFileAsItWasWhenItBegan()
{
    PackageArchive archive(path("p.zxx"), password);
    archive.writeMembers({{"Main.xml", "old"}, {"Config.xml", "old config"}});
    MemberReadSession session(path("p.zxx"), password);
    // The archive writes the package anew while the session is open; the session still returns the
    // old bytes, and only a new session sees the new ones.
    archive.writeMembers({{"Main.xml", "new"}});
    QCOMPARE(session.readMember("Main.xml").bytes, std::optional<QByteArray>("old"));
    QCOMPARE(MemberReadSession(path("p.zxx"), password).readMember("Main.xml").bytes, std::optional<QByteArray>("new"));
}

// Members of many sizes, so that they are deciphered side by side and each one ends while others
// go on; one of them damaged, one stored, one empty, one missing.
void TestMemberReadSession::decipheringAheadReadsTheSame()
{
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    std::vector<MemberWrite> writes;
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("Rich/rch%1.Mzx").arg(i);
        // Sizes of 1 + i * i * 97 run from 1 byte (i = 0) to 35018 (i = 19); i = 3 is empty, and i
        // = 12 gives the 13969 bytes checked at the end.
        writes.push_back({name, i == 3 ? QByteArray() : textBytes(i, 1 + i * i * 97)});
        names.append(name);
    }
    writes.push_back({"Pic/photo.jpg", textBytes(30, 3000)}); // stored
    names << "Pic/photo.jpg"
          << "Rich/missing.Mzx";
    archive.writeMembers(writes);
    flipLastByteOfData(path("p.zxx"), "Rich/rch7.Mzx");

    MemberReadSession plain(path("p.zxx"), password);
    MemberReadSession ahead(path("p.zxx"), password);
    // Both sessions get the same names, including the damaged, stored, empty and missing ones, and
    // every field must match, error text too.
    ahead.decipherAhead(names);
    for (const QString& name : names) {
        const MemberRead expected = plain.readMember(name);
        const MemberRead read = ahead.readMember(name);
        QCOMPARE(read.ok, expected.ok);
        QCOMPARE(read.error, expected.error);
        QCOMPARE(read.bytes, expected.bytes);
    }
    // Reading the damaged member again still fails, so a failure does not turn into bytes on a
    // later read.
    QVERIFY(!ahead.readMember("Rich/rch7.Mzx").ok);
    QCOMPARE(ahead.readMember("Rich/rch12.Mzx").bytes, std::optional<QByteArray>(textBytes(12, 1 + 144 * 97)));
}

void TestMemberReadSession::threadsShareASession()
{
    PackageArchive archive(path("p.zxx"), password);
    archive.SelectZipMode(ZipMode::Members);
    std::vector<MemberWrite> writes;
    for (int i = 0; i < 400; ++i)
        writes.push_back({QStringLiteral("Rich/rch%1.Mzx").arg(i), textBytes(i, 200 + i * 31)});
    archive.writeMembers(writes);

    MemberReadSession session(path("p.zxx"), password);
    // Each thread reads every other member, half of them deciphered ahead in batches.
    std::array<int, 2> wrong{};
    const auto read = [&](int thread) {
        // Thread 0 takes blocks of 8 starting at 0, 16, 32 and so on, and thread 1 takes those
        // starting at 8, 24 and so on, so together they cover all 400 members once. Blocks whose
        // start % 32 is below 16 (0, 8, 32, 40 ...) are deciphered ahead first.
        for (int first = thread * 8; first < 400; first += 16) {
            QStringList names;
            for (int i = first; i < first + 8; ++i)
                names.append(QStringLiteral("Rich/rch%1.Mzx").arg(i));
            if (first % 32 < 16)
                session.decipherAhead(names);
            for (int i = first; i < first + 8; ++i) {
                // Wrong reads are counted per thread and checked after join.
                if (session.readMember(names[i - first]).bytes != std::optional<QByteArray>(textBytes(i, 200 + i * 31)))
                    ++wrong[std::size_t(thread)];
            }
        }
    };
    // Thread 1 runs beside the main thread's own pass, and join waits for it before the counts are
    // checked.
    std::thread other(read, 1);
    read(0);
    other.join();
    QCOMPARE(wrong[0], 0);
    QCOMPARE(wrong[1], 0);
}

QTEST_MAIN(TestMemberReadSession)
#include "tst_memberreadsession.moc"
