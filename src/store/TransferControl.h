#pragma once

#include <atomic>
#include <cmath>

namespace nw {

// Shared between a long copy of a file into or out of the package, running on a worker thread,
// and the window that shows its progress: the copy reports how far it is, the window asks it to
// stop. Both sides may touch it from their own thread.
struct TransferControl
{
    std::atomic<int> permille{0};
    std::atomic<bool> cancelRequested{false};

    void report(double fraction) { permille.store(int(std::lround(fraction * 1000.0))); }
    bool cancelled() const { return cancelRequested.load(); }
};

} // namespace nw
