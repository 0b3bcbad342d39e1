#pragma once
// Common frame of the fuzz targets: the input becomes a memory stream and the
// system's own errors (load errors, short reads, bad numbers) count as a
// handled outcome. Anything else escapes and is reported as a crash.

#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"

#include <cstddef>
#include <cstdint>

template <class F>
int RunFuzzInput(const uint8_t* data, size_t size, F&& body)
{
    MemoryStream stream(data, size);
    stream.SetName("fuzz-input");
    try {
        body(stream);
    } catch (const Exception&) {
    }
    return 0;
}
