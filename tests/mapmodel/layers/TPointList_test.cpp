/*
 * Checks a list of named points read from a text file, with a status code and message describing
 * how the reading went. The first line holds a count, and each further line a name in a
 * fixed-width column followed by three numbers. Points are inserted in name order, which the
 * lookup by name and the tests' indexes rely on.
 */
#include "mapmodel/layers/TLayerGeoPoint.h"
#include "mapmodel/layers/TPointList.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Loaded {
    TempDir Dir;
    TPointList List;
};

// Loading returns nothing, so the tests ask the list for its status afterwards.
void Load(Loaded& l, const std::string& bytes)
{
    WriteFileBytes(l.Dir.File("points.txt"), bytes);
    l.List.LoadFromFile(l.Dir.File("points.txt"));
}

std::vector<std::string> Names(const TPointList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.GetPoint(i).Name);
    return names;
}

} // namespace

// The count only has to be a number other than zero: it says 2 here and five points are read.
// Blank lines are skipped, and text after the height is ignored.
TEST(TPointList, ReadsEveryLineWhateverTheCountSays)
{
    Loaded l;
    Load(l, "2 points of the survey\r\n"
            "P1       100.00   200.00  15.5 first\r\n"
            "P2       101.00   201.00   0\r\n"
            "\r\n"
            "P3       102      202     1\r\n"
            "P4       103      203     2   comment\r\n"
            "P5       104.5    204.5   3\r\n");
    EXPECT_EQ(l.List.StatusCode(), POINTS_OK);
    ASSERT_EQ(l.List.Count(), 5);
    const TLayerGeoPoint& p1 = l.List.GetPoint(0);
    EXPECT_EQ(p1.Name, "P1");
    EXPECT_EQ(p1.X, 100);
    EXPECT_EQ(p1.Y, 200);
    EXPECT_EQ(p1.Height, 15.5);
    EXPECT_EQ(p1.Value1, 0);
    EXPECT_EQ(p1.Value3, 0);
    EXPECT_EQ(l.List.GetPoint(4).X, 104.5);
}

// Points read before a bad line are kept and reading ends there, so the case with the bad third
// line leaves two points though a fourth line is valid. An unreadable count is treated like zero.
TEST(TPointList, StatusOfBrokenFiles)
{
    struct Case {
        const char* Label;
        std::string Bytes;
        int16_t Code;
        std::string Text;
        int Points;
    };
    const Case cases[] = {
        {"empty file", "", POINTS_EMPTY, "Пустой файл!!!", 0},
        {"count zero", "0\r\nP1 1 2 3\r\n", POINTS_EMPTY, "Файл не содержит точек!", 0},
        {"count unreadable", "points\r\nP1 1 2 3\r\n", POINTS_EMPTY, "Файл не содержит точек!", 0},
        {"third point line bad", "3\r\nA        1 2 3\r\nB        1 2 3\r\nC        1 x 3\r\nD        1 2 3\r\n",
         POINTS_BAD_POINT, "Ошибка считывания точки 3", 2},
        {"height missing", "1\nA        1 2\n", POINTS_BAD_POINT, "Ошибка считывания точки 1", 0},
        // The ninth character shifts into the numbers.
        {"name of ten characters", "1\nReper_No5a 100 200 10\n", POINTS_BAD_POINT, "Ошибка считывания точки 1", 0},
    };
    for (const Case& c : cases) {
        Loaded l;
        Load(l, c.Bytes);
        EXPECT_EQ(l.List.StatusCode(), c.Code) << c.Label;
        EXPECT_EQ(l.List.StatusText(), c.Text) << c.Label;
        EXPECT_EQ(l.List.Count(), c.Points) << c.Label;
    }
    Loaded missing;
    missing.List.LoadFromFile(missing.Dir.File("none.txt"));
    EXPECT_EQ(missing.List.StatusCode(), POINTS_FILE_NOT_FOUND);
    EXPECT_EQ(missing.List.StatusText(), "Файл " + missing.Dir.File("none.txt") + " не найден");
}

TEST(TPointList, NamesAreOemTrimmedAndSortedInAnsiByteOrder)
{
    // CP866 names: "ё" F1, "я" EF, "№" FC, "а" A0 (blanks around it), "Т1"
    // 92 31. The CP1251 order is ё B8 < № B9 < Т D2 < а E0 < я FF, which
    // the UTF-8 byte order would not give (Т D0 A2 < а D0 B0 < я D1 8F <
    // ё D1 91 < № E2 84 96).
    Loaded l;
    // Padding brings every name to nine bytes before the numbers, for example 1 + 8 or 4 + 5,
    // because the columns are fixed.
    Load(l, "5\r\n" + HexBytes("F1") + "        1 1 0\r\n" + HexBytes("EF") + "        2 2 0\r\n" +
                HexBytes("FC") + "        3 3 0\r\n" + HexBytes("20 20 A0 20") + "     4 4 0\r\n" +
                HexBytes("92 31") + "       5 5 0\r\n");
    ASSERT_EQ(l.List.StatusCode(), POINTS_OK) << l.List.StatusText();
    EXPECT_EQ(Names(l.List), (std::vector<std::string>{"ё", "№", "Т1", "а", "я"}));
}

TEST(TPointList, EqualNamesPutTheLaterPointFirst)
{
    Loaded l;
    Load(l, "3\nB        1 1 0\nA        2 2 0\nA        3 3 0\n");
    ASSERT_EQ(l.List.Count(), 3);
    EXPECT_EQ(Names(l.List), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_EQ(l.List.GetPoint(0).X, 3);
    EXPECT_EQ(l.List.GetPoint(1).X, 2);
    // The index is that of the first name not less than the given one. The second A therefore went
    // in at 0 and pushed the earlier one to 1, while AA belongs after both, at 2.
    EXPECT_EQ(l.List.FindInsertIndex("A"), 0);
    EXPECT_EQ(l.List.FindInsertIndex("AA"), 2);
    EXPECT_EQ(l.List.FindInsertIndex("C"), 3);
}

TEST(TPointList, NearestPointStrictlyWithinTheRadius)
{
    Loaded l;
    Load(l, "3\nA        0 0 0\nB        10 0 0\nC        0 3 0\n");
    EXPECT_EQ(l.List.FindNearest(5, 1, 1)->Name, "A");
    // A at 2.5 and C at 0.5 are both within the radius of 5, and the nearer one wins.
    EXPECT_EQ(l.List.FindNearest(5, 0, 2.5)->Name, "C");
    EXPECT_EQ(l.List.FindNearest(4, 6, 0), nullptr); // B lies exactly 4 away
    EXPECT_EQ(l.List.FindNearest(4.01, 6, 0)->Name, "B");
}

TEST(TPointList, PointStreamForm)
{
    TLayerGeoPoint p;
    p.Name = "Т1";
    p.X = 1;
    p.Y = 2;
    p.Height = 3;
    p.Value3 = 7;
    MemoryStream stream;
    p.SaveToStream(stream);
    // The name takes a fixed 32 bytes whatever its length, followed by five values of 8 bytes and
    // one of 4, 76 in all.
    EXPECT_EQ(stream.Bytes().size(), 32u + 5 * 8 + 4);
    // The length byte 2 comes first, then the name in CP1251, where Т is the single byte D2; in
    // UTF-8 the name would take three bytes.
    EXPECT_EQ(ToHex(stream.Bytes().substr(0, 3)), "02 d2 31");
    stream.SetPosition(0);
    TLayerGeoPoint q;
    q.LoadFromStream(stream);
    EXPECT_EQ(q.Name, "Т1");
    EXPECT_EQ(q.Height, 3);
    EXPECT_EQ(q.Value3, 7);
}
