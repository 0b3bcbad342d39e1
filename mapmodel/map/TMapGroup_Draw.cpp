// A group's draw, finding at a point, snapping and selection over its
// children.

#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapGroup.h"

void TMapGroup::Draw(TMapDrawParams& params)
{
    // A view scale outside this group's own range hides the whole branch, whatever ranges the
    // children have.
    if (!InScaleRange(params.ViewScale))
        return;
    DrawChildren(*this, params);
}

TEditObjPtr TMapGroup::FindFirstAt(double x, double y, double tolerance, double scale)
{
    // Cleared before the search, so a miss leaves FindNextAt no child from an earlier hit to
    // continue from.
    FLastHit = nullptr;
    bool reverse = Switches().FindInLayerReverse;
    TFindArguments args{x, y, tolerance, scale};
    TMapItem* hit = nullptr;
    // The start index depends on the direction: with 5 children it is 4 in reverse and 0
    // otherwise; an empty group in reverse passes -1.
    TEditObjPtr found = FindInChildren(*this, reverse ? Count() - 1 : 0, reverse, args, hit);
    if (!found)
        return nullptr;
    FLastHit = hit;
    // Stored only on a hit. After a miss the older arguments stay, but FLastHit is already null.
    FFindArguments = args;
    return found;
}

TEditObjPtr TMapGroup::FindNextAt()
{
    return FindNextInChildren(*this, FLastHit, FFindArguments);
}

std::optional<TDblPoint> TMapGroup::FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                                      double scale)
{
    return SnapInChildren(*this, SnapKind::Vertex, obj, x, y, radius, scale);
}

std::optional<TDblPoint> TMapGroup::FindNearestOnOutline(TEditObjPtr& obj, double x, double y, double radius,
                                                         double scale)
{
    return SnapInChildren(*this, SnapKind::Outline, obj, x, y, radius, scale);
}

int32_t TMapGroup::SelectInRect(const TRectDouble& rect, int mode)
{
    return SelectInChildren(*this, rect, mode);
}

void TMapGroup::DeleteSelected()
{
    DeleteSelectedInChildren(*this);
}
