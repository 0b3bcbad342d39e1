/*
 * Tests TTalvLayer, a layer store made of a directory file (.&qz) and a data file (.q&z) of
 * fixed-size blocks, on real files in a temporary directory. AddObject picks a block by the
 * object's key and splits it when room runs out; objects are read back by block and index, often
 * by a second store that reopens the files. Some tests write the bytes by hand to get an exact
 * fill level or a damaged block. SelectBlock sets the block that the count and cursor calls work
 * on, so it comes before them. The last test checks a long random sequence against a model in
 * memory.
 */
#include "mapmodel/store/TTalvLayer.h"

#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TFindPolyData.h"
#include "platform/files/FileSystem.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

// An outline of n points around (x, y) whose box runs from x to x + 10.
TAMObject Outline(int32_t x, int32_t y, int n, int32_t code = 0)
{
    // The box reaches x + 10 only from the second point on, so n must be at least 2 for the width
    // above.
    std::vector<PointSpec> points;
    for (int i = 0; i < n; ++i)
        points.push_back({double(x + (i % 2) * 10), double(y + i), 0});
    return MakeOutline(points, code);
}

// Outlines with box X..X (key X): a record per point pair, 8 + 2n words.
TAMObject FlatOutline(int32_t x, int n, int32_t code = 0)
{
    // One x for all points fixes the key, so a test picks the stripe by x and the record size by
    // n: 30 points make 8 + 60 = 68 words.
    std::vector<PointSpec> points;
    for (int i = 0; i < n; ++i)
        points.push_back({double(x), double(i), 0});
    return MakeOutline(points, code);
}

// CurrentCount looks at the selected block, so the block is selected first, and it stays the
// current one for the caller.
int32_t CountOf(TTalvLayer& store, int block)
{
    store.SelectBlock(block);
    return store.CurrentCount();
}

int64_t TotalCount(TTalvLayer& store)
{
    int64_t total = 0;
    for (int b = 0; b < store.Count(); ++b)
        total += CountOf(store, b);
    return total;
}

// Where the object with this code lies; {-1, -1} when nowhere.
std::pair<int, int> Locate(TTalvLayer& store, int32_t code)
{
    // Codes need not be unique, since the pieces of a cut outline share one; the first match in
    // block and index order is returned.
    for (int b = 0; b < store.Count(); ++b) {
        int32_t n = CountOf(store, b);
        for (int i = 0; i < n; ++i)
            if (store.ReadObject(b, i)->GetCode() == code)
                return {b, i};
    }
    return {-1, -1};
}

} // namespace

TEST(TTalvLayer, NewStoreHasOneEntryOverAllKeysAndOneZeroBlock)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("new.map"), STORE_SIGN);
    EXPECT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.ReadOnly());
    EXPECT_EQ(store.CacheSize(), 3);
    // Little-endian: a 16-bit kind, then five 32-bit words. 01000080 is -2147483647 and ffffff7f
    // is 2147483647, so the first pair spans the keys and the second is an inverted box, minimum
    // above maximum, which the first added object replaces.
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("new.&qz"))),
              ToHex(HexBytes("0400 01000080 ffffff7f ffffff7f 01000080 00000000")));
    EXPECT_EQ(ReadFileBytes(dir.File("new.q&z")), std::string(BLOCK_SIZE, '\0'));
    // The stored limits come back divided by 100: 2147483647 / 100 = 21474836.47. The minimum lies
    // above the maximum because the box is still inverted.
    EXPECT_EQ(store.GetStripeMin(), 21474836.47);
    EXPECT_EQ(store.GetStripeMax(), -21474836.47);
    // The stripe starts one above the int32 minimum, so the minimum itself belongs to no stripe.
    // It is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(store.FindStripe(-2147483647), 0);
    EXPECT_EQ(store.FindStripe(-2147483647 - 1), -1);
}

TEST(TTalvLayer, OpenKeepsTheDataFileNameAndReadsTheDirectory)
{
    TempDir dir;
    {
        // The inner scope destroys the writing store, so the second one has just the files to go
        // by.
        TTalvLayer store;
        store.CreateFiles(dir.File("a.map"), STORE_SEGMENT);
        TAMObject s = MakeSegment(100, 0, 300, 0, 1);
        ASSERT_TRUE(store.AddObject(s, false));
    }
    TTalvLayer store;
    store.Open(dir.File("a.&qz"));
    EXPECT_EQ(store.FileName(), dir.File("a.q&z"));
    EXPECT_EQ(store.StoreKind(), STORE_SEGMENT);
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(store.GetBlockEntry(0)->XMin, 100);
    EXPECT_EQ(store.GetBlockEntry(0)->XMax, 300);
    EXPECT_EQ(store.GetBlockEntry(1), nullptr);
    // ReadObject works without SetDataOpen(true) and leaves the data file closed again, as the
    // same check after it shows.
    EXPECT_FALSE(store.DataOpen());
    EXPECT_EQ(store.ReadObject(0, 0)->GetCode(), 1);
    EXPECT_FALSE(store.DataOpen());

    TTalvLayer missing;
    EXPECT_THROW(missing.Open(dir.File("none.&qz")), EFOpenError);
}

TEST(TTalvLayer, UnwritableDirectoryOpensReadOnly)
{
    TempDir dir;
    {
        TTalvLayer store;
        store.CreateFiles(dir.File("ro.map"), STORE_SEGMENT);
    }
    // Only the directory file is made unwritable, and that is enough to turn the whole store
    // read-only.
    UnwritableFile lock(dir.File("ro.&qz"));
    if (!lock.Ok())
        GTEST_SKIP() << "this file system cannot make a file unwritable for the superuser";
    TTalvLayer store;
    store.Open(dir.File("ro.map"));
    EXPECT_TRUE(store.ReadOnly());
    TAMObject s = MakeSegment(1, 1, 2, 2);
    try {
        store.AddObject(s, false);
        FAIL() << "added to a read-only store";
    } catch (const ESaveLayer& e) {
        EXPECT_EQ(e.Message(), "слой только для чтения");
    }
    // A writable store answers a delete from an empty block with EReadLayer; ESaveLayer here shows
    // that the read-only check comes first.
    EXPECT_THROW(store.DeleteRecord(0, 0), ESaveLayer);
    EXPECT_EQ(CountOf(store, 0), 0);
}

namespace {

// Blocks is the cache size expected for a directory of Entries entries under the cache setting
// Mode.
struct CacheCase {
    const char* Name;
    int Mode;
    int Entries;
    int Blocks;
};

class TTalvLayerCache : public testing::TestWithParam<CacheCase> {};

} // namespace

TEST_P(TTalvLayerCache, CacheSizeFollowsTheSetting)
{
    const CacheCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir.File("c.&qz"), DirectoryBytes(STORE_SIGN, std::vector<DirectoryEntry>(size_t(c.Entries))));
    // The data file is empty, so the expected size has to come from the directory's entry count
    // and the setting.
    WriteFileBytes(dir.File("c.q&z"), "");
    // Set before the store is built and opened, because the store picks its cache size from it.
    CacheModeScope mode(c.Mode);
    TTalvLayer store;
    store.Open(dir.File("c.q&z"));
    EXPECT_EQ(store.CacheSize(), c.Blocks);
}

namespace {

// The size can be one above the entry count: three entries in mode 3 give 4. An unknown mode gives
// 2 even with 50 entries.
const CacheCase CACHE_CASES[] = {
    {"OffWithTwo", 0, 2, 2},      {"MinimumWithTwo", 1, 2, 2},  {"MinimumWithNine", 1, 9, 3},
    {"MediumWithTwo", 2, 2, 3},   {"MediumWithTen", 2, 10, 7},  {"LargeWithThree", 3, 3, 4},
    {"LargeWithNine", 3, 9, 8},   {"FullWithFive", 4, 5, 6},    {"UnknownMode", 9, 50, 2},
};

} // namespace

// The names become part of the test names, so gtest needs them unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, TTalvLayerCache, testing::ValuesIn(CACHE_CASES),
                         [](const testing::TestParamInfo<CacheCase>& info) { return info.param.Name; });

TEST(TTalvLayer, BlockPastTheEndOfTheFileReadsAsZeros)
{
    TempDir dir;
    // Three entries, only block 0 in the file. The cache holds 2 blocks, so
    // block 2 is read over the record that held block 0.
    WriteFileBytes(dir.File("z.&qz"), DirectoryBytes(STORE_SIGN, std::vector<DirectoryEntry>(3)));
    WriteFileBytes(dir.File("z.q&z"), BlockBytes(WordBytes({1, 10, 20, 0, 0, 1, 2, 3})));
    CacheModeScope mode(0);
    TTalvLayer store;
    store.Open(dir.File("z.map"));
    store.SetDataOpen(true);
    EXPECT_EQ(CountOf(store, 0), 1);
    EXPECT_EQ(CountOf(store, 1), 0);
    EXPECT_EQ(CountOf(store, 2), 0);
    // Word 1 was 10 in block 0. A zero here shows that the reused cache record was cleared beyond
    // its count word.
    EXPECT_EQ(store.CurrentBlock()->Words[1], 0);
    // Block 2 took the place of block 0 in the cache, so this count comes from the file again.
    EXPECT_EQ(CountOf(store, 0), 1);
}

TEST(TTalvLayer, SingleLargeOutlineSplitsAtTheMidpointOfBothKeys)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("big.map"), STORE_OUTLINE);
    TAMObject big = FlatOutline(1000, 3968, 1); // 7944 words: 53 spare
    ASSERT_TRUE(store.AddObject(big, false));
    // The big record and the count word use 7945 of the 8000 words, and two of the 55 left are
    // held back. 68 words do not fit into 53, so this add forces the split.
    TAMObject small = FlatOutline(-500, 30, 2); // 68 words
    ASSERT_TRUE(store.AddObject(small, false));
    ASSERT_EQ(store.Count(), 2);
    // d = (1000 + -500) div 2 = 250: block 0 keeps the big one above d.
    EXPECT_EQ(store.GetBlockEntry(0)->KeyLow, 250);
    // Both stripes include the limit 250, so they overlap in that one key.
    EXPECT_EQ(store.GetBlockEntry(1)->KeyHigh, 250);
    EXPECT_EQ(Locate(store, 1), std::make_pair(0, 0));
    EXPECT_EQ(Locate(store, 2), std::make_pair(1, 0));
    EXPECT_EQ(store.GetBlockEntry(1)->XMin, -500);
}

namespace {

// StoredKey is the key of the object already in the block, NewKey that of the object whose arrival
// forces the split.
struct SplitEndCase {
    const char* Name;
    int32_t StoredKey;
    int32_t NewKey;
};

class TTalvLayerSplitEnds : public testing::TestWithParam<SplitEndCase> {};

} // namespace

// Splits that cannot separate the keys must still end, with both objects
// stored and readable after reopening.
TEST_P(TTalvLayerSplitEnds, PlacementEndsAndStoresTheObject)
{
    const SplitEndCase& c = GetParam();
    TempDir dir;
    {
        TTalvLayer store;
        store.CreateFiles(dir.File("e.map"), STORE_OUTLINE);
        // 3900 points make 8 + 7800 = 7808 words, so a block can hold one such object but not two.
        TAMObject big = FlatOutline(c.StoredKey, 3900, 1);
        ASSERT_TRUE(store.AddObject(big, false));
        TAMObject next = FlatOutline(c.NewKey, 3900, 2);
        ASSERT_TRUE(store.AddObject(next, false));
        // Each object needs a block of its own; one more is allowed for a split that does not
        // separate the keys.
        EXPECT_LE(store.Count(), 3);
    }
    TTalvLayer store;
    store.Open(dir.File("e.map"));
    EXPECT_EQ(TotalCount(store), 2);
    EXPECT_NE(Locate(store, 1).first, Locate(store, 2).first);
    EXPECT_EQ(store.ReadObject(Locate(store, 2).first, 0)->Count(), 3900);
}

namespace {

// The close pairs put the midpoint on or next to a key: 1000 and 1001 give 2001 / 2 = 1000, the
// stored key itself. The sums -5 and -1 are odd and negative, so the rounding direction decides
// the limit. The extreme keys sum to 0 but lie 4294966000 apart, more than an int32 holds.
const SplitEndCase SPLIT_END_CASES[] = {
    {"NewKeyOneBelow", 1000, 999},
    {"NewKeyOneAbove", 1000, 1001},
    {"EqualKeys", 1000, 1000},
    {"NegativeOneBelow", -2, -3},
    {"NegativeEqual", -7, -7},
    {"AcrossZero", 0, -1},
    {"ExtremeKeys", 2147483000, -2147483000},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Keys, TTalvLayerSplitEnds, testing::ValuesIn(SPLIT_END_CASES),
                         [](const testing::TestParamInfo<SplitEndCase>& info) { return info.param.Name; });

TEST(TTalvLayer, ManyEqualKeysBeyondOneBlockAreAllStored)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("eq.map"), STORE_SIGN);
    // 7 words each: a block takes about 1140 signs of one key.
    for (int i = 0; i < 3000; ++i) {
        // 3000 signs take 21000 words, so at least three blocks are needed, while the two
        // neighbouring keys give a split almost nothing to separate.
        TAMObject sign = MakeSign(i % 2 == 0 ? 500 : 499, 0, 0, 0, i);
        ASSERT_TRUE(store.AddObject(sign, false));
    }
    EXPECT_EQ(TotalCount(store), 3000);
    // Keys on a stripe boundary go to the first stripe in directory order
    // while the split puts records of that key into the lower block, so
    // such runs leave part-filled blocks; but far fewer than records.
    EXPECT_LT(store.Count(), 20);
}

TEST(TTalvLayer, SegmentSplitMovesLowKeysToTheNewBlock)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("seg.map"), STORE_SEGMENT);
    // 1328 segments fill a block to 7969 used words; the next does not fit.
    int n = 0;
    while (true) {
        store.SelectBlock(0);
        // An add asks for 24 free words after two are held back, although a segment takes only 6,
        // so the loop stops at 25 free words or fewer.
        if (store.GetFreeWords(*store.CurrentBlock()) - 2 < 24)
            break;
        // Segment n runs from 3n to 3n + 2, so its key is 3n + 1 and no two keys are equal.
        TAMObject s = MakeSegment(n * 3, 0, n * 3 + 2, 0, n);
        ASSERT_TRUE(store.AddObject(s, false));
        ++n;
    }
    EXPECT_EQ(store.Count(), 1);
    TAMObject last = MakeSegment(5, 5, 5, 5, 99999);
    ASSERT_TRUE(store.AddObject(last, false));
    ASSERT_EQ(store.Count(), 2);
    int32_t d = store.GetBlockEntry(0)->KeyLow;
    // The limit is the midpoint of the lowest and highest key in the full block. The new segment's
    // key, 5, lies between them and does not shift it.
    EXPECT_EQ(d, MidKey(1, (n - 1) * 3 + 1));
    EXPECT_EQ(CountOf(store, 0) + CountOf(store, 1), n + 1);
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < CountOf(store, b); ++i) {
            std::unique_ptr<TAMObject> s = store.ReadObject(b, i);
            // Keys strictly above the limit stay in block 0; a key equal to it moves to the new
            // block.
            EXPECT_EQ(s->GetKeyPoint().X > d, b == 0) << s->GetCode();
        }
    EXPECT_EQ(Locate(store, 99999).first, 1);
}

TEST(TTalvLayer, SegmentNeedsMoreThanItsOwnSizeFree)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("f.map"), STORE_SEGMENT);
    // Hand-made block: 1329 segments, 7975 used words, 25 free.
    std::vector<int32_t> words{1329};
    for (int i = 0; i < 1329; ++i)
        words.insert(words.end(), {0, 100, 0, 100, i, 0});
    // The file is replaced before any block has been selected, so SelectBlock reads these words.
    // The directory keeps the single entry from CreateFiles.
    WriteFileBytes(dir.File("f.q&z"), BlockBytes(WordBytes(words)));
    store.SelectBlock(0);
    EXPECT_EQ(store.GetFreeWords(*store.CurrentBlock()), 25);
    TAMObject s = MakeSegment(100, 0, 100, 0, 5000);
    // Six words would fit into the 25 free, but 25 less the two held back is below the 24 an add
    // asks for, so the block is split.
    ASSERT_TRUE(store.AddObject(s, false));
    EXPECT_EQ(store.Count(), 2);
}

TEST(TTalvLayer, LongOutlinesAreCutOnlyWhenSplittingIsAllowed)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("long.map"), STORE_OUTLINE);
    // Has to be in place before the refused add, whose message it records.
    RecordingUi ui;
    TAMObject refused = Outline(0, 0, 8000, 1);
    // Too many points end in a message and a false result, not in an exception; a record that is
    // too large in words throws instead.
    EXPECT_FALSE(store.AddObject(refused, false));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Слишком много точек!\n8000");
    EXPECT_EQ(TotalCount(store), 0);

    TAMObject cut = Outline(0, 0, 8000, 2);
    ASSERT_TRUE(store.AddObject(cut, true));
    std::vector<int> counts;
    for (int b = 0; b < store.Count(); ++b)
        for (int i = 0; i < CountOf(store, b); ++i)
            counts.push_back(store.ReadObject(b, i)->Count());
    std::sort(counts.begin(), counts.end());
    // 8000 = 3968 + 3968 + 64, and a full piece takes 8 + 7936 = 7944 words. The counts are sorted
    // because the splits decide which block holds which piece.
    EXPECT_EQ(counts, (std::vector<int>{64, 3968, 3968}));
    EXPECT_EQ(ui.Messages.size(), 1u);
}

TEST(TTalvLayer, OutlinesTooLargeForABlockAreCutBySizeOrRefused)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("reals.map"), STORE_OUTLINE);
    // 2000 points with a radius each: 8 + 4000 + 6000 words, more than a block.
    std::vector<PointSpec> points;
    // 2000 points are within the limit of 3968, so it is the size of 14008 words that has to stop
    // this outline.
    for (int i = 0; i < 2000; ++i)
        points.push_back({double(i), double(i), 1.5});
    TAMObject refused = MakeOutline(points, 1);
    try {
        store.AddObject(refused, false);
        FAIL() << "an oversized record was accepted";
    } catch (const ESaveLayer& e) {
        EXPECT_EQ(e.Message(), "Объект слишком велик для блока слоя");
    }
    EXPECT_EQ(TotalCount(store), 0);

    TAMObject cut = MakeOutline(points, 2);
    ASSERT_TRUE(store.AddObject(cut, true));
    int total = 0;
    for (int b = 0; b < store.Count(); ++b)
        for (int i = 0; i < CountOf(store, b); ++i) {
            std::unique_ptr<TAMObject> piece = store.ReadObject(b, i);
            // 8000 words less the count word and the two held back leave 7997 for one record.
            EXPECT_LE(piece->Image().Word(OUT_SIZE), 7997);
            // The radii have to be cut along with the points, so every piece starts with one of
            // its own.
            EXPECT_EQ(piece->GetReal(0), 1.5);
            total += piece->Count();
        }
    EXPECT_EQ(total, 2000);
}

TEST(TTalvLayer, CoordinatesBeyondTheStoredRangeAreRefused)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("range.map"), STORE_OUTLINE);
    // Rounded, the first two would be 2147483648 and -2147483649, one step outside int32. NaN
    // compares false with everything, so a test of the form "below minimum or above maximum" would
    // let it through.
    for (double bad : {2147483647.6, -2147483648.6, 1e12, std::nan("")}) {
        TAMObject object = MakeOutline({{0, 0}, {bad, 5}});
        EXPECT_THROW(store.AddObject(object, false), ESaveLayer) << bad;
    }
    TAMObject edge = MakeOutline({{-2147483648.0, 0}, {2147483647.0, 5}});
    EXPECT_TRUE(store.AddObject(edge, false));
    // The count of one also shows that the four refused outlines left nothing behind.
    EXPECT_EQ(TotalCount(store), 1);
    EXPECT_EQ(store.ReadObject(0, 0)->GetX(0), -2147483648.0);
    TAMObject empty = MakeOutline({});
    EXPECT_THROW(store.AddObject(empty, false), ESaveLayer);
}

TEST(TTalvLayer, KindMismatchIsRefused)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("k.map"), STORE_OUTLINE);
    TAMObject sign = MakeSign(1, 1, 0, 0);
    try {
        store.AddObject(sign, false);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Не соответствие типа объекта и слоя!");
    }
}

TEST(TTalvLayer, DeletingTheLastRecordLeavesAnEmptyBlockWithItsStripe)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("d.map"), STORE_TEXT);
    TAMObject a = MakeText(100, 0, 200, 0, "один", 1);
    TAMObject b = MakeText(100, 0, 200, 0, "два", 2);
    ASSERT_TRUE(store.AddObject(a, false));
    ASSERT_TRUE(store.AddObject(b, false));
    // Found gives the place of the last add: the second text went in behind the first, at index 1.
    EXPECT_EQ(store.Found().Record, 1);
    store.DeleteRecord(0, 0);
    // Records behind a deleted one move up by one index, so index 0 now gives the second text.
    EXPECT_EQ(store.ReadObject(0, 0)->Text(), "два");
    store.DeleteRecord(0, 0);
    EXPECT_EQ(CountOf(store, 0), 0);
    // A delete does not shrink the box: it stays at 100 to 200 although the block is empty.
    EXPECT_EQ(store.GetBlockEntry(0)->XMin, 100);
    EXPECT_EQ(store.GetBlockEntry(0)->XMax, 200);
    EXPECT_THROW(store.DeleteRecord(0, 0), EReadLayer);
    try {
        store.DeleteRecord(1, 0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Ошибочный номер блока в слое");
    }
}

TEST(TTalvLayer, StaleLocatorNeverDeletesAnotherObject)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("loc.map"), STORE_OUTLINE);
    for (int32_t code = 1; code <= 3; ++code) {
        TAMObject o = Outline(100 * code, 0, 5, code);
        ASSERT_TRUE(store.AddObject(o, false));
    }
    std::unique_ptr<TAMObject> second = store.ReadObject(0, 1);
    // Besides block and index the locator holds a snapshot of the object, which DeleteRecord
    // checks against the record that now lies there.
    TFindPolyData locator(*second, 0, 1, nullptr);
    // Edits of the copy do not touch the snapshot.
    locator.SetObjectCode(77);
    locator.SetCardHidden(true);
    EXPECT_EQ(locator.Snapshot.Code(STORE_OUTLINE), 2);

    store.DeleteRecord(0, 0); // the located object moves to index 0
    try {
        // Index 1 now holds the object with code 3 while the snapshot has code 2, so deleting by
        // position alone would hit the wrong one.
        store.DeleteRecord(locator);
        FAIL() << "a stale locator deleted a record";
    } catch (const ESaveLayer& e) {
        EXPECT_EQ(e.Message(), "Объект в слое изменён или удалён");
    }
    EXPECT_EQ(CountOf(store, 0), 2);
    EXPECT_EQ(store.ReadObject(0, 1)->GetCode(), 3);

    // The same object at its new place: with the index changed from 1 to 0 the snapshot fits the
    // record again.
    locator.Relocate(*second, 0, 0);
    store.DeleteRecord(locator);
    EXPECT_EQ(CountOf(store, 0), 1);
    EXPECT_EQ(store.ReadObject(0, 0)->GetCode(), 3);

    TFindPolyData outside = locator;
    outside.Index = 5;
    EXPECT_THROW(store.DeleteRecord(outside), ESaveLayer);
}

TEST(TTalvLayer, WorkBlockRewritesTheCurrentBlock)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("w.map"), STORE_OUTLINE);
    for (int32_t code = 1; code <= 4; ++code) {
        // Code 2 gets a radius and code 3 a saved area, so the rewrite has to carry over records
        // of different layouts.
        std::vector<PointSpec> points{{0, 0}, {10, 10, code == 2 ? 4.0 : 0}, {20, 0}};
        TAMObject o = MakeOutline(points, code);
        if (code == 3) {
            o.SetCardKept(true);
            o.SaveArea() = {1, 2, 3, 4, 5, 6};
        }
        ASSERT_TRUE(store.AddObject(o, false));
    }
    store.SetDataOpen(true);
    store.SelectBlock(0);
    store.NewWorkBlock();
    for (int i = 0; i < 4; ++i) {
        TAMObject o;
        // Reads move a cursor through the block. Header and points are read in this order for the
        // dropped record too, because the next header starts where these points end.
        store.ReadOutlineHeader(o);
        store.ReadPoints(o);
        if (o.GetCode() == 1)
            continue; // dropped
        store.PutHeader(o);
        store.PutPoints(o);
        // The count is raised separately, once per record, after its header and points have been
        // put.
        store.IncRecordCount();
    }
    store.CommitWorkBlock();
    store.FreeWorkBlock();
    store.SetDataOpen(false);
    // Closing and reopening makes the checks below read what reached the files.
    store.Close();

    store.Open(dir.File("w.map"));
    ASSERT_EQ(CountOf(store, 0), 3);
    EXPECT_EQ(store.ReadObject(0, 0)->GetReal(1), 4.0);
    std::unique_ptr<TAMObject> card = store.ReadObject(0, 1);
    EXPECT_EQ(card->GetCode(), 3);
    EXPECT_EQ(card->Count(), 3);
    EXPECT_EQ(card->SaveArea(), (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(store.ReadObject(0, 2)->GetCode(), 4);
}

TEST(TTalvLayer, SignsAreReadAndWrittenInPlace)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("s.map"), STORE_SIGN);
    for (int i = 0; i < 3; ++i) {
        TAMObject s = MakeSign(i, i, 0.5, 10 + i, i);
        ASSERT_TRUE(store.AddObject(s, false));
    }
    store.SelectBlock(0);
    // Signs have a fixed size of 7 words, so sign i starts at word 1 + 7 * i and can be replaced
    // without moving its neighbours.
    RecordImage second = store.ReadSymbolAt(1);
    EXPECT_EQ(second.Word(SIGN_NUMBER), 11);
    second.SetWord(SIGN_NUMBER, 99);
    store.WriteSymbolAt(1, second);
    store.Close();
    store.Open(dir.File("s.map"));
    EXPECT_EQ(store.ReadObject(0, 1)->Image().Word(SIGN_NUMBER), 99);
    store.SelectBlock(0);
    // Sign 1142 would start at word 1 + 7 * 1142 = 7995 and run past the last word, 7999; index
    // 1141 is the last that fits.
    EXPECT_THROW(store.ReadSymbolAt(1142), EReadLayer);
}

// --- damaged stores --------------------------------------------------------

namespace {

// Offset is in bytes from the start of the block: 4 is word 1, the first record's size word, and
// 36 is word 9, the first point word after an eight-word header.
struct DamageCase {
    const char* Name;
    uint16_t Kind;
    std::vector<int32_t> Block; // word 0 and the records
    LayerReadCode Code;
    int64_t Offset; // of the failing word in block 1
};

class TTalvLayerDamage : public testing::TestWithParam<DamageCase> {};

} // namespace

// Block 1 is damaged; block 0 holds a good record that stays readable.
TEST_P(TTalvLayerDamage, DamagedBlockRaisesAndTheGoodBlockStaysReadable)
{
    const DamageCase& c = GetParam();
    TempDir dir;
    std::vector<int32_t> good;
    // One minimal record with code 1 for each kind. The outline's size word is 12 = 8 + 2 * 2, for
    // two points.
    switch (c.Kind) {
    case STORE_OUTLINE: good = {1, 12, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}; break;
    case STORE_TEXT: good = {1, 8, 1, 0, 0, 0, 0, 0, 0}; break;
    default: good = {1, 0, 0, 0, 0, 0, 1, 0}; break;
    }
    WriteFileBytes(dir.File("bad.&qz"), DirectoryBytes(c.Kind, std::vector<DirectoryEntry>(2)));
    WriteFileBytes(dir.File("bad.q&z"), BlockBytes(WordBytes(good)) + BlockBytes(WordBytes(c.Block)));
    TTalvLayer store;
    store.Open(dir.File("bad.map"));
    try {
        int32_t n = CountOf(store, 1);
        // At least one read is tried; with a count of zero or less the loop would otherwise end
        // without touching a record.
        for (int i = 0; i < std::max(n, 1); ++i)
            store.ReadObject(1, i);
        FAIL() << "the damaged block was read";
    } catch (const EReadLayer& e) {
        EXPECT_EQ(e.Code(), c.Code) << e.Message();
        EXPECT_EQ(e.FileName(), dir.File("bad.q&z"));
        // The reported offset counts from the start of the file, so the length of block 0 is
        // added.
        EXPECT_EQ(e.Offset(), BLOCK_SIZE + c.Offset);
    }
    // A failed read must leave the store usable for the other block.
    EXPECT_EQ(store.ReadObject(0, 0)->GetCode(), 1);
    if (c.Kind != STORE_OUTLINE)
        return;
    // The draw's read of the point words in place checks what the object
    // read checks.
    store.SetDataOpen(true);
    try {
        store.SelectBlock(1);
        TAMObject o;
        store.ReadOutlineHeader(o);
        store.ReadPointWords(o);
        FAIL() << "the damaged points were read in place";
    } catch (const EReadLayer& e) {
        EXPECT_EQ(e.Code(), c.Code) << e.Message();
        EXPECT_EQ(e.Offset(), BLOCK_SIZE + c.Offset);
    }
}

TEST(TTalvLayer, PointWordsAreReadInPlaceAndTheCursorStepsOverTheRecord)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("p.map"), STORE_OUTLINE);
    TAMObject a = MakeOutline({{0, 0}, {10, 20}, {30, 5}}, 1);
    TAMObject b = MakeOutline({{1, 1}, {2, 2}}, 2);
    ASSERT_TRUE(store.AddObject(a, false));
    ASSERT_TRUE(store.AddObject(b, false));
    store.SetDataOpen(true);
    store.SelectBlock(0);
    TAMObject first;
    store.ReadOutlineHeader(first);
    std::span<const int32_t> words = store.ReadPointWords(first);
    // Points are stored with y before x: (10, 20) becomes 20, 10.
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.end()), (std::vector<int32_t>{0, 0, 20, 10, 5, 30}));
    // Unlike ReadPoints, this call puts no points into the object; the words are seen through the
    // span.
    EXPECT_EQ(first.Count(), 0);
    TAMObject second;
    // The second header is found only if the cursor was moved past the points of the first record.
    store.ReadOutlineHeader(second);
    EXPECT_EQ(second.GetCode(), 2);
}

TEST(TTalvLayer, AddingIntoADamagedBlockIsRefusedAndChangesNothing)
{
    TempDir dir;
    WriteFileBytes(dir.File("dmg.&qz"), DirectoryBytes(STORE_OUTLINE, {DirectoryEntry{}}));
    // The count says 3, but the one good record of 12 words is followed by a zero size word at
    // word 13, so a walk over the records fails there.
    std::string block = BlockBytes(WordBytes({3, 12, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    WriteFileBytes(dir.File("dmg.q&z"), block);
    TTalvLayer store;
    store.Open(dir.File("dmg.map"));
    // Its 12 words would easily fit, so a refusal can only come from the damage.
    TAMObject o = FlatOutline(0, 2);
    EXPECT_THROW(store.AddObject(o, false), EReadLayer);
    EXPECT_EQ(ReadFileBytes(dir.File("dmg.q&z")), block);
    EXPECT_EQ(store.ReadObject(0, 0)->Count(), 2);
}

namespace {

// Three points need 8 + 6 = 14 words where the size says 10. A size of 7999 just fits behind the
// count word, but 3999 points need 8006. With 2000 signs, indexes 0 to 1141 read well and the
// failure comes at word 7995, which is byte 31980.
const DamageCase DAMAGE_CASES[] = {
    {"ZeroSizeWordWhileSeeking", STORE_OUTLINE, {2, 0, 0, 0}, LayerReadCode::RecordSize, 4},
    {"SizeWordPastTheBlock", STORE_OUTLINE, {2, 9000, 1, 1}, LayerReadCode::ReadPastBlock, 4},
    {"NoPoints", STORE_OUTLINE, {1, 8, 1, 0, 0, 0, 0, 0, 0}, LayerReadCode::PointCount, 36},
    {"PointCountBeyondTheSize", STORE_OUTLINE, {1, 10, 1, 3, 0, 0, 0, 0, 0, 0, 0}, LayerReadCode::RecordSize, 4},
    {"PointCountPastTheBlock", STORE_OUTLINE, {1, 7999, 1, 3999}, LayerReadCode::ReadPastBlock, 36},
    {"TextLengthBeyond255", STORE_TEXT, {1, 80, 1, 300, 0, 0, 0, 0, 0}, LayerReadCode::TextLength, 4},
    {"TextLongerThanItsRecord", STORE_TEXT, {1, 8, 1, 5, 0, 0, 0, 0, 0}, LayerReadCode::RecordSize, 4},
    {"NegativeCount", STORE_SIGN, {-5}, LayerReadCode::RecordOutOfBlock, 0},
    {"SignCountPastTheBlock", STORE_SIGN, {2000}, LayerReadCode::ReadPastBlock, 4 + 7 * 4 * 1142},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Faults, TTalvLayerDamage, testing::ValuesIn(DAMAGE_CASES),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.Name; });

// --- a random sequence checked against a model ------------------------------

namespace {

// One stored record as the model expects it; Save is compared only when Card is set.
struct ModelObject {
    std::vector<PointSpec> Points;
    bool Card = false;
    std::array<int32_t, 6> Save{};
};

// Everything in the store, grouped by code.
std::multimap<int32_t, std::unique_ptr<TAMObject>> Contents(TTalvLayer& store)
{
    // A multimap, because the pieces of a cut outline keep one code.
    std::multimap<int32_t, std::unique_ptr<TAMObject>> out;
    for (int b = 0; b < store.Count(); ++b) {
        int32_t n = CountOf(store, b);
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<TAMObject> o = store.ReadObject(b, i);
            int32_t code = o->GetCode();
            out.emplace(code, std::move(o));
        }
    }
    return out;
}

// Looks up each expected piece under its code, in any order; the total at the end catches records
// whose code the model lacks. It returns void because gtest's ASSERT macros need that, and a
// failed ASSERT leaves this function, not the calling test.
void ExpectMatches(TTalvLayer& store, const std::map<int32_t, std::vector<ModelObject>>& model)
{
    auto contents = Contents(store);
    size_t expected = 0;
    for (const auto& [code, pieces] : model) {
        expected += pieces.size();
        auto [from, to] = contents.equal_range(code);
        ASSERT_EQ(size_t(std::distance(from, to)), pieces.size()) << "code " << code;
        for (const ModelObject& piece : pieces) {
            bool found = false;
            for (auto it = from; it != to && !found; ++it)
                found = SamePoints(PointsOf(*it->second), piece.Points) &&
                        it->second->GetCardKept() == piece.Card && (!piece.Card || it->second->SaveArea() == piece.Save);
            EXPECT_TRUE(found) << "code " << code << " lost or changed";
        }
    }
    EXPECT_EQ(contents.size(), expected);
}

} // namespace

TEST(TTalvLayer, RandomOperationsKeepEveryObject)
{
    TempDir dir;
    // A fixed seed and plain remainders keep the sequence repeatable; the standard distributions
    // may give other values with another library.
    std::mt19937 random(20251217);
    std::map<int32_t, std::vector<ModelObject>> model;
    int32_t nextCode = 1;
    auto store = std::make_unique<TTalvLayer>();
    store->CreateFiles(dir.File("rnd.map"), STORE_OUTLINE);
    store->SetDataOpen(true);
    int64_t records = 0;
    std::vector<int> recent;

    for (int op = 0; op < 10000; ++op) {
        int what = int(random() % 1000);
        // Of 1000 values 620 add, 375 delete and 5 reopen. An empty store always gets an add, so
        // the delete branch can rely on a record being there.
        if (what < 620 || records == 0) {
            // Keys crowd into a narrow range (and across zero) so that blocks
            // fill and split; a few outlines are long enough to be cut (at
            // 3968 points: they carry no radii, which would cut them by size).
            int n = what < 5 ? 3968 + int(random() % 300) : 2 + int(random() % 40);
            bool split = n > MAX_OUTLINE_POINTS;
            int32_t x = int32_t(random() % 4000) - 2000;
            std::vector<PointSpec> points;
            for (int i = 0; i < n; ++i)
                points.push_back({double(x + int32_t(random() % 50)), double(int32_t(random() % 100000) - 50000),
                                  !split && random() % 10 == 0 ? 0.5 + random() % 7 : 0});
            ModelObject m;
            m.Card = random() % 4 == 0;
            for (int32_t& v : m.Save)
                v = int32_t(random() % 1000);
            TAMObject object = MakeOutline(points, nextCode);
            if (m.Card) {
                object.SetCardKept(true);
                object.SaveArea() = m.Save;
            }
            ASSERT_TRUE(store->AddObject(object, split));
            // The list holds up to 64 block numbers; once it is full, a new one replaces a random
            // entry.
            if (recent.size() < 64)
                recent.push_back(store->Found().Block);
            else
                recent[random() % recent.size()] = store->Found().Block;
            std::vector<ModelObject>& pieces = model[nextCode];
            // Repeats the cut that AddObject makes: 4000 points give pieces of 3968 and 32, each
            // with the card flag and saved area of the whole.
            for (size_t first = 0; first < points.size(); first += MAX_OUTLINE_POINTS) {
                ModelObject piece = m;
                piece.Points.assign(points.begin() + long(first),
                                    points.begin() + long(std::min(points.size(), first + MAX_OUTLINE_POINTS)));
                pieces.push_back(piece);
                ++records;
            }
            ++nextCode;
        } else if (what < 995) {
            // Delete a random record through a locator, from a block that
            // an add used lately (walking all blocks would reread them).
            int b = -1;
            // Ends because at least one record exists: an empty block is dropped by moving the
            // last entry over it, and a list that runs out is refilled with all blocks.
            while (b < 0) {
                if (recent.empty())
                    for (int e = 0; e < store->Count(); ++e)
                        recent.push_back(e);
                size_t pick = random() % recent.size();
                if (CountOf(*store, recent[pick]) > 0) {
                    b = recent[pick];
                } else {
                    recent[pick] = recent.back();
                    recent.pop_back();
                }
            }
            int i = int(random() % uint32_t(CountOf(*store, b)));
            std::unique_ptr<TAMObject> victim = store->ReadObject(b, i);
            TFindPolyData locator(*victim, b, i, nullptr);
            store->DeleteRecord(locator);
            std::vector<ModelObject>& pieces = model[victim->GetCode()];
            // Pieces of one outline share a code, so the points decide which of them was deleted.
            auto it = std::find_if(pieces.begin(), pieces.end(),
                                   [&](const ModelObject& p) { return SamePoints(p.Points, PointsOf(*victim)); });
            ASSERT_NE(it, pieces.end());
            pieces.erase(it);
            if (pieces.empty())
                model.erase(victim->GetCode());
            --records;
        } else {
            // Reopen from the files.
            store = std::make_unique<TTalvLayer>();
            // The assignment has already destroyed the old store, so just one store has the files.
            // The new one starts without SetDataOpen, which is why it is called again.
            store->Open(dir.File("rnd.map"));
            store->SetDataOpen(true);
        }
    }
    ExpectMatches(*store, model);
    // Makes sure the run really split blocks; otherwise it could pass without testing that.
    EXPECT_GT(store->Count(), 10);
    // The writing store goes first, so the second comparison sees what reached the files.
    store.reset();
    TTalvLayer reopened;
    reopened.Open(dir.File("rnd.&qz"));
    ExpectMatches(reopened, model);
}
