/*
 * Keeps the grid's cell texts in FRows and translates between them and the vertices of FObj.
 * WriteRow, WriteXY and WriteSide carry values from the object to the cells; CommitCell carries a
 * typed text the other way and then rewrites the sides it touched. A row number is one above its
 * vertex number, and FRows may hold more rows than there are vertices. FFillGuard is down during
 * these rewrites, and a commit arriving then returns at once. InsertVertex refills the rows
 * itself, while after DeleteRows and PasteRemembered the caller has to call FillRows.
 */
#include "tools/coordinates/KoordTable.h"

#include "foundation/survey/AreaText.h"
#include "foundation/survey/KrdAngles.h"
#include "mapmodel/map/MapGeometry.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// A typed cell is read up to this many characters.
constexpr size_t CELL_TEXT_LIMIT = 30;

TDblPoint VertexPoint(const TEditObj& obj, int i)
{
    return {obj.GetX(i), obj.GetY(i)};
}

// Sets the flag to false for its lifetime, so that commits arriving while
// rows are rewritten are ignored.
class GuardOff {
public:
    explicit GuardOff(bool& guard) : FGuard(guard) { FGuard = false; }
    // The flag goes up unconditionally instead of back to its earlier value, so two guards must
    // not overlap: the inner one would let commits through too early.
    ~GuardOff() { FGuard = true; }
    GuardOff(const GuardOff&) = delete;
    GuardOff& operator=(const GuardOff&) = delete;

private:
    bool& FGuard;
};

} // namespace

std::string KoordTable::Header(int col) const
{
    static const char* const HEADERS[KOORD_COLUMNS] = {"No", "     X", "     Y", " Длина", "°", "'", "\""};
    if (col == 3 && FMode == KOORD_MODE_RADIUS)
        return " Радиус";
    return HEADERS[col];
}

int KoordTable::VertexCount() const
{
    return FObj ? FObj->Count() : 0;
}

void KoordTable::WriteXY(int row, const char* format)
{
    FRows[row][1] = Trim(Format(format, FObj->GetX(row - 1)));
    FRows[row][2] = Trim(Format(format, FObj->GetY(row - 1)));
}

void KoordTable::WriteSide(int row)
{
    const int n = VertexCount();
    if (row < 1 || row > n || row >= RowCount())
        return;
    double length = 0;
    double direction = 0;
    // With 4 vertices, row 2 measures from vertex 1 to vertex 2, and row 4 from vertex 3 to vertex
    // 4 % 4 = 0, the closing side.
    PointDistanceDirection(VertexPoint(*FObj, row - 1), VertexPoint(*FObj, row % n), length, direction);
    const KrdShownDms dms = KrdShowDms(direction, 2);
    FRows[row][3] = Trim(Format("%9.2f", length));
    FRows[row][4] = std::to_string(dms.Degrees);
    FRows[row][5] = std::to_string(dms.Minutes);
    FRows[row][6] = Trim(Format("%5.2f", dms.Seconds));
}

void KoordTable::WriteRow(int row)
{
    FRows[row] = Row{};
    FRows[row][0] = std::to_string(row);
    WriteXY(row, "%.2f");
    if (FMode == KOORD_MODE_LENGTH)
        WriteSide(row);
    else if (FMode == KOORD_MODE_RADIUS)
        FRows[row][3] = Trim(Format("%9.2f", FObj->GetArcValue(row - 1)));
}

int KoordTable::FillRows()
{
    {
        GuardOff off(FFillGuard);
        const int n = VertexCount();
        if (n > 0) {
            FRows.assign(n + 1, Row{});
            for (int r = 1; r <= n; ++r)
                WriteRow(r);
        } else {
            // Without vertices the header and one blank, unnumbered row remain, so there is a cell
            // to type the first point into.
            FRows.assign(2, Row{});
        }
    }
    const int current = FObj ? FObj->Current() : -1;
    // Vertex 2 of 5 gives row 3; vertex 0, no current vertex (-1) or an index past the end gives
    // row 1.
    return current > 0 && current < VertexCount() ? current + 1 : 1;
}

int KoordTable::UpdateCurrentRow()
{
    if (!FObj || FObj->Current() < 0 || FObj->Current() >= FObj->Count())
        return -1;
    const int i = FObj->Current();
    const int n = FObj->Count();
    // The grid no longer matches the object: rewrite it whole.
    if (RowCount() < n + 1)
        FillRows();
    // The guard is taken only after FillRows, whose own guard raises the flag when it ends.
    GuardOff off(FFillGuard);
    const int row = i + 1;
    WriteXY(row, "%9.2f");
    if (FMode == KOORD_MODE_LENGTH) {
        WriteSide(row);
        // The side ending at vertex i; for vertex 0 the closing side.
        WriteSide(i > 0 ? i : n);
    } else if (FMode == KOORD_MODE_RADIUS) {
        FRows[row][3] = Trim(Format("%9.2f", FObj->GetArcValue(i)));
    }
    return row;
}

bool KoordTable::CommitCell(int row, int col)
{
    if (!FFillGuard || !FObj || row < 1 || row >= RowCount() || col < 1 || col >= KOORD_COLUMNS)
        return false;
    std::string text = Trim(FRows[row][col]);
    if (text.size() > CELL_TEXT_LIMIT)
        text.resize(CELL_TEXT_LIMIT);
    // A blank cell is left alone before any vertex is appended, so passing through an empty new
    // row does not create a point.
    if (text.empty())
        return false;

    GuardOff off(FFillGuard);
    bool changed = false;
    if (row > FObj->Count()) {
        // A new row: its vertex is appended as (0, 0) even where an equal
        // vertex precedes it, and as many as it takes to reach the row, so
        // that the row always names a vertex.
        const bool skip = FObj->SkipDuplicates();
        FObj->SetSkipDuplicates(false);
        while (FObj->Count() < row)
            FObj->AddArcPoint(0, 0, 0);
        FObj->SetSkipDuplicates(skip);
        FRows[row][0] = std::to_string(row);
        changed = true;
    }
    // Counted after the appending, so row <= n holds and s and t are valid indexes; with 4
    // vertices, row 4 gives s = 3 and t = 0.
    const int n = FObj->Count();
    const int s = row - 1;
    const int t = row % n;
    if (col == 4)
        return changed;

    double value = 0;
    // changed can already be true here: a lone "-" typed as X of a new row has appended its (0,
    // 0), and the cell then reads 0.00.
    if (!TryStrToFloat(text, value)) {
        double length = 0;
        double direction = 0;
        PointDistanceDirection(VertexPoint(*FObj, s), VertexPoint(*FObj, t), length, direction);
        if (col == 1)
            FRows[row][1] = Format("%.2f", FObj->GetX(s));
        else if (col == 2)
            FRows[row][2] = Format("%.2f", FObj->GetY(s));
        else if (col == 3)
            FRows[row][3] = Format("%.2f", FMode == KOORD_MODE_RADIUS ? FObj->GetArcValue(s) : length);
        return changed;
    }

    if (col == 1 || col == 2) {
        if (col == 1)
            FObj->SetX(s, value);
        else
            FObj->SetY(s, value);
        if (FMode == KOORD_MODE_LENGTH) {
            WriteSide(row);
            // The side before row 1 is the closing one: with 4 vertices an edit in row 1 rewrites
            // the sides of rows 1 and 4.
            WriteSide(row > 1 ? row - 1 : n);
        }
        return true;
    }
    if (col == 3 && FMode == KOORD_MODE_LENGTH) {
        double length = 0;
        double direction = 0;
        PointDistanceDirection(VertexPoint(*FObj, s), VertexPoint(*FObj, t), length, direction);
        // The length is laid off from vertex s along the old direction and moves vertex t: from
        // (100, 50) with direction 0, a typed 30 puts t at (130, 50). The start is read first
        // because with one vertex s and t are the same.
        const double sx = FObj->GetX(s);
        const double sy = FObj->GetY(s);
        FObj->SetX(t, sx + value * std::cos(direction));
        FObj->SetY(t, sy + value * std::sin(direction));
        // The moved vertex's row and the side that leaves it follow; the
        // typed length stays as typed.
        WriteXY(t + 1, "%.2f");
        WriteSide(t + 1);
        return true;
    }
    if (col == 3 && FMode == KOORD_MODE_RADIUS) {
        FObj->SetArcValue(s, value);
        return true;
    }
    return changed;
}

bool KoordTable::RowHasText(int row) const
{
    if (row < 0 || row >= RowCount())
        return false;
    return !Trim(FRows[row][1]).empty() || !Trim(FRows[row][2]).empty();
}

void KoordTable::AppendEmptyRow()
{
    FRows.emplace_back();
    FRows.back()[0] = std::to_string(RowCount() - 1);
}

bool KoordTable::RemoveBlankLastRow()
{
    const int last = RowCount() - 1;
    // Row 1 stays even when blank, so the grid keeps at least one row under the header.
    if (last <= 1 || last <= VertexCount() || RowHasText(last))
        return false;
    FRows.pop_back();
    return true;
}

int KoordTable::InsertVertex(bool before)
{
    if (!FObj)
        return -1;
    const int current = std::clamp(FObj->Current(), -1, FObj->Count() - 1);
    // With vertex 2 current the new one gets index 3, or 2 with before; without a current vertex
    // (-1) both give 0.
    const int at = before ? std::max(current, 0) : current + 1;
    FObj->InsertArcPoint(at, 0, 0, 0);
    FillRows();
    return FObj->Current() + 1;
}

bool KoordTable::DeleteRows(int first, int last)
{
    if (!FObj)
        return false;
    // Only rows that hold a vertex count: a new empty row has none.
    first = std::max(first, 1);
    last = std::min(last, FObj->Count());
    if (last < first)
        return false;
    // Deletion starts at the end of the range and counts on DeleteCurrentPoint making the
    // preceding vertex current, so that repeating it walks back to first.
    FObj->SetCurrent(last - 1);
    for (int k = first; k <= last; ++k)
        FObj->DeleteCurrentPoint();
    if (FObj->Count() > 0 && FObj->Current() < FObj->Count() - 1)
        FObj->SetCurrent(FObj->Current() + 1);
    return true;
}

bool KoordTable::Remember(int first, int last, int leftCol, int rightCol, TEditObj& clip, bool checkColumns)
{
    if (checkColumns && (leftCol != 1 || rightCol != 2 || last - first < 1))
        return false;
    // Clearing comes after the column check: a refused selection keeps the remembered points,
    // while an accepted one replaces them even when no row can be read.
    clip.ResetForKind(clip.Kind());
    first = std::max(first, 1);
    last = std::min(last, RowCount() - 1);
    for (int r = first; r <= last; ++r) {
        if (FObj && r <= FObj->Count()) {
            clip.SetNextPoint(FObj->GetX(r - 1), FObj->GetY(r - 1));
            continue;
        }
        // A row without a vertex: its cells, when both read.
        double x = 0;
        double y = 0;
        if (TryStrToFloat(Trim(FRows[r][1]), x) && TryStrToFloat(Trim(FRows[r][2]), y))
            clip.SetNextPoint(x, y);
    }
    return clip.Count() > 0;
}

void KoordTable::PasteRemembered(const TEditObj& clip, bool reversed)
{
    if (!FObj)
        return;
    const int n = clip.Count();
    for (int i = 0; i < n; ++i) {
        const int k = reversed ? n - 1 - i : i;
        FObj->SetNextPoint(clip.GetX(k), clip.GetY(k));
    }
}

bool KoordTable::ShowsArea() const
{
    return FObj && FObj->Kind() == EDIT_CONTOUR;
}

std::string KoordTable::AreaText() const
{
    return FObj ? FormatArea(true, std::fabs(FObj->GetArea())) : std::string();
}

std::string KoordTable::MetricLabel() const
{
    if (!FObj)
        return {};
    if (FObj->Kind() == EDIT_CONTOUR)
        return "Периметр:";
    if (FObj->Kind() == EDIT_LINE)
        return "Длина:";
    return {};
}

std::string KoordTable::PerimeterText() const
{
    return FObj ? Trim(Format("%10.2f", FObj->GetPerimeter())) : std::string();
}
