/*
 * Keeps a bounded set of data file blocks in memory and does the positioned reads and writes of
 * that file. GetBlock first looks a number up through FindBlock; on a miss it adds a record or
 * takes over the least-used one and fills it through ReadBlock. A record's place in FItems is its
 * slot, which ties together the number map, the address map and the usage counters. SyncSlots
 * brings these into step when the list was changed through the base class, so it runs before slots
 * are used. Writes go straight to the file and forget both the read-ahead window and the
 * remembered fill of the block.
 */
#include "mapmodel/store/TBlockList.h"

#include "mapmodel/store/EReadLayer.h"
#include "platform/files/FileStream.h"

#include <algorithm>
#include <cstring>

TBlockList::TBlockList(int maximum) : FMaximum(std::max(maximum, 2)) {}

TBlockList::~TBlockList() = default;

void TBlockList::OpenFile(const std::string& fileName, bool readOnly)
{
    FileMode mode = readOnly ? FileMode::OpenRead : FileMode::OpenReadWrite;
    FFile = FOpener ? FOpener(fileName, mode) : std::make_unique<FileStream>(fileName, mode);
    FFileName = fileName;
    // The window holds bytes of the file open before, so it must go. Cached blocks stay as they
    // are.
    DropAhead();
}

void TBlockList::CloseFile()
{
    FFile.reset();
    DropAhead();
}

void TBlockList::DropAhead()
{
    FAheadFirst = -1;
    FAheadBytes = 0;
    // With -2 the block that would continue a run is -1, which is no block. With -1 here, a first
    // read of block 0 would already count as a run.
    FLastRead = -2;
}

// --- usage counters ---------------------------------------------------------

namespace {

// A decayed counter never goes below this.
constexpr int32_t USAGE_FLOOR = -15;
// GetLeastUsed takes the first record at or below this at once.
constexpr int32_t USAGE_DROP = -10;
// Fills leaves that have no counter yet. It is above any stored value, so the search for a minimum
// does not end on an empty leaf.
constexpr int64_t NO_SLOT = INT64_MAX;

} // namespace

void TBlockList::UsageCounters::Clear()
{
    FDecays = 0;
    FCount = 0;
    FLeaves = 0;
    FMin.clear();
}

void TBlockList::UsageCounters::Grow()
{
    // Capacity goes 0, 16, 32 and so on. The leaves start at index FLeaves, so doubling moves them
    // all and the inner nodes are rebuilt from the bottom up; the root is at 1 and index 0 is
    // unused.
    int leaves = std::max(FLeaves * 2, 16);
    std::vector<int64_t> tree(size_t(2 * leaves), NO_SLOT);
    for (int i = 0; i < FCount; ++i)
        tree[size_t(leaves + i)] = FMin[size_t(FLeaves + i)];
    for (int i = leaves - 1; i >= 1; --i)
        tree[size_t(i)] = std::min(tree[size_t(2 * i)], tree[size_t(2 * i + 1)]);
    FMin.swap(tree);
    FLeaves = leaves;
}

void TBlockList::UsageCounters::Append(int32_t usage)
{
    if (FCount == FLeaves)
        Grow();
    ++FCount;
    Set(FCount - 1, usage);
}

int32_t TBlockList::UsageCounters::Get(int slot) const
{
    // A counter set to 3 after 10 decays is stored as 13. After 4 more decays it reads 13 - 14 =
    // -1, and after 30 more the floor holds it at -15.
    return int32_t(std::max(FMin[size_t(FLeaves + slot)] - FDecays, int64_t(USAGE_FLOOR)));
}

void TBlockList::UsageCounters::Set(int slot, int32_t usage)
{
    size_t i = size_t(FLeaves + slot);
    FMin[i] = int64_t(std::max(usage, USAGE_FLOOR)) + FDecays;
    // Only the nodes between this leaf and the root depend on it, so a change costs the height of
    // the tree.
    for (i /= 2; i >= 1; i /= 2)
        FMin[i] = std::min(FMin[2 * i], FMin[2 * i + 1]);
}

int TBlockList::UsageCounters::LeastUsed() const
{
    if (FCount == 0)
        return -1;
    // A stored value at or below this reads -10 or less (floored or not);
    // above it no counter is floored, so the least value is the least
    // counter.
    int64_t drop = FDecays + USAGE_DROP;
    size_t i = 1;
    if (FMin[1] <= drop) {
        // Going left whenever the left half qualifies finds the lowest slot. If it does not, the
        // right half must, as the parent's minimum does. With 20 decays the bound is 10: stored 8
        // and 4 read -12 and -15, and the 8 is taken if it comes first.
        while (i < size_t(FLeaves))
            i = FMin[2 * i] <= drop ? 2 * i : 2 * i + 1;
    } else {
        // On a tie the left half wins, so the record added earlier is dropped first.
        while (i < size_t(FLeaves))
            i = FMin[2 * i] <= FMin[2 * i + 1] ? 2 * i : 2 * i + 1;
    }
    return int(i) - FLeaves;
}

// --- cache -------------------------------------------------------------------

void TBlockList::SyncSlots()
{
    // Only the counts are compared. A change that keeps the count, as Replace makes, must
    // therefore update the maps itself.
    if (FUsage.Count() == Count())
        return;
    if (FUsage.Count() > Count()) {
        // Records left through the base: the maps and counters start again.
        FUsage.Clear();
        FSlotOfNumber.clear();
        FSlotOfRecord.clear();
    }
    for (int i = FUsage.Count(); i < Count(); ++i) {
        FUsage.Append(0);
        FSlotOfRecord[FItems[size_t(i)].get()] = i;
        if (FItems[size_t(i)]->Number >= 0)
            FSlotOfNumber[FItems[size_t(i)]->Number] = i;
    }
}

int TBlockList::AddSlot(int32_t usage)
{
    return AddSlot(usage, NewRecord());
}

int TBlockList::AddSlot(int32_t usage, std::unique_ptr<BlockRecord> record)
{
    // Must come before Add: a sync afterwards would give the new record a counter of 0, and the
    // Append below would add a second one for the same record. The number is not mapped here, as
    // GetBlock enters it once the block is read.
    SyncSlots();
    Add(std::move(record));
    FUsage.Append(usage);
    FSlotOfRecord[FItems.back().get()] = Count() - 1;
    return Count() - 1;
}

int TBlockList::SlotOf(const BlockRecord* record) const
{
    auto it = FSlotOfRecord.find(record);
    return it == FSlotOfRecord.end() ? -1 : it->second;
}

BlockRecord* TBlockList::FindBlock(int32_t b)
{
    SyncSlots();
    auto it = FSlotOfNumber.find(b);
    if (it == FSlotOfNumber.end())
        return nullptr;
    BlockRecord* record = FItems[size_t(it->second)].get();
    // A record's number can change without the map being told, for instance by a direct ReadBlock
    // into it. Such an entry is dropped and the lookup counts as a miss.
    if (record->Number != b) {
        FSlotOfNumber.erase(it);
        return nullptr;
    }
    Use(record, 15);
    return record;
}

void TBlockList::Use(const BlockRecord* record, int32_t limit)
{
    SyncSlots();
    int slot = SlotOf(record);
    if (slot < 0)
        return;
    // The rise comes before the decay: at limit 15 a counter of 15 becomes 16, then the decay
    // brings it back to 15 while the other counters above the floor lose 1.
    int32_t usage = FUsage.Get(slot) + 1;
    FUsage.Set(slot, usage);
    if (usage > limit)
        DecayUsage();
}

int32_t TBlockList::UsageOf(const BlockRecord* record) const
{
    // Being const, this cannot sync, so a record just added through the base reads 0 until a
    // method that syncs has run.
    int slot = SlotOf(record);
    return slot >= 0 && slot < FUsage.Count() ? FUsage.Get(slot) : 0;
}

void TBlockList::DecayUsage()
{
    FUsage.Decay();
}

BlockRecord* TBlockList::GetLeastUsed()
{
    SyncSlots();
    if (FItems.empty())
        return FItems[size_t(AddSlot(0))].get();
    return FItems[size_t(FUsage.LeastUsed())].get();
}

BlockRecord* TBlockList::GetBlock(int32_t b)
{
    BlockRecord* record = FindBlock(b);
    if (!record) {
        int slot;
        if (Count() < FMaximum) {
            slot = AddSlot(1, std::make_unique<BlockRecord>(BlockRecord::Unfilled{}));
        } else {
            // FindBlock has already synced the counters, and a full cache has at least 2 records,
            // so there is a slot to take. The record object is reused: a pointer kept from an
            // earlier GetBlock may now show another block.
            slot = FUsage.LeastUsed();
            FUsage.Set(slot, 1);
        }
        record = FItems[size_t(slot)].get();
        auto it = FSlotOfNumber.find(record->Number);
        // The entry is removed only if it leads to this slot, since another slot may hold the same
        // number by now.
        if (it != FSlotOfNumber.end() && it->second == slot)
            FSlotOfNumber.erase(it);
        // A failed read leaves the record holding no block rather than the
        // number of a block whose bytes it does not have.
        record->Number = -1;
        try {
            ReadBlock(*record, b);
        } catch (...) {
            // A record left unread holds zeros, as a new record does.
            record->Words.fill(0);
            throw;
        }
        // Entered only after the read succeeded, so a failed read leaves no way to find the record
        // by number.
        FSlotOfNumber[b] = slot;
    }
    record->Cursor = 0;
    return record;
}

bool TBlockList::UncachedFill(int32_t b, BlockFill& fill) const
{
    auto it = FFill.find(b);
    if (it == FFill.end() || FSlotOfNumber.count(b) != 0)
        return false;
    fill = it->second;
    // The fill is copied out before this check, so it means something only when the result is
    // true.
    return fill.Count >= 0 && fill.Used >= 1 && fill.Used <= BLOCK_WORDS;
}

void TBlockList::DropCached()
{
    FFill.clear();
    FItems.clear();
    FSlotOfNumber.clear();
    FSlotOfRecord.clear();
    FUsage.Clear();
}

void TBlockList::ReadBlock(BlockRecord& record, int32_t b)
{
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, int64_t(b) * BLOCK_SIZE);
    int64_t offset = int64_t(b) * BLOCK_SIZE;
    if (FStandIn && b == FStandInNumber) {
        record.Words = FStandIn->Words;
        record.Number = b;
        return;
    }
    size_t got;
    // Reading 10, 11, 12 and so on: 10 is read alone, 11 continues the run and loads 11 to 14, and
    // 12 to 14 come from the window. Block 15 lies past it and loads 15 to 18.
    if (FAheadFirst >= 0 && b == FLastRead + 1 && b > FAheadFirst && b < FAheadFirst + READ_AHEAD_BLOCKS) {
        // The next block of a run of reads, already read with the block
        // before it.
        size_t at = size_t(b - FAheadFirst) * BLOCK_SIZE;
        // The window may be short at the end of the file. With 40000 bytes read, its second block
        // gets 8000 bytes and its third gets none; the rest is zeroed below.
        got = FAheadBytes > at ? std::min<size_t>(FAheadBytes - at, BLOCK_SIZE) : 0;
        std::memcpy(record.Bytes(), FAhead.data() + at, got);
    } else if (b == FLastRead + 1) {
        // Blocks read one after another, as the layers draw and the
        // searches walk them, come in a few at a time.
        FAhead.resize(size_t(READ_AHEAD_BLOCKS) * BLOCK_SIZE);
        FAheadBytes = FFile->ReadAt(offset, FAhead.data(), FAhead.size());
        FAheadFirst = b;
        got = std::min<size_t>(FAheadBytes, BLOCK_SIZE);
        std::memcpy(record.Bytes(), FAhead.data(), got);
    } else {
        FAheadFirst = -1;
        got = FFile->ReadAt(offset, record.Bytes(), BLOCK_SIZE);
    }
    FLastRead = b;
    // Past the end of the file a block reads as zeros, never as what the
    // record held before (another block's bytes).
    std::memset(record.Bytes() + got, 0, BLOCK_SIZE - got);
    record.Number = b;
}

void TBlockList::WriteBlockRecord(const BlockRecord& record)
{
    int64_t offset = int64_t(record.Number) * BLOCK_SIZE;
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, offset);
    // Forgotten before the write, so that a write failing halfway does not leave a fill that no
    // longer fits the file.
    FFill.erase(record.Number);
    WriteAt(offset, record.Bytes(), BLOCK_SIZE);
}

void TBlockList::WriteWords(int32_t b, int32_t first, std::span<const int32_t> words)
{
    int64_t offset = int64_t(b) * BLOCK_SIZE + int64_t(first) * 4;
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, offset);
    // Keeps the write from running into the next block; the sum is taken in 64 bits so that it
    // cannot overflow. Only the file is written: a cached copy of block b keeps its words.
    if (first < 0 || int64_t(first) + int64_t(words.size()) > BLOCK_WORDS)
        throw EReadLayer(LayerReadCode::WritePastBlock, FFileName, offset);
    FFill.erase(b);
    WriteAt(offset, words.data(), words.size() * 4);
}

void TBlockList::WriteAt(int64_t offset, const void* bytes, size_t count)
{
    // The window may hold the bytes about to be replaced, and a later read would be served the old
    // ones.
    DropAhead();
    if (FFile->WriteAt(offset, bytes, count) != count)
        throw EWriteError(FFile->Name());
}

void TBlockList::SetStandIn(int32_t b, std::unique_ptr<BlockRecord> image)
{
    FFill.clear();
    // Tested before the move below, which leaves `image` empty. A copy of b already in the cache
    // is still the one GetBlock returns.
    FStandInNumber = image ? b : -1;
    FStandIn = std::move(image);
}

void TBlockList::WriteBlock(int32_t b)
{
    // Checked before FindBlock, so that a call with no open file does not raise the block's
    // counter.
    if (!FFile)
        throw EReadLayer(LayerReadCode::DataFileClosed, FFileName, int64_t(b) * BLOCK_SIZE);
    BlockRecord* record = FindBlock(b);
    if (!record)
        throw EReadLayer(LayerReadCode::BlockNotCached, FFileName, int64_t(b) * BLOCK_SIZE);
    WriteBlockRecord(*record);
}

std::unique_ptr<BlockRecord> TBlockList::Replace(BlockRecord* old, std::unique_ptr<BlockRecord> record)
{
    SyncSlots();
    int slot = SlotOf(old);
    // When `old` is not cached nothing changes, and `record` is destroyed on return.
    if (slot < 0)
        return nullptr;
    // The slot, and with it the number's place in the map and the counter,
    // stays; only the record in it changes.
    record->Cursor = old->Cursor;
    record->Number = old->Number;
    FSlotOfRecord.erase(old);
    FSlotOfRecord[record.get()] = slot;
    // After the swap `record` owns the old block, which passes to the caller.
    std::swap(FItems[size_t(slot)], record);
    FModified = true;
    return record;
}
