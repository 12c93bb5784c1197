#pragma once

#include "types/syntax/AutoCorrectList.h"

#include <Qsci/qsciscintilla.h>

#include <QStringList>

#include <set>

namespace nw {
struct SyntaxSearchState;
}

class QsciMacro;
class QTimer;

namespace nw::gui {

class SyntaxLexer;

// The source text control `SynEdit1`: Courier New 10 pt unless the settings say otherwise, a
// gutter of bookmarks and of line numbers that grows with the line count, folding with indent
// guides, automatic indent, tabs written as blanks, and one highlighting engine (SyntaxLexer).
//
// Bookmarks 0 to 9: a click in the gutter's bookmark column sets the lowest free one (1 to 9, then
// 0) on its line, or takes the line's bookmark away; Ctrl+Shift+digit sets one on the caret's line,
// Ctrl+digit goes to it. Their lines have a background of their own.
class SyntaxEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit SyntaxEditor(QWidget* parent = nullptr);

    SyntaxLexer& lexer() const { return *lexer_; }
    void setEditorFont(const QFont& font);
    // The whole text, its lines joined by LF.
    QString plainText() const { return text(); }
    // Replaces the text as a load does: no undo step back into the previous item.
    void loadText(const QString& text);
    // Opens every folded region (before a store or an export, so nothing stays hidden).
    void expandAllFolds();
    void setWordWrap(bool on);
    bool wordWrap() const { return wrapMode() != WrapNone; }

    // Completion (Ctrl+Space): the words of the language's list; with an insert list, the entry
    // chosen inserts the line of the same position, and typing "." opens the list by itself.
    void setCompletion(const QStringList& words, const QStringList& inserts);
    const QStringList& completionWords() const { return completionWords_; }
    void showCompletion();
    // Python: the line after one that ends with a colon is indented once more.
    void setIndentsAfterColon(bool on) { indentsAfterColon_ = on; }
    bool isRecordingMacro() const { return recording_; }
    // The auto-correct list: a listed word typed before a word break is corrected (and, with
    // "Correct on MouseDown", the word the caret ends when the text is clicked); Ctrl+Q corrects
    // the whole text.
    AutoCorrectList& autoCorrect() { return autoCorrect_; }
    void correctWholeText();

    static constexpr int bookmarkMargin = 0;
    // The number a new bookmark gets: the lowest free one of 1 to 9, then 0; -1 when all are used.
    static int nextBookmarkNumber(const std::set<int>& used);
    // What a click in the bookmark column does to the line.
    void clickGutterLine(int line);
    void setBookmark(int number, int line);
    bool goToBookmark(int number);
    // The line of the bookmark, or -1.
    int bookmarkLine(int number) const;

    // Searches (or replaces every occurrence in the scope) as the state says; a found text is
    // selected, and after a replace the caret stands after the last replacement. False when
    // nothing was found: the selection then collapses onto its end (onto its start when
    // searching backward).
    bool searchOrReplace(const SyntaxSearchState& state, bool replacing);
    // A dropped file: its text is inserted at the caret and selected. False when it has none.
    bool insertFile(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool replaceAll(const SyntaxSearchState& state);
    void defineBookmarks();
    bool commandKey(QKeyEvent* event);
    void completionChosen(int id, const QString& entry);
    QString wordBeforeCaret() const;
    int indentationWidthOrTab() const;
    void correctWordBeforeCaret();
    void correctWordAtCaret();
    bool enhancedEnd();
    bool smartTab();
    void removeBookmark(int number);
    void fitLineNumbers();

    SyntaxLexer* lexer_;
    QStringList completionWords_;
    QStringList completionInserts_;
    QTimer* completionTimer_;
    QsciMacro* macro_;
    bool recording_ = false;
    bool indentsAfterColon_ = false;
    AutoCorrectList autoCorrect_;
};

} // namespace nw::gui
