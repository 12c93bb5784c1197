#include "ReadAhead.h"

#include "store/MemberReadSession.h"

#include <QThread>

namespace nw {

ReadAhead::ReadAhead(MemberReadSession& members, int threads)
{
    for (int i = 0; i < std::max(1, threads); ++i)
        workers_.emplace_back([&members, this] { work(members); });
}

void ReadAhead::start(std::vector<Job> jobs)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (started_)
            return;
        jobs_ = std::move(jobs);
        done_.resize(jobs_.size());
        started_ = true;
    }
    room_.notify_all();
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        cancelled_ = true;
    }
    room_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

int ReadAhead::defaultThreads()
{
    // The search's own thread mostly waits for them.
    return std::max(1, QThread::idealThreadCount());
}

bool ReadAhead::mayStartNext() const
{
    if (next_ >= jobs_.size())
        return false;
    // The job the search waits for is always read; beyond it, only within the window.
    return next_ == consumed_ || (next_ - consumed_ < maxItemsAhead && charactersAhead_ < maxCharactersAhead);
}

void ReadAhead::work(MemberReadSession& members)
{
    // The archive's directory is read now, while the search prepares the jobs (the session
    // would read it at the first member).
    (void)members.opened();
    QStringList names;
    std::vector<PreparedContent> prepared;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++workersWaiting_;
        room_.wait(lock, [this] { return stopping_ || (started_ && (next_ >= jobs_.size() || mayStartNext())); });
        --workersWaiting_;
        if (stopping_ || next_ >= jobs_.size())
            return;
        // Several jobs at once, so that their members are deciphered together.
        const std::size_t first = next_++;
        while (next_ - first < jobsTogether && mayStartNext())
            ++next_;
        const std::size_t end = next_;
        lock.unlock();
        names.clear();
        for (std::size_t position = first; position < end; ++position) {
            const QString name = jobs_[position].searcher->memberReadAhead(*jobs_[position].item);
            if (!name.isEmpty())
                names.append(name);
        }
        if (names.size() > 1)
            members.decipherAhead(names);
        prepared.clear();
        for (std::size_t position = first; position < end && !cancelled_.load(std::memory_order_relaxed); ++position)
            prepared.push_back(jobs_[position].searcher->readAhead(*jobs_[position].item, members));
        // The batch is handed over at once: the search, faster than the workers, would otherwise
        // wait and be woken for every job, a system call and a thread switch a document.
        lock.lock();
        if (stopping_)
            return;
        for (std::size_t position = first; position < end; ++position) {
            if (position < consumed_)
                continue;
            charactersAhead_ += prepared[position - first].text.size();
            done_[position] = std::move(prepared[position - first]);
        }
        if (searchWaits_ && first <= consumed_ && consumed_ < end)
            ready_.notify_one();
    }
}

PreparedContent ReadAhead::take(std::size_t position)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (position >= jobs_.size() || position < consumed_)
        return {};
    // Jobs skipped on the way are dropped.
    for (std::size_t i = consumed_; i < position; ++i) {
        if (done_[i]) {
            charactersAhead_ -= done_[i]->text.size();
            done_[i].reset();
        }
    }
    consumed_ = position;
    next_ = std::max(next_, position);
    if (!done_[position]) {
        if (workersWaiting_ > 0)
            room_.notify_all();
        searchWaits_ = true;
        ready_.wait(lock, [&] { return done_[position].has_value(); });
        searchWaits_ = false;
    }
    PreparedContent prepared = std::move(*done_[position]);
    done_[position].reset();
    charactersAhead_ -= prepared.text.size();
    consumed_ = position + 1;
    if (workersWaiting_ > 0)
        room_.notify_all();
    return prepared;
}

} // namespace nw
