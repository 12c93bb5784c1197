/*
 * Builds a row filter from a chosen sheet column, a condition and a value, and hands it back
 * through ask. The constructor fills the column list from row 0's display text and the sheet's
 * column indexes, and fills the value's completer from the distinct texts of the chosen column.
 * Each change of column, condition or value rebuilds the filter through chosen() and counts the
 * data rows it keeps; OK is enabled only while that filter is active. Show All sets showAll_, so
 * filter() returns a default SheetRowFilter in place of the chosen one. The dialog holds cells_ by
 * reference, so the sheet must outlive it.
 */
#include "SheetQueryDialog.h"

#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"
#include "types/spreadsheet/FormulaReference.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace nw::gui {

namespace {

// Enough to cover what a column holds without flooding the suggestion list.
constexpr int maxSuggestions = 200;

} // namespace

SheetQueryDialog::SheetQueryDialog(const SheetCells& cells, SheetDisplayText displayText, const SheetRowFilter& current,
                                   int column, QString decimalPoint, QWidget* parent)
    : QDialog(parent), cells_(cells), displayText_(std::move(displayText)), decimalPoint_(std::move(decimalPoint))
{
    setObjectName(QStringLiteral("SheetQuery"));
    setWindowTitle(QStringLiteral("Query"));
    setModal(true);

    cmbColumn_ = new QComboBox(this);
    cmbColumn_->setObjectName(QStringLiteral("cmbColumn"));
    // Column 0 is skipped. Each item's data is the sheet column index, so findData and chosen()
    // work on sheet columns, not on positions in the list; a blank header shows the letters alone.
    for (int each = 1; each < cells_.columnCount(); ++each) {
        const QString header = displayText_(0, each).simplified();
        const QString letters = columnName(each);
        cmbColumn_->addItem(header.isEmpty() ? letters : QStringLiteral("%1 (%2)").arg(header, letters), each);
    }
    cmbCondition_ = new QComboBox(this);
    cmbCondition_->setObjectName(QStringLiteral("cmbCondition"));
    // Item data is the condition's int value, which lets findData(int(current.condition())) below
    // select the query in force.
    for (int each = 0; each < SheetRowFilter::conditionCount; ++each)
        cmbCondition_->addItem(SheetRowFilter::conditionName(SheetRowFilter::Condition(each)), each);
    edtValue_ = new QLineEdit(this);
    edtValue_->setObjectName(QStringLiteral("edtValue"));
    edtValue_->setClearButtonEnabled(true);
    suggestions_ = new QStringListModel(this);
    auto* completer = new QCompleter(suggestions_, this);
    // Case-insensitive contains matching: typing part of a value offers every suggestion that
    // holds it anywhere.
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    edtValue_->setCompleter(completer);
    lblMatches_ = new QLabel(this);
    lblMatches_->setObjectName(QStringLiteral("lblMatches"));

    btnOK_ = namedButton(this, QStringLiteral("OK"), "btnOK");
    btnOK_->setDefault(true);
    btnShowAll_ = namedButton(this, QStringLiteral("Show &All"), "btnShowAll");
    btnShowAll_->setToolTip(QStringLiteral("End the query and show every row"));
    btnCancel_ = namedButton(this, QStringLiteral("Cancel"), "btnCancel");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Column:"), cmbColumn_);
    form->addRow(QStringLiteral("C&ondition:"), cmbCondition_);
    form->addRow(QStringLiteral("&Value:"), edtValue_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnShowAll_);
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Show only the rows where"), this));
    layout->addLayout(form);
    layout->addWidget(lblMatches_);
    layout->addLayout(buttons);

    setMinimumWidth(320);

    const int start = current.isActive() ? current.column() : column;
    // findData gives -1 when the start column has no item, for example column 0; std::max then
    // picks the first item, which is column 1.
    cmbColumn_->setCurrentIndex(std::max(cmbColumn_->findData(start), 0));
    if (current.isActive()) {
        cmbCondition_->setCurrentIndex(cmbCondition_->findData(int(current.condition())));
        edtValue_->setText(current.value());
    }
    // Called directly because the connections below are not made yet, so setting the starting
    // column and value above triggered neither of them.
    fillSuggestions();
    updateMatches();

    connect(cmbColumn_, &QComboBox::currentIndexChanged, this, [this] {
        fillSuggestions();
        updateMatches();
    });
    connect(cmbCondition_, &QComboBox::currentIndexChanged, this, &SheetQueryDialog::updateMatches);
    connect(edtValue_, &QLineEdit::textChanged, this, &SheetQueryDialog::updateMatches);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting here, not rejecting, makes ask return an inactive filter rather than std::nullopt.
    connect(btnShowAll_, &QPushButton::clicked, this, [this] {
        showAll_ = true;
        accept();
    });
    edtValue_->setFocus(Qt::OtherFocusReason);
}

SheetRowFilter SheetQueryDialog::chosen() const
{
    // With an empty column list, currentData() is invalid and toInt() gives 0.
    const int column = cmbColumn_->currentData().toInt();
    const auto condition = SheetRowFilter::Condition(cmbCondition_->currentData().toInt());
    return SheetRowFilter(column, condition, edtValue_->text(), decimalPoint_);
}

SheetRowFilter SheetQueryDialog::filter() const
{
    return showAll_ ? SheetRowFilter() : chosen();
}

void SheetQueryDialog::fillSuggestions()
{
    const int column = cmbColumn_->currentData().toInt();
    QStringList values;
    QSet<QString> seen;
    // Row 0 holds the headers and is skipped. The scan stops once maxSuggestions distinct texts
    // are collected, and it yields nothing for column 0.
    for (int row = 1; row < cells_.rowCount() && values.size() < maxSuggestions && column > 0; ++row) {
        const QString shown = displayText_(row, column).trimmed();
        // Duplicates are compared in lower case and the first spelling is kept: "Apple" in row 2
        // and "apple" in row 5 give only "Apple".
        if (!shown.isEmpty() && !seen.contains(shown.toLower())) {
            seen.insert(shown.toLower());
            values << shown;
        }
    }
    // Sorting comes after collecting, so the 200 kept are the first distinct texts in row order,
    // not the alphabetically first.
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    suggestions_->setStringList(values);
}

void SheetQueryDialog::updateMatches()
{
    const SheetRowFilter query = chosen();
    // Data rows only, excluding row 0; std::max keeps an empty sheet at 0 rather than -1.
    const int rows = std::max(cells_.rowCount() - 1, 0);
    int kept = 0;
    for (int row = 1; row < cells_.rowCount(); ++row)
        kept += query.matches(row, displayText_) ? 1 : 0;
    // One data row gives "0 of 1 row matches." or "1 of 1 row matches."; five rows with two kept
    // gives "2 of 5 rows match.".
    lblMatches_->setText(rows == 1 ? QStringLiteral("%1 of 1 row matches.").arg(kept)
                                   : QStringLiteral("%1 of %2 rows match.").arg(kept).arg(rows));
    btnOK_->setEnabled(query.isActive());
}

std::optional<SheetRowFilter> SheetQueryDialog::ask(QWidget* parent, const SheetCells& cells,
                                                    SheetDisplayText displayText, const SheetRowFilter& current,
                                                    int column, const QString& decimalPoint)
{
    // The dialog lives on the stack and borrows cells, so it is gone before the caller's sheet can
    // change.
    SheetQueryDialog dialog(cells, std::move(displayText), current, column, decimalPoint, parent);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.filter();
}

} // namespace nw::gui
