/*
 * Edits a working copy of the "name=reference" list. The tree shows each entry split into name and
 * cell, and selecting a row copies that entry into the two fields. Add, Change and Remove write
 * the fields back into entries_ and rebuild the tree through refill(). Each write goes through
 * refuse(), which asks SheetCellNames for a problem and shows a warning instead of storing. OK
 * first takes in whatever is still typed through takePending(), so the dialog closes only once
 * that text is stored or left blank; the caller gets the list only through edit() after
 * acceptance.
 */
#include "SheetNamesDialog.h"

#include "types/spreadsheet/SheetCellNames.h"

#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// Shared by the window title and by every warning refuse() shows.
const QString title = QStringLiteral("Cell Names");

} // namespace

SheetNamesDialog::SheetNamesDialog(const QStringList& entries, QWidget* parent) : QDialog(parent), entries_(entries)
{
    setObjectName(QStringLiteral("SheetCellNames"));
    setWindowTitle(title);
    setModal(true);

    lstNames_ = new QTreeWidget(this);
    lstNames_->setObjectName(QStringLiteral("lstNames"));
    lstNames_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Cell")});
    lstNames_->setRootIsDecorated(false);
    lstNames_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNames_->header()->setStretchLastSection(true);

    edtName_ = new QLineEdit(this);
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtName_->setPlaceholderText(QStringLiteral("total"));
    edtReference_ = new QLineEdit(this);
    edtReference_->setObjectName(QStringLiteral("edtReference"));
    edtReference_->setPlaceholderText(QStringLiteral("D12"));

    btnAdd_ = namedButton(this, QStringLiteral("&Add"), "btnAdd");
    btnChange_ = namedButton(this, QStringLiteral("C&hange"), "btnChange");
    btnRemove_ = namedButton(this, QStringLiteral("&Remove"), "btnRemove");
    btnOK_ = namedButton(this, QStringLiteral("OK"), "btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = namedButton(this, QStringLiteral("Cancel"), "btnCancel");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), edtName_);
    form->addRow(QStringLiteral("&Cell:"), edtReference_);
    auto* editing = new QHBoxLayout;
    editing->addWidget(btnAdd_);
    editing->addWidget(btnChange_);
    editing->addWidget(btnRemove_);
    editing->addStretch();
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(btnOK_);
    closing->addWidget(btnCancel_);
    auto* hint = new QLabel(QStringLiteral("Formulas may use a name in place of its cell, as in =total*2."), this);
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstNames_, 1);
    layout->addLayout(form);
    layout->addLayout(editing);
    layout->addWidget(hint);
    layout->addLayout(closing);

    connect(lstNames_, &QTreeWidget::itemSelectionChanged, this, &SheetNamesDialog::showSelected);
    connect(edtName_, &QLineEdit::textChanged, this, &SheetNamesDialog::updateButtons);
    connect(edtReference_, &QLineEdit::textChanged, this, &SheetNamesDialog::updateButtons);
    connect(btnAdd_, &QPushButton::clicked, this, &SheetNamesDialog::addEntry);
    connect(btnChange_, &QPushButton::clicked, this, &SheetNamesDialog::changeEntry);
    connect(btnRemove_, &QPushButton::clicked, this, &SheetNamesDialog::removeEntry);
    connect(btnOK_, &QPushButton::clicked, this, [this] {
        if (takePending())
            accept();
    });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Starting with the first entry selected fills the fields with it; an empty list leaves them
    // blank for a new name.
    refill(entries_.isEmpty() ? -1 : 0);
    edtName_->setFocus(Qt::OtherFocusReason);
}

// Gives -1 when nothing is selected; with single selection the first selected item is the only
// one.
int SheetNamesDialog::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lstNames_->selectedItems();
    return selected.isEmpty() ? -1 : lstNames_->indexOfTopLevelItem(selected.first());
}

void SheetNamesDialog::refill(int selected)
{
    {
        // Without the blocker, clearing and refilling would fire itemSelectionChanged while the
        // tree and entries_ disagree; showSelected() runs once at the end instead.
        const QSignalBlocker blocker(lstNames_);
        lstNames_->clear();
        for (const QString& entry : std::as_const(entries_)) {
            const SheetCellNames::Entry parts = SheetCellNames::split(entry);
            lstNames_->addTopLevelItem(new QTreeWidgetItem(QStringList{parts.name, parts.reference}));
        }
        // An index out of range, such as -1 after the last entry is removed, leaves nothing
        // selected.
        if (selected >= 0 && selected < entries_.size())
            lstNames_->setCurrentItem(lstNames_->topLevelItem(selected));
    }
    showSelected();
}

void SheetNamesDialog::showSelected()
{
    const int row = selectedRow();
    // With no selection the fields keep their text, so a name typed but not yet added survives a
    // refill.
    if (row >= 0) {
        const SheetCellNames::Entry parts = SheetCellNames::split(entries_[row]);
        edtName_->setText(parts.name);
        edtReference_->setText(parts.reference);
    }
    updateButtons();
}

void SheetNamesDialog::updateButtons()
{
    const int row = selectedRow();
    // Either field counts, so a name without a cell can still be added and is then refused with a
    // message rather than a greyed-out button.
    const bool typed = !edtName_->text().trimmed().isEmpty() || !edtReference_->text().trimmed().isEmpty();
    btnAdd_->setEnabled(typed);
    btnChange_->setEnabled(row >= 0 && typed);
    btnRemove_->setEnabled(row >= 0);
}

bool SheetNamesDialog::refuse(const QString& name, const QString& reference, int replacing)
{
    // `replacing` is the index of the entry being changed, so it is not checked against itself; -1
    // for a new entry.
    const QString problem = SheetCellNames::problem(name, reference, entries_, replacing);
    if (problem.isEmpty())
        return false;
    Prompts::instance().warning(this, title, problem);
    // Checking again with the reference replaced by "A1" shows which field is at fault: if the
    // problem goes away, the reference gets the focus, otherwise the name.
    QLineEdit* field =
        SheetCellNames::problem(name, QStringLiteral("A1"), entries_, replacing).isEmpty() ? edtReference_ : edtName_;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return true;
}

bool SheetNamesDialog::addEntry()
{
    const QString name = edtName_->text();
    const QString reference = edtReference_->text();
    if (refuse(name, reference, -1))
        return false;
    entries_ << SheetCellNames::join(name, reference);
    refill(int(entries_.size()) - 1);
    return true;
}

bool SheetNamesDialog::changeEntry()
{
    const int row = selectedRow();
    // Reached with no selection from takePending(); the typed text then becomes a new entry.
    if (row < 0)
        return addEntry();
    const QString name = edtName_->text();
    const QString reference = edtReference_->text();
    if (refuse(name, reference, row))
        return false;
    entries_[row] = SheetCellNames::join(name, reference);
    refill(row);
    return true;
}

void SheetNamesDialog::removeEntry()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    entries_.removeAt(row);
    // Without clearing, removing the only entry would leave its text in the fields, and OK would
    // add it again through takePending().
    edtName_->clear();
    edtReference_->clear();
    // Keeps the selection at the same place: removing row 2 of 3 selects the new last row 1;
    // removing the only entry gives -1 and selects nothing.
    refill(std::min(row, int(entries_.size()) - 1));
}

bool SheetNamesDialog::takePending()
{
    const QString name = edtName_->text().trimmed();
    const QString reference = edtReference_->text().trimmed();
    // Blank fields leave nothing pending, so OK closes without a check.
    if (name.isEmpty() && reference.isEmpty())
        return true;
    const int row = selectedRow();
    if (row >= 0) {
        const SheetCellNames::Entry shown = SheetCellNames::split(entries_[row]);
        // Fields still showing the selected entry unchanged are not a pending change.
        if (shown.name == name && shown.reference == reference)
            return true;
        return changeEntry();
    }
    return addEntry();
}

std::optional<QStringList> SheetNamesDialog::edit(QWidget* parent, const QStringList& entries)
{
    SheetNamesDialog dialog(entries, parent);
    // Cancel or closing the window discards the working list.
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.entries();
}

} // namespace nw::gui
