/*
 * Exercises a small command language for laying out survey points. A typed line is parsed into a
 * list of commands, the list is run on an edit object from its current vertex, and typed lines are
 * kept in a history that can also be loaded from a file. Parsing and running are checked by tables
 * of cases, so new behaviour is mostly a new row. X points north and Y east, and directions turn
 * clockwise from north: u90 adds to Y. The run tests parse their line first, so a parser failure
 * shows up there too.
 */
#include "tools/coordinates/KoordCommands.h"

#include "mapmodel/store/TEditObj.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Parsed directions and turns are in radians, so the expected values are written in degrees and
// multiplied by this.
constexpr double DEG = std::numbers::pi / 180;

struct ParseCase {
    const char* Name;
    const char* Line;
    std::vector<TKoordCommand> Expected;
};

class ParseKoordCommandsTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseKoordCommandsTable, ParsesTokens)
{
    const ParseCase& c = GetParam();
    TKoordCommandList list;
    ParseKoordCommands(c.Line, list);
    // A fatal check, because the loop below uses the same index for both lists and would read past
    // the shorter one.
    ASSERT_EQ(list.size(), c.Expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(int(list[i].Kind), int(c.Expected[i].Kind)) << "item " << i;
        EXPECT_NEAR(list[i].Value, c.Expected[i].Value, 1e-12) << "item " << i;
    }
}

const ParseCase PARSE_CASES[] = {
    {"Empty", "", {}},
    {"OnlyBlanks", "   ", {}},
    {"DegreesMinutes", "u45/30", {{KOORD_DIRECTION, 45.5 * DEG}}},
    {"DegreesMinutesSeconds", "u45/30/15", {{KOORD_DIRECTION, (45 + 30 / 60.0 + 15 / 3600.0) * DEG}}},
    {"TurnRightAndLeft", "u+30 U-45/30/30",
     {{KOORD_TURN, 30 * DEG}, {KOORD_TURN, -(45 + 30 / 60.0 + 30 / 3600.0) * DEG}}},
    {"NoBlanksNeeded", "10u90", {{KOORD_DISTANCE, 10}, {KOORD_DIRECTION, 90 * DEG}}},
    {"NegativeDistance", "-12.5", {{KOORD_DISTANCE, -12.5}}},
    {"Coordinates", "x100 Y200 xd-10.5 yd4.25",
     {{KOORD_X, 100}, {KOORD_Y, 200}, {KOORD_DX, -10.5}, {KOORD_DY, 4.25}}},
    {"OneBlankAfterX", "x 100", {{KOORD_X, 100}}},
    {"LayAndNoEffect", "*(=", {{KOORD_LAY, 0}, {KOORD_NONE, 0}, {KOORD_NONE, 0}}},
    {"BareKeyAtEndReadsZero", "u10 x", {{KOORD_DIRECTION, 10 * DEG}, {KOORD_X, 0}}},
};

// The Name of a case becomes part of the test name, so it must be unique within the table and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(KoordCommands, ParseKoordCommandsTable, testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(KoordCommands, ParseRejectsNumbersThatDoNotConvert)
{
    // A capital D is no increment: "D5" is then read as X's number; two
    // blanks leave a lone blank as the number; "," is no decimal separator.
    for (const char* line : {"xD5", "x  100", "10,5", "u45/3,0"}) {
        TKoordCommandList list;
        EXPECT_THROW(ParseKoordCommands(line, list), EConvertError) << line;
    }
}

TEST(KoordCommands, ParseRejectsCharacterThatIsNoCommand)
{
    struct Case {
        const char* Line;
        const char* Key;
        size_t ParsedBefore;
    };
    // ParsedBefore counts one item more than the valid commands, because the rejected character
    // has already added its own entry when the exception is raised: "10 u90 Жк" leaves 2 + 1 = 3.
    // Key is in lower case since the message names the character that way, also for Cyrillic.
    for (const Case& c : {Case{"Q", "q", 1}, Case{"10 u90 Жк", "ж", 3}, Case{"10 ;", ";", 2}}) {
        TKoordCommandList list;
        try {
            ParseKoordCommands(c.Line, list);
            ADD_FAILURE() << c.Line << " parsed";
        } catch (const EConvertError&) {
            // Handlers are tried in order, so the conversion error has to be picked out before the
            // general one. An unknown character must not be reported as a bad number.
            ADD_FAILURE() << c.Line << " raised a conversion error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Ошибка в синтаксисе строки!\n\rCимвол ") + c.Key + " не допустим!");
        }
        EXPECT_EQ(list.size(), c.ParsedBefore) << c.Line;
    }
}

// --- the run on an object -----------------------------------------------------

struct RunCase {
    const char* Name;
    std::vector<TDblPoint> Vertices;
    // Index of the vertex the traverse starts from, called P in the cases; Q is the vertex after
    // it.
    int Current;
    int Mode;
    const char* Line;
    std::vector<TDblPoint> Expected;
    // Enough for results that are round numbers. Cases whose expected values are given to four
    // decimals set 1e-4 instead.
    double Tolerance = 1e-9;
};

// The current vertex is set after the points are added, so the index refers to a finished list.
// Passing -1 gives an object without a start vertex.
std::unique_ptr<TEditObj> MakeObject(const std::vector<TDblPoint>& vertices, int current, int mode)
{
    auto obj = std::make_unique<TEditObj>();
    obj->SetKind(EDIT_CONTOUR);
    for (const TDblPoint& p : vertices)
        obj->AddPoint(p.X, p.Y);
    obj->SetCurrent(current);
    obj->SetEditMode(mode);
    return obj;
}

class RunKoordTraverseTable : public testing::TestWithParam<RunCase> {};

TEST_P(RunKoordTraverseTable, LaysVertices)
{
    const RunCase& c = GetParam();
    auto owner = MakeObject(c.Vertices, c.Current, c.Mode);
    TEditObj& obj = *owner;
    TKoordCommandList list;
    ParseKoordCommands(c.Line, list);
    EXPECT_TRUE(RunKoordTraverse(list, obj));
    ASSERT_EQ(obj.Count(), int(c.Expected.size()));
    for (int i = 0; i < obj.Count(); ++i) {
        EXPECT_NEAR(obj.GetX(i), c.Expected[size_t(i)].X, c.Tolerance) << "vertex " << i;
        EXPECT_NEAR(obj.GetY(i), c.Expected[size_t(i)].Y, c.Tolerance) << "vertex " << i;
    }
}

// P heads north towards Q; R and S close the square.
const std::vector<TDblPoint> SQUARE = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A distance d along direction a adds d*cos(a) to X and d*sin(a) to Y, and the first heading is
// that from P to Q. In TurnsCoordinatesAndPending it is 90, u+30 makes it 120, and 150 gives X =
// 5000 - 75 = 4925. Coordinates set a pending point, which is laid by * or by the next distance,
// and they leave the heading alone: the final 12 first lays (5189.5, 3304.25) and then goes on at
// 74.49 degrees. In insert mode Q is deleted at the end; in overwrite mode the laid points take
// the places of the vertices after P, going round to vertex 0.
const RunCase RUN_CASES[] = {
    // A closed textbook traverse from A, Q the direction mark after A.
    {"ClosedTraverse",
     {{1000, 1000}, {900, 1000}},
     0,
     EDIT_INSERT,
     "u25/2/51 137.28 u103/14/18 147.68 u185/43/34 128.79 u246/59/50 120.99 u317/32/36 115.05",
     {{1000, 1000},
      {1124.3698, 1058.1202},
      {1090.5508, 1201.8757},
      {962.4034, 1189.0259},
      {915.1234, 1077.6563},
      {1000.0059, 999.9938}},
     1e-4},
    {"TurnsCoordinatesAndPending",
     {{5000, 3000}, {5000, 3100}},
     0,
     EDIT_INSERT,
     "u+30 150 u-45/30/30 80.25 x5200 y3300 * xd-10.5 yd4.25 12",
     {{5000, 3000},
      {4925.0000, 3129.9038},
      {4946.4571, 3207.2320},
      {5200, 3300},
      {5189.5, 3304.25},
      {5192.7085, 3315.8131}},
     1e-4},
    {"EastThenSouth", SQUARE, 0, EDIT_INSERT, "u90 10 u180 10", {{0, 0}, {0, 10}, {-10, 10}, {10, 10}, {0, 10}}},
    {"TurnFromSide", SQUARE, 0, EDIT_INSERT, "u+90 10", {{0, 0}, {0, 10}, {10, 10}, {0, 10}}},
    {"CoordinatesLaid", SQUARE, 0, EDIT_INSERT, "x100 y200 *", {{0, 0}, {100, 200}, {10, 10}, {0, 10}}},
    // Q still goes, so the side P -> Q is simply dropped.
    {"PendingNotLaid", SQUARE, 0, EDIT_INSERT, "x100 y200", {{0, 0}, {10, 10}, {0, 10}}},
    {"PendingThenDistance", SQUARE, 0, EDIT_INSERT, "x100 y200 5",
     {{0, 0}, {100, 200}, {105, 200}, {10, 10}, {0, 10}}},
    {"NegativeDistanceGoesBack", SQUARE, 0, EDIT_INSERT, "-5", {{0, 0}, {-5, 0}, {10, 10}, {0, 10}}},
    {"LoneParenthesisDeletesMark", SQUARE, 1, EDIT_INSERT, "(", {{0, 0}, {10, 0}, {0, 10}}},
    // From the last vertex the traverse heads for vertex 0 and removes it.
    {"FromLastVertex", SQUARE, 3, EDIT_INSERT, "5", {{10, 0}, {10, 10}, {0, 10}, {0, 5}}},
    // A point has no direction to itself: north; the start vertex goes.
    {"OneVertexObject", {{7, 7}}, 0, EDIT_INSERT, "3 u90 4", {{10, 7}, {10, 11}}},
    // Overwriting replaced the vertices after P; none of the others goes,
    // also not from the last vertex (the first laid one would go).
    {"ReplaceModeKeepsVertices", SQUARE, 0, EDIT_OVERWRITE, "u90 10 10", {{0, 0}, {0, 10}, {0, 20}, {0, 10}}},
    {"ReplaceModeFromLastVertex", SQUARE, 3, EDIT_OVERWRITE, "u180 4 4", {{-4, 10}, {-8, 10}, {10, 10}, {0, 10}}},
};

INSTANTIATE_TEST_SUITE_P(KoordCommands, RunKoordTraverseTable, testing::ValuesIn(RUN_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(KoordCommands, TraverseCurrentVertexIsLastLaid)
{
    auto owner = MakeObject(SQUARE, 0, EDIT_INSERT);
    TEditObj& obj = *owner;
    TKoordCommandList list;
    ParseKoordCommands("u90 3 4", list);
    ASSERT_TRUE(RunKoordTraverse(list, obj));
    // Two points were laid after vertex 0, at indexes 1 and 2. The old vertex 1 is removed from
    // behind them, so the index of the current vertex still holds.
    EXPECT_EQ(obj.Current(), 2);
    EXPECT_DOUBLE_EQ(obj.GetY(2), 7);
}

TEST(KoordCommands, TraverseNeedsCommandsAndStartVertex)
{
    TKoordCommandList one{{KOORD_DISTANCE, 5}};
    TKoordCommandList none;
    auto empty = MakeObject({}, -1, EDIT_INSERT);
    EXPECT_FALSE(RunKoordTraverse(one, *empty));
    EXPECT_EQ(empty->Count(), 0);
    auto noCurrent = MakeObject(SQUARE, -1, EDIT_INSERT);
    EXPECT_FALSE(RunKoordTraverse(one, *noCurrent));
    // A refused run must leave the vertices alone, including the one after the start that a
    // successful run in insert mode deletes.
    EXPECT_EQ(noCurrent->Count(), 4);
    auto square = MakeObject(SQUARE, 0, EDIT_INSERT);
    EXPECT_FALSE(RunKoordTraverse(none, *square));
    EXPECT_EQ(square->Count(), 4);
}

// --- history ----------------------------------------------------------------------

std::vector<std::string> Entries(const TStringList& list)
{
    return list.Strings();
}

TEST(KoordCommands, HistoryPutsLineOnTopOnce)
{
    TStringList history;
    AddKoordCommandToHistory(history, "u90 10");
    AddKoordCommandToHistory(history, "x1 y2 *");
    AddKoordCommandToHistory(history, "x1 y2 *");
    EXPECT_EQ(Entries(history), (std::vector<std::string>{"x1 y2 *", "u90 10"}));
    // Equal regardless of case: the older spelling goes, the new one leads.
    AddKoordCommandToHistory(history, "U90 10");
    EXPECT_EQ(Entries(history), (std::vector<std::string>{"U90 10", "x1 y2 *"}));
    // An empty line is stored like any other entry; the history does not filter it out.
    AddKoordCommandToHistory(history, "");
    EXPECT_EQ(Entries(history), (std::vector<std::string>{"", "U90 10", "x1 y2 *"}));
}

TEST(KoordCommands, HistoryKeepsTwentyLines)
{
    TStringList history;
    for (int i = 1; i <= 21; ++i)
        AddKoordCommandToHistory(history, std::to_string(i));
    ASSERT_EQ(history.Count(), KOORD_HISTORY_SIZE);
    EXPECT_EQ(history[0], "21");
    // The newest line is at index 0, so adding 1 to 21 pushes "1" off the bottom and leaves "2" at
    // index 19.
    EXPECT_EQ(history[19], "2");
}

TEST(KoordCommands, LoadReadsListFromProgramFolder)
{
    TempDir dir;
    // The list is a global that outlives the test, so it is emptied before use and again at the
    // end.
    KoordCommandList.Clear();
    LoadKoordCommands(dir.Path());
    // A folder without the file is no error: the list stays empty and nothing is thrown.
    EXPECT_EQ(KoordCommandList.Count(), 0);
    // CR LF, LF and CR line ends; CP1251 text.
    WriteFileBytes(dir.File("ListCmd.txt"),
                   "u90 10\r\nx1 y2 *\n" + Utf8ToBytes("ход", CodePage::Ansi) + "\r(\r\n");
    // The folder must work with and without a closing slash.
    for (const std::string& folder : {dir.Path(), dir.Path() + "/"}) {
        KoordCommandList.Clear();
        LoadKoordCommands(folder);
        // CR LF counts as one line end, so no empty entries appear between the lines, and the one
        // that closes the file adds none either. The text comes out as UTF-8.
        EXPECT_EQ(Entries(KoordCommandList), (std::vector<std::string>{"u90 10", "x1 y2 *", "ход", "("}));
    }
    KoordCommandList.Clear();
}

} // namespace
