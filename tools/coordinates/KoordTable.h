#pragma once
// The rules of the coordinate catalogue's grid, without widgets: the texts
// of its cells, how a committed cell changes the object, new rows, Insert,
// delete, remember and paste of remembered points. The window shows the
// cells and wraps every change of the object in erasing and redrawing the
// main window's marks.
//
// Row r (r >= 1) shows vertex r - 1; row 0 is the header. The side of row r
// runs from vertex r - 1 to vertex r, and for the last row from the last
// vertex back to vertex 0, for lines as well as contours. Columns: 0 number,
// 1 X, 2 Y, 3 length (mode 1) or fillet radius (mode 2), 4..6 degrees,
// minutes and seconds of the side's direction (mode 1).

#include <array>
#include <string>
#include <vector>

class TEditObj;

// Column modes.
enum : int { KOORD_MODE_XY = 0, KOORD_MODE_LENGTH = 1, KOORD_MODE_RADIUS = 2 };
constexpr int KOORD_COLUMNS = 7;

class KoordTable {
public:
    using Row = std::array<std::string, KOORD_COLUMNS>;

    // The object is not owned; none shows one empty row.
    void SetObject(TEditObj* obj) { FObj = obj; }
    TEditObj* Object() const { return FObj; }
    int Mode() const { return FMode; }
    void SetMode(int mode) { FMode = mode; }
    // False while the grid is filled or a row rewritten: commits arriving
    // then are ignored.
    bool FillGuard() const { return FFillGuard; }

    int RowCount() const { return static_cast<int>(FRows.size()); }
    const std::string& Cell(int row, int col) const { return FRows.at(row).at(col); }
    // A text typed into a cell, not yet committed.
    void SetCell(int row, int col, const std::string& text) { FRows.at(row).at(col) = text; }
    // " Длина" or " Радиус" for column 3, by mode.
    std::string Header(int col) const;

    // Rewrites every row from the object; the row to select: the current
    // vertex's when it is above 0, else row 1.
    int FillRows();
    // The current vertex's row rewritten (X, Y, and the sides or the radius
    // that touch it); its row, or -1 without an object or current vertex.
    int UpdateCurrentRow();

    // Applies the cell's text to the object (trimmed, cut to 30
    // characters). A row beyond the vertices first appends vertex (0, 0).
    // A text that does not convert restores the cell. True when the object
    // was (or may have been) changed, so that its marks need redrawing.
    bool CommitCell(int row, int col);

    // X or Y of the row is not blank.
    bool RowHasText(int row) const;
    // A row of empty cells numbered after its index, at the end.
    void AppendEmptyRow();
    // The last row goes when it lies beyond the vertices and both its X and
    // Y are blank; true when it went.
    bool RemoveBlankLastRow();

    // A vertex (0, 0) after the current vertex (before it with `before`),
    // made current; the table is refilled and the new row returned.
    int InsertVertex(bool before);
    // Deletes the vertices of rows first..last that hold one; the vertex
    // after the range becomes current, or the last vertex when the range
    // began at the first row or reached the end. False when nothing went.
    bool DeleteRows(int first, int last);
    // Fills the points clipboard from rows first..last: a vertex row from
    // the object, a row beyond the vertices from its cells (skipped when
    // they are blank or do not read). With `checkColumns` only a selection
    // of exactly columns 1 and 2 over two or more rows counts. False when
    // nothing was remembered.
    bool Remember(int first, int last, int leftCol, int rightCol, TEditObj& clip, bool checkColumns = true);
    // Puts the clipboard's points into the object with SetNextPoint, first
    // to last or reversed.
    void PasteRemembered(const TEditObj& clip, bool reversed);

    // The metric labels: area with its unit (contours), perimeter or length.
    bool ShowsArea() const;
    std::string AreaText() const;
    std::string MetricLabel() const;
    std::string PerimeterText() const;

private:
    int VertexCount() const;
    // Length, degrees, minutes and seconds of the side of row r.
    void WriteSide(int row);
    void WriteRow(int row);
    void WriteXY(int row, const char* format);

    TEditObj* FObj = nullptr;
    int FMode = KOORD_MODE_LENGTH;
    bool FFillGuard = true;
    std::vector<Row> FRows = std::vector<Row>(2);
};
