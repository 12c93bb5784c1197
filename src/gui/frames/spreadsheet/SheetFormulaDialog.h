#pragma once

#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaValues.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace nw::gui {

// "Formula": edits the formula of one cell. Beside the formula it lists what formulas can use
// (the functions, MOD, pi, the row and column aggregates and the grid's cell names), inserts the
// chosen one at the cursor, and shows the formula's result as it is typed, computed against the
// sheet's current values, or why it cannot be computed.
class SheetFormulaDialog : public QDialog
{
    Q_OBJECT

public:
    // The cell at `row`, `column` holds `text`; a formula starts as it is, a number as "=" and the
    // number, any other text as an empty formula. `values` are the sheet's current values, the
    // ones the formula reads; `cellNames` the grid's "name=reference" entries; `decimalPoint` the
    // grid's, for showing the result.
    SheetFormulaDialog(int row, int column, const QString& text, const FormulaValues& values,
                       const QStringList& cellNames, QString decimalPoint, QWidget* parent = nullptr);

    // The formula as it will be stored, starting with "=".
    QString formula() const;

    // Runs the dialog through Prompts; the new cell text when confirmed, empty when cancelled.
    static std::optional<QString> edit(QWidget* parent, int row, int column, const QString& text,
                                       const FormulaValues& values, const QStringList& cellNames,
                                       const QString& decimalPoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillList(const QStringList& cellNames);
    void addEntry(const QString& shown, const QString& inserted, const QString& description);
    void evaluate();
    void describe();
    void insertChosen();
    void insertItem(QListWidgetItem* item);

    int row_;
    int column_;
    const FormulaValues& values_;
    FormulaEvaluator evaluator_;
    QString decimalPoint_;
    // The cursor and selection of the formula field when it last lost the focus (clicking the list
    // takes the selection away).
    bool remembered_ = false;
    int rememberedStart_ = 0;
    int rememberedLength_ = 0;

    QLabel* lblCell_;
    QLineEdit* edtFormula_;
    QLabel* lblResult_;
    QListWidget* lstFunctions_;
    QLabel* lblDescription_;
    QPushButton* btnInsert_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

} // namespace nw::gui
