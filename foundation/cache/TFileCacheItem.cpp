/*
 * Keeps the blocks read from one file and checks the file's stamp before each lookup, so FindBlock
 * never returns a block from before a noticed change. That check can free every block, so block
 * pointers must not be kept across FindBlock.
 */
#include "foundation/cache/TFileCacheItem.h"

#include <algorithm>

TFileCacheItem::TFileCacheItem(std::string key) : FKey(std::move(key)), FFileDate(FileModStampOf(FKey)) {}

TFileBlock* TFileCacheItem::FindBlock(int64_t pos, size_t count)
{
    CheckFileDate();
    for (const auto& block : FBlocks) {
        if (block->Start() >= 0 && block->Start() <= pos && pos + int64_t(count) <= block->BlockEnd())
            return block.get();
    }
    return nullptr;
}

TFileBlock* TFileCacheItem::NewBlock()
{
    FBlocks.push_back(std::make_unique<TFileBlock>());
    return FBlocks.back().get();
}

void TFileCacheItem::RemoveBlock(const TFileBlock* block)
{
    auto it = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const auto& b) { return b.get() == block; });
    if (it != FBlocks.end())
        FBlocks.erase(it);
}

void TFileCacheItem::CheckFileDate()
{
    std::optional<FileModStamp> now = FileModStampOf(FKey);
    // Two absent stamps compare equal, so the second test is what clears the blocks while the file
    // stays missing.
    if (now != FFileDate || !now)
        FBlocks.clear();
    FFileDate = now;
}

int64_t TFileCacheItem::CachedBytes() const
{
    int64_t total = 0;
    for (const auto& block : FBlocks)
        total += block->BlockSize();
    return total;
}
