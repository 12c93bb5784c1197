#pragma once

#include "BenchTiming.h"

#include <QApplication>

#include <functional>

namespace nw::bench {

// The widget benchmarks run on the offscreen platform unless another one is asked for.
inline void preferOffscreen()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// main() of a widget benchmark that takes a size and a run count: the application, then the
// counts; 2 on bad usage, otherwise what `run` gives for them.
inline int sizedBenchMain(int argc, char** argv, const char* sizeOption, int size, int runs, const char* usage,
                          const std::function<int(int size, int runs)>& run)
{
    preferOffscreen();
    QApplication app(argc, argv);
    if (!readCounts(app.arguments(), {{sizeOption, &size}, {"--runs", &runs}}, usage))
        return 2;
    return run(size, runs);
}

} // namespace nw::bench
