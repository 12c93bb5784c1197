/*
 * Timing and argument helpers shared by the benchmarks. timeRuns times one step a number of times
 * with untimed hooks around it, and summarise reduces those times to the best and the median.
 * readCounts reads counts from the command line.
 */
#include "BenchTiming.h"

#include <algorithm>
#include <cstdio>

namespace nw::bench {

Timing summarise(std::vector<double> ms)
{
    Timing t;
    // No runs give zeros for both figures.
    if (ms.empty())
        return t;
    std::sort(ms.begin(), ms.end());
    t.best = ms.front();
    const size_t n = ms.size();
    // With an even count the two middle times are averaged: 4, 6, 9, 10 give (6 + 9) / 2 = 7.5.
    t.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
    return t;
}

double elapsedMs(const QElapsedTimer& timer)
{
    // Nanoseconds become fractional milliseconds, so sub-millisecond steps still show.
    return double(timer.nsecsElapsed()) / 1e6;
}

Timing timeRuns(int runs, const std::function<void()>& step, const std::function<void()>& before,
                const std::function<void()>& after)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(elapsedMs(timer));
        if (after)
            after();
    }
    return summarise(std::move(ms));
}

bool readCounts(const QStringList& arguments, const std::vector<std::pair<const char*, int*>>& counts,
                const char* usage)
{
    // Arguments are read in pairs from index 1, past the program name. A trailing name without a
    // value is ignored, and an unknown option shifts the pairing only if it has no value. A
    // repeated option keeps its last value.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        for (const auto& [name, count] : counts) {
            if (arguments[i] == QLatin1String(name))
                *count = arguments[i + 1].toInt();
        }
    }
    for (const auto& [name, count] : counts) {
        // A count whose option is absent keeps its default, but every count must still be at least
        // 1.
        if (*count <= 0) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return false;
        }
    }
    return true;
}

} // namespace nw::bench
