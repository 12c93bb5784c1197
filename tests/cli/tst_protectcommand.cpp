/*
 * Tests nwtool's protect command, which sets, changes or removes an item's password, against an
 * empty package vault.zxx made in init. Results are read back in later runs through show and
 * verify, so the checks cover what was saved and not what one process holds in memory. addItem
 * creates one item of a named kind, giving Document and Syntax items content and optionally a
 * password, and show reads an item back through an ID=password line. Every password reaches nwtool
 * through a numbered file from sourceFile. The failure tests also compare the package's bytes
 * before and after to show that a refused run writes nothing.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"
#include "ToolRun.h"

#include "cli/Command.h"

#include "store/ItemKinds.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nw;
using test::nwtool;
using test::ToolRun;

namespace {

// The content each kind is given where nwtool takes one, and what show prints of it.
const QByteArray documentText = "Meet at the old mill\n";
// Syntax items get this content; passwordIsSetChangedAndRemoved looks for "answer = 42" in show's
// output.
const QByteArray sourceText = "int answer = 42;\n";

} // namespace

// There is no cleanup slot: each init replaces both unique_ptrs, which removes the previous row's
// folders.
class TestProtectCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void passwordIsSetChangedAndRemoved_data();
    void passwordIsSetChangedAndRemoved();
    void wrongOrMissingCurrentPasswordChangesNothing_data();
    void wrongOrMissingCurrentPasswordChangesNothing();
    void badUsageIsRefused_data();
    void badUsageIsRefused();

private:
    QString workFile(const QString& name) const { return work_->filePath(name); }
    // Writes the lines to a new numbered file and returns its path, or an empty string if the
    // write fails.
    QString sourceFile(const QByteArray& lines);
    // An item of the kind, protected by the password when one is given; its ID or -1.
    int addItem(const QString& typeName, const QByteArray& password);
    ToolRun show(int id, const QByteArray& passwordLine);

    std::unique_ptr<test::ProgramFolderScope> program_;
    std::unique_ptr<QTemporaryDir> work_;
    QString package_;
    // Numbers the source files; it is never reset, but each init brings a new work folder, so the
    // names never clash.
    int sources_ = 0;
};

void TestProtectCommand::init()
{
    program_ = std::make_unique<test::ProgramFolderScope>();
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(program_->isValid());
    QVERIFY(work_->isValid());
    // new is given the name without an extension; the package then goes by vault.zxx, which the
    // next line relies on.
    QCOMPARE(nwtool({QStringLiteral("new"), workFile(QStringLiteral("vault"))}).exitCode, int(cli::ExitOk));
    package_ = workFile(QStringLiteral("vault.zxx"));
}

QString TestProtectCommand::sourceFile(const QByteArray& lines)
{
    // The counter is raised before use, so the first file is source1.txt.
    const QString path = workFile(QStringLiteral("source%1.txt").arg(++sources_));
    return test::writeFileBytes(path, lines) ? path : QString();
}

int TestProtectCommand::addItem(const QString& typeName, const QByteArray& password)
{
    QStringList arguments{QStringLiteral("add"), package_, QStringLiteral("--type"), typeName, QStringLiteral("--name"),
                          QStringLiteral("Kept")};
    // Only Document and Syntax items are given --from content; the other kinds are added bare.
    const qint32 type = itemTypeFromName(typeName);
    if (type == DocumentItem || type == SyntaxItem) {
        // Each call rewrites the same content.txt, which is safe because each add run ends before
        // the next call.
        const QString content = workFile(QStringLiteral("content.txt"));
        test::writeFileBytes(content, type == DocumentItem ? documentText : sourceText);
        arguments << QStringLiteral("--from") << content;
    }
    // When adding, the file holds the bare password and not ID=password, since the item has no ID
    // yet.
    if (!password.isEmpty())
        arguments << QStringLiteral("--password-file") << sourceFile(password + '\n');
    const ToolRun run = nwtool(arguments);
    bool ok = false;
    // The new ID is the first line of standard output: "4\n" splits into "4" and "", and value(0)
    // gives 4; a missing or non-numeric line leaves ok false.
    const int id = run.out.split('\n').value(0).toInt(&ok);
    // -1 reports failure, and callers check id > 0.
    return run.exitCode == cli::ExitOk && ok ? id : -1;
}

ToolRun TestProtectCommand::show(int id, const QByteArray& password)
{
    QStringList arguments{QStringLiteral("show"), package_, QString::number(id)};
    // A null password means no password file at all; for id 2 and "n3w" the file holds "2=n3w\n".
    if (!password.isNull())
        arguments << QStringLiteral("--password-file") << sourceFile(QByteArray::number(id) + '=' + password + '\n');
    return nwtool(arguments);
}

void TestProtectCommand::passwordIsSetChangedAndRemoved_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QByteArray>("oldPassword"); // empty: the item starts unprotected
    QTest::addColumn<QByteArray>("newPassword"); // empty: --remove
    // Three rows per kind from itemKinds(): set on an unprotected item, change, and remove.
    for (const ItemKind& kind : itemKinds()) {
        const QString name = QString::fromLatin1(kind.name);
        QTest::addRow("%s, set", kind.name) << name << QByteArray() << QByteArray("n3w");
        QTest::addRow("%s, changed", kind.name) << name << QByteArray("old") << QByteArray("n3w");
        QTest::addRow("%s, removed", kind.name) << name << QByteArray("old") << QByteArray();
    }
}

// What the change leaves is read by a later run: the new password opens the item (and its
// content, where show prints one), the old one no longer does.
void TestProtectCommand::passwordIsSetChangedAndRemoved()
{
    QFETCH(QString, typeName);
    QFETCH(QByteArray, oldPassword);
    QFETCH(QByteArray, newPassword);
    const int id = addItem(typeName, oldPassword);
    QVERIFY(id > 0);

    QStringList arguments{QStringLiteral("protect"), package_, QString::number(id)};
    // The current password is needed only when the item has one, and protect takes it as
    // ID=password.
    if (!oldPassword.isEmpty())
        arguments << QStringLiteral("--password-file") << sourceFile(QByteArray::number(id) + '=' + oldPassword + '\n');
    // Exactly one of --remove and --new-password-file is passed, and the new password file holds
    // the bare password.
    if (newPassword.isEmpty())
        arguments << QStringLiteral("--remove");
    else
        arguments << QStringLiteral("--new-password-file") << sourceFile(newPassword + '\n');
    const ToolRun protect = nwtool(arguments);
    QVERIFY2(protect.exitCode == cli::ExitOk, protect.err.constData());

    // After a removal show gets a null password, so no password file is passed, and the item must
    // open without one.
    const ToolRun opened = show(id, newPassword.isEmpty() ? QByteArray() : newPassword);
    QVERIFY2(!opened.err.contains("protected"), opened.err.constData());
    const qint32 type = itemTypeFromName(typeName);
    // Content is checked only for the two kinds whose content addItem supplied.
    if (type == DocumentItem)
        QVERIFY2(opened.out.contains("old mill"), opened.out.constData());
    if (type == SyntaxItem)
        QVERIFY2(opened.out.contains("answer = 42"), opened.out.constData());
    // While a password remains, show without one must report the item as protected, and an earlier
    // password must be refused.
    if (!newPassword.isEmpty()) {
        QVERIFY(show(id, QByteArray()).err.contains("is protected"));
        if (!oldPassword.isEmpty())
            QVERIFY(show(id, oldPassword).err.contains("Password Incorrect"));
    }
    // verify then checks the rewritten package as a whole.
    QCOMPARE(nwtool({QStringLiteral("verify"), package_}).exitCode, int(cli::ExitOk));
}

void TestProtectCommand::wrongOrMissingCurrentPasswordChangesNothing_data()
{
    QTest::addColumn<QByteArray>("given"); // null: no password source
    QTest::addColumn<bool>("remove");
    // The text standard error must contain for the row.
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("wrong, change") << QByteArray("olD") << false << QByteArray("Password Incorrect");
    QTest::newRow("wrong, remove") << QByteArray("olD") << true << QByteArray("Password Incorrect");
    QTest::newRow("none, change") << QByteArray() << false << QByteArray("is protected");
    QTest::newRow("none, remove") << QByteArray() << true << QByteArray("is protected");
}

void TestProtectCommand::wrongOrMissingCurrentPasswordChangesNothing()
{
    QFETCH(QByteArray, given);
    QFETCH(bool, remove);
    QFETCH(QByteArray, said);
    // The item is protected by "old", and every row tries to change or remove that password.
    const int id = addItem(QStringLiteral("Document"), "old");
    QVERIFY(id > 0);
    // Snapshot of the work folder keyed by file name; only vault.zxx's entry is compared below.
    const QMap<QString, QByteArray> before = test::folderSnapshot(work_->path());

    QStringList arguments{QStringLiteral("protect"), package_, QString::number(id)};
    // "olD" differs from "old" only in case, so those rows pass only if the password check tells
    // case apart.
    if (!given.isNull())
        arguments << QStringLiteral("--password-file") << sourceFile(QByteArray::number(id) + '=' + given + '\n');
    if (remove)
        arguments << QStringLiteral("--remove");
    else
        arguments << QStringLiteral("--new-password-file") << sourceFile("n3w\n");
    const ToolRun protect = nwtool(arguments);
    QCOMPARE(protect.exitCode, int(cli::ExitFailure));
    QVERIFY2(protect.err.contains(said), protect.err.constData());
    // The package must keep its exact bytes, so a refused protect writes nothing.
    QCOMPARE(test::fileBytes(package_), before.value(QStringLiteral("vault.zxx")));
    // The original password must still open the item and show its text.
    QVERIFY(show(id, "old").out.contains("old mill"));
}

void TestProtectCommand::badUsageIsRefused_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("neither new password nor --remove") << QStringList();
    // %NEW and %EMPTY are filled with the paths of source files made during the test itself.
    QTest::newRow("both") << QStringList{QStringLiteral("--remove"), QStringLiteral("--new-password-file"),
                                         QStringLiteral("%NEW")};
    // A file holding only a newline gives an empty new password, which must be refused and not
    // taken as --remove.
    QTest::newRow("empty new password") << QStringList{QStringLiteral("--new-password-file"), QStringLiteral("%EMPTY")};
}

void TestProtectCommand::badUsageIsRefused()
{
    QFETCH(QStringList, options);
    // The item is unprotected, so no current password is involved and any refusal comes from the
    // options alone.
    const int id = addItem(QStringLiteral("Document"), QByteArray());
    QVERIFY(id > 0);
    const QByteArray before = test::fileBytes(package_);
    // sourceFile runs for both placeholders in every row, whether or not the row uses them.
    options.replaceInStrings(QStringLiteral("%NEW"), sourceFile("n3w\n"));
    options.replaceInStrings(QStringLiteral("%EMPTY"), sourceFile("\n"));
    const ToolRun protect = nwtool(QStringList{QStringLiteral("protect"), package_, QString::number(id)} + options);
    QCOMPARE(protect.exitCode, int(cli::ExitFailure));
    // Some reason must be given on standard error.
    QVERIFY(!protect.err.isEmpty());
    QCOMPARE(test::fileBytes(package_), before);
}

QTEST_MAIN(TestProtectCommand)
#include "tst_protectcommand.moc"
