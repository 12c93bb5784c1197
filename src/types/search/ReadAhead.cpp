#include "ReadAhead.h"

#include "store/MemberReadSession.h"

#include <QThread>

namespace nw {

ReadAhead::ReadAhead(std::vector<Job> jobs, const QString& packagePath, const QString& password, qint64 memberSizeLimit,
                     int threads)
    : jobs_(std::move(jobs)), done_(jobs_.size())
{
    if (jobs_.empty())
        return;
    for (int i = 0; i < std::max(1, threads); ++i)
        workers_.emplace_back([=, this] { work(packagePath, password, memberSizeLimit); });
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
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

void ReadAhead::work(const QString& packagePath, const QString& password, qint64 memberSizeLimit)
{
    MemberReadSession members(packagePath, password, memberSizeLimit);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++workersWaiting_;
        room_.wait(lock, [this] { return stopping_ || next_ >= jobs_.size() || mayStartNext(); });
        --workersWaiting_;
        if (stopping_ || next_ >= jobs_.size())
            return;
        const std::size_t position = next_++;
        lock.unlock();
        const Job& job = jobs_[position];
        PreparedContent prepared = job.searcher->readAhead(*job.item, members);
        lock.lock();
        if (position >= consumed_) {
            charactersAhead_ += prepared.text.size();
            done_[position] = std::move(prepared);
            // Waking the search for each job would cost a system call a document.
            if (searchWaits_ && position == consumed_)
                ready_.notify_one();
        }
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
