/*
 * Builds the search dialog, or the replace dialog, from a SyntaxSearchState and reads the user's
 * choices back into one. Each text has an editable combo box filled from its history, and the
 * options are shown as check boxes and a pair of direction buttons. state() starts from the state
 * the dialog was opened with, so any field the dialog does not show passes through unchanged.
 * effectiveState() differs from it only in "Selected text only", which it takes from the box as
 * shown. Both are meant to be read after the dialog is confirmed.
 */
#include "SyntaxSearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// The history is added before the edit text is set because adding items to an editable combo box
// puts the first item into the edit field. NoInsert keeps pressing Enter from adding the typed
// text to the list; the history is rebuilt in state() instead.
QComboBox* historyBox(const char* name, const QString& text, const QStringList& history, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(history);
    box->setEditText(text);
    box->setMinimumWidth(260);
    return box;
}

QCheckBox* option(const char* name, const QString& caption, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

} // namespace

// The mode sets the object name, the title and whether the replace field exists. In Search mode
// cbReplaceText_ stays nullptr, and state() reads it only in Replace mode.
SyntaxSearchDialog::SyntaxSearchDialog(Mode mode, const SyntaxSearchState& state, bool hasSelection, QWidget* parent)
    : QDialog(parent), mode_(mode), initial_(state)
{
    setObjectName(mode == Search ? QStringLiteral("TTextSearchDialog1") : QStringLiteral("TTextReplaceDialog"));
    setWindowTitle(mode == Search ? QStringLiteral("Search Text") : QStringLiteral("Replace text"));
    auto* texts = new QFormLayout;
    cbSearchText_ = historyBox("cbSearchText", state.searchText, state.searchHistory, this);
    texts->addRow(QStringLiteral("&Search for:"), cbSearchText_);
    if (mode == Replace) {
        cbReplaceText_ = historyBox("cbReplaceText", state.replaceText, state.replaceHistory, this);
        texts->addRow(QStringLiteral("&Replace with:"), cbReplaceText_);
    }

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    cbSearchCaseSensitive_ =
        option("cbSearchCaseSensitive", QStringLiteral("C&ase sensitivity"), state.caseSensitive, options);
    cbSearchWholeWords_ = option("cbSearchWholeWords", QStringLiteral("&Whole words only"), state.wholeWords, options);
    cbSearchFromCursor_ = option("cbSearchFromCursor", QStringLiteral("Search from &caret"), state.fromCaret, options);
    // The box is ticked only when the saved state asks for it and the editor has a selection. A
    // disabled box therefore always shows unticked.
    cbSearchSelectedOnly_ = option("cbSearchSelectedOnly", QStringLiteral("&Selected text only"),
                                   state.selectedOnly && hasSelection, options);
    if (!hasSelection) {
        cbSearchSelectedOnly_->setEnabled(false);
        cbSearchSelectedOnly_->setToolTip(QStringLiteral("Select text in the editor to search only there."));
    }
    // Always off when the dialog opens.
    cbRegularExpression_ = option("cbRegularExpression", QStringLiteral("&Regular expression"), false, options);
    auto* optionLayout = new QVBoxLayout(options);
    for (QCheckBox* each : {cbSearchCaseSensitive_, cbSearchWholeWords_, cbSearchFromCursor_, cbSearchSelectedOnly_,
                            cbRegularExpression_})
        optionLayout->addWidget(each);

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    forward_ = new QRadioButton(QStringLiteral("&Forward"), direction);
    backward_ = new QRadioButton(QStringLiteral("&Backward"), direction);
    (state.backward ? backward_ : forward_)->setChecked(true);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(forward_);
    directionLayout->addWidget(backward_);
    directionLayout->addStretch();

    auto* groups = new QHBoxLayout;
    groups->addWidget(options);
    groups->addWidget(direction);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter in a text field accepts the dialog through the default button.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

SyntaxSearchState SyntaxSearchDialog::state() const
{
    // Fields with no widget, such as anything state() does not assign, keep the values in
    // initial_.
    SyntaxSearchState state = initial_;
    state.backward = backward_->isChecked();
    state.caseSensitive = cbSearchCaseSensitive_->isChecked();
    state.wholeWords = cbSearchWholeWords_->isChecked();
    state.fromCaret = cbSearchFromCursor_->isChecked();
    // A disabled box shows the forced-off value, not the user's choice, so the remembered value
    // from initial_ is kept. For example, with selectedOnly true and no selection, the box is
    // greyed and unticked, state().selectedOnly stays true, and effectiveState().selectedOnly is
    // false.
    if (cbSearchSelectedOnly_->isEnabled())
        state.selectedOnly = cbSearchSelectedOnly_->isChecked();
    state.regularExpression = cbRegularExpression_->isChecked();
    state.searchText = cbSearchText_->currentText();
    // The history is rebuilt from the one the dialog opened with, so that the current text comes
    // first.
    state.searchHistory = SyntaxSearchState::withFirst(initial_.searchHistory, state.searchText);
    if (mode_ == Replace) {
        state.replaceText = cbReplaceText_->currentText();
        state.replaceHistory = SyntaxSearchState::withFirst(initial_.replaceHistory, state.replaceText);
    }
    return state;
}

SyntaxSearchState SyntaxSearchDialog::effectiveState() const
{
    SyntaxSearchState effective = state();
    // Reads the box as shown, which is unticked whenever it is disabled, so the search never
    // limits itself to a selection that does not exist.
    effective.selectedOnly = cbSearchSelectedOnly_->isChecked();
    return effective;
}

} // namespace nw::gui
