/*
 * Drives CatalogSearchPanel through its child widgets, found by object name, against a small
 * catalog of two groups with nested folders and five files. init builds a fresh catalog and panel
 * for each test, shows the panel and hands it a pointer to the catalog. Helpers type a query key
 * by key and press Return, read every model cell as text in view order, and double-click a row.
 * The tests check name, size and date matching, the column texts, and the group, folder and file
 * indices that fileChosen carries.
 */
#include "gui/frames/catalog/CatalogSearchPanel.h"
#include "gui/widgets/DateTimeField.h"
#include "types/catalog/CatalogDate.h"
#include "types/catalog/CatalogDocument.h"

#include "store/StoredText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

using namespace nw;
using namespace nw::gui;

namespace {

// 2^30 bytes, so 5 * GiB is 5,368,709,120 and 4 * GiB + 1 is 4,294,967,297, the sizes the expected
// row texts spell out with separators.
constexpr qint64 GiB = qint64(1) << 30;

// Builds the double that FDate holds for a local moment, through delphiDateTime; hour and minute
// default to midnight, as song.ogg uses.
double at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return delphiDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// As the desktop writes the moment.
QString shown(int year, int month, int day, int hour, int minute)
{
    return QLocale::system().toString(QDateTime(QDate(year, month, day), QTime(hour, minute)), QLocale::ShortFormat);
}

// Files get 0 for both IDs; folders pass their own ItemID and their parent's, which is how
// "Photos" (3) hangs under "Root Dir" (2).
rCatalogSub entry(const QString& name, qint32 itemId, qint32 parentId, qint64 size = 0, double fdate = 0)
{
    rCatalogSub record;
    record.Name = name;
    record.ItemID = itemId;
    record.ParentID = parentId;
    record.Size = size;
    record.FDate = fdate;
    return record;
}

// "Disc" (1) > "Root Dir" (2) > "Photos" (3) > "Ämter" (4), and "Disc 2" (10) > "Music" (11).
CatalogDocument discs()
{
    // The first argument of AddFolder and AddFile is the group's index in AddGroup order (0 for
    // "Disc", 1 for "Disc 2"); the second of AddFile is the folder's index in that group: 0 "Root
    // Dir", 1 "Photos", 2 "Ämter". Straße.doc and abc.txt are files 0 and 1 of folder 2, the
    // positions fileChosen reports.
    CatalogDocument catalog(Utf16Marker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("Disc"), {}});
    catalog.AddFolder(0, entry(QStringLiteral("Root Dir"), 2, 1));
    catalog.AddFolder(0, entry(QStringLiteral("Photos"), 3, 2));
    catalog.AddFolder(0, entry(QStringLiteral("Ämter"), 4, 3));
    catalog.AddFile(0, 0, entry(QStringLiteral("readme.txt"), 0, 0, 1234567, at(2024, 3, 1, 9, 5)));
    catalog.AddFile(0, 1, entry(QStringLiteral("ÄBC.jpg"), 0, 0, 5 * GiB, at(2024, 3, 31, 23, 59)));
    catalog.AddFile(0, 2, entry(QStringLiteral("Straße.doc"), 0, 0, 999, at(2024, 2, 29, 12)));
    catalog.AddFile(0, 2, entry(QStringLiteral("abc.txt"), 0, 0, 4 * GiB + 1, at(2023, 1, 2, 3, 4)));
    catalog.AddGroup({10, -1, 0, QStringLiteral("Disc 2"), {}});
    catalog.AddFolder(1, entry(QStringLiteral("Music"), 11, 10));
    catalog.AddFile(1, 0, entry(QStringLiteral("song.ogg"), 0, 0, 2 * GiB, at(2024, 3, 15)));
    return catalog;
}

// A missing object name stops the whole run through qFatal instead of returning a null reference,
// so a renamed control shows up by its name.
template <typename Widget> Widget& control(const CatalogSearchPanel& panel, const char* name)
{
    auto* widget = panel.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return *widget;
}

// Each listed row as "path | size | date | group".
QStringList rowTexts(const CatalogSearchPanel& panel)
{
    // Reads the view's model, not results(), so rows come in the order the view shows them, after
    // any sorting.
    const QAbstractItemModel& model = *panel.resultList().model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// Clearing first makes each call replace the previous query; an empty name sends no characters,
// and Return then searches with an empty box.
void search(CatalogSearchPanel& panel, const QString& name)
{
    QLineEdit& box = control<QLineEdit>(panel, "edtCatSearch");
    box.clear();
    // Typed as a keyboard sends it: key clicks carry Latin-1 alone.
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(box.text(), name);
    QTest::keyClick(&box, Qt::Key_Return);
}

void doubleClickRow(CatalogSearchPanel& panel, int row)
{
    QTreeView& list = panel.resultList();
    // Targets the centre of the row's first-column cell; the single click makes that row current
    // before the double-click.
    const QPoint point = list.visualRect(list.model()->index(row, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
}

} // namespace

class TestCatalogSearchPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enterInTheNameBoxSearches();
    void columnsAndTheirTexts();
    void sizeAndDateRanges_data();
    void sizeAndDateRanges();
    void noCriterionFindsNothing();
    void doubleClickAndEnterChooseTheFile();
    void sortedRowsChooseTheirOwnFile();
    void aResultWhoseRecordMovedIsNotFollowed();
    void settingTheCatalogDropsTheResults();

private:
    // Held in an optional so init can emplace a fresh catalog for each test; the panel is handed a
    // pointer to it.
    std::optional<CatalogDocument> catalog_;
    std::unique_ptr<CatalogSearchPanel> panel_;
};

void TestCatalogSearchPanel::init()
{
    catalog_.emplace(discs());
    panel_ = std::make_unique<CatalogSearchPanel>();
    panel_->resize(700, 400);
    panel_->show();
    // The panel is shown before the catalog is set, and the wait for exposure lets later mouse
    // clicks land on a laid-out, visible list.
    panel_->setCatalog(&*catalog_);
    QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
}

void TestCatalogSearchPanel::cleanup()
{
    // The panel goes before the catalog so it never outlives the document it was pointed at.
    panel_.reset();
    catalog_.reset();
}

void TestCatalogSearchPanel::enterInTheNameBoxSearches()
{
    // Lower-case "äb" matches "ÄBC.jpg", so case folding covers non-ASCII letters, while "abc.txt"
    // stays out because ä is not a.
    search(*panel_, QStringLiteral("äb"));
    QCOMPARE(rowTexts(*panel_),
             QStringList{"Disc/Root Dir/Photos/ÄBC.jpg | 5,368,709,120 | " + shown(2024, 3, 31, 23, 59) + " | Disc"});
    QCOMPARE(control<QLabel>(*panel_, "lblCatFound").text(), QStringLiteral("1 file found"));

    search(*panel_, QStringLiteral("TXT"));
    // readme.txt (folder 0) lists before abc.txt (folder 2), so rows follow the catalog's folder
    // order, and upper-case "TXT" still matches.
    QCOMPARE(
        rowTexts(*panel_),
        (QStringList{"Disc/Root Dir/readme.txt | 1,234,567 | " + shown(2024, 3, 1, 9, 5) + " | Disc",
                     "Disc/Root Dir/Photos/Ämter/abc.txt | 4,294,967,297 | " + shown(2023, 1, 2, 3, 4) + " | Disc"}));
    QCOMPARE(panel_->foundText(), QStringLiteral("2 files found"));
}

void TestCatalogSearchPanel::columnsAndTheirTexts()
{
    const QAbstractItemModel& model = *panel_->resultList().model();
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Path"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Group"));
    search(*panel_, QStringLiteral("straße"));
    QCOMPARE(rowTexts(*panel_),
             QStringList{"Disc/Root Dir/Photos/Ämter/Straße.doc | 999 | " + shown(2024, 2, 29, 12, 0) + " | Disc"});
    // Dates and sizes fit their columns in the list's font.
    const QHeaderView& header = *panel_->resultList().header();
    const QFontMetrics metrics(panel_->resultList().font());
    // A thirteen-digit size and a late December evening serve as wide samples; each column must be
    // wider than its sample.
    QVERIFY(header.sectionSize(1) > metrics.horizontalAdvance(QStringLiteral("9,999,999,999,999")));
    QVERIFY(header.sectionSize(2) > metrics.horizontalAdvance(shown(2000, 12, 28, 22, 58)));
}

void TestCatalogSearchPanel::sizeAndDateRanges_data()
{
    QTest::addColumn<bool>("bySize");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("maxSize"); // -1: any
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected");

    const QDate none;
    // 5 GiB and 4 GiB + 1 pass a lower bound of 4 with no upper bound; song.ogg at 2 GiB does not.
    QTest::newRow("4 GB and more") << true << 4 << -1 << "GB" << false << none << none
                                   << QStringList{"Disc/Root Dir/Photos/ÄBC.jpg", "Disc/Root Dir/Photos/Ämter/abc.txt"};
    // 999 bytes is within 1 KB; readme.txt at 1,234,567 is not.
    QTest::newRow("up to 1 KB") << true << 0 << 1 << "KB" << false << none << none
                                << QStringList{"Disc/Root Dir/Photos/Ämter/Straße.doc"};
    // An equal minimum and maximum still match, so both size bounds are inclusive.
    QTest::newRow("exact bytes") << true << 1234567 << 1234567 << "bytes" << false << none << none
                                 << QStringList{"Disc/Root Dir/readme.txt"};
    // readme.txt at 1 March 09:05 and ÄBC.jpg at 31 March 23:59 both match, so the end date takes
    // in its whole day; Straße.doc on 29 February stays out. Size bounds of 0 are ignored while
    // bySize is false.
    QTest::newRow("March, both edges") << false << 0 << 0 << "MB" << true << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                                       << QStringList{"Disc/Root Dir/readme.txt", "Disc/Root Dir/Photos/ÄBC.jpg",
                                                      "Disc 2/Music/song.ogg"};
    // song.ogg at exactly 2 GiB passes the 2 GB minimum; readme.txt fails the size test and
    // abc.txt the date.
    QTest::newRow("March, 2 GB and more") << true << 2 << -1 << "GB" << true << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                                          << QStringList{"Disc/Root Dir/Photos/ÄBC.jpg", "Disc 2/Music/song.ogg"};
}

void TestCatalogSearchPanel::sizeAndDateRanges()
{
    QFETCH(bool, bySize);
    QFETCH(int, minSize);
    QFETCH(int, maxSize);
    QFETCH(QString, unit);
    QFETCH(bool, byDate);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);

    QSpinBox& minBox = control<QSpinBox>(*panel_, "spnCatMinSize");
    // The size boxes stay disabled until the size check box is ticked; the comparison after
    // ticking checks both states.
    QVERIFY(!minBox.isEnabled());
    control<QCheckBox>(*panel_, "chkCatSize").setChecked(bySize);
    QCOMPARE(minBox.isEnabled(), bySize);
    minBox.setValue(minSize);
    control<QSpinBox>(*panel_, "spnCatMaxSize").setValue(maxSize);
    QComboBox& units = control<QComboBox>(*panel_, "cmbCatSizeUnit");
    units.setCurrentIndex(units.findText(unit));
    // A unit text the combo box lacks would leave the index at -1 and keep the old unit, so this
    // fails the row instead.
    QVERIFY(units.currentIndex() >= 0);
    control<QCheckBox>(*panel_, "chkCatDate").setChecked(byDate);
    if (byDate) {
        // Typed, as the user gives them.
        control<DateTimeField>(*panel_, "dtpCatFrom").setText(from.toString(Qt::ISODate));
        control<DateTimeField>(*panel_, "dtpCatTo").setText(to.toString(Qt::ISODate));
    }
    QTest::mouseClick(&control<QPushButton>(*panel_, "btnCatFind"), Qt::LeftButton);

    QStringList paths;
    for (const CatalogMatch& match : panel_->results())
        paths << match.path;
    QCOMPARE(paths, expected);
}

void TestCatalogSearchPanel::noCriterionFindsNothing()
{
    search(*panel_, QStringLiteral("txt"));
    QCOMPARE(panel_->results().size(), size_t(2));
    search(*panel_, QString());
    // An empty name with no size or date criterion drops the two earlier results rather than
    // keeping them.
    QCOMPARE(panel_->results().size(), size_t(0));
    QCOMPARE(panel_->foundText(), QStringLiteral("0 files found"));
}

void TestCatalogSearchPanel::doubleClickAndEnterChooseTheFile()
{
    QSignalSpy chosen(panel_.get(), &CatalogSearchPanel::fileChosen);
    // Every name contains a dot, so all five files are found in catalog order: readme, ÄBC,
    // Straße, abc, song.
    search(*panel_, QStringLiteral("."));
    QCOMPARE(panel_->results().size(), size_t(5));

    doubleClickRow(*panel_, 3); // abc.txt: second file of "Ämter", the group's third folder
    QCOMPARE(chosen.size(), 1);
    // The arguments are group, folder and file index: abc.txt is group 0, folder 2, file 1.
    QCOMPARE(chosen.takeFirst(), (QVariantList{0, 2, 1}));

    QTreeView& list = panel_->resultList();
    list.setFocus();
    list.setCurrentIndex(list.model()->index(4, 0)); // song.ogg
    // Return on the current row chooses its file as a double-click does; song.ogg is group 1,
    // folder 0, file 0.
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.takeFirst(), (QVariantList{1, 0, 0}));
}

void TestCatalogSearchPanel::sortedRowsChooseTheirOwnFile()
{
    QSignalSpy chosen(panel_.get(), &CatalogSearchPanel::fileChosen);
    search(*panel_, QStringLiteral("."));
    QTreeView& list = panel_->resultList();
    // Descending by size puts ÄBC.jpg (5 GiB) first and Straße.doc (999) last, and results()
    // follows that order.
    list.sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(panel_->results().front().name, QStringLiteral("ÄBC.jpg"));
    QCOMPARE(panel_->results().back().name, QStringLiteral("Straße.doc"));
    doubleClickRow(*panel_, 0);
    // Row 0 after sorting yields ÄBC.jpg's own indices, folder 1 file 0, not those of readme.txt,
    // the first row before sorting.
    QCOMPARE(chosen.takeFirst(), (QVariantList{0, 1, 0}));

    // A new search keeps the order the user chose.
    search(*panel_, QStringLiteral("txt"));
    // With descending size kept, abc.txt (4 GiB + 1) precedes readme.txt.
    QCOMPARE(panel_->results().front().name, QStringLiteral("abc.txt"));
}

void TestCatalogSearchPanel::aResultWhoseRecordMovedIsNotFollowed()
{
    QSignalSpy chosen(panel_.get(), &CatalogSearchPanel::fileChosen);
    search(*panel_, QStringLiteral("abc.txt"));
    // abc.txt moves from file 1 to file 0 of its folder, so the listed result's index 1 no longer
    // exists there.
    QVERIFY(catalog_->DeleteFile(0, 2, 0)); // Straße.doc, before it in its folder
    doubleClickRow(*panel_, 0);
    QCOMPARE(chosen.size(), 0);
    QVERIFY(panel_->foundText().contains(QStringLiteral("search again")));

    search(*panel_, QStringLiteral("abc.txt"));
    doubleClickRow(*panel_, 0);
    // A fresh search picks up the new position, file 0.
    QCOMPARE(chosen.takeFirst(), (QVariantList{0, 2, 0}));
}

void TestCatalogSearchPanel::settingTheCatalogDropsTheResults()
{
    search(*panel_, QStringLiteral("txt"));
    QCOMPARE(panel_->results().size(), size_t(2));
    // Handing over the same catalog again still clears the rows and the found label.
    panel_->setCatalog(&*catalog_);
    QCOMPARE(panel_->resultList().model()->rowCount(), 0);
    QVERIFY(panel_->foundText().isEmpty());
    QCOMPARE(control<QLineEdit>(*panel_, "edtCatSearch").text(), QStringLiteral("txt")); // the query stays

    panel_->setCatalog(nullptr);
    // Without a catalog the panel disables itself, and a direct find() lists nothing.
    QVERIFY(!panel_->isEnabled());
    panel_->find();
    QCOMPARE(panel_->resultList().model()->rowCount(), 0);

    panel_->setCatalog(&*catalog_);
    QVERIFY(panel_->isEnabled());
    // Return reuses the kept query "txt" and finds the two files again.
    QTest::keyClick(&control<QLineEdit>(*panel_, "edtCatSearch"), Qt::Key_Return);
    QCOMPARE(panel_->results().size(), size_t(2));
}

QTEST_MAIN(TestCatalogSearchPanel)
#include "tst_catalogsearchpanel.moc"
