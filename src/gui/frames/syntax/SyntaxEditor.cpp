#include "SyntaxEditor.h"

#include "SyntaxLexer.h"

#include "gui/DigitKeys.h"
#include "types/syntax/SyntaxMatches.h"
#include "types/syntax/SyntaxSearchState.h"

#include <Qsci/qscimacro.h>

#include "types/common/ExchangeFile.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>

namespace nw::gui {

namespace {

constexpr int lineNumberMargin = 1;
constexpr int foldMargin = 2;
// Markers 0 to 9 are the bookmarks of those numbers; this one colours their lines.
constexpr int bookmarkBackground = 10;
constexpr int bookmarkMask = (1 << 10) - 1;
constexpr int completionList = 1;
// Where a completion token ends.
const QString tokenEnds = QStringLiteral("()[]. \t");

} // namespace

SyntaxEditor::SyntaxEditor(QWidget* parent)
    : QsciScintilla(parent), lexer_(new SyntaxLexer(this)), completionTimer_(new QTimer(this)),
      macro_(new QsciMacro(this))
{
    viewport()->installEventFilter(this);
    completionTimer_->setSingleShot(true);
    completionTimer_->setInterval(500);
    connect(completionTimer_, &QTimer::timeout, this, &SyntaxEditor::showCompletion);
    connect(this, &QsciScintilla::userListActivated, this, &SyntaxEditor::completionChosen);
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
    // The caret goes past the line ends, and the view scrolls with it, as the original editor
    // allowed.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION);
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

void SyntaxEditor::setCompletion(const QStringList& words, const QStringList& inserts)
{
    completionWords_ = words;
    completionInserts_ = inserts;
}

QString SyntaxEditor::wordBeforeCaret() const
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const QString before = text(line).left(index);
    qsizetype start = before.size();
    while (start > 0 && !tokenEnds.contains(before[start - 1]))
        --start;
    return before.mid(start);
}

void SyntaxEditor::showCompletion()
{
    if (completionWords_.isEmpty())
        return;
    // Only the entries that go on from what is typed.
    const QString typed = wordBeforeCaret();
    QStringList matching;
    for (const QString& word : std::as_const(completionWords_)) {
        if (word.startsWith(typed, Qt::CaseInsensitive))
            matching << word;
    }
    if (matching.isEmpty())
        return;
    // The list shows "apple" beside "Apple", as the typing matches them, not every capitalised
    // word before the first lower-case one; typing on selects without regard to case too.
    SendScintilla(SCI_AUTOCSETIGNORECASE, true);
    SendScintilla(SCI_AUTOCSETORDER, SC_ORDER_PERFORMSORT);
    showUserList(completionList, matching);
}

void SyntaxEditor::completionChosen(int id, const QString& entry)
{
    if (id != completionList)
        return;
    const qsizetype position = completionWords_.indexOf(entry);
    const QString inserted =
        position >= 0 && position < completionInserts_.size() ? completionInserts_[position] : entry;
    // The chosen entry replaces what was typed of it.
    const QString typed = wordBeforeCaret();
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    setSelection(line, index - int(typed.size()), line, index);
    replaceSelectedText(inserted);
}

// The editor's own commands: completion, macros, bookmarks. True when the key was one.
bool SyntaxEditor::commandKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_End)
        return enhancedEnd();
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Tab && !hasSelectedText())
        return smartTab();
    if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_Space) {
        showCompletion();
        return true;
    }
    if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_Q) {
        correctWholeText();
        return true;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_R) {
        if (recording_)
            macro_->endRecording();
        else
            macro_->startRecording();
        recording_ = !recording_;
        return true;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_P) {
        if (recording_) {
            macro_->endRecording();
            recording_ = false;
        }
        macro_->play();
        return true;
    }
    return false;
}

void SyntaxEditor::keyPressEvent(QKeyEvent* event)
{
    if (commandKey(event)) {
        event->accept();
        return;
    }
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
    const bool lineEnd =
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    // A word break typed after a listed word corrects it first.
    const QString typed = event->text();
    const bool wordBreak = lineEnd || (!typed.isEmpty() && typed.front().isPrint() &&
                                       !typed.front().isLetterOrNumber() && typed.front() != u'_');
    if (wordBreak && !hasSelectedText())
        correctWordBeforeCaret();
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const bool afterColon =
        lineEnd && indentsAfterColon_ && text(line).left(index).trimmed().endsWith(QLatin1Char(':'));
    QsciScintilla::keyPressEvent(event);
    if (afterColon) {
        // The automatic indent kept the line's own; one step more.
        getCursorPosition(&line, &index);
        setIndentation(line, indentation(line) + indentationWidthOrTab());
        setCursorPosition(line, indentation(line));
    }
    if (event->text() == QLatin1String(".") && !completionInserts_.isEmpty())
        completionTimer_->start();
}

// End goes to the line's last character that is not blank first, and from there to its end.
bool SyntaxEditor::enhancedEnd()
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    QString text = this->text(line);
    while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.chop(1);
    int lastText = int(text.size());
    while (lastText > 0 && text[lastText - 1].isSpace())
        --lastText;
    setCursorPosition(line, index == lastText ? int(text.size()) : lastText);
    return true;
}

// Tab goes to where the next word of the line above starts, when there is one beyond the caret
// (the blanks up to it are inserted); otherwise it indents as usual.
bool SyntaxEditor::smartTab()
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    if (line == 0)
        return false;
    const QString above = text(line - 1);
    int column = index;
    while (column < above.size() && !above[column].isSpace())
        ++column;
    while (column < above.size() && above[column].isSpace() && above[column] != u'\n' && above[column] != u'\r')
        ++column;
    if (column <= index || column >= above.size() || above[column] == u'\n' || above[column] == u'\r')
        return false;
    insert(QString(column - index, QLatin1Char(' ')));
    setCursorPosition(line, column);
    return true;
}

void SyntaxEditor::correctWordBeforeCaret()
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const AutoCorrectList::Correction correction = autoCorrect_.correctionAtEnd(text(line).left(index));
    if (correction.start < 0)
        return;
    setSelection(line, int(correction.start), line, index);
    replaceSelectedText(correction.text);
}

void SyntaxEditor::correctWordAtCaret()
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const QString rest = text(line).mid(index);
    // Only where a word ends: a caret in the middle of one leaves it alone.
    if (!rest.isEmpty() && (rest.front().isLetterOrNumber() || rest.front() == u'_'))
        return;
    correctWordBeforeCaret();
}

void SyntaxEditor::correctWholeText()
{
    const QString now = text();
    const QString corrected = autoCorrect_.correctAll(now);
    if (corrected == now)
        return;
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // One step to undo.
    beginUndoAction();
    selectAll();
    replaceSelectedText(corrected);
    endUndoAction();
    setCursorPosition(std::min(line, lines() - 1), 0);
}

int SyntaxEditor::indentationWidthOrTab() const
{
    return indentationWidth() > 0 ? indentationWidth() : tabWidth();
}

bool SyntaxEditor::searchOrReplace(const SyntaxSearchState& state, bool replacing)
{
    const bool forward = !state.backward;
    bool found = false;
    if (replacing) {
        found = replaceAll(state);
    } else if (state.selectedOnly && hasSelectedText()) {
        found = findFirstInSelection(state.searchText, state.regularExpression, state.caseSensitive, state.wholeWords,
                                     forward, true, false, true);
    } else {
        // Without "from the caret" the whole text: from its start, or backward from its end.
        if (!state.fromCaret)
            SendScintilla(forward ? SCI_DOCUMENTSTART : SCI_DOCUMENTEND);
        found = findFirst(state.searchText, state.regularExpression, state.caseSensitive, state.wholeWords, false,
                          forward, -1, -1, true, false, true);
    }
    if (!found) {
        const long anchor = SendScintilla(SCI_GETSELECTIONSTART);
        const long end = SendScintilla(SCI_GETSELECTIONEND);
        SendScintilla(SCI_SETEMPTYSELECTION, forward ? end : anchor);
        return false;
    }
    return true;
}

bool SyntaxEditor::replaceAll(const SyntaxSearchState& state)
{
    // The scope in the control's positions (bytes of UTF-8): the selection, the text after or
    // before the caret, or all of it. Nothing outside a selection is replaced for "Selected text
    // only", not even when nothing is selected.
    if (state.selectedOnly && !hasSelectedText())
        return false;
    const long length = SendScintilla(SCI_GETLENGTH);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long from = 0;
    long to = length;
    if (state.selectedOnly) {
        from = SendScintilla(SCI_GETSELECTIONSTART);
        to = SendScintilla(SCI_GETSELECTIONEND);
    } else if (state.fromCaret) {
        (state.backward ? to : from) = caret;
    }
    const QByteArray bytes = text().toUtf8();
    const auto characters = [&](long position) { return QString::fromUtf8(bytes.constData(), position).size(); };
    const QString all = QString::fromUtf8(bytes);
    const std::vector<SyntaxMatch> matches = syntaxMatches(all, characters(from), characters(to), state);
    if (matches.empty())
        return false;

    // Byte positions of every match, then the replacements from the last to the first, so the
    // earlier positions still hold; one step to undo.
    std::vector<std::pair<long, long>> positions;
    positions.reserve(matches.size());
    long bytePosition = 0;
    qsizetype character = 0;
    long shift = 0; // how far the replacements before the last match move it
    for (const SyntaxMatch& match : matches) {
        bytePosition += long(QStringView(all).mid(character, match.start - character).toUtf8().size());
        const long matchBytes = long(QStringView(all).mid(match.start, match.length).toUtf8().size());
        if (!positions.empty())
            shift += long(matches[positions.size() - 1].replacement.toUtf8().size()) -
                     (positions.back().second - positions.back().first);
        positions.emplace_back(bytePosition, bytePosition + matchBytes);
        character = match.start;
    }
    const long caretAfter = positions.back().first + shift + long(matches.back().replacement.toUtf8().size());
    beginUndoAction();
    for (size_t i = matches.size(); i-- > 0;) {
        const QByteArray replacement = matches[i].replacement.toUtf8();
        SendScintilla(SCI_SETTARGETRANGE, positions[i].first, positions[i].second);
        SendScintilla(SCI_REPLACETARGET, replacement.size(), replacement.constData());
    }
    endUndoAction();
    SendScintilla(SCI_SETEMPTYSELECTION, caretAfter);
    ensureCursorVisible();
    return true;
}

bool SyntaxEditor::insertFile(const QString& path)
{
    QString problem;
    const std::optional<QString> text = readExchangeText(path, problem);
    if (!text)
        return false;
    QString lines = *text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const long start = SendScintilla(SCI_GETCURRENTPOS);
    insert(lines);
    const QByteArray inserted = lines.toUtf8();
    SendScintilla(SCI_SETSEL, start, start + long(inserted.size()));
    return true;
}

namespace {

QString firstLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

// QScintilla takes the viewport's drag and drop events itself; files are looked at first.
bool SyntaxEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The word just typed is corrected before the click takes the caret elsewhere.
            if (autoCorrect_.options.correctOnMouseDown && !hasSelectedText())
                correctWordAtCaret();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!firstLocalFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (const QString path = firstLocalFile(drop->mimeData()); !path.isEmpty()) {
                drop->acceptProposedAction();
                insertFile(path);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QsciScintilla::eventFilter(watched, event);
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
