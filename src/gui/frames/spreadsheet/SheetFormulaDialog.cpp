/*
 * Builds the modal formula editor for one cell: a line edit for the formula, a live result label,
 * and a list of functions, operators, aggregates and cell names. Each list item carries the text
 * it inserts and its description in item roles. Every change to the field runs the evaluator again
 * against the sheet's values, and OK is enabled only for a result or a math error. Inserting
 * replaces the field's selection, or the range the event filter remembered when the field lost
 * focus, and a function wraps that range as its argument. edit() runs the dialog and returns
 * formula().
 */
#include "SheetFormulaDialog.h"

#include "types/spreadsheet/SheetCellNames.h"

#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"
#include "types/spreadsheet/FormulaNumber.h"
#include "types/spreadsheet/FormulaReference.h"
#include "types/spreadsheet/SheetFormulaGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace nw::gui {

namespace {

enum Role
{
    // These item data roles start at Qt::UserRole so they stay clear of the list's own roles: the
    // text put into the formula, and the description shown below the list.
    InsertedRole = Qt::UserRole,
    DescriptionRole
};

QString syntaxProblem(int code)
{
    // Maps the evaluator's syntax error codes to the explanation shown after "Syntax error
    // <code>:"; any code not listed gets the general sentence.
    switch (code) {
    case FormulaResult::TooDeep:
        return QStringLiteral("the formula nests too deeply.");
    case FormulaResult::OperandExpected:
        return QStringLiteral("a number, cell, name or \"(\" was expected (is every name spelt right?).");
    case FormulaResult::OperatorOrEndExpected:
        return QStringLiteral("an operator or the end was expected.");
    case FormulaResult::OpenExpected:
        return QStringLiteral("a function name must be followed by \"(\".");
    case FormulaResult::OperatorOrCloseExpected:
        return QStringLiteral("an operator or \")\" was expected.");
    case FormulaResult::BadNumber:
        return QStringLiteral("a number cannot be read.");
    default:
        return QStringLiteral("the formula cannot be read.");
    }
}

// Where an insertion lands: a formula's "=" stays first.
int insertionPoint(const QString& text, int position)
{
    // For "=A1" a position of 0 becomes 1, so an insertion goes after the "="; text without a
    // leading "=" keeps its position.
    return text.startsWith(QLatin1Char('=')) && position < 1 ? 1 : position;
}

} // namespace

SheetFormulaDialog::SheetFormulaDialog(int row, int column, const QString& text, const FormulaValues& values,
                                       const QStringList& cellNames, QString decimalPoint, QWidget* parent)
    : QDialog(parent), row_(row), column_(column), values_(values), evaluator_(decimalPoint),
      decimalPoint_(std::move(decimalPoint))
{
    setObjectName(QStringLiteral("SheetFormula"));
    setWindowTitle(QStringLiteral("Formula"));
    setModal(true);
    evaluator_.setCellNames(cellNames);

    // The row number is shown as it is, and the column through columnName().
    QString cell = QStringLiteral("Cell %1%2").arg(columnName(column)).arg(row);
    QStringList names;
    // Collects every cell name whose reference parses to this very cell, so the label can list
    // them.
    for (const QString& entry : cellNames) {
        const SheetCellNames::Entry parts = SheetCellNames::split(entry);
        const auto reference = parseA1Reference(parts.reference);
        if (reference && reference->column == column && reference->row == row)
            names << parts.name;
    }
    if (!names.isEmpty())
        cell += QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
    lblCell_ = new QLabel(cell, this);
    lblCell_->setObjectName(QStringLiteral("lblCell"));

    edtFormula_ = new QLineEdit(this);
    edtFormula_->setObjectName(QStringLiteral("edtFormula"));
    if (isFormulaText(text))
        edtFormula_->setText(text);
    else if (parseCellNumber(text, decimalPoint_))
        edtFormula_->setText(QLatin1Char('=') + text.trimmed());
    else
        edtFormula_->setText(QStringLiteral("="));
    // The filter records the field's cursor and selection when it loses focus, and insertItem uses
    // that range later.
    edtFormula_->installEventFilter(this);

    lblResult_ = new QLabel(this);
    lblResult_->setObjectName(QStringLiteral("lblResult"));
    lblResult_->setWordWrap(true);
    lblResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lstFunctions_ = new QListWidget(this);
    lstFunctions_->setObjectName(QStringLiteral("lstFunctions"));
    lblDescription_ = new QLabel(this);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->setWordWrap(true);
    btnInsert_ = namedButton(this, QStringLiteral("&Insert"), "btnInsert");
    btnOK_ = namedButton(this, QStringLiteral("OK"), "btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = namedButton(this, QStringLiteral("Cancel"), "btnCancel");
    fillList(cellNames);

    auto* listSide = new QVBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("&Functions and names:"), this);
    listLabel->setBuddy(lstFunctions_);
    listSide->addWidget(listLabel);
    listSide->addWidget(lstFunctions_, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(lblDescription_, 1);
    listButtons->addWidget(btnInsert_, 0, Qt::AlignTop);
    listSide->addLayout(listButtons);
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(btnOK_);
    closing->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCell_);
    layout->addWidget(edtFormula_);
    layout->addWidget(lblResult_);
    layout->addLayout(listSide, 1);
    layout->addLayout(closing);

    connect(edtFormula_, &QLineEdit::textChanged, this, &SheetFormulaDialog::evaluate);
    connect(lstFunctions_, &QListWidget::currentItemChanged, this, &SheetFormulaDialog::describe);
    connect(lstFunctions_, &QListWidget::itemActivated, this, &SheetFormulaDialog::insertItem);
    connect(btnInsert_, &QPushButton::clicked, this, &SheetFormulaDialog::insertChosen);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumWidth(360);
    // fillList made the first row current before the signals were connected, so the description,
    // the Insert button, the result label and OK are set here once by hand.
    describe();
    evaluate();
    edtFormula_->setFocus(Qt::OtherFocusReason);
    // Puts the cursor after the last character without selecting anything.
    edtFormula_->end(false);
}

void SheetFormulaDialog::showEvent(QShowEvent* event)
{
    // The base class runs first; the clean-up is queued with a delay of 0 so that it runs after
    // the focus that activation brings, not before it.
    QDialog::showEvent(event);
    // The field takes the focus when the window is activated, which selects all of it; one key
    // would then replace the whole formula.
    QTimer::singleShot(0, this, [this] {
        edtFormula_->deselect();
        edtFormula_->end(false);
    });
}

void SheetFormulaDialog::addEntry(const QString& shown, const QString& inserted, const QString& description)
{
    // Passing the list as parent adds the item to lstFunctions_.
    auto* item = new QListWidgetItem(shown, lstFunctions_);
    item->setData(InsertedRole, inserted);
    item->setData(DescriptionRole, description);
    item->setToolTip(description);
}

void SheetFormulaDialog::fillList(const QStringList& cellNames)
{
    // A function entry inserts only its name and "("; insertItem sees the trailing "(", wraps the
    // selection and closes it with ")".
    const QString function = QStringLiteral("%1(");
    addEntry(QStringLiteral("ABS(x)"), function.arg(QLatin1String("ABS")), QStringLiteral("The absolute value of x."));
    addEntry(QStringLiteral("ATAN(x)"), function.arg(QLatin1String("ATAN")),
             QStringLiteral("The arc tangent of x, in radians."));
    addEntry(QStringLiteral("COS(x)"), function.arg(QLatin1String("COS")),
             QStringLiteral("The cosine of x, x in radians."));
    addEntry(QStringLiteral("EXP(x)"), function.arg(QLatin1String("EXP")), QStringLiteral("e to the power x."));
    addEntry(QStringLiteral("LN(x)"), function.arg(QLatin1String("LN")),
             QStringLiteral("The natural logarithm of x (x greater than 0)."));
    addEntry(QStringLiteral("ROUND(x)"), function.arg(QLatin1String("ROUND")),
             QStringLiteral("x rounded to a whole number; halves go to the even neighbour."));
    addEntry(QStringLiteral("SIN(x)"), function.arg(QLatin1String("SIN")),
             QStringLiteral("The sine of x, x in radians."));
    addEntry(QStringLiteral("SQR(x)"), function.arg(QLatin1String("SQR")), QStringLiteral("x squared (x * x)."));
    addEntry(QStringLiteral("SQRT(x)"), function.arg(QLatin1String("SQRT")),
             QStringLiteral("The square root of x (x not negative)."));
    addEntry(QStringLiteral("TRUNC(x)"), function.arg(QLatin1String("TRUNC")),
             QStringLiteral("The whole part of x, towards zero."));
    // MOD is inserted with a space on each side, as an operator between two operands.
    addEntry(QStringLiteral("a MOD b"), QStringLiteral(" MOD "),
             QStringLiteral("The remainder of a divided by b, both rounded to whole numbers first."));
    addEntry(QStringLiteral("pi"), QStringLiteral("pi"), QStringLiteral("The number pi, 3.14159..."));
    const QString leftOf = QStringLiteral("the cells left of the formula in its row");
    const QString above = QStringLiteral("the cells above the formula in its column");
    addEntry(QStringLiteral("sumrow"), QStringLiteral("sumrow"), QStringLiteral("The sum of %1.").arg(leftOf));
    addEntry(QStringLiteral("avgrow"), QStringLiteral("avgrow"), QStringLiteral("The average of %1.").arg(leftOf));
    addEntry(QStringLiteral("minrow"), QStringLiteral("minrow"), QStringLiteral("The smallest of %1.").arg(leftOf));
    addEntry(QStringLiteral("maxrow"), QStringLiteral("maxrow"), QStringLiteral("The largest of %1.").arg(leftOf));
    addEntry(QStringLiteral("sumcol"), QStringLiteral("sumcol"), QStringLiteral("The sum of %1.").arg(above));
    addEntry(QStringLiteral("avgcol"), QStringLiteral("avgcol"), QStringLiteral("The average of %1.").arg(above));
    addEntry(QStringLiteral("mincol"), QStringLiteral("mincol"), QStringLiteral("The smallest of %1.").arg(above));
    addEntry(QStringLiteral("maxcol"), QStringLiteral("maxcol"), QStringLiteral("The largest of %1.").arg(above));
    // Only entries with an identifier as name and a valid reference are offered, with the
    // reference shown in upper case.
    for (const QString& entry : cellNames) {
        const SheetCellNames::Entry parts = SheetCellNames::split(entry);
        if (!SheetCellNames::isIdentifier(parts.name) || !SheetCellNames::isReference(parts.reference))
            continue;
        addEntry(QStringLiteral("%1 (%2)").arg(parts.name, parts.reference.toUpper()), parts.name,
                 QStringLiteral("The cell %1, by its name.").arg(parts.reference.toUpper()));
    }
    // Makes the first entry current, so Insert has something to act on from the start.
    lstFunctions_->setCurrentRow(0);
}

QString SheetFormulaDialog::formula() const
{
    const QString text = edtFormula_->text();
    // Text that isFormulaText rejects gets a "=" put in front.
    return isFormulaText(text) ? text : QLatin1Char('=') + text;
}

void SheetFormulaDialog::evaluate()
{
    const QString text = formula();
    // Drops the first character of formula(), the "=", so only the expression is evaluated.
    const QStringView expression = QStringView(text).sliced(1);
    QString shown;
    bool fine = false;
    // A blank expression such as "=" or "=  " is not evaluated and leaves OK disabled.
    if (expression.trimmed().isEmpty()) {
        shown = QStringLiteral("Type a formula, such as =A1*2.");
    } else {
        // The cell's own column and row are passed because the row and column aggregates read the
        // cells left of it and above it.
        const FormulaResult result = evaluator_.evaluate(expression, column_, row_, values_);
        switch (result.outcome) {
        case FormulaResult::Value:
            shown = QStringLiteral("Result: %1").arg(formatValue(result.value, decimalPoint_));
            fine = true;
            break;
        // A math error is accepted because the formula can be read; the message names the value
        // the cell will show instead.
        case FormulaResult::MathError:
            shown = QStringLiteral("Math error: a value is out of range (such as a division by 0); the cell will show "
                                   "%1.")
                        .arg(formatValue(0, decimalPoint_));
            fine = true;
            break;
        case FormulaResult::SyntaxError:
            shown = QStringLiteral("Syntax error %1: %2").arg(result.errorCode).arg(syntaxProblem(result.errorCode));
            break;
        }
    }
    lblResult_->setText(shown);
    // A formula that cannot be read would stop every recalculation of the sheet.
    btnOK_->setEnabled(fine);
}

void SheetFormulaDialog::describe()
{
    const QListWidgetItem* item = lstFunctions_->currentItem();
    // With no current item the description is cleared and Insert is disabled.
    lblDescription_->setText(item ? item->data(DescriptionRole).toString() : QString());
    btnInsert_->setEnabled(item != nullptr);
}

void SheetFormulaDialog::insertChosen()
{
    insertItem(lstFunctions_->currentItem());
}

void SheetFormulaDialog::insertItem(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString inserted = item->data(InsertedRole).toString();
    QString text = edtFormula_->text();
    int start = edtFormula_->cursorPosition();
    int length = 0;
    // The range is chosen in this order: the live selection; else, when the field lacks focus
    // (after a click in the list or on Insert), the range remembered at focus loss; else the bare
    // cursor.
    if (edtFormula_->hasSelectedText()) {
        start = edtFormula_->selectionStart();
        length = int(edtFormula_->selectedText().size());
    } else if (remembered_ && !edtFormula_->hasFocus()) {
        start = rememberedStart_;
        length = rememberedLength_;
    }
    // The start moves past a leading "=" and stays within the text; the length is cut so start
    // plus length stays in the text.
    start = std::clamp(insertionPoint(text, start), 0, int(text.size()));
    length = std::clamp(length, 0, int(text.size()) - start);
    const QString selected = text.mid(start, length);
    // A function takes the selection as its argument; the cursor lands where the argument goes.
    QString replacement = inserted;
    int cursor = start + int(inserted.size());
    // Take "=A1*2" with "A1" selected (start 1, length 2) and "SQRT(" chosen: the result is
    // "=SQRT(A1)*2" with the cursor at 9, after ")". With only the cursor at 1 the result is
    // "=SQRT()A1*2" with the cursor at 6, between the brackets.
    if (inserted.endsWith(QLatin1Char('('))) {
        replacement = inserted + selected + QLatin1Char(')');
        cursor = selected.isEmpty() ? start + int(inserted.size()) : start + int(replacement.size());
    }
    text.replace(start, length, replacement);
    edtFormula_->setText(text);
    edtFormula_->setCursorPosition(cursor);
    // The remembered range is spent; focus goes back to the field so typing goes on at the new
    // cursor.
    remembered_ = false;
    edtFormula_->setFocus(Qt::OtherFocusReason);
}

bool SheetFormulaDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtFormula_) {
        if (event->type() == QEvent::FocusOut) {
            // Seen before the field drops its selection.
            remembered_ = true;
            // With nothing selected, the cursor is remembered with a length of 0.
            rememberedStart_ =
                edtFormula_->hasSelectedText() ? edtFormula_->selectionStart() : edtFormula_->cursorPosition();
            rememberedLength_ = int(edtFormula_->selectedText().size());
        } else if (event->type() == QEvent::FocusIn) {
            // Once the field has focus again, its own selection is the current one.
            remembered_ = false;
        }
    }
    // The base result is returned, so the field still gets every event.
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> SheetFormulaDialog::edit(QWidget* parent, int row, int column, const QString& text,
                                                const FormulaValues& values, const QStringList& cellNames,
                                                const QString& decimalPoint)
{
    SheetFormulaDialog dialog(row, column, text, values, cellNames, decimalPoint, parent);
    // Any result other than Accepted, closing the window included, counts as cancelled and gives
    // nullopt.
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.formula();
}

} // namespace nw::gui
