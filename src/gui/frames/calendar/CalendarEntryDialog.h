#pragma once

#include "types/calendar/CalendarEntry.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace nw::gui {

class DateTimeField;
class RichEditor;

// The editor of one task or event of a calendar item. It stores nothing and knows neither the
// item nor the entry it edits: the calendar frame captures both when it opens the dialog, and on
// saveRequested() writes entry() through the calendar storage under the captured entry's ID. So a
// dialog left open while the user moves to another item can never write into that one, and the
// frame may show it modeless (show()) or modal (exec()) alike.
class CalendarEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalendarEntryDialog(QWidget* parent = nullptr);

    // Fills every control from the entry. When a stored date or time does not read, gives the
    // problem for the user ("cannot read its start date") and changes no control, so the caller
    // can refuse to show an entry it could only show falsified. nullopt when the entry is shown.
    std::optional<QString> loadEntry(const TCalNodeData& entry);
    // The controls of a new entry of the type (TCalNodeData::Task or Event) from start to end.
    void resetForNew(int entryType, const QDateTime& start, const QDateTime& end);
    // The controls as an entry, with EntryID 0 and no alarm: the frame gives the ID. An empty
    // description gives empty bytes, not the RTF of an empty document. What the loaded entry keeps
    // beside the format (UID, zone, full rule) goes with it; a full rule follows a new start or
    // end time, unless the user chose to replace it by the simple rule of the repeat fields.
    TCalNodeData entry() const;
    // Whether the entry has a full rule that the dialog shows as text and keeps.
    bool keepsFullRule() const;
    // "Replace by a Simple Rule": the four repeat fields take over from the full rule on saving.
    void replaceFullRule();

    // The message of the first check "Save" would fail, in the order the user is told them;
    // nullopt when the controls make an entry that may be stored.
    std::optional<QString> failedCheck() const;

    // The "Save" button: tells the user the first failed check and stays open (false), or asks
    // the frame to store the entry and closes (true).
    bool save();

    // Whether the user changed anything since the last load or reset.
    bool hasUnsavedChanges() const;
    // An entry that is not the package's (an iCalendar source's event): shown, never saved.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // Names the item the entry belongs to in the title, so the user sees where "Save" writes.
    void setItemCaption(const QString& caption);

signals:
    // Every check passed; entry() holds what to store.
    void saveRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct CheckFailure
    {
        QString message;
        QWidget* focus = nullptr; // given the focus, so the user corrects it at once
    };
    std::optional<CheckFailure> firstFailure() const;

    QWidget* buildMainPage();
    QGroupBox* buildGeneralGroup();
    QGroupBox* buildDetailsGroup();
    QWidget* buildSchedulePage();
    void connectControls();
    void completedClicked(bool completed);
    void startDateChanged();
    void selectCategory(const QString& category);
    void showDescription(const QByteArray& rtf);
    void updateRepeatNote();
    void updateScheduleControls();
    // What the loaded entry keeps beside the format, carried into the entry the controls make.
    void keepBeside(TCalNodeData& entry) const;
    void checkBoxesFollowType();

    QTabWidget* pageControl1_ = nullptr;
    QLineEdit* edtTitle_ = nullptr;
    QToolButton* btnTitleNow_ = nullptr;
    QLineEdit* edtLocation_ = nullptr;
    QComboBox* cbCategory_ = nullptr;
    QComboBox* cbPrivacy_ = nullptr;
    QComboBox* cbPriority_ = nullptr;
    RichEditor* reDescription_ = nullptr;
    QComboBox* cbType_ = nullptr;
    QComboBox* cbStatus_ = nullptr;
    QCheckBox* chkCompleted_ = nullptr;
    DateTimeField* dtStart_ = nullptr;
    DateTimeField* dtEnd_ = nullptr;
    QToolButton* btnStartToday_ = nullptr;
    QToolButton* btnEndToday_ = nullptr;
    DateTimeField* tmStart_ = nullptr;
    DateTimeField* tmEnd_ = nullptr;
    QToolButton* btnStartNow_ = nullptr;
    QToolButton* btnEndNow_ = nullptr;
    QCheckBox* chkAllDay_ = nullptr;
    QCheckBox* chkNoDates_ = nullptr;
    QSpinBox* speYear_ = nullptr;
    QSpinBox* speMonth_ = nullptr;
    QSpinBox* speWeek_ = nullptr;
    QSpinBox* speDay_ = nullptr;
    QLabel* lblRepeats_ = nullptr;
    QLabel* lblRule_ = nullptr;
    QPushButton* btnSimpleRule_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    TCalNodeData loaded_;   // the controls as the last load left them
    TCalNodeData original_; // the entry as it was loaded, with what it keeps beside the format
    bool ruleReplaced_ = false;
    bool readOnly_ = false;
};

} // namespace nw::gui
