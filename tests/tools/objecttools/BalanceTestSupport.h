#pragma once
// A map of contour layers in groups, on real stores in a temporary folder,
// for the area balance tests: parcels as rectangles or rings in metres, card
// positions among them, and contours to balance.

#include "tests/support/TestSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TCADPolyLayer;
class TEditObj;
class TMap;
class TMapGroup;
class TMapObj;

using Ring = std::vector<std::pair<double, double>>; // (X, Y) in metres

// A rectangle south..north, west..east, counter-clockwise on the map.
Ring Rect(double south, double west, double north, double east);

// A parcel tiling of rows × cols parcels of dx × dy from (south, west).
// Each inner vertex (i, j) of the grid moves by a fixed function of
// (i, j, seed) of at most ±2 m, so neighbours keep sharing edges and
// vertices; the outer border stays straight.
struct Tiling {
    double South = 0, West = 0;
    int Rows = 1, Cols = 1;
    double Dx = 1, Dy = 1;
    unsigned Seed = 0;

    std::pair<double, double> Vertex(int i, int j) const;
    // The outline of the parcels i0..i1-1 × j0..j1-1, along their edges.
    Ring Outline(int i0, int j0, int i1, int j1) const;
};

class BalanceMap {
public:
    BalanceMap();
    ~BalanceMap();

    TMap& Map() { return *FMap; }
    TMapGroup* AddGroup(TMapObj& parent, const std::string& name);
    TCADPolyLayer* AddLayer(TMapObj& parent, const std::string& name);
    // Stored through the layer's store; with `card` the outline carries a
    // card position far outside itself, as the store keeps it.
    void Store(TCADPolyLayer& layer, const Ring& ring, bool card = false);
    // Every object stored so far, per layer, in the order of AddLayer.
    const std::vector<std::pair<TCADPolyLayer*, std::vector<Ring>>>& Stored() const { return FStored; }

    // Every parcel of the tiling; every seventh carries a card.
    void StoreTiling(TCADPolyLayer& layer, const Tiling& tiling);

    TempDir Dir;

private:
    std::unique_ptr<TMap> FMap;
    std::vector<std::pair<TCADPolyLayer*, std::vector<Ring>>> FStored;
    int FFiles = 0;
};

// Breaks the size word of the first record of the layer's first block and
// closes the layer, so that the next read of that block fails there.
void BreakFirstRecord(TCADPolyLayer& layer);

// A new contour under edit (no locator) through the ring's vertices.
std::unique_ptr<TEditObj> Contour(const Ring& ring);
