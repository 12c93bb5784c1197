/*
 * Builds the modeless find and replace dialogs and runs their searches on the bound editor's
 * document with QTextDocument::find. Find mode has one text field and Find Next. Replace mode adds
 * a replacement field and Replace and Replace All buttons, which edit through
 * RichEditor::replaceText so protected occurrences are left alone. Every change of the find field
 * is copied into one function-local static string, so a dialog started later proposes the last
 * text searched for in any dialog.
 */
#include "RichFindDialog.h"
#include "RichEditor.h"

#include "gui/Prompts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// One string for every dialog in the process, created on first use.
QString& sharedSearchText()
{
    static QString text;
    return text;
}

} // namespace

RichFindDialog::RichFindDialog(RichEditor& editor, Mode mode, QWidget* parent)
    : QDialog(parent), editor_(editor), mode_(mode)
{
    setObjectName(mode == Find ? QStringLiteral("FindDialog1") : QStringLiteral("ReplaceDialog1"));
    setWindowTitle(mode == Find ? QStringLiteral("Find") : QStringLiteral("Replace"));
    // Modeless: start uses show rather than exec, so the editor stays usable while the dialog is
    // open.
    setModal(false);

    auto* fields = new QFormLayout;
    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("edtFind"));
    fields->addRow(QStringLiteral("Fi&nd what:"), findText_);
    if (mode == Replace) {
        replaceText_ = new QLineEdit(this);
        replaceText_->setObjectName(QStringLiteral("edtReplace"));
        fields->addRow(QStringLiteral("Re&place with:"), replaceText_);
    }
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word only"), this);

    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton(QStringLiteral("&Find Next"), this);
    next->setDefault(true);
    buttons->addWidget(next);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    if (mode == Replace) {
        auto* one = new QPushButton(QStringLiteral("&Replace"), this);
        auto* all = new QPushButton(QStringLiteral("Replace &All"), this);
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, [this] { replaceOne(); });
        connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(matchCase_);
    left->addWidget(wholeWord_);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // textChanged also fires for setText, so the shared text follows both typing and setFindText.
    connect(findText_, &QLineEdit::textChanged, this, [](const QString& text) { sharedSearchText() = text; });
}

void RichFindDialog::start()
{
    const QString selected = editor_.textCursor().selectedText();
    // A selection across paragraphs contains ParagraphSeparator, which the one-line field cannot
    // hold, so the shared text is proposed instead; selecting "foo" proposes "foo", selecting two
    // lines proposes the last search.
    setFindText(selected.isEmpty() || selected.contains(QChar::ParagraphSeparator) ? sharedSearchText() : selected);
    show();
    raise();
    activateWindow();
    findText_->setFocus();
    // Selecting the proposal lets the first keystroke replace it.
    findText_->selectAll();
}

void RichFindDialog::setFindText(const QString& text)
{
    findText_->setText(text);
    sharedSearchText() = text;
}

QTextDocument::FindFlags RichFindDialog::flags() const
{
    QTextDocument::FindFlags result;
    if (matchCase_->isChecked())
        result |= QTextDocument::FindCaseSensitively;
    if (wholeWord_->isChecked())
        result |= QTextDocument::FindWholeWords;
    return result;
}

bool RichFindDialog::findNext()
{
    const QString text = findText_->text();
    if (text.isEmpty())
        return false;
    QTextDocument* document = editor_.document();
    // Searching from the selection's end means that after a match the next call moves past it
    // instead of finding the same text again.
    QTextCursor found = document->find(text, editor_.textCursor().selectionEnd(), flags());
    // Wraps around to the document start when nothing follows.
    if (found.isNull())
        found = document->find(text, 0, flags());
    if (found.isNull()) {
        Prompts::instance().information(this, windowTitle(), QStringLiteral("Cannot find \"%1\".").arg(text));
        return false;
    }
    editor_.setTextCursor(found);
    editor_.ensureCursorVisible();
    return true;
}

bool RichFindDialog::selectionMatches() const
{
    const QString selected = editor_.textCursor().selectedText();
    const Qt::CaseSensitivity sensitivity = matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The comparison ignores the whole-word box and follows only the case box.
    return !selected.isEmpty() && selected.compare(findText_->text(), sensitivity) == 0;
}

bool RichFindDialog::replaceOne()
{
    // Replaces only when the selection is exactly the sought text (as after findNext), otherwise
    // it just finds; replaceText_ is null in Find mode.
    if (selectionMatches() && replaceText_) {
        QTextCursor selected = editor_.textCursor();
        // After a successful replace the cursor sits at the end of the inserted text, so findNext
        // continues after it.
        if (editor_.replaceText(selected, replaceText_->text()))
            editor_.setTextCursor(selected);
    }
    return findNext();
}

int RichFindDialog::replaceAll()
{
    const QString text = findText_->text();
    if (text.isEmpty() || !replaceText_)
        return 0;
    QTextDocument* document = editor_.document();
    // A separate cursor's edit block groups all the replacements into one undo step.
    QTextCursor edit(document);
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = document->find(text, 0, flags());
    while (!found.isNull()) {
        // Protected occurrences stay as they are.
        if (editor_.replaceText(found, replaceText_->text()))
            ++count;
        // Searching on from found.position() (the end of the inserted text, or of a refused
        // occurrence) never meets the same text twice; replacing "a" with "aa" does not loop.
        found = document->find(text, found.position(), flags());
    }
    edit.endEditBlock();
    // Also shown when every occurrence was protected, since the count stays 0.
    if (count == 0)
        Prompts::instance().information(this, windowTitle(), QStringLiteral("Cannot find \"%1\".").arg(text));
    return count;
}

} // namespace nw::gui
