/*
 * Maps SearchKind values to their command-line names by index, and back.
 */
#include "SearchOptions.h"

#include <array>

namespace nw {

namespace {

// Indexed by the enum's value, so the names must stay in SearchKind's order and number
// searchKindCount.
constexpr std::array<const char*, searchKindCount> kindNames = {
    "caption", "document", "contact", "calendar", "syntax", "spreadsheet", "archive", "catalog",
};

} // namespace

QString searchKindName(SearchKind kind)
{
    return QString::fromLatin1(kindNames[std::size_t(kind)]);
}

std::optional<SearchKind> searchKindNamed(const QString& name)
{
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
        // The comparison is exact and case-sensitive: "Document" names no kind.
        if (name == QLatin1String(kindNames[i]))
            return SearchKind(i);
    }
    return std::nullopt;
}

std::set<SearchKind> allSearchKinds()
{
    std::set<SearchKind> kinds;
    for (int i = 0; i < searchKindCount; ++i)
        kinds.insert(SearchKind(i));
    return kinds;
}

} // namespace nw
