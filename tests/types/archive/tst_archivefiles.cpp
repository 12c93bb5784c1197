/*
 * Checks that ArchiveFiles reports a cancelled copy differently from a failed one, for both
 * storing and extracting. Each row builds a saved package with one Archive item whose entry 1
 * holds a 6000-byte file. It then runs one store or extract with a TransferControl. A cancel is
 * requested before the call starts, while a failure comes from a file or entry that does not
 * exist.
 */
#include "TestPackages.h"

#include "types/archive/ArchiveFiles.h"

#include "store/Package.h"
#include "store/TransferControl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;

class TestArchiveFiles : public QObject
{
    Q_OBJECT

private slots:
    void cancelIsToldApartFromAFailure_data();
    void cancelIsToldApartFromAFailure();
};

void TestArchiveFiles::cancelIsToldApartFromAFailure_data()
{
    QTest::addColumn<bool>("store"); // otherwise extract
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("cancelled");
    // Each direction appears once with a cancel and once with a failure; only the cancelled rows
    // expect the cancelled flag.
    QTest::newRow("store, cancelled") << true << true << true;
    QTest::newRow("store of a missing file") << true << false << false;
    QTest::newRow("extract, cancelled") << false << true << true;
    QTest::newRow("extract of a missing member") << false << false << false;
}

// The window says nothing of a copy the user stopped, and names the problem of one that failed.
void TestArchiveFiles::cancelIsToldApartFromAFailure()
{
    QFETCH(bool, store);
    QFETCH(bool, cancel);
    QFETCH(bool, cancelled);

    QTemporaryDir dir;
    Package package(test::packageOptions());
    const QString path = dir.filePath(QStringLiteral("archive.zxx"));
    QVERIFY(package.OpenPackage(path).ok);
    test::addItem(package, QStringLiteral("Files"), QStringLiteral("Archive"));
    QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    const QString source = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray("notes ").repeated(1000)) > 0);
    file.close();
    const ArchiveFiles files(package);
    // Entry 1 now exists, so a cancelled extract has something to copy, while the failure rows use
    // entry 2, which was never created.
    QVERIFY(files.storeFile(source, 1).ok);

    TransferControl control;
    // Set before the call, so the copy is asked to stop from its very start.
    control.cancelRequested = cancel;
    const qint32 entry = cancel ? 1 : 2;
    const ArchiveFiles::Copied copied =
        store ? files.storeFile(cancel ? source : dir.filePath(QStringLiteral("gone.txt")), entry, &control)
              : files.extractFile(entry, dir.filePath(QStringLiteral("out.txt")), {}, &control);
    QVERIFY(!copied.ok);
    QCOMPARE(copied.cancelled, cancelled);
    // Both kinds of result must carry a message, and the message is printed if this check fails.
    QVERIFY2(!copied.error.isEmpty(), qPrintable(copied.error));
}

QTEST_GUILESS_MAIN(TestArchiveFiles)
#include "tst_archivefiles.moc"
