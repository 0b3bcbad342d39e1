#include "database/recordview/RtfReader.h"

#include <cstddef>
#include <cstdint>

// The reader has no errors of its own: any input gives some text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RtfContent content = ParseRtf(bytes);
    (void)content.PlainText();
    return 0;
}
