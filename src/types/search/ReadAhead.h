#pragma once

#include "KindSearcher.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace nw {

// Reads the content of the items a search will visit on worker threads, ahead of the search and
// in its order, so that inflating, deciphering and converting one item overlap with matching
// another and use the machine's cores. The workers share the search's reading of the package file
// and call only what needs no package part (KindSearcher::readAhead); what is read ahead waits
// in a bounded window, so a package of large documents is not held in memory whole.
class ReadAhead
{
public:
    struct Job
    {
        const TNodeData* item;
        const KindSearcher* searcher;
    };

    // The workers start at once and read the package file's directory, which takes a while in a
    // large package, while the search still works out its jobs. They read the members through
    // the search's session, which must outlive them.
    ReadAhead(MemberReadSession& members, int threads);
    // The jobs, given once; none lets the workers end.
    void start(std::vector<Job> jobs);
    // Stops the workers; each finishes the item it is reading.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The content of the job at the position, waiting for it when it is not read yet. Positions
    // are taken in order; one skipped is dropped.
    PreparedContent take(std::size_t position);

    // How many workers a search uses: one per core.
    static int defaultThreads();

private:
    void work(MemberReadSession& members);
    bool mayStartNext() const;

    static constexpr std::size_t maxItemsAhead = 256;
    static constexpr std::size_t jobsTogether = 8; // as many as the cipher deciphers at once
    static constexpr qsizetype maxCharactersAhead = qsizetype(32) << 20;

    std::vector<Job> jobs_;
    std::vector<std::optional<PreparedContent>> done_;
    std::mutex mutex_;
    std::condition_variable ready_; // the search waits for the job it takes
    std::condition_variable room_;  // workers wait for room in the window
    bool searchWaits_ = false;
    int workersWaiting_ = 0;
    std::size_t next_ = 0;     // the next job a worker takes
    std::size_t consumed_ = 0; // the jobs before this one were taken or dropped
    qsizetype charactersAhead_ = 0;
    bool started_ = false;
    bool stopping_ = false;
    std::atomic<bool> cancelled_ = false; // stopping_, seen by a worker between the jobs of a batch
    std::vector<std::thread> workers_;
};

} // namespace nw
