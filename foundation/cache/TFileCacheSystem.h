#pragma once
// The program-wide registry of cached files: one TFileCacheItem per
// canonical file name, owned here and kept until the program ends (streams
// hold plain pointers to them). GUI thread only; no locks.
//
// The blocks of all entries together stay within MaxBytes and MaxBlocks:
// when a new block takes them over, the least recently used blocks of any
// file go first. Without the bound every distinct stretch ever read would
// stay in memory until its file changed.

#include "foundation/cache/TFileCacheItem.h"
#include "platform/core/TObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFileCacheStream;

class TFileCacheSystem : public TObject {
public:
    // A few screens of sheet tiles: colour tiles of a sheet run to a few
    // hundred kilobytes each.
    static constexpr int64_t DEFAULT_MAX_BYTES = 64 * 1024 * 1024;
    // Lookups scan the blocks linearly; this keeps a scan short.
    static constexpr int DEFAULT_MAX_BLOCKS = 4096;

    // The entry whose key equals key exactly; a new one (taking the file's
    // date) when there is none. None for an empty key.
    TFileCacheItem* GetFile(const std::string& key);
    // Detaches the stream: clears its Item and UseCache.
    void Unregister(TFileCacheStream& stream);

    int Count() const { return int(FItems.size()); }
    TFileCacheItem* Items(int index) const { return FItems.at(size_t(index)).get(); }

    // Marks the block as just used.
    void Touch(TFileBlock& block) { block.SetLastUse(++FTick); }
    // Whether a block of this many bytes may be cached at all.
    bool Cacheable(size_t bytes) const { return int64_t(bytes) <= FMaxBytes; }
    // Drops least recently used blocks (never keep) until the totals are
    // within the limits.
    void Trim(const TFileBlock* keep);

    int64_t CachedBytes() const;
    int BlockCount() const;
    int64_t MaxBytes() const { return FMaxBytes; }
    int MaxBlocks() const { return FMaxBlocks; }
    // Lowering a limit trims at once.
    void SetLimits(int64_t maxBytes, int maxBlocks);
    // Frees every entry. Only when no stream is open on any of them.
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TFileCacheItem>> FItems;
    uint64_t FTick = 0;
    int64_t FMaxBytes = DEFAULT_MAX_BYTES;
    int FMaxBlocks = DEFAULT_MAX_BLOCKS;
};

// The single registry; made on first use and freed when the program ends.
TFileCacheSystem& FileCacheSystem();
