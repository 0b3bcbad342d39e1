/*
 * Pins the stream form of a single object: an int32 block size and a block of packed fields. A
 * load reads the whole block before unpacking it, so blocks of a shorter or longer layout still
 * load: fields they lack keep their defaults and extra bytes are passed over. An extra load step
 * runs once even when the block is empty. A save or load clears the modified flag, while a failed
 * save writes nothing and leaves it set.
 */
#include "foundation/persistence/TStreamObject.h"

#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/foundation/persistence/NewerFamilySamples.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Number 7, Name "Ab", Value 1.0: block of 4 + 7 + 8 = 19 bytes.
const std::string SAMPLE_HEX = "13 00 00 00  07 00 00 00  03 00 00 00 41 62 00  00 00 00 00 00 00 f0 3f";

std::string Saved(TStreamObject& obj)
{
    MemoryStream ms;
    obj.SaveToStream(ms);
    return ms.Bytes();
}
} // namespace

TEST(TStreamObject, SavesFieldBlockAndLoadsItBack)
{
    TSampleObj obj;
    EXPECT_TRUE(obj.GetModified());
    obj.Number = 7;
    obj.Name = "Ab";
    obj.Value = 1.0;
    EXPECT_EQ(ToHex(Saved(obj)), ToHex(HexBytes(SAMPLE_HEX)));
    EXPECT_FALSE(obj.GetModified());

    TSampleObj back;
    MemoryStream ms(HexBytes(SAMPLE_HEX + " aa"));
    back.LoadFromStream(ms);
    EXPECT_EQ(back.Number, 7);
    EXPECT_EQ(back.Name, "Ab");
    EXPECT_EQ(back.Value, 1.0);
    EXPECT_EQ(back.LoadExtraCalls, 1);
    EXPECT_FALSE(back.GetModified());
    EXPECT_EQ(ms.Position(), 23) << "the extra byte after the block is not read";
}

TEST(TStreamObject, CyrillicTextIsStoredInCp1251)
{
    TSampleObj obj;
    obj.Name = "Яд";
    std::string bytes = Saved(obj);
    // Skips 4 bytes of block size and 4 of Number. The stored length 3 counts two letters, one
    // byte each in CP1251, and the NUL.
    EXPECT_EQ(ToHex(bytes.substr(8, 7)), ToHex(HexBytes("03 00 00 00 df e4 00")));
    TSampleObj back;
    MemoryStream ms(bytes);
    back.LoadFromStream(ms);
    EXPECT_EQ(back.Name, "Яд");
}

TEST(TStreamObject, EmptyBlockWritesOnlyItsSizeAndSkipsUnpack)
{
    TEmptyObj obj;
    EXPECT_EQ(ToHex(Saved(obj)), "00 00 00 00");
    MemoryStream ms(HexBytes("00 00 00 00"));
    obj.LoadFromStream(ms);
    EXPECT_EQ(obj.UnpackCalls, 0);
    EXPECT_EQ(obj.LoadExtraCalls, 1);
}

struct BlockCase {
    const char* Name;
    std::string Hex;
    int32_t Number;
    std::string Text;
    double Value;
    // 0 when the size is negative: there is no block then, and no field is read.
    int UnpackCalls;
};

class TStreamObjectBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(TStreamObjectBlocks, FieldsPastTheBlockKeepTheirDefaults)
{
    const BlockCase& c = GetParam();
    TSampleObj obj;
    MemoryStream ms(HexBytes(c.Hex + " ee"));
    obj.LoadFromStream(ms);
    EXPECT_EQ(obj.Number, c.Number);
    EXPECT_EQ(obj.Name, c.Text);
    EXPECT_EQ(obj.Value, c.Value);
    EXPECT_EQ(obj.UnpackCalls, c.UnpackCalls);
    EXPECT_EQ(ms.Remaining(), 1) << "the whole block is consumed, nothing after it";
}

// 0x0b is 11 bytes, 4 for Number and 7 for the text, so nothing is left for Value and it keeps
// 0.5. 0x15 is 21, two more than the 19 needed, and those two are skipped. A stored length of 9
// with 2 bytes left, or of -2, leaves the name at none, and the remaining bytes are too few for
// Value.
INSTANTIATE_TEST_SUITE_P(
    Versions, TStreamObjectBlocks,
    ::testing::Values(
        BlockCase{"LastFieldMissing", "0b 00 00 00 07 00 00 00 03 00 00 00 41 62 00", 7, "Ab", 0.5, 1},
        BlockCase{"ExtraTrailingBytes", "15 00 00 00 07 00 00 00 03 00 00 00 41 62 00 00 00 00 00 00 00 f0 3f 01 02", 7,
                  "Ab", 1.0, 1},
        BlockCase{"NegativeSizeLeavesDefaults", "ff ff ff ff", -1, "none", 0.5, 0},
        // 3 bytes left for the text: short, nothing consumed.
        BlockCase{"ThreeBytesForText", "07 00 00 00 07 00 00 00 01 02 03", 7, "none", 0.5, 1},
        // Stored length 9 with 2 bytes after it: short.
        BlockCase{"TextLongerThanBlock", "0a 00 00 00 07 00 00 00 09 00 00 00 41 62", 7, "none", 0.5, 1},
        BlockCase{"NegativeTextLength", "0a 00 00 00 07 00 00 00 fe ff ff ff 41 62", 7, "none", 0.5, 1},
        // No NUL within the stored length: all of it is the text.
        BlockCase{"TextWithoutNul", "0a 00 00 00 07 00 00 00 02 00 00 00 41 62", 7, "Ab", 0.5, 1},
        BlockCase{"TextCutAtNul", "0b 00 00 00 07 00 00 00 03 00 00 00 41 00 62", 7, "A", 0.5, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// The getters' own counts: a probe that records what each call did.
class TProbeObj : public TStreamObject {
public:
    bool FirstShort = false, SecondShort = false;
    std::string Text = "keep";
    uint8_t Tail[4] = {};
    // Does not limit a load: there the size comes from the stream, 3 and 7 in the test below.
    int32_t FieldsSize() const override { return 0; }
    void UnpackFields() override
    {
        FirstShort = GetStr(Text);
        // Reads on from where GetStr stopped, so Tail shows how much GetStr consumed.
        SecondShort = GetBytes(Tail, 3);
    }
};

TEST(TStreamObject, GetStrConsumesOnlyWhatTheRulesSay)
{
    {
        TProbeObj p; // 3 bytes: short, nothing consumed, the 3 bytes still there
        MemoryStream ms(HexBytes("03 00 00 00 0a 0b 0c"));
        p.LoadFromStream(ms);
        EXPECT_TRUE(p.FirstShort);
        EXPECT_EQ(p.Text, "keep");
        EXPECT_FALSE(p.SecondShort);
        EXPECT_EQ(p.Tail[0], 0x0a);
    }
    {
        TProbeObj p; // length 9 with 3 after it: short, the length consumed
        MemoryStream ms(HexBytes("07 00 00 00 09 00 00 00 0a 0b 0c"));
        p.LoadFromStream(ms);
        EXPECT_TRUE(p.FirstShort);
        EXPECT_EQ(p.Text, "keep");
        EXPECT_FALSE(p.SecondShort);
        EXPECT_EQ(p.Tail[0], 0x0a);
    }
}

TEST(TStreamObject, WrongDeclaredSizeRaisesAndWritesNothing)
{
    TSampleObj obj;
    // Makes the declared size differ from what the fields fill. Not even the size reaches the
    // stream, so packing has to succeed before writing starts.
    obj.SizeError = -1;
    MemoryStream ms;
    EXPECT_THROW(obj.SaveToStream(ms), EBlockOverflow);
    EXPECT_EQ(ms.Size(), 0);
    EXPECT_TRUE(obj.GetModified());
}

TEST(TStreamObject, TruncatedOrHugeBlockRaisesReadError)
{
    // 19 bytes declared with 2 present, 2147483647 with 1, and a size cut to 2 of its 4 bytes. The
    // error comes before unpacking, so no field is touched.
    for (const char* hex : {"13 00 00 00 07 00", "ff ff ff 7f 00", "04 00"}) {
        TSampleObj obj;
        MemoryStream ms(HexBytes(hex));
        EXPECT_THROW(obj.LoadFromStream(ms), EReadError) << hex;
        EXPECT_EQ(obj.UnpackCalls, 0) << hex;
    }
}

TEST(TStreamObject, SaveToFileKeepsLongerFileLength)
{
    TempDir dir;
    std::string name = dir.File("obj.bin");
    // The save overwrites from the start without cutting the file: 23 new bytes, then 77 old ones.
    // The stored size bounds the block, so the leftovers do not disturb the load below.
    WriteFileBytes(name, std::string(100, 'x'));
    TSampleObj obj;
    obj.Number = 7;
    obj.Name = "Ab";
    obj.Value = 1.0;
    obj.SaveToFile(name);
    std::string bytes = ReadFileBytes(name);
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(ToHex(bytes.substr(0, 23)), ToHex(HexBytes(SAMPLE_HEX)));
    EXPECT_EQ(bytes.substr(23), std::string(77, 'x'));

    TSampleObj back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.Name, "Ab");

    std::string fresh = dir.File("new.bin");
    obj.SaveToFile(fresh);
    EXPECT_EQ(ReadFileBytes(fresh).size(), 23u);
    EXPECT_THROW(back.LoadFromFile(dir.File("missing.bin")), EFOpenError);
}

TEST(TStreamObject, AssignCopiesThroughTheStreamAndKeepsSourceState)
{
    TSampleObj source;
    source.Number = 3;
    source.Name = "Копия";
    TSampleObj target;
    // New objects start modified, so the flag is cleared to show that Assign sets it.
    target.SetModified(false);
    target.Assign(source);
    EXPECT_EQ(target.Number, 3);
    EXPECT_EQ(target.Name, "Копия");
    EXPECT_TRUE(target.GetModified());
    EXPECT_TRUE(source.GetModified()) << "an unsaved source stays unsaved";

    // A plain save would clear the source's flag, so both states are checked: set stays set, clear
    // stays clear.
    source.SetModified(false);
    target.Assign(source);
    EXPECT_FALSE(source.GetModified());
}
