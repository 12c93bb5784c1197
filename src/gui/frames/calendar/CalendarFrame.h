#pragma once

#include "gui/frames/ItemFrame.h"
#include "types/calendar/Appointment.h"
#include "types/calendar/CalendarEntry.h"
#include "types/calendar/CalendarStorage.h"
#include "types/calendar/ICalendarFile.h"

#include <QDate>

#include <vector>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace nw::gui {

class CalendarDayView;
class CalendarEntryDialog;
class CalendarListModel;
class CalendarMonthView;
class CalendarWeekView;

// The editor of calendar items (`TFrame3`): the small month calendar, the task and event lists and
// the day, week and month views of the item's entries. Every command writes into the item's
// record at once (there is no separate store step); the item is then marked changed, so leaving
// it gives it a new modify time and the package save writes the part.
class CalendarFrame : public ItemFrame
{
    Q_OBJECT

public:
    explicit CalendarFrame(const FrameContext& context, QWidget* parent = nullptr);

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    bool StoreItem() override;
    void ClearEditor() override;
    bool isChanged() const override { return modified_; }
    // An open entry dialog belongs to this package: its changes are offered for saving, then it
    // closes. False when the user cancels, or wants to mend what "Save" refused.
    bool leavingPackage() override;

    // The commands, also for tests.
    // The entry dialog on a new entry of the type, from the next whole hour for an hour: on the
    // day given, else on the range chosen in the day view, else today.
    void addEntry(int entryType, const QDate& day = {});
    // Opens the dialog on a stored entry; false (after telling why) when it cannot be shown.
    bool editEntry(qint32 entryId);
    void deleteEntry(qint32 entryId);
    void setStatus(qint32 entryId, const QString& status);
    void showPage(int page); // 0 days, 1 weeks, 2 months
    // The iCal menu's "Export": the entries as an iCalendar file other calendar programs read.
    void exportICalendar();
    // "Import as entries": a file's events and tasks become entries; ones imported before (by
    // their UID) are skipped.
    void importICalendarEntries();
    // The iCal menu's "Import": the listing of the item's iCalendar sources.
    void showSources();
    // "Update": every source's file copied in again.
    void updateSources();
    // "Print": the report of the item's entries.
    void showReport();
    static QString iCalendarFilter();
    const std::vector<TCalNodeData>& entries() const { return entries_; }
    CalendarEntryDialog& entryDialog() const { return *dialog_; }
    CalendarDayView& dayView() const { return *dayView_; }
    QTreeView& taskList() const { return *lstTasks_; }
    QTreeView& eventList() const { return *lstEvents_; }
    CalendarListModel& taskRows() const { return *tasks_; }
    CalendarListModel& eventRows() const { return *events_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildLeftPane();
    QWidget* buildEventPane();
    QWidget* buildViewPages();
    QWidget* buildDayBar();
    void buildMenus();
    void connectViews();
    void applyLayout();
    void reload();  // entries read again, then refreshed
    void refresh(); // lists, bold days and views rebuilt from the entries held
    // One entry read again after a command: `oldId` gone (0: none), `newId` read (0: none).
    void entryStored(qint32 oldId, qint32 newId);
    void refreshViews();
    void fillLists();
    void showBoldDays();
    void selectDates(const QDate& first, const QDate& last);
    void dayBarChanged();
    void entryChosen(qint32 entryId);
    void occurrenceMoved(qint32 entryId, QDate occurrence, const QDateTime& start, const QDateTime& end, bool resized);
    void saveDialogEntry();
    void openDialog(const TNodeData& item, qint32 entryId);
    // Asks whether the open dialog's changes are to be saved; false when the user cancels or the
    // save was refused.
    bool offerDialogChanges();
    // Whether the item the dialog was opened for is still in the open package, unchanged in kind.
    bool dialogItemPresent() const;
    void changed();
    void taskListKey(int key, const QString& text);
    qint32 currentEntry(const QTreeView& list) const;

    // The events of the item's iCalendar sources: shown, never stored, never moved.
    struct SourceEvent
    {
        ICalEvent event;
        QColor color;
    };
    void readSources();
    void addSourceAppointments(Appointments& into, const QDate& first, const QDate& last) const;
    std::vector<TCalNodeData> sourceRows() const;

    CalendarStorage storage_;
    std::vector<TCalNodeData> entries_;
    std::vector<SourceEvent> sourceEvents_;
    bool modified_ = false;
    // What the dialog was opened for: the package, the item and the entry it replaces (0: a new
    // entry).
    QString dialogPackage_;
    std::optional<TNodeData> dialogItem_;
    qint32 dialogEntry_ = 0;

    QCheckBox* chkHideCompleted_ = nullptr;
    QToolButton* btnICal_ = nullptr;
    QCalendarWidget* calMonth_ = nullptr;
    QTreeView* lstTasks_ = nullptr;
    CalendarListModel* tasks_ = nullptr;
    QLineEdit* edtTaskFilter_ = nullptr;
    QComboBox* cbEventFilter_ = nullptr;
    QLineEdit* edtHighlight_ = nullptr;
    QTreeView* lstEvents_ = nullptr;
    CalendarListModel* events_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QComboBox* cbMode_ = nullptr;
    QComboBox* cbCategory_ = nullptr;
    QComboBox* cbDays_ = nullptr;
    QComboBox* cbSpectrum_ = nullptr;
    CalendarDayView* dayView_ = nullptr;
    CalendarWeekView* weekView_ = nullptr;
    CalendarMonthView* monthView_ = nullptr;
    QSplitter* mainSplitter_ = nullptr;
    QSplitter* leftSplitter_ = nullptr;
    QSplitter* rightSplitter_ = nullptr;
    QMenu* taskMenu_ = nullptr;
    QMenu* eventMenu_ = nullptr;
    CalendarEntryDialog* dialog_ = nullptr;
    QSet<QDate> boldDays_;
    bool applyingLayout_ = false;
};

} // namespace nw::gui
