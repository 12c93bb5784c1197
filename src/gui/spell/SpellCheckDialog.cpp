/*
 * Runs an interactive spelling check over a QTextEdit's document in a non-modal dialog that is a
 * child of the editor. checkEditor() and start() check the dictionary, close any check already
 * running in that editor, and build the dialog. Before the dialog is shown, findNext() looks for
 * the first misspelt word. The walk keeps its place in cursors on the document (next_, origin_,
 * selection_), so edits made while the dialog is open move those cursors along. Each button
 * handler acts on the shown word and then calls findNext() again. When nothing is left, finish()
 * closes the dialog, and WA_DeleteOnClose deletes it.
 */
#include "gui/spell/SpellCheckDialog.h"

#include "gui/Prompts.h"
#include "gui/spell/SpellChecker.h"
#include "gui/spell/SpellLanguageComboBox.h"
#include "types/rich/RichFormat.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

const QString messageTitle = QStringLiteral("Nodewright");

// Set on the dialog, so its child widgets inherit this fixed 12-pixel font.
QFont dialogFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

// Whether any character of [from, to) in the block carries the protected attribute.
bool isProtected(const QTextBlock& block, int from, int to)
{
    // Positions are document positions, and a fragment overlaps the range when start < to and end
    // > from. For example, a word at [10, 15) and a protected fragment at [14, 20) overlap,
    // because 14 < 15 and 20 > 10.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const int start = fragment.position();
        const int end = start + fragment.length();
        if (start < to && end > from && fragment.charFormat().boolProperty(RichProtected))
            return true;
    }
    return false;
}

// With autoDefault off, no button becomes the dialog's default when it gets focus.
QPushButton* addButton(QVBoxLayout* layout, const char* name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

// A null editor still gets the message, just without a parent window. The dictionary is set on the
// checker before start(), and start() loads it.
SpellCheckDialog* SpellCheckDialog::checkEditor(QTextEdit* editor, const SpellLanguageComboBox& languages,
                                                SpellChecker& checker)
{
    if (languages.count() == 0 || !languages.currentDictionary().isValid()) {
        Prompts::instance().information(editor ? editor->window() : nullptr, messageTitle,
                                        SpellDictionaries::downloadMessage());
        return nullptr;
    }
    checker.setDictionary(languages.currentDictionary());
    return start(editor, checker);
}

// Cancelling first means the new dialog is the only running one in this editor. A dictionary that
// fails to load is reported, and no dialog is made.
SpellCheckDialog* SpellCheckDialog::start(QTextEdit* editor, SpellChecker& checker)
{
    if (!editor)
        return nullptr;
    cancel(editor);
    if (!checker.load()) {
        Prompts::instance().warning(
            editor->window(), messageTitle,
            QStringLiteral("The dictionary \"%1\" could not be read.").arg(checker.dictionary().name));
        return nullptr;
    }
    auto* dialog = new SpellCheckDialog(editor, checker);
    // When findNext() fails it has already called finish(), and close() with WA_DeleteOnClose
    // schedules the dialog's deletion, so the pointer must not be used.
    if (!dialog->findNext())
        return nullptr; // it has already gone
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

SpellCheckDialog* SpellCheckDialog::find(const QTextEdit* editor)
{
    if (!editor)
        return nullptr;
    // A dialog that was closed but not yet deleted is still a child of the editor; checking
    // running_ skips it.
    const QList<SpellCheckDialog*> dialogs = editor->findChildren<SpellCheckDialog*>(Qt::FindDirectChildrenOnly);
    for (SpellCheckDialog* dialog : dialogs) {
        if (dialog->running_)
            return dialog;
    }
    return nullptr;
}

void SpellCheckDialog::cancel(const QTextEdit* editor)
{
    if (SpellCheckDialog* dialog = find(editor))
        dialog->cancel();
}

// document_ records which document this check belongs to. findNext() compares it with the editor's
// current document to notice that the editor now shows other content.
SpellCheckDialog::SpellCheckDialog(QTextEdit* editor, SpellChecker& checker)
    : QDialog(editor), editor_(editor), checker_(checker), document_(editor->document())
{
    setObjectName(QStringLiteral("SpellCheckDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(dialogFont());
    setWindowTitle(QStringLiteral("Spelling: ") + checker.dictionary().name);

    notFound_ = new QLineEdit;
    notFound_->setObjectName(QStringLiteral("edtNotFound"));
    notFound_->setReadOnly(true);
    notFound_->setFocusPolicy(Qt::NoFocus);
    QPalette red = notFound_->palette();
    red.setColor(QPalette::Text, Qt::red);
    notFound_->setPalette(red);
    changeTo_ = new QLineEdit;
    changeTo_->setObjectName(QStringLiteral("edtChangeTo"));
    suggestions_ = new QListWidget;
    suggestions_->setObjectName(QStringLiteral("lstSuggestions"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Not in Dictionary:")), 0, 0);
    fields->addWidget(notFound_, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Change To:")), 2, 0);
    fields->addWidget(changeTo_, 3, 0);
    fields->addWidget(new QLabel(QStringLiteral("Suggestions:")), 4, 0);
    fields->addWidget(suggestions_, 5, 0);

    auto* buttons = new QVBoxLayout;
    QPushButton* btnSkip = addButton(buttons, "btnSkip", QStringLiteral("&Skip"));
    QPushButton* btnIgnoreAll = addButton(buttons, "btnIgnoreAll", QStringLiteral("&Ignore All"));
    btnChange_ = addButton(buttons, "btnChange", QStringLiteral("&Change"));
    btnChangeAll_ = addButton(buttons, "btnChangeAll", QStringLiteral("Change A&ll"));
    QPushButton* btnAdd = addButton(buttons, "btnAdd", QStringLiteral("&Add"));
    buttons->addStretch();
    QPushButton* btnClose = addButton(buttons, "btnClose", QStringLiteral("Close"));

    auto* layout = new QGridLayout(this);
    layout->addLayout(fields, 0, 0);
    layout->addLayout(buttons, 0, 1);

    connect(btnSkip, &QPushButton::clicked, this, &SpellCheckDialog::skip);
    connect(btnIgnoreAll, &QPushButton::clicked, this, &SpellCheckDialog::ignoreAll);
    connect(btnChange_, &QPushButton::clicked, this, &SpellCheckDialog::change);
    connect(btnChangeAll_, &QPushButton::clicked, this, &SpellCheckDialog::changeAll);
    connect(btnAdd, &QPushButton::clicked, this, &SpellCheckDialog::addWord);
    connect(btnClose, &QPushButton::clicked, this, qOverload<>(&SpellCheckDialog::cancel));
    connect(changeTo_, &QLineEdit::textChanged, this, &SpellCheckDialog::updateButtons);
    // currentTextChanged also fires with empty text when the list is cleared in showWord(), and
    // that must not wipe the Change To field.
    connect(suggestions_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            changeTo_->setText(text);
    });
    // A double-click applies the suggestion at once, like Change.
    connect(suggestions_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        changeTo_->setText(item->text());
        change();
    });

    // Checking begins with the word the caret (or the selection) is in.
    const QTextCursor caret = editor->textCursor();
    // The selection start is used, so with a selection the check begins at the word where the
    // selection starts.
    const QTextBlock block = document_->findBlock(caret.selectionStart());
    const int start = block.position() + spellWordStart(block.text(), caret.selectionStart() - block.position());
    next_ = QTextCursor(document_);
    next_.setPosition(start);
    // origin_ is a separate cursor, so it keeps the start point while next_ moves on. Both follow
    // edits.
    origin_ = next_;
    // selection_ has no selection until a word is shown.
    selection_ = QTextCursor(document_);
}

QStringList SpellCheckDialog::suggestions() const
{
    QStringList result;
    for (int row = 0; row < suggestions_->count(); ++row)
        result.append(suggestions_->item(row)->text());
    return result;
}

QString SpellCheckDialog::replacement() const
{
    return changeTo_->text();
}

void SpellCheckDialog::setReplacement(const QString& text)
{
    changeTo_->setText(text);
}

// An empty replacement, or one equal to the word, changes nothing and just moves on, like Skip.
void SpellCheckDialog::change()
{
    if (!running_)
        return;
    const QString text = replacement();
    // When the user edited the shown word, it is not replaced. Instead the walk steps back to
    // where it was, so the edited text is checked afresh.
    if (!selectionIntact())
        next_.setPosition(selection_.selectionStart()); // edited meanwhile: check it again
    else if (!text.isEmpty() && text != word_)
        replaceSelection(selection_, text);
    findNext();
}

// The mapping is keyed by the exact text of the word, so later occurrences with different case are
// not changed. findNext() applies the mapping without stopping; change() then handles this
// occurrence.
void SpellCheckDialog::changeAll()
{
    if (!running_)
        return;
    const QString text = replacement();
    if (!text.isEmpty() && text != word_)
        changeAll_.insert(word_, text);
    change();
}

void SpellCheckDialog::skip()
{
    if (running_)
        findNext();
}

// The checker keeps the word in its ignored set for as long as it lives, so later checks also
// accept it.
void SpellCheckDialog::ignoreAll()
{
    if (!running_)
        return;
    checker_.ignoreWord(word_);
    findNext();
}

void SpellCheckDialog::addWord()
{
    if (!running_)
        return;
    // The checker records the word in its list before it tries to save the file, so even when
    // saving fails the word is accepted and the walk goes on.
    if (!checker_.addWord(word_)) {
        Prompts::instance().warning(this, messageTitle,
                                    QStringLiteral("\"%1\" could not be saved in the word list %2; it is accepted "
                                                   "until the program ends.")
                                        .arg(word_, checker_.userWordsFile()));
    }
    findNext();
}

// running_ is cleared before close(), so find() stops returning this dialog, and a second call
// does nothing.
void SpellCheckDialog::cancel()
{
    if (!running_)
        return;
    running_ = false;
    close();
}

// Covers closing from the window frame or with Escape, which do not go through cancel().
void SpellCheckDialog::closeEvent(QCloseEvent* event)
{
    running_ = false;
    QDialog::closeEvent(event);
}

bool SpellCheckDialog::findNext()
{
    // The editor now shows another document: this check has nothing left to work on.
    if (!editor_ || editor_->document() != document_) {
        finish();
        return false;
    }
    QTextBlock block = document_->findBlock(next_.position());
    int offset = next_.position() - block.position();
    // The walk goes block by block, with offset being the position within the current block. Past
    // the last block it wraps once to the document start. When the check began at position 0, the
    // first pass has already covered everything, so there is no wrap. After wrapping it stops at
    // the first word starting at or after origin_. For example, with origin 50, a word at 48 is
    // still checked and a word at 52 ends the check.
    while (true) {
        if (!block.isValid()) {
            if (wrapped_ || origin_.position() == 0)
                break;
            wrapped_ = true;
            block = document_->begin();
            offset = 0;
            continue;
        }
        const QString text = block.text();
        const SpellWord word = nextSpellWord(text, offset);
        // Without a word, position is the block's end, which the wrapped-pass test compares with
        // the origin.
        const int position = word.isValid() ? block.position() + word.start : block.position() + int(text.size());
        if (wrapped_ && position >= origin_.position() && word.isValid())
            break;
        if (!word.isValid()) {
            // After wrapping, a block with no more words that reaches the origin ends the check.
            if (wrapped_ && block.position() + int(text.size()) >= origin_.position())
                break;
            block = block.next();
            offset = 0;
            continue;
        }
        // The offset moves past the word before any continue, so skipped, protected or correct
        // words are not found again.
        offset = word.end();
        if (isProtected(block, position, position + word.length))
            continue;
        const QString found = text.mid(word.start, word.length);
        QTextCursor cursor(document_);
        cursor.setPosition(position);
        cursor.setPosition(position + word.length, QTextCursor::KeepAnchor);
        // Words listed by Change All are replaced without being shown, and the replacement is not
        // checked.
        const auto automatic = changeAll_.constFind(found);
        if (automatic != changeAll_.cend()) {
            replaceSelection(cursor, automatic.value());
            // The block's text changed; go on after the replacement.
            block = document_->findBlock(cursor.position());
            offset = cursor.position() - block.position();
            continue;
        }
        if (checker_.spell(found))
            continue;
        // next_ is placed after the word, so Skip resumes there, while selection_ keeps the word
        // for change().
        selection_ = cursor;
        word_ = found;
        next_.setPosition(position + word.length);
        showWord();
        return true;
    }
    finish();
    return false;
}

// Selects the word in the editor and scrolls to it. Change To gets the first suggestion, or the
// word itself when there are none. The text is selected so that typing replaces it.
void SpellCheckDialog::showWord()
{
    editor_->setTextCursor(selection_);
    editor_->ensureCursorVisible();
    notFound_->setText(word_);
    const QStringList offered = checker_.suggest(word_);
    suggestions_->clear();
    suggestions_->addItems(offered);
    changeTo_->setText(offered.isEmpty() ? word_ : offered.first());
    if (!offered.isEmpty())
        suggestions_->setCurrentRow(0);
    changeTo_->setFocus();
    changeTo_->selectAll();
    updateButtons();
}

void SpellCheckDialog::replaceSelection(QTextCursor& cursor, const QString& text)
{
    // The word keeps the format of its first character.
    QTextCursor first(document_);
    // A cursor's charFormat is the format of the character before its position, so start + 1 gives
    // the word's first character.
    first.setPosition(cursor.selectionStart() + 1);
    const QTextCharFormat format = first.charFormat();
    // The edit block makes the replacement a single undo step.
    cursor.beginEditBlock();
    cursor.insertText(text, format);
    cursor.endEditBlock();
}

bool SpellCheckDialog::selectionIntact() const
{
    // selection_ is a document cursor, so edits inside the word shrink it or change its text.
    // Either case counts as edited.
    return selection_.hasSelection() && selection_.selectedText() == word_;
}

// close() runs closeEvent(), and with WA_DeleteOnClose the dialog is deleted later.
void SpellCheckDialog::finish()
{
    running_ = false;
    word_.clear();
    close();
}

void SpellCheckDialog::updateButtons()
{
    // Only Change and Change All depend on the text; the other buttons stay enabled.
    const bool canChange = !changeTo_->text().isEmpty();
    btnChange_->setEnabled(canChange);
    btnChangeAll_->setEnabled(canChange);
}

} // namespace nw::gui
