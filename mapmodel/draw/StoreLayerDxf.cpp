/*
 * Writes the store objects of a layer that touch a rectangle as DXF polylines, one polyline per
 * object. ExportStoreEntities does the gating, turns the rectangle into store units and picks the
 * blocks; the block's records then go to ExportSegments or ExportOutlines, depending on the store
 * kind. Both read forward from the store's cursor, so each record must be read or skipped to its
 * end before the next one. Objects are written whole and are not cut at the rectangle.
 */
#include "mapmodel/draw/StoreLayerDxf.h"

#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "platform/core/Numbers.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"

namespace {

// Fillets are expanded with a point every 2 hundredths of the map unit.
constexpr double FILLET_STEP = 2;

// The exported rectangle in store units (hundredths), rounded.
struct StoreWindow {
    int32_t Top, Bottom, Right, Left;
};

StoreWindow ToStoreUnits(const TRectDouble& frame)
{
    // X runs north, so Top is the largest X and Right the largest Y; a TopX of 12.346 becomes
    // 1235.
    return StoreWindow{RoundClamped(frame.TopX * 100), RoundClamped(frame.BottomX * 100),
                       RoundClamped(frame.RightY * 100), RoundClamped(frame.LeftY * 100)};
}

void BeginPolyline(DxfWriter& out, const std::string& layerName, bool closed)
{
    // Group 66 announces that vertices follow. Group 70 with 1 closes the figure, so the first
    // point is not repeated at the end.
    out.WritePair(0, "POLYLINE");
    out.WritePair(8, layerName);
    out.WritePair(66, "1");
    out.WritePair(70, closed ? "1" : "0");
}

// DXF x is the map's Y (east), DXF y its X (north), both in map units.
void Vertex(DxfWriter& out, const std::string& layerName, double x, double y)
{
    out.WritePair(0, "VERTEX");
    out.WritePair(8, layerName);
    // The parameters are double, so integer segment ends keep their hundredths: x 1234, y 5600
    // gives 56 in group 10 and 12.34 in group 20.
    out.WriteNumber(10, y / 100);
    out.WriteNumber(20, x / 100);
    out.WritePair(30, "0.0");
}

void EndPolyline(DxfWriter& out)
{
    out.WritePair(0, "SEQEND");
}

bool Passes(StoreOutlineLayer& layer, int32_t code)
{
    return !layer.FilterOn() || layer.PassesDisplayFilter(code);
}

void ExportOutlines(StoreOutlineLayer& layer, TTalvLayer& store, DxfWriter& out, const std::string& layerName,
                    const StoreWindow& w, bool closed)
{
    const TRectDouble window{double(w.Top), double(w.Bottom), double(w.Right), double(w.Left)};
    TAMObject object;
    for (int32_t r = 0; r < store.CurrentCount(); ++r) {
        store.ReadOutlineHeader(object);
        if (!object.BoundsMeet(window)) {
            // Only the header has been read here; without this step the next header would be read
            // from the middle of this record.
            store.SkipRecordRest(object.Image().Word(OUT_SIZE));
            continue;
        }
        store.ReadPoints(object);
        // The filter is asked after the points are read, so a rejected object needs no skipping.
        if (!Passes(layer, object.GetCode()))
            continue;
        if (object.HasPointReals())
            object.ExpandFillets(FILLET_STEP);
        BeginPolyline(out, layerName, closed);
        for (int i = 0; i < object.GetPointCount(); ++i)
            Vertex(out, layerName, object.GetX(i), object.GetY(i));
        EndPolyline(out);
    }
}

void ExportSegments(StoreOutlineLayer& layer, TTalvLayer& store, DxfWriter& out, const std::string& layerName,
                    const StoreWindow& w)
{
    TAMObject segment;
    for (int32_t r = 0; r < store.CurrentCount(); ++r) {
        store.ReadSegment(segment);
        const RecordImage& s = segment.Image();
        int32_t x1 = s.Word(SEG_X1), y1 = s.Word(SEG_Y1), x2 = s.Word(SEG_X2), y2 = s.Word(SEG_Y2);
        // Drops a segment only when both ends lie beyond the same side. With Top and Right at
        // 1000, (1200, 900) to (900, 1200) is still written although it passes outside the corner.
        if ((x1 > w.Top && x2 > w.Top) || (x1 < w.Bottom && x2 < w.Bottom) || (y1 > w.Right && y2 > w.Right) ||
            (y1 < w.Left && y2 < w.Left))
            continue;
        if (!Passes(layer, segment.GetCode()))
            continue;
        BeginPolyline(out, layerName, false);
        Vertex(out, layerName, x1, y1);
        Vertex(out, layerName, x2, y2);
        EndPolyline(out);
    }
}

} // namespace

std::string DxfLayerName(int32_t counter, const std::string& fileName)
{
    return std::to_string(counter) + "-" + WithoutExtension(FileNamePart(fileName));
}

void ExportStoreEntities(StoreOutlineLayer& layer, DxfWriter& out, int32_t counter, double scale,
                         const TRectDouble& frame, bool closed)
{
    // The store must be opened first, since Store() is dereferenced right after.
    if (!layer.EnsureStoreOpen(true) || !layer.GetVisible() || !layer.InScaleRange(scale))
        return;
    TTalvLayer& store = *layer.Store();
    const bool segments = store.StoreKind() == STORE_SEGMENT;
    // A contour layer reads outline records only; a store of another kind
    // has nothing it could write.
    if (store.StoreKind() != STORE_OUTLINE && (closed || !segments))
        return;
    const std::string layerName = DxfLayerName(counter, layer.GetFileName());
    const StoreWindow w = ToStoreUnits(frame);
    StoreDataScope data(store);
    for (int e = 0; e < store.Count(); ++e) {
        const DirectoryEntry* entry = store.GetBlockEntry(e);
        // Blocks are sorted out by X alone; Y is tested for each record.
        if (!entry || entry->XMax < w.Bottom || entry->XMin > w.Top)
            continue;
        // A record is read in full before its polyline is begun, so a read error leaves no
        // half-written entity, and objects already written stay.
        try {
            store.SelectBlock(e);
            if (segments)
                ExportSegments(layer, store, out, layerName, w);
            else
                ExportOutlines(layer, store, out, layerName, w, closed);
        } catch (const EReadLayer&) {
            // A damaged block loses only its own remaining objects.
        }
        ProcessMessages();
    }
}
