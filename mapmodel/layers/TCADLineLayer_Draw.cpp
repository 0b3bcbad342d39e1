// Drawing of the line layer: polylines with the line styles by code, or
// segments joined into polylines where they continue one another on the
// screen.

#include "mapmodel/layers/TCADLineLayer.h"

#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/store/TTalvLayer.h"

namespace {

// Whether the lines themselves are drawn in this pass (the layer may draw
// in another one for its database labels only).
bool LinePass(TCADLineLayer& layer, int pass)
{
    if (!layer.GetVisible())
        return false;
    if (pass == 0)
        return true;
    int own = layer.GetDrawPass();
    return own != 0 ? pass == own : pass == Switches().LineDrawCount;
}

void DrawPolylines(TCADLineLayer& layer, TMapDrawParams& params, LayerDrawError& error)
{
    StoreLayerDraw draw(layer, params, error);
    bool linePass = LinePass(layer, params.Pass);
    TEasyStyle& easyStyle = layer.Extension().EasyStyle;
    bool easy = layer.Extension().GetUseEasyStyle();
    int32_t layerCode = layer.LayerStyleCode();
    // The variant's tools are made only for a pass that draws lines.
    bool found = easy || (linePass ? draw.LineVariant(layerCode) != nullptr
                                   : draw.StyleFile() && draw.StyleFile()->FindSymbolLine(layerCode, params.ViewScale));
    draw.TakeThematicState();
    if (!found)
        return;
    draw.TakeLinks();
    draw.KeepDataSetForDraw();
    if (easy && linePass)
        draw.MakeEasyTools(easyStyle);
    if (!draw.SetView())
        return;
    draw.OpenData();
    if (linePass) {
        if (!easy)
            draw.UseStyleOf(layerCode);
        TAMObject object;
        draw.WalkRecords([&](int32_t block, int32_t record) {
            if (!draw.ReadObjectToDraw(object, block, record))
                return;
            // The line drawing has no easy-style branch: with the easy style
            // a line shows only its selection outline and vertex markers.
            int32_t styleCode = layerCode;
            if (draw.ThematicShows(object, styleCode) && draw.UseStyleOf(styleCode))
                draw.Drawer().DrawLineObject(object, draw.StoredPoints());
        });
    }
    draw.DrawDatabaseLabels();
}

void DrawSegments(TCADLineLayer& layer, TMapDrawParams& params, LayerDrawError& error)
{
    StoreLayerDraw draw(layer, params, error);
    if (!LinePass(layer, params.Pass))
        return;
    TFSSymbolLine* variant = draw.LineVariant(layer.LayerStyleCode());
    if (!variant || !draw.SetView())
        return;
    VectorDrawContext& c = draw.Context();
    c.Info.Color = c.CurrentColor;
    draw.OpenData();
    TTalvLayer& store = draw.Store();
    TAMObject segment;
    // A run is outlined when any of its segments is selected; a run ends
    // before the state of the segment that starts the next one is taken.
    bool runSelected = false;
    auto flush = [&] {
        if (c.ListCount() >= 2) {
            variant->Draw(c.Info);
            if (runSelected)
                draw.Drawer().SelectionOutline(c.ScreenList);
        }
        c.ClearList();
        runSelected = false;
    };
    draw.WalkRecords(
        [&](int32_t block, int32_t record) {
            store.ReadSegment(segment);
            const RecordImage& image = segment.Image();
            int32_t x1 = image.Word(SEG_X1);
            int32_t y1 = image.Word(SEG_Y1);
            int32_t x2 = image.Word(SEG_X2);
            int32_t y2 = image.Word(SEG_Y2);
            if ((x1 > c.Top && x2 > c.Top) || (x1 < c.Bottom && x2 < c.Bottom) || (y1 > c.Right && y2 > c.Right) ||
                (y1 < c.Left && y2 < c.Left))
                return;
            if (draw.FilterRejects(image.Word(SEG_CODE)))
                return;
            bool selected = draw.IsSelected(block, record);
            ScreenPoint start = c.Convert(x1, y1);
            if (c.ListCount() > 0) {
                const TLinePointRec& last = c.ScreenList.Records().back();
                if (last.X != start.X || last.Y != start.Y) {
                    flush();
                    c.ScreenList.AddPoint(KIND_VERTEX, start.X, start.Y);
                }
            } else {
                c.ScreenList.AddPoint(KIND_VERTEX, start.X, start.Y);
            }
            runSelected = runSelected || selected;
            ScreenPoint end = c.Convert(x2, y2);
            c.ScreenList.AddPoint(KIND_VERTEX, end.X, end.Y);
        },
        flush);
}

} // namespace

bool TCADLineLayer::DrawsInPass(TMapDrawParams& params)
{
    if (!TMapLayer::DrawsInPass(params))
        return false;
    int pass = params.Pass;
    if (pass == 0)
        return true;
    int own = GetDrawPass();
    if (own != 0 ? pass == own : pass == Switches().LineDrawCount)
        return true;
    return GetDataView() && pass == Switches().DBDrawCount;
}

void TCADLineLayer::Draw(TMapDrawParams& params)
{
    RunLayerDraw(FLastDrawError, GetFileName(), [&](LayerDrawError& error) {
        if (!StoreLayerDraws(*this, params))
            return;
        // A store of another kind holds no lines to draw.
        if (Store()->StoreKind() == STORE_SEGMENT)
            DrawSegments(*this, params, error);
        else if (Store()->StoreKind() == STORE_OUTLINE)
            DrawPolylines(*this, params, error);
    });
}
