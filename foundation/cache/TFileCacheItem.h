#pragma once
// The cached stretches of one file, keyed by the file's canonical absolute
// name. It owns its blocks. All blocks are dropped when the file's
// last-write time (kept at the file system's full resolution) changes.
// Entries live in the registry (TFileCacheSystem) until the program ends.

#include "foundation/cache/FileModStamp.h"
#include "foundation/cache/TFileBlock.h"
#include "platform/core/TObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TFileCacheItem : public TObject {
public:
    // Takes the file's current date.
    explicit TFileCacheItem(std::string key);

    const std::string& Key() const { return FKey; }
    const std::optional<FileModStamp>& FileDate() const { return FFileDate; }
    int Count() const { return int(FBlocks.size()); }
    TFileBlock* Blocks(int index) const { return FBlocks.at(size_t(index)).get(); }

    // After CheckFileDate: the first block, in the order made, that holds
    // every byte of pos .. pos + count; none when no block does.
    TFileBlock* FindBlock(int64_t pos, size_t count);
    // Appends an empty block (owned here) and returns it.
    TFileBlock* NewBlock();
    // Frees one block of this entry; nothing when it is not one of them.
    void RemoveBlock(const TFileBlock* block);
    // Frees all blocks when the file's date differs from FileDate (a file
    // that vanished counts as changed) and takes the current date.
    void CheckFileDate();
    void Clear() { FBlocks.clear(); }
    int64_t CachedBytes() const;

private:
    std::string FKey;
    std::optional<FileModStamp> FFileDate;
    std::vector<std::unique_ptr<TFileBlock>> FBlocks;
};
