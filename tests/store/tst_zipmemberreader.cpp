/*
 * Writes a password-protected package of three members and damages the first, stored member in one
 * of three ways. It then checks that reading into memory, checking, extracting and copying to a
 * new package each throw an ArchiveError naming the package file and giving the data row's exact
 * problem text. A MemberReadSession must report the same damage as a failed read rather than a
 * throw, and still read another member afterwards.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"

#include "store/ArchiveError.h"
#include "store/MemberReadSession.h"
#include "store/MemberTransfer.h"
#include "store/PackageArchive.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace nw;

namespace {

const QString password = QStringLiteral("Pa55-word!x9");

// Deterministic content with every byte in 0..250; for example i = 7 gives (217 + 1) % 251 = 218.
QByteArray sampleBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 31 + i / 7) % 251));
    return bytes;
}

// Writes little-endian into bytes that already exist, so at..at+3 must lie inside the array; for
// example 0x12345678 becomes 78 56 34 12.
void setLe32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The first member is stored (a picture), so its size stands in both headers and its data right
// after its local header and the 12 bytes of its encryption header.
void damageFirstMember(const QString& file, const QString& damage, int size)
{
    QByteArray bytes = test::fileBytes(file);
    // Offsets 26 and 28 of a ZIP local header hold the name and extra-field lengths, which fix
    // where the member's data starts.
    const int nameLength = uchar(bytes[26]) | uchar(bytes[27]) << 8;
    const int extraLength = uchar(bytes[28]) | uchar(bytes[29]) << 8;
    // The first central-directory record is taken as a.png's, since a.png is the first member
    // written.
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    if (damage == QLatin1String("flipped")) {
        // With the 5-character name and no extra field, size 5000 puts the flipped byte at 30 + 5
        // + 12 + 2500 = 2547.
        const qsizetype at = 30 + nameLength + extraLength + 12 + size / 2;
        bytes[at] = char(bytes[at] ^ 0x55);
    } else {
        // "holds more" states 2500 of the 5000 bytes and "states more" states 6000. The size at
        // offset 22 of the local header and offset 24 of the central header is rewritten so both
        // agree.
        const quint32 stated = damage == QLatin1String("holds more") ? quint32(size / 2) : quint32(size + 1000);
        setLe32(bytes, 22, stated);
        setLe32(bytes, central + 24, stated);
    }
    QVERIFY(test::writeFileBytes(file, bytes));
}

} // namespace

class TestZipMemberReader : public QObject
{
    Q_OBJECT

private slots:
    void everyReaderWordsADamagedMemberAlike_data();
    void everyReaderWordsADamagedMemberAlike();
};

void TestZipMemberReader::everyReaderWordsADamagedMemberAlike_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a byte of its data flipped")
        << "flipped"
        << "member a.png is damaged (it fails its checksum; the package password opens the other members)";
    QTest::newRow("holds more than it states") << "holds more"
                                               << "member a.png holds more than its stated size";
    QTest::newRow("states more than it holds") << "states more"
                                               << "member a.png is truncated or damaged";
}

// Reading into memory, checking, extracting, reading many members through one session and
// copying into another package all tell the same damage in the same words.
void TestZipMemberReader::everyReaderWordsADamagedMemberAlike()
{
    QFETCH(QString, damage);
    QFETCH(QString, problem);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.zxx"));
    const int size = 5000;
    PackageArchive archive(file, password);
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{"a.png", sampleBytes(size)}, {"Main.xml", "<NWMainList/>"}, {"Config.xml", "<Config/>"}});
    damageFirstMember(file, damage, size);

    // Each operation must throw; reaching QFAIL means it returned normally. The name is passed to
    // QVERIFY2 so a failure says which reader disagreed.
    const std::vector<std::pair<const char*, std::function<void()>>> throwing = {
        {"read", [&] { archive.readMember("a.png"); }},
        {"check", [&] { archive.checkMember("a.png"); }},
        {"extract", [&] { archive.extractMemberToFile("a.png", dir.filePath(QStringLiteral("a.png"))); }},
        {"copy",
         [&] {
             MemberTransferJob job;
             job.sourcePath = file;
             job.targetPath = dir.filePath(QStringLiteral("copy.zxx"));
             job.password = password;
             job.newTarget = true;
             job.copies.push_back({QStringLiteral("a.png"), QStringLiteral("a.png")});
             transferMembers(job);
         }},
    };
    for (const auto& [how, operation] : throwing) {
        try {
            operation();
            QFAIL(qPrintable(QStringLiteral("%1 took a damaged member").arg(QLatin1String(how))));
        } catch (const ArchiveError& error) {
            QVERIFY2(error.filePath() == file, how);
            QCOMPARE(error.problem(), problem);
        }
    }
    // The session reports the damage in its result, prefixed with the file path and ": ". Its next
    // read of Main.xml must still succeed, so one bad member does not spoil the session.
    MemberReadSession session(file, password);
    const MemberRead read = session.readMember(QStringLiteral("a.png"));
    QVERIFY(!read.ok);
    QCOMPARE(read.error, QStringLiteral("%1: %2").arg(file, problem));
    QCOMPARE(session.readMember(QStringLiteral("Main.xml")).bytes, std::optional<QByteArray>("<NWMainList/>"));
}

QTEST_GUILESS_MAIN(TestZipMemberReader)
#include "tst_zipmemberreader.moc"
