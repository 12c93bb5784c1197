#pragma once

#include <memory>

class QSocketNotifier;

namespace nw {

// While it lives, SIGTERM, SIGHUP and SIGINT end the program the way closing it does: the
// event loop is left normally (with the exit code 128 + the signal's number), so everything a
// normal exit tidies (the private work folder, settings written at close) is tidied too. The
// handler itself only writes the signal's number into a pipe; the work is done by the event
// loop that reads it. Only one may exist at a time.
class TerminationSignals
{
public:
    TerminationSignals();
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or the handlers could not be set up (the signals then end the
    // program as they always would).
    bool isActive() const { return notifier_ != nullptr; }

private:
    void quitOnSignal();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace nw
