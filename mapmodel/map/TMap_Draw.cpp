// The map's draw in passes, finding at a point, snapping and selection.

#include "foundation/geometry/PolylineOperations.h"
#include "foundation/styles/StyleLibrary.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TFindPolyData.h"

#include <utility>

void TMap::Draw(TMapDrawParams& params)
{
    MapDrawingScope drawing(*this);
    UnloadHiddenPictures(*this);
    SetCurrentStyleFile(FStyleFile);
    // The view is recorded ahead of the early returns, so a draw with an empty rectangle or a
    // frame off the map still updates it. The centre is the midpoint of the frame: TopX 300 and
    // BottomX 100 give X 200.
    FCurrentView.X = (params.Frame.TopX + params.Frame.BottomX) / 2;
    FCurrentView.Y = (params.Frame.RightY + params.Frame.LeftY) / 2;
    FCurrentView.Scale = params.ViewScale;
    FCurrentView.Valid = 1;
    if (params.x1 == params.x2 || params.y1 == params.y2)
        return;
    // The corners are put in ascending order in the caller's own params, which stay swapped
    // afterwards.
    if (params.x1 > params.x2)
        std::swap(params.x1, params.x2);
    if (params.y1 > params.y2)
        std::swap(params.y1, params.y2);
    if (!BoundsOverlap(GetExtent(), params.Frame))
        return;
    // A pass of 0 or more was chosen by the caller and is drawn alone; a negative one asks for the
    // whole sequence below.
    if (params.Pass >= 0) {
        DrawChildren(*this, params);
        return;
    }
    params.Pass = 0;
    int passes = Switches().DrawCount;
    if (passes < 1) {
        DrawChildren(*this, params);
        return;
    }
    // With DrawCount 3 the children are drawn three times, as passes 1, 2 and 3. A stop request is
    // checked before each pass, and params.Pass keeps the last number set.
    for (int n = 1; n <= passes && !StopRequest(); ++n) {
        params.Pass = n;
        DrawChildren(*this, params);
    }
}

TEditObjPtr TMap::FindFirstAt(double x, double y, double tolerance, double scale)
{
    // Cleared first, so a miss leaves no hit item, while FFindArguments still hold the last
    // successful search.
    FLastHitItem = nullptr;
    bool reverse = Switches().FindInLayerReverse;
    TFindArguments args{x, y, tolerance, scale};
    TMapItem* hit = nullptr;
    TEditObjPtr found = FindInChildren(*this, reverse ? Count() - 1 : 0, reverse, args, hit);
    if (!found)
        return nullptr;
    FLastHitItem = hit;
    FFindArguments = args;
    // An object without a locator or layer leaves the current item unchanged.
    if (found->Locator() && found->Locator()->Layer)
        FCurrentItem = found->Locator()->Layer;
    return found;
}

TEditObjPtr TMap::FindNextAt()
{
    // Point, tolerance and scale come from the last FindFirstAt that found something.
    return FindNextInChildren(*this, FLastHitItem, FFindArguments);
}

namespace {

std::optional<TDblPoint> SnapOnMap(TMap& map, SnapKind kind, TEditObjPtr& obj, double x, double y, double radius,
                                   double scale)
{
    obj.reset();
    // The layer the user works in answers first, even when another layer has
    // a nearer point.
    if (TMapLayer* layer = map.CurrentLayer()) {
        double best = 2 * radius;
        // A separate candidate keeps obj empty if the current layer has no answer and the whole
        // map is searched next.
        TEditObjPtr candidate;
        if (auto point = SnapInChild(*layer, kind, candidate, x, y, radius, scale, best)) {
            obj = std::move(candidate);
            return point;
        }
    }
    return SnapInChildren(map, kind, obj, x, y, radius, scale);
}

} // namespace

std::optional<TDblPoint> TMap::FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius, double scale)
{
    return SnapOnMap(*this, SnapKind::Vertex, obj, x, y, radius, scale);
}

std::optional<TDblPoint> TMap::FindNearestOnOutline(TEditObjPtr& obj, double x, double y, double radius,
                                                    double scale)
{
    return SnapOnMap(*this, SnapKind::Outline, obj, x, y, radius, scale);
}

int32_t TMap::SelectInRect(const TRectDouble& rect, int mode)
{
    return SelectInChildren(*this, rect, mode);
}

void TMap::DeleteSelected()
{
    DeleteSelectedInChildren(*this);
}
