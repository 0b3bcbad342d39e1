/*
 * Checks the binary form of a string list: a 16-bit count, then for each string a length byte and
 * its CP1251 characters. Strings are UTF-8 in memory, so saving and loading convert between the
 * two.
 */
#include "foundation/persistence/TListString.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Count 2, "Мир" in CP1251, "ab".
static const char* const GOLDEN = "02 00  03 CC E8 F0  02 61 62";

TEST(TListString, WritesCountAndCp1251Strings)
{
    TListString list;
    list.Add("Мир");
    list.Add("ab");
    MemoryStream out;
    list.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(HexBytes(GOLDEN)));

    TListString loaded;
    // Loading has to replace this entry, not append to it.
    loaded.Add("old");
    MemoryStream in(HexBytes(GOLDEN));
    loaded.LoadFromStream(in);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded[0], "Мир");
    EXPECT_EQ(loaded[1], "ab");
}

TEST(TListString, LongStringsComeBackCutTo255Characters)
{
    std::string latin(300, 'x');
    std::string cyrillic;
    for (int i = 0; i < 300; ++i)
        cyrillic += "ж";
    TListString list;
    list.Add(latin);
    list.Add(cyrillic);
    MemoryStream s;
    list.SaveToStream(s);
    s.SetPosition(0);
    TListString loaded;
    loaded.LoadFromStream(s);
    EXPECT_EQ(loaded[0], latin.substr(0, 255));
    // The length byte holds 255 at most, and the limit counts characters: 255 letters come back as
    // 510 bytes.
    EXPECT_EQ(loaded[1], cyrillic.substr(0, 255 * 2)); // two UTF-8 bytes each
}

TEST(TListString, ShortOrNegativeStreams)
{
    TListString list;
    list.Add("old");
    // FF FF is a count of -1; the old entry goes and the following bytes add none.
    MemoryStream negative(HexBytes("FF FF 03 61 62 63"));
    list.LoadFromStream(negative);
    EXPECT_EQ(list.Count(), 0);

    const std::string full = HexBytes(GOLDEN);
    MemoryStream cut(full.substr(0, full.size() - 1));
    EXPECT_THROW(list.LoadFromStream(cut), EReadError);
    // The complete first string stays although the second is cut short.
    EXPECT_EQ(list.Count(), 1);
}
