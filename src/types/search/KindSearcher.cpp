/*
 * Gives every kind's searcher three shared helpers. One runs the search's matcher over a text and
 * hands each match to `found`. Another turns stored RTF or plain bytes into text. The third notes
 * problems in the search's shared list.
 */
#include "KindSearcher.h"

#include "TextMatcher.h"

#include "store/CodePage.h"
#include "types/rich/RtfReader.h"

namespace nw {

namespace {

// A search that meets thousands of damaged members says so without holding every line.
constexpr qsizetype maxProblems = 100;

} // namespace

bool KindSearcher::searchText(QStringView text, const QString& place, const ContentHits& found) const
{
    bool more = true;
    int occurrence = 0;
    const TextMatcher& matcher = context_.matcher;
    matcher.forEachMatch(text, [&](qsizetype position) {
        // Each hit carries the text around the match; occurrences count from 0 within this text.
        more = found(ContentHit{TextMatcher::contextAround(text, position, matcher.length()), place, occurrence++});
        return more;
    });
    return more;
}

QString KindSearcher::plainText(const QByteArray& rtfOrText)
{
    QString text;
    if (RtfReader::readText(rtfOrText, text))
        return text;
    // Used when the RTF reader refuses the bytes: valid UTF-8 is decoded as such, and anything
    // else goes through the code page.
    return isValidUtf8(rtfOrText) ? QString::fromUtf8(rtfOrText) : fromCodePage(rtfOrText);
}

void KindSearcher::noteProblem(const QString& problem) const
{
    // Once 100 problems are noted, later ones are dropped without trace.
    if (context_.problems.size() < maxProblems)
        context_.problems.append(problem);
}

} // namespace nw
