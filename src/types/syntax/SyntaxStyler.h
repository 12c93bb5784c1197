#pragma once

#include "HighlightDefinition.h"

#include <QList>
#include <QStringView>

namespace nw {

// A stretch of a line in one style.
struct StyleRun
{
    int start = 0;
    int length = 0;
    int style = HighlightDefinition::Default;
};

// What styling one line gives: its runs (text not in a run has the default style), the state the
// next line starts in, and the fold regions it opens and closes.
struct StyledLine
{
    QList<StyleRun> runs;
    int endState = 0;
    int foldOpens = 0;
    int foldCloses = 0;
};

// Styles source text line by line from a definition, so an editor restyles only the lines that
// are shown or changed: a line's styles depend only on its text and the state it starts in (0 at
// the top; inside a block comment, a string running on, or a tag otherwise).
//
// Fold regions are the definition's; a definition without any folds on "/*" to "*/", "{" to "}"
// and "<" to "</", the editor's defaults.
class SyntaxStyler
{
public:
    static constexpr int normalState = 0;

    explicit SyntaxStyler(const HighlightDefinition& definition);

    StyledLine styleLine(QStringView line, int state) const;
    const HighlightDefinition& definition() const { return definition_; }

private:
    bool isWordCharacter(QChar c) const;
    qsizetype scanString(QStringView line, qsizetype from, QChar delimiter, bool& closed) const;
    qsizetype scanNumber(QStringView line, qsizetype from) const;
    void countFolds(QStringView line, qsizetype at, StyledLine& styled, qsizetype& skip) const;
    void countWordFolds(QStringView word, StyledLine& styled) const;
    bool isFold(const TextPair& pair) const;
    qsizetype resume(QStringView line, int state, StyledLine& styled) const;
    qsizetype tagToken(QStringView line, qsizetype i, StyledLine& styled, bool& inTag) const;
    qsizetype commentOrString(QStringView line, qsizetype i, StyledLine& styled) const;
    qsizetype wordOrNumber(QStringView line, qsizetype i, StyledLine& styled, bool& inTag) const;
    bool isMarkerAt(QStringView line, qsizetype at, const QString& marker) const;

    HighlightDefinition definition_;
    QList<TextPair> folds_;
};

} // namespace nw
