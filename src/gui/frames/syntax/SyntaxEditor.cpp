#include "SyntaxEditor.h"

#include "SyntaxLexer.h"

namespace nw::gui {

namespace {

constexpr int lineNumberMargin = 0;
constexpr int foldMargin = 2;

} // namespace

SyntaxEditor::SyntaxEditor(QWidget* parent) : QsciScintilla(parent), lexer_(new SyntaxLexer(this))
{
    setObjectName(QStringLiteral("SynEdit1"));
    setUtf8(true);
    setEolMode(EolUnix);
    setLexer(lexer_);
    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setTabWidth(4);
    setTabIndents(true);
    setBackspaceUnindents(true);
    setIndentationGuides(true);
    setFolding(BoxedTreeFoldStyle, foldMargin);
    setFoldMarginColors(QColor(Qt::lightGray), QColor(Qt::lightGray));
    setMarginType(lineNumberMargin, NumberMargin);
    setMarginLineNumbers(lineNumberMargin, true);
    // Scrolling past the line ends, as the original editor allowed.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETENDATLASTLINE, 0);
    setEditorFont(QFont(QStringLiteral("Courier New"), 10));
    connect(this, &QsciScintilla::linesChanged, this, &SyntaxEditor::fitLineNumbers);
    fitLineNumbers();
}

void SyntaxEditor::setEditorFont(const QFont& font)
{
    setFont(font);
    lexer_->setBaseFont(font);
    setMarginsFont(font);
    fitLineNumbers();
}

void SyntaxEditor::fitLineNumbers()
{
    // At least two digits, and one more as the count grows.
    const QString widest = QString(std::max(2, int(QString::number(lines()).size())) + 1, QLatin1Char('9'));
    setMarginWidth(lineNumberMargin, widest);
}

void SyntaxEditor::loadText(const QString& text)
{
    setText(text);
    convertEols(EolUnix);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
}

void SyntaxEditor::expandAllFolds()
{
    // Folding all lexes the whole text first: with nothing folded there is nothing to do, and a
    // long text is not styled to its end for nothing.
    if (!SendScintilla(SCI_GETALLLINESVISIBLE))
        SendScintilla(SCI_FOLDALL, SC_FOLDACTION_EXPAND);
}

void SyntaxEditor::setWordWrap(bool on)
{
    setWrapMode(on ? WrapWord : WrapNone);
}

} // namespace nw::gui
