// The store's block cache, stripe lookup and adds to blocks the cache no
// longer holds, each checked against the plain way of doing the same.

#include "mapmodel/store/TBlockList.h"
#include "mapmodel/store/TTalvLayer.h"

#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/store/CountingStream.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <set>

namespace {

// The cache written the simple way: a list scanned from the front.
struct PlainCache {
    struct Slot {
        int32_t Number;
        int32_t Usage;
    };
    int Maximum;
    std::vector<Slot> Slots;

    void Decay()
    {
        for (Slot& s : Slots)
            if (s.Usage >= -14)
                --s.Usage;
    }
    void Use(size_t i, int32_t limit)
    {
        if (++Slots[i].Usage > limit)
            Decay();
    }
    int Find(int32_t b)
    {
        for (size_t i = 0; i < Slots.size(); ++i)
            if (Slots[i].Number == b) {
                Use(i, 15);
                return int(i);
            }
        return -1;
    }
    size_t LeastUsed() const
    {
        size_t kept = 0;
        for (size_t i = 1; i < Slots.size() && Slots[kept].Usage > -10; ++i)
            if (Slots[i].Usage < Slots[kept].Usage)
                kept = i;
        return kept;
    }
    void Get(int32_t b)
    {
        if (Find(b) >= 0)
            return;
        if (int(Slots.size()) < Maximum)
            Slots.push_back({b, 1});
        else
            Slots[LeastUsed()] = {b, 1};
    }
};

struct CacheRun {
    int Maximum;
    uint32_t Seed;
};

class BlockCache : public testing::TestWithParam<CacheRun> {};

// Blocks whose word 1 tells which block they are.
std::string TaggedBlocks(int blocks)
{
    std::string bytes;
    for (int b = 0; b < blocks; ++b)
        bytes += BlockBytes(WordBytes({1, 1000 + b}));
    return bytes;
}

TEST_P(BlockCache, KeepsAndDropsTheBlocksAPlainListWould)
{
    const CacheRun& run = GetParam();
    TempDir dir;
    const int blocks = 3 * run.Maximum + 2;
    WriteFileBytes(dir.File("t.q&z"), TaggedBlocks(blocks));
    TBlockList list(run.Maximum);
    list.OpenFile(dir.File("t.q&z"), true);
    PlainCache plain{list.Maximum(), {}};

    std::mt19937 rng(run.Seed);
    // A few hot blocks, so that counters climb as well as sink to the floor.
    std::discrete_distribution<int> op({50, 25, 10, 15});
    std::uniform_int_distribution<int> any(0, blocks - 1);
    std::uniform_int_distribution<int> hot(0, 2);
    for (int step = 0; step < 4000; ++step) {
        int32_t b = step % 3 == 0 ? hot(rng) : any(rng);
        switch (op(rng)) {
        case 0: {
            BlockRecord* record = list.GetBlock(b);
            plain.Get(b);
            ASSERT_EQ(record->Words[1], 1000 + b);
            ASSERT_EQ(record->Cursor, 0);
            break;
        }
        case 1:
            if (!plain.Slots.empty()) {
                size_t i = size_t(b) % plain.Slots.size();
                list.Use(list.Items(int(i)), 10);
                plain.Use(i, 10);
            }
            break;
        case 2: {
            BlockRecord* record = list.FindBlock(b);
            int i = plain.Find(b);
            ASSERT_EQ(record != nullptr, i >= 0);
            if (record) {
                ASSERT_EQ(record, list.Items(i));
            }
            break;
        }
        default:
            list.DecayUsage();
            plain.Decay();
            break;
        }
        ASSERT_EQ(list.Count(), int(plain.Slots.size())) << "step " << step;
        for (size_t i = 0; i < plain.Slots.size(); ++i) {
            const BlockRecord* record = list.Items(int(i));
            ASSERT_EQ(record->Number, plain.Slots[i].Number) << "step " << step << ", slot " << i;
            ASSERT_EQ(list.UsageOf(record), plain.Slots[i].Usage) << "step " << step << ", slot " << i;
            ASSERT_TRUE(list.Holds(record));
        }
        if (!plain.Slots.empty()) {
            ASSERT_EQ(list.GetLeastUsed(), list.Items(int(plain.LeastUsed()))) << "step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockCache,
                         testing::Values(CacheRun{2, 1}, CacheRun{5, 2}, CacheRun{9, 3}, CacheRun{40, 4}));

TEST(BlockCacheRecords, ReplacedAndDroppedRecordsAreNoLongerHeld)
{
    TempDir dir;
    WriteFileBytes(dir.File("t.q&z"), TaggedBlocks(4));
    TBlockList list(3);
    list.OpenFile(dir.File("t.q&z"), true);
    list.GetBlock(0);
    BlockRecord* old = list.GetBlock(2);
    old->Cursor = 7;
    list.FindBlock(2);
    int32_t usage = list.UsageOf(old);

    std::unique_ptr<BlockRecord> gone = list.Replace(old, std::make_unique<BlockRecord>());
    ASSERT_EQ(gone.get(), old);
    BlockRecord* now = list.FindBlock(2);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    EXPECT_EQ(now->Number, 2);
    EXPECT_EQ(now->Cursor, 7);
    EXPECT_EQ(list.UsageOf(now), usage + 1);
    EXPECT_FALSE(list.Holds(old));
    EXPECT_EQ(list.Replace(old, std::make_unique<BlockRecord>()), nullptr);

    list.DropCached();
    EXPECT_FALSE(list.Holds(now));
    EXPECT_EQ(list.FindBlock(0), nullptr);
    EXPECT_EQ(list.GetBlock(3)->Words[1], 1003);
}

// Blocks read one after another come from the file a few at a time; a write
// in the middle of such a run is read back, and the blocks past the end of
// the file read as zeros.
TEST(BlockCacheRecords, RunsOfReadsSeeEveryWriteAndTheEndOfTheFile)
{
    TempDir dir;
    std::string file = dir.File("t.q&z");
    WriteFileBytes(file, TaggedBlocks(6) + WordBytes({1, 1006}));
    TBlockList list(2);
    list.OpenFile(file, false);
    for (int32_t b = 0; b < 3; ++b)
        ASSERT_EQ(list.GetBlock(b)->Words[1], 1000 + b);
    const int32_t changed[] = {1, 2003};
    list.WriteWords(3, 0, changed);
    for (int32_t b = 3; b < 9; ++b) {
        BlockRecord* record = list.GetBlock(b);
        int32_t tag = b == 3 ? 2003 : b <= 6 ? 1000 + b : 0;
        ASSERT_EQ(record->Words[1], tag) << "block " << b;
        ASSERT_EQ(record->Words[2], 0) << "block " << b;
    }
}

// --- stripes -------------------------------------------------------------

// The first entry holding the key, looked for from the front.
int PlainStripe(const std::vector<DirectoryEntry>& entries, int32_t key)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].KeyLow <= key && key <= entries[i].KeyHigh)
            return int(i);
    return -1;
}

// Every key where the answer can change, and the ends of the key range.
std::set<int32_t> EdgeKeys(const std::vector<DirectoryEntry>& entries)
{
    std::set<int32_t> keys{INT32_MIN, INT32_MIN + 1, 0, INT32_MAX - 1, INT32_MAX};
    for (const DirectoryEntry& e : entries)
        for (int32_t k : {e.KeyLow, e.KeyHigh})
            for (int64_t d = -1; d <= 1; ++d)
                if (int64_t(k) + d >= INT32_MIN && int64_t(k) + d <= INT32_MAX)
                    keys.insert(int32_t(k + d));
    return keys;
}

void ExpectPlainStripes(TTalvLayer& store, const std::vector<DirectoryEntry>& entries)
{
    for (int32_t key : EdgeKeys(entries))
        ASSERT_EQ(store.FindStripe(key), PlainStripe(entries, key)) << "key " << key;
}

struct Directory {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Keys;
};

void PrintTo(const Directory& d, std::ostream* os)
{
    *os << d.Name;
}

class StripeLookup : public testing::TestWithParam<Directory> {};

TEST_P(StripeLookup, FindsTheFirstEntryHoldingTheKey)
{
    std::vector<DirectoryEntry> entries;
    for (auto [low, high] : GetParam().Keys)
        entries.push_back(DirectoryEntry{low, high, KEY_HIGH, KEY_LOW, 0});
    MemoryStream stream(DirectoryBytes(STORE_SIGN, entries));
    TTalvLayer store;
    store.ReadDirectory(stream);
    ExpectPlainStripes(store, entries);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, StripeLookup,
    testing::Values(
        // Split halves share their split key; the directory is not in key order.
        Directory{"Chain", {{200, KEY_HIGH}, {KEY_LOW, 100}, {100, 200}}},
        Directory{"SingleKeyEntries", {{KEY_LOW, 50}, {50, 50}, {50, 50}, {50, KEY_HIGH}, {60, 60}}},
        Directory{"EmptyEntriesAndGaps", {{10, 5}, {0, 9}, {20, 30}, {-5, -5}}},
        Directory{"Overlapping", {{0, 100}, {50, 150}, {120, 130}, {KEY_LOW, KEY_HIGH}}},
        Directory{"SameRangeTwice", {{0, 10}, {0, 10}, {11, 20}}},
        Directory{"None", {}}),
    [](const testing::TestParamInfo<Directory>& info) { return std::string(info.param.Name); });

// --- adds to blocks the cache has dropped -----------------------------------

class CountingLayer : public TTalvLayer {
public:
    StreamCalls Calls;

protected:
    std::unique_ptr<Stream> OpenStoreFile(const std::string& name, FileMode mode) override
    {
        return std::make_unique<CountingStream>(TTalvLayer::OpenStoreFile(name, mode), Calls);
    }
};

// An outline of 60 points with the key x (128 words: 62 to a block).
TAMObject Ring(int32_t x, int32_t code)
{
    std::vector<PointSpec> points;
    for (int i = 0; i < 60; ++i)
        points.push_back({double(x + (i % 2) * 10), double(code * 100 + i), 0});
    return MakeOutline(points, code);
}

// Adds in random stripes through a cache of three blocks, with deletes
// between them. Every add and delete is checked through a second store on
// the same files, which sees only what is on disk; at the end the stripe
// lookup is checked against the plain one over the directory the splits
// made.
TEST(StoreUnreadAdds, LandOnDiskWhereTheBlockWouldTakeThem)
{
    TempDir dir;
    std::string name = dir.File("u.q&z");
    CountingLayer store;
    store.CreateFiles(name, STORE_OUTLINE);
    ASSERT_EQ(store.CacheSize(), 3);

    std::mt19937 rng(77);
    std::uniform_int_distribution<int32_t> key(0, 1000000);
    std::map<int32_t, std::vector<PointSpec>> expected;
    const int adds = 700;
    for (int32_t code = 1; code <= adds; ++code) {
        TAMObject ring = Ring(key(rng), code);
        ASSERT_TRUE(store.AddObject(ring, false));
        expected[code] = PointsOf(ring);
        FoundPosition at = store.Found();

        TTalvLayer disk;
        disk.Open(name);
        std::unique_ptr<TAMObject> back = disk.ReadObject(at.Block, at.Record);
        ASSERT_EQ(back->GetCode(), code);
        ASSERT_TRUE(SamePoints(PointsOf(*back), expected[code]));

        if (code % 23 == 0) {
            // A delete rewrites its block: the next add there must see it.
            int32_t b = int32_t(code) % store.Count();
            store.SelectBlock(b);
            if (store.CurrentCount() > 0) {
                expected.erase(store.ReadObject(b, 0)->GetCode());
                store.DeleteRecord(b, 0);
            }
        }
    }
    // Most adds went to blocks the cache had dropped, and were not read.
    EXPECT_LT(store.Calls.ReadsAt, adds / 2);

    TTalvLayer disk;
    disk.Open(name);
    std::map<int32_t, int> seen;
    for (int b = 0; b < disk.Count(); ++b) {
        disk.SelectBlock(b);
        for (int32_t i = 0; i < disk.CurrentCount(); ++i) {
            std::unique_ptr<TAMObject> object = disk.ReadObject(b, i);
            ++seen[object->GetCode()];
            auto it = expected.find(object->GetCode());
            ASSERT_NE(it, expected.end()) << "object " << object->GetCode();
            EXPECT_TRUE(SamePoints(PointsOf(*object), it->second));
        }
    }
    EXPECT_EQ(seen.size(), expected.size());
    for (auto [code, times] : seen)
        EXPECT_EQ(times, 1) << "object " << code;

    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < store.Count(); ++i)
        entries.push_back(*store.GetBlockEntry(i));
    EXPECT_GT(entries.size(), 10u);
    ExpectPlainStripes(store, entries);
}

} // namespace
