#pragma once
// The block cache of a layer store: the open data block file and up to
// Maximum() blocks of 32000 bytes, each with a cursor and a usage counter.
// Hits raise a block's counter; when one passes 15 every counter decays, so
// blocks used often and lately stay. A miss in a full cache drops the
// least-used block without writing it: a caller that has turned the store's
// write-through off writes its block before another one is loaded.
// Cached blocks are found by their number through a hash map, and the block
// to drop through a tree of the counters, so that neither costs more as the
// cache grows to thousands of blocks. Blocks read one after another are read
// from the file a few at a time.

#include "foundation/persistence/TRecList.h"
#include "mapmodel/store/StoreRecords.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

static_assert(std::endian::native == std::endian::little, "blocks are held as little-endian words");

struct BlockRecord {
    // A record whose words a block read fills at once: a draw opens the
    // store afresh and fills its whole cache, and zeroing each record first
    // would only be written over.
    struct Unfilled {};

    BlockRecord() : Words{} {}
    explicit BlockRecord(Unfilled) {}

    // Word index into the block: 1 = the first record.
    int32_t Cursor = 0;
    int32_t Number = -1;
    // Word 0: the record count; words 1..7999: the records.
    std::array<int32_t, BLOCK_WORDS> Words;

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(Words.data()); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(Words.data()); }
};

// Records and used words of a block (1 + the record sizes).
struct BlockFill {
    int32_t Count = 0;
    int32_t Used = 1;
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

    // The cached block b, else loaded over a new or the least-used record
    // (its counter set to 1); the returned record's cursor is 0.
    BlockRecord* GetBlock(int32_t b);
    // A hit counts as a use (limit 15).
    BlockRecord* FindBlock(int32_t b);
    // A use of a cached record: its counter rises by 1, and when it passes
    // `limit` every counter decays. Nothing for a record not cached.
    void Use(const BlockRecord* record, int32_t limit);
    // The counter of a cached record; 0 for one not cached.
    int32_t UsageOf(const BlockRecord* record) const;
    // Every counter of at least -14 is lowered by 1.
    void DecayUsage();
    // The first record (in the order they were added) whose counter is -10
    // or less, else the first of those with the least counter; a new record
    // when there is none.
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
    // The fill of block b on disk as the store last wrote it, while the
    // block is not cached: an add can put a record there without reading
    // the block. Any other write of the block forgets it, and so do
    // DropCached and SetStandIn.
    void SetFill(int32_t b, BlockFill fill) { FFill[b] = fill; }
    bool UncachedFill(int32_t b, BlockFill& fill) const;
    // While set, block b reads as `image` whatever the file holds (the old
    // block of a split the store has still to finish); none clears it.
    void SetStandIn(int32_t b, std::unique_ptr<BlockRecord> image);
    void ClearStandIn() { SetStandIn(-1, nullptr); }
    // Drops every cached block (nothing is written).
    void DropCached();
    // Puts `record` into the cache in place of `old`, taking over its
    // cursor, number and usage counter; returns `old`, no longer cached.
    std::unique_ptr<BlockRecord> Replace(BlockRecord* old, std::unique_ptr<BlockRecord> record);
    bool Holds(const BlockRecord* record) const { return SlotOf(record) >= 0; }

    std::unique_ptr<BlockRecord> NewRecord() override { return std::make_unique<BlockRecord>(); }

private:
    // The usage counters by slot (a record's place in the list). A decay is
    // counted, not applied: a counter is kept as its value plus the decays
    // so far, and read back floored at -15, where a decay leaves it.
    class UsageCounters {
    public:
        void Clear();
        int Count() const { return FCount; }
        void Append(int32_t usage);
        int32_t Get(int slot) const;
        void Set(int slot, int32_t usage);
        void Decay() { ++FDecays; }
        // The slot GetLeastUsed takes.
        int LeastUsed() const;

    private:
        void Grow();
        int64_t FDecays = 0;
        int FCount = 0;
        int FLeaves = 0;
        // A tree of minima over the leaves FLeaves .. 2 * FLeaves - 1.
        std::vector<int64_t> FMin;
    };

    // Slot of a cached record; -1 when it is not cached.
    int SlotOf(const BlockRecord* record) const;
    // The counters follow the list (also records added through the base).
    void SyncSlots();
    // Adds a record to the cache with the given counter; its slot.
    int AddSlot(int32_t usage);
    int AddSlot(int32_t usage, std::unique_ptr<BlockRecord> record);
    // One positioned write of the data file; EWriteError when short.
    void WriteAt(int64_t offset, const void* bytes, size_t count);
    // Forgets the blocks read ahead (any write, and the file's opening and
    // closing).
    void DropAhead();

    std::unordered_map<int32_t, int> FSlotOfNumber;
    // By address, never read through: a record no longer cached may be gone.
    std::unordered_map<const BlockRecord*, int> FSlotOfRecord;
    std::unordered_map<int32_t, BlockFill> FFill;
    // A read of the block after the last one read takes the blocks after it
    // too, into this window, from which the next reads of the run are
    // served; the window is used only while the run goes on.
    static constexpr int READ_AHEAD_BLOCKS = 4;
    std::vector<uint8_t> FAhead;
    int32_t FAheadFirst = -1;
    size_t FAheadBytes = 0;
    int32_t FLastRead = -2;
    UsageCounters FUsage;
    int FMaximum;
    StoreFileOpener FOpener;
    std::unique_ptr<Stream> FFile;
    int32_t FStandInNumber = -1;
    std::unique_ptr<BlockRecord> FStandIn;
    std::string FFileName;
};
