#include "CalendarEntryDialog.h"

#include "gui/IconLibrary.h"
#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"
#include "gui/frames/rich/RichContextMenu.h"
#include "gui/frames/rich/RichEditor.h"
#include "gui/widgets/DateTimeField.h"
#include "store/CodePage.h"
#include "store/StoredDate.h"
#include "types/calendar/EntryTimes.h"
#include "types/calendar/ICalendarLib.h"
#include "types/calendar/RepeatDates.h"
#include "types/calendar/RuleText.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

const QString programTitle = QStringLiteral("Nodewright");
const QString completedStatus = QStringLiteral("100%");
const QString openStatus = QStringLiteral("0%");
const QStringList categories{QStringLiteral("Personal"), QStringLiteral("Work")};

template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton* nowButton(QWidget* parent, const char* name)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(QStringLiteral("<<"));
    return button;
}

QWidget* withButton(QWidget* field, QToolButton* button)
{
    auto* row = new QWidget(field->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

// Stored times keep whole seconds, and "Time may not be the same." compares to the second: a
// "now" with milliseconds would differ from a stored time the user sees as equal.
QTime wholeSeconds(const QTime& time)
{
    return QTime(time.hour(), time.minute(), time.second());
}

DateTimeField* dateEdit(QWidget* parent, const char* name)
{
    return named(new DateTimeField(DateTimeField::Kind::Date, parent), name);
}

DateTimeField* timeEdit(QWidget* parent, const char* name)
{
    return named(new DateTimeField(DateTimeField::Kind::Time, parent), name);
}

QSpinBox* repeatBox(QWidget* parent, const char* name)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(0, 999);
    return box;
}

// Stored positions the list does not have show as a new entry's value, so that saving writes one
// that every reader of the package understands.
void selectPosition(QComboBox* list, int position, int fallback)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : fallback);
}

} // namespace

CalendarEntryDialog::CalendarEntryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewTask"));
    setWindowTitle(QStringLiteral("Calendar Item"));
    setModal(false);

    pageControl1_ = named(new QTabWidget(this), "PageControl1");
    pageControl1_->addTab(buildMainPage(), QStringLiteral("Main Details"));
    pageControl1_->addTab(buildSchedulePage(), QStringLiteral("Schedule"));

    btnSave_ = namedButton(this, QStringLiteral("Save"), "btnSave");
    btnCancel_ = namedButton(this, QStringLiteral("Cancel"), "btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl1_, 1);
    layout->addLayout(buttons);

    connectControls();
    updateRepeatNote();
    resize(760, 520);
}

QWidget* CalendarEntryDialog::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(buildGeneralGroup(), 1);
    auto* details = new QVBoxLayout;
    details->addWidget(buildDetailsGroup());
    details->addStretch();
    layout->addLayout(details);
    return page;
}

QGroupBox* CalendarEntryDialog::buildGeneralGroup()
{
    auto* group = new QGroupBox(QStringLiteral("General"), this);
    edtTitle_ = named(new QLineEdit(QStringLiteral("New Title"), group), "edtTitle");
    btnTitleNow_ = nowButton(group, "btnTitleNow");
    edtLocation_ = named(new QLineEdit(group), "edtLocation");

    // The category is not chosen here; the list shows the entry's.
    cbCategory_ = named(new QComboBox(group), "cbCategory");
    cbCategory_->addItems(categories);
    cbCategory_->setEnabled(false);

    // The list positions are the stored values.
    cbPrivacy_ = named(new QComboBox(group), "cbPrivacy");
    cbPrivacy_->addItems({QStringLiteral("Private"), QStringLiteral("Public"), QStringLiteral("iCal")});
    cbPriority_ = named(new QComboBox(group), "cbPriority");
    const QStringList priorities{QStringLiteral("Very High"), QStringLiteral("High"), QStringLiteral("Normal"),
                                 QStringLiteral("Low")};
    for (int position = 0; position < priorities.size(); ++position)
        cbPriority_->addItem(IconLibrary::instance().icon(IconLibrary::PriorityFirstIcon + position),
                             priorities.at(position));
    cbPriority_->setCurrentIndex(2);

    // The bare editor: the description belongs to the entry, which the frame stores, so the
    // document frame's own saving, files and tool bars have no place here.
    reDescription_ = named(new RichEditor(group), "reDescription");
    new RichContextMenu(*reDescription_, reDescription_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Title:"), withButton(edtTitle_, btnTitleNow_));
    form->addRow(QStringLiteral("Location:"), edtLocation_);
    form->addRow(QStringLiteral("Category:"), cbCategory_);
    form->addRow(QStringLiteral("Privacy:"), cbPrivacy_);
    form->addRow(QStringLiteral("Priority:"), cbPriority_);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(form);
    auto* descriptionLabel = new QLabel(QStringLiteral("Description:"), group);
    descriptionLabel->setBuddy(reDescription_);
    layout->addWidget(descriptionLabel);
    layout->addWidget(reDescription_, 1);
    return group;
}

QGroupBox* CalendarEntryDialog::buildDetailsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Details"), this);
    cbType_ = named(new QComboBox(group), "cbType");
    cbType_->addItems({QStringLiteral("Task"), QStringLiteral("Event")});
    cbType_->setCurrentIndex(-1);
    cbStatus_ = named(new QComboBox(group), "cbStatus");
    cbStatus_->setEditable(true);
    cbStatus_->addItems(entryStatuses());
    cbStatus_->setCurrentText(openStatus);
    chkCompleted_ = named(new QCheckBox(QStringLiteral("Completed"), group), "chkCompleted");

    dtStart_ = dateEdit(group, "dtStart");
    dtEnd_ = dateEdit(group, "dtEnd");
    btnStartToday_ = nowButton(group, "btnStartToday");
    btnEndToday_ = nowButton(group, "btnEndToday");
    tmStart_ = timeEdit(group, "tmStart");
    tmEnd_ = timeEdit(group, "tmEnd");
    btnStartNow_ = nowButton(group, "btnStartNow");
    btnEndNow_ = nowButton(group, "btnEndNow");
    chkAllDay_ = named(new QCheckBox(QStringLiteral("All Day"), group), "chkAllDay");
    // Task managers keep tasks without any date; such a task is listed, never drawn in the views.
    chkNoDates_ = named(new QCheckBox(QStringLiteral("No Dates"), group), "chkNoDates");

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Item Type:"), cbType_);
    form->addRow(QStringLiteral("Status:"), cbStatus_);
    form->addRow(QString(), chkCompleted_);
    form->addRow(QStringLiteral("Date Start:"), withButton(dtStart_, btnStartToday_));
    form->addRow(QStringLiteral("Date End:"), withButton(dtEnd_, btnEndToday_));
    form->addRow(QStringLiteral("Time Start:"), withButton(tmStart_, btnStartNow_));
    form->addRow(QStringLiteral("Time End:"), withButton(tmEnd_, btnEndNow_));
    form->addRow(QString(), chkAllDay_);
    form->addRow(QString(), chkNoDates_);
    return group;
}

QWidget* CalendarEntryDialog::buildSchedulePage()
{
    auto* page = new QWidget(this);
    // A repeat from another calendar that the four fields cannot hold is kept whole and shown in
    // words; the user may replace it by what the fields say.
    lblRule_ = named(new QLabel(page), "lblRule");
    lblRule_->setWordWrap(true);
    lblRule_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnSimpleRule_ = namedButton(page, QStringLiteral("Replace by a Simple Rule"), "btnSimpleRule");
    auto* group = new QGroupBox(QStringLiteral("Repeat Schedule Every..."), page);
    speYear_ = repeatBox(group, "speYear");
    speMonth_ = repeatBox(group, "speMonth");
    speWeek_ = repeatBox(group, "speWeek");
    speDay_ = repeatBox(group, "speDay");
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Year:"), speYear_);
    form->addRow(QStringLiteral("Month:"), speMonth_);
    form->addRow(QStringLiteral("Week:"), speWeek_);
    form->addRow(QStringLiteral("Day:"), speDay_);

    // The end date ends the repeat: the note says what the fields give, so that a weekly entry
    // ending on its own start date is seen to occur once.
    lblRepeats_ = named(new QLabel(page), "lblRepeats");
    lblRepeats_->setWordWrap(true);
    auto* ruleRow = new QHBoxLayout;
    ruleRow->addWidget(lblRule_, 1);
    ruleRow->addWidget(btnSimpleRule_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(ruleRow);
    layout->addWidget(group);
    layout->addWidget(lblRepeats_);
    layout->addStretch();
    return page;
}

void CalendarEntryDialog::updateRepeatNote()
{
    const TCalNodeData shown = entry();
    if (shown.hasFullRule()) {
        lblRepeats_->setText(QStringLiteral("The fields above hold the closest simple repeat, for programs that know "
                                            "no other."));
        return;
    }
    if (!shown.repeatFields()) {
        lblRepeats_->setText(QStringLiteral("Not repeated."));
        return;
    }
    const QList<QDate> dates =
        RepeatDates(dtStart_->date(), dtEnd_->date(), shown.RptYear, shown.RptMonth, shown.RptWeek, shown.RptDay);
    const QLocale shownIn = locale();
    if (dates.size() <= 1) {
        lblRepeats_->setText(QStringLiteral("Occurs once: the repeat ends on the \"Date End\" (%1). Choose a later "
                                            "\"Date End\" for it to repeat.")
                                 .arg(shownIn.toString(dtEnd_->date(), QLocale::ShortFormat)));
        return;
    }
    lblRepeats_->setText(QStringLiteral("Occurs %1 times, from %2 to %3; the \"Date End\" ends the repeat.")
                             .arg(shownIn.toString(dates.size()), shownIn.toString(dates.front(), QLocale::ShortFormat),
                                  shownIn.toString(dates.back(), QLocale::ShortFormat)));
}

bool CalendarEntryDialog::keepsFullRule() const
{
    return original_.hasFullRule() && !ruleReplaced_;
}

void CalendarEntryDialog::replaceFullRule()
{
    if (readOnly_ || !keepsFullRule())
        return;
    ruleReplaced_ = true;
    updateScheduleControls();
    updateRepeatNote();
}

void CalendarEntryDialog::updateScheduleControls()
{
    const bool full = keepsFullRule();
    lblRule_->setVisible(original_.hasFullRule());
    btnSimpleRule_->setVisible(full);
    btnSimpleRule_->setEnabled(!readOnly_);
    if (full)
        lblRule_->setText(QStringLiteral("Repeats: %1.").arg(describeRule(original_.FullRule, locale())));
    else if (original_.hasFullRule())
        lblRule_->setText(QStringLiteral("\"%1\" is replaced by the repeat below when the entry is saved.")
                              .arg(describeRule(original_.FullRule, locale())));
    // The rule says where the repeat ends and whether it is all day.
    for (QWidget* control :
         std::initializer_list<QWidget*>{speYear_, speMonth_, speWeek_, speDay_, dtEnd_, btnEndToday_, chkAllDay_})
        control->setEnabled(!readOnly_ && !full);
    checkBoxesFollowType();
}

void CalendarEntryDialog::checkBoxesFollowType()
{
    const bool task = cbType_->currentIndex() == TCalNodeData::Task;
    chkNoDates_->setEnabled(!readOnly_ && task && !keepsFullRule());
    const bool undated = task && chkNoDates_->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{dtStart_, tmStart_, tmEnd_, btnStartToday_, btnStartNow_, btnEndNow_})
        control->setEnabled(!readOnly_ && !undated);
    for (QWidget* control : std::initializer_list<QWidget*>{dtEnd_, btnEndToday_, chkAllDay_})
        control->setEnabled(!readOnly_ && !undated && !keepsFullRule());
}

void CalendarEntryDialog::connectControls()
{
    connect(btnTitleNow_, &QToolButton::clicked, this,
            [this] { edtTitle_->setText(locale().dayName(QDate::currentDate().dayOfWeek(), QLocale::LongFormat)); });
    connect(btnStartToday_, &QToolButton::clicked, this, [this] { dtStart_->setDate(QDate::currentDate()); });
    connect(btnEndToday_, &QToolButton::clicked, this, [this] { dtEnd_->setDate(QDate::currentDate()); });
    connect(btnStartNow_, &QToolButton::clicked, this,
            [this] { tmStart_->setTime(wholeSeconds(QTime::currentTime())); });
    connect(btnEndNow_, &QToolButton::clicked, this, [this] { tmEnd_->setTime(wholeSeconds(QTime::currentTime())); });
    // Only the user's click completes an entry: loading one that is complete must not move its
    // end to today.
    connect(chkCompleted_, &QCheckBox::clicked, this, &CalendarEntryDialog::completedClicked);
    connect(dtStart_, &DateTimeField::valueChanged, this, &CalendarEntryDialog::startDateChanged);
    connect(dtStart_, &DateTimeField::valueChanged, this, &CalendarEntryDialog::updateRepeatNote);
    connect(dtEnd_, &DateTimeField::valueChanged, this, &CalendarEntryDialog::updateRepeatNote);
    for (QSpinBox* box : {speYear_, speMonth_, speWeek_, speDay_})
        connect(box, &QSpinBox::valueChanged, this, &CalendarEntryDialog::updateRepeatNote);
    connect(btnSimpleRule_, &QPushButton::clicked, this, &CalendarEntryDialog::replaceFullRule);
    connect(cbType_, &QComboBox::currentIndexChanged, this, &CalendarEntryDialog::checkBoxesFollowType);
    connect(chkNoDates_, &QCheckBox::toggled, this, &CalendarEntryDialog::checkBoxesFollowType);
    connect(btnSave_, &QPushButton::clicked, this, &CalendarEntryDialog::save);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CalendarEntryDialog::completedClicked(bool completed)
{
    if (completed) {
        dtEnd_->setDate(QDate::currentDate());
        tmEnd_->setTime(wholeSeconds(QTime::currentTime()));
    }
    cbStatus_->setCurrentText(completed ? completedStatus : openStatus);
}

void CalendarEntryDialog::startDateChanged()
{
    // A full rule moves with its start: its last date as much as the start moved.
    if (keepsFullRule()) {
        const QDate loadedStart = storedDateFromText(original_.DateStart);
        const QDate loadedEnd = storedDateFromText(original_.DateEnd);
        if (loadedStart.isValid() && loadedEnd.isValid() && dtStart_->date().isValid())
            dtEnd_->setDate(loadedEnd.addDays(loadedStart.daysTo(dtStart_->date())));
        return;
    }
    if (dtEnd_->date() < dtStart_->date())
        dtEnd_->setDate(dtStart_->date());
}

std::optional<QString> CalendarEntryDialog::loadEntry(const TCalNodeData& entry)
{
    const QString problem = entry.timeProblem();
    if (!problem.isEmpty())
        return problem;

    original_ = entry;
    ruleReplaced_ = false;
    edtTitle_->setText(entry.Name);
    edtLocation_->setText(entry.Location);
    selectCategory(entry.Category);
    selectPosition(cbPrivacy_, entry.Privacy, TCalNodeData().Privacy);
    selectPosition(cbPriority_, entry.Priority, TCalNodeData().Priority);
    showDescription(entry.Description);
    selectPosition(cbType_, entry.EntryType, -1);
    cbStatus_->setCurrentText(entry.Status);
    {
        const QSignalBlocker blocker(chkCompleted_);
        chkCompleted_->setChecked(entry.Status == completedStatus);
    }
    // The start first: its rule for the end date would otherwise move the stored end.
    dtStart_->setDate(storedDateFromText(entry.DateStart));
    dtEnd_->setDate(storedDateFromText(entry.DateEnd));
    tmStart_->setTime(*entryTimeFromText(entry.TimeStart));
    tmEnd_->setTime(*entryTimeFromText(entry.TimeEnd));
    chkAllDay_->setChecked(entry.AllDay != 0);
    chkNoDates_->setChecked(entry.Undated);
    speYear_->setValue(entry.RptYear);
    speMonth_->setValue(entry.RptMonth);
    speWeek_->setValue(entry.RptWeek);
    speDay_->setValue(entry.RptDay);
    updateScheduleControls();
    updateRepeatNote();
    loaded_ = this->entry();
    return std::nullopt;
}

bool CalendarEntryDialog::hasUnsavedChanges() const
{
    return !readOnly_ && entry() != loaded_;
}

void CalendarEntryDialog::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    for (QWidget* control : pageControl1_->findChildren<QWidget*>()) {
        // The texts stay selectable and the description scrollable; nothing can be changed.
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->setReadOnly(readOnly);
        else if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractButton*>(control) ||
                 qobject_cast<QAbstractSpinBox*>(control))
            control->setEnabled(!readOnly && control != cbCategory_);
    }
    reDescription_->setReadOnly(readOnly);
    updateScheduleControls();
    btnSave_->setVisible(!readOnly);
    btnCancel_->setText(readOnly ? QStringLiteral("Close") : QStringLiteral("Cancel"));
}

void CalendarEntryDialog::setItemCaption(const QString& caption)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Calendar Item")
                                     : QStringLiteral("Calendar Item - %1").arg(caption));
}

void CalendarEntryDialog::resetForNew(int entryType, const QDateTime& start, const QDateTime& end)
{
    // A moment the caller could not give still makes a new entry the user can save: from now.
    const QDateTime from = start.isValid() ? start : QDateTime::currentDateTime();
    const QDateTime to = end.isValid() ? end : from;
    TCalNodeData fresh;
    fresh.Name = QStringLiteral("Title");
    fresh.EntryType = entryType;
    fresh.DateStart = storedDateText(from.date());
    fresh.DateEnd = storedDateText(to.date());
    fresh.TimeStart = EntryTimeText(from.time());
    fresh.TimeEnd = EntryTimeText(to.time());
    loadEntry(fresh);
}

TCalNodeData CalendarEntryDialog::entry() const
{
    TCalNodeData entry;
    entry.Name = edtTitle_->text();
    entry.Location = edtLocation_->text();
    entry.Category = cbCategory_->currentText();
    entry.Privacy = cbPrivacy_->currentIndex();
    entry.Priority = cbPriority_->currentIndex();
    entry.EntryType = cbType_->currentIndex();
    // A status pasted from a menu caption can carry its accelerator mark; stored statuses never do.
    entry.Status = cbStatus_->currentText().remove(QLatin1Char('&'));
    entry.DateStart = storedDateText(dtStart_->date());
    entry.DateEnd = storedDateText(dtEnd_->date());
    entry.TimeStart = EntryTimeText(tmStart_->time());
    entry.TimeEnd = EntryTimeText(tmEnd_->time());
    entry.AllDay = chkAllDay_->isChecked() ? 1 : 0;
    entry.RptYear = speYear_->value();
    entry.RptMonth = speMonth_->value();
    entry.RptWeek = speWeek_->value();
    entry.RptDay = speDay_->value();
    if (!reDescription_->document()->isEmpty())
        entry.Description = RtfWriter::write(*reDescription_->document());
    keepBeside(entry);
    return entry;
}

void CalendarEntryDialog::keepBeside(TCalNodeData& entry) const
{
    entry.Uid = original_.Uid;
    entry.Sequence = original_.Sequence;
    entry.LastModified = original_.LastModified;
    entry.Zone = original_.Zone;
    entry.Undated = entry.EntryType == TCalNodeData::Task && chkNoDates_->isChecked();
    // The text exactly as another calendar gave it holds only while the user leaves it alone.
    if (!reDescription_->document()->isModified())
        entry.PlainDescription = original_.PlainDescription;
    if (!keepsFullRule())
        return;
    // The rule's starts and ends move as much as the first occurrence's did, on the wall clock.
    const auto wall = [](const QString& date, const QString& time) {
        const std::optional<QTime> at = entryTimeFromText(time);
        return QDateTime(storedDateFromText(date), at.value_or(QTime(0, 0)), Qt::UTC);
    };
    const qint64 startShift =
        wall(original_.DateStart, original_.TimeStart).secsTo(wall(entry.DateStart, entry.TimeStart));
    const qint64 endShift = wall(original_.DateStart, original_.TimeEnd).secsTo(wall(entry.DateStart, entry.TimeEnd));
    entry.FullRule = icallib::shiftRule(original_.FullRule, startShift, endShift);
}

std::optional<CalendarEntryDialog::CheckFailure> CalendarEntryDialog::firstFailure() const
{
    // An entry marked iCal belongs to an outside calendar, not to the package.
    if (cbPrivacy_->currentIndex() == 2)
        return CheckFailure{QStringLiteral("Please change the Privacy type to add/edit this node")};
    if (cbType_->currentIndex() < 0)
        return CheckFailure{QStringLiteral("Please select a type"), cbType_};
    if (cbType_->currentIndex() == TCalNodeData::Task && chkNoDates_->isChecked())
        return std::nullopt; // a task without dates has none to check
    if (dtStart_->date() > dtEnd_->date())
        return CheckFailure{QStringLiteral("End date may not be less than Starting date")};
    // Equal times make an entry of no length on its one day; an all-day entry or one spanning days
    // has its length from the dates.
    if (dtStart_->date() == dtEnd_->date() && !chkAllDay_->isChecked() &&
        wholeSeconds(tmStart_->time()) == wholeSeconds(tmEnd_->time()))
        return CheckFailure{QStringLiteral("Time may not be the same.")};
    return std::nullopt;
}

std::optional<QString> CalendarEntryDialog::failedCheck() const
{
    if (const std::optional<CheckFailure> failure = firstFailure())
        return failure->message;
    return std::nullopt;
}

bool CalendarEntryDialog::save()
{
    if (readOnly_)
        return false;
    // What is typed into a field counts, also when "Save" is reached without leaving it; a text
    // that does not read keeps the dialog open, the field saying why.
    for (DateTimeField* field : {dtStart_, dtEnd_, tmStart_, tmEnd_}) {
        if (!field->commit()) {
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (const std::optional<CheckFailure> failure = firstFailure()) {
        Prompts::instance().warning(this, programTitle, failure->message);
        if (failure->focus)
            failure->focus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    emit saveRequested();
    accept();
    return true;
}

void CalendarEntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    pageControl1_->setCurrentIndex(0);
    edtTitle_->setFocus(Qt::OtherFocusReason);
}

void CalendarEntryDialog::selectCategory(const QString& category)
{
    // The list cannot be changed by the user, so a category it does not offer is kept as it is
    // stored rather than replaced on saving.
    while (cbCategory_->count() > categories.size())
        cbCategory_->removeItem(cbCategory_->count() - 1);
    if (cbCategory_->findText(category) < 0)
        cbCategory_->addItem(category);
    cbCategory_->setCurrentIndex(cbCategory_->findText(category));
}

void CalendarEntryDialog::showDescription(const QByteArray& rtf)
{
    QTextDocument& document = *reDescription_->document();
    if (!RtfReader::read(rtf, document) && !rtf.isEmpty())
        document.setPlainText(fromCodePage(rtf));
    document.clearUndoRedoStacks();
    document.setModified(false);
    reDescription_->refreshLinks();
}

} // namespace nw::gui
