#pragma once

#include <QString>

#include <zip.h>

#include <new>

namespace nw {

// A call of one of our libzip source functions. Nothing may unwind through libzip's C frames, so
// an exception becomes the source's failure (`fail` takes a libzip error code and a text).
template <class Handle, class Fail> zip_int64_t guardedZipSourceCall(Handle&& handle, Fail&& fail)
{
    try {
        return handle();
    } catch (const std::bad_alloc&) {
        return fail(ZIP_ER_MEMORY, QStringLiteral("out of memory"));
    } catch (...) {
        return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error"));
    }
}

} // namespace nw
