/*
 * Runs the built desktop program as a child process with its own temporary and runtime folders.
 * The temporary folder is first seeded with work folders whose owners have finished, still run,
 * are zombies, or have no record. The test checks that startup removes only the folders whose
 * owner no longer runs. It then checks the child's core file limit, sends it one of three ending
 * signals, and expects a normal exit whose code carries the signal, with the child's own work
 * folder gone.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QList<QByteArray> processFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name sits in parentheses and may hold spaces, so the split starts two characters
    // past the last ')'; index 0 is then the state letter. A process with no /proc entry gives an
    // empty list.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// The process's start in clock ticks since boot, as the work folder records it.
QByteArray processStart(qint64 pid)
{
    return processFields(pid).value(19);
}

QByteArray processState(qint64 pid)
{
    return processFields(pid).value(0);
}

QSet<QString> workFolders(const QString& parent)
{
    const QStringList names = QDir(parent).entryList({QStringLiteral("nodewright-*")}, QDir::Dirs | QDir::Hidden);
    return QSet<QString>(names.begin(), names.end());
}

bool makeWorkFolder(const QString& folder, const QByteArray& ownerRecord)
{
    if (!QDir().mkpath(folder + QStringLiteral("/entry1")) ||
        !nw::test::writeFileBytes(folder + QStringLiteral("/entry1/copy.txt"), "copy"))
        return false;
    // A null record writes no .owner file; the test expects the program to keep such a folder.
    return ownerRecord.isNull() || nw::test::writeFileBytes(folder + QStringLiteral("/.owner"), ownerRecord);
}

} // namespace

// The desktop program as the system runs it: a separate process, ended by a signal.
class TestDesktopProgram : public QObject
{
    Q_OBJECT

private slots:
    void endingSignalLeavesNothingBehind_data();
    void endingSignalLeavesNothingBehind();
};

void TestDesktopProgram::endingSignalLeavesNothingBehind_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

// A session logged out, a kill from a script or Ctrl+C: the program ends as if closed, and its
// copies of stored files go with it. What killed runs left is removed at the next start, and
// the program never writes a core file that could hold unlocked text.
void TestDesktopProgram::endingSignalLeavesNothingBehind()
{
    QFETCH(int, signalNumber);
    const QString tools = qEnvironmentVariable("NW_TEST_TOOLS");
    if (tools.isEmpty())
        QSKIP("NW_TEST_TOOLS is not set; CTest sets it to the folder of the programs");
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString programFolder = place.filePath(QStringLiteral("program"));
    const QString temp = place.filePath(QStringLiteral("temp"));
    const QString runtime = place.filePath(QStringLiteral("runtime"));
    for (const QString& folder : {programFolder, temp, runtime})
        QVERIFY(QDir().mkpath(folder) &&
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString program = programFolder + QStringLiteral("/nodewright");
    QVERIFY(QFile::copy(tools + QStringLiteral("/nodewright"), program));

    // Left by a run that was killed, by one that still runs, and by an older version.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForFinished());
    const qint64 gonePid = ended.processId() > 0 ? ended.processId() : 0x7ffffff0;
    // The record names a process that has already finished, so no running process matches it.
    QVERIFY(makeWorkFolder(temp + QStringLiteral("/nodewright-Killed"), QByteArray::number(gonePid) + " 12345\n"));
    const qint64 ownPid = QCoreApplication::applicationPid();
    QVERIFY(makeWorkFolder(temp + QStringLiteral("/nodewright-Living"),
                           QByteArray::number(ownPid) + ' ' + processStart(ownPid) + '\n'));
    QVERIFY(makeWorkFolder(temp + QStringLiteral("/nodewright-Record"), QByteArray()));
    // Killed, but not yet collected by its parent: a zombie runs no more.
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    QVERIFY(zombie > 0);
    // Reaps the zombie on any exit from the test, including a failed check.
    const auto collect = qScopeGuard([zombie] { ::waitpid(zombie, nullptr, 0); });
    QTRY_COMPARE(processState(zombie), QByteArray("Z"));
    // Its record matches pid and start, yet the program is expected to remove the folder because
    // the process is a zombie.
    QVERIFY(makeWorkFolder(temp + QStringLiteral("/nodewright-Zombie"),
                           QByteArray::number(zombie) + ' ' + processStart(zombie) + '\n'));
    QVERIFY(workFolders(temp).contains(QStringLiteral("nodewright-Killed")));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test looks for the program's work folder in temp, through TMPDIR; the offscreen platform
    // lets the program start without a display.
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    // The trailing space keeps pid 12 from matching a record of pid 123.
    const QByteArray owner = QByteArray::number(process.processId()) + ' ';
    QString own;
    // Polls for up to 20 seconds until some work folder's .owner starts with the child's pid.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString& name : workFolders(temp)) {
                if (nw::test::fileBytes(temp + '/' + name + QStringLiteral("/.owner")).startsWith(owner))
                    own = name;
            }
            return !own.isEmpty();
        }(),
        20000);
    QCOMPARE(nw::test::fileMode(temp + '/' + own), 0700);
    // Startup has removed Killed and Zombie, whose owners no longer run, and kept Living and the
    // folder without a record.
    QCOMPARE(workFolders(temp),
             (QSet<QString>{QStringLiteral("nodewright-Living"), QStringLiteral("nodewright-Record"), own}));

    QFile limits(QStringLiteral("/proc/%1/limits").arg(process.processId()));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QString coreLine =
        QString::fromLatin1(limits.readAll()).split('\n').filter(QStringLiteral("core file")).value(0);
    // Both the soft and the hard limit must be 0, so the process cannot raise the limit again.
    QVERIFY2(QRegularExpression(QStringLiteral("^Max core file size\\s+0\\s+0\\s")).match(coreLine).hasMatch(),
             qPrintable(coreLine));

    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // A normal exit with 128 plus the signal number: SIGTERM, 15, gives 143.
    QCOMPARE(process.exitCode(), 128 + signalNumber);
    // Only the child's own folder is gone after the signal.
    QCOMPARE(workFolders(temp),
             (QSet<QString>{QStringLiteral("nodewright-Living"), QStringLiteral("nodewright-Record")}));
}

QTEST_GUILESS_MAIN(TestDesktopProgram)
#include "tst_desktopprogram.moc"
