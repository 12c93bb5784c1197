#pragma once

#include <QString>

#include <vector>

namespace nw {

struct SyntaxSearchState;

// One occurrence of the search text, in characters of the text, with what replaces it.
struct SyntaxMatch
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString replacement;
    friend bool operator==(const SyntaxMatch&, const SyntaxMatch&) = default;
};

// Every occurrence of the state's search text in [from, to) of the text, in order, as the state
// says (case, whole words, a regular expression), for the replace command. A regular expression
// sees the whole text ("^" and "$" at line starts and ends), but its matches lie in the range.
// A match of no characters counts once and the search goes on one character further, so a
// pattern such as "$" or "x*" comes to an end, and every occurrence is replaced once; none is
// taken right where the match before ended (" *$" replaces a line's trailing blanks once). In a
// regular expression's replacement, \0 to \9 stand for the match and its groups, \n, \r, \t for
// those characters and \\ for a backslash. An expression that does not compile matches nothing.
std::vector<SyntaxMatch> syntaxMatches(const QString& text, qsizetype from, qsizetype to,
                                       const SyntaxSearchState& state);

} // namespace nw
