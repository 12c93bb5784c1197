/*
 * Checks that the nwtool command line keeps password-protected items out of reach unless their
 * password is given, and that a refusal leaks nothing through output, written files or package
 * changes. initTestCase builds one package with a protected folder and each reached kind at three
 * positions, then records its bytes. Before every test, init writes those bytes back and deletes
 * the output files, so rows that change the package or write files cannot affect later ones.
 * Password sources are small files in the work folder: a bare line gives a new item's password,
 * while lines of the form id=password unlock existing items. The table-driven test crosses
 * thirteen commands with seven access states; the other tests cover raw member reads, branch
 * export, contact export and empty sources.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"
#include "ToolRun.h"

#include "cli/Command.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nw;
using test::nwtool;
using test::ToolRun;

namespace {

// One iCalendar event with CRLF line ends; buildFixture imports it into each calendar, and the
// table's calendar rows import it again.
const QByteArray calendarText = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\n"
                                "UID:kept-secret-uid\r\nDTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\n"
                                "SUMMARY:Meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// Where an item of the table stands.
enum class Target
{
    // The numeric values 0, 1, 2 form the suffix of ids_ keys and, plus one, give the archive
    // entry number, because the fixture adds the three positions in this order.
    Open,      // unprotected, at the top level
    Protected, // protected by "pw", at the top level
    Below,     // unprotected, below the protected folder "Vault"
};

// The password source a row gives.
enum class Source
{
    None,
    ItsPassword,   // the protected item's, or the vault's for an item below it
    // Sent as "PW", which differs from "pw" only in case.
    WrongPassword, // of the same item
};

} // namespace

// QtTest runs each private slot; a slot ending in _data fills the table for the slot of the same
// name, which then runs once per row.
class TestNwtoolAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void everyCommandFollowsTheAccessRule_data();
    void everyCommandFollowsTheAccessRule();
    void catRefusesMembersOfLockedItems_data();
    void catRefusesMembersOfLockedItems();
    void branchExportLeavesLockedItemsOut();
    void contactExportRefusesARootBelowALockedItem();
    void emptyPasswordSourceIsRefused_data();
    void emptyPasswordSourceIsRefused();

private:
    QString workFile(const QString& name) const { return work_->filePath(name); }
    QString sourceFile(const QByteArray& lines);
    // Adds an item, giving the source files as --password-file and --item-password-file; the
    // new ID, or -1.
    int add(const QStringList& arguments);
    // Every kind the commands reach, three times each (see Target); false when a step failed.
    bool buildFixture();
    // The key joins the kind and the target's number, e.g. Calendar with Target::Protected looks
    // up "Calendar1"; an unknown key gives -1.
    int idOf(const QString& kind, Target target) const { return ids_.value(kind + QString::number(int(target)), -1); }

    // Checked valid in initTestCase before the fixture is built.
    std::unique_ptr<test::ProgramFolderScope> program_;
    // Holds the package, every password source and every output file.
    std::unique_ptr<QTemporaryDir> work_;
    QString package_;
    // The package bytes as built, which init writes back before each test.
    QByteArray pristine_;
    // A failed add stores -1 here, and buildFixture then rejects the fixture.
    QHash<QString, int> ids_;
    // ID of the protected folder "Vault"; a source line naming it unlocks every Target::Below
    // item.
    int vault_ = -1;
    int sourceCount_ = 0;
};

// The fixture is built once; each test starts from its package as built, without outputs.
void TestNwtoolAccess::initTestCase()
{
    program_ = std::make_unique<test::ProgramFolderScope>();
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(program_->isValid());
    QVERIFY(work_->isValid());
    // A failure here stops the whole test case, since every test relies on these items.
    QVERIFY(buildFixture());
    // Read only after every add and calendar import, so the restored bytes already hold the
    // calendar entries.
    pristine_ = test::fileBytes(package_);
}

void TestNwtoolAccess::init()
{
    // Add, import and protect --remove change the package; restoring the bytes gives each row the
    // same items and IDs.
    QVERIFY(test::writeFileBytes(package_, pristine_));
    // Deleting the outputs means the absence checks in a refused row only see files that row
    // wrote.
    for (const char* written : {"out.bin", "out.ics", "out.zxx", "out.csv", "shelf.zxx"})
        QFile::remove(workFile(QString::fromLatin1(written)));
}

void TestNwtoolAccess::cleanupTestCase()
{
    // Released in reverse order of creation.
    work_.reset();
    program_.reset();
}

QString TestNwtoolAccess::sourceFile(const QByteArray& lines)
{
    // The counter runs over the whole test case, so names go source1.txt, source2.txt and so on,
    // and no earlier source is overwritten; a failed write gives an empty path.
    const QString path = workFile(QStringLiteral("source%1.txt").arg(++sourceCount_));
    return test::writeFileBytes(path, lines) ? path : QString();
}

int TestNwtoolAccess::add(const QStringList& arguments)
{
    // The package goes right after the command name, as in every nwtool call here.
    const ToolRun run = nwtool(QStringList{QStringLiteral("add"), package_} + arguments);
    bool ok = false;
    // The tool prints the new ID on its first stdout line; toInt fails on anything else, such as
    // empty output.
    const int id = run.out.split('\n').value(0).toInt(&ok);
    if (run.exitCode != cli::ExitOk || !ok) {
        qWarning() << "nwtool add" << arguments << "gave" << run.exitCode << run.out << run.err;
        return -1;
    }
    return id;
}

bool TestNwtoolAccess::buildFixture()
{
    // new is given a path without an extension; the package is then expected at access.zxx.
    if (nwtool({QStringLiteral("new"), workFile(QStringLiteral("access"))}).exitCode != cli::ExitOk)
        return false;
    package_ = workFile(QStringLiteral("access.zxx"));
    // A bare password line: with add's --password-file it becomes the new item's password.
    const QString protect = sourceFile("pw\n");
    const QString document = workFile(QStringLiteral("text.txt"));
    const QString archived = workFile(QStringLiteral("archived.bin"));
    if (!test::writeFileBytes(document, "kept text\n") || !test::writeFileBytes(archived, "archived bytes"))
        return false;
    // The vault is added first, so its ID is known before the Below items name it as their parent.
    vault_ = add({QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                  QStringLiteral("Vault"), QStringLiteral("--password-file"), protect});
    // Used with --item-password-file, which unlocks existing items, to add children below the
    // vault; --password-file would instead protect the new item.
    const QString vaultSource = sourceFile(QStringLiteral("%1=pw\n").arg(vault_).toUtf8());
    const QList<std::pair<QString, QStringList>> kinds{
        {QStringLiteral("Document"), {QStringLiteral("--from"), document}},
        {QStringLiteral("Archive"), {QStringLiteral("--from"), archived}},
        {QStringLiteral("Calendar"), {}},
        {QStringLiteral("Contact"), {}},
    };
    // Each kind is added as Open, Protected, then Below, which fixes the archive entries arc1,
    // arc2, arc3 that the table and cat tests rely on.
    for (const auto& [kind, content] : kinds) {
        const QStringList common =
            QStringList{QStringLiteral("--type"), kind, QStringLiteral("--name"), kind} + content;
        ids_.insert(kind + QString::number(int(Target::Open)), add(common));
        ids_.insert(kind + QString::number(int(Target::Protected)),
                    add(common + QStringList{QStringLiteral("--password-file"), protect}));
        ids_.insert(kind + QString::number(int(Target::Below)),
                    add(common + QStringList{QStringLiteral("--parent"), QString::number(vault_),
                                             QStringLiteral("--item-password-file"), vaultSource}));
    }
    // An add that failed stored -1.
    for (const int id : ids_) {
        if (id < 0)
            return false;
    }
    // Each calendar holds one entry, for the import that would tell whether its UID is there.
    const QString ics = workFile(QStringLiteral("calendar.ics"));
    if (!test::writeFileBytes(ics, calendarText))
        return false;
    for (const Target target : {Target::Open, Target::Protected, Target::Below}) {
        const int id = idOf(QStringLiteral("Calendar"), target);
        // The same two-line source serves all three targets, because it names both the calendar
        // and the vault, e.g. calendar 9 with vault 1 gives "9=pw\n1=pw\n".
        const QByteArray unlock = QStringLiteral("%1=pw\n%2=pw\n").arg(id).arg(vault_).toUtf8();
        const ToolRun imported =
            nwtool({QStringLiteral("import"), package_, QString::number(id), ics, QStringLiteral("--entries"),
                    QStringLiteral("--password-file"), sourceFile(unlock)});
        // The output must begin with 1, the single event of calendarText.
        if (imported.exitCode != cli::ExitOk || !imported.out.startsWith("1")) {
            qWarning() << "calendar import gave" << imported.exitCode << imported.out << imported.err;
            return false;
        }
    }
    // A contact file and a branch package to import, both of an open item.
    const QString csv = workFile(QStringLiteral("contacts.csv"));
    const QString branch = workFile(QStringLiteral("branch.zxx"));
    // contacts.csv and branch.zxx are the inputs of the table's "import csv" and "import zxx"
    // rows; they come from open items, so making them needs no password.
    return nwtool({QStringLiteral("export"), package_, QString::number(idOf(QStringLiteral("Contact"), Target::Open)),
                   csv})
                   .exitCode == cli::ExitOk &&
           nwtool({QStringLiteral("export"), package_, QString::number(idOf(QStringLiteral("Document"), Target::Open)),
                   branch})
                   .exitCode == cli::ExitOk;
}

void TestNwtoolAccess::everyCommandFollowsTheAccessRule_data()
{
    QTest::addColumn<QString>("kind");        // of the item the command reads or changes
    QTest::addColumn<QStringList>("command"); // %ID the item, %W the work folder
    // The option that carries the unlocking source; add uses --item-password-file, because its
    // --password-file protects the new item.
    QTest::addColumn<QString>("sourceOption");

    const QString passwordFile = QStringLiteral("--password-file");
    // Each entry holds the row name, the kind of item used, the arguments without the package, and
    // the source option.
    const QList<std::tuple<const char*, QString, QStringList, QString>> commands{
        {"show", QStringLiteral("Document"), {QStringLiteral("show"), QStringLiteral("%ID")}, passwordFile},
        {"show --rtf",
         QStringLiteral("Document"),
         {QStringLiteral("show"), QStringLiteral("%ID"), QStringLiteral("--rtf")},
         passwordFile},
        {"cat content",
         QStringLiteral("Document"),
         {QStringLiteral("cat"), QStringLiteral("Rich/rch%ID.Mzx")},
         passwordFile},
        {"extract",
         QStringLiteral("Archive"),
         {QStringLiteral("extract"), QStringLiteral("%ID"), QStringLiteral("%ENTRY"), QStringLiteral("%W/out.bin")},
         passwordFile},
        {"export ics",
         QStringLiteral("Calendar"),
         {QStringLiteral("export"), QStringLiteral("%ID"), QStringLiteral("%W/out.ics")},
         passwordFile},
        {"export zxx",
         QStringLiteral("Document"),
         {QStringLiteral("export"), QStringLiteral("%ID"), QStringLiteral("%W/out.zxx")},
         passwordFile},
        {"add --parent",
         QStringLiteral("Document"),
         {QStringLiteral("add"), QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
          QStringLiteral("New"), QStringLiteral("--parent"), QStringLiteral("%ID")},
         QStringLiteral("--item-password-file")},
        {"import csv",
         QStringLiteral("Document"),
         {QStringLiteral("import"), QStringLiteral("%ID"), QStringLiteral("%W/contacts.csv")},
         passwordFile},
        {"import zxx",
         QStringLiteral("Document"),
         {QStringLiteral("import"), QStringLiteral("%ID"), QStringLiteral("%W/branch.zxx")},
         passwordFile},
        {"import ics source",
         QStringLiteral("Calendar"),
         {QStringLiteral("import"), QStringLiteral("%ID"), QStringLiteral("%W/calendar.ics")},
         passwordFile},
        {"import ics entries again",
         QStringLiteral("Calendar"),
         {QStringLiteral("import"), QStringLiteral("%ID"), QStringLiteral("%W/calendar.ics"),
          QStringLiteral("--entries")},
         passwordFile},
        {"protect --remove",
         QStringLiteral("Document"),
         {QStringLiteral("protect"), QStringLiteral("%ID"), QStringLiteral("--remove")},
         passwordFile},
        {"import archive file",
         QStringLiteral("Archive"),
         {QStringLiteral("import"), QStringLiteral("%ID"), QStringLiteral("%W/archived.bin")},
         passwordFile},
    };
    // Open appears only with no source, so every other state exercises a lock.
    const QList<std::tuple<const char*, Target, Source>> states{
        {"unprotected", Target::Open, Source::None},
        {"protected, its password", Target::Protected, Source::ItsPassword},
        {"protected, no password", Target::Protected, Source::None},
        {"protected, wrong password", Target::Protected, Source::WrongPassword},
        {"below a locked item", Target::Below, Source::None},
        {"below an unlocked item", Target::Below, Source::ItsPassword},
        {"below, wrong password", Target::Below, Source::WrongPassword},
    };
    // Added after the first three columns, so each row streams its values in the order kind,
    // command, option, target, source.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("source");
    // 13 commands times 7 states give 91 rows, with names such as "extract, below a locked item".
    for (const auto& [commandName, kind, command, option] : commands) {
        for (const auto& [stateName, target, source] : states) {
            QTest::addRow("%s, %s", commandName, stateName) << kind << command << option << int(target) << int(source);
        }
    }
}

void TestNwtoolAccess::everyCommandFollowsTheAccessRule()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, command);
    QFETCH(QString, sourceOption);
    QFETCH(int, target);
    QFETCH(int, source);

    const int id = idOf(kind, Target(target));
    // The item whose password counts: the vault for Below, otherwise the item itself.
    const int locking = Target(target) == Target::Below ? vault_ : id;
    // Archive entries are numbered through the package in the order the fixture added them.
    const int entry = target + 1;
    QStringList arguments;
    for (const QString& argument : command) {
        // The argument is copied first because replace changes the string in place.
        arguments << QString(argument)
                         .replace(QLatin1String("%ID"), QString::number(id))
                         .replace(QLatin1String("%ENTRY"), QString::number(entry))
                         .replace(QLatin1String("%W"), work_->path());
    }
    // For example, {"show", "12"} becomes {"show", package, "12"}.
    arguments.insert(1, package_);
    if (Source(source) != Source::None) {
        // The line names the locking item, e.g. "5=PW" for a wrong password of item 5.
        const QString password = Source(source) == Source::ItsPassword ? QStringLiteral("pw") : QStringLiteral("PW");
        arguments << sourceOption << sourceFile(QStringLiteral("%1=%2\n").arg(locking).arg(password).toUtf8());
    }
    // Only the open item with no source, or a locked one given its own password, may succeed; both
    // no source and a wrong password must fail.
    const bool mayReach = Target(target) == Target::Open || Source(source) == Source::ItsPassword;
    // Taken before the run, so a refused command can be shown to have left the package untouched.
    const QByteArray before = test::fileBytes(package_);

    const ToolRun run = nwtool(arguments);
    if (mayReach) {
        // Success is all that is checked here; the refused rows carry the detailed checks.
        QVERIFY2(run.exitCode == cli::ExitOk, run.err.constData());
        return;
    }
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    // Nothing of the item is told: not even a count of what an import would skip.
    QVERIFY(run.out.isEmpty());
    // Direct protection names only the item; a Below item names both the item and the vault.
    const QString expected = locking == id ? QStringLiteral("item %1 is protected").arg(id)
                                           : QStringLiteral("item %1 is below protected item %2").arg(id).arg(locking);
    QVERIFY2(run.err.contains(expected.toUtf8()), run.err.constData());
    // This check tells the two refusals apart: a wrong password must be reported as incorrect, and
    // no source must bring up the "=password" text.
    QVERIFY(run.err.contains(Source(source) == Source::WrongPassword ? "Password Incorrect" : "=password"));
    QCOMPARE(test::fileBytes(package_), before);
    // out.csv is not among these, since no table row writes it.
    for (const char* written : {"out.bin", "out.ics", "out.zxx"})
        QVERIFY(!QFile::exists(workFile(QString::fromLatin1(written))));
}

void TestNwtoolAccess::catRefusesMembersOfLockedItems_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("refusedFor"); // a kind whose protected item refuses it; empty: none
    QTest::addColumn<bool>("withPasswords");

    // Each locked member is tried twice: without sources it must be refused, and with every
    // password it must be shown.
    for (const bool withPasswords : {false, true}) {
        const char* given = withPasswords ? ", every password given" : "";
        // The item list names the vault as its lock.
        QTest::addRow("item list%s", given) << QStringLiteral("Main.xml") << QStringLiteral("Vault") << withPasswords;
        QTest::addRow("archive records%s", given)
            << QStringLiteral("Archive.xml") << QStringLiteral("Archive") << withPasswords;
        QTest::addRow("calendar records%s", given)
            << QStringLiteral("Calendar.xml") << QStringLiteral("Calendar") << withPasswords;
        // arc2 is the Protected archive's entry and arc3 the Below one's, following the order in
        // which the fixture added them.
        QTest::addRow("entry of a protected archive%s", given)
            << QStringLiteral("Arc/arc2") << QStringLiteral("Archive") << withPasswords;
        // The backslash form must be matched to the same entry.
        QTest::addRow("entry, older separator%s", given)
            << QStringLiteral("Arc\\arc2") << QStringLiteral("Archive") << withPasswords;
        // The path must still be matched when it has a leading slash.
        QTest::addRow("entry below a locked item%s", given)
            << QStringLiteral("/Arc/arc3") << QStringLiteral("Vault") << withPasswords;
    }
    // These two have no lock and are run only without passwords.
    QTest::addRow("entry of an open archive") << QStringLiteral("Arc/arc1") << QString() << false;
    QTest::addRow("settings") << QStringLiteral("Config.xml") << QString() << false;
}

void TestNwtoolAccess::catRefusesMembersOfLockedItems()
{
    QFETCH(QString, member);
    QFETCH(QString, refusedFor);
    QFETCH(bool, withPasswords);

    QStringList arguments{QStringLiteral("cat"), package_, member};
    // One source unlocks everything: the vault plus the four Protected items, one id=pw line each.
    if (withPasswords) {
        QByteArray lines = QStringLiteral("%1=pw\n").arg(vault_).toUtf8();
        for (const QString& kind : {QStringLiteral("Document"), QStringLiteral("Archive"), QStringLiteral("Calendar"),
                                    QStringLiteral("Contact")})
            lines += QStringLiteral("%1=pw\n").arg(idOf(kind, Target::Protected)).toUtf8();
        arguments << QStringLiteral("--password-file") << sourceFile(lines);
    }
    const ToolRun run = nwtool(arguments);
    // Members without a lock, and every row given passwords, must succeed and print something.
    if (refusedFor.isEmpty() || withPasswords) {
        QVERIFY2(run.exitCode == cli::ExitOk, run.err.constData());
        QVERIFY(!run.out.isEmpty());
        return;
    }
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.out.isEmpty());
    // The member's lock is named: the vault, or the kind's protected item.
    const int locking = refusedFor == QLatin1String("Vault") ? vault_ : idOf(refusedFor, Target::Protected);
    // Either the below form or the direct form of the message is accepted, as long as it contains
    // the locking ID.
    QVERIFY2(run.err.contains(QStringLiteral("protected item %1").arg(locking).toUtf8()) ||
                 run.err.contains(QStringLiteral("item %1 is protected").arg(locking).toUtf8()),
             run.err.constData());
    QVERIFY2(run.err.contains("is not shown"), run.err.constData());
}

void TestNwtoolAccess::branchExportLeavesLockedItemsOut()
{
    // A shelf holding the vault (and what is below it) and an open document.
    const int shelf = add({QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Shelf")});
    QVERIFY(shelf > 0);
    const QString vaultSource = sourceFile(QStringLiteral("%1=pw\n").arg(vault_).toUtf8());
    // Hidden gets its own password from a bare source line, making it a locked item inside the
    // shelf.
    const int hidden = add({QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"),
                            QStringLiteral("Hidden"), QStringLiteral("--parent"), QString::number(shelf),
                            QStringLiteral("--password-file"), sourceFile("pw\n")});
    QVERIFY(hidden > 0);
    QVERIFY(add({QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"),
                 QStringLiteral("Visible"), QStringLiteral("--parent"), QString::number(shelf)}) > 0);
    // Deep sits below Hidden, so adding it needs Hidden unlocked through --item-password-file.
    QVERIFY(add({QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"), QStringLiteral("Deep"),
                 QStringLiteral("--parent"), QString::number(hidden), QStringLiteral("--item-password-file"),
                 sourceFile(QStringLiteral("%1=pw\n").arg(hidden).toUtf8())}) > 0);

    const QString target = workFile(QStringLiteral("shelf.zxx"));
    // With no sources, the export leaves the locked item out instead of failing.
    const ToolRun locked = nwtool({QStringLiteral("export"), package_, QString::number(shelf), target});
    QCOMPARE(locked.exitCode, int(cli::ExitOk));
    // Two items are written, the shelf and Visible; Hidden is counted once as left out, and Deep
    // goes with it without a count of its own.
    QCOMPARE(locked.out, QByteArray("2\n"));
    QVERIFY2(locked.err.contains("1 protected item(s) left out"), locked.err.constData());
    const QByteArray exported = nwtool({QStringLiteral("tree"), target, QStringLiteral("--tsv")}).out;
    QVERIFY2(exported.contains("Visible"), exported.constData());
    QVERIFY(!exported.contains("Hidden"));
    QVERIFY(!exported.contains("Deep"));

    // Removed so the second export writes to a path that does not exist, just as the first one
    // did.
    QVERIFY(QFile::remove(target));
    const ToolRun unlocked =
        nwtool({QStringLiteral("export"), package_, QString::number(shelf), target, QStringLiteral("--password-file"),
                sourceFile(QStringLiteral("%1=pw\n").arg(hidden).toUtf8())});
    QCOMPARE(unlocked.exitCode, int(cli::ExitOk));
    // With Hidden's password, all four items go: shelf, Hidden, Visible and Deep.
    QCOMPARE(unlocked.out, QByteArray("4\n"));
    QVERIFY(unlocked.err.isEmpty());
    // The protected item travels with its password: its children are listed once it is given.
    const ToolRun tree = nwtool({QStringLiteral("tree"), target, QStringLiteral("--tsv"),
                                 QStringLiteral("--password-file"), sourceFile("2=pw\n")});
    QVERIFY2(tree.out.contains("Deep"), tree.out.constData());
}

// A locked root of its own is left out with a count, as every locked item of the branch; one
// below a locked item is not reached at all.
void TestNwtoolAccess::contactExportRefusesARootBelowALockedItem()
{
    // The Below contact, whose lock is the vault rather than itself.
    const QString root = QString::number(idOf(QStringLiteral("Contact"), Target::Below));
    const QString target = workFile(QStringLiteral("out.csv"));
    const ToolRun locked = nwtool({QStringLiteral("export"), package_, root, target});
    QCOMPARE(locked.exitCode, int(cli::ExitFailure));
    QVERIFY(locked.out.isEmpty());
    QVERIFY2(locked.err.contains(QStringLiteral("is below protected item %1").arg(vault_).toUtf8()),
             locked.err.constData());
    // A refused export must not leave a partial CSV behind.
    QVERIFY(!QFile::exists(target));

    const ToolRun unlocked =
        nwtool({QStringLiteral("export"), package_, root, target, QStringLiteral("--password-file"),
                sourceFile(QStringLiteral("%1=pw\n").arg(vault_).toUtf8())});
    QCOMPARE(unlocked.exitCode, int(cli::ExitOk));
    // One contact is exported: the root itself.
    QCOMPARE(unlocked.out, QByteArray("1\n"));
}

void TestNwtoolAccess::emptyPasswordSourceIsRefused_data()
{
    QTest::addColumn<QByteArray>("sourceBytes"); // null: /dev/null
    // QByteArray("") is empty but not null, so this row writes a zero-byte file instead of
    // selecting /dev/null.
    QTest::newRow("empty file") << QByteArray("");
    // Only the first line counts, so text on the second line does not make the source usable.
    QTest::newRow("empty first line") << QByteArray("\nsecond\n");
    // A CRLF ending alone still counts as empty.
    QTest::newRow("CR LF alone") << QByteArray("\r\n");
    QTest::newRow("/dev/null") << QByteArray();
}

void TestNwtoolAccess::emptyPasswordSourceIsRefused()
{
    QFETCH(QByteArray, sourceBytes);
    const QString source = sourceBytes.isNull() ? QStringLiteral("/dev/null") : sourceFile(sourceBytes);
    const QByteArray before = test::fileBytes(package_);
    // On add, --password-file gives the new item's password, so an empty first line would be an
    // empty password; the tool must refuse rather than add the item.
    const ToolRun run = nwtool({QStringLiteral("add"), package_, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("Meant to be protected"),
                                QStringLiteral("--password-file"), source});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("password source is empty"), run.err.constData());
    // The refusal comes before any write, so the package bytes are unchanged.
    QCOMPARE(test::fileBytes(package_), before);
}

QTEST_GUILESS_MAIN(TestNwtoolAccess)
#include "tst_nwtoolaccess.moc"
