#pragma once
// Program-wide drawing state and the walks over a list of map elements that
// the map and its groups share when they draw, find, snap and select.
// GUI thread only.

#include "foundation/geometry/TDblPoint.h"
#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/store/EditObjPtr.h"

#include <cstdint>
#include <optional>

class TMap;
class TMapItem;
class TMapObj;
struct TFindArguments;
struct TMapDrawParams;

// Raised by the map window (Esc, a new view request, a cancelled preview);
// cleared at the start of every map draw.
bool& StopRequest();
// Set by the map window before each draw: true when the view draws straight
// onto the screen, so the draw lets pending messages run between elements.
bool& LetMessagesRun();

// Holds the map's Drawing flag for one draw. The flag is cleared on every way
// out, so an early stop or a failing layer never leaves the map refusing to
// draw.
class MapDrawingScope {
public:
    explicit MapDrawingScope(TMap& map);
    ~MapDrawingScope();
    MapDrawingScope(const MapDrawingScope&) = delete;
    MapDrawingScope& operator=(const MapDrawingScope&) = delete;

private:
    TMap& FMap;
};

// The child drawn, found or snapped to: its visible bit (and for finding its
// active bit) set, its access level open and the scale within its limits.
bool ChildTakesPart(TMapObj& child, double scale, bool needActive);

// One pass over the children: visible, in scale, access open and extent
// overlapping the Frame, then Draw; pending messages run after each child
// when LetMessagesRun.
void DrawChildren(TMapObj& list, TMapDrawParams& params);

// The first child answering FindFirstAt, starting at index `from` and walking
// down the list when `reverse`; `hit` receives the answering child (none when
// nobody answers). No wrap-round.
TEditObjPtr FindInChildren(TMapObj& list, int from, bool reverse, const TFindArguments& args,
                           TMapItem*& hit);
// Next object at the point of the last find: the last hit's FindNextAt, then
// the children after it. Clears `lastHit` at the end.
TEditObjPtr FindNextInChildren(TMapObj& list, TMapItem*& lastHit, const TFindArguments& args);

// Snapping over the children in list order (reversed by the setting). `best`
// is the distance to beat and receives the distance of the answer; `obj`
// receives the object of the answering point.
enum class SnapKind { Vertex, Outline };
std::optional<TDblPoint> SnapInChild(TMapObj& child, SnapKind kind, TEditObjPtr& obj, double x, double y,
                                     double radius, double scale, double& best);
std::optional<TDblPoint> SnapInChildren(TMapObj& list, SnapKind kind, TEditObjPtr& obj, double x, double y,
                                        double radius, double scale);

// Selection over the children whose visible and active bits are set and
// whose access level is open to the user.
int32_t SelectInChildren(TMapObj& list, const TRectDouble& rect, int mode);
void DeleteSelectedInChildren(TMapObj& list);
