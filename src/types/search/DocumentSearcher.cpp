#include "DocumentSearcher.h"

#include "TextMatcher.h"

#include "store/MemberReadSession.h"

#include <array>

namespace nw {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Whether the text of the RTF may hold every one of the letters; false only when it certainly
// does not. RTF of ASCII bytes without "\'hh" and "\uN" escapes shows no letter that is not one
// of its own bytes: what the reader adds itself (line ends, tabs, the digits of footnote marks,
// dashes, quotes, bullets) is no ASCII letter, and nothing beyond ASCII folds to one without such
// an escape. A letter missing from its bytes is therefore missing from its text.
bool mayShowLetters(QByteArrayView rtf, const QByteArray& letters, bool caseSensitive)
{
    std::array<bool, 128> present{};
    const auto* bytes = reinterpret_cast<const uchar*>(rtf.data());
    const qsizetype size = rtf.size();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = bytes[i];
        if (byte >= 0x80)
            return true;
        if (byte == '\\' && i + 1 < size) {
            const uchar next = bytes[i + 1];
            if (next == '\'')
                return true;
            if (next == 'u' && i + 2 < size && ((bytes[i + 2] >= '0' && bytes[i + 2] <= '9') || bytes[i + 2] == '-'))
                return true;
        }
        present[byte] = true;
    }
    for (const char letter : letters) {
        const auto lower = uchar(letter);
        if (!present[lower] && (caseSensitive || !present[uchar(lower - 'a' + 'A')]))
            return false;
    }
    return true;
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
