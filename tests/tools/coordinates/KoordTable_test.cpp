/*
 * Drives the coordinate table without a window: a test binds an edit object, types into cells and
 * checks both the cell texts and the vertices. Row 0 is the header and row n shows vertex n - 1
 * together with the side that leaves it. Column 0 is the number, 1 and 2 are X and Y, 3 is the
 * length or radius depending on the mode, and 4 to 6 are the direction in degrees, minutes and
 * seconds. Edits go from cell to object on commit, after which the dependent cells are rewritten.
 * Changes made directly to the object show after a refill or an update of the current row.
 */
#include "tools/coordinates/KoordTable.h"

#include "foundation/survey/AreaText.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/TextUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Pt {
    double X;
    double Y;
};

// An empty object has no vertex 0 to be current, so pass -1 for it in place of the default.
std::unique_ptr<TEditObj> MakeObj(uint8_t kind, const std::vector<Pt>& points, int current = 0)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(kind);
    for (const Pt& p : points)
        obj->AddPoint(p.X, p.Y);
    obj->SetCurrent(current);
    return obj;
}

// A 10 m square, X north and Y east: north, east, south, west sides.
const std::vector<Pt> SQUARE = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class KoordTableTest : public ::testing::Test {
protected:
    void Bind(std::unique_ptr<TEditObj> obj, int mode = KOORD_MODE_LENGTH)
    {
        Obj = std::move(obj);
        // The assignment above has just destroyed any object bound before, so the table must get
        // the new pointer before it is used again. Filling comes last because column 3 depends on
        // the mode.
        Table.SetObject(Obj.get());
        Table.SetMode(mode);
        Table.FillRows();
    }
    // Imitates a user who edits a cell and leaves it. The result tells whether the commit accepted
    // the text.
    bool Type(int row, int col, const std::string& text)
    {
        Table.SetCell(row, col, text);
        return Table.CommitCell(row, col);
    }

    KoordTable Table;
    // Owns the bound object; the table is given a plain pointer to it.
    std::unique_ptr<TEditObj> Obj;
};

TEST_F(KoordTableTest, FillShowsSidesWithTheClosingSideForLinesToo)
{
    Bind(MakeObj(EDIT_LINE, {{0, 0}, {3, 4}, {3, 10}}));
    // The header plus one row for each of the three vertices.
    ASSERT_EQ(Table.RowCount(), 4);
    EXPECT_EQ(Table.Cell(2, 0), "2");
    EXPECT_EQ(Table.Cell(2, 1), "3.00");
    EXPECT_EQ(Table.Cell(2, 2), "4.00");
    EXPECT_EQ(Table.Cell(1, 3), "5.00");
    EXPECT_EQ(Table.Cell(2, 3), "6.00");
    EXPECT_EQ(Table.Cell(2, 4), "90");
    // The last row of a line still shows the side back to vertex 0.
    EXPECT_EQ(Table.Cell(3, 3), Format("%.2f", std::hypot(3.0, 10.0)));
    // The side from (3, 10) back to (0, 0) points south-west: 180 + atan(10 / 3) = 253.3 degrees,
    // and this cell takes the whole degrees.
    EXPECT_EQ(Table.Cell(3, 4), "253");

    Bind(MakeObj(EDIT_LINE, {{0, 0}, {3, 4}}), KOORD_MODE_XY);
    // In this mode the length cells stay empty, though the header still names the length.
    EXPECT_EQ(Table.Cell(1, 3), "");
    EXPECT_EQ(Table.Header(3), " Длина");
    Table.SetMode(KOORD_MODE_RADIUS);
    EXPECT_EQ(Table.Header(3), " Радиус");
}

TEST_F(KoordTableTest, DirectionsRoundToTheShownSecondsBeforeCarrying)
{
    // A bearing just short of 46 degrees shows as 46 0 0.00, never as
    // 45 59 60.00; one a little smaller keeps its minutes.
    const double bearing = (45 + 59.0 / 60 + 59.996 / 3600) * M_PI / 180;
    // 59.7 minutes are 59 minutes and 42 seconds, so nothing carries here. In the bearing above,
    // 59.996 seconds become 60.00 at two decimals and carry through the minutes into the degrees.
    const double smaller = (45 + 59.7 / 60) * M_PI / 180;
    Bind(MakeObj(EDIT_LINE, {{0, 0}, {100 * std::cos(bearing), 100 * std::sin(bearing)},
                             {100 * std::cos(bearing) + 100 * std::cos(smaller),
                              100 * std::sin(bearing) + 100 * std::sin(smaller)}}));
    EXPECT_EQ(Table.Cell(1, 4), "46");
    EXPECT_EQ(Table.Cell(1, 5), "0");
    EXPECT_EQ(Table.Cell(1, 6), "0.00");
    EXPECT_EQ(Table.Cell(2, 4), "45");
    EXPECT_EQ(Table.Cell(2, 5), "59");
    EXPECT_EQ(Table.Cell(2, 6), "42.00");
}

TEST_F(KoordTableTest, TypingIntoTheEmptyRowAppendsAVertex)
{
    Bind(MakeObj(EDIT_CONTOUR, {}, -1));
    // Without vertices the table still offers one empty row below the header to type into.
    ASSERT_EQ(Table.RowCount(), 2);
    EXPECT_FALSE(Table.RowHasText(1));
    EXPECT_TRUE(Type(1, 1, "125.5"));
    ASSERT_EQ(Obj->Count(), 1);
    EXPECT_DOUBLE_EQ(Obj->GetX(0), 125.5);
    // The coordinate that was not typed becomes 0 in the new vertex.
    EXPECT_DOUBLE_EQ(Obj->GetY(0), 0);

    // A second new row appends its own vertex, even at the same (0, 0).
    Obj->SetX(0, 0);
    Table.FillRows();
    Table.AppendEmptyRow();
    EXPECT_TRUE(Type(2, 2, "7"));
    ASSERT_EQ(Obj->Count(), 2);
    EXPECT_DOUBLE_EQ(Obj->GetY(1), 7);
}

TEST_F(KoordTableTest, ACellThatDoesNotConvertIsRestored)
{
    Bind(MakeObj(EDIT_CONTOUR, SQUARE));
    struct Case {
        int Col;
        const char* Text;
        const char* Restored;
    } cases[] = {
        {1, "12,5", "10.00"},  // the decimal separator is "."
        {2, "1-2", "0.00"},
        {3, "--", "10.00"},
        {6, "5,5", "5,5"}, // seconds change nothing and keep the text
    };
    for (const Case& c : cases) {
        // Refilled each time, so that text left by the case before, such as the kept seconds, does
        // not affect the next one.
        Table.FillRows();
        EXPECT_FALSE(Type(2, c.Col, c.Text)) << c.Text;
        EXPECT_EQ(Table.Cell(2, c.Col), c.Restored) << c.Text;
    }
    EXPECT_DOUBLE_EQ(Obj->GetX(1), 10);
    EXPECT_DOUBLE_EQ(Obj->GetY(1), 0);
    // Vertex 2 is the far end of the side in row 2; a rejected length must not have moved it.
    EXPECT_DOUBLE_EQ(Obj->GetX(2), 10);
}

TEST_F(KoordTableTest, EditingCoordinatesRewritesBothSidesOfTheVertex)
{
    Bind(MakeObj(EDIT_CONTOUR, SQUARE));
    // Vertex 0 moves: its own side and the closing side of the last row.
    EXPECT_TRUE(Type(1, 2, "-5"));
    EXPECT_DOUBLE_EQ(Obj->GetY(0), -5);
    EXPECT_EQ(Table.Cell(1, 3), Format("%.2f", std::hypot(10.0, 5.0)));
    // Row 4 is the side from (0, 10) back to vertex 0, now at (0, -5), so its length grows from 10
    // to 15. Row 2 does not touch vertex 0 and keeps its 10.
    EXPECT_EQ(Table.Cell(4, 3), "15.00");
    EXPECT_EQ(Table.Cell(2, 3), "10.00");
}

TEST_F(KoordTableTest, EditingALengthMovesTheNextVertexAlongTheSide)
{
    Bind(MakeObj(EDIT_CONTOUR, SQUARE));
    // The side keeps its start and direction, so vertex 1 slides north from X = 10 to 25. Row 2
    // starts at that vertex, so its coordinates and length change as well.
    EXPECT_TRUE(Type(1, 3, "25"));
    EXPECT_NEAR(Obj->GetX(1), 25, 1e-9);
    EXPECT_NEAR(Obj->GetY(1), 0, 1e-9);
    EXPECT_EQ(Table.Cell(2, 1), "25.00");
    EXPECT_EQ(Table.Cell(2, 3), Format("%.2f", std::hypot(15.0, 10.0)));

    // The last row's side runs back to vertex 0, which therefore moves.
    Bind(MakeObj(EDIT_CONTOUR, SQUARE));
    // From (0, 10) towards (0, 0), 4 m end at (0, 6). Row 1 shows vertex 0 and must follow,
    // although the edit was made in row 4.
    EXPECT_TRUE(Type(4, 3, "4"));
    EXPECT_NEAR(Obj->GetX(0), 0, 1e-9);
    EXPECT_NEAR(Obj->GetY(0), 6, 1e-9);
    EXPECT_EQ(Table.Cell(1, 2), "6.00");
    EXPECT_EQ(Table.Cell(1, 3), Format("%.2f", std::hypot(10.0, 6.0)));
}

TEST_F(KoordTableTest, RadiusModeSetsAndClearsTheArc)
{
    Bind(MakeObj(EDIT_LINE, SQUARE), KOORD_MODE_RADIUS);
    EXPECT_TRUE(Type(2, 3, "12.5"));
    EXPECT_DOUBLE_EQ(Obj->GetArcValue(1), 12.5);
    Table.FillRows();
    EXPECT_EQ(Table.Cell(2, 3), "12.50");
    // A radius of 0 means no arc, so typing it removes the one set above.
    EXPECT_TRUE(Type(2, 3, "0"));
    EXPECT_DOUBLE_EQ(Obj->GetArcValue(1), 0);
}

TEST_F(KoordTableTest, UpdateCurrentRowAtVertexZeroRewritesTheClosingSide)
{
    Bind(MakeObj(EDIT_CONTOUR, SQUARE, 0));
    // Changes the object behind the table's back, so the cells are out of date until the update
    // below.
    Obj->SetY(0, -5);
    // Returns the row it rewrote, the current vertex plus one, or -1 when no vertex is current.
    EXPECT_EQ(Table.UpdateCurrentRow(), 1);
    EXPECT_EQ(Table.Cell(1, 2), "-5.00");
    EXPECT_EQ(Table.Cell(4, 3), "15.00");
    EXPECT_EQ(Table.Cell(4, 4), "270");
    // Other rows stay as they were filled.
    EXPECT_EQ(Table.Cell(3, 3), "10.00");

    Obj->SetCurrent(-1);
    EXPECT_EQ(Table.UpdateCurrentRow(), -1);
}

TEST_F(KoordTableTest, NewRowsAppendAndGoAgain)
{
    Bind(MakeObj(EDIT_LINE, {{1, 1}}));
    Table.AppendEmptyRow();
    ASSERT_EQ(Table.RowCount(), 3);
    EXPECT_EQ(Table.Cell(2, 0), "2");
    Table.SetCell(2, 1, "5");
    EXPECT_FALSE(Table.RemoveBlankLastRow());
    Table.SetCell(2, 1, " ");
    // Blanks alone count as an empty cell, so the row may go. With the 5 in it the row was kept.
    EXPECT_TRUE(Table.RemoveBlankLastRow());
    // A row that holds a vertex never goes.
    EXPECT_FALSE(Table.RemoveBlankLastRow());
    EXPECT_EQ(Table.RowCount(), 2);
}

TEST_F(KoordTableTest, InsertPutsAZeroVertexAfterOrBeforeTheCurrentOne)
{
    Bind(MakeObj(EDIT_LINE, {{1, 1}, {2, 2}, {3, 3}}, 1));
    // The result is the row of the new vertex, not its index. After vertex 1 it lands at index 2,
    // which is row 3; inserting before vertex 1 below gives index 1, row 2.
    EXPECT_EQ(Table.InsertVertex(false), 3);
    EXPECT_EQ(Obj->Count(), 4);
    EXPECT_DOUBLE_EQ(Obj->GetX(2), 0);
    EXPECT_EQ(Table.RowCount(), 5);
    Obj->SetCurrent(1);
    EXPECT_EQ(Table.InsertVertex(true), 2);
    EXPECT_DOUBLE_EQ(Obj->GetX(1), 0);
    EXPECT_DOUBLE_EQ(Obj->GetX(2), 2);
}

TEST_F(KoordTableTest, DeleteRemovesTheRowsThatHoldVertices)
{
    // X equals the vertex index, so the values left over tell which vertices were removed.
    const std::vector<Pt> five = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    struct Case {
        const char* Name;
        int First;
        int Last;
        std::vector<double> XsLeft;
        int Current;
    } cases[] = {
        {"rows 1..3 of 5: the last becomes current", 1, 3, {3, 4}, 1},
        {"rows 2..3: the vertex after them", 2, 3, {0, 3, 4}, 1},
        {"rows 4..5 reach the end: the last", 4, 5, {0, 1, 2}, 2},
        {"an empty row beyond the vertices is not counted", 5, 6, {0, 1, 2, 3}, 3},
    };
    // Rows 2 to 3 hold vertices 1 and 2. Once they are gone, index 1 is the old vertex 3, and that
    // becomes current. The table has one empty row at 6, so deleting 5 to 6 takes just vertex 4.
    for (const Case& c : cases) {
        Bind(MakeObj(EDIT_CONTOUR, five));
        Table.AppendEmptyRow();
        EXPECT_TRUE(Table.DeleteRows(c.First, c.Last)) << c.Name;
        ASSERT_EQ(Obj->Count(), int(c.XsLeft.size())) << c.Name;
        for (int i = 0; i < Obj->Count(); ++i)
            EXPECT_DOUBLE_EQ(Obj->GetX(i), c.XsLeft[i]) << c.Name;
        EXPECT_EQ(Obj->Current(), c.Current) << c.Name;
    }
    Bind(MakeObj(EDIT_CONTOUR, five));
    Table.AppendEmptyRow();
    // Row 6 holds no vertex, so there is nothing to delete and the call says so.
    EXPECT_FALSE(Table.DeleteRows(6, 6));
    EXPECT_EQ(Obj->Count(), 5);
}

TEST_F(KoordTableTest, RememberNeedsBothCoordinateColumnsAndTwoRows)
{
    Bind(MakeObj(EDIT_LINE, {{1, 2}, {3, 4}, {5, 6}}));
    TEditObj clip;
    clip.ResetForKind(EDIT_LINE);
    clip.AddPoint(99, 99);
    EXPECT_FALSE(Table.Remember(1, 3, 1, 1, clip)); // X column only
    EXPECT_FALSE(Table.Remember(2, 2, 1, 2, clip)); // one row
    // Both coordinate columns are included, but the extra column 3 is enough to refuse the
    // selection.
    EXPECT_FALSE(Table.Remember(1, 3, 1, 3, clip));
    ASSERT_EQ(clip.Count(), 1);
    // A refused selection must leave what was remembered before.
    EXPECT_DOUBLE_EQ(clip.GetX(0), 99);

    // A new row beyond the vertices counts from its cells; a blank one is
    // skipped.
    Table.AppendEmptyRow();
    Table.SetCell(4, 1, "7.5");
    Table.SetCell(4, 2, "8");
    Table.AppendEmptyRow();
    // Rows 2 and 3 give two vertices, row 4 a point from its typed cells, and the blank row 5
    // nothing: three points, which replace the old (99, 99).
    EXPECT_TRUE(Table.Remember(2, 5, 1, 2, clip));
    ASSERT_EQ(clip.Count(), 3);
    EXPECT_DOUBLE_EQ(clip.GetX(0), 3);
    EXPECT_DOUBLE_EQ(clip.GetX(2), 7.5);
    EXPECT_DOUBLE_EQ(clip.GetY(2), 8);

    // With false as the last argument the column check is dropped, so column 0 alone will do.
    // Three vertices and the typed row make 4.
    EXPECT_TRUE(Table.Remember(1, Table.RowCount() - 1, 0, 0, clip, false));
    EXPECT_EQ(clip.Count(), 4);
}

TEST_F(KoordTableTest, PasteRememberedInOrderOrReversed)
{
    TEditObj clip;
    clip.ResetForKind(EDIT_LINE);
    clip.AddPoint(10, 10);
    clip.AddPoint(20, 20);
    for (bool reversed : {false, true}) {
        Bind(MakeObj(EDIT_LINE, {{0, 0}, {1, 1}}, 0));
        // The points go in after the current vertex 0, which pushes (1, 1) to index 3. Reversing
        // changes the order in which they are inserted and leaves the clip as it was, so it can be
        // pasted again.
        Table.PasteRemembered(clip, reversed);
        ASSERT_EQ(Obj->Count(), 4);
        EXPECT_DOUBLE_EQ(Obj->GetX(1), reversed ? 20 : 10);
        EXPECT_DOUBLE_EQ(Obj->GetX(2), reversed ? 10 : 20);
        EXPECT_DOUBLE_EQ(Obj->GetX(3), 1);
        EXPECT_EQ(clip.Count(), 2);
    }
}

TEST_F(KoordTableTest, MetricTextsByKind)
{
    // The unit is a setting shared outside the table, so it is set before each area text that
    // depends on it.
    AreaInHectares() = false;
    Bind(MakeObj(EDIT_CONTOUR, SQUARE));
    EXPECT_TRUE(Table.ShowsArea());
    EXPECT_EQ(Table.AreaText(), "100.00 кв.м");
    EXPECT_EQ(Table.MetricLabel(), "Периметр:");
    EXPECT_EQ(Table.PerimeterText(), "40.00");
    AreaInHectares() = true;
    // 100 square metres divided by 10000 give 0.0100 hectares.
    EXPECT_EQ(Table.AreaText(), "0.0100 га");
    Bind(MakeObj(EDIT_LINE, SQUARE));
    EXPECT_FALSE(Table.ShowsArea());
    EXPECT_EQ(Table.MetricLabel(), "Длина:");
    // A line sums its three real sides. The closing side that the table shows in the last row is
    // not part of its length.
    EXPECT_EQ(Table.PerimeterText(), "30.00");
}

} // namespace
