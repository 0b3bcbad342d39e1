/*
 * Fixes the byte form of strings in streams, the coarse file dates and the extraction of colour
 * channels. A string is written as a 32-bit length, one byte per character and a closing zero that
 * the length includes. The reader also accepts strings without that zero, and raises on lengths
 * the stream cannot supply.
 */
#include "foundation/persistence/StreamUtils.h"

#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(StreamUtils, StreamStringForm)
{
    MemoryStream ms;
    WriteStreamStr("Ая", ms);
    WriteStreamStr("", ms);
    // Two letters and the zero make a length of 3, so the whole takes 4 + 3 = 7 bytes. An empty
    // string still has its zero and takes 5.
    EXPECT_EQ(ToHex(ms.Bytes()), "03 00 00 00 c0 ff 00 01 00 00 00 00");
    EXPECT_EQ(StrSize("Ая"), 7);
    EXPECT_EQ(StrSize(""), 5);

    ms.SetPosition(0);
    std::string s;
    EXPECT_EQ(ReadStreamStr(s, ms), 3);
    EXPECT_EQ(s, "Ая");
    EXPECT_EQ(ReadStreamStr(s, ms), 1);
    EXPECT_EQ(s, "");
}

TEST(StreamUtils, ReadStreamStrEdges)
{
    struct Case {
        const char* Hex;
        bool Raises;
        std::string Text;
    };
    // Text ends at the first zero, so the B and C after it are dropped, though they belong to the
    // declared 4 bytes. When the read raises, the caller's string keeps its old text.
    for (const Case& c : {Case{"04 00 00 00 41 00 42 43", false, "A"}, Case{"02 00 00 00 41 42", false, "AB"},
                          Case{"00 00 00 00", false, ""}, Case{"ff ff ff ff 41", true, "keep"},
                          Case{"ff ff ff 7f 41", true, "keep"}, Case{"05 00", true, "keep"}}) {
        MemoryStream ms(HexBytes(c.Hex));
        std::string s = "keep";
        if (c.Raises)
            EXPECT_THROW(ReadStreamStr(s, ms), EReadError) << c.Hex;
        else
            EXPECT_NO_THROW(ReadStreamStr(s, ms)) << c.Hex;
        EXPECT_EQ(s, c.Text) << c.Hex;
    }
}

TEST(StreamUtils, FileDateHasTwoSecondSteps)
{
    TempDir dir;
    std::string name = dir.File("f.txt");
    WriteFileBytes(name, "x");
    ASSERT_TRUE(SetFileModTime(name, 1700000000.0));
    TDateTime even = GetFileDate(name);
    EXPECT_DOUBLE_EQ(even, UnixToDateTime(1700000000.0));
    // 1.5 seconds later is still within the same two-second step; the next step begins at
    // 1700000002.
    ASSERT_TRUE(SetFileModTime(name, 1700000001.5));
    EXPECT_EQ(GetFileDate(name), even);
    ASSERT_TRUE(SetFileModTime(name, 1700000002.0));
    EXPECT_GT(GetFileDate(name), even);
    EXPECT_THROW(GetFileDate(dir.File("none.txt")), EConvertError);
}

TEST(StreamUtils, ColourBytes)
{
    EXPECT_EQ(RedOf(0x00332211), 0x11);
    EXPECT_EQ(GreenOf(0x00332211), 0x22);
    EXPECT_EQ(BlueOf(0x00332211), 0x33);
    // The top byte must be masked off, or this would give 0x1FF.
    EXPECT_EQ(BlueOf(0x01FF0000), 0xFF);
}
