/*
 * Checks the calendar report window, which is built from a list of entries and a title: its date
 * range, the choice and order of its columns, sorting, CSV and PDF export, paging and print
 * preview. init gives each test fresh ScriptedPrompts and a temporary folder, and cleanup destroys
 * the window before both. openOn constructs the window and then sets the first and last dates.
 * arrangeColumns ticks and orders the columns through the window's own list and Up button, as a
 * user would. File and dialog prompts are answered from queues filled before a button is clicked.
 * The locale is set to US English once, so dates and times can be compared as text.
 */
#include "ScriptedPrompts.h"
#include "gui/frames/calendar/CalendarReportWindow.h"
#include "gui/widgets/DateTimeField.h"
#include "store/StoredDate.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using nw::calendarReportColumns;
using nw::calendarReportColumnTitles;
using nw::TCalNodeData;
using nw::gui::CalendarReportWindow;
using nw::gui::DateTimeField;
using nw::gui::test::ScriptedPrompts;

namespace {

// The other fields are derived from the ID. An even ID gives an event and an odd one a task; the
// priority is id % 4 and the status is id × 10 percent. For example, ID 2 gives an event with
// priority 2 and status "20%", and ID 7 gives a task with priority 3 and status "70%".
TCalNodeData entryOn(qint32 id, const QString& name, const QDate& day, const QString& from, const QString& to)
{
    TCalNodeData entry;
    entry.EntryID = id;
    entry.Name = name;
    entry.EntryType = id % 2 == 0 ? TCalNodeData::Event : TCalNodeData::Task;
    entry.DateStart = entry.DateEnd = nw::storedDateText(day);
    entry.TimeStart = from;
    entry.TimeEnd = to;
    entry.Priority = id % 4;
    entry.Status = QStringLiteral("%1%").arg(id * 10);
    return entry;
}

// March 2024, stored in no particular order, and one entry in April.
std::vector<TCalNodeData> marchEntries()
{
    // The durations are 1:30 for "Dentist", 0:45 for "budget review", 0:05 for "Call Anna" and
    // 12:00 for "Easter trip".
    return {
        entryOn(10, QStringLiteral("Dentist"), QDate(2024, 3, 12), QStringLiteral("14-00-00"),
                QStringLiteral("15-30-00")),
        entryOn(2, QStringLiteral("budget review"), QDate(2024, 3, 4), QStringLiteral("09-00-00"),
                QStringLiteral("09-45-00")),
        entryOn(7, QStringLiteral("Call Anna"), QDate(2024, 3, 31), QStringLiteral("18-15-00"),
                QStringLiteral("18-20-00")),
        entryOn(3, QStringLiteral("Easter trip"), QDate(2024, 4, 1), QStringLiteral("08-00-00"),
                QStringLiteral("20-00-00")),
    };
}

QStringList headersOf(const QTableView& table)
{
    QStringList headers;
    for (int column = 0; column < table.model()->columnCount(); ++column)
        headers << table.model()->headerData(column, Qt::Horizontal).toString();
    return headers;
}

QStringList columnOf(const QTableView& table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        texts << table.model()->index(row, column).data().toString();
    return texts;
}

int pdfPageCount(const QByteArray& pdf)
{
    // Counts page objects by their exact text. The newline right after "Page" keeps "/Type /Pages"
    // from matching.
    return int(pdf.count("/Type /Page\n"));
}

} // namespace

class CalendarReportWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<CalendarReportWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;

    // qFatal stops the whole run when no child has the given object name, so a renamed control
    // fails at once.
    template <typename T> T* control(const char* name)
    {
        auto* found = window_->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    void click(const char* name) { control<QPushButton>(name)->click(); }
    QTableView& table() { return *control<QTableView>("tvReport"); }

    // The entries are moved into the window; the dates set afterwards decide which of them appear
    // as rows.
    void openOn(std::vector<TCalNodeData> entries, const QDate& first, const QDate& last)
    {
        window_ = std::make_unique<CalendarReportWindow>(std::move(entries), QStringLiteral("Family"));
        control<DateTimeField>("deFirst")->setDate(first);
        control<DateTimeField>("deLast")->setDate(last);
    }

    // Checks exactly `names` and brings them to the top of the list in that order, the way a user
    // does with the Up button.
    // The title the user reads for a column the CSV names.
    static QString titleOf(const QString& name)
    {
        // The CSV names and the titles are looked up as parallel lists by index. An unknown name
        // gives index -1, for which value() returns an empty string.
        return calendarReportColumnTitles().value(calendarReportColumns().indexOf(name));
    }
    static QStringList titlesOf(const QStringList& names)
    {
        QStringList titles;
        for (const QString& name : names)
            titles << titleOf(name);
        return titles;
    }

    // Each named column is selected and moved up until it reaches its target row. The targets
    // increase, so columns already placed above are not moved again. Then only the first
    // names.size() rows are ticked.
    void arrangeColumns(const QStringList& names)
    {
        auto* list = control<QListWidget>("lwColumns");
        for (int target = 0; target < names.size(); ++target) {
            const QList<QListWidgetItem*> found = list->findItems(titleOf(names[target]), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            list->setCurrentItem(found.first());
            while (list->currentRow() > target)
                click("btnUp");
        }
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(row < names.size() ? Qt::Checked : Qt::Unchecked);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        prompts_ = std::make_unique<ScriptedPrompts>();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void cleanup()
    {
        // The window is destroyed first, while the prompts and the folder it may use still exist.
        window_.reset();
        prompts_.reset();
        folder_.reset();
    }

    void defaultsShowThisMonth()
    {
        const QDate today = QDate::currentDate();
        const QDate lastMonth = today.addMonths(-1);
        window_ = std::make_unique<CalendarReportWindow>(
            std::vector<TCalNodeData>{
                entryOn(1, QStringLiteral("Now"), today, QStringLiteral("08-00-00"), QStringLiteral("09-00-00")),
                entryOn(2, QStringLiteral("Before"), lastMonth, QStringLiteral("08-00-00"),
                        QStringLiteral("09-00-00"))},
            QStringLiteral("Family"));
        QCOMPARE(window_->objectName(), QStringLiteral("frmCalendarReport"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Calendar Report"));
        QCOMPARE(window_->title(), QStringLiteral("Family — Calendar"));
        // The default range is the first to the last day of the current month, so only "Now" is
        // listed.
        QCOMPARE(control<DateTimeField>("deFirst")->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(control<DateTimeField>("deLast")->date(), QDate(today.year(), today.month(), today.daysInMonth()));
        // Readable titles, not the names the CSV keeps.
        QCOMPARE(headersOf(table()), QStringList({"Name", "Type", "Start Date", "Start Time", "End Time", "Status"}));
        QCOMPARE(columnOf(table(), 0), QStringList{"Now"});
    }

    void tableShowsTheChosenColumns_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("computed columns first")
            << QStringList{"WEEKNO", "TIMEDIFF", "NWNAME"} << QStringList{"10", "0:45", "budget review"};
        QTest::newRow("dates and times in the user's locale")
            << QStringList{"NWTIMEEND", "NWDATESTART", "NWITEMID", "NWTYPE"}
            << QStringList{"9:45 AM", "3/4/24", "2", "Event"};
        QTest::newRow("one column") << QStringList{"NWPRIORITY"} << QStringList{"2"};
    }

    void tableShowsTheChosenColumns()
    {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, firstRow);
        openOn(marchEntries(), QDate(2024, 3, 1), QDate(2024, 3, 31));
        arrangeColumns(columns);
        QCOMPARE(headersOf(table()), titlesOf(columns));
        // The three March entries are rows; the April entry lies outside the range.
        QCOMPARE(table().model()->rowCount(), 3);
        QStringList shown;
        for (int column = 0; column < columns.size(); ++column)
            shown << table().model()->index(0, column).data().toString();
        QCOMPARE(shown, firstRow);
    }

    void rangeChoosesTheRows_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("March") << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                               << QStringList{"budget review", "Dentist", "Call Anna"};
        QTest::newRow("across the month end")
            << QDate(2024, 3, 31) << QDate(2024, 4, 30) << QStringList{"Call Anna", "Easter trip"};
        QTest::newRow("a day without entries") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << QStringList{};
    }

    void rangeChoosesTheRows()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, names);
        openOn(marchEntries(), first, last);
        QCOMPARE(columnOf(table(), 0), names);
    }

    void sorting_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("start date, the default")
            << "NWDATESTART" << false << QStringList{"budget review", "Dentist", "Call Anna"};
        // The comparison ignores case, so descending order gives D, then C, then b.
        QTest::newRow("names regardless of case, descending")
            << "NWNAME" << true << QStringList{"Dentist", "Call Anna", "budget review"};
        // IDs 2, 7 and 10 sort as numbers; as text, "10" would come before "2".
        QTest::newRow("IDs as numbers") << "NWITEMID" << false << QStringList{"budget review", "Call Anna", "Dentist"};
        QTest::newRow("times, descending")
            << "NWTIMESTART" << true << QStringList{"Call Anna", "Dentist", "budget review"};
    }

    void sorting()
    {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        QFETCH(QStringList, names);
        openOn(marchEntries(), QDate(2024, 3, 1), QDate(2024, 3, 31));
        auto* sortBy = control<QComboBox>("cbSortBy");
        sortBy->setCurrentIndex(sortBy->findText(titleOf(column)));
        control<QComboBox>("cbSortOrder")->setCurrentIndex(descending ? 1 : 0);
        QCOMPARE(columnOf(table(), 0), names);
    }

    void csvExportWritesTheTable()
    {
        openOn(marchEntries(), QDate(2024, 3, 1), QDate(2024, 3, 31));
        arrangeColumns({"NWITEMID", "NWDATESTART", "TIMEDIFF"});
        const QString path = folder_->filePath(QStringLiteral("march.csv"));
        prompts_->fileAnswers.push_back(path);
        click("btnExportCsv");
        QVERIFY(prompts_->messages.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The CSV keeps the CSV names in its header row, writes dates in ISO form and ends each
        // line with CRLF. The rows follow the default start-date order, and 18:15 to 18:20 gives
        // 0:05.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "NWITEMID,NWDATESTART,TIMEDIFF\r\n"
                                            "2,2024-03-04,0:45\r\n"
                                            "10,2024-03-12,1:30\r\n"
                                            "7,2024-03-31,0:05\r\n"));
    }

    void exportCancelledWritesNothing()
    {
        openOn(marchEntries(), QDate(2024, 3, 1), QDate(2024, 3, 31));
        // No file answers are queued, so neither file dialog returns a path. Both captions are
        // recorded, and no message is shown and no file is written.
        click("btnExportCsv");
        click("btnExportPdf");
        QCOMPARE(prompts_->fileCaptions.size(), 2);
        QVERIFY(prompts_->messages.isEmpty());
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{});
    }

    void pdfExportReplacesTheFile()
    {
        openOn(marchEntries(), QDate(2024, 3, 1), QDate(2024, 3, 31));
        const QString path = folder_->filePath(QStringLiteral("march.pdf"));
        {
            // A file with other content already stands at the path, so the check after the export
            // shows it replaced and no second file made.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older export");
        }
        prompts_->fileAnswers.push_back(path);
        click("btnExportPdf");
        QVERIFY2(prompts_->messages.isEmpty(), qPrintable(prompts_->lastMessageText()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPageCount(pdf), 1);
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{"march.pdf"});
    }

    void failedExportsNameTheFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("CSV") << "btnExportCsv";
        QTest::newRow("PDF") << "btnExportPdf";
    }

    void failedExportsNameTheFile()
    {
        QFETCH(QString, button);
        openOn(marchEntries(), QDate(2024, 3, 1), QDate(2024, 3, 31));
        // The path lies inside a folder that does not exist, so the write fails. The one warning
        // must name the path in native form, and no file is left behind.
        const QString path = folder_->filePath(QStringLiteral("missing/report.out"));
        prompts_->fileAnswers.push_back(path);
        click(qPrintable(button));
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0].kind, QStringLiteral("warning"));
        QCOMPARE(prompts_->messages[0].title, QStringLiteral("Nodewright"));
        QVERIFY2(prompts_->messages[0].text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(prompts_->messages[0].text));
        QVERIFY(!QFile::exists(path));
    }

    void pagesHoldEveryRow_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::newRow("no rows still give a page") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("many rows") << 400;
    }

    void pagesHoldEveryRow()
    {
        QFETCH(int, rowCount);
        std::vector<TCalNodeData> entries;
        for (int i = 0; i < rowCount; ++i) {
            // The dates cycle through the 31 days of March, so every entry lies inside the range.
            entries.push_back(entryOn(i + 1, QStringLiteral("Entry %1").arg(i + 1), QDate(2024, 3, 1 + i % 31),
                                      QStringLiteral("08-00-00"), QStringLiteral("09-00-00")));
        }
        openOn(std::move(entries), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(int(window_->rows().size()), rowCount);

        QByteArray pdf;
        QBuffer buffer(&pdf);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        CalendarReportWindow::Pages pages;
        {
            // The writer is destroyed at the end of this scope, which finishes the PDF in the
            // buffer before its pages are counted.
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pages = window_->render(writer);
        }
        // A 9-point row on an A4 page: dozens of rows, not a handful and not hundreds.
        QVERIFY2(pages.rowsPerPage >= 30 && pages.rowsPerPage <= 80, qPrintable(QString::number(pages.rowsPerPage)));
        // A rounded-up division with at least one page: for example, 400 rows at 50 per page give
        // 8 pages, and 0 rows give 1.
        const int expected = std::max(1, (rowCount + pages.rowsPerPage - 1) / pages.rowsPerPage);
        QCOMPARE(pages.count, expected);
        QCOMPARE(pdfPageCount(pdf), expected);
        if (rowCount == 400)
            QVERIFY(expected > 1);
    }

    void previewShowsThePages()
    {
        std::vector<TCalNodeData> entries;
        for (int i = 0; i < 200; ++i) {
            entries.push_back(entryOn(i + 1, QStringLiteral("Entry %1").arg(i + 1), QDate(2024, 3, 1 + i % 31),
                                      QStringLiteral("08-00-00"), QStringLiteral("09-00-00")));
        }
        openOn(std::move(entries), QDate(2024, 3, 1), QDate(2024, 3, 31));
        int previewed = 0;
        // The callback receives the preview dialog. updatePreview lays out the pages before they
        // are counted, and rejecting closes the dialog.
        prompts_->dialogAnswers.push_back([&](QDialog& dialog) {
            auto* widget = dialog.findChild<QPrintPreviewWidget*>();
            if (widget) {
                widget->updatePreview();
                previewed = widget->pageCount();
            }
            return int(QDialog::Rejected);
        });
        click("btnPreview");
        // Exactly one dialog was run.
        QCOMPARE(prompts_->dialogsRun, 1);
        QVERIFY2(previewed > 1, qPrintable(QString::number(previewed)));
    }
};

QTEST_MAIN(CalendarReportWindowTest)
#include "tst_calendarreportwindow.moc"
