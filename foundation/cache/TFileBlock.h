#pragma once
// One stretch of a cached file: the bytes that one read of the file returned,
// starting at file offset Start. Owned by its TFileCacheItem.

#include "platform/core/TObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TFileBlock : public TObject {
public:
    // -1 while the block holds nothing.
    int64_t Start() const { return FStart; }
    int64_t BlockSize() const { return int64_t(FData.size()); }
    int64_t BlockEnd() const { return FStart + BlockSize(); }
    const std::vector<uint8_t>& Data() const { return FData; }

    // Copies up to count bytes from file offset pos; returns the number
    // copied (0 when pos lies outside the block).
    size_t ReadData(void* dest, size_t count, int64_t pos) const;
    // An empty block starts at pos. Otherwise the bytes go to pos when pos
    // lies inside the data, else after its end; the data grows as needed.
    void WriteData(const void* source, size_t count, int64_t pos);

    // Tick of the cache registry at the block's last use; the registry
    // drops the least recently used blocks when it is over its limits.
    uint64_t LastUse() const { return FLastUse; }
    void SetLastUse(uint64_t tick) { FLastUse = tick; }

private:
    int64_t FStart = -1;
    std::vector<uint8_t> FData;
    uint64_t FLastUse = 0;
};
