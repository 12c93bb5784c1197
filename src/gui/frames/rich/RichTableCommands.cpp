/*
 * Inserts and edits tables in the editor, mostly through the popTable context menu, whose actions
 * call the methods here. updateMenu runs each time the menu is about to show. It enables the
 * actions for the caret's position and whether the text may change, and each command checks
 * canChange again itself. New tables split 100% of the width equally among their columns, and
 * column inserts and deletes rewrite the width constraints to match. moveToCell steps the caret
 * from cell to cell, adding a row past the last one.
 */
#include "RichTableCommands.h"

#include "RichEditor.h"

#include "gui/Prompts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace nw::gui {

namespace {

// These bound the dialog's spin boxes and clamp insertTable. maxColumns also blocks insertColumn.
constexpr int maxRows = 1000;
constexpr int maxColumns = 64;

// Example: 3 columns get 33.33% each, with the table at 100% of the page width.
QTextTableFormat newTableFormat(int columns)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    QList<QTextLength> widths;
    for (int i = 0; i < columns; ++i)
        widths.append(QTextLength(QTextLength::PercentageLength, 100.0 / columns));
    format.setColumnWidthConstraints(widths);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    return format;
}

} // namespace

RichTableCommands::RichTableCommands(RichEditor& editor, QWidget* parent)
    : QObject(parent), editor_(editor), parent_(parent)
{
    menu_ = new QMenu(parent);
    menu_->setObjectName(QStringLiteral("popTable"));
    // This action must stay first: updateMenu enables actions.front() even outside a table.
    menu_->addAction(QStringLiteral("Insert Table..."), this, &RichTableCommands::insertTableAsked);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Insert Row Above"), this, [this] { insertRow(false); });
    menu_->addAction(QStringLiteral("Insert Row Below"), this, [this] { insertRow(true); });
    menu_->addAction(QStringLiteral("Insert Column Left"), this, [this] { insertColumn(false); });
    menu_->addAction(QStringLiteral("Insert Column Right"), this, [this] { insertColumn(true); });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Delete Row"), this, &RichTableCommands::deleteRows);
    menu_->addAction(QStringLiteral("Delete Column"), this, &RichTableCommands::deleteColumns);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Merge Cells"), this, &RichTableCommands::mergeCells);
    menu_->addAction(QStringLiteral("Split Cell"), this, &RichTableCommands::splitCell);
    connect(menu_, &QMenu::aboutToShow, this, &RichTableCommands::updateMenu);
}

QTextTable* RichTableCommands::currentTable() const
{
    return editor_.textCursor().currentTable();
}

void RichTableCommands::updateMenu()
{
    const bool inTable = currentTable() != nullptr;
    const bool changeable = editor_.canChange(editor_.textCursor());
    const QList<QAction*> actions = menu_->actions();
    for (QAction* action : actions) {
        // Outside a table only Insert Table can be enabled, and no action is when the text may not
        // change.
        if (!action->isSeparator())
            action->setEnabled(changeable && (inTable || action == actions.front()));
    }
}

void RichTableCommands::insertTableAsked()
{
    // The dialog lives on the stack; its spin boxes are its children, so their values are read
    // before the method returns.
    QDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("InsertTable"));
    dialog.setWindowTitle(QStringLiteral("Insert Table"));
    auto* rows = new QSpinBox(&dialog);
    rows->setObjectName(QStringLiteral("spnRows"));
    rows->setRange(1, maxRows);
    rows->setValue(2);
    auto* columns = new QSpinBox(&dialog);
    columns->setObjectName(QStringLiteral("spnColumns"));
    columns->setRange(1, maxColumns);
    columns->setValue(2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("&Rows:"), rows);
    layout->addRow(QStringLiteral("&Columns:"), columns);
    layout->addRow(buttons);
    // Wide enough for its title, which the desktop shows with the program's name and its buttons.
    const QFontMetrics metrics(dialog.font());
    const QString title = dialog.windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    // The title's width, plus eight average characters, plus 100 pixels of room for the title
    // bar's buttons.
    dialog.setMinimumWidth(metrics.horizontalAdvance(title) + 8 * metrics.averageCharWidth() + 100);
    if (Prompts::instance().execDialog(dialog) == QDialog::Accepted)
        insertTable(rows->value(), columns->value());
}

void RichTableCommands::insertTable(int rows, int columns)
{
    QTextCursor cursor = editor_.textCursor();
    if (!editor_.canChange(cursor))
        return;
    // Clamped again, because callers other than the dialog can pass any counts.
    rows = std::clamp(rows, 1, maxRows);
    columns = std::clamp(columns, 1, maxColumns);
    cursor.beginEditBlock();
    // A selection is replaced by the table.
    cursor.removeSelectedText();
    // In an empty paragraph the table takes the paragraph's place (Qt would keep it above the
    // table), as in the RTF it is stored as.
    const QTextBlock block = cursor.block();
    // Applies only to an empty paragraph (length 1 is just its separator) that is not the first,
    // follows a paragraph end and is not a list item.
    if (block.length() == 1 && block.position() > 0 &&
        editor_.document()->characterAt(block.position() - 1) == QChar::ParagraphSeparator && !block.textList()) {
        // The empty paragraph takes the previous one's formats; deleting its separator then merges
        // it into that paragraph, and the table goes after it.
        cursor.setBlockFormat(block.previous().blockFormat());
        cursor.setBlockCharFormat(block.previous().charFormat());
        cursor.deletePreviousChar();
    }
    QTextTable* table = cursor.insertTable(rows, columns, newTableFormat(columns));
    cursor.endEditBlock();
    // The caret moves into the first cell of the new table.
    editor_.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void RichTableCommands::insertRow(bool below)
{
    QTextTable* table = currentTable();
    if (!table || !editor_.canChange(editor_.textCursor()))
        return;
    const QTextTableCell cell = table->cellAt(editor_.textCursor());
    // Below means after the cell's full span. Example: a cell at row 2 spanning 2 rows inserts at
    // row 4.
    table->insertRows(below ? cell.row() + cell.rowSpan() : cell.row(), 1);
}

void RichTableCommands::insertColumn(bool right)
{
    QTextTable* table = currentTable();
    if (!table || !editor_.canChange(editor_.textCursor()) || table->columns() >= maxColumns)
        return;
    const QTextTableCell cell = table->cellAt(editor_.textCursor());
    const int at = right ? cell.column() + cell.columnSpan() : cell.column();
    table->insertColumns(at, 1);
    // The new column takes its share of the width.
    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (!widths.isEmpty()) {
        // Percentage widths are shared out again. Example: three at 33.3% become four at 25%.
        // Other widths copy the caret cell's column width, and value() gives a default length when
        // that index is missing.
        if (widths.front().type() == QTextLength::PercentageLength) {
            widths.clear();
            for (int i = 0; i < table->columns(); ++i)
                widths.append(QTextLength(QTextLength::PercentageLength, 100.0 / table->columns()));
        } else {
            widths.insert(std::min<qsizetype>(at, widths.size()), widths.value(cell.column()));
        }
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
}

void RichTableCommands::deleteRows()
{
    QTextTable* table = currentTable();
    QTextCursor cursor = editor_.textCursor();
    if (!table || !editor_.canChange(cursor))
        return;
    int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
    cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    // selectedTableCells fills the counts only for a multi-cell selection; otherwise the caret's
    // own row is used.
    if (!cursor.hasComplexSelection()) {
        const QTextTableCell cell = table->cellAt(cursor);
        firstRow = cell.row();
        rows = 1;
    }
    // When every row would go, the whole table is selected from just before its first cell to just
    // after its last, and removed.
    if (rows >= table->rows()) {
        cursor.beginEditBlock();
        cursor.setPosition(table->firstPosition() - 1);
        cursor.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
    } else {
        table->removeRows(firstRow, rows);
    }
}

void RichTableCommands::deleteColumns()
{
    QTextTable* table = currentTable();
    QTextCursor cursor = editor_.textCursor();
    if (!table || !editor_.canChange(cursor))
        return;
    int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
    cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    if (!cursor.hasComplexSelection()) {
        firstColumn = table->cellAt(cursor).column();
        columns = 1;
    }
    // Deleting every column hands over to deleteRows, which removes the selected rows, or the
    // whole table when those are all its rows.
    if (columns >= table->columns()) {
        deleteRows();
        return;
    }
    QTextTableFormat format = table->format();
    // Widths are read before the removal and trimmed at the same index. Example: [20, 30, 50]
    // without column 1 gives [20, 50]; percentages are not rescaled.
    QList<QTextLength> widths = format.columnWidthConstraints();
    table->removeColumns(firstColumn, columns);
    if (widths.size() > firstColumn) {
        widths.remove(firstColumn, std::min<qsizetype>(columns, widths.size() - firstColumn));
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
}

void RichTableCommands::mergeCells()
{
    QTextTable* table = currentTable();
    const QTextCursor cursor = editor_.textCursor();
    // Merging needs a selection spanning several cells.
    if (!table || !cursor.hasComplexSelection() || !editor_.canChange(cursor))
        return;
    table->mergeCells(cursor);
    // Qt's layout asks to repaint the merged text only, not the borders that went.
    editor_.viewport()->update();
}

void RichTableCommands::splitCell()
{
    QTextTable* table = currentTable();
    if (!table || !editor_.canChange(editor_.textCursor()))
        return;
    const QTextTableCell cell = table->cellAt(editor_.textCursor());
    // Only merged cells can be split; each is split back into 1-by-1 cells.
    if (cell.rowSpan() == 1 && cell.columnSpan() == 1)
        return;
    table->splitCell(cell.row(), cell.column(), 1, 1);
    editor_.viewport()->update();
}

// Returns false only outside a table, leaving the key to other handlers.
bool RichTableCommands::moveToCell(bool forward)
{
    QTextTable* table = currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(editor_.textCursor());
    int row = cell.row();
    // Example in a 2-by-2 table: forward from (1, 1) gives column 2, which wraps to row 2, column
    // 0. That row is past the end, so a row is appended if the text may change.
    int column = forward ? cell.column() + cell.columnSpan() : cell.column() - 1;
    if (column >= table->columns()) {
        ++row;
        column = 0;
    } else if (column < 0) {
        --row;
        column = table->columns() - 1;
    }
    // Going back from the first cell stays put but still counts as handled.
    if (row < 0)
        return true;
    if (row >= table->rows()) {
        if (!editor_.canChange(editor_.textCursor()))
            return true;
        table->appendRows(1);
    }
    const QTextTableCell next = table->cellAt(row, column);
    QTextCursor cursor = next.firstCursorPosition();
    // The target cell's whole content is selected, so typing replaces it.
    cursor.setPosition(next.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    editor_.setTextCursor(cursor);
    return true;
}

} // namespace nw::gui
