#pragma once

#include <Qsci/qsciscintilla.h>

namespace nw::gui {

class SyntaxLexer;

// The source text control `SynEdit1`: Courier New 10 pt unless the settings say otherwise, a
// gutter of line numbers that grows with the line count, folding with indent guides, automatic
// indent, tabs written as blanks, and one highlighting engine (SyntaxLexer).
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

private:
    void fitLineNumbers();

    SyntaxLexer* lexer_;
};

} // namespace nw::gui
