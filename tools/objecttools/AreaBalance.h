#pragma once
// The area balance of one contour against the map's visible contour layers,
// without any window: for every layer the sum of the areas of the contour's
// intersections with the layer's objects, summed up the group tree to the
// map's total, set against the contour's own area. The window "Баланс
// площадей" drives it and shows its rows, labels and pieces.
//
// The areas are kept in the map's elements (their balance areas), so that
// the table can be rebuilt in other units or after the residual is spread
// without intersecting again.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class StoreOutlineLayer;
class TEditObj;
class TAMObject;
class TListPoints;
class TMap;
class TMapItem;
class TMapLayer;
class TMapObj;

// Units of the balance for the whole run of the program: 0 hectares,
// 1 square metres. Shared by every balance window.
enum : uint8_t { BALANCE_HECTARES = 0, BALANCE_SQUARE_METRES = 1 };
uint8_t& BalanceUnits();

// An area in square metres as the table shows it in the units: hectares
// "%.4f", square metres "%.2f".
std::string BalanceValueText(double squareMetres, uint8_t units);
// As the labels show it: "%.4f  га" or "%.2f  кв.м" of the absolute value.
std::string BalanceLabelText(double squareMetres, uint8_t units);

// One table row below the header: the name with its indent and, unless the
// row is the map's before the end of a calculation, its area.
struct BalanceRow {
    std::string Name;
    // The group or layer; none for the map's row.
    TMapObj* Element = nullptr;
    bool HasValue = false;
    double Area = 0;
};

// Counts of the last calculation, for the benchmark and its tests.
struct BalanceStats {
    int64_t BlocksRead = 0;
    // Directory entries whose objects' X range misses the contour's.
    int64_t BlocksSkipped = 0;
    // Records whose box misses the contour's box: their points not read.
    int64_t RecordsSkipped = 0;
    int64_t Intersections = 0;
};

// Objects of one layer that the last calculation could not count: a store
// read error ends its block (the rest of the block's records are lost to
// the balance), an error in an intersection loses the one object.
struct BalanceShortfall {
    std::string LayerName;
    int64_t Objects = 0;
    // Blocks that could not be read at all (their record count unknown).
    int64_t Blocks = 0;
};

// Where a point of the contour's units (hundredths) goes on the preview.
struct PreviewPixel {
    int Col = 0;
    int Row = 0;
};

struct PreviewFit {
    double K = 1;
    double X0 = 0;
    double Y0 = 0;
    PreviewPixel Pixel(double x, double y) const;
};

// What the calculation tells while it runs; the window repaints its
// progress from here.
class BalanceObserver {
public:
    virtual ~BalanceObserver() = default;
    virtual void LayerStarted(const std::string& /*name*/, int /*blockCount*/) {}
    virtual void BlockDone(int /*block*/) {}
    // The pieces of one intersection, in hundredths.
    virtual void Pieces(const TListPoints& /*pieces*/) {}
    virtual void LayerDone(bool /*listed*/) {}
};

class AreaBalance {
public:
    // Neither is owned.
    AreaBalance(TMap* map, TEditObj* contour);

    // A map, and a contour with more than 2 vertices, all within the range
    // of the stores' coordinates.
    bool Ready() const;
    // The contour's polygon and box, from its vertices as they are now;
    // Calculate makes them again. Nothing when not Ready.
    void Prepare();
    // The whole balance: clears the map's balance areas, intersects, sums
    // and lists. False, nothing done, when not Ready.
    bool Calculate(BalanceObserver* observer = nullptr);
    // The rows again from the balance areas already stored, groups summed
    // anew; nothing intersected. False when not Ready.
    bool FillRows();
    // Spreads the residual over the listed layers in proportion to their
    // areas, so that they add up to the contour's area, then FillRows.
    // False, nothing changed, when not Ready or when no layer covers any of
    // the contour (a total of 0 has no shares to scale).
    bool AdjustResidual();

    const std::vector<BalanceRow>& Rows() const { return FRows; }
    // |area| of the contour, square metres.
    double ContourArea() const;
    // The map's total, square metres.
    double Total() const;
    const BalanceStats& Stats() const { return FStats; }
    const std::vector<BalanceShortfall>& Shortfalls() const { return FShortfalls; }
    // The warning of the last calculation's shortfalls; empty when every
    // object was counted.
    std::string ShortfallMessage() const;
    // The layer of the contour's locator, left out of the balance; none
    // for a new contour.
    TMapLayer* LeftOutLayer() const;

    // The contour closed, vertices in hundredths rounded (X, Y).
    const std::vector<std::pair<int32_t, int32_t>>& Polygon() const { return FPolygon; }
    // Fit of the polygon into a preview of the size with a margin of 4.
    PreviewFit FitInto(int width, int height) const;

private:
    void WalkChildren(TMapObj& list, const std::string& prefix, bool intersect);
    void WalkGroup(TMapObj& group, const std::string& prefix, bool intersect);
    void BalanceLayer(StoreOutlineLayer& layer);
    void WalkBlock(StoreOutlineLayer& layer, int32_t b, BalanceShortfall& shortfall);
    double IntersectionArea(TAMObject& object);
    bool Listed(TMapItem& item) const;
    void AppendLayerRow(TMapItem& layer, const std::string& prefix);
    void Finish();

    TMap* FMap;
    TEditObj* FContour;
    BalanceObserver* FObserver = nullptr;
    std::vector<BalanceRow> FRows;
    std::vector<std::pair<int32_t, int32_t>> FPolygon;
    int64_t FXMin = 0, FXMax = 0, FYMin = 0, FYMax = 0;
    BalanceStats FStats;
    std::vector<BalanceShortfall> FShortfalls;
};
