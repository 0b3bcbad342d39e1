// The sign replacement without windows: the angle texts, the table applied
// to one record (chains and swaps of rows), the collection of sign numbers
// and the in-place run over stores of several blocks, cross-checked with the
// independent store reader; stops, read-only stores and damaged blocks.

#include "tools/maintenance/SymChange.h"

#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileStream.h"
#include "tests/mapmodel/store/CountingStream.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks sign replacement at three levels: an angle text split into a mode and a value, a
// replacement table applied to one record in memory, and the same table run over store files on
// disk. ListOf and SignRecord build the in-memory inputs, while the fixture's Build writes a store
// that the tests reopen under the same name. Results on disk are judged by a separate Python
// reader or by raw bytes, so a store is closed before its final files are compared.
constexpr double PI = std::numbers::pi;
const std::string READER = std::string(VORLAN_CHECKS_DIR) + "/store_reader.py";

// --- angle texts -------------------------------------------------------------

TEST(TSymChangeItem, TheAngleTextGivesItsModeAndAngle)
{
    // Mode 0 is a blank text, 1 an unsigned number taken as an absolute angle, 2 a signed number
    // taken as a turn, and 3 a text that is no number. The leading sign alone separates "90" from
    // "+90", so it has to survive in the kept text; only outer blanks are cut, as in " 12.5 " to
    // "12.5". A text with a valid start, such as "1,5", is rejected whole rather than read as 1.
    const struct {
        const char* Text;
        const char* Kept;
        int Mode;
        double Angle;
    } cases[] = {
        {"", "", 0, 0},          {"  \t", "", 0, 0},       {"90", "90", 1, 90},        {" 12.5 ", "12.5", 1, 12.5},
        {"+90", "+90", 2, 90},   {"-90", "-90", 2, -90},   {"+180", "+180", 2, 180},   {"0", "0", 1, 0},
        {"abc", "abc", 3, 0},    {"+", "+", 3, 0},         {"+-5", "+-5", 3, 0},       {"1,5", "1,5", 3, 0},
        {"inf", "inf", 3, 0},    {"90 град", "90 град", 3, 0},
    };
    for (const auto& c : cases) {
        TSymChangeItem item;
        // The odd start value shows that a rejected text resets the angle to 0 instead of leaving
        // the old one. For a blank text the angle is not checked at all.
        item.Angle = 77;
        item.SetAngleText(c.Text);
        EXPECT_EQ(item.AngleText, c.Kept) << c.Text;
        EXPECT_EQ(item.AngleMode, c.Mode) << c.Text;
        if (c.Mode != 0)
            EXPECT_EQ(item.Angle, c.Angle) << c.Text;
    }
}

// --- the table on one record ------------------------------------------------

struct Row {
    int32_t Old;
    int32_t New;
    const char* Angle;
};

// Row order is part of the table's meaning, so the rows go in as listed. Two rows with the same
// Old would share one item, and the later row would overwrite the earlier.
TSymChangeList ListOf(const std::vector<Row>& rows)
{
    TSymChangeList list;
    for (const Row& row : rows) {
        TSymChangeItem& item = list.FindOrAdd(row.Old);
        item.NewSign = row.New;
        item.SetAngleText(row.Angle);
    }
    return list;
}

RecordImage SignRecord(int32_t number, double angle)
{
    RecordImage record;
    record.SetWord(SIGN_Y, 1234);
    record.SetWord(SIGN_X, -5678);
    // SIGN_ANGLE counts 32-bit words, while SetDoubleAt takes a byte offset, hence the factor 4.
    record.SetDoubleAt(SIGN_ANGLE * 4, angle);
    record.SetWord(SIGN_NUMBER, number);
    record.SetWord(SIGN_CODE, 42);
    record.SetWord(SIGN_FLAGS, 0x55);
    return record;
}

// Each row is compared with the number left by the rows above it, in a single pass from top to
// bottom. With 1 to 2 followed by 2 to 3, sign 1 ends as 3; with those rows the other way round it
// stops at 2, because the row for 2 has already been passed.
TEST(TSymChangeList, TheTableFollowsChainsOfRowsWithinOneRecord)
{
    // Records hold radians and the table holds degrees. An absolute angle is stored with half a
    // turn added, so 90 becomes PI / 2 + PI, whereas a turn is added to the old angle without that
    // offset. Sums are not brought back below a full circle: 180 gives PI + PI.
    const double start = 0.25;
    const struct {
        const char* Name;
        std::vector<Row> Rows;
        int32_t Sign;
        // Tells whether some row acted on the record, not whether its final values differ. The
        // swap takes sign 1 to 2 and back with the same angle, and still counts as a change.
        bool Changed;
        int32_t NewSign;
        double NewAngle;
    } cases[] = {
        {"no row of the sign", {{1, 2, ""}}, 5, false, 5, start},
        {"plain replacement", {{1, 2, ""}, {2, 2, ""}}, 1, true, 2, start},
        {"a row left alone", {{1, 2, ""}, {3, 3, ""}}, 3, false, 3, start},
        {"chain first to third", {{1, 2, ""}, {2, 3, ""}}, 1, true, 3, start},
        {"rows before do not follow", {{2, 3, ""}, {1, 2, ""}}, 1, true, 2, start},
        {"swap: the first sign comes back", {{1, 2, ""}, {2, 1, ""}}, 1, true, 1, start},
        {"swap: the second sign goes to the first", {{1, 2, ""}, {2, 1, ""}}, 2, true, 1, start},
        {"absolute angle", {{1, 1, "90"}}, 1, true, 1, PI / 2 + PI},
        {"absolute zero is still a change", {{1, 1, "0"}}, 1, true, 1, PI},
        {"turn", {{1, 1, "+90"}}, 1, true, 1, start + PI / 2},
        {"turn back", {{1, 1, "-90"}}, 1, true, 1, start - PI / 2},
        {"not a number leaves the angle", {{1, 1, "abc"}}, 1, false, 1, start},
        {"turns add up along the chain", {{1, 2, "+90"}, {2, 2, "+90"}}, 1, true, 2, start + PI / 2 + PI / 2},
        {"a later absolute angle wins", {{1, 2, "+90"}, {2, 3, "180"}}, 1, true, 3, PI + PI},
    };
    for (const auto& c : cases) {
        const TSymChangeList list = ListOf(c.Rows);
        RecordImage record = SignRecord(c.Sign, start);
        const RecordImage before = record;
        EXPECT_EQ(list.Apply(record), c.Changed) << c.Name;
        EXPECT_EQ(record.Word(SIGN_NUMBER), c.NewSign) << c.Name;
        EXPECT_DOUBLE_EQ(record.DoubleAt(SIGN_ANGLE * 4), c.NewAngle) << c.Name;
        for (int word : {SIGN_Y, SIGN_X, SIGN_CODE, SIGN_FLAGS})
            EXPECT_EQ(record.Word(word), before.Word(word)) << c.Name;
    }
}

TEST(TSymChangeList, RowsKeepTheOrderOfFirstUseAndStartUnchanged)
{
    TSymChangeList list;
    for (int32_t sign : {30, 10, 30, 20, 10})
        list.FindOrAdd(sign);
    ASSERT_EQ(list.Count(), 3);
    const int32_t expected[] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Item(i).OldSign, expected[i]);
        EXPECT_EQ(list.Item(i).NewSign, expected[i]);
        EXPECT_EQ(list.Item(i).OldStyle, nullptr);
        EXPECT_EQ(list.Item(i).AngleMode, 0);
    }
    // Comparing addresses proves that a repeated sign gives back the existing row itself, so edits
    // through the reference reach the list.
    EXPECT_EQ(&list.FindOrAdd(10), &list.Item(1));
}

// --- stores -----------------------------------------------------------------

class CountingStore : public TTalvLayer {
public:
    // The calls on the data file.
    StreamCalls DataCalls;

protected:
    // Only the data file is wrapped, so traffic on the directory file does not blur the count of
    // block writes. The counts belong to the store and can still be read after the data file has
    // been closed.
    std::unique_ptr<Stream> OpenStoreFile(const std::string& name, FileMode mode) override
    {
        auto stream = TTalvLayer::OpenStoreFile(name, mode);
        if (name != DataFileName())
            return stream;
        return std::make_unique<CountingStream>(std::move(stream), DataCalls);
    }
};

// One sign as the reader prints it, and where it lies.
struct ReadSign {
    int Block = -1;
    int Index = -1;
    int32_t Number = 0;
    double Angle = 0;
    // The rest of the object (point, code, flags), compact JSON.
    std::string Rest;
};

// The path is put between single quotes for the command line, so it must not contain one itself.
// Output that is not valid JSON becomes an empty object, and the kind check then fails with the
// start of the output as its message.
std::vector<ReadSign> ReadSigns(const std::string& storeFile)
{
    const std::string json = RunPythonTool(READER, "'" + storeFile + "'");
    QJsonObject store = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(store["kind"].toInt(-1), int(STORE_SIGN)) << json.substr(0, 300);
    EXPECT_TRUE(store["problems"].toArray().isEmpty());
    std::vector<ReadSign> out;
    for (const QJsonValue& value : store["objects"].toArray()) {
        QJsonObject object = value.toObject();
        ReadSign sign;
        sign.Block = object["block"].toInt();
        sign.Index = object["index"].toInt();
        sign.Number = object["number"].toInt();
        sign.Angle = object["angle"].toDouble();
        // What remains after these removals is compared as one text, so a change to a field the
        // tests do not name is noticed too.
        for (const char* key : {"block", "index", "number", "angle"})
            object.remove(key);
        sign.Rest = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
        out.push_back(sign);
    }
    return out;
}

class SignStore : public ::testing::Test {
protected:
    // `count` signs spread over X (so that the store splits into several
    // blocks), numbered 1, 2, 3, 1, … and with angles 0, 0.5, 1, 1.5, 0, ….
    void Build(int count)
    {
        TTalvLayer store;
        store.CreateFiles(Name, STORE_SIGN);
        store.SetDataOpen(true);
        for (int i = 0; i < count; ++i) {
            // 7919 shares no factor with 100000, so X does not repeat within the first 100000
            // signs and neighbours in i land far apart: i = 1 gives 79190 and i = 13 gives 29470.
            // With 3000 signs, each of the numbers 1, 2 and 3 occurs 1000 times.
            TAMObject sign = MakeSign(int32_t((i * 7919) % 100000) * 10, i * 3, 0.5 * (i % 4), 1 + i % 3, i + 1);
            ASSERT_TRUE(store.AddObject(sign, false));
        }
        store.Close();
    }

    std::string DirectoryFile() const { return Dir.File("signs.&qz"); }
    std::string DataFile() const { return Dir.File("signs.q&z"); }

    // Must stay declared before Name, whose initialiser calls Dir.File; members are initialised in
    // order of declaration.
    TempDir Dir;
    RecordingUi Ui;
    std::string Name = Dir.File("signs.q&z");
};

TEST_F(SignStore, SignNumbersAreCollectedBlockByBlockInStoreOrder)
{
    Build(3000);
    const std::vector<ReadSign> read = ReadSigns(DataFile());
    std::vector<int32_t> firstUse;
    for (const ReadSign& sign : read)
        if (std::find(firstUse.begin(), firstUse.end(), sign.Number) == firstUse.end())
            firstUse.push_back(sign.Number);

    TTalvLayer store;
    store.Open(Name);
    // With fewer blocks the test would say little about order across blocks.
    ASSERT_GT(store.Count(), 2);
    TSymChangeList list;
    CollectSigns(store, list);
    std::vector<int32_t> rows;
    for (int i = 0; i < list.Count(); ++i)
        rows.push_back(list.Item(i).OldSign);
    EXPECT_EQ(rows, firstUse);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_FALSE(store.DataOpen());
}

TEST_F(SignStore, TheRunRewritesEachChangedBlockOnceAndTheReaderSeesTheTableApplied)
{
    Build(3000);
    const std::vector<ReadSign> before = ReadSigns(DataFile());
    // 1 → 2 and 2 → 1 in one table: 1 goes to 2 and back to 1 (turned by
    // 90), 2 goes to 1; 3 is left alone.
    TSymChangeList list = ListOf({{1, 2, ""}, {2, 1, "+90"}, {3, 3, ""}});
    // A set, because a block with many changed signs must still cost one write. The row 3 to 3
    // without an angle changes nothing, so a block holding only such signs would not be written.
    std::set<int> changedBlocks;
    for (const ReadSign& sign : before)
        if (sign.Number != 3)
            changedBlocks.insert(sign.Block);

    CountingStore store;
    store.Open(Name);
    store.SetWriteThrough(true);
    TestProgress progress;
    SymChangeRun run;
    run.Progress = &progress;
    run.LayerName = "Знаки";
    EXPECT_EQ(ReplaceSigns(store, list, run), SymChangeOutcome::Done);
    EXPECT_EQ(store.DataCalls.Writes, int(changedBlocks.size()));
    EXPECT_EQ(run.BlocksWritten, int(changedBlocks.size()));
    EXPECT_EQ(run.RecordsDone, 3000);
    // The signs numbered 1 and 2, 1000 of each; RecordsDone also counts the 1000 that were left
    // alone.
    EXPECT_EQ(run.RecordsChanged, 2000);
    EXPECT_TRUE(store.WriteThrough());
    EXPECT_FALSE(store.DataOpen());
    EXPECT_EQ(progress.Caption, "Замена знаков");
    EXPECT_EQ(progress.Text, "Слой Знаки");
    EXPECT_TRUE(progress.AbortVisible);
    EXPECT_EQ(progress.Min, 0);
    EXPECT_EQ(progress.Max, 2999);
    EXPECT_EQ(progress.Positions.front(), 0);
    EXPECT_EQ(progress.Positions.back(), 2999);
    EXPECT_EQ(progress.Ends, 1);
    store.Close();

    const std::vector<ReadSign> after = ReadSigns(DataFile());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const ReadSign& was = before[i];
        const ReadSign& now = after[i];
        // Replacement happens in place, so no sign may move. The pairing of before[i] with
        // after[i] rests on this.
        ASSERT_EQ(now.Block, was.Block);
        ASSERT_EQ(now.Index, was.Index);
        EXPECT_EQ(now.Rest, was.Rest);
        EXPECT_EQ(now.Number, was.Number == 3 ? 3 : 1) << i;
        // Sign 1 is turned as well, since the first row makes it a 2 before the second row is
        // tried. The comparison is exact, so the expected value is computed as degrees times PI /
        // 180.
        EXPECT_EQ(now.Angle, was.Number == 3 ? was.Angle : was.Angle + 90 * PI / 180) << i;
    }
}

TEST_F(SignStore, AStopAfterTheFirstBlockKeepsItAndLeavesTheOthersAsTheyWere)
{
    Build(3000);
    const std::string directory = ReadFileBytes(DirectoryFile());
    const std::string data = ReadFileBytes(DataFile());
    TSymChangeList list = ListOf({{1, 5, "90"}});
    TTalvLayer store;
    store.Open(Name);
    TestProgress progress;
    // The very first poll asks for the stop, yet one block is written: the poll comes after a
    // block's work, and a stop does not undo it.
    progress.StopAtPoll = 0;
    SymChangeRun run;
    run.Progress = &progress;
    EXPECT_EQ(ReplaceSigns(store, list, run), SymChangeOutcome::Stopped);
    EXPECT_EQ(run.BlocksWritten, 1);
    EXPECT_TRUE(store.WriteThrough());
    EXPECT_FALSE(store.DataOpen());
    store.Close();

    // New numbers and angles alter neither the positions nor the count of signs, so the directory
    // needs no update even when blocks have been rewritten.
    EXPECT_EQ(ReadFileBytes(DirectoryFile()), directory);
    const std::string now = ReadFileBytes(DataFile());
    ASSERT_EQ(now.size(), data.size());
    EXPECT_NE(now.substr(0, BLOCK_SIZE), data.substr(0, BLOCK_SIZE));
    // Compared inside EXPECT_TRUE so that a failure does not print whole binary blocks.
    EXPECT_TRUE(now.substr(BLOCK_SIZE) == data.substr(BLOCK_SIZE));
    for (const ReadSign& sign : ReadSigns(DataFile()))
        if (sign.Block == 0)
            EXPECT_NE(sign.Number, 1);
}

TEST_F(SignStore, AReadOnlyStoreRefusesWithItsMessageAndNothingChanges)
{
    Build(50);
    const std::string directory = ReadFileBytes(DirectoryFile());
    const std::string data = ReadFileBytes(DataFile());
    // Both files are locked before the store is opened, since the store is expected to be
    // read-only as soon as Open returns.
    UnwritableFile lockedDirectory(DirectoryFile());
    UnwritableFile lockedData(DataFile());
    ASSERT_TRUE(lockedDirectory.Ok() && lockedData.Ok());
    TTalvLayer store;
    store.Open(Name);
    ASSERT_TRUE(store.ReadOnly());
    TSymChangeList list = ListOf({{2, 9, ""}});
    TestProgress progress;
    SymChangeRun run;
    run.Progress = &progress;
    EXPECT_EQ(ReplaceSigns(store, list, run), SymChangeOutcome::Failed);
    EXPECT_EQ(run.Error, "слой только для чтения");
    EXPECT_EQ(run.BlocksWritten, 0);
    EXPECT_TRUE(store.WriteThrough());
    EXPECT_FALSE(store.DataOpen());
    EXPECT_EQ(progress.Ends, 1);
    // The cache still holds what the file holds.
    store.SetDataOpen(true);
    store.SelectBlock(0);
    // A 9 here would mean the refused run had already altered the block in memory, where later
    // readers would take it for stored data.
    for (int32_t r = 0; r < store.CurrentCount(); ++r)
        EXPECT_NE(store.ReadSymbolAt(r).Word(SIGN_NUMBER), 9);
    store.Close();
    EXPECT_EQ(ReadFileBytes(DirectoryFile()), directory);
    EXPECT_EQ(ReadFileBytes(DataFile()), data);
}

TEST_F(SignStore, AnEmptyStoreShowsNoProgressAndChangesNothing)
{
    Build(0);
    const std::string data = ReadFileBytes(DataFile());
    TTalvLayer store;
    store.Open(Name);
    TSymChangeList list;
    CollectSigns(store, list);
    EXPECT_EQ(list.Count(), 0);
    TestProgress progress;
    SymChangeRun run;
    run.Progress = &progress;
    EXPECT_EQ(ReplaceSigns(store, ListOf({{1, 2, "90"}}), run), SymChangeOutcome::Done);
    // Positions run from 0 to the record count less one, which would be -1 here, so no progress is
    // begun.
    EXPECT_EQ(progress.Begins, 0);
    EXPECT_EQ(run.BlocksWritten, 0);
    store.Close();
    EXPECT_EQ(ReadFileBytes(DataFile()), data);
}

TEST_F(SignStore, ABlockWhoseCountRunsPastItIsPassedOverUntouched)
{
    // Block 0 claims 5000 signs, block 1 holds two good ones.
    std::vector<int32_t> good = {2};
    for (int i = 0; i < 2; ++i) {
        const std::vector<int32_t> sign = {10, 20, 0, 0, 7, i + 1, 0};
        good.insert(good.end(), sign.begin(), sign.end());
    }
    // The seven words after the count would form one sign numbered 7, the number being replaced. A
    // run that trusted even the start of this block would rewrite it and fail the byte comparison
    // below.
    std::vector<int32_t> damaged = {5000};
    for (int i = 0; i < 7; ++i)
        damaged.push_back(7);
    WriteFileBytes(DirectoryFile(), DirectoryBytes(STORE_SIGN, {{KEY_LOW, 0, 0, 0, 0}, {1, KEY_HIGH, 10, 10, 0}}));
    WriteFileBytes(DataFile(), BlockBytes(WordBytes(damaged)) + BlockBytes(WordBytes(good)));
    const std::string data = ReadFileBytes(DataFile());

    TTalvLayer store;
    store.Open(Name);
    TSymChangeList list;
    CollectSigns(store, list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0).OldSign, 7);
    list.Item(0).NewSign = 8;
    SymChangeRun run;
    EXPECT_EQ(ReplaceSigns(store, list, run), SymChangeOutcome::Done);
    EXPECT_EQ(run.DamagedBlocks, 1);
    EXPECT_EQ(run.RecordsChanged, 2);
    store.Close();
    const std::string now = ReadFileBytes(DataFile());
    EXPECT_TRUE(now.substr(0, BLOCK_SIZE) == data.substr(0, BLOCK_SIZE));
    // Skips block 0, then the count word of block 1, to reach the number of its first sign.
    EXPECT_EQ(LoadI32(reinterpret_cast<const uint8_t*>(now.data()) + BLOCK_SIZE + 4 * (1 + SIGN_NUMBER)), 8);
}

TEST_F(SignStore, AStoreOfAnotherKindIsNotTouched)
{
    TTalvLayer store;
    store.CreateFiles(Name, STORE_OUTLINE);
    TAMObject outline = MakeOutline({{0, 0}, {100, 0}, {100, 100}}, 1);
    ASSERT_TRUE(store.AddObject(outline, false));
    const std::string data = ReadFileBytes(DataFile());
    TSymChangeList list;
    CollectSigns(store, list);
    EXPECT_EQ(list.Count(), 0);
    SymChangeRun run;
    // The rows use 0 and 1, values that an outline made of zero coordinates and code 1 may well
    // contain, so reading it as signs would risk visible damage.
    EXPECT_EQ(ReplaceSigns(store, ListOf({{0, 1, "90"}, {1, 2, ""}}), run), SymChangeOutcome::NoStore);
    store.Close();
    EXPECT_EQ(ReadFileBytes(DataFile()), data);
}

} // namespace
