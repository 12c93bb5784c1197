/*
 * Tests PackageLock and the runtime folder that holds its lock files. init gives every row a fresh
 * temporary directory with tmp, home and xdg subfolders. The folder test points XDG_RUNTIME_DIR,
 * TMPDIR and HOME into it, sets up an owner or permission state, and checks which candidate
 * runtimeFolder picks and that the result is mode 0700. The lock test writes a lock file with
 * given contents and age, then checks whether a new PackageLock takes it over.
 */
#include "CliTestSupport.h"

#include "store/PackageLock.h"
#include "store/ProgramPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace nw;
using namespace nw::test;

namespace {

// Sets an environment variable for the scope and puts the old value back.
class EnvironmentScope
{
public:
    // A null value unsets the variable rather than setting it empty; had_ and old_ are captured
    // before the change so the destructor can bring back the exact earlier state.
    EnvironmentScope(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~EnvironmentScope()
    {
        // Restores instead of unsetting whenever the variable existed, even if its old value was
        // empty.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class TestPackageLock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void runtimeFolderIsTheUsersOwn_data();
    void runtimeFolderIsTheUsersOwn();
    void lockWithoutALiveOwnerIsTakenOver_data();
    void lockWithoutALiveOwnerIsTakenOver();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestPackageLock::init()
{
    // A new directory for every row keeps files set up by one row, such as a lock file or a folder
    // handed to another uid, from affecting the next row.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkpath("tmp") && QDir(dir_->path()).mkpath("home") && QDir(dir_->path()).mkpath("xdg"));
    // The xdg folder starts owner-only, the state the "set" row expects to be accepted as it is.
    QVERIFY(
        QFile::setPermissions(path("xdg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestPackageLock::runtimeFolderIsTheUsersOwn_data()
{
    QTest::addColumn<QString>("xdg");       // "set", "unset", "someone else's", "open to all"
    QTest::addColumn<QString>("tmpFolder"); // what already sits at the temporary folder's name
    QTest::addColumn<QString>("expected");  // "xdg", "tmp" or "home"

    QTest::newRow("the desktop's own") << "set"
                                       << "nothing"
                                       << "xdg";
    QTest::newRow("unset: made in the temporary folder") << "unset"
                                                         << "nothing"
                                                         << "tmp";
    QTest::newRow("unset: ours, narrowed") << "unset"
                                           << "ours, open to all"
                                           << "tmp";
    QTest::newRow("unset: someone else's is refused") << "unset"
                                                      << "someone else's"
                                                      << "home";
    QTest::newRow("unset: a link is refused") << "unset"
                                              << "a link"
                                              << "home";
    QTest::newRow("someone else's runtime folder") << "someone else's"
                                                   << "nothing"
                                                   << "tmp";
    QTest::newRow("runtime folder open to all") << "open to all"
                                                << "nothing"
                                                << "tmp";
}

void TestPackageLock::runtimeFolderIsTheUsersOwn()
{
    QFETCH(QString, xdg);
    QFETCH(QString, tmpFolder);
    QFETCH(QString, expected);
    // Handing a folder to another uid with chown needs root, so these rows are skipped for other
    // users rather than failing.
    if (::getuid() != 0 && (xdg == "someone else's" || tmpFolder == "someone else's"))
        QSKIP("only root can give a folder to another user");

    // The temporary-folder candidate carries the caller's uid, so uid 1000 gives
    // tmp/nodewright-runtime-1000.
    const QString tmpCandidate = path("tmp/nodewright-runtime-") + QString::number(::getuid());
    if (tmpFolder == "ours, open to all") {
        QVERIFY(QDir().mkpath(tmpCandidate));
        QCOMPARE(::chmod(QFile::encodeName(tmpCandidate).constData(), 0777), 0);
    } else if (tmpFolder == "someone else's") {
        QVERIFY(QDir().mkpath(tmpCandidate));
        QCOMPARE(::chmod(QFile::encodeName(tmpCandidate).constData(), 0755), 0);
        QCOMPARE(::chown(QFile::encodeName(tmpCandidate).constData(), 12345, 12345), 0);
    } else if (tmpFolder == "a link") {
        // The link points at the valid xdg folder, so a refusal here must come from the link
        // itself and not from its target.
        QVERIFY(QFile::link(path("xdg"), tmpCandidate));
    }
    if (xdg == "someone else's")
        QCOMPARE(::chown(QFile::encodeName(path("xdg")).constData(), 12345, 12345), 0);
    else if (xdg == "open to all")
        QCOMPARE(::chmod(QFile::encodeName(path("xdg")).constData(), 0777), 0);

    // The scopes are declared after all setup so the variables are restored when the test returns;
    // HOME gives the last candidate, home/.cache/nodewright-runtime.
    const EnvironmentScope runtime("XDG_RUNTIME_DIR", xdg == "unset" ? QString() : path("xdg"));
    const EnvironmentScope temp("TMPDIR", path("tmp"));
    const EnvironmentScope home("HOME", path("home"));
    const QString folder = runtimeFolder();

    const QString expectedFolder = expected == "xdg"   ? path("xdg")
                                   : expected == "tmp" ? tmpCandidate
                                                       : path("home/.cache/nodewright-runtime");
    QCOMPARE(folder, expectedFolder);
    // Whichever folder is chosen must end up owner-only, including the 0777 folder the "ours, open
    // to all" row created.
    QCOMPARE(fileMode(folder), 0700);
    if (tmpFolder == "someone else's")
        QCOMPARE(fileMode(tmpCandidate), 0755); // not ours to change
    if (xdg == "open to all")
        QCOMPARE(fileMode(path("xdg")), 0777); // the desktop's, not ours to change
}

void TestPackageLock::lockWithoutALiveOwnerIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("taken");

    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // An empty file counts as abandoned only once it is old; at age 0 it may still be in the
    // middle of being written, so it is left alone.
    QTest::newRow("empty, left by a killed process") << QByteArray() << 60 << true;
    QTest::newRow("empty, being written now") << QByteArray() << 0 << false;
    QTest::newRow("unreadable, old") << QByteArray("\x01\x02garbage") << 60 << true;
    QTest::newRow("owner gone") << QByteArray("2147483646\nnodewright\n" + host + "\n") << 60 << true;
    // Uses this process's own pid, program name and host so the owner is really alive; even an
    // hour old, the lock must not be taken.
    QTest::newRow("owner alive") << QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                                        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n" +
                                        host + "\n"
                                 << 3600 << false;
}

void TestPackageLock::lockWithoutALiveOwnerIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(bool, taken);
    const EnvironmentScope runtime("XDG_RUNTIME_DIR", path("xdg"));
    const QString package = path("notes.zxx");
    const QString lockFile = PackageLock::lockFilePath(package);
    // With XDG_RUNTIME_DIR set, the lock file must be placed inside that folder rather than beside
    // the package.
    QVERIFY(lockFile.startsWith(path("xdg") + "/"));
    QVERIFY(writeFileBytes(lockFile, content));
    QFile file(lockFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The modification time is set back only after the file is written, because writing would
    // otherwise reset it.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    file.close();

    const PackageLock lock(package);
    QCOMPARE(lock.isHeld(), taken);
    // Taking a lock over and yielding to a live owner are both normal outcomes, so no row expects
    // problem text.
    QVERIFY(lock.problem().isEmpty());
}

QTEST_GUILESS_MAIN(TestPackageLock)
#include "tst_packagelock.moc"
