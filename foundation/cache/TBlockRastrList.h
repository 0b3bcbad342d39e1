#pragma once
// Raw blocks read from sheet raster files, keyed by file name (exact
// comparison) and the caller's block key, most recently hit first, so that
// panning and redrawing do not read the same tiles again. A block is read
// again when its file's last-write time changes. At most MAX_BLOCKS + 1
// blocks are held; a miss beyond that evicts one by use counts.
//
// Files are read through the handle list (TFileHandleList). A read that
// fails or comes short calls the beep hook, which the program points at the
// system beep. GUI thread only.

#include "foundation/cache/TBlockRastrItem.h"
#include "platform/core/TObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBlockRastrList : public TObject {
public:
    static constexpr int MAX_BLOCKS = 400;

    // Makes the block of size bytes at offset of the file available and sets
    // data to its bytes (shared with the cache). Data is cleared when the
    // block has no bytes: file missing or unreadable, a size that is not
    // positive, or a block larger than the file. A short read keeps the
    // bytes that arrived and zeros after them.
    void GetBlock(const std::string& fileName, int32_t key, RastrBlockData& data, int32_t size, int64_t offset);
    // Takes the entry of the file and key out and frees it, so that the next
    // GetBlock reads it afresh.
    void Remove(const std::string& fileName, int32_t key);

    int Count() const { return int(FItems.size()); }
    TBlockRastrItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear() { FItems.clear(); }

    // Called for a read that failed or came short; returns the previous one.
    std::function<void()> SetBeep(std::function<void()> beep);

private:
    // Index of the entry of file and key; every entry scanned up to it,
    // itself included, gets UseCount + 1. -1 when none.
    int Scan(const std::string& fileName, int32_t key);
    void EvictOne();
    void ReadBlock(TBlockRastrItem& item, int32_t size);
    void Beep() const;

    std::vector<std::unique_ptr<TBlockRastrItem>> FItems;
    std::function<void()> FBeep;
};

// The single cache; made on first use and freed when the program ends.
TBlockRastrList& BlockRastrList();
