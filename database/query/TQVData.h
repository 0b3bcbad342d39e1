#pragma once
// The run of a query over every record of its linked table and the list of
// the records it selected. Headless: the result window shows the list, tests
// and the benchmark drive it directly.
//
// The list keeps only texts, record numbers, the query's name and the data
// file name of its table: the query and the set may be freed after the run
// (the builder edits the query, removing a link or closing the map frees the
// set), so the set is found again by data file name whenever it is needed.
//
// A record's map object comes from an index of object codes built once per
// run over the layers the set's FindObjectByCode searches, under the same
// rules (visible layers open to the user's level, in the set's order, the
// first object of each code): a search per record would scan every layer.

#include "foundation/geometry/TDblPoint.h"
#include "mapmodel/store/EditObjPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TDataBaseSet;
class TDblPoints;
class TGeoObj;
class TMapLayer;
class TQStruct;

// The texts of a row are cut to this many characters.
constexpr int QV_MAX_CELL_LENGTH = 250;

// One selected record: one text per condition (in condition order) and the
// record number.
class TQVRecord {
public:
    std::vector<std::string> Cells;
    int32_t RecNo = 0;
    // Set when the record's object failed the contour test.
    bool Rejected = false;

    // Every cell empty after trimming blanks (also with no cells).
    bool IsBlank() const;
};

// A column of the result: the condition's field display name (trimmed) and
// its size, as the grid heads and sizes it.
struct TQVColumn {
    std::string Name;
    int Size = 0;
};

// What the run needs of a record's map object: its kind, layer, figures
// and points, kept small, since an index holds one per linked object.
struct TQVObject {
    uint8_t Kind = 0;
    // The layer it was found in; none without a locator.
    TMapLayer* Layer = nullptr;
    double Area = 0;
    double Perimeter = 0;
    double Length = 0;
    int VertexCount = 0;
    // Contours and lines: the vertices; texts: base and direction point;
    // conventional signs: the insertion point (map units).
    std::vector<TDblPoint> Points;

    static TQVObject From(const TEditObj& object);
};

// Code -> map object over the layers of one set. Built by one walk of each
// layer; afterwards a lookup costs no store read. Layers that hand out no
// objects to a walk (text and note layers) while holding some are asked by
// code at each lookup, in their place in the order.
class TQVObjectIndex {
public:
    TQVObjectIndex();
    ~TQVObjectIndex();
    // Walks the set's layers the way FindObjectByCode searches them.
    void Build(TDataBaseSet& set);
    bool Built() const { return FBuilt; }
    void Clear();
    // None when no object carries the code. The object stays the index's
    // until the next lookup.
    const TQVObject* Find(int32_t code);

private:
    struct LayerEntry {
        TMapLayer* Layer = nullptr; // asked by code; none when walked
        std::unordered_map<int32_t, TQVObject> Objects;
    };
    std::vector<LayerEntry> FLayers;
    TQVObject FFetched;
    bool FBuilt = false;
};

class TQVData {
public:
    TQVData();
    ~TQVData();
    TQVData(const TQVData&) = delete;
    TQVData& operator=(const TQVData&) = delete;

    // The selected-contour point list (not owned; none or empty = no
    // contour).
    void SetContour(const TDblPoints* contour) { FContour = contour; }
    const TDblPoints* Contour() const { return FContour; }

    // Runs the query over every record of its set. Messages: no contour
    // under the contour option, no set for the data file name (the result
    // stays empty). A condition value or field text that does not convert
    // raises; the rows collected so far stay. The table is left open or
    // closed as it was found, on the record it stood on. "Прервать" of the
    // progress window stops before the next record.
    void Execute(TQStruct& query);

    // One coordinate object per row with a record number above 0 whose map
    // object is found: name = first cell, title = second cell, one point per
    // vertex, sides computed. The list is emptied first.
    void BuildGeoObjects(std::vector<std::unique_ptr<TGeoObj>>& list);

    // The open set of the run's data file; none when it is no longer open.
    TDataBaseSet* FindSet() const;

    const std::vector<TQVRecord>& Rows() const { return FRows; }
    int RowCount() const { return int(FRows.size()); }
    const std::vector<TQVColumn>& Columns() const { return FColumns; }
    const std::string& QueryName() const { return FQueryName; }
    const std::string& DataFileName() const { return FDataFileName; }
    // Whether the last run was under the contour option.
    bool InContour() const { return FInContour; }
    void Clear();

    // The grid's text: row 0 the header ("  No", then the column names),
    // then one row per result row (the record number as "%5d", the cells),
    // or one row of empty cells when there is none.
    std::string GridText(int row, int column) const;
    int GridRowCount() const { return FRows.empty() ? 2 : RowCount() + 1; }
    int GridColumnCount() const { return int(FColumns.size()) + 1; }

    // Writes the result as a CP1251 text, CR LF after each line: the title,
    // the count, then every grid row with each cell followed by "; ".
    // `columnOrder` lists the grid columns in their shown order (empty: as
    // they stand). Written whole through a temporary file: a failed write
    // raises the input/output error and the old file stays.
    void SaveToFile(const std::string& fileName, const std::vector<int>& columnOrder = {}) const;

private:
    const TDblPoints* FContour = nullptr;
    std::vector<TQVRecord> FRows;
    std::vector<TQVColumn> FColumns;
    std::string FQueryName;
    std::string FDataFileName;
    bool FInContour = false;
};
