/*
 * Decompresses the input after its first byte, then packs and unpacks the result, which must come
 * back with the same length and bytes.
 */
#include "mapmodel/raster/TLZWCompress.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        if (size == 0)
            return;
        // The first byte sets the room: 0 gives 1 byte, 255 gives 16321, so output may be cut
        // short.
        std::vector<uint8_t> out(static_cast<size_t>(data[0]) * 64 + 1);
        TLZWCompress coder;
        size_t n = coder.Decompress(data + 1, out.data(), size - 1, out.size());
        // Whatever came out must survive our own encoder and decoder.
        std::vector<uint8_t> packed(TLZWCompress::MaxCompressedSize(n));
        size_t m = coder.Compress(out.data(), packed.data(), n, packed.size());
        std::vector<uint8_t> again(n);
        if (coder.Decompress(packed.data(), again.data(), m, again.size()) != n ||
            !std::equal(again.begin(), again.end(), out.begin()))
            __builtin_trap();
    });
}
