#pragma once

#include <QString>

#include <zip.h>

#include <new>

namespace nw {

// A call of one of our libzip callbacks (a source function, a progress or cancel callback).
// Nothing may unwind through libzip's C frames, so an exception becomes the callback's failure
// (`fail` takes a libzip error code and a text, and gives what the callback returns then).
template <class Handle, class Fail> zip_int64_t guardedZipCallback(Handle&& handle, Fail&& fail)
{
    try {
        return handle();
    } catch (const std::bad_alloc&) {
        return fail(ZIP_ER_MEMORY, QStringLiteral("out of memory"));
    } catch (...) {
        return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error"));
    }
}

// The commands every source of ours that libzip only reads answers alike: its last error, the
// commands it supports, an empty FREE (the source's owner frees it), and a refusal of the rest.
inline zip_int64_t readSourceAnswer(zip_source_cmd_t command, void* data, zip_uint64_t length, zip_error_t& error)
{
    switch (command) {
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace nw
