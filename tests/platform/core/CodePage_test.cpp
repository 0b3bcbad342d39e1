/*
 * Pins down the text and number helpers that the rest of the program reads and writes its files
 * with. Strings are UTF-8 in memory and pass through one of two single-byte Cyrillic pages on
 * their way to bytes, so the first tests fix that mapping in both directions. The number tests fix
 * rounding, range errors and the spelling of numbers as text. The path tests resolve names stored
 * with backslashes against a temporary folder, and the list test takes one list through sorted and
 * unsorted use, where the order of the calls matters.
 */
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Path.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

TEST(CodePage, RoundTripsEveryByteOfBothPages)
{
    // Holds every byte value once, zero included. If two bytes of a page shared a character, or
    // one had none, the way back could not restore the string.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (CodePage cp : {CodePage::Ansi, CodePage::Oem})
        EXPECT_EQ(Utf8ToBytes(BytesToUtf8(all, cp), cp), all);
}

TEST(CodePage, CyrillicBytesOfEachPage)
{
    // The same five characters differ between the pages except for the blank: Ё is a8 in one and
    // f0 in the other, я is ff against ef.
    EXPECT_EQ(ToHex(Utf8ToBytes("Ёё Яя", CodePage::Ansi)), "a8 b8 20 df ff");
    EXPECT_EQ(ToHex(Utf8ToBytes("Ёё Яя", CodePage::Oem)), "f0 f1 20 9f ef");
    // Each character takes three bytes in UTF-8, yet the result is two question marks: the
    // replacement is made per character, not per byte.
    EXPECT_EQ(Utf8ToBytes("€→", CodePage::Oem), "??");
}

TEST(CodePage, CaseMappingCoversCyrillic)
{
    EXPECT_EQ(AnsiUpperCase("улица Ленина, ёлка"), "УЛИЦА ЛЕНИНА, ЁЛКА");
    EXPECT_EQ(AnsiLowerCase("ДОМ"), "дом");
    EXPECT_TRUE(AnsiSameText("Карта.MAP", "карта.map"));
    // With case ignored the first difference is в before г. A plain byte comparison would stop at
    // the first letter and put the capital А first, giving the opposite sign.
    EXPECT_LT(AnsiCompareText("абв", "АБГ"), 0);
    // The text is seven bytes long, two for each Cyrillic letter and one for the digit; length and
    // cutting count characters, so a letter is never split.
    EXPECT_EQ(Utf8Length("Дом1"), 4u);
    EXPECT_EQ(Utf8Left("Дом1", 2), "До");
}

TEST(Numbers, RoundsHalvesToEvenAndChecksRange)
{
    struct Case {
        double In;
        int Out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.49999, 0}, {1.5000001, 2}, {-0.5, 0}};
    // Exact halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4, and the sign makes
    // no difference to the size of the result.
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.In), c.Out) << c.In;
    EXPECT_THROW(RoundToInt(3e9), ERangeError);
    // NaN compares false with both limits, so a check written as "below the minimum or above the
    // maximum" would let it through.
    EXPECT_THROW(RoundToInt(std::nan("")), ERangeError);
    EXPECT_EQ(TruncToInt(-2.7), -2);
    EXPECT_THROW(CheckedDiv(5, 0), ERangeError);
    // The clamped form stops at the nearest int limit where RoundToInt raises an error.
    EXPECT_EQ(RoundClamped(1e12), 2147483647);
}

TEST(TextUtils, NumbersUseTheCLocaleForms)
{
    EXPECT_EQ(FloatToStr(12.5), "12.5");
    // The exponent is written without a plus sign or leading zeros. Small numbers stay in plain
    // form down to 0.0001 and switch to an exponent at 1e-5.
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(1e-5), "1E-5");
    EXPECT_EQ(FloatToStr(0.0001), "0.0001");
    EXPECT_EQ(FloatToStr(-3), "-3");
    EXPECT_DOUBLE_EQ(StrToFloat(" 12.5 "), 12.5);
    EXPECT_THROW(StrToFloat("12,5"), EConvertError);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0xFF0000"), 0xFF0000);
    EXPECT_EQ(StrToInt("-12"), -12);
    EXPECT_THROW(StrToInt("12a"), EConvertError);
    EXPECT_EQ(FormatThousands(1234567.891, 2), "1 234 567.89");
    EXPECT_EQ(Format("%5.2f", 3.14159), " 3.14");
}

// Magnitudes far beyond the int range, with a sign, are refused without
// overflowing on the way (the largest once negated a 64-bit value).
TEST(TextUtils, IntegerTextsAtAndBeyondTheRange)
{
    struct Case {
        const char* Text;
        bool Valid;
        int Value;
    };
    // Hexadecimal text may fill all 32 bits, so $FFFFFFFF is the bit pattern of -1. The long rows
    // are chosen to wrap in 64 bits: negating 18446744073709551615 would leave 1, and
    // 18446744073709551616 would become 0, both of which look like good ints.
    const Case cases[] = {
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483647", true, std::numeric_limits<int>::max()},
        {"$FFFFFFFF", true, -1},
        {"-$80000000", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"-$8000000000000000", false, 0},
        {"-9223372036854775808", false, 0},
        {"-18446744073709551615", false, 0},
        {"-$FFFFFFFFFFFFFFFF", false, 0},
        {"18446744073709551616", false, 0},
    };
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(TryStrToInt(c.Text, value), c.Valid) << c.Text;
        if (c.Valid)
            EXPECT_EQ(value, c.Value) << c.Text;
    }
}

TEST(Path, NamePartsAcceptBothSeparators)
{
    EXPECT_EQ(FileNamePart("C:\\maps\\town.map"), "town.map");
    EXPECT_EQ(FileNamePart("C:town.map"), "town.map");
    EXPECT_EQ(FolderPart("C:\\maps\\town.map"), "C:\\maps\\");
    // The dot belongs to the folder name, so the search for an extension must stop at the last
    // separator.
    EXPECT_EQ(ExtensionPart("/a.b/town"), "");
    EXPECT_EQ(ExtensionPart("town.map"), ".map");
    EXPECT_EQ(ChangeExtension("d:\\x\\settings.exe", ".ini"), "d:\\x\\settings.ini");
}

TEST(Path, StoredNamesResolveInTheMapFolderWithoutRegardToCase)
{
    TempDir dir;
    std::string sub = dir.Path() + "/Layers";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    WriteFileBytes(sub + "/Roads.&qz", "x");
    // Folder and file are both matched without case, and the result carries the spelling found on
    // disk.
    EXPECT_EQ(ResolveStoredPath("layers\\ROADS.&QZ", dir.Path()), sub + "/Roads.&qz");
    // An absolute Windows name that does not exist here falls back to the map folder.
    WriteFileBytes(dir.File("town.map"), "x");
    // Only the last part, Town.map, is looked for in the map folder; the old folders are dropped.
    EXPECT_EQ(ResolveStoredPath("C:\\old\\place\\Town.map", dir.Path()), dir.Path() + "/town.map");
    // A missing file gives the first candidate, in this system's form.
    EXPECT_EQ(ResolveStoredPath("new\\a.dat", dir.Path()), dir.Path() + "/new/a.dat");
    // The exact name alone: matched without regard to case, never the fall-back.
    EXPECT_EQ(ExactStoredPath("layers\\ROADS.&QZ", dir.Path()), sub + "/Roads.&qz");
    // The town.map written above would satisfy the fall-back, so this shows that it is not used:
    // the drive is dropped and the slashes are turned, nothing more.
    EXPECT_EQ(ExactStoredPath("C:\\old\\place\\Town.map", dir.Path()), "/old/place/Town.map");
    EXPECT_EQ(ExactStoredPath("", dir.Path()), "");
}

TEST(TStringList, SortedListAppliesDuplicates)
{
    TStringList l;
    l.SetSorted(true);
    l.Add("b");
    l.Add("A");
    // The list is A, b at this point, and "a" equals "A" without case, hence index 0.
    EXPECT_EQ(l.Add("a"), 0); // ignored, index of the existing one
    EXPECT_EQ(l.Count(), 2);
    l.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(l.Add("B"), EStringListError);
    // "c" is no duplicate; inserting at a chosen position is refused because it could break the
    // sort order.
    EXPECT_THROW(l.Insert(0, "c"), EStringListError);
    EXPECT_THROW(l.Get(5), EStringListError);
    // Sorting goes off before the text is set, since a sorted list would put "three" ahead of
    // "two".
    l.SetSorted(false);
    l.SetText("one\r\ntwo\nthree");
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Text(), "one\r\ntwo\r\nthree\r\n");
}

TEST(TextUtils, DisplayLineBreaksTurnsEveryStoredBreakIntoOne)
{
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"a\rb", "a\nb"},
        {"a\r\nb", "a\nb"},
        {"a\n\rb", "a\nb"},           // the LF-CR pairs of older messages
        {"a\n\r\n\rb", "a\n\nb"},     // two pairs, two breaks
        {"a\r\n\r\nb", "a\n\nb"},
        {"a\n\nb", "a\n\nb"},
        {"a\r\rb", "a\n\nb"},
        {"\r", "\n"},
        {"plain", "plain"},
    };
    // Pairs are taken from the left: LF CR LF CR is two breaks, whereas joining the CR LF in the
    // middle would make three. The failure message shows hex because the breaks themselves would
    // not be visible.
    for (const Case& c : cases)
        EXPECT_EQ(DisplayLineBreaks(c.In), c.Out) << ToHex(c.In);
}
