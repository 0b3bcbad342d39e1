#include "mapmodel/raster/TLZW.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        // The first byte picks the destination size, so short buffers are
        // exercised as well as roomy ones.
        if (size == 0)
            return;
        std::vector<uint8_t> out(static_cast<size_t>(data[0]) * 64 + 1);
        TLZW lzw;
        size_t n = lzw.Decode(data + 1, size - 1, out.data(), out.size());
        // Whatever came out must survive our own encoder and decoder.
        std::vector<uint8_t> codes(TLZW::EncodedCapacity(n));
        size_t m = lzw.Encode(out.data(), n, codes.data(), codes.size());
        std::vector<uint8_t> again(n);
        if (lzw.Decode(codes.data(), m, again.data(), again.size()) != n || !std::equal(again.begin(), again.end(), out.begin()))
            __builtin_trap();
    });
}
