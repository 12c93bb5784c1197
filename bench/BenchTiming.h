#pragma once

#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <utility>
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

// Reads "--name N" pairs of the command line into the counts named; false (after printing the
// usage line) when a count is not a whole number of at least 1.
bool readCounts(const QStringList& arguments, const std::vector<std::pair<const char*, int*>>& counts,
                const char* usage);

} // namespace nw::bench
