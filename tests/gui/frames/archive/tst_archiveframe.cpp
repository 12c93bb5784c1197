/*
 * Drives the archive frame of the GUI through an ArchiveSession, a GuiSession built on a package
 * with two archive items and one folder item, so each test can add, open, extract, reload, delete
 * and edit stored files. Each test makes real files in the session's work folder, adds them
 * through the frame, then checks the list model, the package's stored entries and members, and the
 * prompts the session recorded. Answers to dialogs and questions are queued on session.prompts
 * before the call that asks for them. Copies run on the calling thread unless a test turns that
 * off to exercise the worker, progress window and cancelling.
 */
#include "CliTestSupport.h"
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/BalloonHint.h"
#include "gui/DesktopOpener.h"
#include "gui/ItemNavigator.h"
#include "gui/frames/archive/ArchiveFrame.h"
#include "gui/frames/archive/ArchiveListModel.h"
#include "gui/frames/archive/ArchivePropertiesDialog.h"
#include "gui/frames/archive/WorkCopies.h"
#include "gui/widgets/DateAndTimeField.h"
#include "gui/widgets/DateTimeField.h"
#include "store/Package.h"
#include "store/XmlPart.h"
#include "types/archive/ArchiveStorage.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

using namespace nw;
using namespace nw::gui;

namespace {

// Writes the bytes and, when a valid time is given, sets the file's modification time, which the
// frame reads as the entry's file date. QVERIFY and QCOMPARE inside this void helper return only
// from the helper, so a failed write is reported but the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& lastWrite = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.flush());
    // A default QDateTime is invalid, so leaving lastWrite out keeps whatever time the file system
    // gave the write.
    if (lastWrite.isValid())
        QVERIFY(file.setFileTime(lastWrite, QFileDevice::FileModificationTime));
}

// Types the moment into a date and time field of the dialog, as a user would: the date in the form
// every locale reads, the time with colons.
void typeMoment(QDialog& dialog, const char* name, const QDateTime& moment)
{
    // The field is found by object name; a missing name fails here rather than crashing on the
    // setText calls below.
    auto* field = dialog.findChild<DateAndTimeField*>(QString::fromLatin1(name));
    QVERIFY(field);
    field->dateField().setText(moment.date().toString(Qt::ISODate));
    field->timeField().setText(moment.time().toString(QStringLiteral("HH:mm:ss")));
}

// The program on a package of two archive items, its copies made on the calling thread and the
// desktop's opener replaced by a recorder.
class ArchiveSession : public gui::test::GuiSession
{
public:
    // The order matters: synchronous copies are switched on before the package is built and
    // started, so every add in a test has finished when it returns, and the desktop opener records
    // the local path and reports success instead of starting a program.
    ArchiveSession()
    {
        ArchiveTransfers::setSynchronousForTesting(true);
        setDesktopOpenerForTesting([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // Two archive items give a second one to leave to, and the folder item gives a place
        // outside any archive item.
        build([](Package& package) {
            nw::test::addItem(package, QStringLiteral("Files"), QStringLiteral("Archive"));
            nw::test::addItem(package, QStringLiteral("Other files"), QStringLiteral("Archive"));
            nw::test::addItem(package, QStringLiteral("Elsewhere"), QStringLiteral("Folder/Directory"));
        });
        start();
        // Selecting "Files" is what the frame() accessor below relies on: the navigator must
        // already hold a frame for ArchiveItem.
        select(QStringLiteral("Files"));
    }
    // Both test hooks are process-wide, so they are put back here; otherwise a later test would
    // inherit the recorder and the synchronous copies.
    ~ArchiveSession()
    {
        setDesktopOpenerForTesting({});
        ArchiveTransfers::setSynchronousForTesting(false);
    }

    // The cast is unchecked, so it holds only while the navigator's existing frame for ArchiveItem
    // is an ArchiveFrame.
    ArchiveFrame& frame() const { return *static_cast<ArchiveFrame*>(window->navigator().existingFrame(ArchiveItem)); }
    QString file(const QString& name) const { return work.filePath(name); }
    // Files added as the user adds them: the open dialog choosing them all at once.
    void add(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths << file(name);
        prompts.fileAnswers.push_back(paths.join(QLatin1Char('\n')));
        frame().addFile();
    }
    // Sets only the current index, which is what the single-entry commands (open, delete,
    // properties) act on.
    void focusRow(int row) const { frame().list().setCurrentIndex(frame().rows().index(row, 0)); }
    // Builds a whole-row selection for the commands that act on several entries (extract, reload);
    // clearing first keeps rows from an earlier call out of it.
    void selectRows(std::initializer_list<int> rows) const
    {
        QItemSelectionModel* selection = frame().list().selectionModel();
        selection->clear();
        for (int row : rows)
            selection->select(frame().rows().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads the entry back from the package's storage rather than from the list model, so tests
    // see what was really saved; the entry is expected to exist.
    rArchive stored(qint32 entryId) const { return ArchiveStorage(window->package()).findEntry(entryId).value(); }

    // Local paths handed to the desktop opener, in the order they were opened.
    QStringList opened;
};

} // namespace

// QTest runs the private slots in declaration order; each _data slot supplies the rows for the
// test of the same name, which then runs once per row.
class TestArchiveFrame : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so BalloonHint::lastShown reflects only the hints of the
    // current test.
    void init() { BalloonHint::forgetLastShown(); }
    void addsSeveralFilesAtOnce();
    void droppedFilesAreAdded();
    void leavingMarksOnlyTheChangedItem();
    void openedCopyIsOfferedBackWhenChanged();
    void changedCopyIsAskedForWhenThePackageIsLeft();
    void copiesArePrivateAndGoWithTheirItem_data();
    void copiesArePrivateAndGoWithTheirItem();
    void extractStopsAtAMissingFolder();
    void extractNewerOnly_data();
    void extractNewerOnly();
    void reloadOfAMissingSourceAsksForTheFile();
    void reloadNewerOnlyTwiceReloadsOnce();
    void deleteAsksFirst();
    void doubleClickBelowTheRowsAddsFiles_data();
    void doubleClickBelowTheRowsAddsFiles();
    void propertiesRefuseAVersionThatIsNoNumber();
    void propertiesKeepAStoredDateUnlessChanged_data();
    void propertiesKeepAStoredDateUnlessChanged();
    void typingFiltersTheNames();
    void sortsDatesAndNumbersAsWhatTheyAre();
    void copiesRunOnAWorkerThread();
    void aProblemIsToldOnlyOnceTheCopiesAreOver_data();
    void aProblemIsToldOnlyOnceTheCopiesAreOver();
    void everyWayOfCancellingStopsTheCopies_data();
    void everyWayOfCancellingStopsTheCopies();
};

// Three files with distinct modification times are added in one go and must keep their order.
void TestArchiveFrame::addsSeveralFilesAtOnce()
{
    ArchiveSession session;
    const QDateTime times[] = {QDateTime(QDate(2020, 1, 1), QTime(10, 0)), QDateTime(QDate(2021, 2, 2), QTime(11, 0)),
                               QDateTime(QDate(2022, 3, 3), QTime(12, 0))};
    writeFile(session.file("a.txt"), "a", times[0]);
    writeFile(session.file("b.png"), "b", times[1]);
    writeFile(session.file("c.pdf"), "c", times[2]);
    session.add({"a.txt", "b.png", "c.pdf"});

    const ArchiveListModel& rows = session.frame().rows();
    QCOMPARE(rows.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Item ids are handed out 1, 2, 3 in the order the files were chosen.
        QCOMPARE(rows.entry(row).ItemID, row + 1);
        QCOMPARE(rows.entry(row).FileDate, times[row]);
        // The date column shows the file time in the system locale's short form, not the stored
        // text.
        QCOMPARE(rows.data(rows.index(row, ArchiveListModel::DateColumn), Qt::DisplayRole).toString(),
                 QLocale::system().toString(times[row], QLocale::ShortFormat));
        QVERIFY(!rows.data(rows.index(row, 0), Qt::DecorationRole).value<QIcon>().isNull());
    }
    // Member names follow the item id, so the second file, id 2, lands in Arc/arc2.
    QCOMPARE(session.member(QStringLiteral("Arc/arc2")), QByteArray("b"));
    QVERIFY(session.frame().isChanged());
}

// Drops two files and one folder; the folder is refused and named in a message while the files are
// still added.
void TestArchiveFrame::droppedFilesAreAdded()
{
    ArchiveSession session;
    writeFile(session.file("one.txt"), "1");
    writeFile(session.file("two.txt"), "2");
    QDir().mkpath(session.file("folder"));
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(session.file("one.txt")), QUrl::fromLocalFile(session.file("two.txt")),
                  QUrl::fromLocalFile(session.file("folder"))});
    ArchiveListModel& rows = session.frame().rows();
    // Row and column -1 stand for a drop onto the list as a whole rather than onto a row.
    QVERIFY(rows.canDropMimeData(&drop, Qt::CopyAction, -1, -1, {}));
    rows.dropMimeData(&drop, Qt::CopyAction, -1, -1, {});
    // Two rows, not three: the folder is not added.
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.entry(1).FileName, QStringLiteral("two.txt"));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("folder")));
}

// Leaving an item stamps a new modify date only on the item whose entries changed.
void TestArchiveFrame::leavingMarksOnlyTheChangedItem()
{
    ArchiveSession session;
    writeFile(session.file("a.txt"), "a");
    // Records 1 and 2 are "Files" and "Other files", in the order the session built them.
    const QString files = session.record(1).ModifyDate;
    const QString other = session.record(2).ModifyDate;
    QTest::qWait(1100); // modify times are stored to the second
    session.add({"a.txt"});
    // Leaving "Files" after an add must store it and change its modify date.
    session.select(QStringLiteral("Other files"));
    QVERIFY(session.record(1).ModifyDate != files);
    QVERIFY(session.window->package().isModified());
    // Leaving "Other files", which was only looked at, must keep its date.
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(session.record(2).ModifyDate, other);
}

// Opening an entry hands a copy to the desktop; changing that copy brings up the store-back bar,
// and storing it raises the version.
void TestArchiveFrame::openedCopyIsOfferedBackWhenChanged()
{
    ArchiveSession session;
    writeFile(session.file("notes.txt"), "first", QDateTime(QDate(2020, 5, 5), QTime(5, 5, 5)));
    session.add({"notes.txt"});
    session.focusRow(0);
    session.frame().openEntry();
    QCOMPARE(session.opened.size(), 1);
    const QString copy = session.opened.front();
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("notes.txt"));
    QCOMPARE(nw::test::fileBytes(copy), QByteArray("first"));
    // The copy lives outside the work folder, so it never overwrites the file that was added.
    QVERIFY(!copy.startsWith(session.work.path()));
    QVERIFY(!session.frame().storeBackBar().isVisible());

    // The program saves the copy: the bar offers it, and storing it makes a new version.
    writeFile(copy, "second version");
    // The bar does not appear at once after the write, so the check is retried until it shows.
    QTRY_VERIFY(session.frame().storeBackBar().isVisible());
    session.frame().storeBackOffered();
    // Version 1 is the entry as added; storing the changed copy makes it 2.
    QCOMPARE(session.stored(1).Version, 2);
    QCOMPARE(session.member(QStringLiteral("Arc/arc1")), QByteArray("second version"));
    QCOMPARE(session.frame().rows().entry(0).Version, 2);
    QVERIFY(!session.frame().storeBackBar().isVisible());

    // Unchanged since, the copy goes when the package is left.
    QVERIFY(session.window->navigator().leavingPackage());
    QVERIFY(!QFileInfo::exists(copy));
}

// Leaving the package with a changed copy asks whether to store it; each answer is checked in
// turn.
void TestArchiveFrame::changedCopyIsAskedForWhenThePackageIsLeft()
{
    ArchiveSession session;
    writeFile(session.file("notes.txt"), "first", QDateTime(QDate(2020, 5, 5), QTime(5, 5, 5)));
    session.add({"notes.txt"});
    session.focusRow(0);
    session.frame().openEntry();
    const QString copy = session.opened.front();
    writeFile(copy, "changed");

    // Cancel: nothing is left, nothing is lost.
    session.prompts.questionAnswers.push_back(QMessageBox::Cancel);
    // Cancel stops the leave, so leavingPackage returns false and the copy keeps its changes.
    QVERIFY(!session.window->navigator().leavingPackage());
    QCOMPARE(nw::test::fileBytes(copy), QByteArray("changed"));
    // Yes: stored as a new version.
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    QVERIFY(session.window->navigator().leavingPackage());
    QCOMPARE(session.member(QStringLiteral("Arc/arc1")), QByteArray("changed"));
    QCOMPARE(session.stored(1).Version, 2);

    // Leaving the item with a changed copy asks too; "No" keeps the copy as it is.
    session.focusRow(0);
    session.frame().openEntry();
    writeFile(copy, "changed again");
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    session.select(QStringLiteral("Elsewhere"));
    QCOMPARE(nw::test::fileBytes(copy), QByteArray("changed again"));
    // Answering No leaves the stored member as the Yes above made it.
    QCOMPARE(session.member(QStringLiteral("Arc/arc1")), QByteArray("changed"));
}

// One row per fate of the copy: untouched, stored when leaving, or kept when leaving.
void TestArchiveFrame::copiesArePrivateAndGoWithTheirItem_data()
{
    QTest::addColumn<QByteArray>("changedTo"); // empty: the copy is not changed
    QTest::addColumn<int>("answerOnLeaving");  // to "store it?"; 0: not asked
    QTest::addColumn<bool>("staysAfterLeaving");

    QTest::newRow("unchanged") << QByteArray() << 0 << false;
    QTest::newRow("changed and stored on leaving") << QByteArray("changed") << int(QMessageBox::Yes) << false;
    QTest::newRow("changed and kept on leaving") << QByteArray("changed") << int(QMessageBox::No) << true;
}

// A copy of a stored file is for the user alone, and it does not outlive the user's work on it.
void TestArchiveFrame::copiesArePrivateAndGoWithTheirItem()
{
    QFETCH(QByteArray, changedTo);
    QFETCH(int, answerOnLeaving);
    QFETCH(bool, staysAfterLeaving);

    // With a umask of 022 a plain create would give 0644 files and 0755 folders, so the 0600 and
    // 0700 checked below come from the program, not the mask; the old mask is put back once the
    // copy exists.
    const mode_t usualMask = ::umask(022);
    ArchiveSession session;
    writeFile(session.file("notes.txt"), "first", QDateTime(QDate(2020, 5, 5), QTime(5, 5, 5)));
    session.add({"notes.txt"});
    session.focusRow(0);
    session.frame().openEntry();
    ::umask(usualMask);
    QCOMPARE(session.opened.size(), 1);
    const QString copy = session.opened.front();
    const QString folder = QFileInfo(copy).absolutePath();
    // Only the owner may read or write the copy, and only the owner may enter its folder.
    QCOMPARE(nw::test::fileMode(copy), 0600);
    QCOMPARE(nw::test::fileMode(folder), 0700);

    if (!changedTo.isEmpty())
        writeFile(copy, changedTo);
    if (answerOnLeaving != 0)
        session.prompts.questionAnswers.push_back(QMessageBox::StandardButton(answerOnLeaving));
    session.select(QStringLiteral("Elsewhere"));
    // A queued answer must have been taken, so a question was asked exactly in the rows that
    // queued one.
    QVERIFY(session.prompts.questionAnswers.empty());
    QCOMPARE(QFileInfo::exists(copy), staysAfterLeaving);
    QCOMPARE(QFileInfo::exists(folder), staysAfterLeaving);
    // A copy kept on leaving the item still goes when the whole package is left.
    if (staysAfterLeaving) {
        QCOMPARE(nw::test::fileBytes(copy), changedTo);
        // Kept while the user works on it, the copy goes with the package.
        QVERIFY(session.window->navigator().leavingPackage());
        QVERIFY(!QFileInfo::exists(copy));
    }
}

// Extracts four entries whose sources are set by hand: one empty, two into an existing folder and
// one into a folder that does not exist.
void TestArchiveFrame::extractStopsAtAMissingFolder()
{
    ArchiveSession session;
    for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt"})
        writeFile(session.file(name), name);
    session.add({"one.txt", "two.txt", "three.txt", "four.txt"});
    ArchiveStorage storage(session.window->package());
    QDir().mkpath(session.file("out"));
    // Changes the source in storage and in the list model both, so extraction reads the same entry
    // either way.
    auto retarget = [&](int row, const QString& source) {
        rArchive entry = session.frame().rows().entry(row);
        entry.Source = source;
        QVERIFY(storage.UpdateEntry(entry));
        session.frame().rows().replaceEntry(entry);
    };
    retarget(0, QString()); // skipped without a word
    retarget(1, session.file("out/two.txt"));
    // This folder does not exist here, so extraction stops at this row and four.txt, after it, is
    // never written.
    retarget(2, QStringLiteral("C:\\docs\\three.txt"));
    retarget(3, session.file("out/four.txt"));
    session.selectRows({0, 1, 2, 3});
    session.frame().extract(false);

    QCOMPARE(nw::test::fileBytes(session.file("out/two.txt")), QByteArray("two.txt"));
    QVERIFY(!QFileInfo::exists(session.file("out/four.txt")));
    // The empty source of row 0 raises no message; the missing folder raises the one message.
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.lastMessageText(),
             QStringLiteral("Directory: C:\\docs\\ does not exist\n\rCannot Extract File, Use [Extract AS]"));
    // The balloon names the last file that was written, two.txt.
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Successfully Saved to ") + session.file("out/two.txt"));
}

// Each row sets the target file's age against the stored date and whether a target exists at all.
void TestArchiveFrame::extractNewerOnly_data()
{
    QTest::addColumn<int>("targetAgeSeconds"); // against the stored file date; 0: same second
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("extracted");
    QTest::newRow("target older") << -60 << true << true;
    QTest::newRow("same second") << 0 << true << false;
    QTest::newRow("target newer") << 60 << true << false;
    QTest::newRow("no target yet") << 0 << false << true;
}

void TestArchiveFrame::extractNewerOnly()
{
    QFETCH(int, targetAgeSeconds);
    QFETCH(bool, targetExists);
    QFETCH(bool, extracted);
    ArchiveSession session;
    const QDateTime stored(QDate(2020, 6, 6), QTime(6, 6, 6));
    // The file date of the stored entry is taken from this modification time.
    writeFile(session.file("data.bin"), "stored", stored);
    session.add({"data.bin"});
    // The source is removed so the file at that path afterwards is only the test's target, or
    // nothing.
    QFile::remove(session.file("data.bin"));
    if (targetExists)
        writeFile(session.file("data.bin"), "on disk", stored.addSecs(targetAgeSeconds).addMSecs(400));
    session.selectRows({0});
    session.frame().extract(true);
    // Extraction wrote the file exactly when its bytes are the stored ones.
    QCOMPARE(nw::test::fileBytes(session.file("data.bin")) == "stored", extracted);
    if (extracted)
        QCOMPARE(QFileInfo(session.file("data.bin")).lastModified(), stored);
}

// Reloading an entry whose source is gone asks for a file; with no answer queued nothing is
// stored.
void TestArchiveFrame::reloadOfAMissingSourceAsksForTheFile()
{
    ArchiveSession session;
    writeFile(session.file("gone.txt"), "kept");
    session.add({"gone.txt"});
    QFile::remove(session.file("gone.txt"));
    session.selectRows({0});
    session.frame().reload(false);
    // The open dialog is titled with the entry's name.
    QCOMPARE(session.prompts.fileCaptions.last(), QStringLiteral("Reload gone.txt"));
    // Still version 1 and no balloon: the unanswered dialog stored nothing.
    QCOMPARE(session.stored(1).Version, 1);
    QVERIFY(BalloonHint::lastShown().header.isEmpty());

    writeFile(session.file("found.txt"), "found");
    session.prompts.fileAnswers.push_back(session.file("found.txt"));
    session.frame().reload(false);
    QCOMPARE(session.stored(1).Version, 2);
    // The version rises and the bytes come from found.txt, but the entry keeps its original source
    // path.
    QCOMPARE(session.stored(1).Source, session.file("gone.txt"));
    QCOMPARE(session.member(QStringLiteral("Arc/arc1")), QByteArray("found"));
    QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Saved: ") + session.file("found.txt"));
}

// The file is two minutes newer than the entry, so the first newer-only reload stores it; the
// second finds the entry's date equal to the file's and stores nothing, leaving version 2.
void TestArchiveFrame::reloadNewerOnlyTwiceReloadsOnce()
{
    ArchiveSession session;
    const QDateTime first(QDate(2020, 1, 1), QTime(1, 1, 1));
    writeFile(session.file("doc.txt"), "one", first);
    session.add({"doc.txt"});
    writeFile(session.file("doc.txt"), "two", first.addSecs(120));
    session.selectRows({0});
    session.frame().reload(true);
    session.frame().reload(true);
    QCOMPARE(session.stored(1).Version, 2);
    QCOMPARE(session.frame().rows().entry(0).FileDate, first.addSecs(120));
    QCOMPARE(session.member(QStringLiteral("Arc/arc1")), QByteArray("two"));
}

// Rows: an empty list, a click below two rows, and a click on the last row.
void TestArchiveFrame::doubleClickBelowTheRowsAddsFiles_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("onARow");
    QTest::addColumn<bool>("adds");
    QTest::newRow("an empty list") << 0 << false << true;
    QTest::newRow("below the rows") << 2 << false << true;
    QTest::newRow("on a row") << 2 << true << false;
}

// A double click with the mouse: on a row it opens the row's file, below the rows it adds files.
void TestArchiveFrame::doubleClickBelowTheRowsAddsFiles()
{
    QFETCH(int, rows);
    QFETCH(bool, onARow);
    QFETCH(bool, adds);
    ArchiveSession session;
    QStringList names;
    for (int row = 0; row < rows; ++row) {
        names << QStringLiteral("f%1.txt").arg(row);
        writeFile(session.file(names.last()), "x");
    }
    // With no rows the add is skipped, since an empty add would still ask for files.
    if (rows > 0)
        session.add(names);
    // The window is made large enough that there is empty space below the rows to click in.
    session.window->resize(900, 700);
    QTableView& list = session.frame().list();
    QVERIFY(QTest::qWaitForWindowExposed(session.window.get()));
    // Captions recorded by the earlier add are dropped, so only the double click's dialog is
    // counted.
    session.prompts.fileCaptions.clear();
    const QPoint at = onARow ? list.visualRect(session.frame().rows().index(rows - 1, 0)).center()
                             : QPoint(20, list.viewport()->height() - 10);
    QVERIFY(onARow == list.indexAt(at).isValid());
    // A single click comes first, as it does with a real mouse, before the double click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(session.prompts.fileCaptions, adds ? QStringList{"Add File"} : QStringList());
    // On a row the double click opens the file through the recorder instead of asking for files.
    QCOMPARE(session.opened.size(), adds ? 0 : 1);
}

void TestArchiveFrame::deleteAsksFirst()
{
    ArchiveSession session;
    writeFile(session.file("a.txt"), "a");
    session.add({"a.txt"});
    // Storing first clears the frame's changed state, so isChanged below shows only the effect of
    // the delete.
    session.frame().StoreItem(); // as if the item had been left and come back to
    session.focusRow(0);
    // Answering No must leave the row and the changed state as they were.
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    session.frame().deleteEntry();
    QCOMPARE(session.frame().rows().rowCount(), 1);
    QVERIFY(!session.frame().isChanged());

    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.frame().deleteEntry();
    QCOMPARE(session.frame().rows().rowCount(), 0);
    QVERIFY(session.frame().isChanged());
    QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Deleted: a.txt"));
    // The entry is gone from storage, not only from the list.
    QVERIFY(!ArchiveStorage(session.window->package()).findEntry(1));
}

// The properties dialog keeps itself open on a version that is not a number, then takes valid
// values.
void TestArchiveFrame::propertiesRefuseAVersionThatIsNoNumber()
{
    ArchiveSession session;
    writeFile(session.file("a.txt"), "a");
    session.add({"a.txt"});
    session.focusRow(0);
    bool stayedOpen = false;
    QString title;
    // The answer runs while the dialog is up: the first accept, with "two", must fail and leave
    // the dialog open; the second, with valid fields, closes it.
    session.prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        title = dialog.windowTitle();
        dialog.findChild<QLineEdit*>(QStringLiteral("edtVersion"))->setText(QStringLiteral("two"));
        dialog.accept();
        stayedOpen = dialog.result() != QDialog::Accepted;
        dialog.findChild<QLineEdit*>(QStringLiteral("edtVersion"))->setText(QStringLiteral("5"));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("renamed.txt"));
        typeMoment(dialog, "dtpFileDate", QDateTime(QDate(1999, 9, 9), QTime(9, 9, 9)));
        dialog.accept();
        return dialog.result();
    });
    session.frame().showProperties();
    QVERIFY(stayedOpen);
    QCOMPARE(title, QStringLiteral("Archive Entry Properties"));
    // The refused version produces this message, the first one recorded.
    QCOMPARE(session.prompts.messages.front().text, QStringLiteral("'two' is not a valid integer value"));
    const rArchive stored = session.stored(1);
    QCOMPARE(stored.Version, 5);
    QCOMPARE(stored.FileName, QStringLiteral("renamed.txt"));
    QCOMPARE(stored.FileDate, QDateTime(QDate(1999, 9, 9), QTime(9, 9, 9)));
    QCOMPARE(session.frame().rows().entry(0).FileName, QStringLiteral("renamed.txt"));
}

// Each row gives the stored date text, the date the user types (if any) and the text expected
// afterwards.
void TestArchiveFrame::propertiesKeepAStoredDateUnlessChanged_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDateTime>("chosen"); // invalid: the date is left alone
    QTest::addColumn<QString>("written");
    const QDateTime none;
    const QDateTime chosen(QDate(1999, 9, 9), QTime(9, 9, 9));
    QTest::newRow("not a date") << "yesterday" << none << "yesterday";
    // A thirteenth month and forty-fifth day cannot be read as a date, so the text must survive as
    // it stands.
    QTest::newRow("an impossible date") << "2004\\13\\45 07-08-09 " << none << "2004\\13\\45 07-08-09 ";
    QTest::newRow("empty") << "" << none << "";
    QTest::newRow("an older writer's form") << "2004-05-06 07:08" << none << "2004-05-06 07:08";
    QTest::newRow("read and left alone") << "2004\\05\\06 07-08-09 " << none << "2004\\05\\06 07-08-09 ";
    // A date typed by the user is written in the stored form, year, month and day split by
    // backslashes, the time by dashes, with a trailing space.
    QTest::newRow("changed by the user") << "2004\\05\\06 07-08-09 " << chosen << "1999\\09\\09 09-09-09 ";
    QTest::newRow("not a date, then chosen") << "yesterday" << chosen << "1999\\09\\09 09-09-09 ";
}

// "&Save" in the entry properties writes a date only when the user changed it: a stored text it
// cannot read, or one in another writer's form, stays as it stands.
void TestArchiveFrame::propertiesKeepAStoredDateUnlessChanged()
{
    QFETCH(QString, stored);
    QFETCH(QDateTime, chosen);
    QFETCH(QString, written);
    ArchiveSession session;
    writeFile(session.file("a.txt"), "a");
    session.add({"a.txt"});
    // The item's record in the package XML is edited directly, bypassing the frame, to plant the
    // test's date text.
    const pugi::xml_node record = session.window->package().LoadTypePart(ArchiveItem).root().child("NWRoot");
    setChildText(record, "nwCreateDate", stored);
    setChildText(record, "nwModified", stored);
    // Leaving and coming back makes the frame read the planted dates.
    session.select(QStringLiteral("Elsewhere"));
    session.select(QStringLiteral("Files"));
    session.focusRow(0);
    session.prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        if (chosen.isValid())
            typeMoment(dialog, "dtpFileDate", chosen);
        dialog.findChild<QLineEdit*>(QStringLiteral("edtVersion"))->setText(QStringLiteral("7"));
        dialog.accept();
        return dialog.result();
    });
    session.frame().showProperties();
    QCOMPARE(session.stored(1).Version, 7);
    // The file date field writes to nwCreateDate only when it was changed; nwModified stays as
    // planted whatever the dialog does.
    QCOMPARE(childText(record, "nwCreateDate"), written);
    QCOMPARE(childText(record, "nwModified"), stored);
}

// Typing in the list opens the filter box with the typed letter; Escape closes and empties it.
void TestArchiveFrame::typingFiltersTheNames()
{
    ArchiveSession session;
    writeFile(session.file("Report.pdf"), "r");
    writeFile(session.file("notes.txt"), "n");
    session.add({"Report.pdf", "notes.txt"});
    session.window->activateWindow();
    QTableView& list = session.frame().list();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_R);
    QLineEdit& box = session.frame().filterBox();
    QVERIFY(box.isVisible());
    QCOMPARE(box.text(), QStringLiteral("R"));
    // "Rep" now matches Report.pdf but not notes.txt.
    QTest::keyClicks(&box, "ep");
    const ArchiveListModel& rows = session.frame().rows();
    QVERIFY(rows.matchesFilter(0));
    QVERIFY(!rows.matchesFilter(1));
    // A matching row is shown in a different font from one that does not match.
    QVERIFY(rows.data(rows.index(0, 0), Qt::FontRole) != rows.data(rows.index(1, 0), Qt::FontRole));
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    QVERIFY(box.text().isEmpty());
    // An empty filter matches no row.
    QVERIFY(!rows.matchesFilter(0));
}

// Sorting uses the values, not their shown text: by date c (2009), a (2020-12-31), b (2021-01-02);
// a text sort of a month-first short form such as 1/1/09, 1/2/21, 12/31/20 would put b before a.
void TestArchiveFrame::sortsDatesAndNumbersAsWhatTheyAre()
{
    ArchiveSession session;
    writeFile(session.file("b.txt"), "b", QDateTime(QDate(2021, 1, 2), QTime(0, 0)));
    writeFile(session.file("a.txt"), "a", QDateTime(QDate(2020, 12, 31), QTime(0, 0)));
    writeFile(session.file("c.txt"), "c", QDateTime(QDate(2009, 1, 1), QTime(0, 0)));
    session.add({"b.txt", "a.txt", "c.txt"});
    ArchiveListModel& rows = session.frame().rows();
    auto names = [&] {
        QStringList listed;
        for (const rArchive& entry : rows.entries())
            listed << entry.FileName;
        return listed;
    };
    session.frame().list().sortByColumn(ArchiveListModel::DateColumn, Qt::AscendingOrder);
    QCOMPARE(names(), QStringList({"c.txt", "a.txt", "b.txt"}));
    // c.txt gets version 10 and a.txt version 2, while b.txt keeps 1 from its add; descending by
    // number gives c, a, b, whereas text would order "2", "10", "1", giving a, c, b.
    rArchive tenth = rows.entry(0);
    tenth.Version = 10;
    rows.replaceEntry(tenth);
    rArchive second = rows.entry(1);
    second.Version = 2;
    rows.replaceEntry(second);
    session.frame().list().sortByColumn(ArchiveListModel::VersionColumn, Qt::DescendingOrder);
    QCOMPARE(names(), QStringList({"c.txt", "a.txt", "b.txt"}));
    session.frame().list().sortByColumn(ArchiveListModel::FileNameColumn, Qt::AscendingOrder);
    QCOMPARE(names(), QStringList({"a.txt", "b.txt", "c.txt"}));
}

// With the worker on, the add returns before its rows exist.
void TestArchiveFrame::copiesRunOnAWorkerThread()
{
    ArchiveSession session;
    // The session switched synchronous copies on; turning them off here sends this test's copies
    // to the worker.
    ArchiveTransfers::setSynchronousForTesting(false);
    writeFile(session.file("a.txt"), "a");
    writeFile(session.file("b.txt"), "b");
    session.add({"a.txt", "b.txt"});
    QVERIFY(session.frame().transfers().isRunning());
    // Rows and the end of the run are waited for, since they come from the worker.
    QTRY_COMPARE(session.frame().rows().rowCount(), 2);
    QTRY_VERIFY(!session.frame().transfers().isRunning());

    // Leaving the package waits for a running copy and applies its outcome first.
    session.selectRows({1});
    writeFile(session.file("b.txt"), "bb");
    // The reload is still running when the package is left.
    session.frame().reload(false);
    QVERIFY(session.window->navigator().leavingPackage());
    QVERIFY(!session.frame().transfers().isRunning());
    // The outcome of the reload is in storage once leavingPackage returns.
    QCOMPARE(session.stored(2).Version, 2);
    QCOMPARE(session.member(QStringLiteral("Arc/arc2")), QByteArray("bb"));
}

// Each row names a command that fails and a piece of text the message must contain.
void TestArchiveFrame::aProblemIsToldOnlyOnceTheCopiesAreOver_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told"); // a part of the message
    QTest::newRow("no program opens the file") << "open"
                                               << "No program is set up to open a.txt";
    QTest::newRow("extract as into a folder that is gone") << "extract as"
                                                           << "gone";
    QTest::newRow("reload from a file that is gone") << "reload from"
                                                     << "missing.txt";
    QTest::newRow("add a file that is gone") << "add"
                                             << "missing.txt";
}

// A message box runs an event loop of its own. While it is up, the copies' worker has ended and
// their progress window is gone, whatever the copy's problem was: the box is never hidden behind
// the progress window, and nothing the box lets run can pull the worker away under the batch.
void TestArchiveFrame::aProblemIsToldOnlyOnceTheCopiesAreOver()
{
    QFETCH(QString, command);
    QFETCH(QString, told);
    ArchiveSession session;
    writeFile(session.file("a.txt"), "a");
    session.add({"a.txt"});
    ArchiveTransfers::setSynchronousForTesting(false);
    // An opener that reports failure makes "open" fail; it replaces the session's recorder, and
    // the session's destructor clears it again.
    setDesktopOpenerForTesting([](const QUrl&) { return false; });

    ArchiveFrame& frame = session.frame();
    bool workerGone = false;
    bool progressGone = false;
    // Runs while a message would be on screen: it notes whether the worker and the progress window
    // are gone, then spins an event loop for 300 ms so anything queued behind the box gets to run.
    session.prompts.whileShown = [&] {
        workerGone = !frame.transfers().hasWorker();
        progressGone = frame.findChildren<QProgressDialog*>().isEmpty();
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
    };
    session.prompts.messages.clear();
    session.focusRow(0);
    if (command == "open") {
        frame.openEntry();
    } else if (command == "extract as") {
        session.prompts.fileAnswers.push_back(session.file("gone/a.txt"));
        frame.extractAs();
    } else if (command == "reload from") {
        session.prompts.fileAnswers.push_back(session.file("missing.txt"));
        frame.reloadFrom();
    } else {
        // Adds a file that was never written, straight through addFiles.
        frame.addFiles({session.file("missing.txt")});
    }
    // Exactly one message, and only after retrying, since the failure arrives from the worker.
    QTRY_COMPARE(session.prompts.messages.size(), 1);
    QTRY_VERIFY(!frame.transfers().isRunning());
    QVERIFY2(session.prompts.lastMessageText().contains(told), qPrintable(session.prompts.lastMessageText()));
    QVERIFY(workerGone);
    QVERIFY(progressGone);
    // The hook is cleared so the add below runs without it.
    session.prompts.whileShown = {};

    // The frame goes on working: a file added after the problem is stored and listed.
    writeFile(session.file("b.txt"), "b");
    session.add({"b.txt"});
    QTRY_COMPARE(frame.rows().rowCount(), 2);
    QTRY_VERIFY(!frame.transfers().isRunning());
    // The member is looked up by the row's own item id rather than assuming the next number.
    QCOMPARE(session.member(QStringLiteral("Arc/arc%1").arg(frame.rows().entry(1).ItemID)), QByteArray("b"));
}

// One row per way the user can dismiss the progress window.
void TestArchiveFrame::everyWayOfCancellingStopsTheCopies_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel clicked") << "click";
    QTest::newRow("Escape pressed") << "escape";
    QTest::newRow("window closed") << "close";
    QTest::newRow("dialog rejected") << "reject";
}

// However the user stops the copies in their progress window, the copies after the running one
// are skipped, the batch ends and the window takes keys and clicks again. The progress window
// takes its keys while the rest of the program takes none.
void TestArchiveFrame::everyWayOfCancellingStopsTheCopies()
{
    QFETCH(QString, how);
    ArchiveSession session;
    ArchiveTransfers::setSynchronousForTesting(false);
    QStringList names;
    // Two hundred files keep the batch running long enough for the cancel to arrive before the
    // last copy.
    for (int n = 0; n < 200; ++n) {
        names << QStringLiteral("f%1.txt").arg(n);
        writeFile(session.file(names.last()), "x");
    }
    session.add(names);
    auto* progress = session.frame().findChild<QProgressDialog*>();
    QVERIFY(progress);
    // As it shows after half a second, the window in front.
    progress->show();
    progress->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(progress));
    if (how == "click")
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(progress->windowHandle(), Qt::Key_Escape); // through the window, as a real key
    else if (how == "close")
        progress->close();
    else
        progress->reject();
    QTRY_VERIFY(!session.frame().transfers().isRunning());
    // Fewer rows than files: the copies after the cancel were skipped.
    QVERIFY(session.frame().rows().rowCount() < names.size());
    // Cancelling is not reported as a problem, so no message is raised.
    QVERIFY(session.prompts.messages.isEmpty());

    // The list takes typing again.
    session.window->activateWindow();
    session.frame().list().setFocus();
    // The filter box opening shows the list takes keys again after the batch.
    QTest::keyClick(&session.frame().list(), Qt::Key_F);
    QVERIFY(session.frame().filterBox().isVisible());
}

// Creates the application object and runs every test slot of TestArchiveFrame; the moc output
// included after it is needed because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestArchiveFrame)
#include "tst_archiveframe.moc"
