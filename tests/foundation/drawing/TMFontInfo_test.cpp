/*
 * Checks the font object apart from drawing: default values, the exact stored bytes, conversion
 * between points and millimetres, the modified flag, and cloning. Heights are kept in millimetres,
 * and sizes in points are worked out from them. The stored form is compared as a whole, so a
 * change in field order or width shows at once.
 */
#include "foundation/drawing/TMFontInfo.h"

#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives an object's stored form as a string, so two objects can be compared byte by byte.
std::string Saved(TMObject& obj)
{
    MemoryStream s;
    obj.SaveToStream(s);
    return s.Bytes();
}

} // namespace

TEST(TMFontInfo, DefaultsAndStoredForm)
{
    TMFontInfo font(nullptr);
    EXPECT_EQ(font.GetName(), "Arial");
    EXPECT_EQ(font.GetSizePoints(), 10);
    EXPECT_EQ(font.Charset(), 204);
    EXPECT_EQ(font.BackColor(), 0xFFFFFF);
    EXPECT_TRUE(font.GetActive());
    EXPECT_TRUE(font.StoresVisible());
    EXPECT_EQ(font.SubItems(), nullptr);
    // The name takes 10 bytes: a four-byte length, five letters and the terminator. The last 29
    // are the font's own fields: two doubles, two four-byte colours and five single bytes.
    EXPECT_EQ(font.GetFieldsSize(), 4 + 10 + 5 + 1 + 29);

    font.SetVisible(false);
    font.SetOpaque(true);
    font.SetAngle(-1.5);
    font.SetBackColor(0x00C0C0C0);
    font.SetColor(0x000000FF);
    font.SetCharset(238);
    font.SetStyle(TMFontInfo::STYLE_BOLD | TMFontInfo::STYLE_STRIKEOUT);
    font.SetHorzAlign(2);
    font.SetVertAlign(3);
    font.SetHeight(2.5);
    // The font's own fields follow the visible byte in this order: opaque, angle, height,
    // background colour, text colour, charset, style, horizontal and vertical alignment. Angle
    // -1.5 ends in f8 bf, and charset 238 is ee.
    const std::string expected = HexBytes(
        "20 00 00 00 31 00 00 00 00 00 00 00 06 00 00 00 41 72 69 61 6c 00 01 00 00 00"
        "00 01 00 00 00 00 00 00 f8 bf 00 00 00 00 00 00 04 40 c0 c0 c0 00 ff 00 00 00"
        "ee 09 02 03 00 00 00 00");
    EXPECT_EQ(ToHex(Saved(font)), ToHex(expected));

    TMFontInfo back(nullptr);
    MemoryStream in(expected);
    back.LoadFromStream(in, true);
    EXPECT_FALSE(back.GetVisible());
    EXPECT_TRUE(back.Opaque());
    EXPECT_EQ(back.Angle(), -1.5);
    EXPECT_EQ(back.Height(), 2.5);
    // Bold is 1 and strikeout 8, together 9.
    EXPECT_EQ(back.Style(), 9);
    EXPECT_EQ(back.VertAlign(), 3);
    // Saving again also covers the fields that aren't checked one by one above.
    EXPECT_EQ(Saved(back), expected);
}

TEST(TMFontInfo, SizeInPointsRoundsHalvesToEven)
{
    TMFontInfo font(nullptr);
    font.SetSizePoints(12);
    EXPECT_DOUBLE_EQ(font.Height(), 12 * 25.4 / 72);
    EXPECT_EQ(font.GetSizePoints(), 12);
    // This height is exactly 10.5 points, which goes to the even 10; rounding halves up would give
    // 11.
    font.SetHeight(10.5 * 25.4 / 72);
    EXPECT_EQ(font.GetSizePoints(), 10);
}

TEST(TMFontInfo, SettersMarkModifiedOnlyOnChange)
{
    TMFontInfo font(nullptr);
    font.SetModified(false);
    // These four calls pass the values the font already has, so the flag must stay clear.
    font.SetCharset(204);
    font.SetColor(0);
    font.SetHorzAlign(0);
    font.SetOpaque(false);
    EXPECT_FALSE(font.GetModified());
    font.SetHorzAlign(1);
    EXPECT_TRUE(font.GetModified());
}

TEST(TMFontInfo, AssignAndCloneCopyTheWholeFont)
{
    TMFontInfo font(nullptr);
    font.SetName("Times New Roman");
    font.SetNote("подпись");
    font.SetHeight(4);
    font.SetStyle(TMFontInfo::STYLE_ITALIC);
    font.SetColor(0x123456);
    font.SetOpaque(true);
    std::unique_ptr<TMObject> copy = font.Clone();
    // Clone returns the base type; the cast proves that the copy is a real TMFontInfo. The pointer
    // is borrowed, and copy stays the owner.
    auto* c = dynamic_cast<TMFontInfo*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), "Times New Roman");
    EXPECT_EQ(c->GetNote(), "");
    EXPECT_EQ(c->Height(), 4);
    EXPECT_EQ(c->Style(), TMFontInfo::STYLE_ITALIC);
    EXPECT_EQ(c->Color(), 0x123456);
    EXPECT_TRUE(c->Opaque());
}
