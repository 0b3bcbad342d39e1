/*
 * Pins the stream form of lists that carry a list code: the code, the header's size and bytes, an
 * int32 record count and the records. Fill, Saved and Load move sample lists through memory
 * streams so that results can be compared byte by byte. The modified flag runs through the tests:
 * a change sets it, a save or load clears it, and a refused list code leaves it as it was. Damaged
 * streams form a table of cases, each with the state the list must end in.
 */
#include "foundation/persistence/TStreamList.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/foundation/persistence/NewerFamilySamples.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Title "T", Flags 5, records {1, 2} and {-1, 0x01020304}.
const std::string RECS_HEX = "34 12  0a 00 00 00  02 00 00 00 54 00  05 00 00 00"
                             "  02 00 00 00  01 00 02 00 00 00  ff ff 04 03 02 01";

// These values make a header of 10 bytes: 4 for the text length, 2 for T and its NUL, 4 for Flags.
// A record takes 6, an int16 and an int32.
void Fill(TSampleRecs& list)
{
    list.Title = "T";
    list.Flags = 5;
    list.Add({1, 2});
    list.Add({-1, 0x01020304});
}

std::string Saved(TStreamList& list)
{
    MemoryStream ms;
    list.SaveToStream(ms);
    return ms.Bytes();
}

void Load(TStreamList& list, const std::string& bytes)
{
    MemoryStream ms(bytes);
    list.LoadFromStream(ms);
}
} // namespace

TEST(TStreamList, EmptyListIsTenBytes)
{
    TObjectList list;
    // 2 bytes of code, 4 of header size and 4 of count, with no header bytes between.
    EXPECT_EQ(ToHex(Saved(list)), "00 00 00 00 00 00 00 00 00 00");
    EXPECT_FALSE(list.GetModified());
    TSampleGroup group;
    EXPECT_EQ(ToHex(Saved(group)), "a0 f0 00 00 00 00 00 00 00 00");
}

TEST(TStreamList, SavesCodeHeaderAndRecords)
{
    TSampleRecs list;
    Fill(list);
    EXPECT_TRUE(list.GetModified());
    EXPECT_EQ(ToHex(Saved(list)), ToHex(HexBytes(RECS_HEX)));
    EXPECT_FALSE(list.GetModified());

    TSampleRecs back;
    back.Title = "other";
    back.Add({9, 9});
    Load(back, HexBytes(RECS_HEX));
    EXPECT_EQ(back.Title, "T");
    EXPECT_EQ(back.Flags, 5);
    ASSERT_EQ(back.Count(), 2) << "the earlier record is replaced";
    EXPECT_EQ(back[1], (TSampleRec{-1, 0x01020304}));
    EXPECT_FALSE(back.GetModified());
}

TEST(TStreamList, OtherListCodeRaisesAndLeavesTheListAlone)
{
    // Both starting values are tried, since a flag wrongly set or cleared by the failed load would
    // still pass with one of them.
    for (bool modified : {true, false}) {
        TSampleRecs list;
        list.Add({4, 4});
        list.SetModified(modified);
        std::string bytes = HexBytes(RECS_HEX);
        // Changes the low byte of the code, so 0x1235 is read where 0x1234 is expected.
        bytes[0] = 0x35;
        try {
            Load(list, bytes);
            FAIL() << "no error";
        } catch (const EListStreamLoad& e) {
            EXPECT_EQ(e.Code(), 1);
            EXPECT_STREQ(e.what(), "Несовпадение кода списка при чтении");
        }
        EXPECT_EQ(list.GetModified(), modified);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Title, "T");
    }
}

struct DamagedList {
    const char* Name;
    std::string Hex;
    bool Raises;
    int Count;
    std::string Title;
    int32_t Flags;
};

class TStreamListDamaged : public ::testing::TestWithParam<DamagedList> {};

TEST_P(TStreamListDamaged, KeepsWhatWasReadAndClearsModified)
{
    const DamagedList& c = GetParam();
    TSampleRecs list;
    // Values the streams do not carry, so a field left unread can be told from one that was read.
    list.Title = "def";
    list.Flags = -7;
    MemoryStream ms(HexBytes(c.Hex));
    if (c.Raises)
        EXPECT_THROW(list.LoadFromStream(ms), EReadError);
    else
        EXPECT_NO_THROW(list.LoadFromStream(ms));
    EXPECT_EQ(list.Count(), c.Count);
    EXPECT_EQ(list.Title, c.Title);
    EXPECT_EQ(list.Flags, c.Flags);
    // Cleared even when the load raised, unlike a refused list code, where the flag keeps its
    // value.
    EXPECT_FALSE(list.GetModified());
}

// In SecondRecordCut only one of the second record's 6 bytes is there, so Count is 1: a record
// counts only once it is read in full. A negative header size (f6 ff ff ff is -10) or count (-2)
// acts as zero. The 6-byte header of HeaderOlderVersion holds just the text U, so Flags keeps -7.
INSTANTIATE_TEST_SUITE_P(
    Streams, TStreamListDamaged,
    ::testing::Values(
        DamagedList{"SecondRecordCut", "34 12 0a 00 00 00 02 00 00 00 54 00 05 00 00 00 02 00 00 00 01 00 02 00 00 00 ff",
                    true, 1, "T", 5},
        DamagedList{"HugeCount", "34 12 00 00 00 00 ff ff ff 7f 01 00 02 00 00 00", true, 1, "def", -7},
        DamagedList{"NegativeCount", "34 12 00 00 00 00 fe ff ff ff", false, 0, "def", -7},
        DamagedList{"NegativeHeaderSize", "34 12 f6 ff ff ff 00 00 00 00", false, 0, "def", -7},
        DamagedList{"HeaderOlderVersion", "34 12 06 00 00 00 02 00 00 00 55 00 00 00 00 00", false, 0, "U", -7},
        DamagedList{"HeaderLongerThanStream", "34 12 ff 00 00 00 02 00", true, 0, "def", -7},
        DamagedList{"NoItemCount", "34 12 00 00 00 00", true, 0, "def", -7}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TStreamList, AssignNeedsTheSameListCode)
{
    TSampleRecs source;
    Fill(source);
    TSampleRecs target;
    target.Assign(source);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Title, "T");
    EXPECT_TRUE(target.GetModified());
    EXPECT_TRUE(source.GetModified()) << "an unsaved source stays unsaved";

    TSampleGroup other;
    try {
        other.Assign(source);
        FAIL() << "no error";
    } catch (const EListStreamLoad& e) {
        EXPECT_EQ(e.Code(), 1);
    }
}

TEST(TStreamList, AssignHeaderCopiesTheHeaderOnly)
{
    TSampleRecs source;
    Fill(source);
    source.Title = "Заголовок";
    TSampleRecs target;
    // Cleared first so that the flag seen below can only come from AssignHeader.
    target.SetModified(false);
    target.AssignHeader(source);
    EXPECT_EQ(target.Title, "Заголовок");
    EXPECT_EQ(target.Flags, 5);
    EXPECT_EQ(target.Count(), 0);
    EXPECT_TRUE(target.GetModified());
}

TEST(TStreamList, SaveToFileShortensAndFailedSaveKeepsOldFile)
{
    TempDir dir;
    std::string name = dir.File("list.bin");
    // 200 bytes against the 32 of the sample list: the old tail must go, not stay behind the new
    // data.
    WriteFileBytes(name, std::string(200, 'x'));
    TSampleRecs list;
    Fill(list);
    list.SaveToFile(name);
    EXPECT_EQ(ToHex(ReadFileBytes(name)), ToHex(HexBytes(RECS_HEX)));

    TSampleRecs back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.Count(), 2);

    // A header that does not fit its declared size fails the save.
    class TBadHeader : public TSampleRecs {
        // The text length alone needs 4 bytes, so 3 overflows while the header is packed, and the
        // file must still hold the earlier list.
        int32_t HeaderSize() const override { return 3; }
    } bad;
    EXPECT_THROW(bad.SaveToFile(name), EBlockOverflow);
    EXPECT_EQ(ToHex(ReadFileBytes(name)), ToHex(HexBytes(RECS_HEX)));
}

TEST(TRecordList, ModifiedTrackingAndIndexChecks)
{
    TSampleRecs list;
    list.ClearModified();
    list.Add({1, 1});
    EXPECT_TRUE(list.GetModified());
    list.ClearModified();
    // Goes in front of {1, 1}, so Delete(1) below removes that older record.
    list.Insert(0, {2, 2});
    EXPECT_TRUE(list.GetModified());
    EXPECT_EQ(list[0].A, 2);
    list.ClearModified();
    list.Delete(1);
    EXPECT_TRUE(list.GetModified());
    list.ClearModified();
    list.FreeItems();
    EXPECT_TRUE(list.GetModified());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Delete(0), ERangeError);
    EXPECT_THROW(list.Insert(1, {}), ERangeError);
    EXPECT_THROW(list.Items(0), ERangeError);
    EXPECT_THROW(list[-1], ERangeError);
}
