#pragma once

#include <QtGlobal>

namespace nw::bench {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 statusKiB(const char* key);
// Resets the peak resident set (VmHWM) so the next figure is the peak of one step. False when the
// kernel does not let it be reset; the figures are then process peaks.
bool resetPeak();
double mib(qint64 kib);

} // namespace nw::bench
