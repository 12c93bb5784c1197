#include "SpreadFrame.h"

#include "SheetModel.h"

#include "gui/Prompts.h"
#include "gui/WaitCursor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

const QString messageTitle = QStringLiteral("Nodewright");
constexpr int cellFontPoints = 8;

} // namespace

SpreadFrame::SpreadFrame(const FrameContext& context, QWidget* parent)
    : ItemFrame(context, parent), storage_(*context.package), model_(new SheetModel(this))
{
    setObjectName(QStringLiteral("TframeSpread"));

    chkSave_ = new QCheckBox(QStringLiteral("Save"), this);
    chkSave_->setObjectName(QStringLiteral("chkSave"));
    chkSave_->setChecked(true);
    edtSpread_ = new QLineEdit(this);
    edtSpread_->setObjectName(QStringLiteral("edtSpread"));

    grdSpread_ = new QTableView(this);
    grdSpread_->setObjectName(QStringLiteral("grdSpread"));
    grdSpread_->setModel(model_);
    grdSpread_->setFont(QFont(QStringLiteral("Arial"), cellFontPoints));
    grdSpread_->verticalHeader()->hide();
    grdSpread_->horizontalHeader()->setSectionsMovable(false);
    grdSpread_->horizontalHeader()->setMinimumSectionSize(1);
    grdSpread_->verticalHeader()->setMinimumSectionSize(1);
    grdSpread_->verticalHeader()->setDefaultSectionSize(SheetCells::initialRowHeight);
    grdSpread_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdSpread_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    grdSpread_->setWordWrap(true);
    grdSpread_->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(chkSave_);
    top->addWidget(edtSpread_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(grdSpread_, 1);

    connect(chkSave_, &QCheckBox::toggled, this, [this](bool on) { storage_.setSaveEnabled(on); });
    connect(edtSpread_, &QLineEdit::returnPressed, this, &SpreadFrame::formulaEntered);
    connect(grdSpread_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showCurrentCellText(); });
    connect(model_, &SheetModel::sheetEdited, this, [this] { changed_ = true; });
    connect(model_, &SheetModel::recalculationFailed, this, &SpreadFrame::reportFormulaError);
    // Inserted or removed columns take their widths from the sheet.
    connect(model_, &QAbstractItemModel::columnsInserted, this, &SpreadFrame::applyColumnWidths);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, &SpreadFrame::applyColumnWidths);
    connect(model_, &QAbstractItemModel::modelReset, this, &SpreadFrame::applyColumnWidths);
    connect(grdSpread_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!applyingWidths_)
            model_->setColumnWidthQuietly(column, width);
    });

    ClearGrid();
}

SpreadFrame::~SpreadFrame() = default;

void SpreadFrame::LoadPart()
{
    if (storage_.isPartLoaded())
        return;
    const QString problem = storage_.LoadPart();
    if (!problem.isEmpty())
        Prompts::instance().warning(this, messageTitle, problem);
    changed_ = false;
    const int rowHeight = 2 * cellFontPoints + 2;
    model_->setDefaultRowHeight(rowHeight);
    grdSpread_->verticalHeader()->setDefaultSectionSize(rowHeight);
}

void SpreadFrame::ShowItem(const TNodeData& item)
{
    setShownItem(item);
    {
        WaitCursor wait;
        SpreadStorage::LoadOutcome outcome;
        model_->resetSheet([&](SheetCells& cells) { outcome = storage_.LoadItem(item.ItemID, cells); });
        loadFailed_ = !outcome.loaded;
        if (loadFailed_)
            Prompts::instance().warning(
                this, messageTitle,
                QStringLiteral("The sheet could not be read; it will not be saved.\n%1").arg(outcome.error));
        else
            Recalculate();
    }
    setCurrentCell(1, 1);
    showCurrentCellText();
    changed_ = false;
}

bool SpreadFrame::StoreItem()
{
    const std::optional<TNodeData> shown = shownItem();
    if (!shown || loadFailed_) {
        changed_ = false;
        return true;
    }
    const SpreadStorage::StoreOutcome outcome = storage_.StoreItem(shown->ItemID, model_->cells());
    if (!outcome.error.isEmpty()) {
        Prompts::instance().warning(this, messageTitle,
                                    QStringLiteral("The sheet could not be saved.\n%1").arg(outcome.error));
        return false;
    }
    changed_ = false;
    return true;
}

void SpreadFrame::ClearEditor()
{
    ClearGrid();
    forgetShownItem();
    loadFailed_ = false;
    changed_ = false;
}

void SpreadFrame::SavePart()
{
    savePartReported();
}

bool SpreadFrame::savePartReported()
{
    QString error;
    if (!storage_.SavePart(&error)) {
        Prompts::instance().warning(this, messageTitle,
                                    QStringLiteral("The sheet column widths could not be saved.\n%1").arg(error));
        return false;
    }
    changed_ = false;
    return true;
}

void SpreadFrame::ResetPart()
{
    storage_.ResetPart();
}

void SpreadFrame::ClearGrid()
{
    // A cell editor left open would write its text into the emptied grid.
    grdSpread_->setCurrentIndex({});
    model_->resetSheet([](SheetCells& cells) { cells.reset(); });
    edtSpread_->clear();
}

void SpreadFrame::Recalculate()
{
    model_->recalculate();
}

void SpreadFrame::applyColumnWidths()
{
    applyingWidths_ = true;
    for (int column = 0; column < model_->cells().columnCount(); ++column)
        grdSpread_->setColumnWidth(column, model_->cells().columnWidth(column));
    for (int row = 0; row < model_->cells().rowCount(); ++row)
        grdSpread_->setRowHeight(row, model_->cells().rowHeight(row));
    applyingWidths_ = false;
}

void SpreadFrame::setCurrentCell(int row, int column)
{
    row = std::clamp(row, 0, model_->rowCount() - 1);
    column = std::clamp(column, 0, model_->columnCount() - 1);
    grdSpread_->setCurrentIndex(model_->index(row, column));
}

void SpreadFrame::showCurrentCellText()
{
    const QModelIndex current = grdSpread_->currentIndex();
    edtSpread_->setText(current.isValid() ? model_->cells().text(current.row(), current.column()) : QString());
}

void SpreadFrame::formulaEntered()
{
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid() || !(model_->flags(current) & Qt::ItemIsEditable))
        return;
    model_->setCellText(current.row(), current.column(), edtSpread_->text());
}

void SpreadFrame::reportFormulaError(const Recalculation& result)
{
    Prompts::instance().warning(this, messageTitle, result.message);
    if (result.errorRow >= 0 && result.errorColumn >= 0)
        setCurrentCell(result.errorRow, result.errorColumn);
}

void SpreadFrame::insertRow()
{
    const int row = std::max(grdSpread_->currentIndex().row(), 1);
    const int column = std::max(grdSpread_->currentIndex().column(), 1);
    model_->insertSheetRow(row);
    setCurrentCell(row, column);
}

void SpreadFrame::deleteRow()
{
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid())
        return;
    if (model_->removeSheetRow(current.row()))
        setCurrentCell(current.row(), current.column());
}

void SpreadFrame::insertColumn()
{
    const int row = std::max(grdSpread_->currentIndex().row(), 1);
    const int column = std::max(grdSpread_->currentIndex().column(), 1);
    model_->insertSheetColumn(column);
    setCurrentCell(row, column);
}

void SpreadFrame::deleteColumn()
{
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid())
        return;
    if (model_->removeSheetColumn(current.column()))
        setCurrentCell(current.row(), current.column());
}

bool SpreadFrame::handleGridKey(QKeyEvent* event, bool overrideOnly)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool insertOrDelete = key == Qt::Key_Insert || key == Qt::Key_Delete;
    // The grid sees keys only while no cell editor is open, so the row commands never take
    // Shift+Insert or Shift+Delete from an editor.
    if (insertOrDelete && (modifiers == Qt::ShiftModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))) {
        if (overrideOnly)
            return true;
        const bool columns = modifiers & Qt::ControlModifier;
        if (key == Qt::Key_Insert)
            columns ? insertColumn() : insertRow();
        else
            columns ? deleteColumn() : deleteRow();
        return true;
    }
    if (overrideOnly || modifiers != Qt::NoModifier)
        return false;
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid())
        return false;
    if (key == Qt::Key_Right && current.column() == model_->columnCount() - 1)
        model_->appendSheetColumn();
    else if (key == Qt::Key_Down && current.row() == model_->rowCount() - 1)
        model_->appendSheetRow();
    // The view itself then moves into the new cell.
    return false;
}

bool SpreadFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdSpread_) {
        if (event->type() == QEvent::ShortcutOverride) {
            // Shift+Delete and the like are bound by Qt elsewhere; the grid takes them first.
            if (handleGridKey(static_cast<QKeyEvent*>(event), true)) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            if (handleGridKey(static_cast<QKeyEvent*>(event), false))
                return true;
        }
    }
    return ItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
