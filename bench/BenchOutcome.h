#pragma once

#include "store/Outcome.h"

#include <QtGlobal>

namespace nw::bench {

// A step of a benchmark that fails ends it with the error: figures measured past it would be of
// something else.
inline void requireOk(const Outcome& outcome)
{
    if (!outcome.ok)
        qFatal("a benchmark step failed: %s", qPrintable(outcome.error));
}

} // namespace nw::bench
