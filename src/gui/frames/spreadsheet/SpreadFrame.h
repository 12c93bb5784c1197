#pragma once

#include "gui/EscapeToTray.h"
#include "gui/frames/StoredItemFrame.h"
#include "types/spreadsheet/SheetClipboard.h"
#include "types/spreadsheet/SpreadExchange.h"
#include "types/spreadsheet/SpreadStorage.h"

#include <functional>
#include <memory>

class QCheckBox;
class QIcon;
class QLineEdit;
class QMenu;
class QToolButton;

namespace nw {
struct Recalculation;
}

namespace nw::gui {

class SheetDialogCommands;
class SheetFileCommands;
class SheetFitting;
class SheetModel;
class SheetView;

// The editor of spreadsheet items: the grid, the formula box above it and the "Save" box. The
// cells of the shown sheet are written to their member when the sheet is stored; the widths of
// every sheet go into the shared part, which reaches the package at the package save.
class SpreadFrame : public StoredItemFrame
{
    Q_OBJECT

public:
    explicit SpreadFrame(const FrameContext& context, QWidget* parent = nullptr);
    ~SpreadFrame() override;

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    void ClearEditor() override;

    void ClearGrid();
    void Recalculate();

    // The row and column commands act on the grid's current cell.
    void insertRow();
    void deleteRow();
    void insertColumn();
    void deleteColumn();

    // The clipboard commands act on the selected range, or the current cell without one.
    void cutCells();
    void copyCells();
    void pasteCells();
    void deleteCells();
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) on the grid; a cell editor keeps its own.
    void undo();
    void redo();
    // The current row's cells from column 1 on become the header texts.
    void copyRowToHeader();

    void exportSheet(SpreadExchange::Kind kind);
    void importSheet(SpreadExchange::Kind kind);
    void defaultFontChosen(const QFont& font) override;

    SheetModel& model() const { return *model_; }

protected:
    Outcome storeShownItem(const TNodeData& item) override;
    QString itemNoun() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command a key gives on the grid, taken before the main window's keys; none: empty.
    std::function<void()> gridCommandFor(const QKeyEvent* event);
    bool handleGridKey(QKeyEvent* event);
    void showCurrentCellText();
    void formulaEntered();
    void reportFormulaError(const nw::Recalculation& result);
    void applyColumnWidths();
    void setCurrentCell(int row, int column);
    void buildMenus();
    QToolButton* exchangeButton(const QString& name, const QString& hint, const QIcon& icon, QMenu* menu,
                                const std::function<void()>& inCsv);
    CellRange selectedRange() const;
    // Columns as wide as their longest text (at least the default), rows as high as their
    // wrapped texts, column 0 at its fixed width: after a paste or an import without layout.
    void fitSizesToTexts();

    SpreadStorage storage_;
    SheetModel* model_;
    SheetView* grdSpread_;
    QLineEdit* edtSpread_;
    QMenu* popSpread_ = nullptr;
    QMenu* popExport_ = nullptr;
    QMenu* popImport_ = nullptr;
    std::unique_ptr<SheetFileCommands> files_;
    std::unique_ptr<SheetFitting> fitting_;
    std::unique_ptr<SheetDialogCommands> dialogs_;
    EscapeToTray escapeToTray_; // an Escape that closed a cell editor never hides the window
};

} // namespace nw::gui
