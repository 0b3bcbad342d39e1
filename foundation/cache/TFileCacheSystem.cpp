/*
 * Finds or creates the entry for a file name and keeps the blocks of all entries within shared
 * limits. Trim compares last-use ticks across files, so a busy file can push out the blocks of an
 * idle one.
 */
#include "foundation/cache/TFileCacheSystem.h"

#include "foundation/cache/TFileCacheStream.h"

TFileCacheItem* TFileCacheSystem::GetFile(const std::string& key)
{
    if (key.empty())
        return nullptr;
    for (const auto& item : FItems) {
        if (item->Key() == key)
            return item.get();
    }
    // Growing the vector moves only the owning pointers, so entry pointers already held by streams
    // stay valid.
    FItems.push_back(std::make_unique<TFileCacheItem>(key));
    return FItems.back().get();
}

void TFileCacheSystem::Unregister(TFileCacheStream& stream)
{
    stream.Detach();
}

void TFileCacheSystem::Trim(const TFileBlock* keep)
{
    int64_t bytes = CachedBytes();
    int blocks = BlockCount();
    // With a limit of 100 bytes and blocks of 60, 50 and a new 40, dropping the oldest, 60, leaves
    // 90 and the loop ends.
    while (bytes > FMaxBytes || blocks > FMaxBlocks) {
        TFileCacheItem* owner = nullptr;
        TFileBlock* oldest = nullptr;
        for (const auto& item : FItems) {
            for (int i = 0; i < item->Count(); ++i) {
                TFileBlock* block = item->Blocks(i);
                if (block != keep && (!oldest || block->LastUse() < oldest->LastUse())) {
                    oldest = block;
                    owner = item.get();
                }
            }
        }
        // Nothing but keep is left to drop, so the totals may stay above the limits.
        if (!oldest)
            return;
        // The size must be read before RemoveBlock frees the block.
        bytes -= oldest->BlockSize();
        --blocks;
        owner->RemoveBlock(oldest);
    }
}

int64_t TFileCacheSystem::CachedBytes() const
{
    int64_t total = 0;
    for (const auto& item : FItems)
        total += item->CachedBytes();
    return total;
}

int TFileCacheSystem::BlockCount() const
{
    int total = 0;
    for (const auto& item : FItems)
        total += item->Count();
    return total;
}

void TFileCacheSystem::SetLimits(int64_t maxBytes, int maxBlocks)
{
    FMaxBytes = maxBytes;
    FMaxBlocks = maxBlocks;
    Trim(nullptr);
}

TFileCacheSystem& FileCacheSystem()
{
    static TFileCacheSystem registry;
    return registry;
}
