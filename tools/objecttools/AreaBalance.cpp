/*
 * Measures how much of one contour the map's visible contour layers cover, and lists the result as
 * indented rows. Calculate turns the contour into a closed polygon in hundredths, walks the map
 * tree and, per layer, block and record, narrows by bounding ranges before it intersects outlines.
 * The areas are stored in the map's own elements, so FillRows and AdjustResidual work on what an
 * earlier Calculate left there. A group's sum is taken after its children, the map's last of all.
 */
#include "tools/objecttools/AreaBalance.h"

#include "foundation/geometry/PolylineOperations.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace {

// Areas at or below this count as none: such a group or layer leaves no row.
constexpr double AREA_EPSILON = 1e-6;
const std::string INDENT = "   ";

} // namespace

uint8_t& BalanceUnits()
{
    static uint8_t units = BALANCE_HECTARES;
    return units;
}

// Any unit other than hectares is shown as square metres, and the sign is kept: 12345 gives
// "1.2345" in hectares.
std::string BalanceValueText(double squareMetres, uint8_t units)
{
    if (units == BALANCE_HECTARES)
        return Format("%.4f", squareMetres / 10000);
    return Format("%.2f", squareMetres);
}

std::string BalanceLabelText(double squareMetres, uint8_t units)
{
    double area = std::abs(squareMetres);
    if (units == BALANCE_HECTARES)
        return Format("%.4f  га", area / 10000);
    return Format("%.2f  кв.м", area);
}

PreviewPixel PreviewFit::Pixel(double x, double y) const
{
    // X points up and Y to the right: with K 0.5, X0 1008 and Y0 -8 the point (1000, 0) lands at
    // column 4, row 4.
    return PreviewPixel{int(std::nearbyint((y - Y0) * K)), int(std::nearbyint((X0 - x) * K))};
}

AreaBalance::AreaBalance(TMap* map, TEditObj* contour) : FMap(map), FContour(contour) {}

bool AreaBalance::Ready() const
{
    if (!FMap || !FContour || FContour->Kind() != EDIT_CONTOUR || FContour->Count() <= 2)
        return false;
    // Hundredths beyond the store's words would compare with nothing stored.
    for (int i = 0; i < FContour->Count(); ++i)
        if (!InStoreRange(FContour->GetX(i) * 100) || !InStoreRange(FContour->GetY(i) * 100))
            return false;
    return true;
}

double AreaBalance::ContourArea() const
{
    return FContour ? std::abs(FContour->GetArea()) : 0;
}

double AreaBalance::Total() const
{
    return FMap ? FMap->BalanceArea() : 0;
}

TMapLayer* AreaBalance::LeftOutLayer() const
{
    return FContour && FContour->Locator() ? FContour->Locator()->Layer : nullptr;
}

void AreaBalance::Prepare()
{
    // Cleared even when the contour is not ready, because FitInto takes an empty polygon as the
    // sign that there are no bounds to fit.
    FPolygon.clear();
    if (!Ready())
        return;
    double xMin = std::numeric_limits<double>::max(), yMin = xMin;
    double xMax = -xMin, yMax = -xMin;
    for (int i = 0; i < FContour->Count(); ++i) {
        double x = FContour->GetX(i), y = FContour->GetY(i);
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
        FPolygon.emplace_back(int32_t(std::nearbyint(x * 100)), int32_t(std::nearbyint(y * 100)));
    }
    // The first vertex repeated closes the ring: four vertices give five entries.
    FPolygon.push_back(FPolygon.front());
    FXMin = int64_t(std::nearbyint(xMin * 100));
    FXMax = int64_t(std::nearbyint(xMax * 100));
    FYMin = int64_t(std::nearbyint(yMin * 100));
    FYMax = int64_t(std::nearbyint(yMax * 100));
}

PreviewFit AreaBalance::FitInto(int width, int height) const
{
    PreviewFit fit;
    if (FPolygon.empty())
        return fit;
    // The polygon's bounds are the box: rounding keeps the order.
    const int64_t xMin = FXMin, xMax = FXMax, yMin = FYMin, yMax = FYMax;
    // A contour flat in one direction is fitted by the other; a point-like
    // one keeps the factor 1.
    double kY = yMax > yMin ? (width - 8.0) / double(yMax - yMin) : 0;
    // Preview columns follow Y and rows follow X, so the height goes with the X extent. With Y
    // extent 10000, X extent 5000 and a 208 by 208 preview, kY is 0.02 and kX 0.04; the smaller
    // wins and both directions fit.
    double kX = xMax > xMin ? (height - 8.0) / double(xMax - xMin) : 0;
    if (kY > 0 && kX > 0)
        fit.K = std::min(kY, kX);
    else if (kY > 0 || kX > 0)
        fit.K = std::max(kY, kX);
    // The margin of 4 pixels is turned back into contour units: at K 0.02 it is 200. K cannot be 0
    // here, as only a positive factor replaces the initial 1.
    fit.Y0 = double(yMin) - 4 / fit.K;
    fit.X0 = double(xMax) + 4 / fit.K;
    return fit;
}

bool AreaBalance::Listed(TMapItem& item) const
{
    // Visibility is left to the callers. The final cast is what makes the static_cast to
    // StoreOutlineLayer in WalkChildren valid.
    return item.ItemType() == IT_CONTOUR && &item != static_cast<TMapObj*>(LeftOutLayer()) &&
           dynamic_cast<StoreOutlineLayer*>(&item);
}

bool AreaBalance::Calculate(BalanceObserver* observer)
{
    if (!Ready())
        return false;
    FObserver = observer;
    FStats = {};
    FShortfalls.clear();
    Prepare();
    FMap->ClearBalanceArea();
    FRows.assign(1, BalanceRow{FMap->Name(), nullptr, false, 0});
    WalkChildren(*FMap, INDENT, true);
    Finish();
    // Dropped so that a later FillRows, which also passes through AppendLayerRow, does not call an
    // observer that may be gone.
    FObserver = nullptr;
    return true;
}

bool AreaBalance::FillRows()
{
    if (!Ready())
        return false;
    FRows.assign(1, BalanceRow{FMap->Name(), nullptr, false, 0});
    WalkChildren(*FMap, INDENT, false);
    Finish();
    return true;
}

void AreaBalance::Finish()
{
    FMap->SumBalanceArea();
    FRows.front().HasValue = true;
    FRows.front().Area = FMap->BalanceArea();
}

// The map's visible top-level groups, and a contour layer standing at the
// top level beside them, are walked as a group's children are.
void AreaBalance::WalkChildren(TMapObj& list, const std::string& prefix, bool intersect)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* item = dynamic_cast<TMapItem*>(list.Items(i));
        if (!item || !item->GetVisible())
            continue;
        if (Listed(*item)) {
            if (intersect)
                BalanceLayer(static_cast<StoreOutlineLayer&>(*item));
            AppendLayerRow(*item, prefix);
        } else if (dynamic_cast<TMapGroup*>(item)) {
            WalkGroup(*item, prefix, intersect);
        }
    }
}

void AreaBalance::WalkGroup(TMapObj& group, const std::string& prefix, bool intersect)
{
    // An index and not a reference, because the children's rows may reallocate the vector.
    // Resizing to it removes the group's row along with what was added below it.
    size_t r0 = FRows.size();
    FRows.push_back(BalanceRow{prefix + group.Name(), &group, true, 0});
    WalkChildren(group, prefix + INDENT, intersect);
    auto& mapGroup = static_cast<TMapGroup&>(group);
    SumGroupBalanceArea(mapGroup);
    if (mapGroup.BalanceArea() <= AREA_EPSILON)
        FRows.resize(r0);
    else
        FRows[r0].Area = mapGroup.BalanceArea();
}

void AreaBalance::AppendLayerRow(TMapItem& layer, const std::string& prefix)
{
    bool listed = layer.BalanceArea() > AREA_EPSILON;
    if (listed)
        FRows.push_back(BalanceRow{prefix + layer.Name(), &layer, true, layer.BalanceArea()});
    // Reported for a layer without a row too, so an observer hears of each layer's end.
    if (FObserver)
        FObserver->LayerDone(listed);
}

void AreaBalance::BalanceLayer(StoreOutlineLayer& layer)
{
    // Reset before the early returns: a layer that cannot be opened counts 0, and WalkBlock adds
    // to this value.
    layer.SetBalanceArea(0);
    // A layer not drawn since the map was loaded has no open store yet; it
    // is opened here as a draw would open it, or its objects would be
    // missing from the balance and the residual spread over the others.
    if (!layer.EnsureStoreOpen(true))
        return;
    TTalvLayer& store = *layer.Store();
    if (store.StoreKind() != STORE_OUTLINE)
        return;
    BalanceShortfall shortfall{layer.Name(), 0, 0};
    {
        StoreDataScope data(store);
        if (FObserver)
            FObserver->LayerStarted(layer.Name(), store.Count());
        for (int32_t b = 0; b < store.Count(); ++b) {
            // The entry's X range is that of every object ever stored in its
            // block, extents included; an object may reach beyond the key
            // range of its stripe, so the key range alone would lose it.
            const DirectoryEntry* entry = store.GetBlockEntry(b);
            // Touching ranges still count as a hit: with FXMax 5000 a block from 5000 is read, one
            // from 5001 skipped.
            if (!entry || entry->XMin > FXMax || entry->XMax < FXMin) {
                ++FStats.BlocksSkipped;
            } else {
                ++FStats.BlocksRead;
                WalkBlock(layer, b, shortfall);
            }
            if (FObserver)
                FObserver->BlockDone(b);
        }
    }
    if (shortfall.Objects > 0 || shortfall.Blocks > 0)
        FShortfalls.push_back(shortfall);
}

void AreaBalance::WalkBlock(StoreOutlineLayer& layer, int32_t b, BalanceShortfall& shortfall)
{
    TTalvLayer& store = *layer.Store();
    TAMObject object;
    // count stays -1 until the block is selected, which tells the handler at the end a lost block
    // from lost records.
    int32_t count = -1, r = 0;
    try {
        store.SelectBlock(b);
        count = store.CurrentCount();
        for (; r < count; ++r) {
            int32_t start = store.Cursor();
            store.ReadOutlineHeader(object);
            const RecordImage& header = object.Image();
            if (header.Word(OUT_XMIN) > FXMax || header.Word(OUT_XMAX) < FXMin || header.Word(OUT_YMIN) > FYMax ||
                header.Word(OUT_YMAX) < FYMin) {
                ++FStats.RecordsSkipped;
                store.SkipRecordRest(header.Word(OUT_SIZE));
                continue;
            }
            // Saved before the intersection rewrites the object; the handler below needs it to
            // find the next record.
            int32_t size = header.Word(OUT_SIZE);
            try {
                store.ReadPoints(object);
                layer.SetBalanceArea(layer.BalanceArea() + IntersectionArea(object));
            } catch (const EReadLayer&) {
                // A read error ends the block in the outer handler; the general handler below
                // would go on to the next record.
                throw;
            } catch (const std::exception&) {
                ++shortfall.Objects;
                store.SetCursor(start + size);
            }
        }
    } catch (const EReadLayer&) {
        // With 10 records and an error at r = 3, 7 are lost, the current one included; those that
        // failed in an intersection earlier are already counted.
        if (count < 0)
            ++shortfall.Blocks;
        else
            shortfall.Objects += count - r;
    }
}

double AreaBalance::IntersectionArea(TAMObject& object)
{
    ++FStats.Intersections;
    // Both inputs are rewritten by the intersection: P is made afresh for
    // each object, and the object is read afresh for the next.
    TLnPoints p;
    for (auto [x, y] : FPolygon)
        p.AddXY(x, y);
    p.SetClosed(true);
    object.SetClosed(true);
    std::unique_ptr<TListPoints> pieces;
    IntersectPolygons(p, object, pieces);
    if (!pieces || pieces->Count() == 0)
        return 0;
    if (FObserver)
        FObserver->Pieces(*pieces);
    // Coordinates are hundredths of a metre, so 10000 square units make one square metre: an
    // overlap of 200 by 300 gives 6.
    return pieces->GetTotalArea() / 1e4;
}

bool AreaBalance::AdjustResidual()
{
    if (!Ready())
        return false;
    double total = FMap->BalanceArea();
    if (std::abs(total) <= AREA_EPSILON)
        return false;
    // Total and residual are fixed before any layer changes, so the order of the layers does not
    // matter. A contour of 100 over layers of 60 and 30 has residual 10; they become 66.67 and
    // 33.33.
    double residual = ContourArea() - total;
    // Every listed layer reached through visible groups takes its share.
    auto spread = [&](auto& self, TMapObj& list) -> void {
        for (int i = 0; i < list.Count(); ++i) {
            auto* item = dynamic_cast<TMapItem*>(list.Items(i));
            if (!item || !item->GetVisible())
                continue;
            if (Listed(*item))
                item->SetBalanceArea(item->BalanceArea() + item->BalanceArea() / total * residual);
            else if (dynamic_cast<TMapGroup*>(item))
                self(self, *item);
        }
    };
    spread(spread, *FMap);
    return FillRows();
}

std::string AreaBalance::ShortfallMessage() const
{
    if (FShortfalls.empty())
        return {};
    int64_t objects = 0, blocks = 0;
    std::string layers;
    for (const BalanceShortfall& s : FShortfalls) {
        objects += s.Objects;
        blocks += s.Blocks;
        layers += (layers.empty() ? "" : ", ") + s.LayerName;
    }
    std::string text = "Баланс неполон: не учтено объектов: " + std::to_string(objects);
    // With only unreadable blocks the object count reads 0, and this part carries the loss.
    if (blocks > 0)
        text += ", непрочитанных блоков: " + std::to_string(blocks);
    return text + "\nСлои: " + layers;
}
