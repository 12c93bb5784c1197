#pragma once

#include "gui/frames/ItemFrame.h"
#include "types/spreadsheet/SpreadStorage.h"

class QCheckBox;
class QLineEdit;
class QTableView;

namespace nw {
struct Recalculation;
}

namespace nw::gui {

class SheetModel;

// The editor of spreadsheet items: the grid, the formula box above it and the "Save" box. The
// cells of the shown sheet are written to their member when the sheet is stored; the widths of
// every sheet go into the shared part, which reaches the package at the package save.
class SpreadFrame : public ItemFrame
{
    Q_OBJECT

public:
    explicit SpreadFrame(const FrameContext& context, QWidget* parent = nullptr);
    ~SpreadFrame() override;

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    bool StoreItem() override;
    void ClearEditor() override;
    void SavePart() override;
    bool isChanged() const override { return changed_; }

    // The package the part came from is gone (another package opened, a new one started).
    void ResetPart() override;
    // Writes the part into the package; false after a failure, which has been reported.
    bool savePartReported();

    void ClearGrid();
    void Recalculate();

    // The row and column commands act on the grid's current cell.
    void insertRow();
    void deleteRow();
    void insertColumn();
    void deleteColumn();

    SheetModel& model() const { return *model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleGridKey(QKeyEvent* event, bool overrideOnly);
    void showCurrentCellText();
    void formulaEntered();
    void reportFormulaError(const nw::Recalculation& result);
    void applyColumnWidths();
    void setCurrentCell(int row, int column);

    SpreadStorage storage_;
    SheetModel* model_;
    QTableView* grdSpread_;
    QLineEdit* edtSpread_;
    QCheckBox* chkSave_;
    bool changed_ = false;
    bool loadFailed_ = false; // the shown sheet could not be read: it is not written back
    bool applyingWidths_ = false;
};

} // namespace nw::gui
