#pragma once

#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace nw::bench {

struct Timing
{
    double best = 0;
    double median = 0;
};

Timing summarise(std::vector<double> ms);
double elapsedMs(const QElapsedTimer& timer);

// Runs the step R times; before() and after() are not timed.
Timing timeRuns(int runs, const std::function<void()>& step, const std::function<void()>& before = {},
                const std::function<void()>& after = {});

} // namespace nw::bench
