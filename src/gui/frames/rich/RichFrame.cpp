#include "RichFrame.h"

#include "gui/dialogs/ParagraphDialog.h"
#include "gui/dialogs/TabStopDialog.h"
#include "gui/spell/SpellCheckDialog.h"
#include "gui/WaitCursor.h"

#include "RichEditor.h"
#include "RichExport.h"
#include "RichFindDialog.h"
#include "RichLinks.h"
#include "WordList.h"

#include "gui/Prompts.h"
#include "store/AppSettings.h"
#include "store/ArchiveError.h"
#include "store/CodePage.h"
#include "store/Package.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace nw::gui {

namespace {

const QString programTitle = QStringLiteral("Nodewright");

// Sets a flag for a scope and restores what it was.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

struct NamedColor
{
    const char* name;
    QColor color;
};

// The colour list between "Automatic" and "Other Colors...".
const QList<NamedColor>& standardColors()
{
    static const QList<NamedColor> colors{
        {"Black", QColor(0, 0, 0)},       {"Maroon", QColor(128, 0, 0)},    {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},   {"Navy", QColor(0, 0, 128)},      {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},    {"Gray", QColor(128, 128, 128)},  {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},       {"Lime", QColor(0, 255, 0)},      {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},      {"Fuchsia", QColor(255, 0, 255)}, {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)},
    };
    return colors;
}

constexpr int automaticIndex = 1;
constexpr int firstStandardIndex = 2;

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

bool onlyModifier(const QKeyEvent* event, Qt::KeyboardModifiers modifiers)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

} // namespace

RichFrame::RichFrame(const FrameContext& context, QWidget* parent) : ItemFrame(context, parent)
{
    setObjectName(QStringLiteral("TFrame1"));

    editor_ = new RichEditor(this);
    QFont font = editor_->document()->defaultFont();
    font.setPointSize(10);
    editor_->document()->setDefaultFont(font);
    editor_->installEventFilter(this);
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);

    buildToolbars();
    buildMenus();

    sbInfo_ = new QStatusBar(this);
    sbInfo_->setObjectName(QStringLiteral("sbInfo"));
    sbInfo_->setSizeGripEnabled(false);
    const int widths[3] = {100, 150, 80};
    for (int panel = 0; panel < 3; ++panel) {
        panels_[panel] = new QLabel(sbInfo_);
        panels_[panel]->setObjectName(QStringLiteral("sbInfoPanel%1").arg(panel));
        panels_[panel]->setMinimumWidth(widths[panel]);
        sbInfo_->addWidget(panels_[panel], panel == 2 ? 1 : 0);
    }

    wordList_ = new WordList(this);

    linkTimer_ = new QTimer(this);
    linkTimer_->setSingleShot(true);
    linkTimer_->setInterval(200);
    connect(linkTimer_, &QTimer::timeout, editor_, &RichEditor::refreshLinks);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar2_);
    layout->addWidget(toolBar1_);
    layout->addWidget(editor_, 1);
    layout->addWidget(sbInfo_);

    connect(editor_->document(), &QTextDocument::contentsChanged, this, &RichFrame::contentChanged);
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &RichFrame::selectionChanged);
    connect(editor_, &QTextEdit::selectionChanged, this, &RichFrame::selectionChanged);
    connect(editor_, &QTextEdit::undoAvailable, btnUndo_, &QWidget::setEnabled);
    connect(editor_, &QTextEdit::redoAvailable, btnRedo_, &QWidget::setEnabled);
    connect(editor_, &RichEditor::linkClicked, this, &RichFrame::followLink);
    connect(editor_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popRich_->exec(editor_->viewport()->mapToGlobal(at)); });
    connect(wordList_, &WordList::wordChosen, this, [this](const QString& word) {
        editor_->textCursor().insertText(word);
        editor_->setFocus(Qt::OtherFocusReason);
        editor_->viewport()->update();
    });
    connect(wordList_, &WordList::dismissed, this, [this] { editor_->setFocus(Qt::OtherFocusReason); });
    connect(qApp, &QApplication::focusChanged, this, &RichFrame::focusMoved);

    btnUndo_->setEnabled(false);
    btnRedo_->setEnabled(false);
    selectionChanged();
    RefreshStatus();
}

QToolButton* RichFrame::addButton(QToolBar* bar, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

void RichFrame::buildToolbars()
{
    toolBar2_ = new QToolBar(this);
    toolBar2_->setObjectName(QStringLiteral("JvToolBar2"));
    toolBar2_->setIconSize(QSize(16, 16));
    cbSave_ = new QCheckBox(QStringLiteral("Save"), toolBar2_);
    cbSave_->setObjectName(QStringLiteral("cbSave"));
    cbSave_->setChecked(true);
    cbSave_->setFocusPolicy(Qt::NoFocus);
    toolBar2_->addWidget(cbSave_);
    QToolButton* btnSave = addButton(toolBar2_, "btnSave", QStringLiteral("Save"), QStringLiteral("Save"));
    btnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto* popRichExport = new QMenu(this);
    popRichExport->setObjectName(QStringLiteral("popRichExport"));
    popRichExport->addAction(QStringLiteral("Export Txt"), this, &RichFrame::exportText);
    popRichExport->addAction(QStringLiteral("Export Rtf"), this, &RichFrame::exportRtf);
    popRichExport->addAction(QStringLiteral("Export Html"), this, &RichFrame::exportHtml);
    popRichExport->addAction(QStringLiteral("Export Bmp"), this, &RichFrame::exportBitmap);
    QToolButton* exportButton = addButton(toolBar2_, "JvArrowButton1", QStringLiteral("Export"), {});
    exportButton->setMenu(popRichExport);
    exportButton->setPopupMode(QToolButton::MenuButtonPopup);

    QToolButton* import = addButton(toolBar2_, "ToolButton14", QStringLiteral("Import"), QStringLiteral("Import"));
    QToolButton* print = addButton(toolBar2_, "ToolButton16", QStringLiteral("Print"), QStringLiteral("Print"));
    QToolButton* search = addButton(toolBar2_, "btnSearch", QStringLiteral("Find"), QStringLiteral("Search"));
    QToolButton* grep =
        addButton(toolBar2_, "btnGrep", QStringLiteral("Grep"), QStringLiteral("Underline Grep Search"));
    QToolButton* replace =
        addButton(toolBar2_, "btnSReplace", QStringLiteral("Replace"), QStringLiteral("Search & Replace"));
    QToolButton* paragraph =
        addButton(toolBar2_, "btnParagraph", QStringLiteral("Para"), QStringLiteral("Paragraph Properties"));
    connect(paragraph, &QToolButton::clicked, this, &RichFrame::editParagraphs);
    QToolButton* tabs = addButton(toolBar2_, "btnTabs", QStringLiteral("Tabs"), QStringLiteral("Script"));
    connect(tabs, &QToolButton::clicked, this, &RichFrame::editTabStops);
    QToolButton* objects =
        addButton(toolBar2_, "btnObjects", QStringLiteral("Object"), QStringLiteral("Insert Object"));
    btnUndo_ = addButton(toolBar2_, "btnUndo", QStringLiteral("Undo"), QStringLiteral("Undo"));
    btnRedo_ = addButton(toolBar2_, "btnRedo", QStringLiteral("Redo"), QStringLiteral("Redo"));
    QToolButton* spell = addButton(toolBar2_, "ToolButton25", QStringLiteral("Spell"), QStringLiteral("Spell Checker"));
    spellLanguages_ = new SpellLanguageComboBox(toolBar2_);
    toolBar2_->addWidget(spellLanguages_);

    connect(btnSave, &QToolButton::clicked, this, [this] { SaveIfModified(); });
    connect(exportButton, &QToolButton::clicked, this, &RichFrame::exportRtf);
    connect(import, &QToolButton::clicked, this, &RichFrame::importFile);
    connect(print, &QToolButton::clicked, this, &RichFrame::print);
    connect(search, &QToolButton::clicked, this, &RichFrame::openFindDialog);
    connect(grep, &QToolButton::clicked, this, &RichFrame::grepSearch);
    connect(replace, &QToolButton::clicked, this, &RichFrame::openReplaceDialog);
    connect(objects, &QToolButton::clicked, this, &RichFrame::insertObject);
    connect(btnUndo_, &QToolButton::clicked, this, &RichFrame::undo);
    connect(btnRedo_, &QToolButton::clicked, this, &RichFrame::redo);
    connect(spell, &QToolButton::clicked, this, &RichFrame::checkSpelling);

    toolBar1_ = new QToolBar(this);
    toolBar1_->setObjectName(QStringLiteral("JvToolBar1"));
    toolBar1_->setIconSize(QSize(16, 16));
    cbFontName_ = new QFontComboBox(toolBar1_);
    cbFontName_->setObjectName(QStringLiteral("cbFontName"));
    cbFontName_->setFocusPolicy(Qt::ClickFocus);
    toolBar1_->addWidget(cbFontName_);
    spnFontSize_ = new QSpinBox(toolBar1_);
    spnFontSize_->setObjectName(QStringLiteral("spnFontSize"));
    spnFontSize_->setRange(1, 1638);
    spnFontSize_->setValue(10);
    spnFontSize_->setFocusPolicy(Qt::ClickFocus);
    toolBar1_->addWidget(spnFontSize_);
    btnBold_ = addButton(toolBar1_, "btnBold", QStringLiteral("B"), QStringLiteral("Bold"));
    btnUnderLine_ = addButton(toolBar1_, "btnUnderLine", QStringLiteral("U"), QStringLiteral("Underline"));
    btnItalic_ = addButton(toolBar1_, "btnItalic", QStringLiteral("I"), QStringLiteral("Italic"));
    btnBullet_ = addButton(toolBar1_, "BtnBullet", QStringLiteral("•"), QStringLiteral("Bullet"));
    for (QToolButton* toggle : {btnBold_, btnUnderLine_, btnItalic_, btnBullet_})
        toggle->setCheckable(true);
    QFont bold = btnBold_->font();
    bold.setBold(true);
    btnBold_->setFont(bold);
    QFont italic = btnItalic_->font();
    italic.setItalic(true);
    btnItalic_->setFont(italic);
    QFont underline = btnUnderLine_->font();
    underline.setUnderline(true);
    btnUnderLine_->setFont(underline);

    cbColor_ = new QComboBox(toolBar1_);
    cbColor_->setObjectName(QStringLiteral("cbColor"));
    cbColor_->setToolTip(QStringLiteral("Color Window"));
    cbColor_->setFocusPolicy(Qt::ClickFocus);
    cbColor_->addItem(QStringLiteral("No Color"));
    cbColor_->addItem(QStringLiteral("Automatic"));
    for (const NamedColor& each : standardColors())
        cbColor_->addItem(swatch(each.color), QString::fromLatin1(each.name), each.color);
    cbColor_->addItem(QStringLiteral("Other Colors..."));
    toolBar1_->addWidget(cbColor_);

    auto* popColorize = new QMenu(this);
    popColorize->setObjectName(QStringLiteral("PopColorize"));
    for (const char* entry : {"Text", "Delphi (Pas)", "C++", "C#", "Sql", "Ini", "Html", "Java", "Java Script", "VB",
                              "Vb Script", "Css", "Php", "XML", "Perl", "Python", "FoxPro"})
        popColorize->addAction(QString::fromLatin1(entry));
    popColorize->setEnabled(false);
    QToolButton* syn = addButton(toolBar1_, "JvArrowButton2", QStringLiteral("Syn"), {});
    syn->setMenu(popColorize);
    syn->setPopupMode(QToolButton::MenuButtonPopup);
    // Source colouring needs the syntax editor, which is not part of the program yet.
    syn->setEnabled(false);

    btnAlnLeft_ = addButton(toolBar1_, "btnAlnLeft", QStringLiteral("Left"), QStringLiteral("Left"));
    btnAlnCenter_ = addButton(toolBar1_, "BtnAlnCenter", QStringLiteral("Centre"), QStringLiteral("Centre"));
    btnAlnRight_ = addButton(toolBar1_, "BtnAlnRight", QStringLiteral("Right"), QStringLiteral("Right"));
    for (QToolButton* toggle : {btnAlnLeft_, btnAlnCenter_, btnAlnRight_})
        toggle->setCheckable(true);
    const QList<QAction*> barActions = toolBar1_->actions();
    for (QAction* action : barActions) {
        if (toolBar1_->widgetForAction(action) == btnAlnCenter_)
            action->setVisible(false);
    }
    QToolButton* up = addButton(toolBar1_, "btnVUp", QStringLiteral("x²"), QStringLiteral("Superscript"));
    QToolButton* normal = addButton(toolBar1_, "ToolButton2", QStringLiteral("x"), QStringLiteral("Normal"));
    QToolButton* down = addButton(toolBar1_, "btnVDown", QStringLiteral("x₂"), QStringLiteral("Subscript"));
    QToolButton* fontDialog = addButton(toolBar1_, "ToolButton18", QStringLiteral("Font..."), QStringLiteral("Font"));

    // Only the user's own actions reach these: clicked and activated are not raised by the
    // program's updates, and every handler checks Updating as well.
    connect(btnBold_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleBold();
    });
    connect(btnItalic_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleItalic();
    });
    connect(btnUnderLine_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleUnderline();
    });
    connect(btnBullet_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleBullet();
    });
    connect(btnAlnLeft_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setAlignment(Qt::AlignLeft);
    });
    connect(btnAlnRight_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setAlignment(Qt::AlignRight);
    });
    // "Centre" is hidden and does nothing.
    connect(btnAlnCenter_, &QToolButton::clicked, this, [this] { selectionChanged(); });
    connect(up, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    });
    connect(normal, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setVerticalAlignment(QTextCharFormat::AlignNormal);
    });
    connect(down, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setVerticalAlignment(QTextCharFormat::AlignSubScript);
    });
    connect(fontDialog, &QToolButton::clicked, this, &RichFrame::chooseFont);
    connect(cbFontName_, qOverload<int>(&QComboBox::activated), this, [this] {
        if (updating_)
            return;
        QTextCharFormat format;
        format.setFontFamilies(QStringList{cbFontName_->currentFont().family()});
        mergeFormat(format);
        editor_->setFocus(Qt::OtherFocusReason);
    });
    connect(spnFontSize_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int size) {
        if (updating_)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormat(format);
    });
    connect(cbColor_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!updating_)
            applyColorChoice(index);
    });
}

void RichFrame::buildMenus()
{
    popRich_ = new QMenu(this);
    popRich_->setObjectName(QStringLiteral("PopRich"));
    popRich_->addAction(QStringLiteral("Undo"), editor_, &QTextEdit::undo);
    popRich_->addSeparator();
    QAction* cut = popRich_->addAction(QStringLiteral("Cut"), editor_, &QTextEdit::cut);
    cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    QAction* copy = popRich_->addAction(QStringLiteral("Copy"), editor_, &QTextEdit::copy);
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    QAction* paste = popRich_->addAction(QStringLiteral("Paste"), editor_, &QTextEdit::paste);
    paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    // The editor binds cut, copy and paste itself; only the shortcut of "Paste Special" is ours.
    for (QAction* own : {cut, copy, paste})
        own->setShortcutContext(Qt::WidgetShortcut);
    QAction* special = popRich_->addAction(QStringLiteral("Paste Special"), this, &RichFrame::pasteSpecial);
    special->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+V")));
    special->setShortcutContext(Qt::WidgetShortcut);
    editor_->addAction(special);
}

// ---- the frame protocol ------------------------------------------------------------------------

void RichFrame::LoadPart()
{
    if (context().package)
        RichStorage(*context().package).LoadPart();
}

void RichFrame::loadContent(const QByteArray& rtf, const QString& text)
{
    // The content is read into a document of its own and handed to the editor complete. Read into
    // the editor's document, it was laid out in full as it came in, and again when the caret, which
    // the insertions had carried to the end, was put back; a document handed over whole is laid
    // out lazily, from the top, as far as it is shown.
    QTextDocument* previous = editor_->document();
    auto fresh = std::make_unique<QTextDocument>();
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
    editor_->setExtraSelections({});
    // The editor deletes the document it made itself; the ones given to it are ours.
    const QPointer<QTextDocument> given = previous->parent() == editor_ ? previous : nullptr;
    fresh->setParent(editor_);
    editor_->setDocument(fresh.release());
    delete given.data();
    connect(editor_->document(), &QTextDocument::contentsChanged, this, &RichFrame::contentChanged);
}

void RichFrame::ShowItem(const TNodeData& item)
{
    WaitCursor wait;
    setShownItem(item);
    RichStorage::Content content;
    {
        FlagScope updating(updating_);
        grepMarked_ = false;
        editor_->clearGrepMarks();
        try {
            if (context().package)
                content = RichStorage(*context().package).readItem(item);
        } catch (const std::exception&) {
            // An unreadable document shows what could be read; nothing is reported.
        }
        try {
            loadContent(content.rtf, content.text);
        } catch (const std::exception&) {
            editor_->clear();
        }
        QTextCursor cursor(editor_->document());
        if (content.caretLine && content.caretColumn) {
            const QTextBlock block = editor_->document()->findBlockByNumber(*content.caretLine);
            if (block.isValid() && *content.caretColumn >= 0 && *content.caretColumn < block.length())
                cursor.setPosition(block.position() + *content.caretColumn);
        }
        editor_->setTextCursor(cursor);
        editor_->document()->clearUndoRedoStacks();
        editor_->document()->setModified(false);
        modified_ = false;
        if (content.caretLine && !(context().settings && context().settings->dontFocusOut))
            editor_->setFocus(Qt::OtherFocusReason);
    }
    btnUndo_->setEnabled(false);
    btnRedo_->setEnabled(false);
    editor_->refreshLinks();
    editor_->ensureCursorVisible();
    selectionChanged();
    RefreshStatus();
}

bool RichFrame::StoreItem()
{
    const std::optional<TNodeData> shown = shownItem();
    if (hostTag_ != QLatin1String(mainHost) || !shown || !context().package || failureJustReported_)
        return false;
    if (grepMarked_) {
        editor_->clearGrepMarks();
        grepMarked_ = false;
    }
    const QTextCursor cursor = editor_->textCursor();
    const QTextBlock block = editor_->document()->findBlock(cursor.selectionEnd());
    const int line = block.blockNumber();
    const int column = cursor.selectionEnd() - block.position();
    QString problem;
    try {
        RichStorage(*context().package).StoreItem(*shown, RtfWriter::write(*editor_->document()), line, column);
    } catch (const ArchiveError& error) {
        problem = error.message();
    } catch (const std::exception& error) {
        problem = QString::fromUtf8(error.what());
    }
    if (!problem.isEmpty()) {
        Prompts::instance().warning(this, programTitle,
                                    QStringLiteral("The document \"%1\" could not be stored; its changes are kept "
                                                   "in the editor.\n%2")
                                        .arg(shown->Caption, problem));
        failureJustReported_ = true;
        QTimer::singleShot(0, this, [this] { failureJustReported_ = false; });
        return false;
    }
    setModified(false);
    RefreshStatus();
    return true;
}

void RichFrame::ClearEditor()
{
    {
        FlagScope updating(updating_);
        wordList_->hide();
        SpellCheckDialog::cancel(editor_);
        if (findDialog_)
            findDialog_->hide();
        if (replaceDialog_)
            replaceDialog_->hide();
        grepMarked_ = false;
        editor_->clearGrepMarks();
        editor_->clear();
        editor_->document()->clearUndoRedoStacks();
        editor_->document()->setModified(false);
        modified_ = false;
    }
    forgetShownItem();
    btnUndo_->setEnabled(false);
    btnRedo_->setEnabled(false);
    editor_->refreshLinks();
    selectionChanged();
    RefreshStatus();
}

bool RichFrame::isChanged() const
{
    return modified_ && cbSave_->isChecked();
}

bool RichFrame::modifiedButNotSaved() const
{
    return modified_ && !cbSave_->isChecked();
}

bool RichFrame::SaveIfModified()
{
    const std::optional<TNodeData> shown = shownItem();
    if (hostTag_ != QLatin1String(mainHost) || !shown || !isChanged())
        return true;
    if (!StoreItem())
        return false;
    emit itemStored(shown->ItemID);
    return true;
}

void RichFrame::editParagraphs()
{
    // Modified follows the document: a confirmed dialog that changed nothing leaves it as it was.
    QTextCursor cursor = editor_->textCursor();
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
    editor_->document()->setModified(modified);
    modified_ = modified;
}

// ---- change and selection handling -------------------------------------------------------------

void RichFrame::contentChanged()
{
    if (updating_)
        return;
    if (grepMarked_) {
        editor_->clearGrepMarks();
        grepMarked_ = false;
    }
    modified_ = editor_->document()->isModified();
    btnUndo_->setEnabled(editor_->document()->isUndoAvailable());
    btnRedo_->setEnabled(editor_->document()->isRedoAvailable());
    linkTimer_->start();
}

void RichFrame::selectionChanged()
{
    FlagScope updating(updating_);
    const QTextCharFormat format = editor_->currentCharFormat();
    const QTextCursor cursor = editor_->textCursor();
    const QSignalBlocker blockers[] = {QSignalBlocker(btnBold_),      QSignalBlocker(btnItalic_),
                                       QSignalBlocker(btnUnderLine_), QSignalBlocker(btnBullet_),
                                       QSignalBlocker(btnAlnLeft_),   QSignalBlocker(btnAlnCenter_),
                                       QSignalBlocker(btnAlnRight_),  QSignalBlocker(cbColor_),
                                       QSignalBlocker(spnFontSize_),  QSignalBlocker(cbFontName_)};
    btnBold_->setChecked(format.fontWeight() >= QFont::Bold);
    btnItalic_->setChecked(format.fontItalic());
    btnUnderLine_->setChecked(format.fontUnderline());
    btnBullet_->setChecked(cursor.currentList() != nullptr);
    const Qt::Alignment alignment = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    const bool right = alignment & Qt::AlignRight;
    const bool centre = alignment & Qt::AlignHCenter;
    btnAlnRight_->setChecked(right);
    btnAlnCenter_->setChecked(centre);
    btnAlnLeft_->setChecked(!right && !centre);

    int colorIndex = automaticIndex;
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        colorIndex = -1;
        const QColor color = format.foreground().color();
        for (int i = 0; i < standardColors().size(); ++i) {
            if (standardColors().at(i).color.rgb() == color.rgb())
                colorIndex = firstStandardIndex + i;
        }
    }
    cbColor_->setCurrentIndex(colorIndex);
    const QFont font = format.font();
    if (font.pointSizeF() > 0)
        spnFontSize_->setValue(qRound(font.pointSizeF()));
    cbFontName_->setCurrentFont(font);
    dialogFont_ = font;
}

void RichFrame::mergeFormat(const QTextCharFormat& format)
{
    const QTextCursor cursor = editor_->textCursor();
    if (cursor.hasSelection() && editor_->touchesProtected(cursor.selectionStart(), cursor.selectionEnd()))
        return;
    editor_->mergeCurrentCharFormat(format);
    selectionChanged();
}

// ---- formatting commands -----------------------------------------------------------------------

void RichFrame::toggleBold()
{
    QTextCharFormat format;
    format.setFontWeight(editor_->currentCharFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    mergeFormat(format);
}

void RichFrame::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!editor_->currentCharFormat().fontItalic());
    mergeFormat(format);
}

void RichFrame::toggleUnderline()
{
    QTextCharFormat format;
    if (editor_->currentCharFormat().fontUnderline()) {
        format.setFontUnderline(false);
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    } else {
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    }
    mergeFormat(format);
}

void RichFrame::toggleBullet()
{
    QTextCursor cursor = editor_->textCursor();
    cursor.beginEditBlock();
    if (cursor.currentList()) {
        const QTextBlock first = editor_->document()->findBlock(cursor.selectionStart());
        const QTextBlock last = editor_->document()->findBlock(cursor.selectionEnd());
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            if (block.textList())
                block.textList()->remove(block);
            QTextCursor each(block);
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            each.setBlockFormat(format);
            if (block == last)
                break;
        }
    } else {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        cursor.createList(format);
    }
    cursor.endEditBlock();
    editor_->setFocus(Qt::OtherFocusReason);
    selectionChanged();
}

void RichFrame::setAlignment(Qt::Alignment alignment)
{
    editor_->setAlignment(alignment | Qt::AlignAbsolute);
    selectionChanged();
}

void RichFrame::setVerticalAlignment(QTextCharFormat::VerticalAlignment alignment)
{
    QTextCharFormat format;
    format.setVerticalAlignment(alignment);
    mergeFormat(format);
}

void RichFrame::chooseFont()
{
    QFont font = dialogFont_;
    if (!Prompts::instance().chooseFont(this, font))
        return;
    QTextCharFormat format;
    format.setFont(font);
    mergeFormat(format);
}

void RichFrame::applyColorChoice(int index)
{
    QColor chosen;
    if (index == cbColor_->count() - 1) {
        chosen = editor_->currentCharFormat().foreground().color();
        if (!Prompts::instance().chooseColor(this, chosen)) {
            selectionChanged();
            return;
        }
    } else if (index >= firstStandardIndex) {
        chosen = cbColor_->itemData(index).value<QColor>();
    }
    if (chosen.isValid()) {
        QTextCharFormat format;
        format.setForeground(chosen);
        mergeFormat(format);
        return;
    }
    // "No Color" and "Automatic": the text takes the editor's own colour again.
    QTextCursor cursor = editor_->textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format = editor_->currentCharFormat();
        format.clearForeground();
        editor_->setCurrentCharFormat(format);
    } else if (!editor_->touchesProtected(cursor.selectionStart(), cursor.selectionEnd())) {
        const int from = cursor.selectionStart();
        const int to = cursor.selectionEnd();
        cursor.beginEditBlock();
        for (QTextBlock block = editor_->document()->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextFragment piece = fragment.fragment();
                const int start = qMax(from, piece.position());
                const int end = qMin(to, piece.position() + piece.length());
                if (start >= end)
                    continue;
                QTextCharFormat format = piece.charFormat();
                format.clearForeground();
                QTextCursor part(editor_->document());
                part.setPosition(start);
                part.setPosition(end, QTextCursor::KeepAnchor);
                part.setCharFormat(format);
            }
        }
        cursor.endEditBlock();
    }
    selectionChanged();
}

void RichFrame::undo()
{
    editor_->undo();
    contentChanged();
    selectionChanged();
}

void RichFrame::redo()
{
    editor_->redo();
    contentChanged();
    selectionChanged();
}

void RichFrame::deleteCaretLine()
{
    QTextDocument* document = editor_->document();
    const QTextBlock block = editor_->textCursor().block();
    QTextCursor cursor(document);
    if (block.next().isValid()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        // The last line takes the break before it along.
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    if (!cursor.hasSelection() || editor_->touchesProtected(cursor.selectionStart(), cursor.selectionEnd()))
        return;
    cursor.removeSelectedText();
    editor_->setTextCursor(cursor);
}

// ---- status bar --------------------------------------------------------------------------------

QString RichFrame::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void RichFrame::RefreshStatus()
{
    const QTextDocument* document = editor_->document();
    panels_[0]->setText(QStringLiteral("Line Count: ") + groupedNumber(document->blockCount()));
    panels_[1]->setText(QStringLiteral("Character Count: ") + groupedNumber(document->characterCount() - 1));
    panels_[2]->setText(modified_ ? QStringLiteral("Modified") : QString());
}

// ---- keys and focus ----------------------------------------------------------------------------

bool RichFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        switch (event->type()) {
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
    return ItemFrame::eventFilter(watched, event);
}

bool RichFrame::keyPressed(QKeyEvent* event)
{
    const int key = event->key();
    if (onlyModifier(event, Qt::ControlModifier)) {
        std::function<void()> action;
        switch (key) {
        case Qt::Key_Space:
            action = [this] { showWordList(); };
            break;
        case Qt::Key_B:
            action = [this] { toggleBold(); };
            break;
        case Qt::Key_I:
            action = [this] { toggleItalic(); };
            break;
        case Qt::Key_U:
            action = [this] { toggleUnderline(); };
            break;
        case Qt::Key_Y:
            action = [this] { deleteCaretLine(); };
            break;
        default:
            break;
        }
        if (action) {
            {
                FlagScope updating(updating_);
                action();
            }
            contentChanged();
            selectionChanged();
            return true;
        }
    }
    if (key == Qt::Key_Delete && onlyModifier(event, Qt::ShiftModifier)) {
        {
            FlagScope updating(updating_);
            deleteCaretLine();
        }
        contentChanged();
        selectionChanged();
        return true;
    }
    return false;
}

bool RichFrame::keyReleased(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RefreshStatus();
        return false;
    case Qt::Key_F7:
        openFindDialog();
        return true;
    case Qt::Key_Escape:
        if (editor_->hasFocus()) {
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

// ---- search, word list, links ------------------------------------------------------------------

void RichFrame::grepSearch()
{
    bool ok = false;
    const QString term =
        Prompts::instance().inputText(this, QStringLiteral("Grep Search"), QStringLiteral("Search for:"), {}, &ok);
    if (!ok || term.isEmpty())
        return;
    markGrep(term);
}

void RichFrame::markGrep(const QString& term)
{
    FlagScope updating(updating_);
    grepMarked_ = false;
    editor_->clearGrepMarks();
    QTextDocument* document = editor_->document();
    const QTextCursor first = document->find(term, 0);
    if (first.isNull())
        return;
    QList<QPair<int, int>> ranges;
    for (QTextCursor found = first; !found.isNull(); found = document->find(term, found.selectionStart() + 1))
        ranges.append({found.selectionStart(), found.selectionEnd() - found.selectionStart()});
    grepMarked_ = true;
    editor_->setGrepMarks(ranges);
    editor_->setTextCursor(first);
    grepTerm_ = term;
}

void RichFrame::showWordList()
{
    QString setting = context().settings ? context().settings->dictionary : AppSettings().dictionary;
    setting.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = programFolder_;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    wordList_->loadOnce(folder + setting);
    // Qt does not type the space of Ctrl+Space, so there is no character to take back.
    wordList_->popUpAt(editor_->geometry().topLeft());
}

void RichFrame::followLink(const QString& link)
{
    const LinkTarget target = resolveLink(link, programFolder_);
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
    if (!QDesktopServices::openUrl(target.url))
        Prompts::instance().warning(this, programTitle, QStringLiteral("\"%1\" could not be opened.").arg(link));
}

void RichFrame::openFindDialog()
{
    if (!findDialog_)
        findDialog_ = new RichFindDialog(*editor_, RichFindDialog::Find, this);
    findDialog_->start();
}

void RichFrame::openReplaceDialog()
{
    if (!replaceDialog_)
        replaceDialog_ = new RichFindDialog(*editor_, RichFindDialog::Replace, this);
    replaceDialog_->start();
}

void RichFrame::checkSpelling()
{
    // Without any dictionary this tells where to get one.
    SpellCheckDialog::checkEditor(editor_, *spellLanguages_, spellChecker_);
}

// ---- files -------------------------------------------------------------------------------------

QString RichFrame::caption() const
{
    const std::optional<TNodeData> shown = shownItem();
    return shown ? shown->Caption : QString();
}

QString RichFrame::saveFile(const QString& filter, const QString& extension)
{
    return Prompts::instance().saveFileName(this, QStringLiteral("Save As"), {}, filter, extension);
}

bool RichFrame::writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    Prompts::instance().warning(this, programTitle,
                                QStringLiteral("\"%1\" could not be written: %2").arg(path, file.errorString()));
    return false;
}

void RichFrame::exportText()
{
    const QString path = saveFile(QStringLiteral("Text Files (*.txt *.TXT);;All Files (*)"), QStringLiteral("txt"));
    if (!path.isEmpty())
        writeFile(path, textExport(*editor_->document()));
}

void RichFrame::exportRtf()
{
    contentChanged();
    const QString path = saveFile(QStringLiteral("Rich Edit (*.rtf *.RTF);;All Files (*)"), QStringLiteral("rtf"));
    if (!path.isEmpty())
        writeFile(path, RtfWriter::write(*editor_->document()));
}

void RichFrame::exportHtml()
{
    contentChanged();
    const QString path = saveFile(QStringLiteral("Html (*.htm *.HTM);;All Files (*)"), QStringLiteral("htm"));
    if (!path.isEmpty())
        writeFile(path, htmlExport(*editor_->document(), caption()));
}

void RichFrame::exportBitmap()
{
    contentChanged();
    const QString path = saveFile(QStringLiteral("Bitmap Files (*.bmp *.BMP);;All Files (*)"), QStringLiteral("bmp"));
    if (path.isEmpty())
        return;
    const QImage image = bitmapExport(*editor_->document(), QSize(editor_->viewport()->width(), editor_->height()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    writeFile(path, bytes);
}

void RichFrame::importFile()
{
    const QString path = Prompts::instance().openFileName(
        this, QStringLiteral("Open"), {},
        QStringLiteral("Compatible Files (*.Mxz *.mxz *.MXZ *.rtf *.RTF *.txt *.TXT);;TNode File (*.Mxz *.mxz *.MXZ);;"
                       "Rich File (*.rtf *.RTF);;Text File (*.txt *.TXT);;All Files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts::instance().warning(this, programTitle,
                                    QStringLiteral("\"%1\" could not be read: %2").arg(path, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    {
        FlagScope updating(updating_);
        grepMarked_ = false;
        editor_->clearGrepMarks();
        if (looksLikeRtf(bytes))
            loadContent(bytes, {});
        else
            loadContent({}, isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCodePage(bytes));
    }
    setModified(true);
    editor_->refreshLinks();
    selectionChanged();
}

void RichFrame::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return;
    printer.setDocName(caption());
    editor_->document()->print(&printer);
}

void RichFrame::pasteSpecial()
{
    const QStringList formats = RichEditor::pasteFormats(QGuiApplication::clipboard()->mimeData());
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PasteSpecial"));
    dialog.setWindowTitle(QStringLiteral("Paste Special"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstFormats"));
    list->addItems(formats);
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("As:"), &dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted || !list->currentItem())
        return;
    editor_->pasteAs(list->currentItem()->text());
}

void RichFrame::insertObject()
{
    const QString path = Prompts::instance().openFileName(
        this, QStringLiteral("Insert Object"), {},
        QStringLiteral("Pictures (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG);;All Files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !editor_->insertPicture(file.readAll())) {
        Prompts::instance().warning(this, programTitle,
                                    QStringLiteral("\"%1\" is not a PNG or JPEG picture.").arg(path));
    }
}

} // namespace nw::gui
