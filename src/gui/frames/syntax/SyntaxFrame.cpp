/*
 * Builds the syntax item editor and ties its parts together: a SyntaxEditor for the text, a
 * SyntaxFileCommands for exports, import, printing and the RTF copy, a tool bar with the language
 * list, and three status labels. Showing an item first selects the language in its record, which
 * loads the highlighting definition and the completion lists. It then loads the text with loading_
 * set, so the load does not count as an edit. Later edits reach textEdited and mark the item
 * changed. storeShownItem writes the text and, only when that succeeds, the chosen language index.
 * The global word list is cached by its path and modification time.
 */
#include "SyntaxFrame.h"

#include "AutoCorrectDialog.h"
#include "SyntaxEditor.h"
#include "SyntaxFileCommands.h"
#include "SyntaxLexer.h"
#include "SyntaxSearchDialog.h"

#include "gui/FontSettings.h"
#include "gui/IconLibrary.h"
#include "gui/Prompts.h"
#include "gui/WaitCursor.h"
#include "gui/widgets/FrameToolBar.h"
#include "store/AppSettings.h"
#include "types/common/ExchangeFile.h"
#include "types/syntax/SyntaxLanguages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace nw::gui {

SyntaxFrame::SyntaxFrame(const FrameContext& context, QWidget* parent)
    : StoredItemFrame(context, parent), storage_(*context.package), highlighters_(context.programFolder)
{
    setObjectName(QStringLiteral("TFrame5"));
    // The package save presses the frame's save button, which stores even with "Save" unticked.
    setPackageSaveStoresUnticked(true);
    editor_ = new SyntaxEditor(this);
    // Without settings the editor keeps its own default font.
    if (context.settings)
        editor_->setEditorFont(screenFont(context.settings->synFont).font);
    // The frame watches the editor's keys for F7 and for the hide-to-tray key (see eventFilter).
    editor_->installEventFilter(this);
    files_ = new SyntaxFileCommands(*this, *editor_, this);
    autoCorrectDialog_ = new AutoCorrectDialog(this);
    // Failures from exports, imports and printing become a warning under the frame's title.
    connect(files_, &SyntaxFileCommands::problem, this,
            [this](const QString& message) { Prompts::instance().warning(this, messageTitle(), message); });

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    // Three labels, each at least 100 wide. statusText reads them by index 0 to 2, runSearch
    // clears panels 1 and 2, and "Text not found" goes to panel 2.
    for (int panel = 0; panel < 3; ++panel) {
        statusPanels_[panel] = new QLabel(status);
        statusPanels_[panel]->setMinimumWidth(100);
        statusLayout->addWidget(statusPanels_[panel]);
    }
    statusLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    // buildToolBar creates the bar as a child named ToolBar1, so it is looked up by that name to
    // place it above the editor.
    layout->addWidget(findChild<FrameToolBar*>(QStringLiteral("ToolBar1")));
    // Stretch factor 1: the editor takes all the height that the bar and the status row leave.
    layout->addWidget(editor_, 1);
    layout->addWidget(status);

    // Every text change, loads included, calls textEdited. Only the loading_ flag keeps a load
    // from marking the item changed.
    connect(editor_, &QsciScintilla::textChanged, this, &SyntaxFrame::textEdited);
    // The auto-correct list of the program's folder; a list saved elsewhere is not read.
    QFile autoCorrect(QDir(context.programFolder).filePath(QStringLiteral("autoCorrect.dic")));
    if (autoCorrect.exists()) {
        QString problem;
        // A list file that cannot be read is passed over without a word, and the editor keeps the
        // list it has.
        if (const std::optional<QString> text = readExchangeText(autoCorrect.fileName(), problem)) {
            // The options in force are saved and put back, so the file changes the list but not
            // its options.
            const AutoCorrectList::Options options = editor_->autoCorrect().options;
            editor_->autoCorrect() = AutoCorrectList::fromText(*text);
            editor_->autoCorrect().options = options;
        }
    }
}

void SyntaxFrame::buildToolBar()
{
    auto* bar = new FrameToolBar(QStringLiteral("ToolBar1"), this);
    bar->addWidget(makeSaveBox(QStringLiteral("cbSave"), bar));
    QToolButton* btnSave = bar->addButton("btnSave", QStringLiteral("Save"), QStringLiteral("Save"));
    btnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnSave->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(btnSave, &QToolButton::clicked, this, &SyntaxFrame::saveNow);

    QToolButton* exportButton = bar->addButton("JvArrowButton1", QStringLiteral("Export"), QString());
    auto* popExport = new QMenu(exportButton);
    popExport->setObjectName(QStringLiteral("popExport"));
    // The export menu's captions, each with the kind it exports.
    const std::pair<const char*, SyntaxFileCommands::Export> exports[] = {
        {"Export Txt", SyntaxFileCommands::Export::Text},
        {"Export Html", SyntaxFileCommands::Export::Html},
        {"Export RTF", SyntaxFileCommands::Export::Rtf},
    };
    for (const auto& [caption, kind] : exports) {
        // The init-capture copies kind because a structured binding cannot be captured directly
        // before C++20. The shown item's caption is the offered file name, or an empty name when
        // no item is shown.
        connect(popExport->addAction(QString::fromLatin1(caption)), &QAction::triggered, files_,
                [this, kind = kind] { files_->exportAs(kind, shownItem() ? shownItem()->Caption : QString()); });
    }
    exportButton->setMenu(popExport);
    // With MenuButtonPopup, the button's body runs exportAgain (the last kind chosen) and its
    // arrow opens the menu.
    exportButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(exportButton, &QToolButton::clicked, files_,
            [this] { files_->exportAgain(shownItem() ? shownItem()->Caption : QString()); });

    connect(bar->addButton("btnImport", QStringLiteral("Import"), QStringLiteral("Import")), &QToolButton::clicked,
            this, [this] {
                // A cancelled or failed import leaves the changed state as it was.
                if (files_->importFile())
                    setChanged(true);
            });
    connect(bar->addButton("btnPrint", QStringLiteral("Print"), QStringLiteral("Print")), &QToolButton::clicked, this,
            [this] { files_->print(shownItem() ? shownItem()->Caption : QString()); });
    connect(bar->addButton("btnSearch", QStringLiteral("Search"), QStringLiteral("Search")), &QToolButton::clicked,
            this, [this] { runSearch(false); });
    connect(bar->addButton("btnSearchReplace", QStringLiteral("Replace"), QStringLiteral("Search & Replace")),
            &QToolButton::clicked, this, [this] { runSearch(true); });
    connect(bar->addButton("btnUndo", QStringLiteral("Undo"), QStringLiteral("Undo")), &QToolButton::clicked, editor_,
            &QsciScintilla::undo);
    connect(bar->addButton("btnRedo", QStringLiteral("Redo"), QStringLiteral("Redo")), &QToolButton::clicked, editor_,
            &QsciScintilla::redo);

    QToolButton* options = bar->addButton("ToolButton4", QStringLiteral("Options"), QStringLiteral("Options"));
    auto* popSynOption = new QMenu(options);
    popSynOption->setObjectName(QStringLiteral("popSynOption"));
    QAction* wrap = popSynOption->addAction(QStringLiteral("Word Wrap"));
    wrap->setObjectName(QStringLiteral("mnuWordWrap"));
    wrap->setCheckable(true);
    wrap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    wrap->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the frame as well, so Ctrl+W works while the menu is closed. The
    // WidgetWithChildrenShortcut context limits it to focus inside the frame.
    addAction(wrap);
    connect(wrap, &QAction::toggled, editor_, &SyntaxEditor::setWordWrap);
    popSynOption->addSeparator();
    QAction* autoCorrect = popSynOption->addAction(QStringLiteral("Auto Correct Settings"));
    autoCorrect->setObjectName(QStringLiteral("mnuAutoCorrect"));
    connect(autoCorrect, &QAction::triggered, this, [this] {
        // The dialog edits the editor's own list in place while it is open. Afterwards the pointer
        // is cleared, so the dialog holds no list between uses.
        autoCorrectDialog_->setList(&editor_->autoCorrect());
        Prompts::instance().execDialog(*autoCorrectDialog_);
        autoCorrectDialog_->setList(nullptr);
    });
    // The Options button has no arrow, so a click pops its menu at the mouse position.
    connect(options, &QToolButton::clicked, this, [popSynOption] { popSynOption->exec(QCursor::pos()); });

    connect(bar->addButton("btnRTF", QStringLiteral("RTF"), QStringLiteral("Rtf Exportation")), &QToolButton::clicked,
            files_, &SyntaxFileCommands::copyAsRtf);
    connect(bar->addButton("ToolButton3", QStringLiteral("Help"), QStringLiteral("Help")), &QToolButton::clicked, this,
            [this] { Prompts::instance().information(this, messageTitle(), helpText()); });

    cbHighLight_ = new QComboBox(bar);
    cbHighLight_->setObjectName(QStringLiteral("cbHighLight"));
    cbHighLight_->setMaxVisibleItems(18);
    // Combo positions follow SyntaxLanguages positions, so the index stored in an item's record
    // selects the same language here.
    for (int position = 0; position < SyntaxLanguages::count; ++position) {
        const SyntaxLanguage& language = SyntaxLanguages::at(position);
        cbHighLight_->addItem(IconLibrary::instance().icon(language.icon), QString::fromLatin1(language.caption));
    }
    // activated fires only for a user's choice, not for setCurrentIndex in SelectLanguage, so
    // showing an item's language does not mark the item changed.
    connect(cbHighLight_, &QComboBox::activated, this, &SyntaxFrame::languageChosen);
    bar->addWidget(cbHighLight_);
}

QString SyntaxFrame::helpText()
{
    return QStringLiteral("CTRL + Space = Word List\n\rCRTL + SHIFT + R = Record Macro\n\r"
                          "CTRL + SHIFT + P = Replay Macro\n\rCTRL + SHIFT + KeypadNumber = Add Bookmark \n\r"
                          "CTRL + KeypadNumber = Goto Bookmark \n\rCTRL + Q = Auto Correct Entire Document");
}

QString SyntaxFrame::statusText(int panel) const
{
    // An index outside 0 to 2 gives an empty string.
    return panel >= 0 && panel < 3 ? statusPanels_[panel]->text() : QString();
}

void SyntaxFrame::runSearch(bool replacing)
{
    // Panel 1 is cleared before the dialog opens, even when the dialog is then cancelled.
    statusPanels_[1]->clear();
    SyntaxSearchDialog dialog(replacing ? SyntaxSearchDialog::Replace : SyntaxSearchDialog::Search, searchState_,
                              editor_->hasSelectedText(), this);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog's state is kept even with empty search text, so the next dialog opens with the
    // user's last settings.
    searchState_ = dialog.state();
    if (searchState_.searchText.isEmpty())
        return;
    statusPanels_[2]->clear();
    // The search runs on dialog.effectiveState(), while searchState_ keeps dialog.state() to fill
    // in the next dialog. Panel 2 was cleared just before, so a hit leaves it empty.
    if (!editor_->searchOrReplace(dialog.effectiveState(), replacing)) {
        QApplication::beep();
        statusPanels_[2]->setText(QStringLiteral("Text not found"));
    }
}

void SyntaxFrame::LoadPart()
{
    // A failed load is reported as a warning and nothing else is done.
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        Prompts::instance().warning(this, messageTitle(), loaded.error);
}

namespace {

// The lines of a word list; none when the file is missing or cannot be read.
QStringList listLines(const QString& path, QString* problem = nullptr)
{
    // When no file is named, there are no lines and no problem is set.
    if (path.isEmpty())
        return {};
    QString why;
    const std::optional<QString> text = readExchangeText(path, why);
    if (!text) {
        if (problem)
            *problem = why;
        return {};
    }
    // Any of the three line-end kinds splits. "a\r\nb\n\n" gives "a", "b", "", "", and the loop
    // below trims that to "a", "b".
    QStringList lines = text->split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString SyntaxFrame::SelectLanguage(int position)
{
    // The position is made valid before it indexes the combo box and the language table.
    position = SyntaxLanguages::validPosition(position);
    cbHighLight_->setCurrentIndex(position);
    const QString name = QString::fromLatin1(SyntaxLanguages::at(position).name);
    QString problem;
    const std::optional<HighlightDefinition> definition = highlighters_.definition(name, &problem);
    if (definition)
        editor_->lexer().setDefinition(*definition);
    // The language's words, or the global word list's when it has none.
    QStringList words = listLines(highlighters_.find(name, QStringLiteral(".Dst")));
    const QStringList inserts = listLines(highlighters_.find(name, QStringLiteral(".Ist")));
    // Only the words fall back on the global list, never the inserts. A global-list problem is
    // returned only when the definition had none, so one problem at most comes back.
    if (words.isEmpty()) {
        QString unreadable;
        words = globalWords(unreadable);
        if (!unreadable.isEmpty() && problem.isEmpty())
            problem = QStringLiteral("The global word list (\"Syntax\", \"GlobalDictFile\") cannot be read: %1")
                          .arg(unreadable);
    }
    editor_->setCompletion(words, inserts);
    // Only the language named exactly "Python" turns on indenting after a colon.
    editor_->setIndentsAfterColon(name == QLatin1String("Python"));
    return problem;
}

QStringList SyntaxFrame::globalWords(QString& problem)
{
    // Read once, and again only when another file is named or the file changed: it is long, and
    // every language without a list of its own falls back on it at each item shown. No file
    // means no completion, without a word about it.
    const QString path =
        context().settings ? findDataFile(context().settings->globalDictFile, context().programFolder) : QString();
    // With no path the time stays null, so a file that is still missing compares equal and is not
    // looked for again.
    const QDateTime changed = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    // A file edited since the last call has a new time and is read again. Same path and time
    // return the cached words and the cached problem.
    if (path != globalWordsPath_ || changed != globalWordsChanged_) {
        globalWordsPath_ = path;
        globalWordsChanged_ = changed;
        globalWordsProblem_.clear();
        globalWords_ = listLines(path, &globalWordsProblem_);
    }
    problem = globalWordsProblem_;
    return globalWords_;
}

void SyntaxFrame::languageChosen(int position)
{
    // A language the user chooses is kept with the item, as an edit of its text is. A problem
    // with its files is told once; showing an item in that language later says nothing.
    if (const QString problem = SelectLanguage(position); !problem.isEmpty() && !toldProblems_.contains(problem)) {
        toldProblems_.insert(problem);
        Prompts::instance().warning(this, messageTitle(), problem);
    }
    // With no item shown, a choice changes only the highlighting.
    if (shownItem())
        setChanged(true);
}

void SyntaxFrame::ShowItem(const TNodeData& item)
{
    setShownItem(item);
    // A language whose definition cannot be read is no reason to hold up showing the item.
    SelectLanguage(storage_.ReadSynRecord(item.ItemID).HighLight);
    SyntaxStorage::Content content;
    {
        WaitCursor wait;
        content = storage_.ShowItem(item);
        // loading_ is held around loadText so the textChanged it causes does not mark the item
        // changed.
        loading_ = true;
        editor_->loadText(content.text);
        loading_ = false;
    }
    // A text that could not be read blocks storing, so what the editor holds is not stored over
    // the item.
    setStoreBlocked(!content.ok);
    if (!content.ok) {
        Prompts::instance().warning(
            this, messageTitle(),
            QStringLiteral("The text could not be read; it will not be saved.\n%1").arg(content.error));
    }
    // Whatever the load did, a newly shown item starts unchanged.
    setChanged(false);
}

Outcome SyntaxFrame::storeShownItem(const TNodeData& item)
{
    // Folds are opened before the text is taken, as for an export.
    editor_->expandAllFolds();
    const Outcome written = storage_.StoreItem(item, editor_->plainText());
    // The language is written only after the text is stored, so a failed store changes neither.
    if (written.ok)
        storage_.replaceRecord(item.ItemID, cbHighLight_->currentIndex());
    return written;
}

QString SyntaxFrame::itemNoun() const
{
    return QStringLiteral("source text");
}

void SyntaxFrame::saveNow()
{
    // The button stores whatever the "Save" box says.
    SaveIfModified(true);
}

void SyntaxFrame::ClearEditor()
{
    // Left changed with "Save" unticked: the text goes, the language stays with the item.
    if (const std::optional<TNodeData> item = shownItem(); item && hasChanges() && !saveBox()->isChecked())
        storage_.replaceRecord(item->ItemID, cbHighLight_->currentIndex());
    // Cleared like a load, so emptying the editor does not count as an edit.
    loading_ = true;
    editor_->loadText(QString());
    loading_ = false;
    forgetShownItem();
    // Lifts any block left by an unreadable item, so the next item starts free to store.
    setStoreBlocked(false);
    setChanged(false);
    // A search's outcome belongs to the item it searched.
    statusPanels_[1]->clear();
    statusPanels_[2]->clear();
}

void SyntaxFrame::defaultFontChosen(const QFont& font)
{
    editor_->setEditorFont(font);
}

void SyntaxFrame::textEdited()
{
    // Loads, and edits made while no item is shown, do not mark anything changed.
    if (!loading_ && shownItem())
        setChanged(true);
}

bool SyntaxFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // F7 acts on release, and auto-repeated releases are skipped, so holding the key opens the
        // dialog once. Returning true keeps the key from the editor.
        if (event->type() == QEvent::KeyRelease && key->key() == Qt::Key_F7 && !key->isAutoRepeat()) {
            runSearch(false);
            return true;
        }
        // The event is consumed only when hidesOn says the key hides the window.
        if (escapeToTray_.hidesOn(editor_, key)) {
            emit hideToTrayRequested();
            return true;
        }
    }
    // Everything else goes on to the base frame's filter.
    return StoredItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
