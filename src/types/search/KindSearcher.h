#pragma once

#include "SearchOptions.h"

#include "store/NodeData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace nw {

class MemberReadSession;
class Package;
class TextMatcher;

// What the searchers of one search read with: the package (its parts in memory), one opening of
// its file for every member, the matcher of the search text, the options, and where the items go
// that could not be read.
struct SearchContext
{
    Package& package;
    MemberReadSession& members;
    const TextMatcher& matcher;
    const SearchOptions& options;
    QStringList& problems;
};

// A hit inside an item's content, before the search adds the item and its path.
struct ContentHit
{
    QString context;
    QString place;
    int occurrence = 0;
};
// Takes a hit; false when no more are wanted.
using ContentHits = std::function<bool(ContentHit hit)>;

// What a worker thread read of an item ahead of the search (see KindSearcher::readAhead).
struct PreparedContent
{
    bool prepared = false; // false: the search reads the item itself
    QString text;
    QString problem; // the content could not be read whole
};

// The search of one item kind's content, read through the kind's storage, never through an
// editor. One searcher serves one search and keeps nothing beyond it.
class KindSearcher
{
public:
    explicit KindSearcher(SearchContext& context) : context_(context) {}
    virtual ~KindSearcher() = default;
    KindSearcher(const KindSearcher&) = delete;
    KindSearcher& operator=(const KindSearcher&) = delete;

    // The items of the kind that the search will visit, in order, before the first of them is
    // searched: a kind whose records are read faster many at once reads them in batches.
    virtual void plan(const std::vector<const TNodeData*>& items) { (void)items; }
    // The hits in the item's content in the order it holds them, until `found` wants no more. A
    // content that cannot be read has none; its problem is noted.
    virtual void search(const TNodeData& item, const ContentHits& found) = 0;

    // Whether a kind reads part of its items' content ahead of the search, on worker threads.
    virtual bool readsAhead() const { return false; }
    // That part, on a worker thread with a reading of the package file of its own: it may use
    // nothing of the package but its options, and nothing of the searcher that changes.
    virtual PreparedContent readAhead(const TNodeData& item, MemberReadSession& members) const
    {
        (void)item;
        (void)members;
        return {};
    }
    // The member of the package file that readAhead() reads for the item, if any: the workers
    // decipher those of several items at once before reading them.
    virtual QString memberReadAhead(const TNodeData& item) const
    {
        (void)item;
        return {};
    }
    // The search of an item that was read ahead.
    virtual void searchPrepared(const TNodeData& item, const PreparedContent& prepared, const ContentHits& found)
    {
        (void)prepared;
        search(item, found);
    }

protected:
    // Every hit of the matcher in the text; false when `found` wanted no more.
    bool searchText(QStringView text, const QString& place, const ContentHits& found) const;
    // The text of RTF as the editors show it; bytes that are no RTF are taken as text (UTF-8 when
    // valid, else Windows-1252).
    static QString plainText(const QByteArray& rtfOrText);
    void noteProblem(const QString& problem) const;

    SearchContext& context_;
};

} // namespace nw
