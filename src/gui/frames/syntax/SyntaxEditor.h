#pragma once

#include <Qsci/qsciscintilla.h>

#include <set>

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

    static constexpr int bookmarkMargin = 0;
    // The number a new bookmark gets: the lowest free one of 1 to 9, then 0; -1 when all are used.
    static int nextBookmarkNumber(const std::set<int>& used);
    // What a click in the bookmark column does to the line.
    void clickGutterLine(int line);
    void setBookmark(int number, int line);
    bool goToBookmark(int number);
    // The line of the bookmark, or -1.
    int bookmarkLine(int number) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void defineBookmarks();
    void removeBookmark(int number);
    void fitLineNumbers();

    SyntaxLexer* lexer_;
};

} // namespace nw::gui
