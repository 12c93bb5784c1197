#include "SyntaxEditor.h"

#include "SyntaxLexer.h"

#include "gui/DigitKeys.h"

#include <QKeyEvent>

namespace nw::gui {

namespace {

constexpr int lineNumberMargin = 1;
constexpr int foldMargin = 2;
// Markers 0 to 9 are the bookmarks of those numbers; this one colours their lines.
constexpr int bookmarkBackground = 10;
constexpr int bookmarkMask = (1 << 10) - 1;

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
    setMarginMarkerMask(lineNumberMargin, 0);
    defineBookmarks();
    // Scrolling past the line ends, as the original editor allowed.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETENDATLASTLINE, 0);
    setEditorFont(QFont(QStringLiteral("Courier New"), 10));
    connect(this, &QsciScintilla::linesChanged, this, &SyntaxEditor::fitLineNumbers);
    fitLineNumbers();
}

void SyntaxEditor::defineBookmarks()
{
    for (int number = 0; number <= 9; ++number) {
        markerDefine(char('0' + number), number);
        setMarkerForegroundColor(QColor(Qt::black), number);
    }
    markerDefine(Background, bookmarkBackground);
    setMarkerBackgroundColor(QColor(188, 207, 177), bookmarkBackground);
    setMarginType(bookmarkMargin, SymbolMargin);
    setMarginWidth(bookmarkMargin, 12);
    setMarginMarkerMask(bookmarkMargin, bookmarkMask);
    setMarginSensitivity(bookmarkMargin, true);
    connect(this, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == bookmarkMargin)
            clickGutterLine(line);
    });
}

int SyntaxEditor::nextBookmarkNumber(const std::set<int>& used)
{
    for (int number = 1; number <= 9; ++number) {
        if (!used.count(number))
            return number;
    }
    return used.count(0) ? -1 : 0;
}

int SyntaxEditor::bookmarkLine(int number) const
{
    return number < 0 || number > 9 ? -1 : const_cast<SyntaxEditor*>(this)->markerFindNext(0, 1 << number);
}

void SyntaxEditor::clickGutterLine(int line)
{
    const unsigned marks = markersAtLine(line);
    if (marks & bookmarkMask) {
        for (int number = 0; number <= 9; ++number) {
            if (marks & (1u << number))
                removeBookmark(number);
        }
    } else if (marks != 0) {
        markerDelete(line);
    } else {
        std::set<int> used;
        for (int number = 0; number <= 9; ++number) {
            if (bookmarkLine(number) >= 0)
                used.insert(number);
        }
        if (const int number = nextBookmarkNumber(used); number >= 0)
            setBookmark(number, line);
    }
}

void SyntaxEditor::removeBookmark(int number)
{
    const int line = bookmarkLine(number);
    if (line < 0)
        return;
    markerDelete(line, number);
    if (!(markersAtLine(line) & bookmarkMask))
        markerDelete(line, bookmarkBackground);
}

void SyntaxEditor::setBookmark(int number, int line)
{
    if (number < 0 || number > 9 || line < 0 || line >= lines())
        return;
    removeBookmark(number);
    markerAdd(line, number);
    markerAdd(line, bookmarkBackground);
}

bool SyntaxEditor::goToBookmark(int number)
{
    const int line = bookmarkLine(number);
    if (line < 0)
        return false;
    setCursorPosition(line, 0);
    ensureLineVisible(line);
    return true;
}

void SyntaxEditor::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int digit = (modifiers & Qt::ControlModifier) ? digitOfKey(event) : -1;
    if (digit >= 0 && (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)) == 0) {
        int line = 0, index = 0;
        getCursorPosition(&line, &index);
        if (modifiers & Qt::ShiftModifier)
            setBookmark(digit, line);
        else
            goToBookmark(digit);
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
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
    markerDeleteAll();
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
