#pragma once

#include <QString>

#include <utility>

namespace nw {

// What a call across the layers gives back: whether it worked and, when not, one line for the
// user naming the file or item and the problem. Exceptions are thrown and caught inside the
// store only; every other layer gets an Outcome (or a type built on it) and tells the user or
// passes it on. Nothing is caught and dropped silently. See docs/CONVENTIONS.md.
struct [[nodiscard]] Outcome
{
    bool ok = true;
    QString error;

    static Outcome failure(QString error) { return Outcome{false, std::move(error)}; }
};

} // namespace nw
