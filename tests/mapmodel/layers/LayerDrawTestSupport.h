#pragma once
// Fixtures of the contour and line layer drawing tests: a map with a small
// style file (two area styles, a line style), stores written through the
// store API or word by word, renders into a QImage or a recording canvas,
// and a linked table set that also answers what the draw asks of it.
//
// The view of every test: map units 0..100 in X and Y on a 200 × 200
// device, so a store point (X, Y) in hundredths is drawn at (Y / 50,
// (10000 − X) / 50).

#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "tests/mapmodel/map/MapTestSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Canvas;

// Styles of the fixture file (colours 0x00BBGGRR).
constexpr int32_t AREA_CODE = 401;
constexpr int32_t OTHER_AREA_CODE = 402;
constexpr int32_t LINE_CODE = 301;
constexpr uint32_t AREA_FILL = 0x00C000;  // green
constexpr uint32_t OTHER_FILL = 0x00FFFF; // yellow
constexpr uint32_t LINE_COLOR = 0x0000FF; // red
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t SELECTION = 0xFF0000; // blue
constexpr double VIEW_SCALE = 500;

std::shared_ptr<TStyleFile> MakeDrawStyles();

// A square outline (hundredths) with its centre at (x, y) and half side h.
TAMObject Square(int32_t x, int32_t y, int32_t h, int32_t code = 0);
// The words of one outline record: header, points (X, Y pairs given, Y
// stored first) and the real triples (point index, radius).
struct RealSpec {
    int32_t Index = 0;
    double Radius = 0;
};
std::vector<int32_t> OutlineWords(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t code = 0,
                                  const std::vector<RealSpec>& reals = {});
// A block of records (count word first), ready for BlockBytes.
std::string BlockOf(const std::vector<std::vector<int32_t>>& records);
std::vector<std::pair<int32_t, int32_t>> SquarePoints(int32_t x, int32_t y, int32_t h);

// A linked table set that also gives record numbers, the number font and
// the map labels of its current form.
class DrawTableSet : public FakeTableSet, public LinkedTableDrawing {
public:
    void GotoRecord(int32_t recordNumber) override;
    int32_t GetRecNo() override { return RecNo; }
    TFontDesc NumberFont() override { return Font; }
    double NumberOffsetX() override { return OffsetX; }
    double NumberOffsetY() override { return OffsetY; }
    std::vector<const TDBPoleMap*> CurrentFormMapLabels() override;

    int32_t RecNo = 0;
    TFontDesc Font;
    double OffsetX = 0;
    double OffsetY = 0;
    std::vector<std::unique_ptr<TDBPoleMap>> Labels;
};

class DrawTableRegistry : public LinkedTableRegistry {
public:
    DrawTableRegistry();
    ~DrawTableRegistry() override;
    LinkedTableSet* AcquireSet(const std::string& fileName, TMapLayer* layer) override;
    void ReleaseSet(LinkedTableSet*, TMapLayer*) override {}
    DrawTableSet Set;
};

// The pass test of a layer with an own pass (0: none) and the data-view
// flag, in a pass; each case checked with its values in the trace.
struct PassCase {
    int OwnPass;
    bool DataView;
    int Pass;
    bool Draws;
};
void ExpectPasses(TMapLayer& layer, const std::vector<PassCase>& cases);

class LayerDrawTest : public ::testing::Test {
protected:
    LayerDrawTest();
    ~LayerDrawTest() override;

    // A store of one block holding the objects, closed again; the layer's
    // file name.
    std::string MakeStore(const std::string& name, uint16_t kind, std::vector<TAMObject> objects);
    // Store files written word by word: the directory entries and blocks.
    std::string WriteStore(const std::string& name, uint16_t kind, const std::vector<DirectoryEntry>& entries,
                           const std::vector<std::string>& blocks);
    template <class T>
    T* AddLayer(const std::string& fileName, int32_t styleCode)
    {
        auto layer = std::make_unique<T>(&Map);
        T* raw = layer.get();
        raw->SetFileName(fileName);
        raw->SetLayerStyleCode(styleCode);
        Map.Add(std::move(layer));
        return raw;
    }
    // Links the layer to the set of DrawTableRegistry.
    void Link(TMapLayer& layer);

    TMapDrawParams Params(Canvas* dc, int pass = 0) const;
    QImage Render(TMapLayer& layer, int pass = 0, uint8_t flags = DRAW_ALWAYS);
    // The pixel as 0x00BBGGRR.
    static uint32_t Pixel(const QImage& image, int x, int y);
    // Pixels of a row between two columns (both included) of that colour.
    static int CountInRow(const QImage& image, int y, int x1, int x2, uint32_t color);

    TempDir Dir;
    TMap Map;
    double ViewScale = VIEW_SCALE;
    MapSwitches Saved = Switches();
};
