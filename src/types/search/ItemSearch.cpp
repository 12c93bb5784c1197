/*
 * Runs a search over the package in steps. startAll() and startAfter() only record the request;
 * the next run() calls prepare(). prepare() opens one member read session, works out the order and
 * each item's readability, makes a searcher for each kind that has planned items, and starts
 * worker threads that read ahead. run() then walks the order, searching each item's caption and,
 * when readable, its content through its kind's searcher. It stops at the deadline, on a stop or
 * at the found item. release() drops the workers, searchers, context and session, in that order.
 */
#include "ItemSearch.h"

#include "KindSearchers.h"
#include "ReadAhead.h"
#include "TextMatcher.h"

#include "store/MemberReadSession.h"
#include "store/Package.h"

#include <algorithm>

namespace nw {

ItemSearch::ItemSearch(Package& package, SearchOptions options, SearchAccess mayRead, HitHandler onHit)
    : package_(package), options_(std::move(options)), mayRead_(std::move(mayRead)), onHit_(std::move(onHit)),
      matcher_(std::make_unique<TextMatcher>(options_.text, options_.caseSensitive, options_.wholeWords))
{
}

ItemSearch::~ItemSearch() = default;

void ItemSearch::startAll()
{
    // An outer optional holding an empty inner one means "from the top"; the outer holding a value
    // is what makes the next run() call prepare().
    pendingStart_ = std::optional<qint32>();
    nextOnly_ = false;
    over_ = false;
}

void ItemSearch::startAfter(qint32 itemId)
{
    pendingStart_ = std::optional<qint32>(itemId);
    nextOnly_ = true;
    over_ = false;
}

qsizetype ItemSearch::itemsDone() const
{
    // Counts only from the starting position. For example, starting after the item at index 9 of
    // 40 gives firstPosition_ 10 and itemCount() 30.
    return position_ - firstPosition_;
}

qsizetype ItemSearch::itemCount() const
{
    return qsizetype(order_.size()) - firstPosition_;
}

void ItemSearch::prepare(std::optional<qint32> after)
{
    // Everything left from an earlier search is dropped before anything new is built.
    found_.reset();
    stopped_ = false;
    problems_.clear();
    readAhead_.reset();
    searchers_ = {};
    context_.reset();
    const PackageOptions& packageOptions = package_.options();
    // One session, opened with the package's password and member size limit, serves every searcher
    // on this thread.
    members_ = std::make_unique<MemberReadSession>(package_.path(), packageOptions.packagePassword,
                                                   packageOptions.memberSizeLimit);
    // The workers read the package file's directory while the order is worked out.
    const bool mayReadAhead =
        !matcher_->isEmpty() &&
        std::any_of(kindSearchers().begin(), kindSearchers().end(),
                    [&](const KindSearcherEntry& entry) { return entry.readsAhead && options_.searches(entry.kind); });
    if (mayReadAhead)
        readAhead_ = std::make_unique<ReadAhead>(*members_, ReadAhead::defaultThreads());
    order_ = searchOrder(package_, options_.sortType, mayRead_);
    readable_.assign(order_.size(), false);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const TNodeData& item = order_[i].data;
        // mayRead_ is asked at most once per item. An unprotected item is always readable; a
        // protected one only when "skip passwords" is off and mayRead_ is set and says yes.
        readable_[i] = !item.isProtected() || (!options_.skipPasswords && mayRead_ && mayRead_(item));
    }
    position_ = 0;
    if (after) {
        const auto at = std::find_if(order_.begin(), order_.end(),
                                     [&](const SearchItem& item) { return item.data.ItemID == *after; });
        // An `after` id that is not in the order puts the position at the end, so nothing is
        // searched; otherwise the search begins just past that item.
        position_ = at == order_.end() ? qsizetype(order_.size()) : qsizetype(at - order_.begin()) + 1;
    }
    firstPosition_ = position_;
    if (matcher_->isEmpty()) {
        position_ = qsizetype(order_.size()); // an empty search text finds nothing
        return;
    }
    // A failed opening is noted, but the search goes on, since captions need no member.
    if (!members_->opened().ok)
        problems_.append(members_->opened().error);
    // The context refers to members_, options_ and problems_, so it must be dropped before the
    // session; release() does this.
    context_ = std::make_unique<SearchContext>(SearchContext{package_, *members_, *matcher_, options_, problems_});
    planSearchers();
}

void ItemSearch::planSearchers()
{
    // Only the kinds met on the way are made: a kind's part is loaded only when an item needs it.
    std::array<std::vector<const TNodeData*>, itemKindCount> planned;
    // Only items from the start position on that are readable and of a searched kind are planned.
    // They are listed in order, so each searcher's plan follows the order in which search() will
    // meet them.
    for (auto at = order_.begin() + position_; at != order_.end(); ++at) {
        const KindSearcherEntry* entry = kindSearcherFor(at->data.ItemType);
        if (entry && options_.searches(entry->kind) && readable(at - order_.begin()))
            planned[std::size_t(entry->itemType)].push_back(&at->data);
    }
    for (const KindSearcherEntry& entry : kindSearchers()) {
        const auto type = std::size_t(entry.itemType);
        if (planned[type].empty())
            continue;
        searchers_[type] = entry.make(*context_);
        searchers_[type]->plan(planned[type]);
    }
    startReadingAhead();
}

void ItemSearch::startReadingAhead()
{
    std::vector<ReadAhead::Job> jobs;
    // -1 marks a position that is not handed to the workers; job numbers count the jobs in the
    // order they are made.
    readAheadJob_.assign(order_.size(), -1);
    for (auto at = order_.begin() + position_; at != order_.end(); ++at) {
        const KindSearcher* searcher = searcherFor(at->data);
        if (searcher && searcher->readsAhead() && readable(at - order_.begin())) {
            readAheadJob_[std::size_t(at - order_.begin())] = int(jobs.size());
            jobs.push_back(ReadAhead::Job{&at->data, searcher});
        }
    }
    if (jobs.empty()) {
        // Without jobs, the workers made in prepare() are dropped, so searchItem() reads every
        // item on this thread.
        readAhead_.reset();
        return;
    }
    if (!readAhead_)
        readAhead_ = std::make_unique<ReadAhead>(*members_, ReadAhead::defaultThreads());
    readAhead_->start(std::move(jobs));
}

KindSearcher* ItemSearch::searcherFor(const TNodeData& item) const
{
    const KindSearcherEntry* entry = kindSearcherFor(item.ItemType);
    return entry && options_.searches(entry->kind) ? searchers_[std::size_t(entry->itemType)].get() : nullptr;
}

bool ItemSearch::searchItem(const SearchItem& item, qsizetype position)
{
    const TNodeData& data = item.data;
    // A caption is public, as the tree shows it: only "skip passwords" passes a protected item by.
    const bool skipped = data.isProtected() && options_.skipPasswords;
    if (skipped)
        return false;
    bool any = false;
    // Any hit counts as a match, even one the handler refused. A false from onHit_ sets stopped_,
    // which run() checks after the item.
    const auto hand = [&](SearchKind kind, const ContentHit& hit) {
        any = true;
        if (!onHit_(SearchHit{data.ItemID, data.ItemType, kind, item.path, hit.context, hit.place, hit.occurrence}))
            stopped_ = true;
        return !stopped_;
    };
    // A refused caption hit returns at once, and the content is not searched.
    if (options_.searches(SearchKind::Caption) && matcher_->matchesCaption(data.Caption) &&
        !hand(SearchKind::Caption, ContentHit{data.Caption, {}, 0}))
        return true;
    // The content needs the password.
    if (!readable(position))
        return any;
    KindSearcher* searcher = searcherFor(data);
    if (!searcher)
        return any;
    const SearchKind kind = kindSearcherFor(data.ItemType)->kind;
    // Looking for the next match, the first hit of the content is enough.
    const ContentHits found = [&](ContentHit hit) { return hand(kind, hit) && !nextOnly_; };
    // readAhead_ is null when no job was started; otherwise take() gets this position's job
    // number.
    const int job = readAhead_ ? readAheadJob_[std::size_t(position)] : -1;
    if (job >= 0)
        searcher->searchPrepared(data, readAhead_->take(std::size_t(job)), found);
    else
        searcher->search(data, found);
    // The result tells run() whether the item matched, which in a startAfter search makes it the
    // found item.
    return any;
}

bool ItemSearch::run(QDeadlineTimer deadline)
{
    if (pendingStart_) {
        const std::optional<qint32> after = *pendingStart_;
        // Taking the pending start first keeps a later run() from preparing again.
        pendingStart_.reset();
        prepare(after);
    }
    while (!over_ && position_ < qsizetype(order_.size())) {
        // The position moves on before the item is searched, so a run() that returns at the
        // deadline resumes with the next item.
        const qsizetype position = position_++;
        const SearchItem& item = order_[std::size_t(position)];
        const bool matched = searchItem(item, position);
        if (matched && nextOnly_)
            found_ = item.data.ItemID;
        if (stopped_ || found_)
            break;
        // The deadline is checked only after an item, so each call searches at least one item.
        if (deadline.hasExpired())
            return false;
    }
    // Only the end of the order, a stop or a found item reaches here; a deadline return keeps the
    // resources for the next run().
    over_ = true;
    release();
    return true;
}

void ItemSearch::stop()
{
    // Also drops a start that run() has not taken yet.
    pendingStart_.reset();
    over_ = true;
    release();
}

void ItemSearch::release()
{
    // The package file is not held open beyond the search; the workers go first, as they read
    // with the searchers.
    readAhead_.reset();
    searchers_ = {};
    context_.reset();
    // The session goes last, since the context, the searchers and the workers hold references to
    // it.
    members_.reset();
}

QStringList ItemSearch::findAll(Package& package, const SearchOptions& options, const SearchAccess& mayRead,
                                const HitHandler& onHit)
{
    ItemSearch search(package, options, mayRead, onHit);
    search.startAll();
    // The default deadline never expires, so this one call searches to the end or until the
    // handler stops it.
    search.run();
    return search.problems();
}

} // namespace nw
