#pragma once

namespace nw {

// Keeps what the process holds in memory (unlocked items, passwords) out of core files and
// away from other processes of the user that would read its memory: no core file is written
// (RLIMIT_CORE 0) and the process is not dumpable (which also closes ptrace and
// /proc/PID/mem to the user's other processes). Call first thing in main(). Gives false when
// the system refused either step.
bool disableCoreDumps();

} // namespace nw
