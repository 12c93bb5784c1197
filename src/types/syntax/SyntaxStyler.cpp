#include "SyntaxStyler.h"

namespace nw {

namespace {

// The states a line can end in, besides the normal one.
constexpr int blockCommentState = 1;       // + the block comment's index
constexpr int multilineStringState = 1000; // + the delimiter's index
constexpr int inTagState = 2000;

bool startsWithAt(QStringView line, qsizetype at, const QString& text)
{
    return !text.isEmpty() && line.sliced(at).startsWith(text);
}

void addRun(StyledLine& styled, qsizetype start, qsizetype end, int style)
{
    if (end > start && style != HighlightDefinition::Default)
        styled.runs.append({int(start), int(end - start), style});
}

} // namespace

SyntaxStyler::SyntaxStyler(const HighlightDefinition& definition) : definition_(definition), folds_(definition.folds)
{
    if (folds_.isEmpty()) {
        folds_ = {{QStringLiteral("/*"), QStringLiteral("*/")},
                  {QStringLiteral("{"), QStringLiteral("}")},
                  {QStringLiteral("<"), QStringLiteral("</")}};
    }
}

bool SyntaxStyler::isWordCharacter(QChar c) const
{
    return c.isLetterOrNumber() || c == u'_' || definition_.wordCharacters.contains(c);
}

// The end of a string that starts at `from` (its opening delimiter); `closed` tells whether the
// closing delimiter was found on the line.
qsizetype SyntaxStyler::scanString(QStringView line, qsizetype from, QChar delimiter, bool& closed) const
{
    for (qsizetype i = from; i < line.size(); ++i) {
        if (!definition_.escape.isNull() && line[i] == definition_.escape && definition_.escape != delimiter) {
            ++i;
            continue;
        }
        if (line[i] == delimiter) {
            // A doubled delimiter ('it''s') stands for one where there is no escape character.
            if (definition_.escape.isNull() && i + 1 < line.size() && line[i + 1] == delimiter) {
                ++i;
                continue;
            }
            closed = true;
            return i + 1;
        }
    }
    closed = false;
    return line.size();
}

qsizetype SyntaxStyler::scanNumber(QStringView line, qsizetype from) const
{
    qsizetype i = from;
    if (line.sliced(i).startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        i += 2;
        while (i < line.size() && (line[i].isDigit() || QStringLiteral("abcdefABCDEF_").contains(line[i])))
            ++i;
    } else {
        while (i < line.size() && (line[i].isDigit() || line[i] == u'.' || line[i] == u'_'))
            ++i;
        if (i < line.size() && (line[i] == u'e' || line[i] == u'E')) {
            qsizetype exponent = i + 1;
            if (exponent < line.size() && (line[exponent] == u'+' || line[exponent] == u'-'))
                ++exponent;
            if (exponent < line.size() && line[exponent].isDigit()) {
                i = exponent;
                while (i < line.size() && line[i].isDigit())
                    ++i;
            }
        }
    }
    // Suffixes: 10u, 2.5f, 7L.
    while (i < line.size() && isWordCharacter(line[i]) && line[i].isLetter())
        ++i;
    return i;
}

// Fold openings and closings in code (not in words, strings or comments); `skip` is how many
// characters a match took.
void SyntaxStyler::countFolds(QStringView line, qsizetype at, StyledLine& styled, qsizetype& skip) const
{
    skip = 1;
    for (const TextPair& fold : folds_) {
        if (startsWithAt(line, at, fold.close)) {
            ++styled.foldCloses;
            skip = fold.close.size();
            return;
        }
    }
    for (const TextPair& fold : folds_) {
        if (startsWithAt(line, at, fold.open)) {
            ++styled.foldOpens;
            skip = fold.open.size();
            return;
        }
    }
}

// A marker made of word characters ("rem", "note") is one only as a whole word: "remove" is none.
bool SyntaxStyler::isMarkerAt(QStringView line, qsizetype at, const QString& marker) const
{
    if (!startsWithAt(line, at, marker))
        return false;
    if (!isWordCharacter(marker.front()))
        return true;
    const qsizetype end = at + marker.size();
    return (at == 0 || !isWordCharacter(line[at - 1])) && (end >= line.size() || !isWordCharacter(line[end]));
}

// Fold regions named by words ("begin" … "end"), matched as whole words in the language's case.
void SyntaxStyler::countWordFolds(QStringView word, StyledLine& styled) const
{
    const Qt::CaseSensitivity sensitivity = definition_.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const TextPair& fold : folds_) {
        if (word.compare(fold.close, sensitivity) == 0) {
            ++styled.foldCloses;
            return;
        }
    }
    for (const TextPair& fold : folds_) {
        if (word.compare(fold.open, sensitivity) == 0) {
            ++styled.foldOpens;
            return;
        }
    }
}

bool SyntaxStyler::isFold(const TextPair& pair) const
{
    return std::any_of(folds_.begin(), folds_.end(),
                       [&](const TextPair& fold) { return fold.open == pair.open && fold.close == pair.close; });
}

// What the line before left open: the end of a block comment or a string at the line's start.
// The position where the line's own tokens start, or -1 when the whole line is still inside.
qsizetype SyntaxStyler::resume(QStringView line, int state, StyledLine& styled) const
{
    const HighlightDefinition& d = definition_;
    if (state >= blockCommentState && state < multilineStringState &&
        state - blockCommentState < d.blockComments.size()) {
        const TextPair& comment = d.blockComments[state - blockCommentState];
        const qsizetype close = line.indexOf(comment.close);
        if (close < 0) {
            addRun(styled, 0, line.size(), HighlightDefinition::Comment);
            styled.endState = state;
            return -1;
        }
        const qsizetype end = close + comment.close.size();
        addRun(styled, 0, end, HighlightDefinition::Comment);
        if (isFold(comment))
            ++styled.foldCloses;
        return end;
    }
    if (state >= multilineStringState && state < inTagState &&
        state - multilineStringState < d.stringDelimiters.size()) {
        bool closed = false;
        const qsizetype end = scanString(line, 0, d.stringDelimiters[state - multilineStringState], closed);
        addRun(styled, 0, end, HighlightDefinition::String);
        if (!closed) {
            styled.endState = state;
            return -1;
        }
        return end;
    }
    return 0;
}

// One token inside a tag: its end, a quoted value, an attribute. The position after it.
qsizetype SyntaxStyler::tagToken(QStringView line, qsizetype i, StyledLine& styled, bool& inTag) const
{
    const QChar c = line[i];
    if (c == u'>' || (c == u'/' && i + 1 < line.size() && line[i + 1] == u'>')) {
        const qsizetype end = c == u'>' ? i + 1 : i + 2;
        addRun(styled, i, end, HighlightDefinition::Tag);
        inTag = false;
        return end;
    }
    if (definition_.stringDelimiters.contains(c)) {
        bool closed = false;
        const qsizetype end = scanString(line, i + 1, c, closed);
        addRun(styled, i, end, HighlightDefinition::String);
        return end;
    }
    if (isWordCharacter(c)) {
        qsizetype end = i;
        while (end < line.size() && (isWordCharacter(line[end]) || line[end] == u'-' || line[end] == u':'))
            ++end;
        addRun(styled, i, end, HighlightDefinition::Attribute);
        return end;
    }
    return i + 1;
}

// A comment or a string starting at i: the position after it, i when there is none, or -1 when it
// runs on past the line (the state it leaves is then set).
qsizetype SyntaxStyler::commentOrString(QStringView line, qsizetype i, StyledLine& styled) const
{
    const HighlightDefinition& d = definition_;
    // Block comments, then line comments: "/*" before "/", "<!--" before "<".
    for (qsizetype k = 0; k < d.blockComments.size(); ++k) {
        const TextPair& comment = d.blockComments[k];
        if (!startsWithAt(line, i, comment.open))
            continue;
        if (isFold(comment))
            ++styled.foldOpens;
        const qsizetype close = line.indexOf(comment.close, i + comment.open.size());
        if (close < 0) {
            addRun(styled, i, line.size(), HighlightDefinition::Comment);
            styled.endState = blockCommentState + int(k);
            return -1;
        }
        const qsizetype end = close + comment.close.size();
        addRun(styled, i, end, HighlightDefinition::Comment);
        if (isFold(comment))
            ++styled.foldCloses;
        return end;
    }
    if (std::any_of(d.lineComments.begin(), d.lineComments.end(),
                    [&](const QString& comment) { return isMarkerAt(line, i, comment); })) {
        addRun(styled, i, line.size(), HighlightDefinition::Comment);
        return line.size();
    }
    if (const qsizetype delimiter = d.stringDelimiters.indexOf(line[i]); delimiter >= 0) {
        bool closed = false;
        const qsizetype end = scanString(line, i + 1, line[i], closed);
        addRun(styled, i, end, HighlightDefinition::String);
        if (!closed && d.multilineStrings) {
            styled.endState = multilineStringState + int(delimiter);
            return -1;
        }
        return end;
    }
    return i;
}

// A tag's opening "<name" (markup), a number or a word starting at i: the position after it, or i
// when there is none.
qsizetype SyntaxStyler::wordOrNumber(QStringView line, qsizetype i, StyledLine& styled, bool& inTag) const
{
    const HighlightDefinition& d = definition_;
    const QChar c = line[i];
    if (d.markup && c == u'<' && i + 1 < line.size() &&
        (line[i + 1].isLetter() || line[i + 1] == u'/' || line[i + 1] == u'!' || line[i + 1] == u'?')) {
        qsizetype skip = 1;
        countFolds(line, i, styled, skip);
        qsizetype end = i + 1;
        if (line[end] == u'/' || line[end] == u'!' || line[end] == u'?')
            ++end;
        while (end < line.size() && (isWordCharacter(line[end]) || line[end] == u'-' || line[end] == u':'))
            ++end;
        addRun(styled, i, end, HighlightDefinition::Tag);
        inTag = true;
        return end;
    }
    const bool wordBefore = i > 0 && isWordCharacter(line[i - 1]);
    if (d.numbers && !wordBefore && (c.isDigit() || (c == u'.' && i + 1 < line.size() && line[i + 1].isDigit()))) {
        const qsizetype end = scanNumber(line, i);
        addRun(styled, i, end, HighlightDefinition::Number);
        return end;
    }
    if (isWordCharacter(c)) {
        qsizetype end = i;
        while (end < line.size() && isWordCharacter(line[end]))
            ++end;
        const QStringView word = line.sliced(i, end - i);
        addRun(styled, i, end, d.styleOfWord(word));
        countWordFolds(word, styled);
        return end;
    }
    return i;
}

StyledLine SyntaxStyler::styleLine(QStringView line, int state) const
{
    StyledLine styled;
    qsizetype i = resume(line, state, styled);
    if (i < 0)
        return styled;
    bool inTag = state == inTagState && definition_.markup;
    while (i < line.size()) {
        if (inTag) {
            i = tagToken(line, i, styled, inTag);
            continue;
        }
        qsizetype next = commentOrString(line, i, styled);
        if (next < 0)
            return styled;
        if (next == i)
            next = wordOrNumber(line, i, styled, inTag);
        if (next == i) {
            // A symbol: it may open or close a fold region.
            qsizetype skip = 1;
            countFolds(line, i, styled, skip);
            next = i + skip;
        }
        i = next;
    }
    styled.endState = inTag ? inTagState : normalState;
    return styled;
}

} // namespace nw
