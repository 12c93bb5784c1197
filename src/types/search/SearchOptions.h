#pragma once

#include "store/NodeData.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>

namespace nw {

// Where a search looks: the captions of the tree, and the content of each item kind.
enum class SearchKind
{
    Caption,
    Document,
    Contact,
    Calendar,
    Syntax,
    Spreadsheet,
    Archive,
    Catalog,
};

inline constexpr int searchKindCount = 8;

// The names the command line and the hit lists use: "caption", "document", "contact", ...
QString searchKindName(SearchKind kind);
std::optional<SearchKind> searchKindNamed(const QString& name);
std::set<SearchKind> allSearchKinds();

// Whether the user may read a protected item: its password was given in this run (the desktop
// program), or its password is in the password source (the command line). Asked only for
// protected items.
using SearchAccess = std::function<bool(const TNodeData& item)>;

struct SearchOptions
{
    QString text;
    bool caseSensitive = false;
    // Captions match only as a whole; in texts the hit must be a whole word (no letter or digit
    // right before or after it).
    bool wholeWords = false;
    // Protected items are left out entirely, even those the user has unlocked.
    bool skipPasswords = false;
    std::set<SearchKind> kinds = {SearchKind::Caption, SearchKind::Document};
    // The order of siblings, as the tree shows them ("A..Z" or "Type").
    QString sortType = QStringLiteral("A..Z");

    bool searches(SearchKind kind) const { return kinds.count(kind) != 0; }
};

// One place where the search text was found.
struct SearchHit
{
    qint32 itemId = 0;
    qint32 itemType = 0;
    SearchKind kind = SearchKind::Caption;
    QString path;    // the captions from the top of the tree down to the item, joined by "/"
    QString context; // the text around the hit, up to 40 characters on either side
    QString place;   // where in the item, when the kind has parts: a cell, an entry, a file
    // The how-manieth hit in its text (from 0), counted as the editor's find counts them: the
    // desktop program selects a document hit by finding it that often.
    int occurrence = 0;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

} // namespace nw
