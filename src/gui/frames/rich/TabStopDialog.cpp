/*
 * Edits a working copy of a paragraph's tab stops, kept sorted by twips, through a position field,
 * a list of positions shown in the chosen unit, and alignment and leader radio groups. Set, Clear
 * and Clear All change the copy and the list together, and choosing a list row fills the field and
 * radios through showStop. The static edit runs the dialog on the first selected paragraph and, on
 * OK with a changed list, hands that list to every selected paragraph.
 */
#include "gui/frames/rich/TabStopDialog.h"

#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"
#include "gui/frames/rich/SelectedParagraphs.h"
#include "types/rich/MeasureUnits.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace nw::gui {

namespace {

const QString errorTitle = QStringLiteral("Nodewright");
const QString invalidTabStop = QStringLiteral("This is not a valid tab stop.");

// Builds a titled box of radio buttons and registers each one in `group` under its id, so that
// checkedId and button(id) translate directly to and from the RichTabStop values.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const char* name, QButtonGroup* group,
                      std::initializer_list<std::tuple<const char*, const char*, int>> radios)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    for (const auto& [text, radioName, id] : radios) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), box);
        radio->setObjectName(QLatin1String(radioName));
        group->addButton(radio, id);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

TabStopDialog::TabStopDialog(const QList<RichTabStop>& stops, QWidget* parent) : QDialog(parent), stops_(stops)
{
    setObjectName(QStringLiteral("TTabsForm"));
    setWindowTitle(QStringLiteral("Tabs"));
    setModal(true);
    // setStop's lower_bound depends on this order; the stable sort keeps stops of equal position
    // in the order they were given.
    std::stable_sort(stops_.begin(), stops_.end(), [](const auto& a, const auto& b) { return a.twips < b.twips; });

    auto* positionLabel = new QLabel(QStringLiteral("&Tab stop position:"), this);
    edtTabStopPosition = new QLineEdit(this);
    edtTabStopPosition->setObjectName(QStringLiteral("edtTabStopPosition"));
    edtTabStopPosition->installEventFilter(this);
    positionLabel->setBuddy(edtTabStopPosition);
    lsbTabStopPositions = new QListWidget(this);
    lsbTabStopPositions->setObjectName(QStringLiteral("lsbTabStopPositions"));

    auto* unitLabel = new QLabel(QStringLiteral("&Measurement units:"), this);
    cmbMeasurementUnits = new QComboBox(this);
    cmbMeasurementUnits->setObjectName(QStringLiteral("cmbMeasurementUnits"));
    unitLabel->setBuddy(cmbMeasurementUnits);
    // The units are listed by name, but each item carries its unit index as data, so currentUnit
    // does not depend on the order shown. The dialog opens in centimeters.
    QList<MeasureUnit> byName(measureUnits().begin(), measureUnits().end());
    std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const MeasureUnit& unit : byName)
        cmbMeasurementUnits->addItem(unit.name, unit.index);
    cmbMeasurementUnits->setCurrentIndex(cmbMeasurementUnits->findData(int(MeasureUnit::Centimeters)));

    alignmentButtons_ = new QButtonGroup(this);
    QGroupBox* alignmentGroup = radioGroup(this, QStringLiteral("Alignment"), "grpAlignment", alignmentButtons_,
                                           {{"&Left", "rbAlignLeft", RichTabStop::Left},
                                            {"&Center", "rbAlignCenter", RichTabStop::Center},
                                            {"&Right", "rbAlignRight", RichTabStop::Right},
                                            {"&Decimal", "rbAlignDecimal", RichTabStop::Decimal},
                                            {"&Bar", "rbAlignBar", RichTabStop::Bar}});
    leaderButtons_ = new QButtonGroup(this);
    QGroupBox* leaderGroup = radioGroup(this, QStringLiteral("Leader"), "grpLeader", leaderButtons_,
                                        {{"&1 None", "rbLeaderNone", RichTabStop::NoLeader},
                                         {"&2 .......", "rbLeaderDots", RichTabStop::Dots},
                                         {"&3 -------", "rbLeaderDashes", RichTabStop::Dashes},
                                         {"&4 ____", "rbLeaderUnderline", RichTabStop::Underline},
                                         {"&5 ====", "rbLeaderEquals", RichTabStop::Equals}});

    btnSet_ = namedButton(this, QStringLiteral("&Set"), "btnSet");
    btnClear_ = namedButton(this, QStringLiteral("Cl&ear"), "btnClear");
    btnClearAll_ = namedButton(this, QStringLiteral("Clear &All"), "btnClearAll");
    btnOK_ = namedButton(this, QStringLiteral("OK"), "btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = namedButton(this, QStringLiteral("Cancel"), "btnCancel");

    auto* left = new QVBoxLayout;
    left->addWidget(positionLabel);
    left->addWidget(edtTabStopPosition);
    left->addWidget(lsbTabStopPositions);
    auto* right = new QGridLayout;
    right->addWidget(unitLabel, 0, 0, 1, 2);
    right->addWidget(cmbMeasurementUnits, 1, 0, 1, 2);
    right->addWidget(alignmentGroup, 2, 0);
    right->addWidget(leaderGroup, 2, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* pushButton : {btnSet_, btnClear_, btnClearAll_})
        buttons->addWidget(pushButton);
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(btnSet_, &QPushButton::clicked, this, &TabStopDialog::setStop);
    connect(btnClear_, &QPushButton::clicked, this, &TabStopDialog::clearStop);
    connect(btnClearAll_, &QPushButton::clicked, this, &TabStopDialog::clearAllStops);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Set and Clear follow whether the field holds any text, not whether a row is selected.
    connect(edtTabStopPosition, &QLineEdit::textChanged, this, &TabStopDialog::updateSetAndClear);
    // The methods that edit the list block this signal and then show the right stop themselves.
    connect(lsbTabStopPositions, &QListWidget::currentRowChanged, this, &TabStopDialog::showStop);
    connect(alignmentButtons_, &QButtonGroup::idClicked, this, &TabStopDialog::updateLeaderButtons);
    // A new unit reformats every row and the field, so the field's text again matches its row
    // exactly.
    connect(cmbMeasurementUnits, &QComboBox::currentIndexChanged, this, [this] {
        redrawList();
        showStop(lsbTabStopPositions->currentRow());
    });

    // An older control could not set alignments and leaders: only "Left" and "None" were usable.
    for (QAbstractButton* radio : alignmentButtons_->buttons())
        radio->setEnabled(richEditVersion >= 3 || alignmentButtons_->id(radio) == RichTabStop::Left);
    for (QAbstractButton* radio : leaderButtons_->buttons())
        radio->setEnabled(richEditVersion >= 3 || leaderButtons_->id(radio) == RichTabStop::NoLeader);

    // The list is filled before any row is selected. Left and None are the defaults for a new
    // stop, and selectStop(0) replaces them with the first stop's values.
    redrawList();
    checkButton(alignmentButtons_, RichTabStop::Left);
    checkButton(leaderButtons_, RichTabStop::NoLeader);
    if (!stops_.isEmpty())
        selectStop(0);
    // This call is needed for an empty list: no text was set there, so textChanged never fired,
    // and Set and Clear start disabled.
    updateSetAndClear();
}

int TabStopDialog::currentUnit() const
{
    return cmbMeasurementUnits->currentData().toInt();
}

// Shows a stop's alignment or leader as the checked button of its group. Any id the group lacks
// leaves every button unchecked, and checkedId then returns -1.
void TabStopDialog::checkButton(QButtonGroup* group, int id)
{
    if (QAbstractButton* radio = group->button(id)) {
        radio->setChecked(true);
        return;
    }
    // A value without a button (leader 4 from a document): no button is checked, and setting the
    // stop again keeps its value.
    group->setExclusive(false);
    for (QAbstractButton* radio : group->buttons())
        radio->setChecked(false);
    group->setExclusive(true);
}

// Rebuilds every row from stops_ in the current unit and restores the previous row. Signals are
// blocked so that clearing and reselecting do not call showStop, first with -1 and then again with
// the row.
void TabStopDialog::redrawList()
{
    const int row = lsbTabStopPositions->currentRow();
    const QSignalBlocker blocker(lsbTabStopPositions);
    lsbTabStopPositions->clear();
    for (const RichTabStop& stop : std::as_const(stops_))
        lsbTabStopPositions->addItem(formatTabPosition(stop.twips, currentUnit()));
    lsbTabStopPositions->setCurrentRow(row);
}

// A row outside the list, such as -1 after Clear All, only empties the field and leaves the radios
// as they were. Otherwise the field gets the focus with its text selected, so typing replaces it.
void TabStopDialog::showStop(int row)
{
    if (row < 0 || row >= stops_.size()) {
        edtTabStopPosition->clear();
        return;
    }
    const RichTabStop& stop = stops_[row];
    edtTabStopPosition->setText(formatTabPosition(stop.twips, currentUnit()));
    checkButton(alignmentButtons_, stop.alignment);
    checkButton(leaderButtons_, stop.leader);
    updateLeaderButtons();
    edtTabStopPosition->setFocus(Qt::OtherFocusReason);
    edtTabStopPosition->selectAll();
}

// Setting the row that is already current emits no currentRowChanged. showStop is therefore called
// directly, for example after setStop changed the leader of the selected stop.
void TabStopDialog::selectStop(int row)
{
    if (lsbTabStopPositions->currentRow() == row)
        showStop(row);
    else
        lsbTabStopPositions->setCurrentRow(row);
}

void TabStopDialog::setStop()
{
    // The shown position of the selected stop stands for that stop, so a stop read from a document
    // at a fraction of a point can get another alignment or leader without moving.
    const int selected = lsbTabStopPositions->currentRow();
    const QString text = edtTabStopPosition->text().trimmed();
    std::optional<int> twips;
    // An edited text goes through parseTabPosition, while text that still equals the formatted
    // position of the selected stop reuses that stop's twips unchanged.
    if (selected >= 0 && selected < stops_.size() && text == formatTabPosition(stops_[selected].twips, currentUnit()))
        twips = stops_[selected].twips;
    else
        twips = parseTabPosition(text, currentUnit());
    if (!twips) {
        Prompts::instance().warning(this, errorTitle, invalidTabStop);
        return;
    }
    // lower_bound finds the first stop at or after the position. Equal twips mean the stop exists
    // and is updated in place; otherwise `row` is where the new stop keeps the list sorted.
    // Example: with stops at 720 and 1440, a new 1000 gives row 1.
    const auto at = std::lower_bound(stops_.begin(), stops_.end(), *twips,
                                     [](const RichTabStop& stop, int position) { return stop.twips < position; });
    const int row = int(at - stops_.begin());
    const int alignment = alignmentButtons_->checkedId();
    const int leader = leaderButtons_->checkedId();
    if (at != stops_.end() && at->twips == *twips) {
        if (alignment >= 0)
            at->alignment = alignment;
        if (leader >= 0)
            at->leader = leader;
    } else {
        // The limit applies only when a position is added; changing an existing stop never reaches
        // it.
        if (stops_.size() >= maxTabStops) {
            Prompts::instance().warning(this, errorTitle,
                                        QStringLiteral("A paragraph can have at most %1 tab stops.").arg(maxTabStops));
            return;
        }
        // A group with nothing checked gives -1, so a new stop falls back to id 0 for that
        // attribute.
        stops_.insert(row, {*twips, std::max(alignment, 0), std::max(leader, 0)});
        // The row is inserted directly rather than redrawn, with signals blocked, and selectStop
        // then shows it.
        const QSignalBlocker blocker(lsbTabStopPositions);
        lsbTabStopPositions->insertItem(row, formatTabPosition(*twips, currentUnit()));
    }
    selectStop(row);
}

// Removes the selected row whatever the field says. It then selects the stop that moved into that
// row, or the new last row; an emptied list leads to selectStop(-1), which clears the field.
void TabStopDialog::clearStop()
{
    const int row = lsbTabStopPositions->currentRow();
    if (row < 0 || row >= stops_.size())
        return;
    stops_.removeAt(row);
    {
        const QSignalBlocker blocker(lsbTabStopPositions);
        delete lsbTabStopPositions->takeItem(row);
        // Resetting the row first makes the next selectStop always reach showStop, whether through
        // the signal or through the direct call.
        lsbTabStopPositions->setCurrentRow(-1);
    }
    selectStop(std::min(row, int(stops_.size()) - 1));
}

void TabStopDialog::clearAllStops()
{
    stops_.clear();
    {
        const QSignalBlocker blocker(lsbTabStopPositions);
        lsbTabStopPositions->clear();
    }
    showStop(-1);
}

// Leaders are enabled only while the checked alignment is not Bar, since richEditVersion is 3.
void TabStopDialog::updateLeaderButtons()
{
    const bool enabled = richEditVersion >= 3 && alignmentButtons_->checkedId() != RichTabStop::Bar;
    for (QAbstractButton* radio : leaderButtons_->buttons())
        radio->setEnabled(enabled);
}

void TabStopDialog::updateSetAndClear()
{
    const bool typed = !edtTabStopPosition->text().isEmpty();
    btnSet_->setEnabled(typed);
    btnClear_->setEnabled(typed);
}

// Takes over Enter, Up and Down in the position field; Alt combinations and all other keys go on
// unchanged.
bool TabStopDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtTabStopPosition && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier)
            return QDialog::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter sets the stop here instead of closing the dialog through "OK".
            if (btnSet_->isEnabled())
                setStop();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up: {
            // The arrows move the list selection from the field, clamped to the first and last
            // rows. With no current row, Down gives row 0 and Up clamps -2 to 0. Both keys are
            // consumed either way.
            const int last = lsbTabStopPositions->count() - 1;
            if (last >= 0) {
                const int row = lsbTabStopPositions->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
                selectStop(std::clamp(row, 0, last));
            }
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TabStopDialog::edit(QWidget* parent, QTextCursor& cursor)
{
    const QList<RichTabStop> opening = richTabStops(firstSelectedParagraph(cursor).blockFormat());
    TabStopDialog dialog(opening, parent);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return false;
    const QList<RichTabStop> stops = dialog.tabStops();
    // Confirming an unchanged list must not give the first paragraph's stops to the others.
    if (stops != opening) {
        // Paragraphs that already hold the new list are left as they are, so
        // changeSelectedParagraphs does not write them.
        changeSelectedParagraphs(cursor, [&stops](QTextBlockFormat& format) {
            if (richTabStops(format) != stops)
                setRichTabStops(format, stops);
        });
    }
    return true;
}

} // namespace nw::gui
