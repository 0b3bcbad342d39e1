#include "platform/db/ParadoxMemoFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

// The input is a memo file. Records refer to blobs by place and length; the
// places tried are every entry of the first units with the lengths the
// units' own heads give and a few fixed ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        ParadoxMemoFile memo(std::make_unique<MemoryStream>(data, size), "fuzz.mb", true);
        const size_t unit = 4096;
        for (size_t at = unit; at < size && at < 16 * unit; at += unit) {
            uint32_t headLength = at + 7 <= size ? uint32_t(data[at + 3]) | (uint32_t(data[at + 4]) << 8) |
                                                       (uint32_t(data[at + 5]) << 16) | (uint32_t(data[at + 6]) << 24)
                                                 : 0;
            for (uint32_t index : {0xFFu, 0u, 1u, 63u, 64u}) {
                for (uint32_t length : {headLength, 1u, 16u, 100u, 5000u}) {
                    try {
                        (void)memo.Read(uint32_t(at) | index, length);
                    } catch (const Exception&) {
                    }
                }
            }
        }
    });
}
