#include "platform/files/FileStream.h"
#include "platform/files/FixedBlock.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Stream, TypedWritesAreLittleEndian)
{
    MemoryStream m;
    m.WriteU8(0x01);
    m.WriteI16(-2);
    m.WriteU16(0xF0FE);
    m.WriteI32(0x01020304);
    m.WriteDouble(1.0);
    EXPECT_EQ(ToHex(m.Bytes()), "01 fe ff fe f0 04 03 02 01 00 00 00 00 00 00 f0 3f");
    m.SetPosition(0);
    EXPECT_EQ(m.ReadU8(), 1);
    EXPECT_EQ(m.ReadI16(), -2);
    EXPECT_EQ(m.ReadU16(), 0xF0FE);
    EXPECT_EQ(m.ReadI32(), 0x01020304);
    EXPECT_EQ(m.ReadDouble(), 1.0);
}

TEST(Stream, ShortReadRaisesWithOffset)
{
    MemoryStream m(HexBytes("01 02 03"));
    m.SetName("sample.bin");
    m.ReadU8();
    try {
        m.ReadI32();
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.StreamName(), "sample.bin");
        EXPECT_EQ(e.Offset(), 1);
    }
    m.SetPosition(0);
    EXPECT_THROW(m.Require(4), EReadError);
    EXPECT_THROW(m.Require(-1), EReadError);
    EXPECT_NO_THROW(m.Require(3));
}

TEST(Stream, ShortStringHasFixedCapacity)
{
    MemoryStream m;
    m.WriteShortString("Дом", 10);
    // length byte, CP1251 bytes, zero padding to the capacity
    EXPECT_EQ(ToHex(m.Bytes()), "03 c4 ee ec 00 00 00 00 00 00 00");
    m.SetPosition(0);
    EXPECT_EQ(m.ReadShortString(10), "Дом");

    MemoryStream oem;
    oem.WriteShortString("Дом", 3, CodePage::Oem);
    EXPECT_EQ(ToHex(oem.Bytes()), "03 84 ae ac");

    MemoryStream cut;
    cut.WriteShortString("abcdef", 4);
    cut.SetPosition(0);
    EXPECT_EQ(cut.ReadShortString(4), "abcd");

    // A damaged length above the capacity reads no further than the field.
    MemoryStream bad(HexBytes("ff 41 42 43 44"));
    EXPECT_EQ(bad.ReadShortString(4), "ABCD");
    EXPECT_EQ(bad.Position(), 5);
}

TEST(Stream, PascalStringIsCutTo255)
{
    MemoryStream m;
    m.WritePascalString(std::string(300, 'x'));
    EXPECT_EQ(m.Size(), 256);
    m.SetPosition(0);
    EXPECT_EQ(m.ReadPascalString(), std::string(255, 'x'));
}

TEST(FileStream, InPlaceWriteKeepsLengthCreateTruncates)
{
    TempDir dir;
    std::string name = dir.File("a.bin");
    WriteFileBytes(name, "0123456789");
    {
        FileStream f(name, FileMode::OpenWrite);
        f.WriteBytes("ab");
    }
    EXPECT_EQ(ReadFileBytes(name), "ab23456789");
    {
        FileStream f(name, FileMode::Create);
        f.WriteBytes("xy");
    }
    EXPECT_EQ(ReadFileBytes(name), "xy");
    EXPECT_THROW(FileStream(dir.File("missing.bin"), FileMode::OpenRead), EFOpenError);
}

TEST(FileStream, FailedSafeSaveLeavesOldFile)
{
    TempDir dir;
    std::string name = dir.File("map.dat");
    WriteFileBytes(name, "old contents");
    try {
        SafeSaveStream s(name);
        s.WriteBytes("new");
        throw Exception("save failed");
    } catch (const Exception&) {
    }
    EXPECT_EQ(ReadFileBytes(name), "old contents");
    {
        SafeSaveStream s(name);
        s.WriteBytes("new");
        s.Commit();
    }
    EXPECT_EQ(ReadFileBytes(name), "new");
}

TEST(FixedBlock, WriterRefusesToOverrun)
{
    std::vector<uint8_t> block(6);
    FixedBlockWriter w(block);
    w.Put<int32_t>(7);
    EXPECT_THROW(w.Put<int32_t>(8), EBlockOverflow);
    w.Put<int16_t>(9);
    EXPECT_EQ(w.Left(), 0u);

    FixedBlockReader r(block);
    int32_t a = 0;
    int64_t big = 0;
    EXPECT_TRUE(r.Take(a));
    EXPECT_EQ(a, 7);
    EXPECT_FALSE(r.Take(big));
    EXPECT_EQ(r.Get<int16_t>(), 9);
    EXPECT_THROW(r.Get<int8_t>(), EReadError);
}
