#include "CliTestSupport.h"
#include "SmallFileSystem.h"
#include "TestPackages.h"
#include "ToolRun.h"

#include "cli/CommandOptions.h"
#include "store/AppSettings.h"
#include "store/ItemRecords.h"
#include "store/MainList.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/PackageLock.h"
#include "store/Passwords.h"
#include "store/StoredText.h"
#include "types/archive/ArchiveStorage.h"
#include "types/calendar/CalendarStorage.h"
#include "types/catalog/CatalogStorage.h"
#include "types/rich/RichStorage.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadStorage.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace nw;
using test::nwtool;
using test::ToolRun;

namespace {

// Dates are stored as "yyyy\MM\dd", so their backslashes come out doubled in TSV.
QString tsvToday()
{
    return test::todayStoredDate().replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

QString tsvRow(int id, int parent, int type, int icon, int encoded, bool isProtected, const QString& tsvCaption)
{
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%8")
        .arg(id)
        .arg(parent)
        .arg(type)
        .arg(icon)
        .arg(encoded)
        .arg(isProtected ? 1 : 0)
        .arg(tsvCaption, tsvToday());
}

QStringList firstFields(const QStringList& tsvLines)
{
    QStringList ids;
    for (const QString& line : tsvLines)
        ids << line.section(QLatin1Char('\t'), 0, 0);
    return ids;
}

std::optional<TNodeData> storedRecord(const QString& packagePath, qint32 itemId)
{
    TXMLNWRootListDef list = LoadMainList(test::readMember(packagePath, QStringLiteral("Main.xml")));
    const int position = findRecordPosition(itemId, list);
    return position < 0 ? std::nullopt : ReadItemRecord(position, list);
}

// The real program, copied into the program folder so that its settings and backups land there.
QString installedTool(const QString& programFolder)
{
    const QString tools = qEnvironmentVariable("NW_TEST_TOOLS");
    if (tools.isEmpty())
        return {};
    const QString copy = programFolder + QStringLiteral("/nwtool");
    QFile::remove(copy);
    if (!QFile::copy(tools + QStringLiteral("/nwtool"), copy))
        return {};
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    return copy;
}

struct ProcessRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProcessRun runProcess(QProcess& process, const QString& program, const QStringList& arguments,
                      const QByteArray& input = {})
{
    process.start(program, arguments);
    ProcessRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Sets the process's current folder for as long as it lives.
class CurrentFolderScope
{
public:
    explicit CurrentFolderScope(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolderScope() { QDir::setCurrent(previous_); }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    QString previous_;
};

// Every file below the folder, by its path relative to it.
QSet<QString> filesBelow(const QString& folder)
{
    QSet<QString> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(root.relativeFilePath(it.next()));
    return files;
}

// The last-write time archive fixtures give their files, to the second as entries keep it.
QDateTime archivedFileTime()
{
    return QDateTime(QDate(2019, 7, 14), QTime(13, 45, 30));
}

bool writeArchivedFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return test::writeFileBytes(path, bytes) && file.open(QIODevice::ReadWrite) &&
           file.setFileTime(archivedFileTime(), QFileDevice::FileModificationTime);
}

// A folder tree as people have them: a dot file, a name with a tab, a sparse file beyond 4 GiB,
// a nested folder and a name in scripts Windows-1252 cannot hold; every file dated
// archivedFileTime(). False when it cannot be made.
bool buildCatalogTree(const QString& root)
{
    const QString deeper = root + QStringLiteral("/nested/deeper");
    if (!QDir().mkpath(deeper))
        return false;
    const QString big = root + QStringLiteral("/big.iso");
    QFile sparse(big);
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(5'000'000'123) ||
        !sparse.setFileTime(archivedFileTime(), QFileDevice::FileModificationTime))
        return false;
    return writeArchivedFile(root + QStringLiteral("/.dot"), "dot") &&
           writeArchivedFile(root + QStringLiteral("/a.txt"), "hello") &&
           writeArchivedFile(root + QStringLiteral("/tab\tname"), "") &&
           writeArchivedFile(root + QStringLiteral("/nested/b.bin"), "bb") &&
           writeArchivedFile(deeper + QStringLiteral("/\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c.txt"),
                             "seven b");
}

// nwtool show's lines of a catalog with the times of folders, which are the time of their scan,
// checked to lie between the two moments and replaced by "scanned"; one outside stays as it is.
QStringList withScanTimes(const QStringList& lines, const QDateTime& from, const QDateTime& to)
{
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    const QString earliest = from.toString(format);
    const QString latest = to.toString(format);
    QStringList result;
    for (const QString& line : lines) {
        QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 5 && fields[0] == QLatin1String("folder") && fields[3] >= earliest && fields[3] <= latest)
            fields[3] = QStringLiteral("scanned");
        result << fields.join(QLatin1Char('\t'));
    }
    return result;
}

// Bytes deflate cannot shrink, so a member of them takes its size on disk.
QByteArray noiseBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = char(random.generate() & 0xff);
    return bytes;
}

// The commands that change a package with content of their own, each of which must reach the
// package in one commit.
QStringList changeCommands()
{
    return {QStringLiteral("add document"), QStringLiteral("add archive"), QStringLiteral("import archive"),
            QStringLiteral("import iCalendar"), QStringLiteral("import branch")};
}

// An iCalendar file of many events whose summaries deflate cannot shrink.
QByteArray noisyICalendar(int events)
{
    QByteArray text("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n");
    for (int i = 0; i < events; ++i) {
        text += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@test\r\nDTSTART:20260105T0900" +
                QByteArray::number(10 + i % 50) + "\r\nDTEND:20260105T1000" + QByteArray::number(10 + i % 50) +
                "\r\nSUMMARY:" + noiseBytes(45, quint32(i)).toBase64() + "\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

enum class Fixture
{
    Missing,
    TextFile,
    Truncated,
    WrongPackagePassword,
    CorruptMain,
    FailingWrite
};

} // namespace

Q_DECLARE_METATYPE(Fixture)

class TestNwtool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void usage_data();
    void usage();
    void newPackage_data();
    void newPackage();
    void addItem_data();
    void addItem();
    void addBuildsTreeDepthFirst();
    void treeFollowsRecordOrder();
    void treeOfCraftedItemLists_data();
    void treeOfCraftedItemLists();
    void tsvEscaping_data();
    void tsvEscaping();
    void protectedChildren_data();
    void protectedChildren();
    void addRefusal_data();
    void addRefusal();
    void listMembers();
    void catMember_data();
    void catMember();
    void verify_data();
    void verify();
    void unreadablePackage_data();
    void unreadablePackage();
    void addKeepsAnUnreadableConfig();
    void addRefusesAPackageOpenInTheProgram();
    void showPrintsTheDocumentAddedFromAFile_data();
    void showPrintsTheDocumentAddedFromAFile();
    void showPrintsAPlainTextMember_data();
    void showPrintsAPlainTextMember();
    void addFromFileIsOneChange_data();
    void addFromFileIsOneChange();
    void showReportsADamagedDocument();
    void addFromRtfNamesAPictureItCannotRead();
    void showRefusesAMemberBeyondTheLimit();
    void verifyStreamsArchiveEntriesBeyondTheLimit();
    void showNeedsTheProtectedItemsPassword();
    void everyKindNeedsItsPasswordToBeShown_data();
    void everyKindNeedsItsPasswordToBeShown();
    void showAndFromRefuseWhatIsNoDocument();
    void syntaxItemFromAFile_data();
    void syntaxItemFromAFile();
    void showPrintsASyntaxItemAsHtml();
    void showPrintsASheetsValuesOrFormulas();
    void realProgramReadsPasswordDescriptor();
    void killedChangesLeaveAWholePackage_data();
    void killedChangesLeaveAWholePackage();
    void changingCommandsAreOneCommit_data();
    void changingCommandsAreOneCommit();
    void addSavesIntoThePackageItOpened_data();
    void addSavesIntoThePackageItOpened();
    void contactsTravelThroughCsvAndVCard();
    void outputShowsWhatTerminalsWouldObey_data();
    void outputShowsWhatTerminalsWouldObey();
    void contactImportRefusal_data();
    void contactImportRefusal();
    void contactExportLeavesOutProtectedItems();
    void keyNoteNotesBecomeItems();
    void branchTravelsBetweenPackages();
    void searchFindsHits_data();
    void searchFindsHits();
    void calendarShowPrintsEntriesAndOccurrences();
    void calendarsExchangeICalendarFiles();
    void archiveItemsThroughAddImportAndShow();
    void archiveImportRefusal_data();
    void archiveImportRefusal();
    void extractArchiveEntry_data();
    void extractArchiveEntry();
    void archiveNeedsItsPassword_data();
    void archiveNeedsItsPassword();
    void catalogThroughAddImportAndShow_data();
    void catalogThroughAddImportAndShow();
    void catalogScanRefusal_data();
    void catalogScanRefusal();
    void catalogNeedsItsPassword_data();
    void catalogNeedsItsPassword();
    void catalogScanNamesUnreadableFolders();

private:
    QString workFile(const QString& name) const { return work_->filePath(name); }
    // A new package made by the tool; empty when that failed.
    QString makePackage(const QString& name = QStringLiteral("p"));
    // Adds through the tool and gives the ID it printed, or -1.
    int add(const QString& package, const QStringList& arguments);
    // Archive items 1 (with the password, when one is given) and 2 holding entries 1 and 2, and a
    // folder 3; entry 1 holds archivedBytes() under the stored name. Built by the store, so the
    // name can be one the tool would never store. Empty when that failed.
    QString archiveFixture(const QString& storedName, const QString& password = {});
    static QByteArray archivedBytes() { return QByteArrayLiteral("stored\tbytes\r\n\0end"); }
    // Catalog item 1 scanned from catalogTree(), and item 2, protected by "pw" when asked, scanned
    // from the same tree. Empty when that failed.
    QString catalogFixture(bool secondProtected);
    // A package in the folder made ready for one of the changing commands of changeCommands(),
    // and the command's arguments; the files it reads lie in the work folder. Empty when that
    // failed.
    QString changeFixture(const QString& command, const QString& folder, QStringList& arguments);

    std::unique_ptr<test::ProgramFolderScope> program_;
    std::unique_ptr<QTemporaryDir> work_;
};

void TestNwtool::init()
{
    program_ = std::make_unique<test::ProgramFolderScope>();
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(program_->isValid());
    QVERIFY(work_->isValid());
}

void TestNwtool::cleanup()
{
    PackageArchive::failWritesAfterForTesting(-1);
    work_.reset();
    program_.reset();
}

QString TestNwtool::makePackage(const QString& name)
{
    const ToolRun run = nwtool({QStringLiteral("new"), workFile(name)});
    if (run.exitCode != cli::ExitOk) {
        qWarning() << "nwtool new failed:" << run.err;
        return {};
    }
    return workFile(name + QStringLiteral(".zxx"));
}

int TestNwtool::add(const QString& package, const QStringList& arguments)
{
    const ToolRun run = nwtool(QStringList{QStringLiteral("add"), package} + arguments);
    bool ok = false;
    const int id = run.out.trimmed().toInt(&ok);
    if (run.exitCode != cli::ExitOk || !ok || !run.err.isEmpty()) {
        qWarning() << "nwtool add" << arguments << "gave" << run.exitCode << run.out << run.err;
        return -1;
    }
    return id;
}

QString TestNwtool::archiveFixture(const QString& storedName, const QString& password)
{
    const QString source = workFile(QStringLiteral("archived.bin"));
    const QString other = workFile(QStringLiteral("other.bin"));
    if (!writeArchivedFile(source, archivedBytes()) || !writeArchivedFile(other, "other"))
        return {};
    const QString path = workFile(QStringLiteral("archive.zxx"));
    Package package(test::packageOptions());
    package.OpenPackage(path);
    const TNodeData first = test::addItem(package, QStringLiteral("Files"), QStringLiteral("Archive"), 0, password);
    const TNodeData second = test::addItem(package, QStringLiteral("Other"), QStringLiteral("Archive"));
    test::addItem(package, QStringLiteral("Folder"), QStringLiteral("Folder/Directory"));
    ArchiveStorage storage(package);
    if (!storage.LoadPart().ok)
        return {};
    std::optional<rArchive> entry = storage.newEntry(source, first.ItemID);
    if (!entry)
        return {};
    entry->FileName = storedName;
    if (!storage.files().storeFile(source, entry->ItemID).ok)
        return {};
    storage.AddRecord(*entry);
    if (!storage.AddEntry(other, second.ItemID).ok || !package.SavePackage(withoutExtension(path)).ok)
        return {};
    return path;
}

QString TestNwtool::catalogFixture(bool secondProtected)
{
    const QString tree = workFile(QStringLiteral("tree"));
    const QString package = makePackage();
    if (!buildCatalogTree(tree) || package.isEmpty())
        return {};
    const QString password = workFile(QStringLiteral("new-password"));
    if (!test::writeFileBytes(password, "pw\n"))
        return {};
    for (int id = 1; id <= 2; ++id) {
        QStringList arguments{QStringLiteral("add"),    package,
                              QStringLiteral("--type"), QStringLiteral("Catalog"),
                              QStringLiteral("--name"), QStringLiteral("Discs"),
                              QStringLiteral("--from"), tree};
        if (id == 2 && secondProtected)
            arguments << QStringLiteral("--password-file") << password;
        const ToolRun run = nwtool(arguments);
        if (run.exitCode != cli::ExitOk || run.outLines().value(0) != QString::number(id))
            return {};
    }
    return QFile::remove(password) ? package : QString();
}

QString TestNwtool::changeFixture(const QString& command, const QString& folder, QStringList& arguments)
{
    const QString package = folder + QStringLiteral("/p.zxx");
    if (nwtool({QStringLiteral("new"), package}).exitCode != cli::ExitOk)
        return {};
    const QString first = workFile(QStringLiteral("first.bin"));
    const QString second = workFile(QStringLiteral("second.bin"));
    if (!test::writeFileBytes(first, noiseBytes(64 * 1024, 1)) ||
        !test::writeFileBytes(second, noiseBytes(64 * 1024, 2)))
        return {};
    if (command == QLatin1String("add document")) {
        const QString text = workFile(QStringLiteral("text.txt"));
        if (!test::writeFileBytes(text, noiseBytes(48 * 1024, 3).toBase64()))
            return {};
        arguments = QStringList{QStringLiteral("add"),    package,
                                QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("Notes"),
                                QStringLiteral("--from"), text};
    } else if (command == QLatin1String("add archive")) {
        arguments = QStringList{QStringLiteral("add"),    package,
                                QStringLiteral("--type"), QStringLiteral("Archive"),
                                QStringLiteral("--name"), QStringLiteral("Files"),
                                QStringLiteral("--from"), first,
                                QStringLiteral("--from"), second};
    } else if (command == QLatin1String("import archive")) {
        if (add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                          QStringLiteral("Files")}) != 1)
            return {};
        arguments = QStringList{QStringLiteral("import"), package, QStringLiteral("1"), first, second};
    } else if (command == QLatin1String("import iCalendar")) {
        const QString diary = workFile(QStringLiteral("diary.ics"));
        if (add(package, {QStringLiteral("--type"), QStringLiteral("Calendar"), QStringLiteral("--name"),
                          QStringLiteral("Diary")}) != 1 ||
            !test::writeFileBytes(diary, noisyICalendar(1000)))
            return {};
        arguments = QStringList{QStringLiteral("import"), package, QStringLiteral("1"), diary};
    } else {
        // A branch of a folder and 30 documents, as an export writes one.
        QList<test::RecordFixture> records{{1, 0, QStringLiteral("Branch"), FolderItem}};
        std::vector<std::pair<QString, QByteArray>> members;
        for (int id = 2; id <= 31; ++id) {
            records.append({id, 1, QStringLiteral("Doc %1").arg(id), DocumentItem});
            members.emplace_back(QStringLiteral("Rich/rch%1.Mzx").arg(id), noiseBytes(2048, quint32(id)));
        }
        members.emplace_back(QStringLiteral("Main.xml"), test::mainListWith(records));
        const QString branch = workFile(QStringLiteral("branch.zxx"));
        QFile::remove(branch);
        test::writeMembers(branch, members);
        arguments = QStringList{QStringLiteral("import"), package, QStringLiteral("0"), branch};
    }
    return package;
}

void TestNwtool::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outStart"); // empty: nothing on stdout, one line on stderr

    for (const char* command :
         {"new", "add", "tree", "show", "export", "import", "search", "extract", "ls", "cat", "verify"}) {
        const QString name = QString::fromLatin1(command);
        QTest::addRow("%s --help", command)
            << QStringList{name, QStringLiteral("--help")} << 0 << QStringLiteral("Usage: nwtool %1").arg(name);
    }
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("Usage: nwtool COMMAND");
    QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("Usage: nwtool COMMAND");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("rm"), QStringLiteral("x.zxx")} << 2 << QString();
    QTest::newRow("missing argument") << QStringList{QStringLiteral("tree")} << 2 << QString();
    QTest::newRow("extra argument") << QStringList{QStringLiteral("ls"), QStringLiteral("a.zxx"), QStringLiteral("b")}
                                    << 2 << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("tree"), QStringLiteral("--xml"),
                                                   QStringLiteral("a.zxx")}
                                    << 2 << QString();
}

void TestNwtool::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outStart);

    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    if (outStart.isEmpty()) {
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().size(), 1);
    } else {
        QVERIFY2(QString::fromUtf8(run.out).startsWith(outStart), run.out.constData());
        QCOMPARE(run.err, QByteArray());
    }
}

void TestNwtool::newPackage_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("existing"); // bytes of a file already at the target; null: none
    QTest::addColumn<int>("exitCode");

    QTest::newRow("name without extension") << QStringLiteral("p") << QByteArray() << 0;
    QTest::newRow("name with extension") << QStringLiteral("p.zxx") << QByteArray() << 0;
    QTest::newRow("file already there") << QStringLiteral("p") << QByteArray("precious") << 2;
    QTest::newRow("folder missing") << QStringLiteral("no-such-folder/p") << QByteArray() << 2;
}

void TestNwtool::newPackage()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, existing);
    QFETCH(int, exitCode);

    const QString file = workFile(withoutExtension(argument) + QStringLiteral(".zxx"));
    if (!existing.isNull())
        QVERIFY(test::writeFileBytes(file, existing));

    const ToolRun run = nwtool({QStringLiteral("new"), workFile(argument)});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.contains(QFile::encodeName(file)), run.err.constData());
        QCOMPARE(QFile::exists(file), !existing.isNull());
        if (!existing.isNull())
            QCOMPARE(test::fileBytes(file), existing);
        return;
    }
    QCOMPARE(run.outLines(), QStringList{file});
    QCOMPARE(run.err, QByteArray());

    PackageArchive archive(file, AppSettings::defaultPackagePassword());
    QStringList names = archive.memberNames();
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("Config.xml"), QStringLiteral("Main.xml")}));
    const TXMLNWRootListDef list = LoadMainList(test::readMember(file, QStringLiteral("Main.xml")));
    QVERIFY(!list.isDamaged());
    QCOMPARE(list.count(), 0);
    QCOMPARE(nwtool({QStringLiteral("tree"), file}).out, QByteArray());
    QCOMPARE(nwtool({QStringLiteral("verify"), file}).exitCode, 0);
}

void TestNwtool::addItem_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("settings"); // nwConfig.ini; empty: no file
    QTest::addColumn<int>("itemType");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("tsvCaption");
    QTest::addColumn<QList<int>>("counters"); // document, contact, calendar

    const QStringList lang0{QStringLiteral("--language"), QStringLiteral("0")};
    const QStringList lang1{QStringLiteral("--language"), QStringLiteral("1")};
    const QStringList lang2{QStringLiteral("--language"), QStringLiteral("2")};
    const QString iniLanguage1 = QStringLiteral("[Fonts]\nLanguage=1\n");
    const QString iniLanguage2 = QStringLiteral("[Fonts]\nLanguage=2\n");

    QTest::newRow("Folder/Directory, language 0")
        << QStringLiteral("Folder/Directory") << QStringLiteral("Top") << lang0 << QString() << 3 << 0 << 1
        << QStringLiteral("Top") << QList<int>{0, 0, 0};
    QTest::newRow("Document, language 1") << QStringLiteral("Document") << QStringLiteral("Notes") << lang1 << QString()
                                          << 0 << 1 << 2 << QStringLiteral("Notes") << QList<int>{1, 0, 0};
    QTest::newRow("Contact, language 2") << QStringLiteral("Contact") << QStringLiteral("Ann") << lang2 << QString()
                                         << 1 << 2 << 0 << QStringLiteral("Ann") << QList<int>{0, 1, 0};
    QTest::newRow("Calendar") << QStringLiteral("Calendar") << QStringLiteral("Diary") << lang0 << QString() << 2 << 16
                              << 1 << QStringLiteral("Diary") << QList<int>{0, 0, 1};
    QTest::newRow("Syntax Highlighter") << QStringLiteral("Syntax Highlighter") << QStringLiteral("main.cpp") << lang0
                                        << QString() << 4 << 85 << 1 << QStringLiteral("main.cpp")
                                        << QList<int>{0, 0, 0};
    QTest::newRow("Archive") << QStringLiteral("Archive") << QStringLiteral("Files") << lang0 << QString() << 5 << 76
                             << 1 << QStringLiteral("Files") << QList<int>{0, 0, 0};
    QTest::newRow("Spreadsheet") << QStringLiteral("Spreadsheet") << QStringLiteral("Sums") << lang0 << QString() << 6
                                 << 103 << 1 << QStringLiteral("Sums") << QList<int>{0, 0, 0};
    QTest::newRow("Catalog") << QStringLiteral("Catalog") << QStringLiteral("Discs") << lang0 << QString() << 7 << 70
                             << 1 << QStringLiteral("Discs") << QList<int>{0, 0, 0};
    QTest::newRow("--icon replaces the default")
        << QStringLiteral("Document") << QStringLiteral("Pinned")
        << (lang0 + QStringList{QStringLiteral("--icon"), QStringLiteral("42")}) << QString() << 0 << 42 << 1
        << QStringLiteral("Pinned") << QList<int>{1, 0, 0};
    QTest::newRow("no Language anywhere: mode 0")
        << QStringLiteral("Document") << QStringLiteral("Plain") << QStringList() << QString() << 0 << 1 << 1
        << QStringLiteral("Plain") << QList<int>{1, 0, 0};
    QTest::newRow("Language 1 from nwConfig.ini")
        << QStringLiteral("Document") << QStringLiteral("Wide") << QStringList() << iniLanguage1 << 0 << 1 << 2
        << QStringLiteral("Wide") << QList<int>{1, 0, 0};
    QTest::newRow("Language 2 from nwConfig.ini")
        << QStringLiteral("Document") << QStringLiteral("Raw") << QStringList() << iniLanguage2 << 0 << 1 << 0
        << QStringLiteral("Raw") << QList<int>{1, 0, 0};
    QTest::newRow("--language wins over nwConfig.ini")
        << QStringLiteral("Document") << QStringLiteral("Given") << lang0 << iniLanguage2 << 0 << 1 << 1
        << QStringLiteral("Given") << QList<int>{1, 0, 0};
    QTest::newRow("name Windows-1252 cannot hold")
        << QStringLiteral("Document") << QStringLiteral("Ωmega ✓") << lang0 << QString() << 0 << 1 << 2
        << QStringLiteral("Ωmega ✓") << QList<int>{1, 0, 0};
    QTest::newRow("empty name") << QStringLiteral("Folder/Directory") << QString() << lang1 << QString() << 3 << 0 << 2
                                << QStringLiteral("Un-Named Node") << QList<int>{0, 0, 0};
}

void TestNwtool::addItem()
{
    QFETCH(QString, typeName);
    QFETCH(QString, caption);
    QFETCH(QStringList, options);
    QFETCH(QString, settings);
    QFETCH(int, itemType);
    QFETCH(int, icon);
    QFETCH(int, marker);
    QFETCH(QString, tsvCaption);
    QFETCH(QList<int>, counters);

    if (!settings.isEmpty())
        QVERIFY(program_->writeSettings(settings));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());

    const ToolRun added = nwtool(QStringList{QStringLiteral("add"), package, QStringLiteral("--type"), typeName,
                                             QStringLiteral("--name"), caption} +
                                 options);
    QCOMPARE(added.err, QByteArray());
    QCOMPARE(added.exitCode, 0);
    QCOMPARE(added.out, QByteArray("1\n"));

    const ToolRun tree = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tree.exitCode, 0);
    QCOMPARE(tree.err, QByteArray());
    QCOMPARE(tree.outLines(), QStringList{tsvRow(1, 0, itemType, icon, marker, false, tsvCaption)});

    // The counters the dialog keeps reach Config.xml, and the next ID follows.
    Package reopened(test::packageOptions());
    reopened.OpenPackage(package);
    QCOMPARE(reopened.counters().item, 1);
    QCOMPARE((QList<int>{reopened.counters().document, reopened.counters().contact, reopened.counters().calendar}),
             counters);
    QCOMPARE(add(package, {QStringLiteral("--type"), typeName, QStringLiteral("--name"), QStringLiteral("next")}), 2);
}

void TestNwtool::addBuildsTreeDepthFirst()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QStringList lang0{QStringLiteral("--language"), QStringLiteral("0")};
    auto item = [&](const QString& type, const QString& name, int parent) {
        QStringList arguments{QStringLiteral("--type"), type, QStringLiteral("--name"), name};
        if (parent != 0)
            arguments << QStringLiteral("--parent") << QString::number(parent);
        return add(package, arguments + lang0);
    };
    QCOMPARE(item(QStringLiteral("Folder/Directory"), QStringLiteral("Projects"), 0), 1);
    QCOMPARE(item(QStringLiteral("Document"), QStringLiteral("Plan"), 1), 2);
    QCOMPARE(item(QStringLiteral("Contact"), QStringLiteral("People"), 0), 3);
    QCOMPARE(item(QStringLiteral("Calendar"), QStringLiteral("Dates"), 2), 4);
    QCOMPARE(item(QStringLiteral("Syntax Highlighter"), QStringLiteral("build.sh"), 1), 5);
    QCOMPARE(item(QStringLiteral("Spreadsheet"), QStringLiteral("Costs"), 3), 6);

    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tsv.exitCode, 0);
    QCOMPARE(tsv.outLines(), (QStringList{
                                 tsvRow(1, 0, 3, 0, 1, false, QStringLiteral("Projects")),
                                 tsvRow(2, 1, 0, 1, 1, false, QStringLiteral("Plan")),
                                 tsvRow(4, 2, 2, 16, 1, false, QStringLiteral("Dates")),
                                 tsvRow(5, 1, 4, 85, 1, false, QStringLiteral("build.sh")),
                                 tsvRow(3, 0, 1, 2, 1, false, QStringLiteral("People")),
                                 tsvRow(6, 3, 6, 103, 1, false, QStringLiteral("Costs")),
                             }));

    const ToolRun plain = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(plain.outLines(), (QStringList{
                                   QStringLiteral("Projects  [1, Folder/Directory]"),
                                   QStringLiteral("  Plan  [2, Document]"),
                                   QStringLiteral("    Dates  [4, Calendar]"),
                                   QStringLiteral("  build.sh  [5, Syntax Highlighter]"),
                                   QStringLiteral("People  [3, Contact]"),
                                   QStringLiteral("  Costs  [6, Spreadsheet]"),
                               }));
    QCOMPARE(nwtool({QStringLiteral("verify"), package}).exitCode, 0);
}

void TestNwtool::treeFollowsRecordOrder()
{
    // Records out of ID order, as moves and imports leave them: record order decides, not IDs.
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    test::writeMembers(package, {{QStringLiteral("Main.xml"), test::mainListWith({
                                                                  {10, 0, QStringLiteral("First"), 3},
                                                                  {3, 0, QStringLiteral("Second"), 0},
                                                                  {8, 10, QStringLiteral("First.b"), 0},
                                                                  {5, 8, QStringLiteral("First.b.x"), 12},
                                                                  {6, 10, QStringLiteral("First.a"), 0},
                                                                  {1, 3, QStringLiteral("Second.a"), 1},
                                                              })}});

    const ToolRun plain = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(plain.err, QByteArray());
    QCOMPARE(plain.outLines(), (QStringList{
                                   QStringLiteral("First  [10, Folder/Directory]"),
                                   QStringLiteral("  First.b  [8, Document]"),
                                   QStringLiteral("    First.b.x  [5, 12]"),
                                   QStringLiteral("  First.a  [6, Document]"),
                                   QStringLiteral("Second  [3, Document]"),
                                   QStringLiteral("  Second.a  [1, Contact]"),
                               }));
    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(firstFields(tsv.outLines()), (QStringList{"10", "8", "5", "6", "3", "1"}));
    QCOMPARE(tsv.outLines().at(2), tsvRow(5, 8, 12, 0, 0, false, QStringLiteral("First.b.x")));
}

void TestNwtool::treeOfCraftedItemLists_data()
{
    QTest::addColumn<QByteArray>("mainList");
    QTest::addColumn<QStringList>("listed"); // the IDs, depth first
    QTest::addColumn<bool>("unreachable");

    QTest::newRow("item 0 at the top level")
        << test::mainListWith(
               {{0, 0, QStringLiteral("Zero")}, {1, 0, QStringLiteral("One")}, {2, 1, QStringLiteral("Two")}})
        << QStringList{"0", "1", "2"} << false;
    QTest::newRow("item 0 below another")
        << test::mainListWith(
               {{1, 0, QStringLiteral("One")}, {0, 1, QStringLiteral("Zero")}, {2, 0, QStringLiteral("Two")}})
        << QStringList{"1", "0", "2"} << false;
    QTest::newRow("item that is its own parent")
        << test::mainListWith(
               {{1, 0, QStringLiteral("Top")}, {5, 5, QStringLiteral("Itself")}, {6, 5, QStringLiteral("Below it")}})
        << QStringList{"1", "5", "6"} << true;
    QTest::newRow("item listed as its own child beside its top-level record")
        << test::mainListWith({{3, 0, QStringLiteral("Top")}, {3, 3, QStringLiteral("Again")}}) << QStringList{"3", "3"}
        << false;
    QTest::newRow("cycle of parents") << test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                             {7, 8, QStringLiteral("A")},
                                                             {8, 7, QStringLiteral("B")}})
                                      << QStringList{"1", "7", "8"} << true;

    QList<test::RecordFixture> chain;
    QStringList chainIds;
    for (int id = 1; id <= 20000; ++id) {
        chain.append({id, id - 1, QStringLiteral("Level %1").arg(id)});
        chainIds << QString::number(id);
    }
    QTest::newRow("a chain 20,000 deep") << test::mainListWith(chain) << chainIds << false;
    chain.first().parentId = 20000;
    QTest::newRow("a cycle 20,000 long") << test::mainListWith(chain) << chainIds << true;
}

void TestNwtool::treeOfCraftedItemLists()
{
    QFETCH(QByteArray, mainList);
    QFETCH(QStringList, listed);
    QFETCH(bool, unreachable);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    test::writeMembers(package, {{QStringLiteral("Main.xml"), mainList}});

    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tsv.exitCode, 0);
    QCOMPARE(firstFields(tsv.outLines()), listed);
    QCOMPARE(tsv.err.contains("cannot be reached from the top level"), unreachable);

    const ToolRun plain = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(plain.outLines().size(), listed.size());
    // However deep the tree, a line stays short.
    for (const QString& line : plain.outLines())
        QVERIFY2(line.size() < 200, qPrintable(line.left(200)));
}

void TestNwtool::tsvEscaping_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("tsvCaption");

    QTest::newRow("tab, line feed and backslash stored plain")
        << QStringLiteral("2") << QStringLiteral("a\tb\nc\\d") << 0 << QStringLiteral("a\\tb\\nc\\\\d");
    // Under marker 2 every line break is stored and read back as CR LF.
    QTest::newRow("line break under marker 2")
        << QStringLiteral("1") << QStringLiteral("one\ntwo\tthree") << 2 << QStringLiteral("one\\r\\ntwo\\tthree");
    QTest::newRow("backslashes under marker 1")
        << QStringLiteral("0") << QStringLiteral("C:\\dir\\") << 1 << QStringLiteral("C:\\\\dir\\\\");
    QTest::newRow("escape sequences as text")
        << QStringLiteral("2") << QStringLiteral("\\t\\n") << 0 << QStringLiteral("\\\\t\\\\n");
    // A name must not retitle the terminal or move its cursor.
    QTest::newRow("terminal control characters") << QStringLiteral("2")
                                                 << QStringLiteral("\x1b]0;owned\x07\x9b"
                                                                   "2J")
                                                 << 0 << QStringLiteral("\\x1b]0;owned\\x07\\x9b2J");
}

void TestNwtool::tsvEscaping()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(int, marker);
    QFETCH(QString, tsvCaption);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"), caption,
                           QStringLiteral("--language"), language}),
             1);

    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tsv.exitCode, 0);
    QCOMPARE(tsv.outLines(), QStringList{tsvRow(1, 0, 0, 1, marker, false, tsvCaption)});
    // Plain output keeps one line per item as well, with no control character in it.
    const QStringList plain = nwtool({QStringLiteral("tree"), package}).outLines();
    QCOMPARE(plain.size(), 1);
    for (const QChar c : plain.first())
        QVERIFY2(c.category() != QChar::Other_Control, qPrintable(plain.first()));
}

void TestNwtool::protectedChildren_data()
{
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("errorLines");

    const QStringList all{"1", "2", "3", "4", "5"};
    const QStringList hidden{"1", "2", "5"};
    QTest::newRow("no password source") << QByteArray() << 0 << hidden << 0;
    QTest::newRow("right password") << QByteArray("2=s3cret\n") << 0 << all << 0;
    QTest::newRow("right password, CR LF, no final break") << QByteArray("5=x\r\n2=s3cret") << 0 << all << 0;
    QTest::newRow("wrong password") << QByteArray("2=wrong\n") << 0 << hidden << 1;
    QTest::newRow("password in another case") << QByteArray("2=S3CRET\n") << 0 << hidden << 1;
    QTest::newRow("password of a blank") << QByteArray("2=\n") << 0 << hidden << 1;
    QTest::newRow("line for another item") << QByteArray("3=s3cret\n") << 0 << hidden << 0;
    QTest::newRow("line without ID") << QByteArray("s3cret\n") << 2 << QStringList() << 1;
}

void TestNwtool::protectedChildren()
{
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QStringList, listed);
    QFETCH(int, errorLines);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString newPassword = workFile(QStringLiteral("new-password.txt"));
    // Only the first line is the password.
    QVERIFY(test::writeFileBytes(newPassword, "s3cret\nnot this\n"));
    const QStringList folder{QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name")};
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("Open")}), 1);
    QCOMPARE(
        add(package, folder + QStringList{QStringLiteral("Vault"), QStringLiteral("--password-file"), newPassword}), 2);
    // Adding below the vault needs its password.
    const QString unlock = workFile(QStringLiteral("unlock.txt"));
    QVERIFY(test::writeFileBytes(unlock, "2=s3cret\n"));
    const QStringList unlocked{QStringLiteral("--item-password-file"), unlock};
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("Inside"), QStringLiteral("--parent"), "2"} + unlocked),
             3);
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("Deeper"), QStringLiteral("--parent"), "3"} + unlocked),
             4);
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("After")}), 5);

    // The record holds the enciphered password, never the plain one.
    const std::optional<TNodeData> vault = storedRecord(package, 2);
    QVERIFY(vault);
    QVERIFY(!vault->Password.isEmpty());
    QVERIFY(!test::readMember(package, QStringLiteral("Main.xml")).contains("s3cret"));
    QVERIFY(passwordMatches(vault->Password, QStringLiteral("s3cret"), AppSettings::defaultPassPhrase()));
    QVERIFY(!passwordMatches(vault->Password, QStringLiteral("not this"), AppSettings::defaultPassPhrase()));

    QStringList arguments{QStringLiteral("tree"), package, QStringLiteral("--tsv")};
    if (!passwordLines.isNull()) {
        const QString source = workFile(QStringLiteral("passwords.txt"));
        QVERIFY(test::writeFileBytes(source, passwordLines));
        arguments << QStringLiteral("--password-file") << source;
    }
    const ToolRun tree = nwtool(arguments);
    QCOMPARE(tree.exitCode, exitCode);
    QCOMPARE(firstFields(tree.outLines()), listed);
    QCOMPARE(tree.errLines().size(), errorLines);
    if (exitCode == 0) {
        QCOMPARE(tree.outLines().at(1), tsvRow(2, 0, 3, 0, 1, true, QStringLiteral("Vault")));
        if (errorLines == 1)
            QVERIFY2(tree.err.contains("2"), tree.err.constData());
    }
}

void TestNwtool::addRefusal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("passwordFile"); // written to password.txt when not null
    QTest::addColumn<bool>("namesPackage");

    const QString type = QStringLiteral("--type");
    const QString name = QStringLiteral("--name");
    const QString document = QStringLiteral("Document");
    const QString caption = QStringLiteral("x");
    const QString passwordFile = QStringLiteral("--password-file");
    QTest::newRow("parent that does not exist")
        << QStringList{type, document, name, caption, QStringLiteral("--parent"), QStringLiteral("99")} << QByteArray()
        << true;
    QTest::newRow("unknown type") << QStringList{type, QStringLiteral("Note"), name, caption} << QByteArray() << false;
    QTest::newRow("type in another case")
        << QStringList{type, QStringLiteral("document"), name, caption} << QByteArray() << false;
    QTest::newRow("type by number") << QStringList{type, QStringLiteral("0"), name, caption} << QByteArray() << false;
    QTest::newRow("no --name") << QStringList{type, document} << QByteArray() << false;
    QTest::newRow("no --type") << QStringList{name, caption} << QByteArray() << false;
    QTest::newRow("icon not a number")
        << QStringList{type, document, name, caption, QStringLiteral("--icon"), QStringLiteral("five")} << QByteArray()
        << false;
    QTest::newRow("parent not a number")
        << QStringList{type, document, name, caption, QStringLiteral("--parent"), QStringLiteral("1x")} << QByteArray()
        << false;
    QTest::newRow("language not a number")
        << QStringList{type, document, name, caption, QStringLiteral("--language"), QStringLiteral("utf8")}
        << QByteArray() << false;
    QTest::newRow("password file missing")
        << QStringList{type, document, name, caption, passwordFile, QStringLiteral("no-such-password.txt")}
        << QByteArray() << false;
    QTest::newRow("password Windows-1252 cannot hold")
        << QStringList{type, document, name, caption, passwordFile, QStringLiteral("password.txt")}
        << QByteArray("пароль\n") << false;
    QTest::newRow("unknown highlighter")
        << QStringList{type,    QStringLiteral("Syntax Highlighter"), name,
                       caption, QStringLiteral("--highlighter"),      QStringLiteral("Cobol")}
        << QByteArray() << false;
    QTest::newRow("highlighter for a document")
        << QStringList{type, document, name, caption, QStringLiteral("--highlighter"), QStringLiteral("C++")}
        << QByteArray() << false;
    // The files are checked before anything is copied: no member without its record.
    QTest::newRow("archive file missing") << QStringList{type,
                                                         QStringLiteral("Archive"),
                                                         name,
                                                         caption,
                                                         QStringLiteral("--from"),
                                                         QStringLiteral("password.txt"),
                                                         QStringLiteral("--from"),
                                                         QStringLiteral("gone.txt")}
                                          << QByteArray("a file that is there\n") << false;
    QTest::newRow("two files for a document") << QStringList{type,
                                                             document,
                                                             name,
                                                             caption,
                                                             QStringLiteral("--from"),
                                                             QStringLiteral("a.txt"),
                                                             QStringLiteral("--from"),
                                                             QStringLiteral("b.txt")}
                                              << QByteArray() << false;
}

void TestNwtool::addRefusal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, passwordFile);
    QFETCH(bool, namesPackage);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Top")}),
             1);
    if (!passwordFile.isNull())
        QVERIFY(test::writeFileBytes(workFile(QStringLiteral("password.txt")), passwordFile));
    for (QString& argument : arguments) {
        if (argument.endsWith(QLatin1String(".txt")))
            argument = workFile(argument);
    }
    const auto packageBefore = test::folderSnapshot(work_->path());
    const auto programBefore = test::folderSnapshot(program_->path());
    const auto backupsBefore = test::folderSnapshot(program_->path() + QStringLiteral("/backup")); // today's among them

    const ToolRun run = nwtool(QStringList{QStringLiteral("add"), package} + arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errLines().size(), 1);
    if (namesPackage)
        QVERIFY2(run.err.contains(QFile::encodeName(package)), run.err.constData());
    QVERIFY(test::folderSnapshot(work_->path()) == packageBefore);
    QVERIFY(test::folderSnapshot(program_->path()) == programBefore);
    QVERIFY(test::folderSnapshot(program_->path() + QStringLiteral("/backup")) == backupsBefore);
}

void TestNwtool::listMembers()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Doc")}),
             1);
    const QByteArray rich("{\\rtf1 text}\r\n\0\xff", 16);
    const QByteArray picture(3000, 'z');
    test::writeMembers(package, {{QStringLiteral("Rich/rch1.Mzx"), rich}, {QStringLiteral("Pic/1/a.png"), picture}});

    const ToolRun run = nwtool({QStringLiteral("ls"), package});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QStringList lines = run.outLines();
    lines.sort();
    const auto line = [&](const QString& name, qsizetype size) {
        return name + QLatin1Char('\t') + QString::number(size);
    };
    QCOMPARE(lines,
             (QStringList{
                 line(QStringLiteral("Config.xml"), test::readMember(package, QStringLiteral("Config.xml")).size()),
                 line(QStringLiteral("Main.xml"), test::readMember(package, QStringLiteral("Main.xml")).size()),
                 line(QStringLiteral("Pic/1/a.png"), picture.size()),
                 line(QStringLiteral("Rich/rch1.Mzx"), rich.size()),
             }));
}

void TestNwtool::catMember_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("storedAs"); // empty: no such member

    const QString rich = QStringLiteral("Rich/rch1.Mzx");
    QTest::newRow("Main.xml") << QStringLiteral("Main.xml") << QStringLiteral("Main.xml");
    QTest::newRow("content member with /") << rich << rich;
    QTest::newRow("content member with \\") << QStringLiteral("Rich\\rch1.Mzx") << rich;
    QTest::newRow("content member with leading \\") << QStringLiteral("\\Rich\\rch1.Mzx") << rich;
    QTest::newRow("stored uncompressed") << QStringLiteral("Pic\\a.png") << QStringLiteral("Pic/a.png");
    QTest::newRow("missing member") << QStringLiteral("Rich/rch2.Mzx") << QString();
    QTest::newRow("folder of members") << QStringLiteral("Rich") << QString();
    QTest::newRow("name in another case") << QStringLiteral("main.xml") << QString();
}

void TestNwtool::catMember()
{
    QFETCH(QString, member);
    QFETCH(QString, storedAs);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Doc")}),
             1);
    QByteArray binary;
    for (int i = 0; i < 600; ++i)
        binary.append(char(i * 37 % 256));
    test::writeMembers(package, {{QStringLiteral("Rich/rch1.Mzx"), binary}, {QStringLiteral("Pic/a.png"), binary}});
    const QByteArray before = test::fileBytes(package);

    const ToolRun run = nwtool({QStringLiteral("cat"), package, member});
    if (storedAs.isEmpty()) {
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.contains(QFile::encodeName(package)), run.err.constData());
    } else {
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        if (storedAs == QLatin1String("Main.xml")) {
            // The part as stored: our record's markup, CR LF line ends, as the store wrote it.
            QVERIFY(run.out.startsWith("<NWMainList>"));
            QVERIFY(run.out.contains("<nwItemID>1</nwItemID>"));
            QVERIFY(run.out.endsWith("</NWMainList>\r\n"));
            QCOMPARE(run.out, test::readMember(package, storedAs));
        } else {
            QCOMPARE(run.out, binary);
        }
    }
    QCOMPARE(test::fileBytes(package), before);
}

void TestNwtool::verify_data()
{
    using Members = QMap<QString, QByteArray>;
    QTest::addColumn<QByteArray>("mainList");
    QTest::addColumn<Members>("members");
    QTest::addColumn<QString>("corrupt"); // a member to damage after writing; empty: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("problems"); // one pattern per expected problem line
    QTest::addColumn<QStringList>("warnings"); // one pattern per expected warning line

    const QByteArray clean = test::mainListWith({{1, 0, QStringLiteral("Top")}, {2, 1, QStringLiteral("Child")}});
    const QByteArray duplicate = test::mainListWith(
        {{1, 0, QStringLiteral("Top")}, {2, 1, QStringLiteral("Child")}, {2, 0, QStringLiteral("Twin")}});
    const QByteArray orphan = test::mainListWith({{1, 0, QStringLiteral("Top")}, {3, 42, QStringLiteral("Lost")}});
    const QByteArray everything = test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                      {2, 1, QStringLiteral("Child")},
                                                      {2, 0, QStringLiteral("Twin")},
                                                      {3, 42, QStringLiteral("Lost")}});
    const QByteArray selfParent = test::mainListWith(
        {{1, 0, QStringLiteral("Top")}, {5, 5, QStringLiteral("Itself")}, {6, 5, QStringLiteral("Below it")}});
    const QByteArray cycle = test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                 {7, 8, QStringLiteral("A")},
                                                 {8, 9, QStringLiteral("B")},
                                                 {9, 7, QStringLiteral("C")}});
    const QByteArray idZero = test::mainListWith({{1, 0, QStringLiteral("Top")}, {0, 0, QStringLiteral("Zero")}});
    const QByteArray idTooLarge("<NWMainList><NWRoot><nwItemID>1</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                "<NWRoot><nwItemID>2147483648</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                "</NWMainList>");
    const QByteArray content("\x01\x02rich text body that is long enough to compress a little", 56);
    const QByteArray brokenXml("<NWRichList><NWRoot><nwItemID>1</nwItemID>");
    const QByteArray richPart("<NWRichList><NWRoot><nwItemID>1</nwItemID></NWRoot></NWRichList>\r\n");

    const QString duplicateProblem = QStringLiteral(R"(\b2\b.*twice)");
    const QString orphanProblem = QStringLiteral(R"(\b42\b)");
    const QString strayWarning = QStringLiteral(R"(warning: Rich/rch99\.Mzx)");
    const QString richProblem = QStringLiteral(R"(Rich\.xml)");
    const auto unreachable = [](const QString& ids) {
        return QStringLiteral("cannot be reached from the top level: %1$").arg(ids);
    };

    QTest::newRow("clean") << clean
                           << Members{{QStringLiteral("Rich/rch2.Mzx"), content},
                                      {QStringLiteral("Rich.xml"), richPart},
                                      {QStringLiteral("Syn/syn1.syn"), content}}
                           << QString() << 0 << QStringList() << QStringList();
    QTest::newRow("duplicate item ID") << duplicate << Members() << QString() << 1 << QStringList{duplicateProblem}
                                       << QStringList();
    QTest::newRow("parent that does not exist")
        << orphan << Members() << QString() << 1 << QStringList{orphanProblem, unreachable("3")} << QStringList();
    QTest::newRow("item that is its own parent")
        << selfParent << Members() << QString() << 1
        << QStringList{QStringLiteral(R"(item 5 names itself as its parent)"), unreachable("5, 6")} << QStringList();
    QTest::newRow("cycle of parents") << cycle << Members() << QString() << 1
                                      << QStringList{QStringLiteral(R"(items 7 -> 8 -> 9 -> 7 form a cycle)"),
                                                     unreachable("7, 8, 9")}
                                      << QStringList();
    QTest::newRow("item ID 0") << idZero << Members() << QString() << 1
                               << QStringList{QStringLiteral(R"(item ID 0 is out of range)")} << QStringList();
    QTest::newRow("item ID too large") << idTooLarge << Members() << QString() << 1
                                       << QStringList{QStringLiteral(R"(record 1: item ID 2147483648 is out of range)")}
                                       << QStringList();
    QTest::newRow("member ID too large") << clean << Members{{QStringLiteral("Rich/rch2147483648.Mzx"), content}}
                                         << QString() << 1
                                         << QStringList{QStringLiteral(
                                                R"(Rich/rch2147483648\.Mzx: item ID 2147483648 is out of range)")}
                                         << QStringList();
    QTest::newRow("content member without item: a leftover")
        << clean << Members{{QStringLiteral("Rich/rch99.Mzx"), content}} << QString() << 0 << QStringList()
        << QStringList{strayWarning};
    QTest::newRow("part that does not parse") << clean << Members{{QStringLiteral("Rich.xml"), brokenXml}} << QString()
                                              << 1 << QStringList{richProblem} << QStringList();
    QTest::newRow("Main.xml that does not parse")
        << QByteArray("<NWMainList><NWRoot><nwItemID>1</nwItemID></NWMainList>") << Members() << QString() << 1
        << QStringList{QStringLiteral(R"(Main\.xml)")} << QStringList();
    QTest::newRow("member that cannot be read")
        << clean << Members{{QStringLiteral("Rich/rch1.Mzx"), content}} << QStringLiteral("Rich/rch1.Mzx") << 1
        << QStringList{QStringLiteral(R"(Rich/rch1\.Mzx)")} << QStringList();
    // Archive entries and iCalendar sources keep members named after them; a sheet's member is
    // read whole and refused beyond a sheet's limits.
    const QByteArray kinds = test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                 {2, 1, QStringLiteral("Files")},
                                                 {3, 1, QStringLiteral("Diary")},
                                                 {4, 1, QStringLiteral("Sheet")}});
    const auto archivePart = [](const QList<QPair<int, int>>& entries) {
        QByteArray text("<NWArchiveList>");
        for (const auto& [item, entry] : entries)
            text += "<NWRoot><nwTreeID>" + QByteArray::number(item) + "</nwTreeID><nwItemID>" +
                    QByteArray::number(entry) + "</nwItemID></NWRoot>";
        return text + "</NWArchiveList>\r\n";
    };
    const QByteArray calendarPart("<NWCalendarList><NWRoot1><nwCItemID>3</nwCItemID><nwiCalItemz><NWRoot>"
                                  "<nwItemID>4</nwItemID></NWRoot></nwiCalItemz></NWRoot1></NWCalendarList>\r\n");
    const QByteArray ics("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    const QString archiveXml = QStringLiteral("Archive.xml");
    const QString calendarXml = QStringLiteral("Calendar.xml");
    QTest::newRow("archive entry and iCalendar source with their members")
        << kinds
        << Members{{archiveXml, archivePart({{2, 7}})},
                   {QStringLiteral("Arc/arc7"), content},
                   {calendarXml, calendarPart},
                   {QStringLiteral("iCal/ics3_4"), ics},
                   {QStringLiteral("Spr/spr4"), QByteArray("a\0b\x01", 4)}}
        << QString() << 0 << QStringList() << QStringList();
    QTest::newRow("iCalendar source under its older member name")
        << kinds << Members{{calendarXml, calendarPart}, {QStringLiteral("iCal/ics34"), ics}} << QString() << 0
        << QStringList() << QStringList();
    QTest::newRow("archive entry whose member is missing")
        << kinds << Members{{archiveXml, archivePart({{2, 7}})}} << QString() << 1
        << QStringList{QStringLiteral(R"(Archive\.xml: entry 7 of item 2: its member is missing)")} << QStringList();
    QTest::newRow("two archive entries with one ID")
        << kinds << Members{{archiveXml, archivePart({{2, 7}, {4, 7}})}, {QStringLiteral("Arc/arc7"), content}}
        << QString() << 1 << QStringList{QStringLiteral(R"(Archive\.xml: entry ID 7 is used twice \(items 2 and 4\))")}
        << QStringList();
    QTest::newRow("archive member without entry: a leftover")
        << kinds
        << Members{{archiveXml, archivePart({{2, 7}})},
                   {QStringLiteral("Arc/arc7"), content},
                   {QStringLiteral("Arc/arc9"), content}}
        << QString() << 0 << QStringList() << QStringList{QStringLiteral(R"(warning: Arc/arc9: no record names it)")};
    QTest::newRow("archive member of a deleted item: a leftover")
        << kinds << Members{{archiveXml, archivePart({{12, 8}})}, {QStringLiteral("Arc/arc8"), content}} << QString()
        << 0 << QStringList() << QStringList{QStringLiteral(R"(warning: Arc/arc8: no record names it)")};
    QTest::newRow("iCalendar source whose member is missing")
        << kinds << Members{{calendarXml, calendarPart}} << QString() << 1
        << QStringList{QStringLiteral(
               R"(Calendar\.xml: item 3's nwiCalItemz record 4: its member iCal/ics3_4 is missing)")}
        << QStringList();
    QTest::newRow("iCalendar member without source: a leftover")
        << kinds
        << Members{{calendarXml, calendarPart},
                   {QStringLiteral("iCal/ics3_4"), ics},
                   {QStringLiteral("iCal/ics3_9"), ics}}
        << QString() << 0 << QStringList()
        << QStringList{QStringLiteral(R"(warning: iCal/ics3_9: no record names it)")};
    QTest::newRow("sheet beyond a sheet's limits")
        << kinds << Members{{QStringLiteral("Spr/spr4"), QByteArray(800, '\0') + '\x01'}} << QString() << 1
        << QStringList{QStringLiteral(R"(Spr/spr4: The sheet's cells describe 5 rows and 801 columns)")}
        << QStringList();
    QTest::newRow("all at once") << everything
                                 << Members{{QStringLiteral("Rich/rch99.Mzx"), content},
                                            {QStringLiteral("Rich.xml"), brokenXml}}
                                 << QString() << 1
                                 << QStringList{duplicateProblem, orphanProblem, unreachable("3"), richProblem}
                                 << QStringList{strayWarning};
}

void TestNwtool::verify()
{
    using Members = QMap<QString, QByteArray>;
    QFETCH(QByteArray, mainList);
    QFETCH(Members, members);
    QFETCH(QString, corrupt);
    QFETCH(int, exitCode);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, warnings);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    std::vector<std::pair<QString, QByteArray>> writes{{QStringLiteral("Main.xml"), mainList}};
    for (auto member = members.cbegin(); member != members.cend(); ++member)
        writes.emplace_back(member.key(), member.value());
    test::writeMembers(package, writes);
    if (!corrupt.isEmpty())
        QVERIFY(test::corruptMemberData(package, corrupt));
    const QByteArray before = test::fileBytes(package);

    const ToolRun run = nwtool({QStringLiteral("verify"), package});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
    const QStringList lines = run.outLines();
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(package + QStringLiteral(": ")), qPrintable(line));
    // Each problem and warning on a line of its own, and the all-clear only without problems.
    const int allClear = problems.isEmpty() ? 1 : 0;
    QCOMPARE(lines.size(), problems.size() + warnings.size() + allClear);
    for (const QString& expected : problems + warnings) {
        const QRegularExpression pattern(expected);
        QVERIFY2(lines.filter(pattern).size() == 1, qPrintable(expected + " in\n" + lines.join('\n')));
    }
    QCOMPARE(lines.filter(QStringLiteral("warning: ")).size(), warnings.size());
    if (allClear)
        QVERIFY(lines.last().endsWith(QStringLiteral(": no problems found")));
    QCOMPARE(test::fileBytes(package), before);
}

void TestNwtool::unreadablePackage_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 stands for the package
    QTest::addColumn<Fixture>("fixture");

    const QList<QPair<const char*, QStringList>> commands{
        {"tree", {QStringLiteral("tree"), QStringLiteral("%1"), QStringLiteral("--tsv")}},
        {"ls", {QStringLiteral("ls"), QStringLiteral("%1")}},
        {"cat", {QStringLiteral("cat"), QStringLiteral("%1"), QStringLiteral("Main.xml")}},
        {"verify", {QStringLiteral("verify"), QStringLiteral("%1")}},
        {"add",
         {QStringLiteral("add"), QStringLiteral("%1"), QStringLiteral("--type"), QStringLiteral("Document"),
          QStringLiteral("--name"), QStringLiteral("x")}},
    };
    const QList<QPair<const char*, Fixture>> fixtures{
        {"missing file", Fixture::Missing},
        {"text file", Fixture::TextFile},
        {"truncated package", Fixture::Truncated},
        {"wrong package password in nwConfig.ini", Fixture::WrongPackagePassword},
    };
    for (const auto& [fixtureName, fixture] : fixtures) {
        for (const auto& [commandName, arguments] : commands)
            QTest::addRow("%s: %s", commandName, fixtureName) << arguments << fixture;
    }
    // ls reads no member and verify reports unreadable members as problems, so a damaged member
    // is an error for the commands that need the item list.
    for (int i : {0, 2, 4})
        QTest::addRow("%s: Main.xml corrupt", commands[i].first) << commands[i].second << Fixture::CorruptMain;
    QTest::newRow("add: the write fails") << commands[4].second << Fixture::FailingWrite;
}

void TestNwtool::unreadablePackage()
{
    QFETCH(QStringList, arguments);
    QFETCH(Fixture, fixture);

    QString package = workFile(QStringLiteral("p.zxx"));
    if (fixture != Fixture::Missing) {
        QVERIFY(!makePackage().isEmpty());
        QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                               QStringLiteral("Doc")}),
                 1);
    }
    switch (fixture) {
    case Fixture::Missing:
        break;
    case Fixture::TextFile:
        package = workFile(QStringLiteral("notes.zxx"));
        QVERIFY(test::writeFileBytes(package, "Not a package at all.\n"));
        break;
    case Fixture::Truncated: {
        const QByteArray whole = test::fileBytes(package);
        QVERIFY(test::writeFileBytes(package, whole.left(whole.size() / 2)));
        break;
    }
    case Fixture::WrongPackagePassword:
        QVERIFY(program_->writeSettings(QStringLiteral("[Security]\nPackagePassword=not the one\n")));
        break;
    case Fixture::CorruptMain:
        QVERIFY(test::corruptMemberData(package, QStringLiteral("Main.xml")));
        break;
    case Fixture::FailingWrite:
        PackageArchive::failWritesAfterForTesting(0);
        break;
    }
    for (QString& argument : arguments) {
        if (argument == QLatin1String("%1"))
            argument = package;
    }
    const auto workBefore = test::folderSnapshot(work_->path());
    const auto programBefore = test::folderSnapshot(program_->path());
    const auto backupsBefore = test::folderSnapshot(program_->path() + QStringLiteral("/backup"));

    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(QFile::encodeName(package)), run.err.constData());
    QVERIFY(test::folderSnapshot(work_->path()) == workBefore);
    // A save that fails at its write has already backed up the intact package; any other
    // failure happens before a backup.
    if (fixture != Fixture::FailingWrite)
        QVERIFY(test::folderSnapshot(program_->path() + QStringLiteral("/backup")) == backupsBefore);
    QVERIFY(test::folderSnapshot(program_->path()) == programBefore);
}

void TestNwtool::addKeepsAnUnreadableConfig()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("first")}),
             1);
    QVERIFY(test::corruptMemberData(package, QStringLiteral("Config.xml")));
    const QByteArray packageBefore = test::fileBytes(package);

    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("second")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.out.trimmed(), QByteArray("2"));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY(run.err.contains("Config.xml"));
    QVERIFY(test::fileBytes(package) != packageBefore);

    // The damaged member is carried as it is, and the next item still gets a new ID.
    const ToolRun verify = nwtool({QStringLiteral("verify"), package});
    QCOMPARE(verify.exitCode, int(cli::ExitProblemsFound));
    QVERIFY(verify.out.contains("Config.xml"));
    const ToolRun third = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                  QStringLiteral("--name"), QStringLiteral("third")});
    QCOMPARE(third.out.trimmed(), QByteArray("3"));
}

void TestNwtool::addRefusesAPackageOpenInTheProgram()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QByteArray before = test::fileBytes(package);
    const PackageLock heldByTheProgram(package);
    QVERIFY(heldByTheProgram.isHeld());
    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("late")});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY(run.err.contains("open in Nodewright"));
    QCOMPARE(test::fileBytes(package), before);
}

void TestNwtool::showPrintsTheDocumentAddedFromAFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("shown");

    // clang-format off
    QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi {\\b Hello}\\par world\\par}") << QByteArray("Hello\nworld\n");
    QTest::newRow("UTF-8 text") << QByteArray("Gr\xc3\xbc\xc3\x9f""e\r\nzweite Zeile")
                                << QByteArray("Gr\xc3\xbc\xc3\x9f""e\nzweite Zeile\n");
    QTest::newRow("Windows-1252 text") << QByteArray("caf\xe9") << QByteArray("caf\xc3\xa9\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("table") << QByteArray("{\\rtf1 Prices\\par\\trowd\\cellx1000\\cellx2000\\intbl tea\\cell 2.50\\cell\\row"
                                         "\\intbl milk\\cell 1.20\\cell\\row\\pard end}")
                           << QByteArray("Prices\ntea\t2.50\nmilk\t1.20\nend\n");
    QTest::newRow("numbered list") << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                                                 "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid1}}"
                                                 "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                                                 "\\ls1 one\\par\\ilvl1 sub\\par\\ilvl0 two\\par\\pard end}")
                                   << QByteArray("1. one\na) sub\n2. two\nend\n");
    // clang-format on
}

void TestNwtool::showPrintsTheDocumentAddedFromAFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, shown);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    QVERIFY(test::writeFileBytes(source, file));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc"), QStringLiteral("--from"), source}),
             1);

    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.out, shown);
    QVERIFY(run.err.isEmpty());

    const ToolRun rtf = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--rtf")});
    QVERIFY(rtf.out.startsWith("{\\rtf1"));
    QCOMPARE(rtf.out, test::readMember(package, QStringLiteral("Rich\\rch1.Mzx")));
}

// Members that older writers stored as text, not RTF.
void TestNwtool::showPrintsAPlainTextMember_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("line ends") << QByteArray("a\r\nb\rc\nd") << QByteArray("a\nb\nc\nd\n");
    QTest::newRow("CR before CR LF") << QByteArray("\r\r\n\n") << QByteArray("\n\n\n");
    QTest::newRow("Unicode separators") << QByteArray("x\xe2\x80\xa8y\xe2\x80\xa9z\n") << QByteArray("x\ny\nz\n");
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9\r\n") << QByteArray("caf\xc3\xa9\n");
}

void TestNwtool::showPrintsAPlainTextMember()
{
    QFETCH(QByteArray, member);
    QFETCH(QByteArray, shown);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc")}),
             1);
    {
        Package opened(test::packageOptions());
        opened.OpenPackage(package);
        const std::optional<TNodeData> item =
            ReadItemRecord(findRecordPosition(1, opened.mainList()), opened.mainList());
        QVERIFY(item);
        RichStorage(opened).StoreItem(*item, member, 0, 0);
    }
    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.out, shown);
}

void TestNwtool::addFromFileIsOneChange_data()
{
    QTest::addColumn<int>("passingWrites");
    QTest::newRow("the first write fails") << 0;
    QTest::newRow("a second write would fail") << 1;
}

void TestNwtool::addFromFileIsOneChange()
{
    QFETCH(int, passingWrites);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    QVERIFY(test::writeFileBytes(source, "the content"));
    const QByteArray before = test::fileBytes(package);

    PackageArchive::failWritesAfterForTesting(0, passingWrites);
    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("doc"), QStringLiteral("--from"), source});
    PackageArchive::failWritesAfterForTesting(-1);

    // The item and its content reach the package together, or the package stays as it was.
    if (run.exitCode == int(cli::ExitOk)) {
        QVERIFY(passingWrites > 0);
        QCOMPARE(nwtool({QStringLiteral("verify"), package}).outLines().size(), 1);
        QCOMPARE(nwtool({QStringLiteral("show"), package, QStringLiteral("1")}).out, QByteArray("the content\n"));
    } else {
        QCOMPARE(run.exitCode, int(cli::ExitFailure));
        QCOMPARE(test::fileBytes(package), before);
    }
}

void TestNwtool::addFromRtfNamesAPictureItCannotRead()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    const qsizetype data = png.indexOf("IDAT") + 6;
    png[data] = char(png[data] ^ 0x5A); // the compressed pixels no longer match their checksum

    const QString source = workFile(QStringLiteral("picture.rtf"));
    QVERIFY(test::writeFileBytes(source, "{\\rtf1\\ansi before{\\pict\\pngblip " + png.toHex() + "} after}"));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());

    // The decoder's own complaint never reaches standard error bare; the tool names the file.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("libpng")));
    QTemporaryFile processError;
    QVERIFY(processError.open());
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(processError.handle(), STDERR_FILENO);
    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("doc"), QStringLiteral("--from"), source});
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    QCOMPARE(processError.readAll(), QByteArray());
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.startsWith(source.toUtf8() + ": warning: A picture cannot be read (libpng error"),
             run.err.constData());
    // The picture is kept as it came, for a reader that can do better.
    QVERIFY(test::readMember(package, QStringLiteral("Rich/rch1.Mzx")).contains(png.toHex().left(64)));
}

void TestNwtool::showReportsADamagedDocument()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    QVERIFY(test::writeFileBytes(source, "words that are long enough to be compressed, words, words, words"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc"), QStringLiteral("--from"), source}),
             1);
    QVERIFY(test::corruptMemberData(package, QStringLiteral("Rich/rch1.Mzx")));

    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains("Rich/rch1.Mzx"), run.err.constData());
}

void TestNwtool::showRefusesAMemberBeyondTheLimit()
{
    QVERIFY(program_->writeSettings(QStringLiteral("[Limits]\nMemberMB=1\n")));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    QVERIFY(test::writeFileBytes(source, QByteArray("a line of a long text\n").repeated(100'000)));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc"), QStringLiteral("--from"), source}),
             1);

    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY2(run.err.contains("Rich/rch1.Mzx") && run.err.contains("MemberMB"), run.err.constData());
}

void TestNwtool::verifyStreamsArchiveEntriesBeyondTheLimit()
{
    QVERIFY(program_->writeSettings(QStringLiteral("[Limits]\nMemberMB=1\n")));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("large.bin"));
    QVERIFY(writeArchivedFile(source, QByteArray("archived bytes ").repeated(200'000)));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files"), QStringLiteral("--from"), source}),
             1);

    ToolRun run = nwtool({QStringLiteral("verify"), package});
    QVERIFY2(run.exitCode == int(cli::ExitOk), run.out.constData());
    QCOMPARE(run.outLines(), QStringList{QStringLiteral("%1: no problems found").arg(package)});

    // A member that readers take whole is refused beyond the limit, so verify reports it.
    test::writeMembers(package, {{QStringLiteral("Rich/rch1.Mzx"), noiseBytes(2'600'000, 7)}});
    run = nwtool({QStringLiteral("verify"), package});
    QCOMPARE(run.exitCode, int(cli::ExitProblemsFound));
    QVERIFY2(run.out.contains(QFile::encodeName(package) +
                              ": Rich/rch1.Mzx: states 2 MB, more than the 1 MB a member may have"),
             run.out.constData());

    // Streamed is still checked to the end.
    QVERIFY(test::corruptMemberData(package, QStringLiteral("Arc/arc1")));
    run = nwtool({QStringLiteral("verify"), package});
    QCOMPARE(run.exitCode, int(cli::ExitProblemsFound));
    QVERIFY2(run.out.contains(QFile::encodeName(package) + ": Arc/arc1: member Arc/arc1 is"), run.out.constData());
}

void TestNwtool::showNeedsTheProtectedItemsPassword()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("secret.txt"));
    QVERIFY(test::writeFileBytes(source, "the secret plan"));
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("locked"), QStringLiteral("--from"), source,
                           QStringLiteral("--password-file"), password}),
             1);
    QVERIFY(!test::readMember(package, QStringLiteral("Rich\\rch1.Mzx")).contains("secret"));

    const ToolRun withoutPassword = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(withoutPassword.exitCode, int(cli::ExitFailure));
    QCOMPARE(withoutPassword.errLines().size(), 1);

    QVERIFY(test::writeFileBytes(password, "1=PW\n"));
    const ToolRun wrong =
        nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--password-file"), password});
    QCOMPARE(wrong.exitCode, int(cli::ExitFailure));
    QVERIFY(wrong.err.contains("Password Incorrect"));
    QVERIFY(wrong.out.isEmpty());

    QVERIFY(test::writeFileBytes(password, "1=pw\n"));
    const ToolRun right =
        nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--password-file"), password});
    QCOMPARE(right.exitCode, int(cli::ExitOk));
    QCOMPARE(right.out, QByteArray("the secret plan\n"));
}

void TestNwtool::everyKindNeedsItsPasswordToBeShown_data()
{
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error

    QTest::newRow("no password") << QByteArray() << int(cli::ExitFailure) << "give its password";
    QTest::newRow("wrong password") << QByteArray("1=PW\n") << int(cli::ExitFailure) << "Password Incorrect";
    QTest::newRow("a line that is no ID=password")
        << QByteArray("pw\n") << int(cli::ExitFailure) << "a password line must read ID=password";
    QTest::newRow("right password, ID written with blanks") << QByteArray(" 1 =pw\n") << int(cli::ExitOk) << "";
}

void TestNwtool::everyKindNeedsItsPasswordToBeShown()
{
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // A sheet's cells are not enciphered, but a protected sheet is still shown only with its
    // password, as every protected item is.
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Spreadsheet"), QStringLiteral("--name"),
                           QStringLiteral("salaries"), QStringLiteral("--password-file"), password}),
             1);
    {
        Package opened(test::packageOptions());
        opened.OpenPackage(package);
        SheetCells cells;
        cells.setText(1, 1, QStringLiteral("confidential"));
        QVERIFY(SpreadStorage(opened).StoreItem(FindItemRecord(1, opened.mainList()), cells).ok);
    }

    QStringList arguments{QStringLiteral("show"), package, QStringLiteral("1")};
    if (!passwordLines.isNull()) {
        QVERIFY(test::writeFileBytes(password, passwordLines));
        arguments << QStringLiteral("--password-file") << password;
    }
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QCOMPARE(run.out.contains("confidential"), exitCode == int(cli::ExitOk));
}

void TestNwtool::showAndFromRefuseWhatIsNoDocument()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("folder")}),
             1);
    const QByteArray before = test::fileBytes(package);
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("show"), package, QStringLiteral("1")},
          QStringList{QStringLiteral("show"), package, QStringLiteral("7")},
          QStringList{QStringLiteral("show"), package, QStringLiteral("one")},
          QStringList{QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Contact"),
                      QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--from"), package},
          QStringList{QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                      QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--from"),
                      workFile(QStringLiteral("missing.rtf"))}}) {
        const ToolRun run = nwtool(arguments);
        QCOMPARE(run.exitCode, int(cli::ExitFailure));
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY(run.out.isEmpty());
    }
    QCOMPARE(test::fileBytes(package), before);
}

void TestNwtool::syntaxItemFromAFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("highlighter");

    // clang-format off
    QTest::newRow("C++ by its extension") << "main.cpp" << QByteArray("int main()\r\n{\r\n\treturn 0; // {}\\\r\n}\r\n")
        << QStringList() << QByteArray("int main()\n{\n\treturn 0; // {}\\\n}\n\n") << 2;
    QTest::newRow("UTF-8 Python") << "tool.py" << QByteArray("\xef\xbb\xbfprint('gr\xc3\xbc\xc3\x9f')\n")
        << QStringList() << QByteArray("print('gr\xc3\xbc\xc3\x9f')\n\n") << 15;
    QTest::newRow("Windows-1252 text, named") << "notes.txt" << QByteArray("caf\xe9")
        << QStringList{QStringLiteral("--highlighter"), QStringLiteral("sql")} << QByteArray("caf\xc3\xa9\n") << 4;
    QTest::newRow("protected") << "secret.pas" << QByteArray("begin\nend.")
        << QStringList{QStringLiteral("--password-file"), QStringLiteral("password.txt")}
        << QByteArray("begin\nend.\n") << 1;
    // clang-format on
}

// nwtool add stores a file's text as a syntax item with its language; show prints the text exactly.
void TestNwtool::syntaxItemFromAFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, shown);
    QFETCH(int, highlighter);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(fileName);
    QVERIFY(test::writeFileBytes(source, file));
    const QString password = workFile(QStringLiteral("password.txt"));
    QVERIFY(test::writeFileBytes(password, extra.contains(QStringLiteral("--password-file")) ? "pw\n" : "1=pw\n"));
    for (QString& argument : extra) {
        if (argument == QLatin1String("password.txt"))
            argument = password;
    }
    QCOMPARE(
        add(package, QStringList{QStringLiteral("--type"), QStringLiteral("Syntax Highlighter"),
                                 QStringLiteral("--name"), QStringLiteral("code"), QStringLiteral("--from"), source} +
                         extra),
        1);

    QStringList show{QStringLiteral("show"), package, QStringLiteral("1")};
    if (extra.contains(QStringLiteral("--password-file"))) {
        QVERIFY(test::writeFileBytes(password, "1=pw\n"));
        show << QStringLiteral("--password-file") << password;
    }
    const ToolRun run = nwtool(show);
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.out, shown);
    QVERIFY(run.err.isEmpty());
    const ToolRun rtf = nwtool(show << QStringLiteral("--rtf"));
    QCOMPARE(rtf.out, test::readMember(package, QStringLiteral("Syn\\syn1.syn")));
    QVERIFY(test::readMember(package, QStringLiteral("Syn.xml"))
                .contains(QStringLiteral("<HighLight>%1</HighLight>").arg(highlighter).toLatin1()));
}

// --html: the item as the editor exports it, coloured by the definition beside the program, plain
// without one; the kinds without an export refuse it.
void TestNwtool::showPrintsASyntaxItemAsHtml()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("a.cpp"));
    QVERIFY(test::writeFileBytes(source, "if (a < b && c) return 1; // <done>\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Syntax Highlighter"), QStringLiteral("--name"),
                           QStringLiteral("code"), QStringLiteral("--from"), source}),
             1);
    const QStringList show{QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--html")};

    ToolRun plain = nwtool(show);
    QCOMPARE(plain.exitCode, int(cli::ExitOk));
    QVERIFY(plain.out.startsWith("<!DOCTYPE html>"));
    QVERIFY(plain.out.contains("<title>code \xc2\xb7 Syn v</title>"));
    QVERIFY(plain.out.contains("if (a &lt; b &amp;&amp; c) return 1; // &lt;done&gt;"));

    QVERIFY(QDir().mkpath(program_->path() + QStringLiteral("/Highlighters")));
    QVERIFY(test::writeFileBytes(program_->path() + QStringLiteral("/Highlighters/C++ Source.hgl"),
                                 "[language]\nname = C++ Source\n[styles]\nkeyword = #0000FF bold\n"
                                 "[keywords keyword]\nif return\n[comments]\nline = //\n"));
    const ToolRun coloured = nwtool(show);
    QCOMPARE(coloured.exitCode, int(cli::ExitOk));
    QVERIFY(coloured.err.isEmpty());
    QVERIFY(coloured.out.contains(".s6 { color: #0000ff; font-weight: bold; }"));
    QVERIFY(
        coloured.out.contains("<span class=\"s6\">if</span> (a &lt; b &amp;&amp; c) <span class=\"s6\">return</span> "
                              "<span class=\"s3\">1</span>; <span class=\"s1\">// &lt;done&gt;</span>"));

    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc")}),
             2);
    const ToolRun refused = nwtool({QStringLiteral("show"), package, QStringLiteral("2"), QStringLiteral("--html")});
    QCOMPARE(refused.exitCode, int(cli::ExitFailure));
    QCOMPARE(refused.errLines().size(), 1);
}

void TestNwtool::showPrintsASheetsValuesOrFormulas()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Spreadsheet"), QStringLiteral("--name"),
                           QStringLiteral("sheet")}),
             1);
    {
        Package opened(test::packageOptions());
        opened.OpenPackage(package);
        SheetCells cells;
        cells.setText(1, 1, QStringLiteral("1.5"));
        cells.setText(1, 2, QStringLiteral("2"));
        cells.setText(1, 3, QStringLiteral("=A1+B1"));
        cells.setText(2, 1, QStringLiteral("tab\there"));
        QVERIFY(SpreadStorage(opened).StoreItem(FindItemRecord(1, opened.mainList()), cells).ok);
    }

    const ToolRun values = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(values.exitCode, int(cli::ExitOk));
    QVERIFY(values.err.isEmpty());
    QVERIFY2(values.outLines().value(0).startsWith(QStringLiteral("1.5\t2\t3")), values.out.constData());
    QVERIFY(values.outLines().value(0).split(QLatin1Char('\t')).value(2).endsWith(QStringLiteral("50")));
    QVERIFY(values.outLines().value(1).startsWith(QStringLiteral("tab\\there\t")));

    const ToolRun formulas =
        nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--formulas")});
    QVERIFY(formulas.outLines().value(0).startsWith(QStringLiteral("1.5\t2\t=A1+B1")));

    {
        Package opened(test::packageOptions());
        opened.OpenPackage(package);
        SheetCells cells;
        cells.setText(1, 1, QStringLiteral("=1+"));
        QVERIFY(SpreadStorage(opened).StoreItem(FindItemRecord(1, opened.mainList()), cells).ok);
    }
    const ToolRun broken = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(broken.exitCode, int(cli::ExitOk));
    QVERIFY(broken.err.contains("Error in: "));
}

void TestNwtool::killedChangesLeaveAWholePackage_data()
{
    QTest::addColumn<QString>("command");
    for (const QString& command : changeCommands())
        QTest::newRow(qPrintable(command)) << command;
}

void TestNwtool::killedChangesLeaveAWholePackage()
{
    // A short run of what scripts/kill-during-saves does at length: killed at any moment, a
    // command leaves the package as it was or with the whole change, never a member that no
    // record refers to.
    QFETCH(QString, command);
    if (qEnvironmentVariableIsEmpty("NW_TEST_TOOLS"))
        QSKIP("NW_TEST_TOOLS is not set; CTest sets it to the folder of nwtool");
    const QString tool = installedTool(program_->path());
    QVERIFY2(!tool.isEmpty(), "nwtool could not be copied from NW_TEST_TOOLS");
    QStringList arguments;
    const QString package = changeFixture(command, work_->path(), arguments);
    QVERIFY(!package.isEmpty());
    const int itemsBefore = int(nwtool({QStringLiteral("tree"), package}).outLines().size());

    QRandomGenerator random(20261214);
    int done = 0;
    for (int run = 0; run < 10; ++run) {
        QProcess process;
        process.start(tool, arguments);
        QVERIFY(process.waitForStarted());
        if (!process.waitForFinished(random.bounded(10, 150)))
            process.kill();
        process.waitForFinished();
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            ++done;
        const ToolRun verify = nwtool({QStringLiteral("verify"), package});
        QVERIFY2(verify.exitCode == 0 && verify.outLines().size() == 1, verify.out.constData());
    }
    if (command.startsWith(QLatin1String("add")))
        QVERIFY(nwtool({QStringLiteral("tree"), package}).outLines().size() >= itemsBefore + done);
}

void TestNwtool::changingCommandsAreOneCommit_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("passingWrites"); // package writes that pass before one fails; -1: a real full disk

    for (const QString& command : changeCommands()) {
        const QByteArray name = command.toUtf8();
        QTest::addRow("%s, disk full", name.constData()) << command << -1;
        for (int passing : {0, 1, 2})
            QTest::addRow("%s, write %d fails", name.constData(), passing + 1) << command << passing;
    }
}

void TestNwtool::changingCommandsAreOneCommit()
{
    // Whatever write fails, the package is as it was or holds the whole change: a command that
    // says it failed has changed nothing, and the day's backup never holds a state in between.
    QFETCH(QString, command);
    QFETCH(int, passingWrites);
    std::unique_ptr<test::SmallFileSystem> disk;
    QString folder = work_->path();
    if (passingWrites < 0) {
        disk = std::make_unique<test::SmallFileSystem>(384 * 1024);
        if (!disk->isMounted())
            QSKIP("no small file system can be mounted here");
        folder = disk->path();
    }
    QStringList arguments;
    const QString package = changeFixture(command, folder, arguments);
    QVERIFY(!package.isEmpty());
    if (disk)
        disk->fill(QStringLiteral("filler"), disk->freeBytes() - 24 * 1024);
    const QByteArray before = test::fileBytes(package);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const QString backupFolder = program_->path() + QStringLiteral("/backup");
    const QMap<QString, QByteArray> backupsBefore = test::folderSnapshot(backupFolder);

    if (passingWrites >= 0)
        PackageArchive::failWritesAfterForTesting(0, passingWrites);
    const ToolRun run = nwtool(arguments);
    PackageArchive::failWritesAfterForTesting(-1);

    if (run.exitCode == cli::ExitOk) {
        QVERIFY2(passingWrites > 0, "the command went through although its write failed");
        const ToolRun verify = nwtool({QStringLiteral("verify"), package});
        QCOMPARE(verify.outLines(), QStringList{QStringLiteral("%1: no problems found").arg(package)});
        return;
    }
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY2(run.err.contains("No space left on device"), run.err.constData());
    QCOMPARE(test::fileBytes(package), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    const QMap<QString, QByteArray> backups = test::folderSnapshot(backupFolder);
    QVERIFY(!backups.isEmpty());
    for (auto backup = backups.cbegin(); backup != backups.cend(); ++backup) {
        if (backup.key().endsWith(QLatin1String(".bak")))
            QVERIFY2(backup.value() == before || backup.value() == backupsBefore.value(backup.key()),
                     qPrintable(backup.key()));
    }
}

void TestNwtool::addSavesIntoThePackageItOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("newerBeside"); // a package "notes.zxx" beside the one opened
    QTest::addColumn<bool>("fullDisk");

    for (const char* name : {"notes", "notes.dat"}) {
        for (const bool beside : {false, true}) {
            for (const bool full : {false, true}) {
                QTest::addRow("%s%s%s", name, beside ? ", notes.zxx beside" : "", full ? ", disk full" : "")
                    << QString::fromLatin1(name) << beside << full;
            }
        }
    }
}

void TestNwtool::addSavesIntoThePackageItOpened()
{
    // Written to "notes.zxx", the item would be missing from the package the user named, and a
    // newer package kept under that name would be replaced without a word.
    QFETCH(QString, name);
    QFETCH(bool, newerBeside);
    QFETCH(bool, fullDisk);
    std::unique_ptr<test::SmallFileSystem> disk;
    QString folder = work_->path();
    if (fullDisk) {
        disk = std::make_unique<test::SmallFileSystem>(256 * 1024);
        if (!disk->isMounted())
            QSKIP("no small file system can be mounted here");
        folder = disk->path();
    }
    const QString made = folder + QStringLiteral("/made.zxx");
    QVERIFY(nwtool({QStringLiteral("new"), made}).exitCode == cli::ExitOk);
    QCOMPARE(add(made, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                        QStringLiteral("Old")}),
             1);
    const QString opened = folder + QLatin1Char('/') + name;
    QVERIFY(QFile::rename(made, opened));
    const QString beside = folder + QStringLiteral("/notes.zxx");
    if (newerBeside) {
        QVERIFY(nwtool({QStringLiteral("new"), beside}).exitCode == cli::ExitOk);
        QCOMPARE(add(beside, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                              QStringLiteral("Newer")}),
                 1);
    }
    const QString text = workFile(QStringLiteral("text.txt"));
    QVERIFY(test::writeFileBytes(text, noiseBytes(48 * 1024, 3).toBase64()));
    if (disk)
        disk->fill(QStringLiteral("filler"), disk->freeBytes() - 16 * 1024);
    const QByteArray before = test::fileBytes(opened);
    const QByteArray besideBefore = test::fileBytes(beside);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    const ToolRun run = nwtool({QStringLiteral("add"), opened, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("Added"), QStringLiteral("--from"), text});
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(test::fileBytes(beside), besideBefore);
    if (fullDisk) {
        QCOMPARE(run.exitCode, int(cli::ExitFailure));
        QVERIFY2(run.err.contains("No space left on device"), run.err.constData());
        QCOMPARE(test::fileBytes(opened), before);
        return;
    }
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    const QStringList tree = nwtool({QStringLiteral("tree"), opened}).outLines();
    QCOMPARE(tree.size(), 2);
    QVERIFY2(tree.last().startsWith(QStringLiteral("Added")), qPrintable(tree.join('\n')));
}

void TestNwtool::realProgramReadsPasswordDescriptor()
{
    if (qEnvironmentVariableIsEmpty("NW_TEST_TOOLS"))
        QSKIP("NW_TEST_TOOLS is not set; CTest sets it to the folder of nwtool");
    const QString tool = installedTool(program_->path());
    QVERIFY2(!tool.isEmpty(), "nwtool could not be copied from NW_TEST_TOOLS");
    const QString package = workFile(QStringLiteral("real.zxx"));

    QProcess process;
    process.setWorkingDirectory(work_->path());
    ProcessRun run = runProcess(process, tool, {QStringLiteral("new"), QStringLiteral("real")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFile::exists(package));

    // The new item's password on standard input, as a script pipes it.
    run = runProcess(process, tool,
                     {QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Folder/Directory"),
                      QStringLiteral("--name"), QStringLiteral("Vault"), QStringLiteral("--password-fd"),
                      QStringLiteral("0"), QStringLiteral("--language"), QStringLiteral("0")},
                     "pipe-word\nsecond line\n");
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("1\n"));
    run = runProcess(process, tool,
                     {QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                      QStringLiteral("--name"), QStringLiteral("Inside"), QStringLiteral("--parent"),
                      QStringLiteral("1"), QStringLiteral("--language"), QStringLiteral("0"),
                      QStringLiteral("--item-password-fd"), QStringLiteral("0")},
                     "1=pipe-word\n");
    QCOMPARE(run.out, QByteArray("2\n"));
    const std::optional<TNodeData> vault = storedRecord(package, 1);
    QVERIFY(vault);
    QVERIFY(passwordMatches(vault->Password, QStringLiteral("pipe-word"), AppSettings::defaultPassPhrase()));
    // Its backup went to the backup folder of the program's folder it runs from, not to the
    // build tree.
    QVERIFY(!QDir(program_->path() + QStringLiteral("/backup")).entryList({QStringLiteral("real*.bak")}).isEmpty());

    const QStringList tree{QStringLiteral("tree"), package, QStringLiteral("--tsv"), QStringLiteral("--password-fd"),
                           QStringLiteral("0")};
    run = runProcess(process, tool, tree, "1=pipe-word\n");
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ToolRun::lines(run.out), (QStringList{tsvRow(1, 0, 3, 0, 1, true, QStringLiteral("Vault")),
                                                   tsvRow(2, 1, 0, 1, 1, false, QStringLiteral("Inside"))}));
    run = runProcess(process, tool, tree, "1=wrong\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(firstFields(ToolRun::lines(run.out)), QStringList{"1"});
    QCOMPARE(ToolRun::lines(run.err).size(), 1);

    // A descriptor other than standard input, inherited by the program.
    const QString passwords = workFile(QStringLiteral("passwords.txt"));
    QVERIFY(test::writeFileBytes(passwords, "1=pipe-word\n"));
    const int fd = ::open(QFile::encodeName(passwords).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    process.setChildProcessModifier([fd] { ::dup2(fd, 7); });
    run = runProcess(process, tool,
                     {QStringLiteral("tree"), package, QStringLiteral("--password-fd"), QStringLiteral("7")});
    ::close(fd);
    process.setChildProcessModifier({});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ToolRun::lines(run.out), (QStringList{QStringLiteral("Vault  [1, Folder/Directory, protected]"),
                                                   QStringLiteral("  Inside  [2, Document]")}));

    // A descriptor that is not open is an unreadable source, reported like any other.
    run = runProcess(process, tool, {QStringLiteral("tree"), package, QStringLiteral("--password-fd"), "240"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(ToolRun::lines(run.err).size(), 1);

    run = runProcess(process, tool, {QStringLiteral("ls"), workFile(QStringLiteral("absent.zxx"))});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(ToolRun::lines(run.err).size(), 1);
}

// A file as an address book writes it: UTF-8 behind its mark, a quoted address over two lines.
void TestNwtool::contactsTravelThroughCsvAndVCard()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString csv = workFile(QStringLiteral("book.csv"));
    QVERIFY(test::writeFileBytes(csv,
                                 "\xEF\xBB\xBF"
                                 "First Name,Last Name,E-mail Address,Mobile Phone,Home Street,Home City,DOB\r\n"
                                 "Zo\xC3\xAB,Lee,zoe@example.org,0777,\"1 High St\r\nFlat 2\",Leeds,1970\\05\\01\r\n"
                                 ",Kim,,,,,\r\n"));
    ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1", "2"}));
    QCOMPARE(storedRecord(package, 1)->Caption, QStringLiteral("Zo\u00eb Lee"));
    QCOMPARE(storedRecord(package, 2)->Caption, QStringLiteral("Kim"));

    const QStringList shown{"First Name\tZo\u00eb",       "Last Name\tLee", "Date of Birth\t1970-05-01",
                            "E-mail\tzoe@example.org",    "Mobile\t0777",   "City\tLeeds",
                            "Address\t1 High St\\nFlat 2"};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), shown);

    // Out as vCard, into another package, and shown the same.
    const QString vcf = workFile(QStringLiteral("book.vcf"));
    run = nwtool({QStringLiteral("export"), package, QStringLiteral("1"), vcf});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1"}));
    const QString other = makePackage(QStringLiteral("other"));
    run = nwtool({QStringLiteral("import"), other, QStringLiteral("0"), vcf});
    QCOMPARE(run.outLines(), QStringList({"1"}));
    QCOMPARE(nwtool({QStringLiteral("show"), other, QStringLiteral("1")}).outLines(), shown);
}

void TestNwtool::outputShowsWhatTerminalsWouldObey_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 stands for the package, %2 for a missing file
    QTest::newRow("show of a contact") << QStringList{QStringLiteral("show"), QStringLiteral("%1"),
                                                      QStringLiteral("1")};
    QTest::newRow("show of a document") << QStringList{QStringLiteral("show"), QStringLiteral("%1"),
                                                       QStringLiteral("2")};
    QTest::newRow("show of an archive") << QStringList{QStringLiteral("show"), QStringLiteral("%1"),
                                                       QStringLiteral("3")};
    QTest::newRow("tree") << QStringList{QStringLiteral("tree"), QStringLiteral("%1")};
    QTest::newRow("tree --tsv") << QStringList{QStringLiteral("tree"), QStringLiteral("%1"), QStringLiteral("--tsv")};
    QTest::newRow("search") << QStringList{QStringLiteral("search"), QStringLiteral("%1"), QStringLiteral("evil")};
    QTest::newRow("an error naming a file")
        << QStringList{QStringLiteral("import"), QStringLiteral("%1"), QStringLiteral("3"), QStringLiteral("%2")};
}

void TestNwtool::outputShowsWhatTerminalsWouldObey()
{
    // A control character could retitle the terminal or clear it; a right-to-left override would
    // show "evil" as "live" and a file name ending in ".exe" as one ending in ".png".
    QFETCH(QStringList, arguments);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString rlo = QStringLiteral("\u202E");
    const QString csv = workFile(QStringLiteral("book.csv"));
    QVERIFY(test::writeFileBytes(csv, "First Name,Last Name,E-mail Address\r\n"
                                      "Eve\x1b]0;owned\x07,\xE2\x80\xAE"
                                      "evil,eve@example.org\r\n"));
    QCOMPARE(nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv}).exitCode, int(cli::ExitOk));
    const QString text = workFile(QStringLiteral("memo.txt"));
    QVERIFY(
        test::writeFileBytes(text, (QStringLiteral("clear\x1b[2J and ") + rlo + QStringLiteral("evil\n")).toUtf8()));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("memo") + rlo + QStringLiteral("txt.exe"), QStringLiteral("--from"), text}),
             2);
    const QString file = workFile(QStringLiteral("photo") + rlo + QStringLiteral("gnp.exe"));
    QVERIFY(test::writeFileBytes(file, "not a picture"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files"), QStringLiteral("--from"), file}),
             3);

    for (QString& argument : arguments) {
        argument.replace(QLatin1String("%1"), package);
        argument.replace(QLatin1String("%2"), workFile(QStringLiteral("gone") + rlo + QStringLiteral("gnp.exe")));
    }
    const ToolRun run = nwtool(arguments);
    const QString shown = QString::fromUtf8(run.out + run.err);
    QVERIFY2(shown.contains(QLatin1String("\\u202e")), qPrintable(shown));
    for (const QChar c : shown) {
        QVERIFY2(c.category() != QChar::Other_Control || c == QLatin1Char('\t') || c == QLatin1Char('\n'),
                 qPrintable(QStringLiteral("U+%1 in:\n").arg(c.unicode(), 4, 16, QLatin1Char('0')) + shown));
        QVERIFY2(!(c.unicode() >= 0x202A && c.unicode() <= 0x202E) && !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069),
                 qPrintable(shown));
    }
}

void TestNwtool::contactImportRefusal_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes"); // null: no such file
    QTest::addColumn<QString>("said");
    QTest::newRow("missing file") << "gone.csv" << QByteArray() << "cannot be read";
    QTest::newRow("header of no address book") << "sheet.csv" << QByteArray("a,b\r\n1,2\r\n") << "First Name";
    QTest::newRow("no card") << "empty.vcf" << QByteArray("hello\r\n") << "vCard";
    QTest::newRow("a card without END") << "cut.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\n")
                                        << "line 1 has no END:VCARD";
    QTest::newRow("binary bytes around BEGIN:VCARD")
        << "binary.vcf" << QByteArray("\0\x01\xff\r\nBEGIN:VCARD\r\n\x89PNG\0\0", 24) << "line 2 has no END:VCARD";
    QTest::newRow("an empty card") << "blank.vcf" << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n") << "no card with";
    QTest::newRow("a CSV quote left open")
        << "open.csv" << QByteArray("First Name,Last Name,E-mail Address\r\nAnn,\"Lee,a@example.org\r\nBo,Ng,b\r\n")
        << "line 2 has no closing quote";
    QTest::newRow("neither CSV nor vCard") << "book.txt" << QByteArray("x") << ".csv, .vcf, .ics, .knt or .zxx";
    QTest::newRow("missing package file") << "gone.zxx" << QByteArray() << "gone.zxx";
    QTest::newRow("package file that is no archive") << "notes.zxx" << QByteArray("plain text") << "notes.zxx";
    QTest::newRow("missing KeyNote file") << "gone.knt" << QByteArray() << "File not Found";
    QTest::newRow("compressed KeyNote file")
        << "packed.knt" << QByteArray("#!GFKNZ 2.0\r\n#\r\n%+\r\nNN=Notes\r\n") << "compressed or encrypted";
    QTest::newRow("KeyNote file with binary data")
        << "binary.knt" << QByteArray("#!GFKNT 2.0\r\n\0\0\0%-\r\n", 18) << "binary data";
}

// Exit 2 with one line naming the file and the problem; the package as it was.
void TestNwtool::contactImportRefusal()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const QString package = makePackage();
    const QString file = workFile(fileName);
    if (!bytes.isNull())
        QVERIFY(test::writeFileBytes(file, bytes));
    const auto before = test::folderSnapshot(work_->path());
    const ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("0"), file});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(fileName.toUtf8()), run.err.constData());
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY(test::folderSnapshot(work_->path()) == before);
}

// A KeyNote file as the program writes it: a tree folder whose notes nest by their levels.
void TestNwtool::keyNoteNotesBecomeItems()
{
    const QString package = makePackage();
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Inbox")}),
             1);
    const QString notes = workFile(QStringLiteral("notes.knt"));
    QVERIFY(test::writeFileBytes(notes, "#!GFKNT 2.0\r\n# KeyNote note file\r\n%+\r\nNN=Garden\r\n"
                                        "%-\r\nLV=0\r\nND=Roses\r\n%:Prune in March\r\n"
                                        "%-\r\nLV=1\r\nND=Climbers\r\n%:Tie them in\r\n%%\r\n"));
    const ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), notes});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"2"}));
    const ToolRun tree = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(tree.exitCode, int(cli::ExitOk));
    QVERIFY2(tree.out.contains("Garden") && tree.out.contains("Roses") && tree.out.contains("Climbers"),
             tree.out.constData());
    const ToolRun shown = nwtool({QStringLiteral("show"), package, QStringLiteral("4")});
    QCOMPARE(shown.exitCode, int(cli::ExitOk));
    QVERIFY2(shown.out.contains("Tie them in"), shown.out.constData());
}

// A branch written as a package of its own and put under an item of another package: the
// items arrive with new IDs and their content, the protected one still needing its password.
void TestNwtool::branchTravelsBetweenPackages()
{
    const QString from = makePackage();
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    const QString text = workFile(QStringLiteral("text.txt"));
    QVERIFY(test::writeFileBytes(text, "Seeds in the shed\n"));
    QCOMPARE(add(from, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                        QStringLiteral("Garden")}),
             1);
    QCOMPARE(add(from, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                        QStringLiteral("Seeds"), QStringLiteral("--parent"), QStringLiteral("1"),
                        QStringLiteral("--from"), text}),
             2);
    QCOMPARE(add(from, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                        QStringLiteral("Locked"), QStringLiteral("--parent"), QStringLiteral("1"),
                        QStringLiteral("--from"), text, QStringLiteral("--password-file"), password}),
             3);
    const QString branch = workFile(QStringLiteral("garden.zxx"));
    const QString unlock = workFile(QStringLiteral("unlock"));
    QVERIFY(test::writeFileBytes(unlock, "3=pw\n"));
    ToolRun run = nwtool(
        {QStringLiteral("export"), from, QStringLiteral("1"), branch, QStringLiteral("--password-file"), unlock});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"3"}));

    const QString to = makePackage(QStringLiteral("to"));
    QCOMPARE(add(to, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                      QStringLiteral("Inbox")}),
             1);
    run = nwtool({QStringLiteral("import"), to, QStringLiteral("1"), branch});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"2"}));
    run = nwtool({QStringLiteral("show"), to, QStringLiteral("3")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QVERIFY2(run.out.contains("Seeds in the shed"), run.out.constData());
    QCOMPARE(nwtool({QStringLiteral("show"), to, QStringLiteral("4")}).exitCode, int(cli::ExitFailure));
    const QString passwords = workFile(QStringLiteral("passwords"));
    QVERIFY(test::writeFileBytes(passwords, "4=pw\n"));
    run = nwtool({QStringLiteral("show"), to, QStringLiteral("4"), QStringLiteral("--password-file"), passwords});
    QVERIFY2(run.out.contains("Seeds in the shed"), run.err.constData());
}

void TestNwtool::searchFindsHits_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    // The text around a hit runs on over the paragraph's end, escaped.
    const QString seeds = QStringLiteral("2\tdocument\tGarden/Seeds\tSeeds in the shed\\n");
    QTest::newRow("caption and text") << QStringList{"Seeds"} << int(cli::ExitOk)
                                      << QStringList{"2\tcaption\tGarden/Seeds\tSeeds", seeds};
    QTest::newRow("letter case ignored") << QStringList{"SHED"} << int(cli::ExitOk) << QStringList{seeds};
    QTest::newRow("letter case kept") << QStringList{"SHED", "--case"} << int(cli::ExitProblemsFound) << QStringList{};
    QTest::newRow("whole word") << QStringList{"she", "--whole"} << int(cli::ExitProblemsFound) << QStringList{};
    QTest::newRow("documents only") << QStringList{"Seeds", "--kinds", "document"} << int(cli::ExitOk)
                                    << QStringList{seeds};
    QTest::newRow("protected without its password")
        << QStringList{"cellar"} << int(cli::ExitProblemsFound) << QStringList{};
    QTest::newRow("protected with its password")
        << QStringList{"cellar", "--password-file", "passwords"} << int(cli::ExitOk)
        << QStringList{"3\tdocument\tGarden/Locked\tBulbs in the cellar\\n"};
    QTest::newRow("unknown kind") << QStringList{"Seeds", "--kinds", "documents"} << int(cli::ExitFailure)
                                  << QStringList{};
}

// Every hit a line; protected content only with its password.
void TestNwtool::searchFindsHits()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    const QString package = makePackage();
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QVERIFY(test::writeFileBytes(workFile(QStringLiteral("passwords")), "3=pw\n"));
    const QString seeds = workFile(QStringLiteral("seeds.txt"));
    QVERIFY(test::writeFileBytes(seeds, "Seeds in the shed\n"));
    const QString bulbs = workFile(QStringLiteral("bulbs.txt"));
    QVERIFY(test::writeFileBytes(bulbs, "Bulbs in the cellar\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Garden")}),
             1);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Seeds"), QStringLiteral("--parent"), QStringLiteral("1"),
                           QStringLiteral("--from"), seeds}),
             2);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Locked"), QStringLiteral("--parent"), QStringLiteral("1"),
                           QStringLiteral("--from"), bulbs, QStringLiteral("--password-file"), password}),
             3);
    QStringList arguments{QStringLiteral("search"), package};
    for (const QString& option : options)
        arguments << (option == QLatin1String("passwords") ? workFile(option) : option);
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.outLines(), lines);
    if (exitCode == int(cli::ExitFailure))
        QCOMPARE(run.errLines().size(), 1);
}

// What is protected leaves the package only with its password.
void TestNwtool::contactExportLeavesOutProtectedItems()
{
    const QString package = makePackage();
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("People")}),
             1);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"),
                           QStringLiteral("Open"), QStringLiteral("--parent"), QStringLiteral("1")}),
             2);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"),
                           QStringLiteral("Hidden"), QStringLiteral("--parent"), QStringLiteral("1"),
                           QStringLiteral("--password-file"), password}),
             3);
    const QString csv = workFile(QStringLiteral("out.csv"));
    ToolRun run = nwtool({QStringLiteral("export"), package, QStringLiteral("1"), csv});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1"}));
    QVERIFY(run.err.contains("1 protected item"));
    QVERIFY(!test::fileBytes(csv).contains("Hidden"));

    QVERIFY(test::writeFileBytes(password, "3=pw\n"));
    run = nwtool(
        {QStringLiteral("export"), package, QStringLiteral("1"), csv, QStringLiteral("--password-file"), password});
    QCOMPARE(run.outLines(), QStringList({"2"}));
    QVERIFY(test::fileBytes(csv).contains("Hidden"));
}

// Entries in stored order with their repeat fields; a range gives every occurrence on its days,
// sorted by start; a time that does not read is printed as stored and said.
void TestNwtool::calendarShowPrintsEntriesAndOccurrences()
{
    const QString package = makePackage();
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Calendar"), QStringLiteral("--name"),
                           QStringLiteral("Diary")}),
             1);
    {
        Package opened(test::packageOptions());
        opened.OpenPackage(package);
        TNodeData item = *ReadItemRecord(0, opened.mainList());
        CalendarStorage storage(opened);
        TCalNodeData weekly;
        weekly.Name = QStringLiteral("Choir\tpractice");
        weekly.Location = QStringLiteral("Hall");
        weekly.DateStart = QStringLiteral("2006\\01\\02");
        weekly.DateEnd = QStringLiteral("2006\\01\\20");
        weekly.TimeStart = QStringLiteral("7-30-00 PM");
        weekly.TimeEnd = QStringLiteral("21-00-00");
        weekly.RptWeek = 1;
        weekly.EntryType = TCalNodeData::Event;
        storage.AppendEntry(item, weekly);
        TCalNodeData task;
        task.Name = QStringLiteral("Taxes");
        task.DateStart = QStringLiteral("2006\\01\\09");
        task.DateEnd = QStringLiteral("2006\\01\\09");
        task.TimeStart = QStringLiteral("08-00-00");
        task.TimeEnd = QStringLiteral("noon");
        task.AllDay = 1;
        storage.AppendEntry(item, task);
        QVERIFY(opened.SavePackage(withoutExtension(package)).ok);
    }
    ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(),
             QStringList({"event\t2006-01-02T19:30:00\t2006-01-20T21:00:00\t0\tChoir\\tpractice\tHall\t0%\t0,0,1,0\t",
                          "task\t2006-01-09T08:00:00\t2006\\\\01\\\\09 noon\t1\tTaxes\t\t0%\t0,0,0,0\t"}));
    QVERIFY(run.err.contains("cannot read its end time"));

    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--from"),
                  QStringLiteral("2006-01-08"), QStringLiteral("--to"), QStringLiteral("2006-01-16")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(),
             QStringList({"event\t2006-01-09T19:30:00\t2006-01-09T21:00:00\t0\tChoir\\tpractice\tHall\t0%\t",
                          "event\t2006-01-16T19:30:00\t2006-01-16T21:00:00\t0\tChoir\\tpractice\tHall\t0%\t"}));

    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--from"),
                  QStringLiteral("2006-01-16"), QStringLiteral("--to"), QStringLiteral("2006-01-08")});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
}

// A web calendar's file as a source (shown after the entries, kind "ical"), as entries (not twice),
// and the item written out again.
void TestNwtool::calendarsExchangeICalendarFiles()
{
    const QString package = makePackage();
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Calendar"), QStringLiteral("--name"),
                           QStringLiteral("Diary")}),
             1);
    const QString ics = workFile(QStringLiteral("club.ics"));
    QVERIFY(test::writeFileBytes(ics, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\n"
                                      "BEGIN:VEVENT\r\nUID:match-1@club.example\r\nDTSTAMP:20060101T000000Z\r\n"
                                      "DTSTART:20060619T093000\r\nDTEND:20060619T110000\r\n"
                                      "SUMMARY:Match\\, home\r\nLOCATION:Field\r\nEND:VEVENT\r\n"
                                      "END:VCALENDAR\r\n"));
    ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1"}));
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.outLines(),
             QStringList({"ical\t2006-06-19T09:30:00\t2006-06-19T11:00:00\t0\tMatch, home\tField\t\t\t"}));

    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics, QStringLiteral("--entries")});
    QCOMPARE(run.outLines(), QStringList({"1 added, 0 updated, 0 skipped"}));
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics, QStringLiteral("--entries")});
    QCOMPARE(run.outLines(), QStringList({"0 added, 0 updated, 1 skipped"}));

    // A rule the repeat fields cannot hold is shown as its RRULE after them.
    const QString training = workFile(QStringLiteral("training.ics"));
    QVERIFY(test::writeFileBytes(training, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\n"
                                           "BEGIN:VEVENT\r\nUID:training@club.example\r\nDTSTAMP:20060101T000000Z\r\n"
                                           "DTSTART:20060605T180000\r\nDTEND:20060605T193000\r\n"
                                           "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4\r\nSUMMARY:Training\r\n"
                                           "END:VEVENT\r\nEND:VCALENDAR\r\n"));
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), training, QStringLiteral("--entries")});
    QCOMPARE(run.outLines(), QStringList({"1 added, 0 updated, 0 skipped"}));
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QVERIFY2(run.outLines().contains("event\t2006-06-05T18:00:00\t2006-06-14T19:30:00\t0\tTraining\t\t0%\t0,0,1,0\t"
                                     "FREQ=WEEKLY;COUNT=4;BYDAY=MO,WE"),
             run.out.constData());
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--from"),
                  QStringLiteral("2006-06-01"), QStringLiteral("--to"), QStringLiteral("2006-06-30")});
    QCOMPARE(run.outLines().filter(QStringLiteral("Training")).size(), 4);

    const QString out = workFile(QStringLiteral("diary.ics"));
    run = nwtool({QStringLiteral("export"), package, QStringLiteral("1"), out});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"2 written, 0 skipped"}));
    const QByteArray written = test::fileBytes(out);
    QVERIFY(written.contains("UID:match-1@club.example"));
    QVERIFY(written.contains("SUMMARY:Match\\, home"));

    QVERIFY(test::writeFileBytes(ics, "not a calendar"));
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.err.contains("club.ics"));

    // A calendar takes files into itself only: other files make no items below it.
    const QString notes = workFile(QStringLiteral("notes.knt"));
    QVERIFY(test::writeFileBytes(notes, "#!GFKNT 2.0\r\n%-\r\nND=Note\r\n%:text\r\n%%\r\n"));
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), notes});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.err.contains(".ics"));
    QCOMPARE(nwtool({QStringLiteral("tree"), package}).outLines().size(), 1);
}

// Files in by add and import, listed by show in stored order with their sizes and dates; names
// escaped as every tab-separated output escapes them; two items' entries kept apart.
void TestNwtool::archiveItemsThroughAddImportAndShow()
{
    const QString package = makePackage();
    const QString plain = workFile(QStringLiteral("plain.txt"));
    const QString tabbed = workFile(QStringLiteral("tab\tname.dat"));
    const QString third = workFile(QStringLiteral("third.bin"));
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    QVERIFY(writeArchivedFile(plain, "hello world"));
    QVERIFY(writeArchivedFile(tabbed, everyByte));
    QVERIFY(writeArchivedFile(third, ""));

    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files"), QStringLiteral("--from"), plain, QStringLiteral("--from"), tabbed}),
             1);
    const QString workTsv = cli::escapeTsv(work_->path());
    const QStringList added{
        QStringLiteral("1\tplain.txt\t11\t2019-07-14T13:45:30\t1\t%1/plain.txt").arg(workTsv),
        QStringLiteral("2\ttab\\tname.dat\t256\t2019-07-14T13:45:30\t1\t%1/tab\\tname.dat").arg(workTsv)};
    ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.outLines(), added);

    {
        // Named from the current folder, kept by their full paths.
        const CurrentFolderScope inside(work_->path());
        run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), QStringLiteral("third.bin"),
                      QStringLiteral("plain.txt")});
    }
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.outLines(), QStringList({"3", "4"}));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Other"), QStringLiteral("--from"), third}),
             2);

    const QStringList imported{QStringLiteral("3\tthird.bin\t0\t2019-07-14T13:45:30\t1\t%1/third.bin").arg(workTsv),
                               QString(added.first()).replace(0, 1, QLatin1Char('4'))};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.outLines(), added + imported);
    QCOMPARE(firstFields(nwtool({QStringLiteral("show"), package, QStringLiteral("2")}).outLines()),
             QStringList({"5"}));
    QCOMPARE(test::readMember(package, QStringLiteral("Arc\\arc2")), everyByte);
    Package reopened(test::packageOptions());
    reopened.OpenPackage(package);
    QCOMPARE(reopened.counters().archive, 5);
}

void TestNwtool::archiveImportRefusal_data()
{
    QTest::addColumn<QStringList>("files"); // in the work folder
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("said");

    QTest::newRow("a missing file after one that is there") << QStringList{"plain.txt", "gone.txt"} << "1"
                                                            << "gone.txt: no such file";
    QTest::newRow("a folder") << QStringList{"plain.txt", "sub"} << "1"
                              << "is not a file";
    QTest::newRow("two files for a folder item") << QStringList{"plain.txt", "plain.txt"} << "2"
                                                 << "only an archive item takes more than one file";
}

// Exit 2 with one line; nothing copied into the package, not even the files before the bad one.
void TestNwtool::archiveImportRefusal()
{
    QFETCH(QStringList, files);
    QFETCH(QString, itemId);
    QFETCH(QString, said);

    const QString package = makePackage();
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files")}),
             1);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Folder")}),
             2);
    QVERIFY(test::writeFileBytes(workFile(QStringLiteral("plain.txt")), "hello"));
    QVERIFY(QDir(work_->path()).mkdir(QStringLiteral("sub")));
    for (QString& file : files)
        file = workFile(file);
    const auto before = test::folderSnapshot(work_->path());

    const ToolRun run = nwtool(QStringList{QStringLiteral("import"), package, itemId} + files);
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY(test::folderSnapshot(work_->path()) == before);
}

void TestNwtool::extractArchiveEntry_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QStringList>("arguments"); // after PACKAGE; paths from the current folder
    QTest::addColumn<QString>("existing");      // a file there before; empty: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("written"); // from the current folder; empty: nothing

    const QString notes = QStringLiteral("notes.txt");
    QTest::newRow("its name in the current folder") << notes << QStringList{"1", "1"} << "" << 0 << notes;
    QTest::newRow("the file given") << notes << QStringList{"1", "1", "copy.bin"} << "" << 0 << "copy.bin";
    QTest::newRow("its name in the folder given")
        << notes << QStringList{"1", "1", "sub"} << "" << 0 << "sub/notes.txt";
    QTest::newRow("a file that exists is kept") << notes << QStringList{"1", "1"} << notes << 2 << "";
    QTest::newRow("an explicit file that exists is kept")
        << notes << QStringList{"1", "1", "copy.bin"} << "copy.bin" << 2 << "";
    QTest::newRow("--force replaces it") << notes << QStringList{"1", "1", "--force"} << notes << 0 << notes;
    // The current folder is two below the work folder, where "../../evil" would land.
    QTest::newRow("a stored name that climbs out") << "../../evil" << QStringList{"1", "1"} << "" << 0 << "evil";
    QTest::newRow("a stored name of Windows folders")
        << "C:\\Windows\\win.ini" << QStringList{"1", "1"} << "" << 0 << "win.ini";
    QTest::newRow("a stored name without a file part") << "docs/" << QStringList{"1", "1"} << "" << 0 << "entry1";
    QTest::newRow("an entry of another item") << notes << QStringList{"1", "2"} << "" << 2 << "";
    QTest::newRow("no such entry") << notes << QStringList{"1", "9"} << "" << 2 << "";
    QTest::newRow("no archive item") << notes << QStringList{"3", "1"} << "" << 2 << "";
    QTest::newRow("no such item") << notes << QStringList{"7", "1"} << "" << 2 << "";
    QTest::newRow("an entry that is no number") << notes << QStringList{"1", "one"} << "" << 2 << "";
}

// The bytes as stored with the file date they were taken with, written only where the user said
// and never over a file without --force; a refusal is one line and writes nothing.
void TestNwtool::extractArchiveEntry()
{
    QFETCH(QString, storedName);
    QFETCH(QStringList, arguments);
    QFETCH(QString, existing);
    QFETCH(int, exitCode);
    QFETCH(QString, written);

    const QString package = archiveFixture(storedName);
    QVERIFY(!package.isEmpty());
    const QString current = workFile(QStringLiteral("a/b"));
    QVERIFY(QDir().mkpath(current + QStringLiteral("/sub")));
    const CurrentFolderScope inside(current);
    if (!existing.isEmpty())
        QVERIFY(test::writeFileBytes(existing, "was there"));
    const QSet<QString> before = filesBelow(work_->path());

    const ToolRun run = nwtool(QStringList{QStringLiteral("extract"), package} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QSet<QString> added = filesBelow(work_->path()) - before;
    if (written.isEmpty()) {
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(added.isEmpty());
        if (!existing.isEmpty())
            QCOMPARE(test::fileBytes(existing), QByteArray("was there"));
        return;
    }
    QCOMPARE(run.err, QByteArray());
    const QFileInfo target(written);
    QCOMPARE(run.outLines(), QStringList{target.absoluteFilePath()});
    QCOMPARE(test::fileBytes(written), archivedBytes());
    QCOMPARE(target.lastModified(), archivedFileTime());
    if (existing.isEmpty())
        QCOMPARE(added, QSet<QString>{QStringLiteral("a/b/") + written});
    else
        QVERIFY(added.isEmpty());
}

void TestNwtool::archiveNeedsItsPassword_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error

    for (const char* command : {"show", "extract"}) {
        QTest::addRow("%s without a password", command)
            << command << QByteArray() << int(cli::ExitFailure) << "give its password as \"1=password\"";
        QTest::addRow("%s with a wrong password", command)
            << command << QByteArray("1=PW\n") << int(cli::ExitFailure) << "Password Incorrect";
        QTest::addRow("%s with its password", command) << command << QByteArray("1=pw\n") << int(cli::ExitOk) << "";
    }
}

// Neither the entries' names nor their bytes leave a protected item without its password.
void TestNwtool::archiveNeedsItsPassword()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    const QString package = archiveFixture(QStringLiteral("secret.txt"), QStringLiteral("pw"));
    QVERIFY(!package.isEmpty());
    const CurrentFolderScope inside(work_->path());
    QStringList arguments{command, package, QStringLiteral("1")};
    if (command == QLatin1String("extract"))
        arguments << QStringLiteral("1");
    if (!passwordLines.isNull()) {
        QVERIFY(test::writeFileBytes(workFile(QStringLiteral("password")), passwordLines));
        arguments << QStringLiteral("--password-file") << workFile(QStringLiteral("password"));
    }
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QCOMPARE(run.out.contains("secret.txt"), exitCode == int(cli::ExitOk));
    QCOMPARE(QFile::exists(workFile(QStringLiteral("secret.txt"))),
             exitCode == int(cli::ExitOk) && command == QLatin1String("extract"));
}

void TestNwtool::catalogThroughAddImportAndShow_data()
{
    QTest::addColumn<int>("language");
    // Marker 1 cannot hold the Cyrillic and Chinese name: the catalog and the item's record move
    // to marker 2 together, or the catalog is read in the wrong one.
    QTest::newRow("language 0, marker 1") << 0;
    QTest::newRow("language 1, marker 2") << 1;
    QTest::newRow("language 2, plain texts") << 2;
}

// A tree scanned into a new catalog item and a subtree into a second group of it, listed by show
// depth first with exact sizes, file times, and names escaped as every tab-separated output.
void TestNwtool::catalogThroughAddImportAndShow()
{
    QFETCH(int, language);

    const QString tree = workFile(QStringLiteral("tree"));
    QVERIFY(buildCatalogTree(tree));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Catalog"),
                          QStringLiteral("--name"), QStringLiteral("Discs"), QStringLiteral("--language"),
                          QString::number(language), QStringLiteral("--from"), tree});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.outLines(), QStringList({"1", "3 folders, 6 files"}));

    const QString fileTime = archivedFileTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QString cyrillic = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c.txt");
    const QStringList first{
        QStringLiteral("group\tNew Node\t0\t\t"),
        QStringLiteral("folder\tNew Node/Root Dir\t0\tscanned\t"),
        QStringLiteral("file\tNew Node/Root Dir/.dot\t3\t%1\t").arg(fileTime),
        QStringLiteral("file\tNew Node/Root Dir/a.txt\t5\t%1\t").arg(fileTime),
        QStringLiteral("file\tNew Node/Root Dir/big.iso\t5000000123\t%1\t").arg(fileTime),
        QStringLiteral("file\tNew Node/Root Dir/tab\\tname\t0\t%1\t").arg(fileTime),
        QStringLiteral("folder\tNew Node/Root Dir/nested\t0\tscanned\t"),
        QStringLiteral("file\tNew Node/Root Dir/nested/b.bin\t2\t%1\t").arg(fileTime),
        QStringLiteral("folder\tNew Node/Root Dir/nested/deeper\t0\tscanned\t"),
        QStringLiteral("file\tNew Node/Root Dir/nested/deeper/%1\t7\t%2\t").arg(cyrillic, fileTime)};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(withScanTimes(run.outLines(), before, after), first);
    const std::optional<TNodeData> record = storedRecord(package, 1);
    QVERIFY(record);
    QCOMPARE(record->Caption, QStringLiteral("Discs"));
    QCOMPARE(record->Encoded, language == 0 ? 2 : markerForLanguage(language));

    {
        // Named from the current folder.
        const CurrentFolderScope inside(tree);
        run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), QStringLiteral("nested")});
    }
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.outLines(), QStringList({"2 folders, 2 files"}));
    const QStringList second{QStringLiteral("group\tNew Node\t0\t\t"),
                             QStringLiteral("folder\tNew Node/Root Dir\t0\tscanned\t"),
                             QStringLiteral("file\tNew Node/Root Dir/b.bin\t2\t%1\t").arg(fileTime),
                             QStringLiteral("folder\tNew Node/Root Dir/deeper\t0\tscanned\t"),
                             QStringLiteral("file\tNew Node/Root Dir/deeper/%1\t7\t%2\t").arg(cyrillic, fileTime)};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    after = QDateTime::currentDateTime();
    QCOMPARE(withScanTimes(run.outLines(), before, after), first + second);

    // Each folder of the catalog its own number, the counter past them all.
    Package reopened(test::packageOptions());
    reopened.OpenPackage(package);
    CatalogStorage reloaded(reopened);
    QVERIFY(reloaded.LoadCatalog(*storedRecord(package, 1)).ok);
    const std::set<qint32> numbers = reloaded.catalog()->numbersInUse();
    QCOMPARE(int(numbers.size()), 2 + 3 + 2);
    QVERIFY(reopened.counters().catalog >= *numbers.rbegin());
}

void TestNwtool::catalogScanRefusal_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the command and PACKAGE; "tree" and files in the work folder
    QTest::addColumn<QString>("said");

    const QStringList add{QStringLiteral("--type"), QStringLiteral("Catalog"), QStringLiteral("--name"),
                          QStringLiteral("New"), QStringLiteral("--from")};
    QTest::newRow("add: a missing folder") << QStringList{"add"} + add + QStringList{"gone"} << "gone: no such folder";
    QTest::newRow("add: a file") << QStringList{"add"} + add + QStringList{"plain.txt"} << "plain.txt: is not a folder";
    QTest::newRow("add: two folders") << QStringList{"add"} + add + QStringList{"tree", "--from", "tree"}
                                      << "only an \"Archive\" item takes more than one --from";
    QTest::newRow("import: a missing folder") << QStringList{"import", "1", "gone"} << "gone: no such folder";
    QTest::newRow("import: a file") << QStringList{"import", "1", "plain.txt"} << "plain.txt: is not a folder";
    QTest::newRow("import: two folders") << QStringList{"import", "1", "tree", "tree"} << "takes one folder at a time";
}

// Exit 2 with one line naming the problem; the package as it was.
void TestNwtool::catalogScanRefusal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);

    const QString package = catalogFixture(false);
    QVERIFY(!package.isEmpty());
    QVERIFY(test::writeFileBytes(workFile(QStringLiteral("plain.txt")), "hello"));
    const QByteArray before = test::fileBytes(package);
    const CurrentFolderScope inside(work_->path());

    arguments.insert(1, package);
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(test::fileBytes(package), before);
}

void TestNwtool::catalogNeedsItsPassword_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error

    for (const char* command : {"show", "import"}) {
        QTest::addRow("%s without a password", command)
            << command << QByteArray() << int(cli::ExitFailure) << "give its password as \"2=password\"";
        QTest::addRow("%s with a wrong password", command)
            << command << QByteArray("2=PW\n") << int(cli::ExitFailure) << "Password Incorrect";
        QTest::addRow("%s with its password", command) << command << QByteArray("2=pw\n") << int(cli::ExitOk) << "";
    }
}

// A protected catalog is neither listed nor scanned into without its password; what is refused
// leaves the package as it was.
void TestNwtool::catalogNeedsItsPassword()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    const QString package = catalogFixture(true);
    QVERIFY(!package.isEmpty());
    QVERIFY(nwtool({QStringLiteral("show"), package, QStringLiteral("1")}).out.contains("Root Dir/a.txt"));
    const QByteArray before = test::fileBytes(package);
    QStringList arguments{command, package, QStringLiteral("2")};
    if (command == QLatin1String("import"))
        arguments << workFile(QStringLiteral("tree/nested"));
    if (!passwordLines.isNull()) {
        QVERIFY(test::writeFileBytes(workFile(QStringLiteral("password")), passwordLines));
        arguments << QStringLiteral("--password-file") << workFile(QStringLiteral("password"));
    }
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    if (exitCode != int(cli::ExitOk)) {
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(test::fileBytes(package), before);
    } else if (command == QLatin1String("show")) {
        QVERIFY(run.out.contains("Root Dir/a.txt"));
    } else {
        QCOMPARE(run.outLines(), QStringList({"2 folders, 2 files"}));
    }
}

// A folder that cannot be listed is named on standard error and kept without its contents; the
// scan goes on and the command succeeds.
void TestNwtool::catalogScanNamesUnreadableFolders()
{
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    const QString tree = workFile(QStringLiteral("tree"));
    QVERIFY(buildCatalogTree(tree));
    const QString locked = tree + QStringLiteral("/nested");
    const auto unlock =
        qScopeGuard([&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());

    ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Catalog"),
                          QStringLiteral("--name"), QStringLiteral("Discs"), QStringLiteral("--from"), tree});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1", "2 folders, 4 files"}));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.startsWith(QFile::encodeName(locked) + ": "), run.err.constData());

    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(firstFields(run.outLines()), QStringList({"group", "folder", "file", "file", "file", "file", "folder"}));
    QVERIFY(run.outLines().last().startsWith(QStringLiteral("folder\tNew Node/Root Dir/nested\t")));
}

QTEST_MAIN(TestNwtool)
#include "tst_nwtool.moc"
