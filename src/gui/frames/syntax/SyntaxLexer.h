#pragma once

#include "types/syntax/SyntaxStyler.h"

#include <Qsci/qscilexercustom.h>

#include <QFont>

namespace nw::gui {

// The syntax editor's one highlighting engine: it styles with the language definition it was
// given (SyntaxStyler), line by line, only the lines the editor asks for (those shown, and after
// a change, those from the change on), and sets the fold levels of the lines it styles.
//
// Each line keeps, in Scintilla's line state, what it leaves open for the next line (the styler's
// state) and the fold level the next line starts at.
class SyntaxLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit SyntaxLexer(QObject* parent = nullptr);

    // A new language: every line is styled again.
    void setDefinition(const HighlightDefinition& definition);
    const HighlightDefinition& definition() const { return styler_.definition(); }
    const SyntaxStyler& styler() const { return styler_; }
    void setBaseFont(const QFont& font);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

private:
    void applyStyles();

    SyntaxStyler styler_;
    QFont baseFont_;
};

} // namespace nw::gui
