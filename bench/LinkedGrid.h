#pragma once
// The grid of linked contours that the thematic-table and data-card
// benchmarks draw: 5 * 10^4 squares of 8 m on a 10 m grid (250 x 200), coded
// 1 .. 5 * 10^4 in grid order, with one area style whose fill a thematic
// rule's colour replaces, drawn whole into a 1920 x 1080 picture.

#include "foundation/styleitems/TCINorm.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBOformItem.h"
#include "mapmodel/tables/TDBOformLayer.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace linked_grid {

constexpr int CONTOURS = 50000;
constexpr int GRID = 250; // 250 x 200 squares
// Hundredths: squares of 8 m on a 10 m grid.
constexpr double X0 = 610000000;
constexpr double Y0 = 43000000;
constexpr double STEP = 1000;
constexpr double HALF = 400;
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int DPI = 96;
constexpr int ROUNDS = 3;
constexpr int32_t AREA_STYLE = 401;
inline const char* const KINDS[] = {"лес", "луг", "сад", "пашня", "болото", "пустырь"};

inline double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The scale that shows the whole grid (2.5 x 2 km) in the picture, and the
// frame of the picture at that scale.
inline double FullExtentScale()
{
    return 2000.0 / (HEIGHT * 25.4 / DPI / 1000);
}
inline TRectDouble FullExtentFrame()
{
    return TRectDouble{(X0 - STEP) / 100 + 2000, (X0 - STEP) / 100,
                       (Y0 - STEP) / 100 + WIDTH * 25.4 / DPI * FullExtentScale() / 1000, (Y0 - STEP) / 100};
}

// The request of one whole-grid frame onto the canvas, pass 0.
inline TMapDrawParams FrameParams(Canvas* canvas)
{
    TMapDrawParams params;
    params.DC = canvas;
    params.Frame = FullExtentFrame();
    params.x2 = WIDTH;
    params.y2 = HEIGHT;
    params.ViewScale = FullExtentScale();
    params.PixelsPerInchX = DPI;
    params.PixelsPerInchY = DPI;
    params.Pass = 0;
    return params;
}

// The registry of the one linked-table set of a benchmark.
template <class SetType> class OneSetRegistry : public LinkedTableRegistry {
public:
    LinkedTableSet* AcquireSet(const std::string& fileName, TMapLayer*) override
    {
        if (Set.DataFileName() != fileName)
            Set.AttachDataFile(fileName);
        return &Set;
    }
    void ReleaseSet(LinkedTableSet*, TMapLayer*) override {}
    LinkedTableSet* FindByName(const std::string& name) override
    {
        return Set.DisplayName() == name ? &Set : nullptr;
    }
    SetType Set;
};

// qview
// A store of `count` squares of 8 m on a 10 m grid of `grid` rows from the
// corner (x0, y0) (hundredths), coded 1 .. count in grid order.
inline void BuildSquareStore(const std::string& fileName, int count, int grid, double x0, double y0)
{
    TTalvLayer store;
    store.CreateFiles(fileName, STORE_OUTLINE);
    for (int i = 0; i < count; ++i) {
        double x = x0 + STEP * (i / grid);
        double y = y0 + STEP * (i % grid);
        TAMObject object;
        object.SetKind(STORE_OUTLINE);
        for (auto [dx, dy] : {std::pair{-HALF, -HALF}, {-HALF, HALF}, {HALF, HALF}, {HALF, -HALF}}) {
            TLinePointRec p;
            p.X = x + dx;
            p.Y = y + dy;
            p.Kind = KIND_VERTEX;
            object.AddLinePoint(p);
        }
        object.SetCode(i + 1);
        store.AddObject(object, false);
    }
    store.Close();
}
// end qview

inline void BuildStore(const std::string& folder)
{
    BuildSquareStore(folder + "/parcels.map", CONTOURS, GRID, X0, Y0);
}

inline std::shared_ptr<TStyleFile> Styles()
{
    auto file = std::make_shared<TStyleFile>();
    auto area = std::make_unique<TFSContur>();
    area->SetCod(AREA_STYLE);
    auto variant = std::make_unique<TFSSymContur>();
    auto fill = std::make_unique<TCINorm>(variant.get());
    fill->SetColor(0x80C080);
    fill->OutlineWidth = 0.1;
    fill->OutlineColor = 0;
    // The rules' colours fill the contours.
    fill->SetOverrideTarget(1);
    variant->Add(std::move(fill));
    area->Add(std::move(variant));
    file->Root().Add(std::move(area));
    return file;
}

inline void AddRules(TDBOformLayer& layer, const std::string& table)
{
    const int32_t colors[] = {0x00A000, 0x60E060, 0x0080FF, 0x40C0E0, 0xC08040};
    for (int i = 0; i < 5; ++i) {
        auto rule = std::make_unique<TDBOformItem>();
        rule->Style = 0;
        rule->Color = colors[i];
        rule->Condition.TableName = table;
        rule->Condition.FieldName = "KIND";
        rule->Condition.Operator = 2; // "="
        rule->Condition.CompareText = KINDS[i];
        layer.Add(std::move(rule));
    }
}

} // namespace linked_grid
