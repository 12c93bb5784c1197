/*
 * Shows the entries of one calendar item in a day, week and month view, a task list, an event list
 * and a month calendar, and turns the user's commands into writes through storage_. ShowItem reads
 * the item's entries into entries_ and the events of its iCalendar sources into sourceEvents_;
 * refresh then fills both lists, bolds days in calMonth_ and gives every view the occurrences of
 * the range it can show. Each command writes into the package at once, then calls changed() and
 * either entryStored, which rereads one entry, or reload, which rereads them all. One entry dialog
 * lives as long as the frame: openDialog records the package path, item and entry it was opened
 * for, and saveDialogEntry writes only there, after dialogItemPresent finds that item still in
 * place. Source events are listed under negative IDs, open read-only and are never written to
 * storage.
 */
#include "CalendarFrame.h"

#include "CalendarDayView.h"
#include "CalendarEntryDialog.h"
#include "CalendarLists.h"
#include "CalendarMonthView.h"
#include "CalendarReportWindow.h"
#include "CalendarWeekView.h"
#include "ICalListingDialog.h"

#include "gui/ExportPlace.h"
#include "gui/FontSettings.h"
#include "gui/Prompts.h"
#include "gui/WaitCursor.h"
#include "store/AppSettings.h"
#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/StoredDate.h"
#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/CalendarSources.h"
#include "types/calendar/EntryMove.h"
#include "types/calendar/EntryTimes.h"
#include "types/calendar/ICalendarFile.h"
#include "types/calendar/ICalendarImport.h"
#include "types/common/DelphiColor.h"
#include "types/common/ExchangeFile.h"
#include "types/rich/RtfWriter.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// Day view widths by cbDays_ position; buildDayBar makes the labels from this same array, so label
// and value share an index, and dayBarChanged clamps the index to 0..6, the seven positions here.
// Example: position 2 gives 7 days, labelled "7 days".
const int dayCounts[] = {31, 14, 7, 5, 3, 2, 1};
// Minutes per row of the day view by cbSpectrum_ position; dayBarChanged clamps to 0..11, the
// twelve values here. Example: position 3 gives rows of 15 minutes, labelled "15 mins".
const int spectrumMinutes[] = {60, 30, 20, 15, 12, 10, 6, 5, 4, 3, 2, 1};
// The day view scrolls here whenever its bar changes or the day page is shown, so it opens on the
// working day rather than at midnight.
const QTime scrollTime(8, 0);

QString title()
{
    return QStringLiteral("Nodewright");
}

QComboBox* comboBox(const char* objectName, const QStringList& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->addItems(entries);
    return box;
}

// Each list shows one CalendarListModel; sorting is left to header clicks, and the context menu
// comes through customContextMenuRequested, which buildMenus connects to the task or event menu.
QTreeView* entryList(const char* objectName, CalendarListModel* rows, QWidget* parent)
{
    auto* list = new QTreeView(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    list->setRootIsDecorated(false);
    list->setModel(rows);
    list->setSortingEnabled(true);
    // No sort column until the user clicks one: tasks keep their order, events come by start.
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    return list;
}

// The font passed with a highlight text: the list's own font in bold, so highlighted rows keep the
// list's family and size.
QFont boldOf(const QWidget& widget)
{
    QFont bold = widget.font();
    bold.setBold(true);
    return bold;
}

} // namespace

// Panes are built before the menus and view connections: buildMenus needs lstTasks_, lstEvents_
// and their selection models, and connectViews the three views made in buildViewPages.
CalendarFrame::CalendarFrame(const FrameContext& context, QWidget* parent)
    : ItemFrame(context, parent), storage_(*context.package)
{
    setObjectName(QStringLiteral("TFrame3"));
    mainSplitter_ = new QSplitter(Qt::Horizontal, this);
    mainSplitter_->setObjectName(QStringLiteral("Splitter1"));
    mainSplitter_->addWidget(buildLeftPane());
    rightSplitter_ = new QSplitter(Qt::Vertical, mainSplitter_);
    rightSplitter_->setObjectName(QStringLiteral("Splitter3"));
    rightSplitter_->addWidget(buildEventPane());
    rightSplitter_->addWidget(buildViewPages());
    rightSplitter_->setStretchFactor(1, 1);
    mainSplitter_->addWidget(rightSplitter_);
    mainSplitter_->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buildTopBar());
    layout->addWidget(mainSplitter_, 1);

    // One dialog for the frame's whole life; saveRequested goes to saveDialogEntry, which writes
    // to the target recorded by openDialog, not to whatever item is shown then.
    dialog_ = new CalendarEntryDialog(this);
    connect(dialog_, &CalendarEntryDialog::saveRequested, this, &CalendarFrame::saveDialogEntry);
    buildMenus();
    connectViews();

    // Layout moves are kept with the package (and the description column with the program).
    PackageSettings& kept = context.package->settings();
    // The size of the first pane of each splitter goes into the package settings, where
    // applyLayout reads it back; value(0) gives 0 if the splitter has no panes, which applyLayout
    // ignores.
    connect(mainSplitter_, &QSplitter::splitterMoved, this,
            [this, &kept] { kept.vstTaskWidth = mainSplitter_->sizes().value(0); });
    connect(rightSplitter_, &QSplitter::splitterMoved, this,
            [this, &kept] { kept.vstEventHeight = rightSplitter_->sizes().value(0); });
    // Only the name column (1) is kept, and only in the program settings when they exist; while
    // applyLayout runs the width is not written back.
    connect(lstEvents_->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == 1 && this->context().settings && !applyingLayout_)
            this->context().settings->calName = width;
    });
    // Restores the name column after the connection above is made, so the value read is the one
    // written again.
    if (context.settings)
        lstEvents_->setColumnWidth(1, context.settings->calName);
}

// Buttons are made from name and caption pairs, then found again by object name to connect them:
// the names in the table and in the findChild calls must match, or connect gets a null sender and
// the button does nothing.
QWidget* CalendarFrame::buildTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    // No "Save" box: every command writes into the item at once, so there is nothing such a box
    // could hold back, and a box that changes nothing would mislead.
    chkHideCompleted_ = new QCheckBox(QStringLiteral("Hide Completed Tasks"), bar);
    chkHideCompleted_->setObjectName(QStringLiteral("chkHideCompleted"));
    chkHideCompleted_->setChecked(true);
    // Hiding completed tasks changes the lists, the bold days and the views alike, so all are
    // redone; nothing is stored.
    connect(chkHideCompleted_, &QCheckBox::clicked, this, [this] { refresh(); });
    row->addWidget(chkHideCompleted_);
    const std::pair<const char*, const char*> buttons[] = {
        {"btnAdd", "&Add"}, {"btnDays", "Days"}, {"btnWeeks", "Weeks"}, {"btnMonths", "Months"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption), bar);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button);
    }
    // "Add" on the top bar always makes a task; events are added from the event list or the views.
    connect(bar->findChild<QPushButton*>(QStringLiteral("btnAdd")), &QPushButton::clicked, this,
            [this] { addEntry(TCalNodeData::Task); });
    // The page numbers follow the order in which buildViewPages added the pages: 0 days, 1 weeks,
    // 2 months.
    connect(bar->findChild<QPushButton*>(QStringLiteral("btnDays")), &QPushButton::clicked, this,
            [this] { showPage(0); });
    connect(bar->findChild<QPushButton*>(QStringLiteral("btnWeeks")), &QPushButton::clicked, this,
            [this] { showPage(1); });
    connect(bar->findChild<QPushButton*>(QStringLiteral("btnMonths")), &QPushButton::clicked, this,
            [this] { showPage(2); });
    // The iCal menu: "Import" opens the list of sources, "Import as entries" copies a file's
    // events into stored entries, "Export" writes the stored entries to a file and "Update"
    // rereads every source.
    btnICal_ = new QToolButton(bar);
    btnICal_->setObjectName(QStringLiteral("btnICal"));
    btnICal_->setText(QStringLiteral("iCal"));
    auto* iCal = new QMenu(btnICal_);
    iCal->setObjectName(QStringLiteral("popICal"));
    QAction* listing = iCal->addAction(QStringLiteral("Import"));
    listing->setObjectName(QStringLiteral("mnuICalImport"));
    connect(listing, &QAction::triggered, this, &CalendarFrame::showSources);
    QAction* importEntries = iCal->addAction(QStringLiteral("Import as entries"));
    importEntries->setObjectName(QStringLiteral("mnuICalImportEntries"));
    connect(importEntries, &QAction::triggered, this, &CalendarFrame::importICalendarEntries);
    QAction* exportFile = iCal->addAction(QStringLiteral("Export"));
    exportFile->setObjectName(QStringLiteral("mnuICalExport"));
    connect(exportFile, &QAction::triggered, this, &CalendarFrame::exportICalendar);
    iCal->addSeparator();
    QAction* update = iCal->addAction(QStringLiteral("Update"));
    update->setObjectName(QStringLiteral("mnuICalUpdate"));
    connect(update, &QAction::triggered, this, &CalendarFrame::updateSources);
    btnICal_->setMenu(iCal);
    // InstantPopup makes the button only open its menu; it has no action of its own.
    btnICal_->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(btnICal_);
    auto* print = new QPushButton(QStringLiteral("Print"), bar);
    print->setObjectName(QStringLiteral("btnPrint"));
    connect(print, &QPushButton::clicked, this, &CalendarFrame::showReport);
    row->addWidget(print);
    row->addStretch();
    return bar;
}

// The month calendar sits above the task list; choosing a date moves all three views to it.
QWidget* CalendarFrame::buildLeftPane()
{
    leftSplitter_ = new QSplitter(Qt::Vertical, this);
    leftSplitter_->setObjectName(QStringLiteral("Splitter2"));
    calMonth_ = new QCalendarWidget(leftSplitter_);
    calMonth_->setObjectName(QStringLiteral("calMonth"));
    calMonth_->setFirstDayOfWeek(Qt::Monday);
    calMonth_->setGridVisible(false);
    // A single date is chosen, so first and last are the same day.
    connect(calMonth_, &QCalendarWidget::selectionChanged, this,
            [this] { selectDates(calMonth_->selectedDate(), calMonth_->selectedDate()); });
    // Bolding is redone when the shown month changes, so the days of the newly shown page are
    // marked.
    connect(calMonth_, &QCalendarWidget::currentPageChanged, this, [this] { showBoldDays(); });
    auto* tasks = new QWidget(leftSplitter_);
    auto* column = new QVBoxLayout(tasks);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Tasks:"), tasks));
    tasks_ = new CalendarListModel(CalendarListModel::Kind::Tasks, this);
    lstTasks_ = entryList("lstTasks", tasks_, tasks);
    lstTasks_->setColumnWidth(0, 20);
    lstTasks_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The filter goes on both the list and its viewport: key presses reach the list, mouse double
    // clicks the viewport, and eventFilter tells them apart by the watched object.
    lstTasks_->installEventFilter(this);
    lstTasks_->viewport()->installEventFilter(this);
    column->addWidget(lstTasks_, 1);
    edtTaskFilter_ = new QLineEdit(tasks);
    edtTaskFilter_->setObjectName(QStringLiteral("edtTaskFilter"));
    // Hidden until taskListKey shows it with the first printable key typed in the list.
    edtTaskFilter_->hide();
    edtTaskFilter_->installEventFilter(this);
    // The text goes to the model with a bold font; the rows stay, and the model's setHighlight
    // decides how matches look.
    connect(edtTaskFilter_, &QLineEdit::textChanged, this,
            [this](const QString& text) { tasks_->setHighlight(text, boldOf(*lstTasks_)); });
    column->addWidget(edtTaskFilter_);
    leftSplitter_->addWidget(calMonth_);
    leftSplitter_->addWidget(tasks);
    leftSplitter_->setStretchFactor(1, 1);
    return leftSplitter_;
}

QWidget* CalendarFrame::buildEventPane()
{
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    cbEventFilter_ = comboBox("cbEventFilter",
                              {QStringLiteral("All Events"), QStringLiteral("Future Events"),
                               QStringLiteral("Next 30 Days"), QStringLiteral("Next 90 Days")},
                              pane);
    // The chosen filter is kept in the package settings and the lists are refilled; while
    // applyLayout sets the box, neither happens, so restoring writes nothing back and refills
    // nothing before reload.
    connect(cbEventFilter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (applyingLayout_)
            return;
        context().package->settings().calEventFilter = index;
        fillLists();
    });
    edtHighlight_ = new QLineEdit(pane);
    edtHighlight_->setObjectName(QStringLiteral("edtHighlight"));
    edtHighlight_->setPlaceholderText(QStringLiteral("Highlight"));
    connect(edtHighlight_, &QLineEdit::textChanged, this,
            [this](const QString& text) { events_->setHighlight(text, boldOf(*lstEvents_)); });
    row->addWidget(cbEventFilter_);
    row->addWidget(edtHighlight_, 1);
    column->addLayout(row);
    events_ = new CalendarListModel(CalendarListModel::Kind::Events, this);
    lstEvents_ = entryList("lstEvents", events_, pane);
    // One width per event column; the loop bound 6 is the array's size, and column 1 is set again
    // afterwards from the program settings in the constructor.
    const int widths[] = {28, 250, 60, 70, 80, 100};
    for (int index = 0; index < 6; ++index)
        lstEvents_->setColumnWidth(index, widths[index]);
    lstEvents_->installEventFilter(this);
    lstEvents_->viewport()->installEventFilter(this);
    column->addWidget(lstEvents_, 1);
    return pane;
}

// The order of addWidget fixes the page numbers used by showPage and by applyLayout, which accepts
// calView only in 0..2.
QWidget* CalendarFrame::buildViewPages()
{
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pgCalendar"));
    auto* daily = new QWidget(pages_);
    auto* column = new QVBoxLayout(daily);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildDayBar());
    dayView_ = new CalendarDayView(daily);
    // The same two category names as cbCategory_ in buildDayBar, so the category chosen there by
    // text is one the day view knows.
    dayView_->setCategories({QStringLiteral("Personal"), QStringLiteral("Work")});
    column->addWidget(dayView_, 1);
    weekView_ = new CalendarWeekView(pages_);
    monthView_ = new CalendarMonthView(pages_);
    pages_->addWidget(daily);
    pages_->addWidget(weekView_);
    pages_->addWidget(monthView_);
    return pages_;
}

QWidget* CalendarFrame::buildDayBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    QStringList days;
    for (const int count : dayCounts)
        days << (count == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(count));
    QStringList spectrum;
    for (const int minutes : spectrumMinutes)
        spectrum << (minutes == 1 ? QStringLiteral("1 min") : QStringLiteral("%1 mins").arg(minutes));
    // Each box gets its labels here; their positions are what applyLayout restores and
    // dayBarChanged stores.
    cbMode_ = comboBox("cbMode", {QStringLiteral("Single"), QStringLiteral("Group")}, bar);
    cbCategory_ = comboBox("cbCategory", {QStringLiteral("Personal"), QStringLiteral("Work")}, bar);
    cbDays_ = comboBox("cbDays", days, bar);
    cbSpectrum_ = comboBox("cbTimeSpectrum", spectrum, bar);
    const std::pair<const char*, QComboBox*> boxes[] = {
        {"Mode:", cbMode_}, {"Category:", cbCategory_}, {"Days:", cbDays_}, {"Time Spectrum:", cbSpectrum_}};
    for (const auto& [caption, box] : boxes) {
        row->addWidget(new QLabel(QString::fromLatin1(caption), bar));
        row->addWidget(box);
        // While applyLayout sets these boxes, dayBarChanged returns at once; applyLayout calls it
        // a single time at its end.
        connect(box, &QComboBox::currentIndexChanged, this, &CalendarFrame::dayBarChanged);
    }
    row->addStretch();
    return bar;
}

// Both menus act on the list's current row: currentEntry gives 0 when there is none, and
// deleteEntry and setStatus do nothing for 0.
void CalendarFrame::buildMenus()
{
    taskMenu_ = new QMenu(this);
    taskMenu_->setObjectName(QStringLiteral("popTasks"));
    connect(taskMenu_->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
            [this] { deleteEntry(currentEntry(*lstTasks_)); });
    taskMenu_->addSeparator();
    QMenu* status = taskMenu_->addMenu(QStringLiteral("Status"));
    for (const QString& each : entryStatuses()) {
        // "Beta" and "Deleted" are left out of the Status menu; every other status from
        // entryStatuses() gets an action.
        if (each == QLatin1String("Beta") || each == QLatin1String("Deleted"))
            continue;
        // The status is captured by value, so each action keeps its own text after the loop moves
        // on.
        connect(status->addAction(each), &QAction::triggered, this,
                [this, each] { setStatus(currentEntry(*lstTasks_), each); });
    }
    connect(lstTasks_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { taskMenu_->popup(lstTasks_->viewport()->mapToGlobal(at)); });
    eventMenu_ = new QMenu(this);
    eventMenu_->setObjectName(QStringLiteral("popEvents"));
    connect(eventMenu_->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
            [this] { deleteEntry(currentEntry(*lstEvents_)); });
    connect(lstEvents_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { eventMenu_->popup(lstEvents_->viewport()->mapToGlobal(at)); });
    for (QTreeView* list : {lstTasks_, lstEvents_}) {
        // The cast holds because entryList gave each of these lists a CalendarListModel.
        auto* rows = static_cast<CalendarListModel*>(list->model());
        // A double click on a row edits that entry; one below the rows is taken by eventFilter on
        // the viewport and adds an entry instead.
        connect(list, &QTreeView::doubleClicked, this,
                [this, rows](const QModelIndex& at) { editEntry(rows->entryId(at.row())); });
        // A new current row moves the calendar and views to the entry's start through entryChosen;
        // the invalid index given when a list is emptied is ignored.
        connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, rows](const QModelIndex& at) {
                    if (at.isValid())
                        entryChosen(rows->entryId(at.row()));
                });
    }
}

void CalendarFrame::connectViews()
{
    for (QObject* view : std::initializer_list<QObject*>{dayView_, weekView_, monthView_}) {
        // The string form of connect is used because the loop holds the views as QObject*; each
        // view's Escape becomes the frame's hideToTrayRequested.
        connect(view, SIGNAL(escapePressed()), this, SIGNAL(hideToTrayRequested()));
    }
    // moved(resized) builds a slot for the move and resize signals; only the day view reports
    // resizes, so only it uses moved(true).
    const auto moved = [this](bool resized) {
        return [this, resized](qint32 id, QDate on, const QDateTime& start, const QDateTime& end) {
            occurrenceMoved(id, on, start, end, resized);
        };
    };
    connect(dayView_, &CalendarDayView::appointmentSelected, this, [this](qint32 id, QDate) { entryChosen(id); });
    connect(dayView_, &CalendarDayView::appointmentActivated, this, [this](qint32 id, QDate) { editEntry(id); });
    connect(dayView_, &CalendarDayView::emptyActivated, this, [this] { addEntry(TCalNodeData::Event); });
    connect(dayView_, &CalendarDayView::appointmentMoved, this, moved(false));
    connect(dayView_, &CalendarDayView::appointmentResized, this, moved(true));
    // The menu lives on the stack: exec blocks until it closes, and "Add" then makes an event from
    // the day view's selection or from now.
    connect(dayView_, &CalendarDayView::addRequested, this, [this](QPoint at) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Add")), &QAction::triggered, this,
                [this] { addEntry(TCalNodeData::Event); });
        menu.exec(at);
    });
    // The week and month views share their signals.
    for (CalendarCellView* view :
         {static_cast<CalendarCellView*>(weekView_), static_cast<CalendarCellView*>(monthView_)}) {
        connect(view, &CalendarCellView::appointmentSelected, this, [this](qint32 id, QDate) { entryChosen(id); });
        connect(view, &CalendarCellView::appointmentActivated, this, [this](qint32 id, QDate) { editEntry(id); });
        // An empty week or month cell gives its date, so the new event falls on that day; the day
        // view's empty activation gives none.
        connect(view, &CalendarCellView::emptyActivated, this,
                [this](const QDateTime& at) { addEntry(TCalNodeData::Event, at.date()); });
        connect(view, &CalendarCellView::appointmentMoved, this, moved(false));
    }
}

// Only reports a failure, with the storage's own error text; on success nothing is shown.
void CalendarFrame::LoadPart()
{
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        Prompts::instance().warning(this, title(), loaded.error);
}

// Restores the layout kept with the package. Example: width 900 and vstTaskWidth 250 give sizes
// {250, 650}; the second pane gets at least 1. Box indices outside their lists and views outside
// 0..2 fall back to position 0. applyingLayout_ keeps the boxes' own handlers from storing or
// refilling half-set values; dayBarChanged at the end applies them all at once and stores them
// back, corrected ones included.
void CalendarFrame::applyLayout()
{
    // Values of 10 or less are taken for damaged settings and leave the layout as it is.
    const PackageSettings& kept = context().package->settings();
    applyingLayout_ = true;
    if (kept.vstTaskWidth > 10)
        mainSplitter_->setSizes({kept.vstTaskWidth, qMax(1, width() - kept.vstTaskWidth)});
    if (kept.vstEventHeight > 10)
        rightSplitter_->setSizes({kept.vstEventHeight, qMax(1, height() - kept.vstEventHeight)});
    const std::pair<QComboBox*, int> boxes[] = {{cbMode_, kept.calMode},
                                                {cbCategory_, kept.calCatergory},
                                                {cbDays_, kept.calDayVisible},
                                                {cbSpectrum_, kept.calTimeSpectrum},
                                                {cbEventFilter_, kept.calEventFilter}};
    for (const auto& [box, index] : boxes)
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
    pages_->setCurrentIndex(kept.calView >= 0 && kept.calView < 3 ? kept.calView : 0);
    applyingLayout_ = false;
    dayBarChanged();
}

void CalendarFrame::ShowItem(const TNodeData& item)
{
    WaitCursor wait;
    setShownItem(item);
    // The record is found or made before asking whether the part is damaged; a damaged part
    // disables the panes under the splitter while the top bar stays usable.
    storage_.findOrCreateRecord(item.ItemID);
    const bool damaged = storage_.isPartDamaged();
    mainSplitter_->setEnabled(!damaged);
    applyLayout();
    const QDate today = QDate::currentDate();
    // Calendar and views are set to today before reload, so its refreshViews uses the ranges
    // around today.
    calMonth_->setSelectedDate(today);
    dayView_->setStartDate(today);
    weekView_->setDisplayDate(today);
    monthView_->setDisplayDate(today);
    reload();
    // Making the first task current moves the calendar to its start date through currentRowChanged
    // and entryChosen.
    if (tasks_->rowCount() > 0)
        lstTasks_->setCurrentIndex(tasks_->index(0, 0));
    // Showing an item is not a change; only commands set modified_.
    modified_ = false;
}

bool CalendarFrame::StoreItem()
{
    // Every command has written into the item's record already; the main window touches the item.
    modified_ = false;
    return true;
}

// Empties every list, view and bold day of the shown item; a null date given to setDateTextFormat
// clears the formats of all dates.
void CalendarFrame::ClearEditor()
{
    forgetShownItem();
    entries_.clear();
    sourceEvents_.clear();
    tasks_->clear();
    events_->clear();
    dayView_->setAppointments({});
    weekView_->setAppointments({});
    monthView_->setAppointments({});
    boldDays_.clear();
    calMonth_->setDateTextFormat(QDate(), QTextCharFormat());
    edtTaskFilter_->clear();
    edtTaskFilter_->hide();
    // An open entry dialog stays: it saves into the item it was opened for.
    modified_ = false;
}

// Rereads all entries of the shown item, or none without one, then every source file, then redraws
// everything.
void CalendarFrame::reload()
{
    const std::optional<TNodeData> item = shownItem();
    entries_ = item ? storage_.entries(*item) : std::vector<TCalNodeData>();
    readSources();
    refresh();
}

// Each source's file is read and parsed again; a file that cannot be read is skipped, while a file
// with problems still gives the events that were read. All problems are gathered and shown in one
// warning, not one per source.
void CalendarFrame::readSources()
{
    sourceEvents_.clear();
    const std::optional<TNodeData> item = shownItem();
    if (!item)
        return;
    CalendarSources sources(*context().package);
    QStringList problems;
    for (const ICalSource& source : sources.sources(item->ItemID)) {
        const MemberRead file = sources.file(item->ItemID, source.SourceID);
        if (!file.bytes) {
            problems << QStringLiteral("\"%1\": its file cannot be read. %2").arg(source.Name, file.error);
            continue;
        }
        const ICalRead read = readICalendar(*file.bytes);
        for (const QString& problem : read.problems)
            problems << QStringLiteral("\"%1\": %2").arg(source.Name, problem);
        // A stored colour that does not read gives the default appointment colour.
        const QColor color = colorFromStored(source.Color, defaultAppointmentColor());
        for (const ICalEvent& event : read.events)
            sourceEvents_.push_back({event, color});
    }
    if (!problems.isEmpty())
        Prompts::instance().warning(this, title(),
                                    QStringLiteral("Some calendar sources could not be read in full:\n") +
                                        problems.join(QLatin1Char('\n')));
}

std::vector<TCalNodeData> CalendarFrame::sourceRows() const
{
    // Listed once each with a negative ID of its own: no command finds them among the entries.
    // With "Hide Completed Tasks" ticked the views show no occurrence before today, so the list
    // shows the next one from today, and leaves out an event that has none.
    const bool hideStarted = chkHideCompleted_->isChecked();
    const QDate today = QDate::currentDate();
    std::vector<TCalNodeData> rows;
    // IDs run -1, -2, ... in sourceEvents_ order and are counted even for events skipped below, so
    // an ID of -n always names sourceEvents_[n - 1], as editEntry relies on. Example: the third
    // source event is -3 at index 2.
    qint32 id = 0;
    for (const SourceEvent& each : sourceEvents_) {
        --id;
        QDateTime start = each.event.start;
        if (hideStarted && start.date() < today) {
            const std::vector<QDateTime> next = occurrenceStarts(each.event, today, today.addYears(1));
            if (next.empty())
                continue;
            start = next.front();
        }
        // The end keeps the event's length from the (possibly moved) start; a negative length
        // becomes zero. Example: an event from 09:00 to 10:30 whose next occurrence starts at
        // 09:00 today ends at 10:30 today.
        const QDateTime end = start.addMSecs(std::max<qint64>(each.event.start.msecsTo(each.event.end), 0));
        TCalNodeData row;
        row.EntryID = id;
        row.Name = each.event.summary;
        row.Location = each.event.location;
        row.EntryType = TCalNodeData::Event;
        row.AllDay = each.event.allDay ? 1 : 0;
        row.DateStart = storedDateText(start.date());
        row.DateEnd = storedDateText(end.date());
        row.TimeStart = EntryTimeText(start.time());
        row.TimeEnd = EntryTimeText(end.time());
        // Position 2 is "iCal" in the dialog's privacy list, which the dialog's checks refuse to
        // save.
        row.Privacy = 2;
        row.ColorName = each.color.name();
        rows.push_back(row);
    }
    return rows;
}

// Adds every occurrence of the source events between first and last to the views' list, as
// read-only appointments that the views cannot move; with "Hide Completed Tasks" ticked,
// occurrences before today are left out.
void CalendarFrame::addSourceAppointments(Appointments& into, const QDate& first, const QDate& last) const
{
    const bool hideStarted = chkHideCompleted_->isChecked();
    const QDateTime now = QDateTime::currentDateTime();
    // One budget for every source: a file of rules repeating every second cannot stall the views.
    ExpansionBudget budget;
    for (const SourceEvent& each : sourceEvents_) {
        for (const Occurrence& occurrence : occurrencesOf(each.event, first, last, &budget)) {
            if (hideStarted && occurrence.start.date() < now.date())
                continue;
            Appointment appointment;
            appointment.start = occurrence.start;
            // An end before its start is raised to the start.
            appointment.end = std::max(occurrence.end, occurrence.start);
            appointment.occurrence = occurrence.slot;
            appointment.allDay = each.event.allDay;
            // An all-day appointment runs to the start of the day after its end date: a one-day
            // event covers its day from midnight to the next midnight.
            if (appointment.allDay)
                appointment.end = appointment.end.date().addDays(1).startOfDay();
            // An occurrence's own summary or description, when the rule gives one, wins over the
            // event's.
            appointment.title = occurrence.summary.value_or(each.event.summary);
            appointment.description =
                appointment.title + QStringLiteral(" : ") + occurrence.description.value_or(each.event.description);
            appointment.category = QStringLiteral("Personal");
            appointment.color = each.color;
            // A cancelled event, in any letter case, is shown closed.
            appointment.closed = each.event.status.compare(QLatin1String("CANCELLED"), Qt::CaseInsensitive) == 0;
            appointment.readOnly = true;
            into.push_back(appointment);
        }
    }
}

// Lists first, then bold days, then views; none of them reads storage.
void CalendarFrame::refresh()
{
    fillLists();
    showBoldDays();
    refreshViews();
}

void CalendarFrame::entryStored(qint32 oldId, qint32 newId)
{
    // Only the changed entry is read again: an item may hold thousands.
    const std::optional<TNodeData> item = shownItem();
    // Three cases. The same ID before and after, both found: the row is replaced in place and
    // keeps its position. A new ID of 0 (deleted): the old row is only erased. Otherwise (added,
    // or stored under a new ID) the old row, if any, is erased and the fresh one appended at the
    // end.
    const auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const TCalNodeData& each) { return each.EntryID == oldId; });
    const std::optional<TCalNodeData> fresh = item && newId != 0 ? storage_.entry(*item, newId) : std::nullopt;
    if (at != entries_.end() && fresh && oldId == newId) {
        *at = *fresh;
    } else {
        if (at != entries_.end())
            entries_.erase(at);
        if (fresh)
            entries_.push_back(*fresh);
    }
    refresh();
}

// The event list gets the source rows only when there are sources, so the stored entries are
// copied only then.
void CalendarFrame::fillLists()
{
    CalendarListModel::Fill fill;
    fill.hideClosed = chkHideCompleted_->isChecked();
    fill.eventFilter = cbEventFilter_->currentIndex();
    fill.now = QDateTime::currentDateTime();
    tasks_->fill(entries_, fill);
    if (sourceEvents_.empty()) {
        events_->fill(entries_, fill);
    } else {
        std::vector<TCalNodeData> listed = entries_;
        for (TCalNodeData& row : sourceRows())
            listed.push_back(std::move(row));
        events_->fill(listed, fill);
    }
    // A sort the user chose stays.
    for (QTreeView* list : {lstTasks_, lstEvents_}) {
        // Section -1 is the "unsorted" state set in entryList, and then the fill's own order
        // stays.
        if (list->header()->sortIndicatorSection() >= 0)
            list->model()->sort(list->header()->sortIndicatorSection(), list->header()->sortIndicatorOrder());
    }
}

// Clears every bold date first, so days whose entries are gone or now hidden lose their bolding.
void CalendarFrame::showBoldDays()
{
    calMonth_->setDateTextFormat(QDate(), QTextCharFormat());
    boldDays_ = boldDays(entries_, chkHideCompleted_->isChecked());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const QDate& day : std::as_const(boldDays_))
        calMonth_->setDateTextFormat(day, bold);
}

void CalendarFrame::refreshViews()
{
    // Every occurrence that any of the three views can show for the chosen day.
    const QDate chosen = calMonth_->selectedDate();
    // The month grid starts on the Monday of the month's first week. Example: a month starting on
    // a Wednesday (dayOfWeek 3) gives a grid start 2 days earlier, and the range covers the grid's
    // 42 days, gridStart to gridStart + 41.
    const QDate monthStart(chosen.year(), chosen.month(), 1);
    const QDate gridStart = monthStart.addDays(1 - monthStart.dayOfWeek());
    const QDate first = std::min(gridStart, dayView_->startDate());
    // The day view may show days beyond the grid, for example 14 days from a late start date; the
    // range then reaches start + 13.
    const QDate last = std::max(gridStart.addDays(41), dayView_->startDate().addDays(dayView_->days() - 1));
    Appointments shown = appointmentsOf(entries_, first, last, chkHideCompleted_->isChecked());
    addSourceAppointments(shown, first, last);
    dayView_->setAppointments(shown);
    weekView_->setAppointments(shown);
    monthView_->setAppointments(shown);
}

// Moves calendar and views to first; an invalid date is ignored. The calendar's signals are
// blocked while it is set, so its selectionChanged does not call selectDates again.
void CalendarFrame::selectDates(const QDate& first, const QDate& last)
{
    if (!first.isValid())
        return;
    if (calMonth_->selectedDate() != first) {
        const QSignalBlocker quiet(calMonth_);
        calMonth_->setSelectedDate(first);
    }
    Q_UNUSED(last)
    dayView_->setStartDate(first);
    weekView_->setDisplayDate(first);
    monthView_->setDisplayDate(first);
    refreshViews();
}

// Stores the four bar positions in the package settings and applies them to the views.
void CalendarFrame::dayBarChanged()
{
    if (applyingLayout_)
        return;
    PackageSettings& kept = context().package->settings();
    kept.calMode = cbMode_->currentIndex();
    kept.calCatergory = cbCategory_->currentIndex();
    kept.calDayVisible = cbDays_->currentIndex();
    kept.calTimeSpectrum = cbSpectrum_->currentIndex();
    // Group mode (position 1) shows the categories side by side, so a single category cannot be
    // chosen.
    const bool group = cbMode_->currentIndex() == 1;
    cbCategory_->setEnabled(!group);
    dayView_->setGroupMode(group);
    dayView_->setCategory(cbCategory_->currentText());
    weekView_->setCategory(cbCategory_->currentText());
    monthView_->setCategory(cbCategory_->currentText());
    // The clamps keep a stored position outside the lists from indexing past the arrays.
    dayView_->setDays(dayCounts[qBound(0, cbDays_->currentIndex(), 6)]);
    dayView_->setRowMinutes(spectrumMinutes[qBound(0, cbSpectrum_->currentIndex(), 11)]);
    dayView_->scrollToTime(scrollTime);
    // The number of days changes the range refreshViews covers, so views are refilled, but only
    // with an item shown.
    if (shownItem())
        refreshViews();
}

void CalendarFrame::showPage(int page)
{
    pages_->setCurrentIndex(page);
    // Kept as calView, which applyLayout restores when an item is shown.
    context().package->settings().calView = page;
    if (page == 0)
        dayView_->scrollToTime(scrollTime);
}

// Only stored entries are found: source rows have negative IDs that entries_ never holds, so
// choosing one moves nothing. An entry with no readable start date also moves nothing, and one
// already on the chosen date causes no refresh.
void CalendarFrame::entryChosen(qint32 entryId)
{
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const TCalNodeData& each) { return each.EntryID == entryId; });
    if (entry == entries_.end())
        return;
    const QDate start = storedDateFromText(entry->DateStart);
    if (start.isValid() && start != calMonth_->selectedDate())
        selectDates(start, storedDateFromText(entry->DateEnd));
}

// Two routes. An entry with a full rule gets the rule text from movedOccurrence, with the moved
// occurrence as an override, and is written whole through changeEntry. Otherwise movedEntry gives
// a new span, stored through moveEntry. When either gives nothing, nothing is stored and nothing
// is redrawn; when stored, only this entry is reread.
void CalendarFrame::occurrenceMoved(qint32 entryId, QDate occurrence, const QDateTime& start, const QDateTime& end,
                                    bool resized)
{
    std::optional<TNodeData> item = shownItem();
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const TCalNodeData& each) { return each.EntryID == entryId; });
    if (!item || entry == entries_.end())
        return;
    const EntryMovement movement{occurrence, start, end, resized};
    bool stored = false;
    if (entry->hasFullRule()) {
        // One occurrence of a full rule moves alone, as an override; the rule stays.
        if (const std::optional<QString> rule = movedOccurrence(*entry, movement)) {
            TCalNodeData changedEntry = *entry;
            changedEntry.FullRule = *rule;
            stored = storage_.changeEntry(*item, entryId, changedEntry);
        }
    } else if (const std::optional<StoredSpan> moved = movedEntry(*entry, movement)) {
        stored = storage_.moveEntry(*item, entryId, moved->start, moved->end);
    }
    if (stored) {
        changed();
        entryStored(entryId, entryId);
    }
}

// An open dialog's unsaved changes are offered first; Cancel, or a save that fails its checks,
// stops the add.
void CalendarFrame::addEntry(int entryType, const QDate& day)
{
    if (dialog_->isVisible() && dialog_->hasUnsavedChanges() && !offerDialogChanges())
        return;
    const std::optional<TNodeData> item = shownItem();
    if (!item || storage_.isPartDamaged())
        return;
    // Example: a week cell's day with newEntryStart giving 14:00 makes 14:00 to 15:00 on that day.
    QDateTime start = newEntryStart(QDateTime::currentDateTime());
    if (day.isValid())
        start = QDateTime(day, start.time());
    QDateTime end = start.addSecs(3600);
    // Only on the day page and without a given day does the day view's selected range replace both
    // times.
    if (pages_->currentIndex() == 0 && !day.isValid()) {
        if (const std::optional<CalendarTimeRange> range = dayView_->selectedRange()) {
            start = range->start;
            end = range->end;
        }
    }
    // Read-only is cleared first: the dialog may last have shown a source event.
    dialog_->setReadOnly(false);
    dialog_->resetForNew(entryType, start, end);
    // Entry ID 0 makes saveDialogEntry append rather than replace.
    openDialog(*item, 0);
}

// Records the save target: the package path, a copy of the item and the entry ID (0 for a new
// one). The dialog is shown modeless; raise and activateWindow bring an already open dialog to the
// front.
void CalendarFrame::openDialog(const TNodeData& item, qint32 entryId)
{
    dialogPackage_ = context().package->path();
    dialogItem_ = item;
    dialogEntry_ = entryId;
    dialog_->setItemCaption(item.Caption);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

bool CalendarFrame::editEntry(qint32 entryId)
{
    // Unsaved changes of another entry are offered first: loading would drop them.
    if (dialog_->isVisible() && dialog_->hasUnsavedChanges() && !offerDialogChanges())
        return false;
    const std::optional<TNodeData> item = shownItem();
    if (!item)
        return false;
    // An iCalendar source's event is listed under a negative ID: it opens to be read, not changed.
    const std::vector<TCalNodeData> sources = entryId < 0 ? sourceRows() : std::vector<TCalNodeData>();
    // Negative IDs are looked up in source rows built afresh, with the same numbering the lists
    // were filled with.
    const std::vector<TCalNodeData>& rows = entryId < 0 ? sources : entries_;
    const auto entry =
        std::find_if(rows.begin(), rows.end(), [&](const TCalNodeData& each) { return each.EntryID == entryId; });
    if (entry == rows.end())
        return false;
    TCalNodeData shown = *entry;
    // The row holds no description, so it comes from the source event at -ID - 1 (ID -1 is index
    // 0), written as RTF in the frame's font; the bound check keeps a stale ID from indexing past
    // sourceEvents_.
    if (entryId < 0 && size_t(-entryId) <= sourceEvents_.size()) {
        const QString& description = sourceEvents_[size_t(-entryId - 1)].event.description;
        if (!description.isEmpty())
            shown.Description = RtfWriter::writePlainText(description, font());
    }
    // Set before loading, so the controls of a source event are locked as soon as they are filled.
    dialog_->setReadOnly(entryId < 0);
    // A date or time that does not read leaves the dialog closed, and the user is told which entry
    // failed and why.
    if (const std::optional<QString> problem = dialog_->loadEntry(shown)) {
        Prompts::instance().warning(this, title(),
                                    QStringLiteral("\"%1\" cannot be opened: it %2.").arg(shown.Name, *problem));
        return false;
    }
    // A source event is recorded as entry 0, but its dialog is read-only, so it never saves.
    openDialog(*item, entryId < 0 ? 0 : entryId);
    return true;
}

// Refused when the user cancels the offer or saving fails a check. Otherwise the dialog closes and
// its target is dropped, so no later save can write into a package being left.
bool CalendarFrame::leavingPackage()
{
    if (dialog_->isVisible() && dialog_->hasUnsavedChanges() && !offerDialogChanges())
        return false;
    dialog_->reject();
    dialogItem_.reset();
    return true;
}

// "Yes" saves through the dialog's own save, which returns false when a check fails and so stops
// the caller; "No" lets the caller go on and drop the changes; "Cancel" stops it.
bool CalendarFrame::offerDialogChanges()
{
    const QMessageBox::StandardButton answer = Prompts::instance().question(
        dialog_, title(),
        QStringLiteral("The calendar entry \"%1\" has changes that are not saved.\nSave them in \"%2\"?")
            .arg(dialog_->entry().Name, dialogItem_ ? dialogItem_->Caption : QString()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::No || dialog_->save();
}

// The target must still be the same item: same package path, not deleted, its record readable by
// ID, still a calendar and with the same creation date, which tells it apart from a later item
// given the same ID.
bool CalendarFrame::dialogItemPresent() const
{
    Package& package = *context().package;
    if (!dialogItem_ || package.path() != dialogPackage_ || package.deletedItems().count(dialogItem_->ItemID))
        return false;
    const std::optional<TNodeData> now = ReadItemRecordById(dialogItem_->ItemID, package.mainList());
    return now && now->ItemType == CalendarItem && now->CreationDate == dialogItem_->CreationDate;
}

void CalendarFrame::saveDialogEntry()
{
    // The item and entry the dialog was opened for, whatever the tree shows now; never an item
    // of another package that happens to have its ID.
    if (!dialogItem_)
        return;
    if (!dialogItemPresent()) {
        Prompts::instance().warning(
            dialog_, title(),
            QStringLiteral("The entry cannot be saved: the calendar \"%1\" it was opened for is no longer open.")
                .arg(dialogItem_->Caption));
        // The target is dropped, so a further save from this dialog returns without writing.
        dialogItem_.reset();
        return;
    }
    TNodeData item = *dialogItem_;
    // The storage call gets a copy of the item, which it may update; that copy becomes the new
    // target. The saved ID becomes the dialog's entry, so a second "Save" from the same dialog
    // replaces what the first one appended.
    const std::optional<qint32> saved = dialogEntry_ != 0 ? storage_.replaceEntry(item, dialogEntry_, dialog_->entry())
                                                          : storage_.AppendEntry(item, dialog_->entry());
    if (!saved) {
        Prompts::instance().warning(this, title(),
                                    QStringLiteral("The entry could not be saved in \"%1\".").arg(item.Caption));
        return;
    }
    markerFollows(item);
    dialogItem_ = item;
    const qint32 replaced = dialogEntry_;
    dialogEntry_ = *saved;
    // Only when the target is the shown item are its lists updated; for another item the frame
    // only reports the store, its own rows showing a different item.
    if (shownItem() && shownItem()->ItemID == item.ItemID) {
        setShownItem(item);
        changed();
        entryStored(replaced, *saved);
    } else {
        emit itemStored(item.ItemID);
    }
}

// 0 means no row was current. After removal, entryStored with 0 drops the row without reading
// storage.
void CalendarFrame::deleteEntry(qint32 entryId)
{
    const std::optional<TNodeData> item = shownItem();
    if (!item || entryId == 0)
        return;
    if (storage_.RemoveEntry(item->ItemID, entryId)) {
        changed();
        entryStored(entryId, 0);
    }
}

// After storing, the task is made current again, since refresh refilled the list; a task no longer
// listed (completed, with completed tasks hidden) gives row -1 and no selection.
void CalendarFrame::setStatus(qint32 entryId, const QString& status)
{
    std::optional<TNodeData> item = shownItem();
    if (!item || entryId == 0)
        return;
    if (storage_.SetEntryStatus(*item, entryId, status)) {
        markerFollows(*item);
        setShownItem(*item);
        changed();
        entryStored(entryId, entryId);
        if (const int row = tasks_->rowOfEntry(entryId); row >= 0)
            lstTasks_->setCurrentIndex(tasks_->index(row, 0));
    }
}

QString CalendarFrame::iCalendarFilter()
{
    return QStringLiteral("iCal File (*.ics *.ICS);;All Files (*)");
}

// Writes the stored entries of the shown item to a file the user chooses; source events are not
// written.
void CalendarFrame::exportICalendar()
{
    const std::optional<TNodeData> item = shownItem();
    if (!item)
        return;
    const QString path = ExportPlace::askSavePath(this, QStringLiteral("Export"), item->Caption, iCalendarFilter(),
                                                  QStringLiteral("ics"));
    if (path.isEmpty())
        return;
    std::optional<QString> problem;
    {
        WaitCursor wait;
        // Each entry is written with the UID it keeps from now on, so that the calendars that read
        // the file know it again.
        TNodeData stored = *item;
        // The entries are reread only when UIDs were given, so entries_ carries them before the
        // file is written.
        if (storage_.giveUids(stored) > 0) {
            changed();
            reload();
        }
        // The wait cursor ends with this block, before any warning is shown.
        problem = writeExchangeFile(path, writeICalendar(entries_, QDateTime::currentDateTimeUtc()));
    }
    if (problem)
        Prompts::instance().warning(this, title(), *problem);
}

// Copies the events of a chosen file into stored entries of the shown item; a file that cannot be
// opened or that the reader refuses as a whole changes nothing.
void CalendarFrame::importICalendarEntries()
{
    std::optional<TNodeData> item = shownItem();
    if (!item || storage_.isPartDamaged())
        return;
    const QString path = Prompts::instance().openFileName(this, QStringLiteral("Import"), {}, iCalendarFilter());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts::instance().warning(this, title(), readProblem(path, file.errorString()));
        return;
    }
    const ICalRead read = readICalendar(file.readAll());
    if (!read.refusal.isEmpty()) {
        Prompts::instance().warning(this, title(), QStringLiteral("%1: %2").arg(path, read.refusal));
        return;
    }
    EntryImport done;
    {
        WaitCursor wait;
        done = importEntries(storage_, *item, entriesFromICalendar(read));
    }
    // The item may have been updated by the import, so its record follows even when nothing was
    // added.
    markerFollows(*item);
    setShownItem(*item);
    if (done.added + done.updated > 0) {
        changed();
        reload();
    }
    // The summary lists the counts, the storage error if any, and each problem the reader found,
    // under the file's name.
    QString said = QStringLiteral("%1 added, %2 updated, %3 skipped (already there).")
                       .arg(done.added)
                       .arg(done.updated)
                       .arg(done.skipped);
    if (!done.ok)
        said += QStringLiteral("\n") + done.error;
    for (const QString& problem : read.problems)
        said += QStringLiteral("\n%1: %2").arg(QFileInfo(path).fileName(), problem);
    Prompts::instance().information(this, title(), said);
}

// The listing is modal; the item is reread, source files included, only when it reports changed
// sources.
void CalendarFrame::showSources()
{
    const std::optional<TNodeData> item = shownItem();
    if (!item || storage_.isPartDamaged())
        return;
    ICalListingDialog listing(*context().package, item->ItemID, this);
    Prompts::instance().execDialog(listing);
    if (listing.changedSources()) {
        changed();
        reload();
    }
}

// Updates every source without showing the listing; when nothing was updated, no message is shown.
void CalendarFrame::updateSources()
{
    const std::optional<TNodeData> item = shownItem();
    if (!item)
        return;
    ICalListingDialog listing(*context().package, item->ItemID, this);
    if (listing.updateAll() > 0) {
        changed();
        reload();
        Prompts::instance().information(this, QStringLiteral("iCal Updates"), QStringLiteral("Succesfully Updated"));
    }
}

void CalendarFrame::showReport()
{
    const std::optional<TNodeData> item = shownItem();
    if (!item)
        return;
    // The report gets the stored entries only, not the source events.
    CalendarReportWindow report(entries_, item->Caption, this);
    Prompts::instance().execDialog(report);
}

void CalendarFrame::changed()
{
    // The change is in the package already: the item and the window show it at once.
    modified_ = true;
    context().package->setModified(true);
    if (const std::optional<TNodeData> item = shownItem())
        emit itemStored(item->ItemID);
}

// 0 when the list has no current row; stored entries never have ID 0, and source rows are
// negative.
qint32 CalendarFrame::currentEntry(const QTreeView& list) const
{
    const QModelIndex current = list.currentIndex();
    return current.isValid() ? static_cast<CalendarListModel*>(list.model())->entryId(current.row()) : 0;
}

// Example: releasing "a" in the task list with the filter hidden shows it holding "A", focused,
// with the cursor at its end; later keys append after it.
void CalendarFrame::taskListKey(int key, const QString& text)
{
    // The keys that move or act in the list stay there; a printable one starts the filter.
    static const int reserved[] = {Qt::Key_Backspace, Qt::Key_Tab,    Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Shift,
                                   Qt::Key_Control,   Qt::Key_Alt,    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,
                                   Qt::Key_Home,      Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down,
                                   Qt::Key_Insert,    Qt::Key_Delete, Qt::Key_S};
    if (std::find(std::begin(reserved), std::end(reserved), key) != std::end(reserved) || text.isEmpty() ||
        !text.at(0).isPrint())
        return;
    edtTaskFilter_->show();
    edtTaskFilter_->setText(edtTaskFilter_->text() + text.toUpper());
    edtTaskFilter_->setFocus();
    edtTaskFilter_->end(false);
}

bool CalendarFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Consumed only for a left double click below the rows of a list's viewport; on a row the
    // list's doubleClicked opens the entry.
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click below the rows adds an entry of the list's kind; on a row it opens it.
        for (QTreeView* list : {lstTasks_, lstEvents_}) {
            const auto* click = static_cast<QMouseEvent*>(event);
            if (watched == list->viewport() && click->button() == Qt::LeftButton &&
                !list->indexAt(click->position().toPoint()).isValid()) {
                addEntry(list == lstTasks_ ? TCalNodeData::Task : TCalNodeData::Event);
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == lstTasks_ && key->key() == Qt::Key_Escape) {
            // Escape first closes an open filter; only with no filter does it hide the window.
            if (edtTaskFilter_->isVisible()) {
                edtTaskFilter_->clear();
                edtTaskFilter_->hide();
            } else {
                emit hideToTrayRequested();
            }
            return true;
        }
        // Up and Down go back to the list with the filter kept; Escape also empties and hides it.
        if (watched == edtTaskFilter_ &&
            (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            if (key->key() == Qt::Key_Escape) {
                edtTaskFilter_->clear();
                edtTaskFilter_->hide();
            }
            lstTasks_->setFocus();
            return true;
        }
        if (watched == lstEvents_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter opens the current event, or adds one when there is none.
            if (const qint32 id = currentEntry(*lstEvents_))
                editEntry(id);
            else
                addEntry(TCalNodeData::Event);
            return true;
        }
        if (watched == lstEvents_ && key->key() == Qt::Key_Escape) {
            emit hideToTrayRequested();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == lstTasks_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Handled on release, once per key: repeats and keys with any modifier other than Shift
        // are left alone, so shortcuts do not start the filter.
        if (!key->isAutoRepeat() && !(key->modifiers() & ~Qt::ShiftModifier))
            taskListKey(key->key(), key->text());
    } else if (event->type() == QEvent::FocusOut && modified_ && (watched == lstTasks_ || watched == lstEvents_)) {
        // The item is marked changed while the user works on; its record follows its shown state.
        if (const std::optional<TNodeData> item = shownItem())
            emit itemStored(item->ItemID);
        modified_ = false;
    }
    // Every event, handled or not above unless it returned, goes on to the base class.
    return ItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
