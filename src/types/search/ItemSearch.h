#pragma once

#include "SearchOptions.h"
#include "SearchOrder.h"

#include "store/ItemKinds.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nw {

class KindSearcher;
class MemberReadSession;
class Package;
class ReadAhead;
class TextMatcher;
struct SearchContext;

// The search over a package's items, without any widget: the captions of the tree and the
// content of each kind, read through the kinds' storage (never through an editor), so an item
// shown in an editor keeps its content and modified state. The content searched is what is
// stored: edits an editor holds and has not stored yet are not seen.
//
// A protected item's content is searched only when the search may read it (the user unlocked it
// in this run, or its password was given) and "skip passwords" is off; its caption, public as the
// tree shows it, is searched unless "skip passwords" is on. Nothing below a protected item the
// search may not read is searched at all.
//
// The search runs in steps so that a window can show its progress and stay responsive: start it,
// then call run() until it says it is over. Hits are handed to the handler as they are found.
// Nothing is kept from one search to the next; the package must not change while one runs.
class ItemSearch
{
public:
    // Takes a hit; false stops the search.
    using HitHandler = std::function<bool(const SearchHit& hit)>;

    ItemSearch(Package& package, SearchOptions options, SearchAccess mayRead, HitHandler onHit);
    ~ItemSearch();
    ItemSearch(const ItemSearch&) = delete;
    ItemSearch& operator=(const ItemSearch&) = delete;

    // Every hit of every item, from the top of the tree.
    void startAll();
    // The next item after the given one, in the order of the tree, that matches: its caption
    // hit and its first content hit of each kind. The walk does not wrap around at the end; an
    // item that is not in the tree finds nothing.
    void startAfter(qint32 itemId);

    // Searches on until the deadline has passed (after at least one item) or the search is over;
    // true when it is over: every item searched, the next match found, or the handler said stop.
    bool run(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool isOver() const { return over_; }
    // Ends the search where it is (the user cancelled): its workers stop and the package file is
    // let go; what was found so far stays.
    void stop();
    // The item found by startAfter; nullopt while searching and when there is none.
    std::optional<qint32> foundItem() const { return found_; }
    // Progress, in items: those walked so far of all there are to walk.
    qsizetype itemsDone() const;
    qsizetype itemCount() const;
    // Items whose content could not be read (each counted as no match), at most 100.
    const QStringList& problems() const { return problems_; }

    // A whole search at once from the top of the tree, each hit handed over as found, for callers
    // that have no window to keep responsive. Gives the problems.
    static QStringList findAll(Package& package, const SearchOptions& options, const SearchAccess& mayRead,
                               const HitHandler& onHit);

private:
    void prepare(std::optional<qint32> after);
    bool readable(qsizetype position) const { return readable_[std::size_t(position)]; }
    bool searchItem(const SearchItem& item, qsizetype position);
    void planSearchers();
    void release();
    void startReadingAhead();
    KindSearcher* searcherFor(const TNodeData& item) const;

    Package& package_;
    SearchOptions options_;
    SearchAccess mayRead_;
    HitHandler onHit_;
    std::unique_ptr<TextMatcher> matcher_;
    std::unique_ptr<MemberReadSession> members_;
    std::unique_ptr<SearchContext> context_;
    std::array<std::unique_ptr<KindSearcher>, itemKindCount> searchers_; // by item type
    std::unique_ptr<ReadAhead> readAhead_;
    std::vector<int> readAheadJob_;                     // by position in the order; -1: read on this thread
    std::optional<std::optional<qint32>> pendingStart_; // set by start..., taken by the first run
    std::vector<SearchItem> order_;
    std::vector<bool> readable_; // by position in the order: asked once per search
    qsizetype position_ = 0;
    qsizetype firstPosition_ = 0;
    bool nextOnly_ = false;
    bool over_ = true;
    bool stopped_ = false;
    std::optional<qint32> found_;
    QStringList problems_;
};

} // namespace nw
