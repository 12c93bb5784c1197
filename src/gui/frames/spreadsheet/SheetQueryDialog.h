#pragma once

#include "types/spreadsheet/SheetDisplayText.h"
#include "types/spreadsheet/SheetRowFilter.h"

#include "types/spreadsheet/SheetCells.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

namespace nw::gui {

// "Query": shows only the rows of the sheet whose cell in a chosen column meets a condition.
// The column is chosen by its header text or letter; the value field suggests what the column
// holds, and a line tells how many rows the query keeps while it is typed. "Show all" ends the
// query.
class SheetQueryDialog : public QDialog
{
    Q_OBJECT

public:
    // `current` is the query in force (an inactive one when every row shows); without one the
    // dialog starts on `column` (the grid's current column).
    SheetQueryDialog(const SheetCells& cells, SheetDisplayText displayText, const SheetRowFilter& current, int column,
                     QString decimalPoint, QWidget* parent = nullptr);

    // The query chosen; an inactive one after "Show all".
    SheetRowFilter filter() const;

    // Runs the dialog through Prompts. Empty when cancelled; an inactive filter after "Show all".
    static std::optional<SheetRowFilter> ask(QWidget* parent, const SheetCells& cells, SheetDisplayText displayText,
                                             const SheetRowFilter& current, int column, const QString& decimalPoint);

private:
    SheetRowFilter chosen() const;
    void fillSuggestions();
    void updateMatches();

    const SheetCells& cells_;
    SheetDisplayText displayText_;
    QString decimalPoint_;
    bool showAll_ = false;

    QComboBox* cmbColumn_;
    QComboBox* cmbCondition_;
    QLineEdit* edtValue_;
    QLabel* lblMatches_;
    QPushButton* btnOK_;
    QPushButton* btnShowAll_;
    QPushButton* btnCancel_;
    QStringListModel* suggestions_;
};

} // namespace nw::gui
