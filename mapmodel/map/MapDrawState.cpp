/*
 * Walks a list of map elements to draw, find, snap and select, calling the matching method of each
 * child that passes a filter. MapDrawingScope clears the stop request as a draw begins, and
 * DrawChildren polls it between children. A find can be resumed: FindInChildren reports which
 * child answered, and FindNextInChildren goes on from that child. Snapping hands one shrinking
 * best distance from child to child, so the nearest point wins.
 */
#include "mapmodel/map/MapDrawState.h"

#include "foundation/geometry/PolylineOperations.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/UiHooks.h"

#include <cmath>

bool& StopRequest()
{
    static bool value = false;
    return value;
}

bool& LetMessagesRun()
{
    static bool value = false;
    return value;
}

MapDrawingScope::MapDrawingScope(TMap& map)
    : FMap(map)
{
    FMap.SetDrawing(true);
    // A request left over from an earlier draw would end this one before its first child.
    StopRequest() = false;
}

MapDrawingScope::~MapDrawingScope()
{
    FMap.SetDrawing(false);
}

bool ChildTakesPart(TMapObj& child, double scale, bool needActive)
{
    auto* item = dynamic_cast<TMapItem*>(&child);
    if (!item || !item->GetVisible())
        return false;
    // Drawing passes false here, so an inactive child is still drawn but is neither found nor
    // snapped to.
    if (needActive && !item->GetActive())
        return false;
    return child.AccessOpen() && child.InScaleRange(scale);
}

void DrawChildren(TMapObj& list, TMapDrawParams& params)
{
    for (int i = 0; i < list.Count() && !StopRequest(); ++i) {
        TMapObj* child = list.Child(i);
        if (child && ChildTakesPart(*child, params.ViewScale, false) &&
            BoundsOverlap(child->GetExtent(), params.Frame))
            child->Draw(params);
        if (LetMessagesRun()) {
            ProcessMessages();
            // A handler run just above can raise the request; breaking here leaves the loop
            // without asking the list for its count again.
            if (StopRequest())
                break;
        }
    }
}

TEditObjPtr FindInChildren(TMapObj& list, int from, bool reverse, const TFindArguments& args, TMapItem*& hit)
{
    hit = nullptr;
    int step = reverse ? -1 : 1;
    // A start outside the list is no error: an empty list, or -1 in reverse, skips the loop and
    // gives none.
    for (int i = from; i >= 0 && i < list.Count(); i += step) {
        TMapObj* child = list.Child(i);
        if (!child || !ChildTakesPart(*child, args.Scale, true))
            continue;
        if (TEditObjPtr found = child->FindFirstAt(args.X, args.Y, args.Tolerance, args.Scale)) {
            // The cast gives no null here, since ChildTakesPart has refused children that are not
            // a TMapItem.
            hit = dynamic_cast<TMapItem*>(child);
            return found;
        }
    }
    return nullptr;
}

TEditObjPtr FindNextInChildren(TMapObj& list, TMapItem*& lastHit, const TFindArguments& args)
{
    if (!lastHit)
        return nullptr;
    // The last hit may hold further objects at the same point, so it is exhausted before the walk
    // moves to its neighbours.
    if (TEditObjPtr found = lastHit->FindNextAt())
        return found;
    bool reverse = Switches().FindInLayerReverse;
    int index = list.IndexOf(lastHit);
    TMapItem* hit = nullptr;
    TEditObjPtr found;
    // After a hit at index 2 the walk resumes at 3, or at 1 in reverse. A last hit that is not in
    // this list has index -1, and the find ends.
    if (index >= 0)
        found = FindInChildren(list, reverse ? index - 1 : index + 1, reverse, args, hit);
    lastHit = hit;
    return found;
}

std::optional<TDblPoint> SnapInChild(TMapObj& child, SnapKind kind, TEditObjPtr& obj, double x, double y,
                                     double radius, double scale, double& best)
{
    if (!ChildTakesPart(child, scale, true))
        return std::nullopt;
    TEditObjPtr candidate;
    std::optional<TDblPoint> point = kind == SnapKind::Vertex
                                         ? child.FindNearestVertex(candidate, x, y, radius, scale)
                                         : child.FindNearestOnOutline(candidate, x, y, radius, scale);
    if (!point)
        return std::nullopt;
    double d = std::hypot(point->X - x, point->Y - y);
    // A tie loses, so of two equally near points the child visited first keeps the answer.
    if (d >= best)
        return std::nullopt; // the candidate is freed on the way out
    best = d;
    obj = std::move(candidate);
    return point;
}

std::optional<TDblPoint> SnapInChildren(TMapObj& list, SnapKind kind, TEditObjPtr& obj, double x, double y,
                                        double radius, double scale)
{
    obj.reset();
    // Points at twice the radius or beyond are refused. With radius 5, a point at 9 is taken and
    // lowers best to 9; the next child must then come nearer than 9.
    double best = 2 * radius;
    std::optional<TDblPoint> answer;
    bool reverse = Switches().FindInLayerReverse;
    int n = list.Count();
    for (int k = 0; k < n; ++k) {
        TMapObj* child = list.Child(reverse ? n - 1 - k : k);
        if (!child)
            continue;
        TEditObjPtr candidate;
        if (auto point = SnapInChild(*child, kind, candidate, x, y, radius, scale, best)) {
            answer = point;
            obj = std::move(candidate);
        }
    }
    return answer;
}

namespace {

// Unlike ChildTakesPart this ignores the scale, so a child outside its scale range still takes
// part in selecting and deleting.
bool SelectableChild(TMapObj& child)
{
    auto* item = dynamic_cast<TMapItem*>(&child);
    return item && item->GetVisible() && item->GetActive() && child.AccessOpen();
}

} // namespace

int32_t SelectInChildren(TMapObj& list, const TRectDouble& rect, int mode)
{
    int32_t count = 0;
    for (int i = 0; i < list.Count(); ++i) {
        TMapObj* child = list.Child(i);
        if (child && SelectableChild(*child))
            count += child->SelectInRect(rect, mode);
    }
    // The total is kept on the list as well as returned, so a nested list's count flows into its
    // parent's sum.
    list.SetSelectedCount(count);
    return count;
}

void DeleteSelectedInChildren(TMapObj& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        TMapObj* child = list.Child(i);
        if (child && SelectableChild(*child))
            child->DeleteSelected();
    }
    list.SetSelectedCount(0);
}
