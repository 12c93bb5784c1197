#pragma once

#include "store/Outcome.h"

#include <QtGlobal>

namespace nw::test {

// For set-up steps outside a test function (helpers that return a value, fixtures), where QVERIFY
// cannot stop the test: a step that fails ends the run with its error instead of letting the test
// go on against something that is not there.
inline void requireOk(const Outcome& outcome)
{
    if (!outcome.ok)
        qFatal("a set-up step failed: %s", qPrintable(outcome.error));
}

} // namespace nw::test
