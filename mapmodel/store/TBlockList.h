#pragma once
// The block cache of a layer store: the open data block file and up to
// Maximum() blocks of 32000 bytes, each with a cursor and a usage counter.
// Hits raise a block's counter; when one passes 15 every counter decays, so
// blocks used often and lately stay. A miss in a full cache drops the
// least-used block without writing it: a caller that has turned the store's
// write-through off writes its block before another one is loaded.

#include "foundation/persistence/TRecList.h"
#include "mapmodel/store/StoreRecords.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

static_assert(std::endian::native == std::endian::little, "blocks are held as little-endian words");

struct BlockRecord {
    // Word index into the block: 1 = the first record.
    int32_t Cursor = 0;
    int32_t Number = -1;
    int32_t Usage = 0;
    // Word 0: the record count; words 1..7999: the records.
    std::array<int32_t, BLOCK_WORDS> Words{};

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(Words.data()); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(Words.data()); }
};

class Stream;
enum class FileMode;

// Opens a file of the store; the store's files go through it so that tests
// can put a failing stream in their place.
using StoreFileOpener = std::function<std::unique_ptr<Stream>(const std::string& name, FileMode mode)>;

class TBlockList : public TRecList<BlockRecord> {
public:
    // At least 2 blocks whatever is asked.
    explicit TBlockList(int maximum);
    ~TBlockList() override;

    int Maximum() const { return FMaximum; }

    // Read-only access for a read-only store, else read-write; the file is
    // shared with other programs without restriction.
    void OpenFile(const std::string& fileName, bool readOnly);
    // The opener OpenFile uses (a plain file stream when none is set).
    void SetOpener(StoreFileOpener opener) { FOpener = std::move(opener); }
    void CloseFile();
    bool FileOpen() const { return FFile != nullptr; }
    const std::string& FileName() const { return FFileName; }

    // The cached block b, else loaded over a new or the least-used record;
    // the returned record's cursor is 0.
    BlockRecord* GetBlock(int32_t b);
    // A hit adds 1 to the usage counter (and decays all past 15).
    BlockRecord* FindBlock(int32_t b);
    // Every counter of at least -14 is lowered by 1.
    void DecayUsage();
    BlockRecord* GetLeastUsed();
    // 32000 bytes at b * 32000; the part past the end of the file reads as
    // zeros. EReadLayer "не открыт файл данных" without an open file.
    void ReadBlock(BlockRecord& record, int32_t b);
    // Writes the cached block b back ("блок данных не найден" when it is not
    // cached); finding it counts as a use.
    void WriteBlock(int32_t b);
    // Writes a record at its own block number.
    void WriteBlockRecord(const BlockRecord& record);
    // Writes `words` at word `first` of block b, in one write.
    void WriteWords(int32_t b, int32_t first, std::span<const int32_t> words);
    // While set, block b reads as `image` whatever the file holds (the old
    // block of a split the store has still to finish); none clears it.
    void SetStandIn(int32_t b, std::unique_ptr<BlockRecord> image);
    void ClearStandIn() { SetStandIn(-1, nullptr); }
    // Drops every cached block (nothing is written).
    void DropCached() { FItems.clear(); }
    // Puts `record` into the cache in place of `old`, taking over its
    // cursor, number and usage counter; returns `old`, no longer cached.
    std::unique_ptr<BlockRecord> Replace(BlockRecord* old, std::unique_ptr<BlockRecord> record);
    bool Holds(const BlockRecord* record) const;

    std::unique_ptr<BlockRecord> NewRecord() override { return std::make_unique<BlockRecord>(); }

private:
    int FMaximum;
    StoreFileOpener FOpener;
    std::unique_ptr<Stream> FFile;
    int32_t FStandInNumber = -1;
    std::unique_ptr<BlockRecord> FStandIn;
    std::string FFileName;
};
