/*
 * Runs the nwtool program against a package built fresh for each test and checks the files it
 * writes at paths the user names. init makes a temporary work folder and program folder, creates
 * notes.zxx and adds a Contact, a Calendar and an Archive holding stored.txt; the data rows
 * address these as 1, 2 and 3 in that order. Both writer data sets start with the columns from
 * addWriters, whose argument lists carry PACKAGE and TARGET placeholders that withTarget fills in
 * just before each run. Tests that check file modes pin the umask with UmaskScope, and cleanup
 * drops both folders after every row.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"
#include "ToolRun.h"

#include "cli/Command.h"
#include "store/DatedBackup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace nw;
using test::nwtool;
using test::ToolRun;

namespace {

// The process's umask for as long as it lives: the usual 022, under which files made with the
// default mode are readable by everyone.
class UmaskScope
{
public:
    // ::umask returns the mask it replaces, so the same call that installs the new mask also
    // captures the old one for the destructor.
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    // Runs on scope exit, including when a failed QVERIFY returns early, so a later test never
    // inherits this test's mask.
    ~UmaskScope() { ::umask(previous_); }
    // Copying is deleted so that two objects can never restore the same saved mask twice.
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous_;
};

// Planted in the file the link points at; comparing against it afterwards shows the file was not
// written through the link.
const QByteArray othersBytes("someone else's file\n");

} // namespace

// Every file nwtool writes where the user tells it: new files are the user's alone, and a
// symbolic link found at the name (planted in a shared folder) is never written through.
class TestNwtoolFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linkAtTheTargetIsNotWrittenThrough_data();
    void linkAtTheTargetIsNotWrittenThrough();
    void newFilesArePrivate_data();
    void newFilesArePrivate();
    void newPackageIsPrivate();
    void backupsStayPrivate_data();
    void backupsStayPrivate();

private:
    // Declares the two columns both writer data sets begin with; each caller then adds its own
    // third column.
    static void addWriters();
    QString path(const QString& name) const { return work_->filePath(name); }
    QStringList withTarget(const QStringList& arguments, const QString& target) const;
    // Expected path of today's dated backup of package_ inside folder, named the way
    // datedBackupPath names it.
    QString backupOf(const QString& folder) const { return datedBackupPath(folder, package_, QDate::currentDate()); }

    // Holds the package, its sources and every target; it is recreated in init, so no file from
    // one row survives into the next.
    std::unique_ptr<QTemporaryDir> work_;
    // Folder nwtool takes as its program folder, where its settings file and default backup folder
    // live.
    std::unique_ptr<test::ProgramFolderScope> program_;
    // Absolute path of notes.zxx inside work_; withTarget puts it in place of PACKAGE.
    QString package_;
};

void TestNwtoolFiles::init()
{
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
    program_ = std::make_unique<test::ProgramFolderScope>();
    QVERIFY(program_->isValid());
    // Unlike the other test files, new is given the name with its .zxx extension here.
    package_ = path(QStringLiteral("notes.zxx"));
    QCOMPARE(nwtool({QStringLiteral("new"), package_}).exitCode, 0);
    // Source of the Archive item's only entry, which the extract rows pull out as entry 1.
    QVERIFY(test::writeFileBytes(path(QStringLiteral("stored.txt")), "stored bytes\n"));
    const QList<QStringList> items{
        {QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"), QStringLiteral("Ann")},
        {QStringLiteral("--type"), QStringLiteral("Calendar"), QStringLiteral("--name"), QStringLiteral("Days")},
        {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"), QStringLiteral("Files"),
         QStringLiteral("--from"), path(QStringLiteral("stored.txt"))},
    };
    // Each add appends one item, so the order of this list fixes the numbers 1, 2 and 3 that the
    // data rows use.
    for (const QStringList& item : items) {
        const ToolRun run = nwtool(QStringList{QStringLiteral("add"), package_} + item);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
    }
}

void TestNwtoolFiles::cleanup()
{
    // Destroying each QTemporaryDir removes its folder, so the next row starts with an empty work
    // folder.
    program_.reset();
    work_.reset();
}

QStringList TestNwtoolFiles::withTarget(const QStringList& arguments, const QString& target) const
{
    // replaceInStrings works on substrings: {"export","PACKAGE","1","TARGET"} becomes {"export",
    // ".../notes.zxx", "1", ".../shared/export.csv"}.
    QStringList filled = arguments;
    filled.replaceInStrings(QStringLiteral("PACKAGE"), package_);
    filled.replaceInStrings(QStringLiteral("TARGET"), target);
    return filled;
}

void TestNwtoolFiles::addWriters()
{
    QTest::addColumn<QStringList>("arguments"); // PACKAGE and TARGET are filled in
    // Extension added to the target's name; the two contact rows have the same arguments and
    // differ only here.
    QTest::addColumn<QString>("suffix");
}

void TestNwtoolFiles::linkAtTheTargetIsNotWrittenThrough_data()
{
    addWriters();
    QTest::addColumn<bool>("dangling"); // the link leads to a name not yet taken

    // extract takes the item number and then the entry number; --force lets it replace a file
    // already at the target.
    const QList<std::pair<const char*, QStringList>> writers{
        {"contacts as CSV", {"export", "PACKAGE", "1", "TARGET"}},
        {"contacts as vCard", {"export", "PACKAGE", "1", "TARGET"}},
        {"calendar as iCalendar", {"export", "PACKAGE", "2", "TARGET"}},
        {"branch as a package", {"export", "PACKAGE", "1", "TARGET"}},
        {"archive entry, replacing", {"extract", "PACKAGE", "3", "1", "TARGET", "--force"}},
    };
    // Matched to writers by index, so both lists must keep the same length and order.
    const QStringList suffixes{".csv", ".vcf", ".ics", ".zxx", ".txt"};
    for (qsizetype i = 0; i < writers.size(); ++i) {
        // Each writer gets one row with a file at the link's end and one where the link dangles,
        // ten rows in all.
        for (const bool dangling : {false, true}) {
            QTest::addRow("%s, link to %s", writers[i].first, dangling ? "a new name" : "a file")
                << writers[i].second << suffixes[i] << dangling;
        }
    }
}

void TestNwtoolFiles::linkAtTheTargetIsNotWrittenThrough()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, suffix);
    QFETCH(bool, dangling);

    const QString shared = path(QStringLiteral("shared"));
    const QString others = path(QStringLiteral("others"));
    // shared is meant to hold nothing but the link, and others holds the file that the link leads
    // to.
    QVERIFY(QDir().mkpath(shared) && QDir().mkpath(others));
    const QString victim = others + QStringLiteral("/file") + suffix;
    // In the dangling case the victim is never created, so the link leads to a name that does not
    // exist yet.
    if (!dangling)
        QVERIFY(test::writeFileBytes(victim, othersBytes));
    const QString target = shared + QStringLiteral("/export") + suffix;
    // QFile::link(victim, target) makes target a symbolic link, e.g. shared/export.csv leading to
    // others/file.csv.
    QVERIFY(QFile::link(victim, target));

    const ToolRun run = nwtool(withTarget(arguments, target));
    // The run must fail, and its error must name the symbolic link; a silent success fails the
    // test.
    QVERIFY2(run.exitCode != 0, qPrintable(run.outText()));
    QVERIFY2(run.errText().contains(QLatin1String("symbolic link")), qPrintable(run.errText()));
    // The link itself must still be there and still lead to the victim, so it was neither replaced
    // nor removed.
    QCOMPARE(QFileInfo(target).symLinkTarget(), victim);
    // Following a dangling link would create the victim, and following a live one would change its
    // bytes; both checks catch that.
    if (dangling)
        QVERIFY(!QFileInfo::exists(victim));
    else
        QCOMPARE(test::fileBytes(victim), othersBytes);
    // The shared folder must hold exactly the link, so no temporary or half-written file may be
    // left beside it; hidden and system entries count too.
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             QStringList{QFileInfo(target).fileName()});
}

void TestNwtoolFiles::newFilesArePrivate_data()
{
    addWriters();
    QTest::addColumn<int>("existingMode"); // 0: the file is new

    const QList<std::pair<const char*, QStringList>> writers{
        {"contacts as CSV", {"export", "PACKAGE", "1", "TARGET"}},
        {"contacts as vCard", {"export", "PACKAGE", "1", "TARGET"}},
        {"calendar as iCalendar", {"export", "PACKAGE", "2", "TARGET"}},
        {"branch as a package", {"export", "PACKAGE", "1", "TARGET"}},
        {"archive entry", {"extract", "PACKAGE", "3", "1", "TARGET", "--force"}},
    };
    const QStringList suffixes{".csv", ".vcf", ".ics", ".zxx", ".txt"};
    for (qsizetype i = 0; i < writers.size(); ++i) {
        // existingMode 0 marks a new file; 0644 gives an existing file that group and others may
        // read.
        QTest::addRow("%s, new", writers[i].first) << writers[i].second << suffixes[i] << 0;
        QTest::addRow("%s, replacing a shared file", writers[i].first) << writers[i].second << suffixes[i] << 0644;
    }
}

// A file that is replaced keeps what its owner chose; a new one is the user's alone.
void TestNwtoolFiles::newFilesArePrivate()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, suffix);
    QFETCH(int, existingMode);

    // Under umask 022 a file made with the default mode comes out 0644, so a result of 0600 shows
    // the tool set the mode itself.
    const UmaskScope usual(022);
    const QString target = path(QStringLiteral("export") + suffix);
    if (existingMode != 0) {
        QVERIFY(test::writeFileBytes(target, "old\n"));
        // chmod sets the exact mode, whatever the umask was when writeFileBytes made the file.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(existingMode)) == 0);
    }
    const ToolRun run = nwtool(withTarget(arguments, target));
    QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
    // Confirms the file was rewritten, so the mode check below is about a file the tool wrote.
    QVERIFY(test::fileBytes(target) != "old\n");
    // A replaced file keeps its 0644, and a new one must be 0600.
    QCOMPARE(test::fileMode(target), existingMode != 0 ? existingMode : 0600);
}

void TestNwtoolFiles::newPackageIsPrivate()
{
    const UmaskScope usual(022);
    const QString created = path(QStringLiteral("fresh.zxx"));
    // The package must be made 0600 even though umask 022 would allow 0644.
    QCOMPARE(nwtool({QStringLiteral("new"), created}).exitCode, 0);
    QCOMPARE(test::fileMode(created), 0600);
    // Saved again, a package keeps the mode its owner gave it.
    QVERIFY(::chmod(QFile::encodeName(created).constData(), 0640) == 0);
    // add saves the package again, and the 0640 set above must survive that save.
    const ToolRun run = nwtool({QStringLiteral("add"), created, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("Note")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
    QCOMPARE(test::fileMode(created), 0640);
}

void TestNwtoolFiles::backupsStayPrivate_data()
{
    QTest::addColumn<QString>("backupDir"); // the setting; "OPEN" stands for a folder others may enter
    QTest::addColumn<int>("packageMode");
    QTest::addColumn<QString>("expectedFolder"); // relative to the program's folder, or "OPEN"
    QTest::addColumn<int>("backupMode");

    // Both ".\\" and "./" lead to the backup folder under the program's folder, and the backup
    // there keeps the package's mode.
    QTest::newRow("program's folder, shared package") << ".\\" << 0644 << "backup" << 0644;
    QTest::newRow("program's folder, private package") << "./" << 0600 << "backup" << 0600;
    // A named folder under the program's folder is used as given; the test makes keep 0700
    // beforehand.
    QTest::newRow("folder of its own, shared package") << "./keep" << 0644 << "keep" << 0644;
    // In a folder others may enter, the backup must be 0600 whether the package is 0644 or 0640.
    QTest::newRow("folder others may enter, shared package") << "OPEN" << 0644 << "OPEN" << 0600;
    QTest::newRow("folder others may enter, group package") << "OPEN" << 0640 << "OPEN" << 0600;
}

// A package kept private by its folder must not be readable through its backup: the backups
// go to a folder only the user may enter, or are made the user's alone.
void TestNwtoolFiles::backupsStayPrivate()
{
    QFETCH(QString, backupDir);
    QFETCH(int, packageMode);
    QFETCH(QString, expectedFolder);
    QFETCH(int, backupMode);

    const UmaskScope usual(022);
    const QString open = path(QStringLiteral("open"));
    QVERIFY(QDir().mkpath(open));
    // Set outright so that others may enter open, whatever the umask.
    QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
    const QString keep = QDir(program_->path()).filePath(QStringLiteral("keep"));
    QVERIFY(QDir().mkpath(keep));
    QVERIFY(::chmod(QFile::encodeName(keep).constData(), 0700) == 0);
    // The program folder is opened to others, so any backup folder made inside it has to be
    // private on its own.
    QVERIFY(::chmod(QFile::encodeName(program_->path()).constData(), 0755) == 0);
    // Only the OPEN marker becomes an absolute path; every other setting is written exactly as the
    // row gives it.
    QVERIFY(program_->writeSettings(
        QStringLiteral("[General]\nBackupDir=%1\n").arg(backupDir == QLatin1String("OPEN") ? open : backupDir)));
    QVERIFY(::chmod(QFile::encodeName(package_).constData(), mode_t(packageMode)) == 0);

    // This save makes the backup; BackupDir was written only after init's adds had run.
    const ToolRun run = nwtool({QStringLiteral("add"), package_, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("Note")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
    // OPEN stands for the absolute open folder; any other value is taken relative to the program's
    // folder.
    const QString folder =
        expectedFolder == QLatin1String("OPEN") ? open : QDir(program_->path()).filePath(expectedFolder);
    QVERIFY2(QFileInfo::exists(backupOf(folder)), qPrintable(backupOf(folder)));
    QCOMPARE(test::fileMode(backupOf(folder)), backupMode);
    // A backup folder under the program's folder, whether made by the tool or prepared as keep,
    // must itself be 0700.
    if (expectedFolder != QLatin1String("OPEN"))
        QCOMPARE(test::fileMode(folder), 0700);
    // No backup may sit directly in the program folder, which the test made 0755.
    QVERIFY(!QFileInfo::exists(backupOf(program_->path())));
}

QTEST_MAIN(TestNwtoolFiles)
#include "tst_nwtoolfiles.moc"
