/*
 * Shows one rich-text item of a package in an editor and stores it back, with a command toolbar, a
 * formatting bar, a status bar and helpers for search, files, tables, spelling and a word list
 * built around the editor. An item's RTF or plain text is read into a fresh document that replaces
 * the editor's, and it is stored as RTF together with the caret's line and column, which the next
 * showing restores. The shared `updating_` flag, also given to the search and format bar, marks
 * changes the frame makes itself, so `contentChanged` and `focusMoved` ignore them; callers that
 * set it run `contentChanged` themselves afterwards. An item that cannot be read is kept read-only
 * with storing blocked until the user agrees to replace it. Focus leaving the frame for a widget
 * outside it stores any changes.
 */
#include "RichFrame.h"

#include "gui/WaitCursor.h"
#include "gui/frames/rich/ParagraphDialog.h"
#include "gui/frames/rich/TabStopDialog.h"
#include "gui/spell/SpellCheckDialog.h"

#include "RichContextMenu.h"
#include "RichEditor.h"
#include "RichFileCommands.h"
#include "RichFormatBar.h"
#include "RichSearch.h"
#include "RichStatusBar.h"
#include "RichTableCommands.h"
#include "WordList.h"
#include "gui/widgets/FrameToolBar.h"
#include "types/rich/RichLinks.h"

#include "gui/Prompts.h"
#include "store/AppSettings.h"
#include "store/CodePage.h"
#include "store/Package.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <new>

namespace nw::gui {

namespace {

// Caption of the questions and warnings about links and damaged members; `LoadPart` uses
// `messageTitle()` instead.
const QString programTitle = QStringLiteral("Nodewright");

// Exact match after dropping the keypad flag: a Delete key on the keypad still counts as plain
// Shift+Delete, but Ctrl+Shift+B does not pass as Ctrl alone.
bool onlyModifier(const QKeyEvent* event, Qt::KeyboardModifiers modifiers)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

} // namespace

// Order matters: the editor must exist before the helpers that take it, and `files_`, `tables_`
// and `search_` before `buildCommandBar`, which connects to them and creates the undo and redo
// buttons used further down.
RichFrame::RichFrame(const FrameContext& context, QWidget* parent)
    : StoredItemFrame(context, parent), storage_(*context.package)
{
    setObjectName(QStringLiteral("TFrame1"));
    // Links with "|" and the word list are found in the program's folder; the spelling user list
    // is kept there too.
    spellChecker_.setUserWordsFile(context.programFolder + QStringLiteral("/userwords.dic"));

    editor_ = new RichEditor(this);
    QFont font = editor_->document()->defaultFont();
    // Only the starting document gets this size directly; `loadContent` copies the default font
    // into every later one.
    font.setPointSize(10);
    editor_->document()->setDefaultFont(font);
    // The frame sees the editor's key events before the editor does; see `eventFilter`.
    editor_->installEventFilter(this);

    search_ = new RichSearch(*this, *editor_, updating_);
    files_ = new RichFileCommands(*this, *editor_);
    tables_ = new RichTableCommands(*editor_, this);
    buildCommandBar();
    formatBar_ = new RichFormatBar(*editor_, updating_, context.programFolder, this);
    popRich_ = new RichContextMenu(*editor_, this);
    sbInfo_ = new RichStatusBar(this);

    wordList_ = new WordList(this);

    // Each change restarts this single-shot timer, so links are refreshed once, 200 ms after the
    // last edit of a burst.
    linkTimer_ = new QTimer(this);
    linkTimer_->setSingleShot(true);
    linkTimer_->setInterval(200);
    connect(linkTimer_, &QTimer::timeout, editor_, &RichEditor::refreshLinks);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar2_);
    layout->addWidget(formatBar_);
    // Stretch 1 gives the editor all spare height.
    layout->addWidget(editor_, 1);
    layout->addWidget(sbInfo_);

    // This connects the starting document only; `loadContent` connects each document that replaces
    // it.
    connect(editor_->document(), &QTextDocument::contentsChanged, this, &RichFrame::contentChanged);
    connect(editor_, &QTextEdit::cursorPositionChanged, formatBar_, &RichFormatBar::followSelection);
    connect(editor_, &QTextEdit::selectionChanged, formatBar_, &RichFormatBar::followSelection);
    connect(editor_, &QTextEdit::undoAvailable, btnUndo_, &QWidget::setEnabled);
    connect(editor_, &QTextEdit::redoAvailable, btnRedo_, &QWidget::setEnabled);
    connect(editor_, &RichEditor::linkClicked, this, &RichFrame::followLink);
    connect(files_, &RichFileCommands::aboutToExport, this, &RichFrame::contentChanged);
    // The chosen word replaces text at the caret; the caret is moved only when `replaceText`
    // reports a change, and focus returns to the editor either way.
    connect(wordList_, &WordList::wordChosen, this, [this](const QString& word) {
        QTextCursor cursor = editor_->textCursor();
        if (editor_->replaceText(cursor, word))
            editor_->setTextCursor(cursor);
        editor_->setFocus(Qt::OtherFocusReason);
        editor_->viewport()->update();
    });
    connect(wordList_, &WordList::dismissed, this, [this] { editor_->setFocus(Qt::OtherFocusReason); });
    // Application-wide signal; `focusMoved` itself picks out moves that leave this frame.
    connect(qApp, &QApplication::focusChanged, this, &RichFrame::focusMoved);

    btnUndo_->setEnabled(false);
    btnRedo_->setEnabled(false);
    // Brings the controls in line with the empty document before any item is shown.
    formatBar_->followSelection();
    RefreshStatus();
}

void RichFrame::buildCommandBar()
{
    toolBar2_ = new FrameToolBar(QStringLiteral("JvToolBar2"), this);
    QCheckBox* cbSave = makeSaveBox(QStringLiteral("cbSave"), toolBar2_);
    // Clicking the box leaves the keyboard focus where it was.
    cbSave->setFocusPolicy(Qt::NoFocus);
    toolBar2_->addWidget(cbSave);
    QToolButton* btnSave = toolBar2_->addButton("btnSave", QStringLiteral("Save"), QStringLiteral("Save"));
    btnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto* popRichExport = new QMenu(this);
    popRichExport->setObjectName(QStringLiteral("popRichExport"));
    popRichExport->addAction(QStringLiteral("Export Txt"), files_, &RichFileCommands::exportText);
    popRichExport->addAction(QStringLiteral("Export Rtf"), files_, &RichFileCommands::exportRtf);
    popRichExport->addAction(QStringLiteral("Export Html"), files_, &RichFileCommands::exportHtml);
    popRichExport->addAction(QStringLiteral("Export Bmp"), files_, &RichFileCommands::exportBitmap);
    // Split button: its main part exports RTF (connected below), its arrow opens the menu of all
    // four export kinds.
    QToolButton* exportButton = toolBar2_->addButton("JvArrowButton1", QStringLiteral("Export"), {});
    exportButton->setMenu(popRichExport);
    exportButton->setPopupMode(QToolButton::MenuButtonPopup);

    QToolButton* import = toolBar2_->addButton("ToolButton14", QStringLiteral("Import"), QStringLiteral("Import"));
    QToolButton* print = toolBar2_->addButton("ToolButton16", QStringLiteral("Print"), QStringLiteral("Print"));
    QToolButton* search = toolBar2_->addButton("btnSearch", QStringLiteral("Find"), QStringLiteral("Search"));
    QToolButton* grep =
        toolBar2_->addButton("btnGrep", QStringLiteral("Grep"), QStringLiteral("Underline Grep Search"));
    QToolButton* replace =
        toolBar2_->addButton("btnSReplace", QStringLiteral("Replace"), QStringLiteral("Search & Replace"));
    QToolButton* paragraph =
        toolBar2_->addButton("btnParagraph", QStringLiteral("Para"), QStringLiteral("Paragraph Properties"));
    connect(paragraph, &QToolButton::clicked, this, &RichFrame::editParagraphs);
    QToolButton* tabs = toolBar2_->addButton("btnTabs", QStringLiteral("Tabs"), QStringLiteral("Script"));
    connect(tabs, &QToolButton::clicked, this, &RichFrame::editTabStops);
    QToolButton* objects =
        toolBar2_->addButton("btnObjects", QStringLiteral("Object"), QStringLiteral("Insert Object"));
    // A click asks for a new table; the arrow opens the table commands of `tables_`.
    QToolButton* table = toolBar2_->addButton("btnTable", QStringLiteral("Table"), QStringLiteral("Table"));
    table->setMenu(tables_->menu());
    table->setPopupMode(QToolButton::MenuButtonPopup);
    connect(table, &QToolButton::clicked, tables_, &RichTableCommands::insertTableAsked);
    // Kept as members because change handling, undo, loading and clearing enable and disable them.
    btnUndo_ = toolBar2_->addButton("btnUndo", QStringLiteral("Undo"), QStringLiteral("Undo"));
    btnRedo_ = toolBar2_->addButton("btnRedo", QStringLiteral("Redo"), QStringLiteral("Redo"));
    QToolButton* spell = toolBar2_->addButton("ToolButton25", QStringLiteral("Spell"), QStringLiteral("Spell Checker"));
    spellLanguages_ = new SpellLanguageComboBox(toolBar2_);
    toolBar2_->addWidget(spellLanguages_);

    connect(btnSave, &QToolButton::clicked, this, [this] { SaveIfModified(); });
    connect(exportButton, &QToolButton::clicked, files_, &RichFileCommands::exportRtf);
    connect(import, &QToolButton::clicked, this, &RichFrame::importFile);
    connect(print, &QToolButton::clicked, files_, &RichFileCommands::print);
    connect(search, &QToolButton::clicked, search_, &RichSearch::openFindDialog);
    connect(grep, &QToolButton::clicked, search_, &RichSearch::grepSearch);
    connect(replace, &QToolButton::clicked, search_, &RichSearch::openReplaceDialog);
    connect(objects, &QToolButton::clicked, files_, &RichFileCommands::insertObject);
    connect(btnUndo_, &QToolButton::clicked, this, &RichFrame::undo);
    connect(btnRedo_, &QToolButton::clicked, this, &RichFrame::redo);
    connect(spell, &QToolButton::clicked, this, &RichFrame::checkSpelling);
}

// ---- the frame protocol ------------------------------------------------------------------------

void RichFrame::LoadPart()
{
    // Rich.xml is read with the first document shown, after the package's own warnings were told.
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        Prompts::instance().warning(this, messageTitle(), loaded.error);
}

// RTF wins when both are given; if it cannot be read, its bytes are shown as text decoded by the
// code page; with both empty the document is empty.
void RichFrame::loadContent(const QByteArray& rtf, const QString& text)
{
    // The content is read into a document of its own and handed to the editor complete. Read into
    // the editor's document, it was laid out in full as it came in, and again when the caret, which
    // the insertions had carried to the end, was put back; a document handed over whole is laid
    // out lazily, from the top, as far as it is shown.
    QTextDocument* previous = editor_->document();
    auto fresh = std::make_unique<QTextDocument>();
    // The new document takes the old one's font, margin, indent, metrics and style sheet so it
    // looks the same.
    fresh->setDefaultFont(previous->defaultFont());
    fresh->setDocumentMargin(previous->documentMargin());
    fresh->setIndentWidth(previous->indentWidth());
    fresh->setUseDesignMetrics(previous->useDesignMetrics());
    fresh->setDefaultStyleSheet(previous->defaultStyleSheet());
    if (!rtf.isEmpty()) {
        if (!RtfReader::read(rtf, *fresh))
            fresh->setPlainText(fromCodePage(rtf));
    } else if (!text.isEmpty()) {
        fresh->setPlainText(text);
    }

    // A spelling check keeps its own pointer to the document it works through.
    SpellCheckDialog::cancel(editor_);
    // These selections hold positions in the old document.
    editor_->setExtraSelections({});
    // The editor deletes the document it made itself; the ones given to it are ours.
    const QPointer<QTextDocument> given = previous->parent() == editor_ ? previous : nullptr;
    // Parenting it to the editor marks it as ours for the next load.
    fresh->setParent(editor_);
    editor_->setDocument(fresh.release());
    delete given.data();
    // The new document's changes reach `contentChanged` as the old one's did.
    connect(editor_->document(), &QTextDocument::contentsChanged, this, &RichFrame::contentChanged);
}

void RichFrame::ShowItem(const TNodeData& item)
{
    WaitCursor wait;
    setShownItem(item);
    RichStorage::Content content;
    {
        // Everything here is the frame's own doing, so change handling and focus-driven storing
        // skip it.
        const QScopedValueRollback<bool> updating(updating_, true);
        search_->clearGrepMarks();
        // Lifts the read-only state a previously shown damaged item left behind.
        keepDamagedMember(false);
        content = storage_.ShowItem(item);
        try {
            loadContent(content.rtf, content.text);
        } catch (const std::bad_alloc&) {
            // Half a document shown as the whole would be stored over the whole at the first
            // keystroke: the user decides, as for a member that cannot be read.
            editor_->clear();
            // Treated like unreadable content, so storing is blocked below.
            content.ok = false;
            content.error = QStringLiteral("there is not enough memory to show it");
        }
        QTextCursor cursor(editor_->document());
        // Both parts must be present and the column inside the block; a block "abc" has length 4
        // with its separator, so columns 0 to 3 are used, any other leaves the caret at the start.
        if (content.caretLine && content.caretColumn) {
            const QTextBlock block = editor_->document()->findBlockByNumber(*content.caretLine);
            if (block.isValid() && *content.caretColumn >= 0 && *content.caretColumn < block.length())
                cursor.setPosition(block.position() + *content.caretColumn);
        }
        editor_->setTextCursor(cursor);
        // Loading must not be undoable into the previous item's text.
        editor_->document()->clearUndoRedoStacks();
        editor_->document()->setModified(false);
        setChanged(false);
        // Focus moves only with a stored caret and unless the setting `dontFocusOut` is on.
        if (content.caretLine && !(context().settings && context().settings->dontFocusOut))
            editor_->setFocus(Qt::OtherFocusReason);
    }
    btnUndo_->setEnabled(false);
    btnRedo_->setEnabled(false);
    editor_->refreshLinks();
    editor_->ensureCursorVisible();
    formatBar_->followSelection();
    RefreshStatus();
    if (!content.ok) {
        // Kept until the user says otherwise; asked once the page and the tree show the item.
        keepDamagedMember(true);
        // Deferred to the event loop, with copies of the item and the error, so the question comes
        // after the page shows the item; `offerToReplace` checks it is still shown.
        QTimer::singleShot(0, this, [this, item, damage = content.error] { offerToReplace(item, damage); });
    }
}

// Blocks storing and editing together; the placeholder text is seen only while the editor is
// empty.
void RichFrame::keepDamagedMember(bool keep)
{
    setStoreBlocked(keep);
    editor_->setReadOnly(keep);
    editor_->setPlaceholderText(keep ? QStringLiteral("The content of this document cannot be read. It is kept in "
                                                      "the package as it is, and this page is read-only.")
                                     : QString());
}

void RichFrame::offerToReplace(const TNodeData& item, const QString& damage)
{
    const std::optional<TNodeData> shown = shownItem();
    // Nothing to ask if the block was lifted or another item is shown by now.
    if (!storeBlocked() || !shown || shown->ItemID != item.ItemID)
        return;
    const QMessageBox::StandardButton answer = Prompts::instance().question(
        this, programTitle,
        QStringLiteral("The content of \"%1\" cannot be read:\n%2\n\nIt stays in the package as it is, and the page "
                       "is read-only. Replace it with an empty document instead? The damaged content is then lost "
                       "when the item is next stored.")
            .arg(item.Caption, damage),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Checked again because the state can change while the question waits for the answer.
    if (answer != QMessageBox::Yes || !storeBlocked())
        return;
    // The frame's own clearing: the editor is emptied, unblocked and unmodified, so the damaged
    // content stays stored until the item is next stored.
    const QScopedValueRollback<bool> updating(updating_, true);
    keepDamagedMember(false);
    editor_->clear();
    editor_->document()->clearUndoRedoStacks();
    editor_->document()->setModified(false);
}

Outcome RichFrame::storeShownItem(const TNodeData& item)
{
    search_->clearGrepMarks();
    const QTextCursor cursor = editor_->textCursor();
    // The caret is taken from the selection's end: line is the block number, column the offset
    // within that block, the pair `ShowItem` restores.
    const QTextBlock block = editor_->document()->findBlock(cursor.selectionEnd());
    const int line = block.blockNumber();
    const int column = cursor.selectionEnd() - block.position();
    const Outcome outcome = storage_.StoreItem(item, RtfWriter::write(*editor_->document()), line, column);
    // A failed store leaves the document modified so it is still seen as unsaved.
    if (outcome.ok)
        editor_->document()->setModified(false);
    return outcome;
}

bool RichFrame::storesIntoPackage() const
{
    // True only when `hostTag_` equals `mainHost`.
    return hostTag_ == QLatin1String(mainHost);
}

QString RichFrame::itemNoun() const
{
    return QStringLiteral("document");
}

void RichFrame::ClearEditor()
{
    {
        const QScopedValueRollback<bool> updating(updating_, true);
        // The word list, a running spelling check and the search dialogs all refer to the editor's
        // content, so they close before it is emptied.
        wordList_->hide();
        SpellCheckDialog::cancel(editor_);
        search_->hideDialogs();
        search_->clearGrepMarks();
        editor_->clear();
        editor_->document()->clearUndoRedoStacks();
        editor_->document()->setModified(false);
        setChanged(false);
        keepDamagedMember(false);
    }
    // Done after the state is reset, outside the `updating_` scope.
    forgetShownItem();
    btnUndo_->setEnabled(false);
    btnRedo_->setEnabled(false);
    editor_->refreshLinks();
    formatBar_->followSelection();
    RefreshStatus();
}

void RichFrame::editParagraphs()
{
    // Modified follows the document: a confirmed dialog that changed nothing leaves it as it was.
    QTextCursor cursor = editor_->textCursor();
    // Only a confirmed dialog that left the document modified marks the frame changed.
    if (ParagraphDialog::edit(this, cursor) && editor_->document()->isModified())
        setModified(true);
    editor_->setFocus();
}

void RichFrame::editTabStops()
{
    QTextCursor cursor = editor_->textCursor();
    if (TabStopDialog::edit(this, cursor) && editor_->document()->isModified())
        setModified(true);
    editor_->setFocus();
}

void RichFrame::setModified(bool modified)
{
    // The document's flag and the frame's changed flag are set together.
    editor_->document()->setModified(modified);
    setChanged(modified);
}

// ---- change handling ---------------------------------------------------------------------------

void RichFrame::contentChanged()
{
    // Changes made under `updating_` are ignored here; the code that set the flag calls this once
    // afterwards.
    if (updating_)
        return;
    // While a damaged item is kept, only the counts are refreshed.
    if (!storeBlocked()) {
        search_->clearGrepMarks();
        // Follows the document's own flag, which goes back to unmodified when undo returns to the
        // stored state.
        setChanged(editor_->document()->isModified());
        btnUndo_->setEnabled(editor_->document()->isUndoAvailable());
        btnRedo_->setEnabled(editor_->document()->isRedoAvailable());
        linkTimer_->start();
    }
    // The counts follow every change, not only a new line.
    RefreshStatus();
}

// ---- editing commands --------------------------------------------------------------------------

void RichFrame::undo()
{
    editor_->undo();
    // Run directly so the buttons, links and counts follow the undo, and the format bar shows the
    // caret's new format.
    contentChanged();
    formatBar_->followSelection();
}

void RichFrame::redo()
{
    editor_->redo();
    contentChanged();
    formatBar_->followSelection();
}

// ---- status bar --------------------------------------------------------------------------------

void RichFrame::RefreshStatus()
{
    sbInfo_->refresh(*editor_->document(), hasChanges());
}

// ---- keys and focus ----------------------------------------------------------------------------

bool RichFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        switch (event->type()) {
        // Accepting the override makes Qt send these keys to the editor as key presses instead of
        // firing a window shortcut; they are exactly the keys `keyPressed` handles.
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool ours = (onlyModifier(key, Qt::ControlModifier) &&
                               (key->key() == Qt::Key_B || key->key() == Qt::Key_I || key->key() == Qt::Key_U ||
                                key->key() == Qt::Key_Y || key->key() == Qt::Key_Space)) ||
                              (key->key() == Qt::Key_Delete && onlyModifier(key, Qt::ShiftModifier));
            if (ours) {
                // The editor gets the key, not a window shortcut of the same keys.
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            // Its result is not used here; only the Escape release in `keyReleased` decides on
            // hiding.
            escapeToTray_.hidesOn(editor_, static_cast<QKeyEvent*>(event));
            if (keyPressed(static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::KeyRelease:
            if (keyReleased(static_cast<QKeyEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    // All other events, and the editor's unclaimed ones, go on to the base frame.
    return StoredItemFrame::eventFilter(watched, event);
}

// Tab and Shift+Tab: at the start of a list item (Shift+Tab anywhere in one) the item's level; in
// a table the next or previous cell. Elsewhere Tab types a tab.
bool RichFrame::tabPressed(QKeyEvent* event)
{
    // Shift+Tab can arrive as `Key_Backtab` or as Tab with Shift held; both count as going back.
    const bool back = event->key() == Qt::Key_Backtab || onlyModifier(event, Qt::ShiftModifier);
    const QTextCursor cursor = editor_->textCursor();
    bool handled = false;
    {
        const QScopedValueRollback<bool> updating(updating_, true);
        // Plain Tab in the middle of a list item without a selection is not a level change: it
        // falls to the table check and, outside a table, types a tab.
        if (cursor.currentList() && (back || cursor.atBlockStart() || cursor.hasSelection()))
            handled = formatBar_->changeListLevel(back ? -1 : 1);
        else if (cursor.currentTable())
            handled = tables_->moveToCell(!back);
    }
    if (handled) {
        contentChanged();
        formatBar_->followSelection();
    }
    return handled;
}

bool RichFrame::keyPressed(QKeyEvent* event)
{
    const int key = event->key();
    // Only bare Tab or Shift+Tab; with other modifiers the key goes on to the editor.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        (onlyModifier(event, Qt::NoModifier) || onlyModifier(event, Qt::ShiftModifier)))
        return tabPressed(event);
    if (onlyModifier(event, Qt::ControlModifier)) {
        // The command is chosen first, then run under `updating_` so its document changes are
        // counted once by the single `contentChanged` call after it.
        std::function<void()> action;
        switch (key) {
        case Qt::Key_Space:
            action = [this] { showWordList(); };
            break;
        case Qt::Key_B:
            action = [this] { formatBar_->toggleBold(); };
            break;
        case Qt::Key_I:
            action = [this] { formatBar_->toggleItalic(); };
            break;
        case Qt::Key_U:
            action = [this] { formatBar_->toggleUnderline(); };
            break;
        case Qt::Key_Y:
            action = [this] { editor_->deleteCaretLine(); };
            break;
        default:
            break;
        }
        if (action) {
            {
                const QScopedValueRollback<bool> updating(updating_, true);
                action();
            }
            contentChanged();
            formatBar_->followSelection();
            return true;
        }
    }
    // Same command as Ctrl+Y.
    if (key == Qt::Key_Delete && onlyModifier(event, Qt::ShiftModifier)) {
        {
            const QScopedValueRollback<bool> updating(updating_, true);
            editor_->deleteCaretLine();
        }
        contentChanged();
        formatBar_->followSelection();
        return true;
    }
    // Unhandled keys go on to the editor.
    return false;
}

bool RichFrame::keyReleased(QKeyEvent* event)
{
    // Holding a key down sends repeated releases; ignoring them keeps, for example, F7 from
    // opening the find dialog again and again.
    if (event->isAutoRepeat())
        return false;
    switch (event->key()) {
    case Qt::Key_F7:
        search_->openFindDialog();
        return true;
    case Qt::Key_Escape:
        if (editor_->hasFocus() && escapeToTray_.hidesOn(editor_, event)) {
            emit hideToTrayRequested();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool RichFrame::ownsWidget(const QWidget* widget) const
{
    // Walks the parent chain up from the widget; the frame itself counts as its own.
    for (const QWidget* each = widget; each; each = each->parentWidget()) {
        if (each == this)
            return true;
    }
    return false;
}

void RichFrame::focusMoved(QWidget* from, QWidget* to)
{
    // The frame losing the focus stores; moving between its own controls (the font list, the
    // word list, its dialogs) does not. The program's own loading and clearing never store.
    if (updating_ || !from || !to || !ownsWidget(from) || ownsWidget(to))
        return;
    SaveIfModified();
}

// ---- word list, links, spelling, import --------------------------------------------------------

void RichFrame::showWordList()
{
    // The list may sit in the program's folder, be the one installed with the program, or be
    // named anywhere else by the setting.
    const QString setting = context().settings ? context().settings->dictionary : AppSettings().dictionary;
    wordList_->loadOnce(findDataFile(setting, context().programFolder));
    // Qt does not type the space of Ctrl+Space, so there is no character to take back.
    wordList_->popUpAt(editor_->geometry().topLeft());
}

void RichFrame::followLink(const QString& link)
{
    // Item links go to the tree; bad item numbers are reported; files that run when opened need a
    // yes; other files and URLs are opened by the desktop.
    const LinkTarget target = resolveLink(link, context().programFolder);
    switch (target.kind) {
    case LinkTarget::Item:
        emit goToItemRequested(target.itemId);
        return;
    case LinkTarget::BadItem:
        Prompts::instance().warning(this, programTitle,
                                    QStringLiteral("\"%1\" is not a valid item number.").arg(target.rest));
        return;
    case LinkTarget::File:
        if (runsWhenOpened(target.path) &&
            Prompts::instance().question(this, programTitle,
                                         QStringLiteral("\"%1\" is a program. Do you want to run it?").arg(target.path),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        break;
    case LinkTarget::Url:
        break;
    }
    // A failure shows the link as written, not the resolved target.
    if (!QDesktopServices::openUrl(target.url))
        Prompts::instance().warning(this, programTitle, QStringLiteral("\"%1\" could not be opened.").arg(link));
}

void RichFrame::checkSpelling()
{
    // Without any dictionary this tells where to get one.
    SpellCheckDialog::checkEditor(editor_, *spellLanguages_, spellChecker_);
}

void RichFrame::importFile()
{
    const std::optional<QByteArray> bytes = files_->readImportFile();
    // Nothing happens when no file was read.
    if (!bytes)
        return;
    {
        const QScopedValueRollback<bool> updating(updating_, true);
        search_->clearGrepMarks();
        // RTF is loaded as RTF; other bytes become text, as UTF-8 when valid, otherwise decoded by
        // the code page.
        if (looksLikeRtf(*bytes))
            loadContent(*bytes, {});
        else
            loadContent({}, isValidUtf8(*bytes) ? QString::fromUtf8(*bytes) : fromCodePage(*bytes));
    }
    // The load itself ran under `updating_`, so the import is marked as a change here to be
    // stored.
    setModified(true);
    editor_->refreshLinks();
    formatBar_->followSelection();
}

} // namespace nw::gui
