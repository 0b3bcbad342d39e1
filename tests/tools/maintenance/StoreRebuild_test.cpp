// The rebuild of a layer store record by record: damaged stores give
// exactly what the independent store reader can read from them (less the
// documented drops), the options clean outlines, the doubles search goes by
// codes, and a stop, a refusal or a failure anywhere leaves every file as
// it was with no temporary file behind.

#include "tools/maintenance/StoreRebuild.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/map/MapTreeSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace {

const std::string CHECK_SCRIPT = std::string(MAINTENANCE_TESTS_DIR) + "/rebuilt_store.py";

// Bytes past the last whole word are dropped: 10 bytes give 2 words. memcpy is used because a
// string's bytes need not be aligned for int32_t.
std::vector<int32_t> Words(const std::string& bytes)
{
    std::vector<int32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// The position counts 32-bit words, not bytes, so word 2 is bytes 8 to 11. It is not checked and
// must lie inside the string.
void PutWord(std::string& bytes, size_t word, int32_t value)
{
    std::memcpy(bytes.data() + word * 4, &value, 4);
}

// A square outline of four points around (x, y), hundredths.
TAMObject Square(int32_t x, int32_t y, int32_t code)
{
    // The first point is not repeated at the end, so the record has four points and takes 8 + 2 *
    // 4 = 16 words.
    return MakeOutline({{double(x), double(y)}, {double(x + 100), double(y)}, {double(x + 100), double(y + 100)},
                        {double(x), double(y + 100)}},
                       code);
}

// An outline of n points along a line.
TAMObject LongOutline(int n, int32_t code)
{
    // x grows by 10 a point while y runs through 0 to 60 and starts again at every seventh, so
    // neighbouring points differ.
    std::vector<PointSpec> points;
    for (int i = 0; i < n; ++i)
        points.push_back({double(i * 10), double((i % 7) * 10)});
    return MakeOutline(points, code);
}

// A closed outline whose last three points are its closure points.
TAMObject ClosedOutline(int32_t code)
{
    TAMObject object = MakeOutline({{0, 0}, {500, 0}, {500, 500}, {0, 500}, {10, 20}, {30, 40}, {50, 60}}, code);
    object.SetKeptAside(false);
    // This bit marks the outline as having closure points; ExcludeCallout is expected to take it
    // away again.
    object.SetCardKept(true);
    return object;
}

// Shared ground for the rebuild tests: a folder with store pairs written by TTalvLayer, a map for
// layers, and helpers that compare whole folders byte by byte. A test that wants the cross-check
// or the backup check must call KeepInput before the rebuild, since the rebuild replaces the input
// pair.
class StoreRebuildTest : public ::testing::Test {
protected:
    // Writes a store with our own writer; its data file's name.
    std::string WriteStore(const std::string& name, uint16_t kind, std::vector<TAMObject> objects)
    {
        const std::string data = Dir.File(name + ".q&z");
        TTalvLayer store;
        store.CreateFiles(data, kind);
        for (TAMObject& object : objects)
            EXPECT_TRUE(store.AddObject(object, true));
        // Closed before the name is returned, so that both files are complete on disk when a test
        // reads or damages them.
        store.Close();
        return data;
    }

    // Word offsets of the records of block 0 of an outline store.
    static std::vector<size_t> OutlineStarts(const std::string& data)
    {
        std::vector<int32_t> words = Words(ReadFileBytes(data));
        std::vector<size_t> starts;
        // Word 0 is the record count, so the first record starts at word 1. Each size word counts
        // the whole record, itself included, and leads to the next: four squares of 16 words start
        // at 1, 17, 33 and 49. Works on an undamaged store only, as a false size word would lead
        // astray.
        size_t at = 1;
        for (int32_t i = 0; i < words[0]; ++i) {
            starts.push_back(at);
            at += size_t(words[at]);
        }
        return starts;
    }

    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Bytes of every file of the folder.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keyed by name, so a file added, removed or changed shows as a difference, leftover
        // temporary files and backups included.
        std::map<std::string, std::string> out;
        for (const std::string& name : Files())
            out[name] = ReadFileBytes(Dir.File(name));
        return out;
    }

    // Keeps a copy of the input pair under "input" for the cross-check.
    void KeepInput(const std::string& data)
    {
        // copy_file refuses an existing target, so this can be called once in a test.
        std::filesystem::copy_file(ChangeExtension(data, ".&qz"), Dir.File("input.&qz"));
        std::filesystem::copy_file(data, Dir.File("input.q&z"));
    }

    // Needs KeepInput first. The flags tell the script which rules the rebuild followed.
    void CrossCheck(const std::string& rebuilt, const std::string& flags = "")
    {
        RunPythonTool(CHECK_SCRIPT, "'" + std::string(VORLAN_CHECKS_DIR) + "' '" + Dir.File("input.q&z") + "' '" +
                                        rebuilt + "' " + flags);
    }

    // The backups equal the input byte for byte; no temporary file stays.
    void ExpectBackupsOfInput(const std::string& data)
    {
        // The backup name is the full file name with .bak added, for the directory plots.&qz.bak.
        EXPECT_EQ(ReadFileBytes(data + ".bak"), ReadFileBytes(Dir.File("input.q&z")));
        EXPECT_EQ(ReadFileBytes(ChangeExtension(data, ".&qz") + ".bak"), ReadFileBytes(Dir.File("input.&qz")));
        for (const std::string& name : Files())
            EXPECT_EQ(name.find("temp_file"), std::string::npos) << name;
    }

    TMapItem* AddLayer(uint8_t type, const std::string& file, bool segments = false)
    {
        TMapItem* item = AddElement(Map, type, file);
        // Only line layers have the segment switch; for other types the argument has no effect.
        if (auto* line = dynamic_cast<TCADLineLayer*>(item))
            line->SegmentStore = segments;
        item->SetFileName(ToStoredPath(Dir.File(file)));
        return item;
    }

    void TearDown() override { SetFileSwapRenameHook({}); }

    TempDir Dir;
    RecordingUi Ui;
    TMap Map;
    StoreRebuildProgress Progress;
    std::vector<std::string> Log;
};

// One damaged store: Objects builds the healthy content, Damage spoils the bytes in memory, and
// the last three fields are the counters the rebuild must report.
struct DamageCase {
    const char* Name;
    uint16_t Kind;
    std::function<std::vector<TAMObject>()> Objects;
    // Damages the data file's bytes (and may extend the directory).
    std::function<void(std::string& data, std::string& directory, const std::vector<size_t>& starts)> Damage;
    int32_t Blocks;
    int64_t Objects_;
    int64_t Errors;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it the raw bytes of
// the struct would appear.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.Name;
}

std::vector<TAMObject> FourSquares()
{
    return {Square(0, 0, 1), Square(1000, 0, 2), Square(2000, 0, 3), Square(3000, 0, 4)};
}

class DamagedStores : public StoreRebuildTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStores, RebuildToExactlyWhatTheReaderReads)
{
    const DamageCase& c = GetParam();
    const std::string data = WriteStore("layer", c.Kind, c.Objects());
    const std::string directoryName = ChangeExtension(data, ".&qz");
    std::string bytes = ReadFileBytes(data);
    std::string directory = ReadFileBytes(directoryName);
    // The starts are read from the file, which is still whole here, since the damage goes to the
    // copies in memory. Cases of other kinds do not use them and get an empty list.
    c.Damage(bytes, directory, c.Kind == STORE_OUTLINE ? OutlineStarts(data) : std::vector<size_t>{});
    WriteFileBytes(data, bytes);
    WriteFileBytes(directoryName, directory);
    // Kept after the damage, so the backups and the script are compared with what the rebuild
    // really read.
    KeepInput(data);

    Progress.Log = [&](const std::string& line) { Log.push_back(line); };
    const StoreRebuildResult result = RebuildStoreFile(data, "", Progress, 1);
    EXPECT_EQ(result.Outcome, RebuildOutcome::Done);
    EXPECT_EQ(result.Counters.Blocks, c.Blocks);
    EXPECT_EQ(result.Counters.Objects, c.Objects_);
    EXPECT_EQ(result.Counters.Errors, c.Errors);
    // One line for the whole file, even when it has several blocks.
    EXPECT_EQ(Log, std::vector<std::string>{"Обработан файл " + data + " - объектов " + std::to_string(c.Objects_) +
                                            " - ошибок " + std::to_string(c.Errors)});
    ExpectBackupsOfInput(data);
    CrossCheck(data, c.Kind == STORE_OUTLINE ? "--contour" : "");
    // The rebuilt store reads back whole through our own reader.
    TTalvLayer rebuilt;
    rebuilt.Open(data);
    EXPECT_EQ(rebuilt.GetObjectCount(), c.Objects_);
}

// The three numbers ending each case are blocks, objects and errors. In RecordCountPastTheBlock
// the count goes from 4 to 6, so 4 are read and 2 are errors. A false point count loses its own
// record only (3 and 1), as the size word still leads on; a false size word in the third record
// also loses the fourth (2 and 2). For the signs, 1142 of the 2000 claimed records fit the block,
// zero ones counted as objects, and the other 858 are errors.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedStores,
    ::testing::Values(
        // The data file ends inside the block, at the start of the third
        // record: the rest reads as zeros, a size word of 0 loses the block's
        // rest.
        DamageCase{"DataFileCutInsideABlock", STORE_OUTLINE, FourSquares,
                   [](std::string& d, std::string&, const std::vector<size_t>& s) { d.resize(s[2] * 4); }, 1, 2, 2},
        DamageCase{"RecordCountPastTheBlock", STORE_OUTLINE, FourSquares,
                   [](std::string& d, std::string&, const std::vector<size_t>&) { PutWord(d, 0, 6); }, 1, 4, 2},
        // Contour rules drop a record of 3982 words and go on after it.
        DamageCase{"OutlineSizeWord3982", STORE_OUTLINE,
                   [] { return std::vector<TAMObject>{Square(0, 0, 1), LongOutline(1987, 2), Square(10, 10, 3)}; },
                   [](std::string& d, std::string&, const std::vector<size_t>& s) {
                       // Looks for the record with the greatest size word instead of relying on
                       // the order of writing, then makes sure the fixture has the size it is
                       // about: 8 + 2 * 1987 = 3982. The bytes are left as they are; the rule
                       // alone drops the record.
                       std::vector<int32_t> w = Words(d);
                       size_t big = s[0];
                       for (size_t at : s)
                           if (w[at] > w[big])
                               big = at;
                       EXPECT_EQ(w[big], 3982);
                   },
                   1, 2, 1},
        // A point count the record's size word cannot hold: that record is
        // lost, the next one is read from the record's end.
        DamageCase{"PointCountBeyondTheRecord", STORE_OUTLINE, FourSquares,
                   [](std::string& d, std::string&, const std::vector<size_t>& s) { PutWord(d, s[1] + 2, 40); }, 1, 3,
                   1},
        DamageCase{"PointCountPastTheBlock", STORE_OUTLINE, FourSquares,
                   [](std::string& d, std::string&, const std::vector<size_t>& s) { PutWord(d, s[1] + 2, 100000); }, 1,
                   3, 1},
        DamageCase{"SizeWordPastTheBlock", STORE_OUTLINE, FourSquares,
                   [](std::string& d, std::string&, const std::vector<size_t>& s) { PutWord(d, s[2], 9000); }, 1, 2, 2},
        // A directory entry whose block lies past the end of the data file
        // reads as an empty block.
        DamageCase{"DirectoryEntryPastTheDataFile", STORE_OUTLINE, FourSquares,
                   [](std::string&, std::string& dir, const std::vector<size_t>&) {
                       // The data file is not touched; the added entry alone makes a second block,
                       // without objects or errors.
                       dir += WordBytes({KEY_LOW, KEY_HIGH, KEY_HIGH, KEY_LOW, 0});
                   },
                   2, 4, 0},
        DamageCase{"SignsWithACountPastTheBlock", STORE_SIGN,
                   [] { return std::vector<TAMObject>{MakeSign(100, 200, 0.5, 3, 7), MakeSign(300, 400, 1.5, 4, 8)}; },
                   [](std::string& d, std::string&, const std::vector<size_t>&) {
                       // Zero records up to the block's end, then the rest of
                       // the count is lost.
                       PutWord(d, 0, 2000);
                   },
                   1, 1142, 2000 - 1142},
        DamageCase{"HealthySegments", STORE_SEGMENT,
                   [] { return std::vector<TAMObject>{MakeSegment(1, 2, 3, 4, 5), MakeSegment(-5, -6, 7, 8, 0)}; },
                   [](std::string&, std::string&, const std::vector<size_t>&) {}, 1, 2, 0},
        DamageCase{"TextWithALengthPastItsRecord", STORE_TEXT,
                   [] {
                       // A record of 10 words holds 40 bytes, so the 200 claimed below cannot fit.
                       return std::vector<TAMObject>{MakeText(10, 20, 30, 40, "Улица", 1),
                                                     MakeText(50, 60, 70, 80, "Дом 5", 2)};
                   },
                   [](std::string& d, std::string&, const std::vector<size_t>&) {
                       // The first text claims 200 bytes in a record of 10
                       // words: lost, the second read from its end.
                       PutWord(d, 1 + TXT_LENGTH, 200);
                   },
                   1, 1, 1}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

// The plots carry the codes 0, 5, 7 and 0, the reference 0 and 5. Only 5 counts as a double; code
// 0 means no link and matches nothing, though both stores have it.
TEST_F(StoreRebuildTest, DoublesGoByCodeAndAnUnlinkedObjectIsNeverADouble)
{
    const std::string data = WriteStore(
        "plots", STORE_OUTLINE, {Square(0, 0, 0), Square(100, 0, 5), Square(200, 0, 7), Square(300, 0, 0)});
    const std::string reference = WriteStore("reference", STORE_OUTLINE, {Square(5000, 0, 0), Square(6000, 0, 5)});
    KeepInput(data);
    TMapItem* plots = AddLayer(IT_CONTOUR, "plots.q&z");
    StoreRebuildOptions options;
    options.DoublesFile = reference;
    int records = 0;
    Progress.RecordDone = [&](const StoreRebuildCounters&) { ++records; };
    StoreRebuildResult result = RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*plots), options, Progress, 2);
    // Objects counts the records read, the double among them: 4 read, 1 dropped, 3 stored.
    EXPECT_EQ(result.Counters.Objects, 4);
    EXPECT_EQ(result.Counters.Doubles, 1);
    EXPECT_EQ(records, 4);
    CrossCheck(data, "--contour --doubles '" + reference + "'");
    ASSERT_EQ(result.Layers.size(), 1u);
    EXPECT_EQ(result.Layers[0], plots);
    // The layer is open again on the rebuilt store.
    EXPECT_EQ(plots->GetObjectCount(), 3);

    // A reference file that does not exist finds no double.
    options.DoublesFile = Dir.File("missing.q&z");
    // Reads the store of the first run, so 3 objects are left to count.
    result = RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*plots), options, Progress, 2);
    EXPECT_EQ(result.Counters.Doubles, 0);
    EXPECT_EQ(result.Counters.Objects, 3);
}

TEST_F(StoreRebuildTest, CalloutAndLinkOptionsCleanOutlines)
{
    struct Case {
        const char* Name;
        bool Exclude, Clear, DB;
        // Stored points after the rebuild (card points included), card bit,
        // code, callouts counted.
        int StoredPoints;
        bool CardKept;
        int32_t Code;
        int64_t Callouts;
    };
    for (const Case& c : {Case{"none", false, false, false, 7, true, 9, 0},
                          Case{"exclude", true, false, false, 7, false, 9, 1},
                          Case{"clear", false, true, false, 4, false, 9, 0},
                          Case{"link", false, false, true, 7, true, 0, 0}}) {
        SCOPED_TRACE(c.Name);
        // Own files for each case, so that no case works on the output of another.
        const std::string name = std::string("closed_") + c.Name;
        const std::string data = WriteStore(name, STORE_OUTLINE, {ClosedOutline(9)});
        TMapItem* layer = AddLayer(IT_CONTOUR, name + ".q&z");
        StoreRebuildOptions options;
        options.ExcludeCallout = c.Exclude;
        options.ClearCallout = c.Clear;
        options.ClearDBLink = c.DB;
        StoreRebuildResult result = RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*layer), options, Progress, 1);
        EXPECT_EQ(result.Counters.Callouts, c.Callouts);
        TTalvLayer store;
        store.Open(data);
        std::unique_ptr<TAMObject> object = store.ReadObject(0, 0);
        ASSERT_TRUE(object);
        // Clearing drops the three closure points, 7 - 3 = 4; excluding keeps all 7 and takes only
        // the card bit.
        EXPECT_EQ(object->Image().Word(OUT_COUNT), c.StoredPoints);
        EXPECT_EQ(object->GetCardKept(), c.CardKept);
        EXPECT_EQ(object->GetCode(), c.Code);
        if (c.Exclude) {
            // Open, with the closure points as its last points, in order.
            EXPECT_EQ(object->Image().Word(OUT_FLAGS) & (FLAG_CARD_KEPT | FLAG_AUX2 | FLAG_CARD_HIDDEN), 0);
            std::vector<PointSpec> points = PointsOf(*object);
            ASSERT_EQ(points.size(), 7u);
            EXPECT_TRUE(SamePoints({points.end() - 3, points.end()}, {{10, 20}, {30, 40}, {50, 60}}));
        }
    }
}

TEST_F(StoreRebuildTest, ASegmentStoreIgnoresTheCalloutOptionsButDropsLinks)
{
    const std::string data = WriteStore("segs", STORE_SEGMENT, {MakeSegment(1, 2, 3, 4, 5), MakeSegment(6, 7, 8, 9, 6)});
    const std::string before = ReadFileBytes(data);
    TMapItem* layer = AddLayer(IT_LINE, "segs.q&z", true);
    StoreRebuildOptions options;
    options.ExcludeCallout = options.ClearCallout = true;
    StoreRebuildResult result = RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*layer), options, Progress, 1);
    EXPECT_EQ(result.Counters.Objects, 2);
    EXPECT_EQ(result.Counters.Callouts, 0);
    // Without link clearing the rebuild writes the same bytes again, even with both callout
    // options on.
    EXPECT_EQ(ReadFileBytes(data), before);

    options.ClearDBLink = true;
    RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*layer), options, Progress, 1);
    TTalvLayer store;
    store.Open(data);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(store.ReadObject(0, i)->GetCode(), 0);
}

TEST_F(StoreRebuildTest, AnObjectTheFreshStoreRefusesCountsAsAnError)
{
    // A line layer's outline of 3980 points: readable, but more than a
    // record may take when written.
    std::vector<int32_t> words = {2};
    // Built by hand, because the store's own writer refuses an outline this long. The record takes
    // 8 + 2 * 3980 = 7968 words, and its last x is 10 * 3979 = 39790.
    const int n = 3980;
    std::vector<int32_t> record = {8 + 2 * n, 77, n, 0, 0, 10 * (n - 1), 0, 0};
    for (int i = 0; i < n; ++i) {
        record.push_back(10 * i);
        record.push_back(0);
    }
    words.insert(words.end(), record.begin(), record.end());
    // A second record of 8 + 2 * 1 = 10 words with one point; it must survive the refusal of the
    // first, giving 1 object and 1 error.
    words.insert(words.end(), {10, 78, 1, 5, 5, 5, 5, 0, 5, 5});
    WriteFileBytes(Dir.File("long.q&z"), BlockBytes(WordBytes(words)));
    DirectoryEntry entry;
    entry.XMin = 0;
    entry.XMax = 5;
    WriteFileBytes(Dir.File("long.&qz"), DirectoryBytes(STORE_OUTLINE, {entry}));
    KeepInput(Dir.File("long.q&z"));

    TMapItem* layer = AddLayer(IT_LINE, "long.q&z");
    StoreRebuildResult result = RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*layer), {}, Progress, 1);
    EXPECT_EQ(result.Counters.Objects, 1);
    EXPECT_EQ(result.Counters.Errors, 1);
    ASSERT_FALSE(Ui.Messages.empty());
    EXPECT_EQ(Ui.Messages.back().Text, "Слишком много точек!\n3980");
    // The refused outline is lost in the new store, so the backup is where it can still be found.
    EXPECT_EQ(ReadFileBytes(Dir.File("long.q&z.bak")), ReadFileBytes(Dir.File("input.q&z")));
}

TEST_F(StoreRebuildTest, AStopAfterABlockLeavesEveryFileAsItWas)
{
    std::vector<TAMObject> many;
    // Each outline takes 8 + 2 * 12 = 32 words, 19200 for all 600, enough for more than one block;
    // the Blocks check below confirms it.
    for (int i = 0; i < 600; ++i)
        many.push_back(LongOutline(12, i + 1));
    const std::string data = WriteStore("many", STORE_OUTLINE, std::move(many));
    TMapItem* layer = AddLayer(IT_CONTOUR, "many.q&z");
    const auto before = Snapshot();
    int blocks = 0;
    Progress.StopAfterBlock = [&](const StoreRebuildCounters& c) {
        ++blocks;
        // CurrentBlock counts from 1: it is 1 at the first call.
        EXPECT_EQ(c.CurrentBlock, blocks);
        return true;
    };
    StoreRebuildResult result = RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*layer), {}, Progress, 1);
    EXPECT_EQ(result.Outcome, RebuildOutcome::Stopped);
    EXPECT_EQ(blocks, 1);
    EXPECT_GT(result.Counters.Blocks, 1);
    EXPECT_EQ(Snapshot(), before);
    // The layer is open again on its own files.
    EXPECT_EQ(layer->GetObjectCount(), 600);
}

TEST_F(StoreRebuildTest, AFailedLastRenameLeavesEveryFileAsItWas)
{
    const std::string data = WriteStore("plots", STORE_OUTLINE, FourSquares());
    const auto before = Snapshot();
    // The last rename of the swap puts the fresh data file in place; it
    // fails once, and the renames before it are undone.
    bool failed = false;
    SetFileSwapRenameHook([&](const std::string& from, const std::string& to) {
        // Matches one rename only, from a temp_file name onto the data file. Once failed is set
        // the hook returns 0 for the rest, so the renames that undo the swap can go through.
        if (failed || to != data || from.find("temp_file") == std::string::npos)
            return 0;
        failed = true;
        return EACCES;
    });
    EXPECT_THROW(RebuildStoreFile(data, "", Progress, 1), EFileSwapError);
    // Shows that the hook met its rename, since another swap error would satisfy the line before.
    EXPECT_TRUE(failed);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StoreRebuildTest, AnyOtherFailureRemovesTheTemporaryFiles)
{
    // A contour layer over a sign store: the fresh outline store refuses
    // the first sign, which ends the run.
    WriteStore("signs", STORE_SIGN, {MakeSign(1, 2, 0, 3, 4)});
    TMapItem* layer = AddLayer(IT_CONTOUR, "signs.q&z");
    const auto before = Snapshot();
    try {
        RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*layer), {}, Progress, 1);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        // The same text as the refusal before the start, but here it comes from the run itself.
        EXPECT_STREQ(e.what(), MSG_REBUILD_KIND_MISMATCH);
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StoreRebuildTest, TwoRunsKeepOnlyTheSecondRunsInputAsBackup)
{
    const std::string data = WriteStore("plots", STORE_OUTLINE, FourSquares());
    RebuildStoreFile(data, "", Progress, 1);
    // Read before the second run, which turns this pair into the backups and drops the backups of
    // the first.
    const std::string firstOutput = ReadFileBytes(data);
    const std::string firstDirectory = ReadFileBytes(Dir.File("plots.&qz"));
    RebuildStoreFile(data, "", Progress, 1);
    EXPECT_EQ(ReadFileBytes(data + ".bak"), firstOutput);
    EXPECT_EQ(ReadFileBytes(Dir.File("plots.&qz.bak")), firstDirectory);
    // Four files exactly: backups get no numbers and no temporary name is left.
    EXPECT_EQ(Files(), (std::set<std::string>{"plots.q&z", "plots.&qz", "plots.q&z.bak", "plots.&qz.bak"}));
}

TEST_F(StoreRebuildTest, ATemporaryNameInUseIsLeftAloneAndANumberedOneTaken)
{
    const std::string data = WriteStore("plots", STORE_OUTLINE, FourSquares());
    WriteFileBytes(Dir.File("temp_file.q&z"), "someone's");
    std::string sawTemp;
    Progress.BlockStarted = [&](const StoreRebuildCounters&) {
        // The temporary files exist only while the rebuild runs, so the folder is listed from the
        // callback. rfind with position 0 tests for a name that starts with temp_file1.
        for (const std::string& name : Files())
            if (name.rfind("temp_file1", 0) == 0)
                sawTemp = name;
    };
    RebuildStoreFile(data, "", Progress, 1);
    EXPECT_FALSE(sawTemp.empty());
    EXPECT_EQ(ReadFileBytes(Dir.File("temp_file.q&z")), "someone's");
    EXPECT_FALSE(FileExists(Dir.File("temp_file1.q&z")));
    EXPECT_FALSE(FileExists(Dir.File("temp_file1.&qz")));
}

TEST_F(StoreRebuildTest, RefusalsComeBeforeAnythingIsCreated)
{
    const std::string data = WriteStore("plots", STORE_OUTLINE, FourSquares());
    // A directory with one entry and an empty block are enough, as the kind alone leads to the
    // refusal.
    WriteFileBytes(Dir.File("points.&qz"), DirectoryBytes(STORE_POINT, {DirectoryEntry{}}));
    WriteFileBytes(Dir.File("points.q&z"), BlockBytes(""));
    WriteFileBytes(Dir.File("notes.&qz"), DirectoryBytes(STORE_NOTE, {DirectoryEntry{}}));
    WriteFileBytes(Dir.File("notes.q&z"), BlockBytes(""));
    TMapItem* layer = AddLayer(IT_CONTOUR, "plots.q&z");
    TMapItem* missing = AddLayer(IT_CONTOUR, "gone.q&z");
    // Taken after all files of the test are in place and compared after each case, so a refusal
    // that left a file behind is pinned to its case.
    const auto before = Snapshot();
    struct Case {
        const char* Name;
        std::function<void()> Run;
        std::string Message;
    };
    // The level must be at least 1: 0 and -1 are refused alike. A store may be named by its
    // directory file too, as the note case does.
    for (const Case& c : {
             Case{"level 0", [&] { RebuildStoreFile(data, "", Progress, 0); }, MSG_REBUILD_NOT_ALLOWED},
             Case{"no user", [&] { RebuildStoreFile(data, "", Progress, -1); }, MSG_REBUILD_NOT_ALLOWED},
             Case{"layer, level 0",
                  [&] { RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*layer), {}, Progress, 0); },
                  MSG_REBUILD_NOT_ALLOWED},
             Case{"point store", [&] { RebuildStoreFile(Dir.File("points.q&z"), "", Progress, 1); },
                  MSG_REBUILD_KIND_MISMATCH},
             Case{"note store", [&] { RebuildStoreFile(Dir.File("notes.&qz"), "", Progress, 1); },
                  MSG_REBUILD_KIND_MISMATCH},
             Case{"missing file", [&] { RebuildStoreFile(Dir.File("gone.q&z"), "", Progress, 1); },
                  "Файл " + Dir.File("gone.q&z") + " не найден!"},
             Case{"missing layer file",
                  [&] { RebuildLayer(dynamic_cast<StoreOutlineLayer&>(*missing), {}, Progress, 1); },
                  "Файл " + Dir.File("gone.q&z") + " не найден!"},
         }) {
        SCOPED_TRACE(c.Name);
        try {
            c.Run();
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        EXPECT_EQ(Snapshot(), before);
    }
}

} // namespace
