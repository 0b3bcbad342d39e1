/*
 * Holds one map object while it is edited: a list of vertices for an outline, a base and a
 * direction point for a text or sign, or the points of a note. ResetForKind starts a new object;
 * after that, points are added, inserted, overwritten or deleted relative to the current vertex
 * FCurrent. Each vertex carries its map position and a screen position taken from the view, and
 * the latter has to be refreshed when either changes. The bounds grow as points are appended or
 * moved and fit exactly again only after UpdateBounds. The measuring and snapping methods work on
 * the same vertices, while FLocator, when set, links the object to its stored record, its card and
 * its layer's tables.
 */
#include "mapmodel/store/TEditObj.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapViewInterface.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/core/CodePage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The empty bounds are inside out, least above greatest, so the first point given to Widen becomes
// both ends.
constexpr double EMPTY_MIN = 1.7e308;
constexpr double EMPTY_MAX = -1.7e308;
// Points closer than this in both coordinates are the same point for
// AddPoint's duplicate test (map units).
constexpr double DUPLICATE_DISTANCE = 1e-6;
// Below this an arc value is no arc.
constexpr double ARC_EPSILON = 1e-199;
constexpr int MAX_TEXT_CHARS = 255;
// What ProjectOnOutline reports when no point was offered; it exceeds any ordinary tolerance, so
// NearestOnOutline then finds nothing.
constexpr double NO_DISTANCE = 2147483647.0;

// Survey direction from A to B, 0 .. 2pi; 0 for the same point.
double DirectionOf(const TDblPoint& a, const TDblPoint& b)
{
    double direction;
    // With nearly equal X the division below would blow up, so the direction is taken straight
    // along Y.
    if (std::fabs(a.X - b.X) <= 1e-11) {
        double dy = b.Y - a.Y;
        direction = dy > 0 ? std::numbers::pi / 2 : (dy < 0 ? -std::numbers::pi / 2 : 0);
    } else {
        direction = std::atan((b.Y - a.Y) / (b.X - a.X));
        // The arctangent cannot tell a direction from its opposite. From (0, 0) to (-1, 1) it
        // gives -pi/4, and adding pi makes the right 3pi/4.
        if (b.X < a.X)
            direction += std::numbers::pi;
    }
    // Brings a negative angle into range: from (0, 0) to (1, -1) the result is 7pi/4 instead of
    // -pi/4.
    while (direction < 0)
        direction += 2 * std::numbers::pi;
    return direction;
}

} // namespace

TEditObj::TEditObj(MapViewInterface* view) : FView(view) {}

TEditObj::~TEditObj() = default;

std::string TEditObj::KindName(int kind)
{
    switch (kind) {
    case EDIT_NONE: return "n/a";
    case EDIT_CONTOUR: return "контур";
    case EDIT_LINE: return "линия";
    case EDIT_TEXT: return "текст";
    case EDIT_SIGN: return "знак";
    case EDIT_DATA: return "данные";
    case EDIT_CONV_SIGN: return "усл. знак";
    case EDIT_NOTE: return "заметка";
    default: return std::string();
    }
}

std::string TEditObj::GetKindName() const
{
    return KindName(FKind);
}

void TEditObj::SetLocator(std::unique_ptr<TFindPolyData> locator)
{
    FLocator = std::move(locator);
}

void TEditObj::SetText(const std::string& text)
{
    FText = Utf8Left(text, MAX_TEXT_CHARS);
}

// --- life and kind -----------------------------------------------------------

void TEditObj::ClearPoints()
{
    FreeItems();
    FCurrent = -1;
    FXMin = FYMin = EMPTY_MIN;
    FXMax = FYMax = EMPTY_MAX;
}

// Only the vertices and bounds go. The kind, text, locator and card flag stay; ResetForKind is
// what resets those.
void TEditObj::Clear()
{
    ClearPoints();
}

double TEditObj::PixelsAlongX(int n) const
{
    // The terms stand the other way round than in PixelsAlongY because X falls as rows go down the
    // screen. Both methods need a view, which callers check first.
    return FView->RowToMapX(0) - FView->RowToMapX(n);
}

double TEditObj::PixelsAlongY(int n) const
{
    // Columns grow eastwards: the length is taken as a positive one.
    return FView->ColToMapY(n) - FView->ColToMapY(0);
}

void TEditObj::ResetForKind(uint8_t kind)
{
    ClearPoints();
    // Without a locator the object is new: its code reads 0 and its card flag comes from
    // FCardKept.
    FLocator.reset();
    FDBViewData.Reset();
    FCardKept = false;
    FShowLinkLine = 0;
    FKind = kind;
    TDblPoint centre;
    if (FView)
        centre = TDblPoint{FView->GetCenterX(), FView->GetCenterY()};
    switch (kind) {
    case EDIT_TEXT:
        FText.clear();
        FTextPoints.Base = centre;
        FTextPoints.Direction = centre;
        // Lengths given in pixels become map units at the current scale, so a new object starts at
        // the same screen size at any zoom. The text runs along Y, which GetTextAngle reads as
        // pi/2.
        if (FView)
            FTextPoints.Direction.Y += PixelsAlongY(50);
        break;
    case EDIT_SIGN:
        FTextPoints.Base = centre;
        FTextPoints.Direction = centre;
        if (FView)
            FTextPoints.Direction.X += PixelsAlongX(30);
        else
            FTextPoints.Direction = TDblPoint{4000, 0};
        break;
    case EDIT_NOTE:
        FText.clear();
        FNote.Anchor = centre;
        FNote.Target = centre;
        FNote.Attach = 0;
        FNote.TextAngle = 0;
        FNote.TextHeight = 0;
        if (FView) {
            FNote.Target.X -= PixelsAlongX(30);
            FNote.Target.Y -= PixelsAlongY(30);
            FNote.TextHeight = PixelsAlongX(20);
        }
        break;
    default: break;
    }
}

// --- vertices ------------------------------------------------------------------

void TEditObj::Widen(double x, double y)
{
    // Only ever enlarges the bounds; a vertex removed or moved inwards leaves them too wide until
    // UpdateBounds.
    FXMin = std::min(FXMin, x);
    FXMax = std::max(FXMax, x);
    FYMin = std::min(FYMin, y);
    FYMax = std::max(FYMax, y);
}

void TEditObj::SetScreenPosition(EditVertex& v) const
{
    if (!FView)
        return;
    // The axes are crossed: X runs along the screen rows and Y along the columns.
    v.Col = FView->MapYToCol(v.Y);
    v.Row = FView->MapXToRow(v.X);
}

void TEditObj::UpdateVertexScreenPoints()
{
    if (!FView)
        return;
    // Vertices keep the screen position they were last given, so this has to run after the view
    // has moved or changed scale.
    for (auto& v : FItems)
        SetScreenPosition(*v);
}

void TEditObj::SetX(int i, double value)
{
    EditVertex* v = Items(i);
    v->X = value;
    FModified = true;
    // The old value stays within the bounds: moving the outermost vertex from X 10 to 4 leaves
    // FXMax at 10. The screen position is not updated either; callers do that once both
    // coordinates are set. SetY works the same way.
    FXMin = std::min(FXMin, value);
    FXMax = std::max(FXMax, value);
}

void TEditObj::SetY(int i, double value)
{
    EditVertex* v = Items(i);
    v->Y = value;
    FModified = true;
    FYMin = std::min(FYMin, value);
    FYMax = std::max(FYMax, value);
}

double TEditObj::GetArcValue(int i) const
{
    const EditVertex* v = Items(i);
    return v->Type == VERTEX_ARC ? v->ArcValue : 0;
}

void TEditObj::SetArcValue(int i, double value)
{
    // An index outside the list is ignored.
    if (i < 0 || i >= Count())
        return;
    EditVertex* v = Items(i);
    // Type and value change together, so a plain vertex does not keep an old arc value.
    if (std::fabs(value) <= ARC_EPSILON) {
        v->Type = VERTEX_PLAIN;
        v->ArcValue = 0;
    } else {
        v->Type = VERTEX_ARC;
        v->ArcValue = value;
    }
}

bool TEditObj::IsDuplicateOfCurrent(double x, double y, bool exact) const
{
    // The new point is compared with the current vertex, not with the last one or the whole
    // outline. With no current vertex nothing counts as a duplicate.
    if (!FSkipDuplicates || FCurrent < 0 || FCurrent >= Count())
        return false;
    const EditVertex* c = Items(FCurrent);
    // Arc points must match exactly, while plain points are tested with a tolerance in each
    // coordinate.
    if (exact)
        return c->X == x && c->Y == y;
    return std::fabs(c->X - x) < DUPLICATE_DISTANCE && std::fabs(c->Y - y) < DUPLICATE_DISTANCE;
}

void TEditObj::AppendVertex(double x, double y, uint8_t type, double arcValue)
{
    auto v = std::make_unique<EditVertex>();
    v->X = x;
    v->Y = y;
    v->Type = type;
    v->ArcValue = arcValue;
    SetScreenPosition(*v);
    Add(std::move(v));
    // The new vertex becomes the current one, so the next duplicate test and the next SetNextPoint
    // start from it.
    FCurrent = Count() - 1;
    Widen(x, y);
}

bool TEditObj::AddPoint(double x, double y)
{
    if (IsDuplicateOfCurrent(x, y, false))
        return false;
    AppendVertex(x, y, VERTEX_PLAIN, 0);
    return true;
}

bool TEditObj::AddArcPoint(double x, double y, double arcValue)
{
    if (IsDuplicateOfCurrent(x, y, true))
        return false;
    bool arc = std::fabs(arcValue) > ARC_EPSILON;
    AppendVertex(x, y, arc ? VERTEX_ARC : VERTEX_PLAIN, arc ? arcValue : 0);
    return true;
}

bool TEditObj::InsertVertex(int i, double x, double y, uint8_t type, double arcValue)
{
    // An index equal to Count() is allowed and puts the vertex at the end.
    if (i < 0 || i > Count())
        throw EStringListError("Индекс списка вне диапазона (" + std::to_string(i) + ")");
    // Between two vertices the test is against the one before the gap, which need not be the
    // current one, and it is exact.
    if (FSkipDuplicates && i > 0 && i < Count()) {
        const EditVertex* before = Items(i - 1);
        if (before->X == x && before->Y == y)
            return false;
    }
    auto v = std::make_unique<EditVertex>();
    v->X = x;
    v->Y = y;
    v->Type = type;
    v->ArcValue = arcValue;
    SetScreenPosition(*v);
    FItems.insert(FItems.begin() + i, std::move(v));
    FModified = true;
    FCurrent = i;
    return true;
}

bool TEditObj::InsertPoint(int i, double x, double y)
{
    return InsertVertex(i, x, y, VERTEX_PLAIN, 0);
}

bool TEditObj::InsertArcPoint(int i, double x, double y, double arcValue)
{
    bool arc = std::fabs(arcValue) > ARC_EPSILON;
    return InsertVertex(i, x, y, arc ? VERTEX_ARC : VERTEX_PLAIN, arc ? arcValue : 0);
}

void TEditObj::SetNextPoint(double x, double y)
{
    // Overwriting steps to the next vertex and moves it, wrapping at the end: with four vertices
    // and 3 current, vertex 0 is moved. With fewer than two vertices the point is added as in the
    // other mode.
    if (FEditMode == EDIT_OVERWRITE && Count() > 1) {
        FCurrent = NextIndex(FCurrent);
        SetX(FCurrent, x);
        SetY(FCurrent, y);
        SetScreenPosition(*Items(FCurrent));
        return;
    }
    // With no current vertex, or the last one current, the point goes to the end; otherwise it
    // goes in right after the current vertex. Either way it becomes current, so a series of calls
    // keeps its order. A skipped duplicate leaves the current vertex as it was.
    if (FCurrent < 0 || FCurrent >= Count() - 1)
        AddPoint(x, y);
    else
        InsertPoint(FCurrent + 1, x, y);
}

void TEditObj::DeleteCurrentPoint()
{
    // Without a current vertex there is nothing the user pointed at.
    if (Count() == 0 || FCurrent < 0 || FCurrent >= Count())
        return;
    FItems.erase(FItems.begin() + FCurrent);
    FModified = true;
    // The vertex before the deleted one becomes current. Deleting vertex 0 of three makes the last
    // of the remaining two, vertex 1, current; deleting the only vertex gives -1.
    --FCurrent;
    if (FCurrent < 0)
        FCurrent = Count() - 1;
}

int TEditObj::NextIndex(int i) const
{
    if (Count() == 0)
        return -1;
    // An index outside the list, such as -1 for no current vertex, also leads to the first vertex.
    if (i < 0 || i >= Count() - 1)
        return 0;
    return i + 1;
}

int TEditObj::PrevIndex(int i) const
{
    if (Count() == 0)
        return -1;
    // The mirror of NextIndex: the first vertex and any index outside the list lead to the last
    // one.
    if (i <= 0 || i >= Count())
        return Count() - 1;
    return i - 1;
}

const EditVertex* TEditObj::GetPrevPoint() const
{
    if (!IsOutline() || Count() < 2)
        return nullptr;
    // With no current vertex this is the last one. The pointer leads into the list and must not be
    // kept once that vertex is deleted.
    return Items(PrevIndex(FCurrent));
}

void TEditObj::MoveBy(double dx, double dy)
{
    if (IsOutline())
        for (int i = 0; i < Count(); ++i) {
            // SetX and SetY widen the bounds over the old and the new place alike: X from 10 to 20
            // moved by 100 gives bounds 10 to 120 until UpdateBounds.
            SetX(i, GetX(i) + dx);
            SetY(i, GetY(i) + dy);
        }
    UpdateVertexScreenPoints();
}

void TEditObj::InsertPerpendicular()
{
    // Three vertices are the least for which the current one and the next two, found with
    // wrapping, are all different.
    if (Count() < 3 || FCurrent < 0 || FCurrent >= Count())
        return;
    const EditVertex& v = GetPoint(FCurrent);
    const EditVertex& a = GetPoint(NextIndex(FCurrent));
    const EditVertex& b = GetPoint(NextIndex(NextIndex(FCurrent)));
    double length = 0;
    double alpha = 0;
    InverseProblem(a.X, a.Y, b.X, b.Y, length, alpha);
    double d = PointToLineDistance(v.X, v.Y, a.X, a.Y, b.X, b.Y);
    double fx = 0;
    double fy = 0;
    // The new point lies at distance d from a, at right angles to a-b. With a at (0, 0), b at (10,
    // 0) and d = 5, alpha is 0 and the point is (0, 5). Inserted between v and a, it makes the
    // edge arriving at a perpendicular to a-b.
    DirectProblem(a.X, a.Y, alpha - std::numbers::pi / 2, -d, fx, fy);
    // If the computed point is v itself the corner is already square, and nothing is inserted.
    if (fx != v.X || fy != v.Y)
        InsertPoint(FCurrent + 1, fx, fy);
}

// --- measures --------------------------------------------------------------------

double TEditObj::GetLength() const
{
    if (!IsOutline() || Count() < 2)
        return 0;
    double length = 0;
    // Adds the distances between neighbours only; the edge that closes a contour is added by
    // GetPerimeter.
    for (int i = 1; i < Count(); ++i)
        length += Distance(GetX(i - 1), GetY(i - 1), GetX(i), GetY(i));
    return length;
}

double TEditObj::GetPerimeter() const
{
    double length = GetLength();
    // A contour of two vertices counts its edge there and back: 10 apart gives a perimeter of 20.
    if (FKind == EDIT_CONTOUR && Count() >= 2)
        length += Distance(GetX(Count() - 1), GetY(Count() - 1), GetX(0), GetY(0));
    return length;
}

double TEditObj::GetArea() const
{
    if (FKind != EDIT_CONTOUR || Count() < 3)
        return 0;
    int n = Count();
    double sum = 0;
    // Each X is weighted by the Y difference of its neighbours, which gives twice the area, signed
    // by the direction of the ring. The square (0,0), (0,10), (10,10), (10,0) sums to 200 and
    // yields 100; in the reverse order it yields -100.
    for (int i = 0; i < n; ++i)
        sum += GetX(i) * (GetY((i + n - 1) % n) - GetY((i + 1) % n));
    return sum / 2;
}

double TEditObj::GetCenterX() const
{
    // The middle of the bounds as they stand, so UpdateBounds has to run first if vertices were
    // moved or deleted.
    return Count() == 0 ? 0 : (FXMin + FXMax) / 2;
}

double TEditObj::GetCenterY() const
{
    return Count() == 0 ? 0 : (FYMin + FYMax) / 2;
}

void TEditObj::UpdateBounds()
{
    FXMin = FYMin = EMPTY_MIN;
    FXMax = FYMax = EMPTY_MAX;
    // For a kind without an outline the bounds are left empty.
    if (!IsOutline())
        return;
    for (const auto& v : FItems)
        Widen(v->X, v->Y);
}

TDblPoint TEditObj::GetLabelPoint()
{
    switch (FKind) {
    case EDIT_CONTOUR: {
        // Bounds left too wide by earlier edits would put the crossing line off the middle, so
        // they are recomputed; this is why the method is not const.
        UpdateBounds();
        if (Count() == 0)
            return TDblPoint{};
        double yc = (FYMin + FYMax) / 2;
        std::vector<double> crossings;
        int n = Count();
        for (int i = 0; i < n; ++i) {
            const EditVertex& a = GetPoint(i);
            const EditVertex& b = GetPoint((i + 1) % n);
            // One end strictly on one side, the other on the other side or
            // on the line.
            bool crosses = (a.Y < yc && b.Y >= yc) || (a.Y > yc && b.Y <= yc) || (b.Y < yc && a.Y >= yc) ||
                           (b.Y > yc && a.Y <= yc);
            if (!crosses)
                continue;
            // The test above lets through only edges whose ends differ in Y, so the divisor is not
            // zero.
            crossings.push_back(a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y));
        }
        if (crossings.size() < 2)
            return TDblPoint{};
        std::sort(crossings.begin(), crossings.end());
        // Taking the first two crossings keeps the label off the gaps of a concave contour: with
        // crossings at X 0, 4, 6 and 10 it goes to 2, whereas the middle of the whole span, 5,
        // would lie between the arms.
        return TDblPoint{(crossings[0] + crossings[1]) / 2, yc};
    }
    case EDIT_LINE:
        if (Count() < 2)
            return TDblPoint{};
        // The middle of the first segment, whatever the line does after it.
        return TDblPoint{(GetX(0) + GetX(1)) / 2, (GetY(0) + GetY(1)) / 2};
    case EDIT_TEXT:
    case EDIT_SIGN:
    case EDIT_CONV_SIGN: return FTextPoints.Base;
    default: return TDblPoint{};
    }
}

bool TEditObj::ContainsPoint(double x, double y) const
{
    if (FKind != EDIT_CONTOUR || Count() < 3)
        return false;
    // Half-open rule: an end on the line counts as below it, so a vertex
    // the ring passes through counts once and one it only touches counts
    // twice or not at all; edges along the line never count.
    bool inside = false;
    int n = Count();
    for (int i = 0; i < n; ++i) {
        const EditVertex& a = GetPoint(i);
        const EditVertex& b = GetPoint((i + 1) % n);
        // Edges with both ends on one side are passed over, so the division below does not meet
        // equal Y values.
        if ((a.Y > y) == (b.Y > y))
            continue;
        double cx = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        // Only crossings at a smaller X count, and an odd number means inside. For a square from 0
        // to 10 and the point (5, 5), the edges cross at X 0 and 10; one of them counts, so the
        // point is inside.
        if (cx < x)
            inside = !inside;
    }
    return inside;
}

double TEditObj::GetSegmentAngle(int i) const
{
    if (Count() < 2)
        return 0;
    // For the last vertex this is the closing edge back to the first.
    int j = NextIndex(i);
    const EditVertex& a = GetPoint(i);
    const EditVertex& b = GetPoint(j);
    // The result lies between -pi and pi, unlike DirectionOf, which gives 0 to 2pi. Two vertices
    // at the same place give -pi/2.
    if (SameReal(a.X, b.X))
        return a.Y >= b.Y ? -std::numbers::pi / 2 : std::numbers::pi / 2;
    return std::atan2(b.Y - a.Y, b.X - a.X);
}

void TEditObj::PointAtDistance(double distance, double& angle, TDblPoint& point) const
{
    point = TDblPoint{};
    if (Count() == 0)
        return;
    // Here, for an empty list and for a distance past the end, `angle` is not written, so the
    // caller should set it beforehand.
    if (distance <= 0) {
        point = TDblPoint{GetX(0), GetY(0)};
        return;
    }
    double left = distance;
    for (int i = 0; i + 1 < Count(); ++i) {
        const EditVertex& a = GetPoint(i);
        const EditVertex& b = GetPoint(i + 1);
        double segment = Distance(a.X, a.Y, b.X, b.Y);
        // With segments of 10 and 20 and a distance of 15, the first is used up, 5 is left and t =
        // 0.25 on the second. A distance ending exactly on a vertex belongs to the segment before
        // it and takes its angle.
        if (left <= segment) {
            double t = segment > 0 ? left / segment : 0;
            point = TDblPoint{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
            angle = GetSegmentAngle(i);
            return;
        }
        left -= segment;
    }
    // Longer than the outline: the last vertex is the answer. The closing edge of a contour is not
    // walked.
    point = TDblPoint{GetX(Count() - 1), GetY(Count() - 1)};
}

void TEditObj::ProjectOnOutline(double x, double y, TDblPoint& point, double& distance) const
{
    distance = NO_DISTANCE;
    point = TDblPoint{};
    auto offer = [&](double px, double py) {
        double d = Distance(x, y, px, py);
        // Strictly nearer only, so among equal candidates the first one found stays.
        if (d < distance) {
            distance = d;
            point = TDblPoint{px, py};
        }
    };
    int n = Count();
    for (int i = 0; i < n; ++i) {
        const EditVertex& a = GetPoint(i);
        if (FKind == EDIT_LINE && i == n - 1) {
            // A line has no closing segment.
            offer(a.X, a.Y);
            continue;
        }
        const EditVertex& b = GetPoint((i + 1) % n);
        double da = Distance(x, y, a.X, a.Y);
        double db = Distance(x, y, b.X, b.Y);
        if (da < db)
            offer(a.X, a.Y);
        else if (db < da)
            offer(b.X, b.Y);
        double dx = b.X - a.X;
        double dy = b.Y - a.Y;
        double len2 = dx * dx + dy * dy;
        // An edge of no length has no direction to project on, and t would divide by zero.
        if (len2 == 0)
            continue;
        // t is the share of the edge from a to b. For a (0, 0), b (10, 0) and the point (4, 3), t
        // is 0.4 and the foot (4, 0) is 3 away. For (13, 4) t is 1.3, the foot falls outside the
        // edge, and only end b, 5 away, was offered.
        double t = ((x - a.X) * dx + (y - a.Y) * dy) / len2;
        double fx = a.X + t * dx;
        double fy = a.Y + t * dy;
        if (fx >= std::min(a.X, b.X) && fx <= std::max(a.X, b.X) && fy >= std::min(a.Y, b.Y) &&
            fy <= std::max(a.Y, b.Y))
            offer(fx, fy);
    }
}

std::optional<EditVertex> TEditObj::NearestOnOutline(double x, double y, double tolerance) const
{
    if (FKind == EDIT_TEXT || FKind == EDIT_NOTE)
        return std::nullopt;
    TDblPoint point;
    double distance = 0;
    ProjectOnOutline(x, y, point, distance);
    // A point exactly at the tolerance is accepted here, while FindNearestVertex requires a
    // smaller distance.
    if (distance > tolerance)
        return std::nullopt;
    EditVertex v;
    v.X = point.X;
    v.Y = point.Y;
    // The result is a separate vertex marked as projected; it is not put into the outline.
    v.Type = VERTEX_PROJECTED;
    SetScreenPosition(v);
    return v;
}

int TEditObj::FindNearestVertex(double x, double y, double tolerance, bool skipCurrent) const
{
    if (FKind == EDIT_TEXT || FKind == EDIT_NOTE)
        return -1;
    int best = -1;
    double bestDistance = tolerance;
    for (int i = 0; i < Count(); ++i) {
        // Lets a caller look for a vertex near the current one without finding the current one
        // itself, at distance 0.
        if (skipCurrent && i == FCurrent)
            continue;
        double d = Distance(x, y, GetX(i), GetY(i));
        // Starting from the tolerance, the bound shrinks with each hit, so the nearest vertex wins
        // and the lower index on a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

double TEditObj::GetTextAngle() const
{
    switch (FKind) {
    case EDIT_TEXT:
    case EDIT_CONV_SIGN: return DirectionOf(FTextPoints.Base, FTextPoints.Direction);
    // A note's angle runs from its anchor to the end of its text; its target plays no part.
    case EDIT_NOTE: return DirectionOf(FNote.Anchor, FNote.TextEnd);
    default: return 0;
    }
}

// --- link to the stored object -------------------------------------------------

int32_t TEditObj::GetObjectCode() const
{
    return FLocator ? FLocator->GetObjectCode() : 0;
}

void TEditObj::SetObjectCode(int32_t code)
{
    if (!FLocator)
        return;
    // The locator gets the code before the layer is called, so the object handed to UpdateObject
    // already carries the new one.
    FLocator->SetObjectCode(code);
    if (FLocator->Layer)
        FLocator->Layer->UpdateObject(*this);
}

bool TEditObj::GetCardKept() const
{
    if (!IsOutline())
        return false;
    // While the object is linked the locator's flag counts, and FCardKept only when there is none.
    return FLocator ? FLocator->GetCardKept() : FCardKept;
}

void TEditObj::SetCardKept(bool value)
{
    if (!IsOutline())
        return;
    if (FLocator)
        FLocator->SetCardKept(value);
    // Written even when there is a locator, so the flag reads the same if the locator is later
    // taken away.
    FCardKept = value;
}

bool TEditObj::GetCardHidden() const
{
    // Unlike the kept flag this one has no copy here: an unlinked object always reads false.
    return FLocator ? FLocator->GetCardHidden() : false;
}

void TEditObj::SetCardHidden(bool value)
{
    if (FLocator)
        FLocator->SetCardHidden(value);
}

bool TEditObj::HasCard() const
{
    // A card needs an object already stored, with a code above 0, in a layer that has forms to
    // show it.
    return IsOutline() && FLocator && FLocator->GetObjectCode() > 0 && FLocator->Layer &&
           FLocator->Layer->HasViewForms();
}

LinkedTableSet* TEditObj::GetDataBaseSet()
{
    if (!FLocator || !FLocator->Layer)
        return nullptr;
    LinkedTableSet* set = GetLayerDataBaseSet(*FLocator->Layer);
    if (!set)
        return nullptr;
    // Activated first, as the record number is asked for and the set moved below. The set belongs
    // to the layer, so the move is seen by whoever else uses it.
    if (!set->IsActive())
        set->SetActive(true);
    // The object code serves as the record number in the layer's tables.
    const int32_t code = GetObjectCode();
    // Sets that cannot tell their record number are always moved.
    auto* records = dynamic_cast<LinkedTableDrawing*>(set);
    if (!records || records->GetRecNo() != code)
        set->GotoRecord(code);
    return set;
}

std::string TEditObj::GetFieldValue(const std::string& fieldName)
{
    if (!FLocator || !FLocator->Layer)
        return {};
    return GetLayerFieldText(*FLocator->Layer, fieldName);
}
