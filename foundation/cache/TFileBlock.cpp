/*
 * Copies bytes in and out of one contiguous stretch, translating file offsets into buffer indexes
 * by subtracting FStart.
 */
#include "foundation/cache/TFileBlock.h"

#include <algorithm>
#include <cstring>

size_t TFileBlock::ReadData(void* dest, size_t count, int64_t pos) const
{
    if (FStart < 0 || pos < FStart || pos >= BlockEnd())
        return 0;
    size_t from = size_t(pos - FStart);
    size_t n = std::min(count, FData.size() - from);
    if (n > 0)
        std::memcpy(dest, FData.data() + from, n);
    return n;
}

void TFileBlock::WriteData(const void* source, size_t count, int64_t pos)
{
    if (FStart < 0)
        FStart = pos;
    // With 10 bytes held from offset 100, writing 8 at 105 overwrites from index 5 and grows the
    // data to 13.
    size_t at = FData.size();
    if (pos >= FStart && pos - FStart < BlockSize())
        at = size_t(pos - FStart);
    if (at + count > FData.size())
        FData.resize(at + count);
    if (count > 0)
        std::memcpy(FData.data() + at, source, count);
}
