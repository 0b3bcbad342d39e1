#pragma once
// One cached block of a sheet raster file, owned by TBlockRastrList. Its
// bytes are shared with the callers that took them, so a block that is
// reloaded, evicted or removed never pulls memory from under a caller.

#include "foundation/cache/FileModStamp.h"
#include "platform/core/TObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using RastrBlockData = std::shared_ptr<const std::vector<uint8_t>>;

class TBlockRastrItem : public TObject {
public:
    TBlockRastrItem(std::string fileName, int32_t key) : FileName(std::move(fileName)), Key(key) {}

    std::string FileName;
    // Chosen by the caller (the sheet reader's block number).
    int32_t Key;
    // -1 until the block is first read.
    int64_t Offset = -1;
    // Raised on every lookup that passes the entry, lowered on every
    // eviction round.
    int32_t UseCount = 0;
    // None until read, and after the file vanished or a read failed.
    std::shared_ptr<std::vector<uint8_t>> Data;
    // The file's last-write time when the block was last read.
    std::optional<FileModStamp> FileDate;

    int32_t DataSize() const { return Data ? int32_t(Data->size()) : 0; }
};
