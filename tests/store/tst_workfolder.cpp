/*
 * Checks safeFileName, which reduces a name taken from a package to a single plain file name, and
 * privateWorkFolder, which returns a folder for such files. The rows cover path parts with either
 * separator, names that stand for a folder itself, control and direction characters, surrounding
 * blanks and names too long for the file system. When nothing usable is left, the result is
 * "file".
 */
#include "store/WorkFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace nw;

class TestWorkFolder : public QObject
{
    Q_OBJECT

private slots:
    void namesFromPackagesAreMadeSafe_data();
    void namesFromPackagesAreMadeSafe();
    void longNamesKeepTheirExtension();
    void folderIsPrivate();
};

void TestWorkFolder::namesFromPackagesAreMadeSafe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "report.pdf"
                           << "report.pdf";
    // Only the part after the last slash or backslash is kept, so leading paths, drives and ".."
    // steps are dropped.
    QTest::newRow("up and out") << "../../etc/passwd"
                                << "passwd";
    QTest::newRow("Windows path") << "C:\\Users\\ann\\notes.txt"
                                  << "notes.txt";
    QTest::newRow("Windows path up") << "..\\..\\autoexec.bat"
                                     << "autoexec.bat";
    QTest::newRow("absolute") << "/etc/shadow"
                              << "shadow";
    // A name that is only "." or "..", or that ends in a separator, leaves nothing usable and
    // becomes "file".
    QTest::newRow("dot dot alone") << ".."
                                   << "file";
    QTest::newRow("dot alone") << "."
                               << "file";
    QTest::newRow("trailing separator") << "folder/"
                                        << "file";
    QTest::newRow("empty") << ""
                           << "file";
    // Control characters, DEL and the right-to-left override are removed rather than replaced.
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\u0007d\u007f.txt") << "abcd.txt";
    QTest::newRow("bidirectional override") << QStringLiteral("invoice\u202Etxt.exe") << "invoicetxt.exe";
    QTest::newRow("only control characters") << QStringLiteral("\r\n") << "file";
    QTest::newRow("blanks around") << "  notes.txt "
                                   << "notes.txt";
    // A leading dot and dots inside a name are kept; only a whole name of "." or ".." is replaced.
    QTest::newRow("dot file kept") << ".bashrc"
                                   << ".bashrc";
    QTest::newRow("dots inside kept") << "a..b.txt"
                                      << "a..b.txt";
    QTest::newRow("non-Latin kept") << QStringLiteral("\u65e5\u8a18.txt") << QStringLiteral("\u65e5\u8a18.txt");
}

void TestWorkFolder::namesFromPackagesAreMadeSafe()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(safeFileName(name), safe);
}

void TestWorkFolder::longNamesKeepTheirExtension()
{
    // Four bytes per character in UTF-8, and a character outside the 16-bit range at every cut.
    const QString stem = QString(QStringLiteral("\U0001F600")).repeated(100);
    const QString safe = safeFileName(stem + QStringLiteral(".docx"));
    QVERIFY(safe.endsWith(QLatin1String(".docx")));
    QVERIFY(QFile::encodeName(safe).size() <= 255);
    // The cut must not leave the second half of a surrogate pair at the front.
    QVERIFY(!safe.front().isLowSurrogate());
    QCOMPARE(QString::fromUtf8(safe.toUtf8()), safe); // no broken pair
}

void TestWorkFolder::folderIsPrivate()
{
    const QString folder = privateWorkFolder();
    QVERIFY(!folder.isEmpty());
    // A second call returns the same path.
    QCOMPARE(privateWorkFolder(), folder);
    const QFileInfo info(folder);
    QVERIFY(info.isDir());
    // No group or other permission bit may be set on the folder.
    QCOMPARE(int(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther)),
             0);
}

QTEST_GUILESS_MAIN(TestWorkFolder)
#include "tst_workfolder.moc"
