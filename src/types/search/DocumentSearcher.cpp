#include "DocumentSearcher.h"

#include "TextMatcher.h"

#include "store/MemberReadSession.h"

#include <algorithm>
#include <cstring>

namespace nw {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool holds(QByteArrayView bytes, char c)
{
    return std::memchr(bytes.data(), c, std::size_t(bytes.size())) != nullptr;
}

// Whether the RTF has a byte beyond ASCII, a "\'hh" escape or a "\uN" escape: whatever may show a
// letter that is not among its own bytes.
bool mayShowOtherLetters(QByteArrayView rtf)
{
    const char* const bytes = rtf.data();
    const qsizetype size = rtf.size();
    // Eight bytes at a time: this looks at every byte of a document that cannot match.
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof word);
        high |= word;
    }
    for (; i < size; ++i)
        high |= quint8(bytes[i]);
    if (high & 0x8080808080808080u)
        return true;
    for (const char* at = bytes; (at = static_cast<const char*>(std::memchr(at, '\\', std::size_t(bytes + size - at))));
         ++at) {
        const qsizetype next = at - bytes + 1;
        if (next < size && bytes[next] == '\'')
            return true;
        if (next + 1 < size && bytes[next] == 'u' &&
            ((bytes[next + 1] >= '0' && bytes[next + 1] <= '9') || bytes[next + 1] == '-'))
            return true;
    }
    return false;
}

// Whether the text of the RTF may hold every one of the letters; false only when it certainly
// does not. RTF of ASCII bytes without "\'hh" and "\uN" escapes shows no letter that is not one
// of its own bytes: what the reader adds itself (line ends, tabs, the digits of footnote marks,
// dashes, quotes, bullets) is no ASCII letter, and nothing beyond ASCII folds to one without such
// an escape. A letter missing from its bytes is therefore missing from its text.
bool mayShowLetters(QByteArrayView rtf, const QByteArray& letters, bool caseSensitive)
{
    // Each letter is looked for on its own, with the library's fast byte search: most are found
    // within the first bytes, and one missing is looked for once through the document.
    const auto missing = [&](char letter) {
        return !holds(rtf, letter) && (caseSensitive || !holds(rtf, char(letter - 'a' + 'A')));
    };
    return std::none_of(letters.begin(), letters.end(), missing) || mayShowOtherLetters(rtf);
}

} // namespace

DocumentSearcher::DocumentSearcher(SearchContext& context) : KindSearcher(context), storage_(context.package)
{
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        noteProblem(loaded.error);
    legacy_ = storage_.itemsWithLegacyContent();
    const QString& text = context.options.text;
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiLetter)) {
        const bool caseSensitive = context.options.caseSensitive;
        for (const QChar c : text) {
            const char letter = caseSensitive ? c.toLatin1() : c.toLower().toLatin1();
            if (!letters_.contains(letter))
                letters_.append(letter);
        }
    }
}

QString DocumentSearcher::textToSearch(const RichStorage::Content& content) const
{
    if (!content.rtf.isEmpty() && !letters_.isEmpty() &&
        !mayShowLetters(content.rtf, letters_, context_.options.caseSensitive))
        return {};
    return searchableText(content);
}

QString DocumentSearcher::searchableText(const RichStorage::Content& content)
{
    // The editor's find reads a no-break space as a blank; the text of RTF has them so already.
    if (!content.rtf.isEmpty())
        return plainText(content.rtf);
    QString text = content.text;
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

void DocumentSearcher::search(const TNodeData& item, const ContentHits& found)
{
    const RichStorage::Content content = storage_.readContent(
        item, context_.members.readMember(RichStorage::memberName(item.ItemID)), legacy_.contains(item.ItemID));
    if (!content.ok)
        noteProblem(content.error);
    searchText(textToSearch(content), {}, found);
}

PreparedContent DocumentSearcher::readAhead(const TNodeData& item, MemberReadSession& members) const
{
    // An item whose record holds old content is read on the search's thread: the record is in
    // the package's part.
    if (legacy_.contains(item.ItemID))
        return {};
    const RichStorage::Content content =
        storage_.memberContent(item, members.readMember(RichStorage::memberName(item.ItemID)));
    PreparedContent prepared;
    prepared.prepared = true;
    if (!content.ok)
        prepared.problem = content.error;
    prepared.text = textToSearch(content);
    return prepared;
}

QString DocumentSearcher::memberReadAhead(const TNodeData& item) const
{
    return legacy_.contains(item.ItemID) ? QString() : RichStorage::memberName(item.ItemID);
}

void DocumentSearcher::searchPrepared(const TNodeData& item, const PreparedContent& prepared, const ContentHits& found)
{
    if (!prepared.prepared) {
        search(item, found);
        return;
    }
    if (!prepared.problem.isEmpty())
        noteProblem(prepared.problem);
    searchText(prepared.text, {}, found);
}

} // namespace nw
