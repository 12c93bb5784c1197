/*
 * Tests the nwtool program as a whole: its usage and help text, how each command answers a package
 * it cannot read, and whether changing commands leave a package either untouched or fully changed.
 * Most tests call the tool through the ToolTestCase helper. Some need a real process and copy the
 * built program into the program folder, because it puts its settings and backups there.
 * changeFixture prepares a package and an argument list for each label in changeCommands, and both
 * the kill test and the failed-write test use it. PackageArchive::failWritesAfterForTesting
 * injects write failures and must be reset with -1 afterwards. outputShowsWhatTerminalsWouldObey
 * feeds names carrying control and direction characters through every printing command and checks
 * that none reach the output raw.
 */
#include "SmallFileSystem.h"
#include "ToolTestCase.h"

#include "store/AppSettings.h"
#include "store/PackageArchive.h"
#include "store/Passwords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace nw;
using namespace nw::test;

namespace {

// The real program, copied into the program folder so that its settings and backups land there.
QString installedTool(const QString& programFolder)
{
    // Returns an empty string when NW_TEST_TOOLS is unset or the copy fails; callers check for
    // that.
    const QString tools = qEnvironmentVariable("NW_TEST_TOOLS");
    if (tools.isEmpty())
        return {};
    const QString copy = programFolder + QStringLiteral("/nwtool");
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier test is
    // removed first.
    QFile::remove(copy);
    if (!QFile::copy(tools + QStringLiteral("/nwtool"), copy))
        return {};
    // Adds the owner execute bit so that the copy can be started.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    return copy;
}

// exitCode stays -1 when the process did not start, did not finish or crashed.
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
    // Standard input is written and then closed, so a tool reading a password from descriptor 0
    // sees end of file after the given lines.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The commands that change a package with content of their own, each of which must reach the
// package in one commit.
QStringList changeCommands()
{
    // Each label is matched by changeFixture, which builds its package and arguments.
    return {QStringLiteral("add document"), QStringLiteral("add archive"), QStringLiteral("import archive"),
            QStringLiteral("import iCalendar"), QStringLiteral("import branch")};
}

// An iCalendar file of many events whose summaries deflate cannot shrink.
QByteArray noisyICalendar(int events)
{
    QByteArray text("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n");
    for (int i = 0; i < events; ++i) {
        // Each summary is 45 noise bytes as base64, 60 characters; the two digits 10 + i % 50 run
        // from 10 to 59, for example i = 55 gives 15.
        text += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@test\r\nDTSTART:20260105T0900" +
                QByteArray::number(10 + i % 50) + "\r\nDTEND:20260105T1000" + QByteArray::number(10 + i % 50) +
                "\r\nSUMMARY:" + noiseBytes(45, quint32(i)).toBase64() + "\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// The ways unreadablePackage spoils a package before running a command on it.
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

// Registers the enum with Qt's metatype system so that addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Fixture)

// nwtool as a whole: its commands, what every command does with a package it cannot read, and changes that reach the
// package in one commit.
class TestNwtool : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void usage_data();
    void usage();
    void unreadablePackage_data();
    void unreadablePackage();
    void killedChangesLeaveAWholePackage_data();
    void killedChangesLeaveAWholePackage();
    void changingCommandsAreOneCommit_data();
    void changingCommandsAreOneCommit();
    void realProgramReadsPasswordDescriptor();
    void outputShowsWhatTerminalsWouldObey_data();
    void outputShowsWhatTerminalsWouldObey();

private:
    // A package in the folder made ready for one of the changing commands of changeCommands(),
    // and the command's arguments; the files it reads lie in the work folder. Empty when that
    // failed.
    QString changeFixture(const QString& command, const QString& folder, QStringList& arguments);
};

QString TestNwtool::changeFixture(const QString& command, const QString& folder, QStringList& arguments)
{
    const QString package = folder + QStringLiteral("/p.zxx");
    // Created through the tool itself, so the package starts as any user's would.
    if (nwtool({QStringLiteral("new"), package}).exitCode != cli::ExitOk)
        return {};
    const QString first = workFile(QStringLiteral("first.bin"));
    const QString second = workFile(QStringLiteral("second.bin"));
    // Two 64 KiB noise files, large enough that a command writing them needs more than one package
    // write.
    if (!test::writeFileBytes(first, noiseBytes(64 * 1024, 1)) ||
        !test::writeFileBytes(second, noiseBytes(64 * 1024, 2)))
        return {};
    if (command == QLatin1String("add document")) {
        const QString text = workFile(QStringLiteral("text.txt"));
        // 48 KiB of noise as base64 gives exactly 64 KiB of text.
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
        // Importing files needs an Archive item, id 1, to take them.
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
        // Starts from no file, so the branch holds only the members written here.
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

    // Every command answers --help with exit 0 and usage text on stdout that starts with its own
    // name.
    for (const char* command :
         {"new", "add", "tree", "show", "export", "import", "search", "extract", "ls", "cat", "verify"}) {
        const QString name = QString::fromLatin1(command);
        QTest::addRow("%s --help", command)
            << QStringList{name, QStringLiteral("--help")} << 0 << QStringLiteral("Usage: nwtool %1").arg(name);
    }
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("Usage: nwtool COMMAND");
    // With no command the usage still goes to stdout, but the exit code is 2.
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
    // Rows with no expected start are errors: nothing on stdout and exactly one line on stderr.
    if (outStart.isEmpty()) {
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().size(), 1);
    } else {
        QVERIFY2(QString::fromUtf8(run.out).startsWith(outStart), run.out.constData());
        QCOMPARE(run.err, QByteArray());
    }
}

void TestNwtool::unreadablePackage_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 stands for the package
    QTest::addColumn<Fixture>("fixture");

    // The %1 placeholder is replaced by the package path in unreadablePackage.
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
    // Four fixtures times five commands give 20 rows; the corrupt-member rows and the
    // failing-write row bring the total to 24.
    for (const auto& [fixtureName, fixture] : fixtures) {
        for (const auto& [commandName, arguments] : commands)
            QTest::addRow("%s: %s", commandName, fixtureName) << arguments << fixture;
    }
    // ls reads no member and verify reports unreadable members as problems, so a damaged member
    // is an error for the commands that need the item list.
    for (int i : {0, 2, 4})
        QTest::addRow("%s: Main.xml corrupt", commands[i].first) << commands[i].second << Fixture::CorruptMain;
    // Only add writes, so only add can meet a failing write.
    QTest::newRow("add: the write fails") << commands[4].second << Fixture::FailingWrite;
}

void TestNwtool::unreadablePackage()
{
    QFETCH(QStringList, arguments);
    QFETCH(Fixture, fixture);

    QString package = workFile(QStringLiteral("p.zxx"));
    // Every fixture except Missing starts from a package holding one document.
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
        // Keeps the first half of the bytes, cutting the archive in the middle.
        QVERIFY(test::writeFileBytes(package, whole.left(whole.size() / 2)));
        break;
    }
    case Fixture::WrongPackagePassword:
        // The package is intact; only the password the program reads from its settings is wrong.
        QVERIFY(program_->writeSettings(QStringLiteral("[Security]\nPackagePassword=not the one\n")));
        break;
    case Fixture::CorruptMain:
        QVERIFY(test::corruptMemberData(package, QStringLiteral("Main.xml")));
        break;
    case Fixture::FailingWrite:
        // Makes the package writes fail, so add gets past reading and fails when it saves.
        PackageArchive::failWritesAfterForTesting(0);
        break;
    }
    for (QString& argument : arguments) {
        // Only arguments that are exactly %1 are replaced.
        if (argument == QLatin1String("%1"))
            argument = package;
    }
    // Snapshots of the work folder, the program folder and its backup folder, to show that a
    // failed command changed none of them.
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
    // Needs the real program, because killing an in-process call would kill the test.
    if (qEnvironmentVariableIsEmpty("NW_TEST_TOOLS"))
        QSKIP("NW_TEST_TOOLS is not set; CTest sets it to the folder of nwtool");
    const QString tool = installedTool(program_->path());
    QVERIFY2(!tool.isEmpty(), "nwtool could not be copied from NW_TEST_TOOLS");
    QStringList arguments;
    const QString package = changeFixture(command, work_->path(), arguments);
    QVERIFY(!package.isEmpty());
    // The number of tree lines before any run is the baseline for counting added items.
    const int itemsBefore = int(nwtool({QStringLiteral("tree"), package}).outLines().size());

    // A fixed seed repeats the same kill moments on every test run.
    QRandomGenerator random(20261214);
    int done = 0;
    for (int run = 0; run < 10; ++run) {
        QProcess process;
        process.start(tool, arguments);
        QVERIFY(process.waitForStarted());
        // Waits between 10 and 149 ms, since the upper bound is excluded, and kills the process if
        // it has not finished by then.
        if (!process.waitForFinished(random.bounded(10, 150)))
            process.kill();
        // Reaps the killed process before the package is checked.
        process.waitForFinished();
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            ++done;
        const ToolRun verify = nwtool({QStringLiteral("verify"), package});
        // After every run, whether it finished or was killed, verify must exit 0 with its single
        // line.
        QVERIFY2(verify.exitCode == 0 && verify.outLines().size() == 1, verify.out.constData());
    }
    // Each add that finished made one item, so at least done items were added; the import commands
    // are not counted here.
    if (command.startsWith(QLatin1String("add")))
        QVERIFY(nwtool({QStringLiteral("tree"), package}).outLines().size() >= itemsBefore + done);
}

void TestNwtool::changingCommandsAreOneCommit_data()
{
    QTest::addColumn<QString>("command");
    // For example 1 lets the first package write through and fails the second.
    QTest::addColumn<int>("passingWrites"); // package writes that pass before one fails; -1: a real full disk

    for (const QString& command : changeCommands()) {
        const QByteArray name = command.toUtf8();
        // Each command gets a real full disk and then failures at its first, second and third
        // write: four rows per command, twenty in all.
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
        // A 384 KiB file system, so the package and its inputs fit but little room is left over.
        disk = std::make_unique<test::SmallFileSystem>(384 * 1024);
        if (!disk->isMounted())
            QSKIP("no small file system can be mounted here");
        folder = disk->path();
    }
    QStringList arguments;
    const QString package = changeFixture(command, folder, arguments);
    QVERIFY(!package.isEmpty());
    // The fixture is built before filling, and only 24 KiB stay free, less than any of the changes
    // needs.
    if (disk)
        disk->fill(QStringLiteral("filler"), disk->freeBytes() - 24 * 1024);
    const QByteArray before = test::fileBytes(package);
    // Hidden files are included, so a temporary file left next to the package shows up.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const QString backupFolder = program_->path() + QStringLiteral("/backup");
    const QMap<QString, QByteArray> backupsBefore = test::folderSnapshot(backupFolder);

    if (passingWrites >= 0)
        PackageArchive::failWritesAfterForTesting(0, passingWrites);
    const ToolRun run = nwtool(arguments);
    // Reset before any check, because a failing QCOMPARE returns early and would leave later runs
    // failing their writes.
    PackageArchive::failWritesAfterForTesting(-1);

    if (run.exitCode == cli::ExitOk) {
        // Success is allowed only when at least one write passed; a command whose first write
        // failed must not report success.
        QVERIFY2(passingWrites > 0, "the command went through although its write failed");
        const ToolRun verify = nwtool({QStringLiteral("verify"), package});
        QCOMPARE(verify.outLines(), QStringList{QStringLiteral("%1: no problems found").arg(package)});
        return;
    }
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    // The injected failures report the same message as a real full disk.
    QVERIFY2(run.err.contains("No space left on device"), run.err.constData());
    QCOMPARE(test::fileBytes(package), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    const QMap<QString, QByteArray> backups = test::folderSnapshot(backupFolder);
    // The command backed the package up before it failed to write.
    QVERIFY(!backups.isEmpty());
    for (auto backup = backups.cbegin(); backup != backups.cend(); ++backup) {
        if (backup.key().endsWith(QLatin1String(".bak")))
            QVERIFY2(backup.value() == before || backup.value() == backupsBefore.value(backup.key()),
                     qPrintable(backup.key()));
    }
}

void TestNwtool::realProgramReadsPasswordDescriptor()
{
    if (qEnvironmentVariableIsEmpty("NW_TEST_TOOLS"))
        QSKIP("NW_TEST_TOOLS is not set; CTest sets it to the folder of nwtool");
    const QString tool = installedTool(program_->path());
    QVERIFY2(!tool.isEmpty(), "nwtool could not be copied from NW_TEST_TOOLS");
    const QString package = workFile(QStringLiteral("real.zxx"));

    QProcess process;
    // The relative name "real" therefore lands in the work folder as real.zxx.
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
    // The stored password is checked against the default pass phrase, not compared as text.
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
    // A wrong password is not fatal: exit 0, only item 1 is listed and its child stays hidden,
    // with one line on stderr.
    run = runProcess(process, tool, tree, "1=wrong\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(firstFields(ToolRun::lines(run.out)), QStringList{"1"});
    QCOMPARE(ToolRun::lines(run.err).size(), 1);

    // A descriptor other than standard input, inherited by the program.
    const QString passwords = workFile(QStringLiteral("passwords.txt"));
    QVERIFY(test::writeFileBytes(passwords, "1=pipe-word\n"));
    // O_CLOEXEC keeps the descriptor from reaching the child under its own number.
    const int fd = ::open(QFile::encodeName(passwords).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // dup2 runs in the child and the new descriptor 7 does not carry the close-on-exec flag, so
    // the tool inherits the file as descriptor 7.
    process.setChildProcessModifier([fd] { ::dup2(fd, 7); });
    run = runProcess(process, tool,
                     {QStringLiteral("tree"), package, QStringLiteral("--password-fd"), QStringLiteral("7")});
    ::close(fd);
    process.setChildProcessModifier({});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Without --tsv, tree indents children and lists each item's id, type and protection in
    // brackets.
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
    // Importing a missing file whose name holds an override makes the tool print that name in its
    // error line.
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
    // Names with control characters and a direction override, imported as contact 1.
    QVERIFY(test::writeFileBytes(csv, "First Name,Last Name,E-mail Address\r\n"
                                      "Eve\x1b]0;owned\x07,\xE2\x80\xAE"
                                      "evil,eve@example.org\r\n"));
    QCOMPARE(nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv}).exitCode, int(cli::ExitOk));
    const QString text = workFile(QStringLiteral("memo.txt"));
    // Document text that tries to clear the screen and reverse the word after it.
    QVERIFY(
        test::writeFileBytes(text, (QStringLiteral("clear\x1b[2J and ") + rlo + QStringLiteral("evil\n")).toUtf8()));
    // The document becomes item 2, with an override inside its name.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("memo") + rlo + QStringLiteral("txt.exe"), QStringLiteral("--from"), text}),
             2);
    const QString file = workFile(QStringLiteral("photo") + rlo + QStringLiteral("gnp.exe"));
    QVERIFY(test::writeFileBytes(file, "not a picture"));
    // The archive becomes item 3 and holds a file whose name contains an override.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files"), QStringLiteral("--from"), file}),
             3);

    for (QString& argument : arguments) {
        argument.replace(QLatin1String("%1"), package);
        argument.replace(QLatin1String("%2"), workFile(QStringLiteral("gone") + rlo + QStringLiteral("gnp.exe")));
    }
    const ToolRun run = nwtool(arguments);
    // Both streams are checked, so escaped error text counts as much as normal output.
    const QString shown = QString::fromUtf8(run.out + run.err);
    QVERIFY2(shown.contains(QLatin1String("\\u202e")), qPrintable(shown));
    for (const QChar c : shown) {
        // Tab and newline are the only control characters allowed, since they shape the
        // tab-separated and line-based output.
        QVERIFY2(c.category() != QChar::Other_Control || c == QLatin1Char('\t') || c == QLatin1Char('\n'),
                 qPrintable(QStringLiteral("U+%1 in:\n").arg(c.unicode(), 4, 16, QLatin1Char('0')) + shown));
        // Forbids the embedding and override range U+202A to U+202E and the isolates U+2066 to
        // U+2069.
        QVERIFY2(!(c.unicode() >= 0x202A && c.unicode() <= 0x202E) && !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069),
                 qPrintable(shown));
    }
}

QTEST_MAIN(TestNwtool)
#include "tst_nwtool.moc"
