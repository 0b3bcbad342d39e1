/*
 * Checks the fixed-size stored form of a font description and its default values. A hand-written
 * record is read, compared field by field and written back, and the bytes must match. Names are
 * held as UTF-8 in memory but stored in Windows-1251.
 */
#include "foundation/drawing/TFontDesc.h"

#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {
// "Times", 12, bold and underline, red text on white, opaque.
std::string StoredTimes()
{
    // The name field takes 130 bytes: a length byte, five letters and 124 zeros. The other 18 hold
    // the height in two bytes, the style, two colours and the transparency flag; three zeros
    // follow the style and the flag.
    return HexBytes("05 54 69 6d 65 73") + std::string(124, '\0') +
           HexBytes("0c 00  05  00 00 00  ff 00 00 00  ff ff ff 00  00  00 00 00");
}
} // namespace

TEST(TFontDesc, StoredRecordRoundTrips)
{
    // Guards the hand-written record itself; with a wrong length the checks below would mislead.
    ASSERT_EQ(StoredTimes().size(), TFontDesc::STORED_SIZE);
    MemoryStream in(StoredTimes());
    TFontDesc desc = TFontDesc::ReadFrom(in);
    EXPECT_EQ(desc.FontName, "Times");
    EXPECT_EQ(desc.FontHeight, 12);
    EXPECT_EQ(desc.FontStyle, 5);
    EXPECT_EQ(desc.ColorText, 0x0000FF);
    EXPECT_EQ(desc.ColorFon, 0xFFFFFF);
    EXPECT_EQ(desc.fTrans, 0);
    MemoryStream out;
    desc.WriteTo(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(StoredTimes()));
}

TEST(TFontDesc, CyrillicNameAndShortRecord)
{
    TFontDesc desc = DefaultFontDesc();
    desc.FontName = "Шрифт";
    MemoryStream out;
    desc.WriteTo(out);
    ASSERT_EQ(out.Size(), 148);
    // The length byte counts Windows-1251 bytes, 5 here, where UTF-8 would need 10.
    EXPECT_EQ(ToHex(out.Bytes().substr(0, 6)), "05 d8 f0 e8 f4 f2");
    MemoryStream in(out.Bytes());
    EXPECT_EQ(TFontDesc::ReadFrom(in), desc);

    // One byte less than a full record must raise an error, not give a half-filled description.
    MemoryStream shortStream(out.Bytes().substr(0, 147));
    EXPECT_THROW(TFontDesc::ReadFrom(shortStream), EReadError);
}

TEST(TFontDesc, DefaultDescription)
{
    const TFontDesc& d = DefaultFontDesc();
    EXPECT_EQ(d.FontName, "Arial");
    EXPECT_EQ(d.FontHeight, 10);
    EXPECT_EQ(d.FontStyle, 0);
    EXPECT_EQ(d.ColorText, 0);
    EXPECT_EQ(d.ColorFon, 0xFFFFFF);
    EXPECT_EQ(d.fTrans, 1);
}
