/*
 * Edits one stored item as a spreadsheet: a SheetView shows a SheetModel, a line edit above it
 * shows and edits the current cell's stored text, and SheetFileCommands, SheetFitting and
 * SheetDialogCommands take export/import, size fitting and dialogs. Model signals drive the view:
 * resets reapply sizes and the row filter, single-cell changes refit that row and sheetEdited
 * marks the frame changed. Keys reach the grid through eventFilter: ShortcutOverride claims every
 * key gridCommandFor maps, KeyPress runs it or grows the sheet at its edges, and KeyRelease may
 * hide to the tray. ShowItem reads the item into the model through SpreadStorage, blocks storing
 * when that fails, and then recalculates and fits row heights.
 */
#include "SpreadFrame.h"

#include "SheetDialogCommands.h"
#include "SheetFileCommands.h"
#include "SheetFitting.h"
#include "SheetModel.h"
#include "SheetView.h"

#include "gui/Prompts.h"
#include "gui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace nw::gui {

SpreadFrame::SpreadFrame(const FrameContext& context, QWidget* parent)
    : StoredItemFrame(context, parent), storage_(*context.package), model_(new SheetModel(this))
{
    setObjectName(QStringLiteral("TframeSpread"));

    QCheckBox* chkSave = makeSaveBox(QStringLiteral("chkSave"), this);
    edtSpread_ = new QLineEdit(this);
    edtSpread_->setObjectName(QStringLiteral("edtSpread"));

    grdSpread_ = new SheetView(this);
    grdSpread_->setObjectName(QStringLiteral("grdSpread"));
    grdSpread_->setModel(model_);
    grdSpread_->installEventFilter(this);
    // The helpers are built only after the model is set on the grid, since each takes references
    // to them; dialogs_ must exist before the modelReset handler and ClearGrid below use it.
    files_ = std::make_unique<SheetFileCommands>(*this, *model_);
    fitting_ = std::make_unique<SheetFitting>(*grdSpread_, *model_);
    dialogs_ = std::make_unique<SheetDialogCommands>(*this, *grdSpread_, *model_);
    // Must run before the exchangeButton calls below, which pass popExport_ and popImport_ by
    // value; before it they are still unset.
    buildMenus();

    auto* top = new QHBoxLayout;
    top->addWidget(chkSave);
    top->addWidget(edtSpread_, 1);
    top->addWidget(exchangeButton(QStringLiteral("btnExport"), QStringLiteral("Save As"),
                                  style()->standardIcon(QStyle::SP_DialogSaveButton), popExport_,
                                  [this] { exportSheet(SpreadExchange::Kind::Csv); }));
    top->addWidget(exchangeButton(QStringLiteral("btnImport"), QStringLiteral("Import"),
                                  style()->standardIcon(QStyle::SP_DialogOpenButton), popImport_,
                                  [this] { importSheet(SpreadExchange::Kind::Csv); }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(grdSpread_, 1);

    connect(edtSpread_, &QLineEdit::returnPressed, this, &SpreadFrame::formulaEntered);
    connect(grdSpread_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showCurrentCellText(); });
    connect(grdSpread_, &SheetView::enterCommitted, this, &SpreadFrame::Recalculate);
    connect(grdSpread_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popSpread_->popup(grdSpread_->viewport()->mapToGlobal(at)); });
    // A cell's new text may need more lines than its row shows.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        // Only a change of one cell refits a row; a dataChanged over a range leaves heights as
        // they are.
        if (first == last)
            fitting_->fitRowHeight(first.row());
    });
    connect(model_, &SheetModel::sheetEdited, this, [this] { setChanged(true); });
    connect(model_, &SheetModel::recalculationFailed, this, &SpreadFrame::reportFormulaError);
    // Inserted or removed columns take their widths from the sheet.
    connect(model_, &QAbstractItemModel::columnsInserted, this, &SpreadFrame::applyColumnWidths);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, &SpreadFrame::applyColumnWidths);
    connect(model_, &QAbstractItemModel::modelReset, this, &SpreadFrame::applyColumnWidths);
    // A paste or an import replaces the sheet; the rows the filter hides are chosen again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { dialogs_->reapplyFilter(); });
    connect(grdSpread_, &SheetView::rowDragged, this, [this](int from, int to) {
        // moveSheetRow returns false when nothing moved, and the current cell then stays.
        // Otherwise the cursor follows the row to its new place, in column 1 at least, so it never
        // lands on the hidden column 0.
        if (model_->moveSheetRow(from, to))
            setCurrentCell(to, std::max(grdSpread_->currentIndex().column(), 1));
    });
    connect(grdSpread_, &SheetView::columnDragged, this, [this](int from, int to) {
        // As for rows: the cursor follows the moved column, in row 1 at least, so it stays off the
        // header row.
        if (model_->moveSheetColumn(from, to))
            setCurrentCell(std::max(grdSpread_->currentIndex().row(), 1), to);
    });
    // Sizes the user drags are the sheet's, stored with it, yet no change of its own. Column 0
    // and rows the filter hides are shown at no size; theirs stay as they were.
    connect(grdSpread_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Storing the zero width of column 0 or of a hidden column would overwrite the width the
        // sheet keeps for it.
        if (column > 0 && !grdSpread_->isColumnHidden(column))
            model_->setColumnWidthQuietly(column, width);
    });
    connect(grdSpread_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        if (!grdSpread_->isRowHidden(row))
            model_->setRowHeightQuietly(row, height);
    });

    // Starts with an empty sheet; this needs dialogs_, which is made above.
    ClearGrid();
}

SpreadFrame::~SpreadFrame() = default;

void SpreadFrame::buildMenus()
{
    popSpread_ = new QMenu(this);
    popSpread_->setObjectName(QStringLiteral("popSpread"));
    // Each command goes into the popup and onto the grid. An action added to the grid is what
    // makes its shortcut work while the grid has the focus.
    const auto gridAction = [this](const QString& text, const QKeySequence& keys, void (SpreadFrame::*command)()) {
        QAction* action = popSpread_->addAction(text, this, command);
        action->setShortcut(keys);
        // Keys reach the grid alone, so a cell editor keeps its own cut, copy and paste.
        action->setShortcutContext(Qt::WidgetShortcut);
        grdSpread_->addAction(action);
        return action;
    };
    gridAction(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), &SpreadFrame::cutCells);
    gridAction(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), &SpreadFrame::copyCells);
    gridAction(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), &SpreadFrame::pasteCells);
    gridAction(QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete), &SpreadFrame::deleteCells);
    popSpread_->addSeparator();

    // Undo and redo by key alone; the menu keeps the grid's own entries.
    for (const auto& [keys, command] :
         {std::pair{QKeySequence::Undo, &SpreadFrame::undo}, std::pair{QKeySequence::Redo, &SpreadFrame::redo}}) {
        // Never added to a menu; these exist only for their standard keys on the grid.
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, command);
        grdSpread_->addAction(action);
    }

    // The row and column keys are the grid's own (see handleGridKey); the menu only shows them.
    QMenu* rows = popSpread_->addMenu(QStringLiteral("Rows"));
    for (const QString& hidden : {QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste")}) {
        QAction* action = rows->addAction(hidden);
        action->setVisible(false);
        action->setEnabled(false);
    }
    rows->addSeparator()->setVisible(false);
    rows->addAction(QStringLiteral("Insert Row"), this, &SpreadFrame::insertRow)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    rows->addAction(QStringLiteral("Delete Row"), this, &SpreadFrame::deleteRow)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QMenu* columns = popSpread_->addMenu(QStringLiteral("Columns"));
    columns->addAction(QStringLiteral("Insert Column"), this, &SpreadFrame::insertColumn)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    columns->addAction(QStringLiteral("Delete Column"), this, &SpreadFrame::deleteColumn)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));

    using Kind = SpreadExchange::Kind;
    popExport_ = new QMenu(this);
    popExport_->setObjectName(QStringLiteral("popExport"));
    popExport_->addAction(QStringLiteral("Csv"), this, [this] { exportSheet(Kind::Csv); });
    popExport_->addAction(QStringLiteral("Html"), this, [this] { exportSheet(Kind::Html); });
    popExport_->addAction(QStringLiteral("Xml"), this, [this] { exportSheet(Kind::Xml); });
    popImport_ = new QMenu(this);
    popImport_->setObjectName(QStringLiteral("popImport"));
    popImport_->addAction(QStringLiteral("Csv"), this, [this] { importSheet(Kind::Csv); });
    popImport_->addAction(QStringLiteral("Html"), this, [this] { importSheet(Kind::Html); });
}

QToolButton* SpreadFrame::exchangeButton(const QString& name, const QString& hint, const QIcon& icon, QMenu* menu,
                                         const std::function<void()>& inCsv)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setText(hint);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The button itself works in CSV; its arrow offers the other kinds.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(menu);
    connect(button, &QToolButton::clicked, this, inCsv);
    return button;
}

void SpreadFrame::LoadPart()
{
    // The package may have loaded the part already (compaction does), so the grid's own set-up
    // does not depend on this call loading it.
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        Prompts::instance().warning(this, messageTitle(), loaded.error);
    // For the 8-point cell font: 2 * 8 + 2 = 18 pixels, given to both the model and the vertical
    // header so new rows agree.
    const int rowHeight = 2 * grdSpread_->font().pointSize() + 2;
    model_->setDefaultRowHeight(rowHeight);
    grdSpread_->verticalHeader()->setDefaultSectionSize(rowHeight);
}

void SpreadFrame::ShowItem(const TNodeData& item)
{
    setShownItem(item);
    // The previous item's filter is dropped before its sheet is replaced.
    dialogs_->clearFilter();
    {
        WaitCursor wait;
        SpreadStorage::SheetRead outcome;
        // The storage fills the cells inside resetSheet, so the model's reset signals come after
        // the fill; the outcome is taken out by reference.
        model_->resetSheet([&](SheetCells& cells) { outcome = storage_.ShowItem(item, cells); });
        // A failed read blocks storing, so what the grid holds is not written back over the stored
        // item; a later ShowItem or ClearEditor sets it again.
        setStoreBlocked(!outcome.ok);
        if (!outcome.ok)
            Prompts::instance().warning(
                this, messageTitle(),
                QStringLiteral("The sheet could not be read; it will not be saved.\n%1").arg(outcome.error));
        else
            Recalculate();
        // Row heights are fitted whether or not the read succeeded.
        fitting_->fitRowHeights();
    }
    setCurrentCell(1, 1);
    showCurrentCellText();
    // Cleared last, so loading, recalculating and fitting leave the item unchanged whatever they
    // signalled.
    setChanged(false);
}

Outcome SpreadFrame::storeShownItem(const TNodeData& item)
{
    return storage_.StoreItem(item, model_->cells());
}

QString SpreadFrame::itemNoun() const
{
    return QStringLiteral("sheet");
}

void SpreadFrame::ClearEditor()
{
    ClearGrid();
    forgetShownItem();
    // With no item shown there is nothing a store could overwrite, so the block is lifted.
    setStoreBlocked(false);
    setChanged(false);
}

void SpreadFrame::ClearGrid()
{
    // A cell editor left open would write its text into the emptied grid.
    grdSpread_->setCurrentIndex({});
    dialogs_->clearFilter();
    model_->resetSheet([](SheetCells& cells) { cells.reset(); });
    edtSpread_->clear();
}

void SpreadFrame::Recalculate()
{
    model_->recalculate();
}

void SpreadFrame::applyColumnWidths()
{
    grdSpread_->showSizesOf(model_->cells());
}

void SpreadFrame::setCurrentCell(int row, int column)
{
    // Keeps the cursor on the grid and off column 0: with 10 rows and 6 columns, (12, 0) becomes
    // (9, 1).
    row = std::clamp(row, 0, model_->rowCount() - 1);
    column = std::clamp(column, 1, model_->columnCount() - 1);
    grdSpread_->setCurrentIndex(model_->index(row, column));
}

void SpreadFrame::showCurrentCellText()
{
    const QModelIndex current = grdSpread_->currentIndex();
    // The text the sheet stores for the cell, which formulaEntered writes back; an invalid index
    // clears the line.
    edtSpread_->setText(current.isValid() ? model_->cells().text(current.row(), current.column()) : QString());
}

void SpreadFrame::formulaEntered()
{
    const QModelIndex current = grdSpread_->currentIndex();
    // No current cell, or one the model marks read-only: Return in the line edit does nothing.
    if (!current.isValid() || !(model_->flags(current) & Qt::ItemIsEditable))
        return;
    model_->setCellText(current.row(), current.column(), edtSpread_->text());
}

void SpreadFrame::reportFormulaError(const Recalculation& result)
{
    Prompts::instance().warning(this, messageTitle(), result.message);
    // A negative row or column means the error has no cell; the cursor then stays.
    if (result.errorRow >= 0 && result.errorColumn >= 0)
        setCurrentCell(result.errorRow, result.errorColumn);
}

void SpreadFrame::insertRow()
{
    // An invalid current index gives -1, raised to 1, so a row is inserted above the first data
    // row. The only failure reported is the sheet's size limit.
    const int row = std::max(grdSpread_->currentIndex().row(), 1);
    const int column = std::max(grdSpread_->currentIndex().column(), 1);
    if (!model_->insertSheetRow(row)) {
        Prompts::instance().warning(this, messageTitle(), SheetCells::limitText());
        return;
    }
    setCurrentCell(row, column);
}

void SpreadFrame::deleteRow()
{
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid())
        return;
    // The same coordinates are clamped again afterwards, so deleting the last row leaves the
    // cursor on the new last row.
    if (model_->removeSheetRow(current.row()))
        setCurrentCell(current.row(), current.column());
}

void SpreadFrame::insertColumn()
{
    const int row = std::max(grdSpread_->currentIndex().row(), 1);
    const int column = std::max(grdSpread_->currentIndex().column(), 1);
    if (!model_->insertSheetColumn(column)) {
        Prompts::instance().warning(this, messageTitle(), SheetCells::limitText());
        return;
    }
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

CellRange SpreadFrame::selectedRange() const
{
    // Only the first range is taken; with contiguous selection there is at most one range the user
    // drew.
    const QItemSelection selection = grdSpread_->selectionModel()->selection();
    if (!selection.isEmpty()) {
        const QItemSelectionRange& range = selection.first();
        return {range.top(), range.left(), range.bottom(), range.right()};
    }
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid())
        return {1, 1, 0, 0}; // nothing
    return {current.row(), current.column(), current.row(), current.column()};
}

void SpreadFrame::copyCells()
{
    const CellRange range = selectedRange();
    if (range.rowCount() <= 0 || range.columnCount() <= 0)
        return;
    QApplication::clipboard()->setText(SheetClipboard::copyText(model_->cells(), range));
    Recalculate();
}

void SpreadFrame::cutCells()
{
    const CellRange range = selectedRange();
    if (range.rowCount() <= 0 || range.columnCount() <= 0)
        return;
    // Cutting is a copy followed by deleteCells, which reads the same selection again and clears
    // it.
    QApplication::clipboard()->setText(SheetClipboard::copyText(model_->cells(), range));
    deleteCells();
}

void SpreadFrame::deleteCells()
{
    const CellRange range = selectedRange();
    if (range.rowCount() <= 0 || range.columnCount() <= 0)
        return;
    const QModelIndex current = grdSpread_->currentIndex();
    // The current cell is remembered before the edit and set back after it, clamped to the sheet.
    model_->editSheet([&](SheetCells& cells) { SheetClipboard::clear(cells, range); });
    setCurrentCell(current.row(), current.column());
}

void SpreadFrame::pasteCells()
{
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid())
        return;
    // The fixed row and column take no pasted block; it starts at the first data cell instead.
    const int row = std::max(current.row(), 1);
    const int column = std::max(current.column(), 1);
    const QString text = QApplication::clipboard()->text();
    SheetClipboard::Pasted pasted;
    {
        WaitCursor wait;
        // Pasting into a copy leaves the shown sheet untouched when the block is too large or
        // empty; only a full paste replaces it, in one edit.
        SheetCells cells = model_->cells();
        pasted = SheetClipboard::paste(cells, row, column, text);
        if (pasted.tooLarge) {
            Prompts::instance().warning(
                this, messageTitle(),
                QStringLiteral("The copied cells do not fit here. %1").arg(SheetCells::limitText()));
            return;
        }
        // Nothing was pasted, for example from an empty clipboard: no edit and no resize.
        if (pasted.rows == 0)
            return;
        model_->editSheet([&](SheetCells& shown) { shown = std::move(cells); });
        fitSizesToTexts();
    }
    setCurrentCell(row, column);
}

void SpreadFrame::undo()
{
    const QModelIndex current = grdSpread_->currentIndex();
    if (model_->undo())
        setCurrentCell(current.row(), current.column());
}

void SpreadFrame::redo()
{
    const QModelIndex current = grdSpread_->currentIndex();
    if (model_->redo())
        setCurrentCell(current.row(), current.column());
}

void SpreadFrame::copyRowToHeader()
{
    const QModelIndex current = grdSpread_->currentIndex();
    // Row 0 is the header itself, and an invalid index has row -1; both do nothing.
    if (!current.isValid() || current.row() < 1)
        return;
    model_->editSheet([&](SheetCells& cells) { SheetClipboard::copyRowToHeader(cells, current.row()); });
    setCurrentCell(current.row(), current.column());
}

void SpreadFrame::exportSheet(SpreadExchange::Kind kind)
{
    // Passes the shown item's caption, or an empty string when no item is shown.
    files_->exportSheet(kind, shownItem() ? shownItem()->Caption : QString());
}

void SpreadFrame::defaultFontChosen(const QFont& font)
{
    grdSpread_->setFont(font);
}

void SpreadFrame::importSheet(SpreadExchange::Kind kind)
{
    const SheetFileCommands::Imported imported = files_->importSheet(kind);
    if (imported == SheetFileCommands::Imported::Nothing)
        return;
    // The grid takes the font the import put in the sheet's layout.
    grdSpread_->setFont(QFont(model_->layout().fontName, model_->layout().fontSize));
    // Unsized imports have their columns and rows fitted to their texts; the others keep the
    // widths the import stored.
    if (imported == SheetFileCommands::Imported::Unsized)
        fitSizesToTexts();
    else
        applyColumnWidths();
    setCurrentCell(1, 1);
}

void SpreadFrame::fitSizesToTexts()
{
    fitting_->fitColumnWidths();
    fitting_->fitRowHeights();
}

std::function<void()> SpreadFrame::gridCommandFor(const QKeyEvent* event)
{
    // The keypad flag is removed, so Shift+Insert on the keypad maps like the main Insert key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    constexpr Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Returns an empty function for keys that are not grid commands; eventFilter uses this both to
    // claim a key and to run it, so the two always agree.
    if (key == Qt::Key_Insert && modifiers == shift)
        return [this] { insertRow(); };
    if (key == Qt::Key_Delete && modifiers == shift)
        return [this] { deleteRow(); };
    if (key == Qt::Key_Insert && modifiers == controlShift)
        return [this] { insertColumn(); };
    if (key == Qt::Key_Delete && modifiers == controlShift)
        return [this] { deleteColumn(); };
    if (modifiers == Qt::ControlModifier && key == Qt::Key_H)
        return [this] { copyRowToHeader(); };
    if (modifiers == Qt::ControlModifier && key == Qt::Key_P)
        return [this] { dialogs_->printPreview(); };
    if (modifiers == Qt::ControlModifier && key == Qt::Key_Q)
        return [this] { dialogs_->query(); };
    if (modifiers == Qt::ControlModifier && key == Qt::Key_N)
        return [this] { dialogs_->editCellNames(); };
    if (modifiers == Qt::NoModifier && key == Qt::Key_F3)
        return [this] { dialogs_->editFormula(); };
    return {};
}

bool SpreadFrame::handleGridKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // A mapped key runs even with modifiers; any other key with a modifier goes on to the view.
    if (const std::function<void()> command = gridCommandFor(event)) {
        command();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    const QModelIndex current = grdSpread_->currentIndex();
    if (!current.isValid())
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter outside an editor follows the same order as enterCommitted: recalculate, then step
        // to the next cell.
        Recalculate();
        grdSpread_->moveToNextCell();
        return true;
    case Qt::Key_Right:
        if (current.column() == model_->columnCount() - 1)
            model_->appendSheetColumn();
        return false; // the view itself then moves into the new cell
    case Qt::Key_Down:
        // Down on the last row appends a row first, so the view's own move has a row to enter.
        if (current.row() == model_->rowCount() - 1)
            model_->appendSheetRow();
        return false;
    default:
        return false;
    }
}

bool SpreadFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Keys a cell editor leaves unhandled reach the grid too; they are the editor's, not the grid's.
    if (watched == grdSpread_ && !grdSpread_->isEditing()) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Main window keys such as Ctrl+N and Shift+Delete belong to the grid while it has the focus.
            if (gridCommandFor(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The press goes to escapeToTray_ as well; only the result for the release asks to
            // hide.
            escapeToTray_.hidesOn(grdSpread_, key);
            if (handleGridKey(key))
                return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Releases from auto-repeat are ignored; only the real release can hide to the tray.
            if (key->isAutoRepeat())
                break;
            // Only a change of the sheet (sheetEdited) marks it changed; moving, saving and other
            // keys leave it as it was.
            if (escapeToTray_.hidesOn(grdSpread_, key)) {
                emit hideToTrayRequested();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            // Getting the focus back brings the line edit up to date with the current cell.
            showCurrentCellText();
            break;
        default:
            break;
        }
    }
    return StoredItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
