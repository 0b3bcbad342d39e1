/*
 * Holds one record as a header image plus a point list and converts between that and the stored
 * words. LoadPoints fills the list, moves the card points to the save area and copies the header
 * box to the base class; WritePoints brings the card points back before writing. Bounds, keys and
 * window tests read the header, so after the points change UpdateHeader must run before they are
 * right again. The kind selects the header fields and has to be set before the accessors are used.
 */
#include "mapmodel/store/TAMObject.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TDblPoints.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Distance from P to the segment A-B on integer points: perpendicular when
// the foot lies on the segment, else to the nearer end; A = B gives |PA|.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    // The foot of the perpendicular is at fraction t of the way from A to B. For A (0,0), B
    // (10,0), the point (5,3) gives t = 0.5 and distance 30 / 10 = 3; the point (13,4) gives t =
    // 1.3 and its distance to B, 5.
    double dx = bx - ax;
    double dy = by - ay;
    double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return std::hypot(px - ax, py - ay);
    double t = ((px - ax) * dx + (py - ay) * dy) / len2;
    if (t <= 0)
        return std::hypot(px - ax, py - ay);
    if (t >= 1)
        return std::hypot(px - bx, py - by);
    return std::fabs((px - ax) * dy - (py - ay) * dx) / std::sqrt(len2);
}

int32_t LimitMin(double v)
{
    // Only the upper side is limited, so the KEY_HIGH of an empty box passes; a value too far
    // below still reaches RoundToInt and fails there.
    return RoundToInt(std::min(v, double(KEY_HIGH)));
}

int32_t LimitMax(double v)
{
    return RoundToInt(std::max(v, double(KEY_LOW)));
}

} // namespace

void TAMObject::SetAuxFlag2(bool value)
{
    // Word 7 is flags only in some layouts; in a note it is part of another field, so other kinds
    // are left alone.
    if (FKind != STORE_OUTLINE)
        return;
    int32_t flags = FImage.Word(OUT_FLAGS);
    FImage.SetWord(OUT_FLAGS, value ? (flags | FLAG_AUX2) : (flags & ~FLAG_AUX2));
}

double TAMObject::GetXMin() const
{
    switch (FKind) {
    case STORE_OUTLINE: return FImage.Word(OUT_XMIN);
    case STORE_SEGMENT: return std::min(FImage.Word(SEG_X1), FImage.Word(SEG_X2));
    // The base line may run in either direction, so the two ends are compared; segments are
    // treated the same way.
    case STORE_TEXT: return std::min(FImage.Word(TXT_X1), FImage.Word(TXT_X2));
    case STORE_POINT: return FImage.Word(PT_X);
    case STORE_SIGN: return FImage.Word(SIGN_X);
    // Note fields past byte 44 are not on word boundaries, so they are read by byte offset and not
    // through Word.
    case STORE_NOTE: return FImage.I32At(NOTE_XMIN);
    default: return 0;
    }
}

double TAMObject::GetXMax() const
{
    switch (FKind) {
    case STORE_OUTLINE: return FImage.Word(OUT_XMAX);
    case STORE_SEGMENT: return std::max(FImage.Word(SEG_X1), FImage.Word(SEG_X2));
    case STORE_TEXT: return std::max(FImage.Word(TXT_X1), FImage.Word(TXT_X2));
    case STORE_POINT: return FImage.Word(PT_X);
    case STORE_SIGN: return FImage.Word(SIGN_X);
    case STORE_NOTE: return FImage.I32At(NOTE_XMAX);
    default: return 0;
    }
}

double TAMObject::GetYMin() const
{
    switch (FKind) {
    case STORE_OUTLINE: return FImage.Word(OUT_YMIN);
    case STORE_SEGMENT: return std::min(FImage.Word(SEG_Y1), FImage.Word(SEG_Y2));
    case STORE_TEXT: return std::min(FImage.Word(TXT_Y1), FImage.Word(TXT_Y2));
    case STORE_POINT: return FImage.Word(PT_Y);
    case STORE_SIGN: return FImage.Word(SIGN_Y);
    case STORE_NOTE: return FImage.I32At(NOTE_YMIN);
    default: return 0;
    }
}

double TAMObject::GetYMax() const
{
    switch (FKind) {
    case STORE_OUTLINE: return FImage.Word(OUT_YMAX);
    case STORE_SEGMENT: return std::max(FImage.Word(SEG_Y1), FImage.Word(SEG_Y2));
    case STORE_TEXT: return std::max(FImage.Word(TXT_Y1), FImage.Word(TXT_Y2));
    case STORE_POINT: return FImage.Word(PT_Y);
    case STORE_SIGN: return FImage.Word(SIGN_Y);
    case STORE_NOTE: return FImage.I32At(NOTE_YMAX);
    default: return 0;
    }
}

void TAMObject::SetXMin(double v)
{
    // The other kinds store no box; their bounds come straight from their coordinates, so there is
    // nothing to set.
    if (FKind == STORE_OUTLINE)
        FImage.SetWord(OUT_XMIN, LimitMin(v));
    else if (FKind == STORE_NOTE)
        FImage.SetI32At(NOTE_XMIN, LimitMin(v));
}

void TAMObject::SetXMax(double v)
{
    if (FKind == STORE_OUTLINE)
        FImage.SetWord(OUT_XMAX, LimitMax(v));
    else if (FKind == STORE_NOTE)
        FImage.SetI32At(NOTE_XMAX, LimitMax(v));
}

void TAMObject::SetYMin(double v)
{
    if (FKind == STORE_OUTLINE)
        FImage.SetWord(OUT_YMIN, LimitMin(v));
    else if (FKind == STORE_NOTE)
        FImage.SetI32At(NOTE_YMIN, LimitMin(v));
}

void TAMObject::SetYMax(double v)
{
    if (FKind == STORE_OUTLINE)
        FImage.SetWord(OUT_YMAX, LimitMax(v));
    else if (FKind == STORE_NOTE)
        FImage.SetI32At(NOTE_YMAX, LimitMax(v));
}

int TAMObject::GetPointCount() const
{
    int n = Count();
    // With the bit set and five points in the list, two belong to the outline. Once the card
    // points are aside the list holds just those two and nothing is taken off.
    if (FKind == STORE_OUTLINE && GetCardKept() && !FKeptAside && n > 3)
        return n - 3;
    return n;
}

int TAMObject::CountReals() const
{
    int r = 0;
    // This is R in the size word, so the test decides how many reals the record claims to hold; a
    // value of exactly 1e-7 does not count.
    for (const TLinePointRec& p : FPoints)
        if (p.Value > REAL_EPSILON)
            ++r;
    return r;
}

void TAMObject::UpdateHeader()
{
    if (FKind != STORE_OUTLINE)
        return;
    int n = GetPointCount();
    // An empty outline gets an inverted box, minimum above maximum, which the first real
    // coordinate would replace in any min/max merge.
    if (n == 0) {
        SetXMin(KEY_HIGH);
        SetXMax(KEY_LOW);
        SetYMin(KEY_HIGH);
        SetYMax(KEY_LOW);
    } else {
        // Only the first n points are used, which keeps card points at the end of a longer list
        // from stretching the box.
        double xMin = FPoints[0].X, xMax = xMin, yMin = FPoints[0].Y, yMax = yMin;
        for (int i = 1; i < n; ++i) {
            const TLinePointRec& p = FPoints[size_t(i)];
            xMin = std::min(xMin, p.X);
            xMax = std::max(xMax, p.X);
            yMin = std::min(yMin, p.Y);
            yMax = std::max(yMax, p.Y);
        }
        SetXMin(xMin);
        SetXMax(xMax);
        SetYMin(yMin);
        SetYMax(yMax);
    }
    // Card points count in the record wherever they are held, so the result is the same before and
    // after RestoreCardPoints. Ten points with the card points aside and one radius give P = 13
    // and a size of 8 + 26 + 3 = 37 words.
    int stored = Count() + (GetCardKept() && FKeptAside ? 3 : 0);
    FImage.SetWord(OUT_COUNT, stored);
    FImage.SetWord(OUT_SIZE, OUT_HEADER_WORDS + 2 * stored + 3 * CountReals());
}

bool TAMObject::HasPointReals() const
{
    // Computed in 64 bits, because doubling a huge count from a damaged record would overflow 32
    // bits.
    return FKind == STORE_OUTLINE && int64_t(FImage.Word(OUT_SIZE)) > OUT_HEADER_WORDS + 2 * int64_t(FImage.Word(OUT_COUNT));
}

int TAMObject::GetRealCount() const
{
    // Size 37 with P = 13 leaves 3 words, one real. The kind is not checked here, so the answer
    // means something only for an outline; a remainder of one or two words is dropped.
    int64_t rest = int64_t(FImage.Word(OUT_SIZE)) - OUT_HEADER_WORDS - 2 * int64_t(FImage.Word(OUT_COUNT));
    return int(rest / 3);
}

StoreKey TAMObject::GetKeyPoint() const
{
    // Y and X are halved separately, so Y 100..205 gives key 152. The inverted box of an empty
    // outline has limits that cancel out, which puts its key at 0, 0.
    switch (FKind) {
    case STORE_OUTLINE:
        return {MidKey(FImage.Word(OUT_YMIN), FImage.Word(OUT_YMAX)), MidKey(FImage.Word(OUT_XMIN), FImage.Word(OUT_XMAX))};
    case STORE_NOTE:
        return {MidKey(FImage.I32At(NOTE_YMIN), FImage.I32At(NOTE_YMAX)),
                MidKey(FImage.I32At(NOTE_XMIN), FImage.I32At(NOTE_XMAX))};
    case STORE_SEGMENT:
        return {MidKey(FImage.Word(SEG_Y1), FImage.Word(SEG_Y2)), MidKey(FImage.Word(SEG_X1), FImage.Word(SEG_X2))};
    case STORE_TEXT:
        return {MidKey(FImage.Word(TXT_Y1), FImage.Word(TXT_Y2)), MidKey(FImage.Word(TXT_X1), FImage.Word(TXT_X2))};
    case STORE_POINT: return {FImage.Word(PT_Y), FImage.Word(PT_X)};
    case STORE_SIGN: return {FImage.Word(SIGN_Y), FImage.Word(SIGN_X)};
    default: return {};
    }
}

void TAMObject::GetXRange(int32_t& xMin, int32_t& xMax) const
{
    switch (FKind) {
    case STORE_OUTLINE:
        xMin = FImage.Word(OUT_XMIN);
        xMax = FImage.Word(OUT_XMAX);
        break;
    case STORE_NOTE:
        xMin = FImage.I32At(NOTE_XMIN);
        xMax = FImage.I32At(NOTE_XMAX);
        break;
    case STORE_SEGMENT:
        xMin = std::min(FImage.Word(SEG_X1), FImage.Word(SEG_X2));
        xMax = std::max(FImage.Word(SEG_X1), FImage.Word(SEG_X2));
        break;
    case STORE_TEXT:
        xMin = std::min(FImage.Word(TXT_X1), FImage.Word(TXT_X2));
        xMax = std::max(FImage.Word(TXT_X1), FImage.Word(TXT_X2));
        break;
    case STORE_POINT:
        xMin = xMax = FImage.Word(PT_X);
        break;
    case STORE_SIGN:
        xMin = xMax = FImage.Word(SIGN_X);
        break;
    default:
        // An inverted range leaves a directory entry unchanged when merged by min and max, where
        // the 0 of GetXMin would pull it towards the origin.
        xMin = KEY_HIGH;
        xMax = KEY_LOW;
        break;
    }
}

void TAMObject::StripCardPoints()
{
    if (FKind == STORE_OUTLINE && GetCardKept() && !FKeptAside) {
        // Of five points, the last three go to the save area and the first two stay as the
        // outline.
        int n = Count();
        if (n > 2) {
            // Last point into the last pair, second-last before it, third-last first.
            for (int k = 2; k >= 0; --k) {
                const TLinePointRec& p = FPoints.back();
                FSaveArea[size_t(2 * k)] = RoundToInt(p.X);
                FSaveArea[size_t(2 * k + 1)] = RoundToInt(p.Y);
                FPoints.pop_back();
            }
            FKeptAside = true;
        } else {
            // Fewer than three points cannot include the card points, so the bit is dropped;
            // otherwise a later write would add three points from the save area.
            SetCardKept(false);
            FKeptAside = false;
        }
        return;
    }
    // Card points already aside stay there: clearing the flag now would let
    // the next write put the save area over three points of the outline.
    if (FKind == STORE_OUTLINE && GetCardKept() && FKeptAside)
        return;
    // Reached by other kinds and by outlines without the bit: no points are held back, and the
    // list is complete as it stands.
    FKeptAside = false;
}

void TAMObject::RestoreCardPoints()
{
    // The card-kept bit is not tested here, and a new object starts with the aside state on, so
    // the caller must check the bit first, as WritePoints does.
    if (FKeptAside) {
        for (int k = 0; k < 3; ++k) {
            TLinePointRec p;
            p.X = FSaveArea[size_t(2 * k)];
            p.Y = FSaveArea[size_t(2 * k + 1)];
            p.Kind = KIND_VERTEX;
            FPoints.push_back(p);
        }
        FKeptAside = false;
        return;
    }
    // The card points are already in the list, so only their coordinates are replaced. The save
    // area must therefore hold the current card position, since it overrides whatever the last
    // three points contain.
    int n = Count();
    if (n > 2) {
        for (int k = 0; k < 3; ++k) {
            TLinePointRec& p = FPoints[size_t(n - 3 + k)];
            p.X = FSaveArea[size_t(2 * k)];
            p.Y = FSaveArea[size_t(2 * k + 1)];
        }
    } else {
        SetCardKept(false);
    }
}

void TAMObject::LoadPoints(std::span<const int32_t> yxPairs)
{
    // The kind and header must be in place before this call, because the card bit is read from
    // them. The state is reset first: left on from an earlier record, it would make
    // StripCardPoints return early and leave the new card points in the outline.
    FKeptAside = false;
    size_t n = yxPairs.size() / 2;
    // Every point is written whole: an object read into again and again (as
    // the layers draw) keeps its memory.
    FPoints.resize(n);
    TLinePointRec* p = FPoints.data();
    // The stored order is Y then X, so the pair 500, 200 becomes X = 200, Y = 500.
    for (size_t i = 0; i < n; ++i)
        p[i] = TLinePointRec{double(yxPairs[2 * i + 1]), double(yxPairs[2 * i]), KIND_VERTEX, 0, 0};
    if (FKind == STORE_OUTLINE && GetCardKept())
        StripCardPoints();
    SyncBounds();
}

void TAMObject::WritePoints(std::span<int32_t> target)
{
    // Restoring comes before the size check because it can add three points: ten points with the
    // card points aside need 26 words, not 20. If the check then throws, nothing has been written,
    // but the card points stay in the list.
    if (FKind == STORE_OUTLINE && GetCardKept())
        RestoreCardPoints();
    if (target.size() < 2 * FPoints.size())
        throw EBlockOverflow("Точки объекта не помещаются в отведённое место");
    for (size_t i = 0; i < FPoints.size(); ++i) {
        target[2 * i] = RoundToInt(FPoints[i].Y);
        target[2 * i + 1] = RoundToInt(FPoints[i].X);
    }
}

bool TAMObject::HitTest(int32_t x, int32_t y, int32_t tolerance, bool insideMode) const
{
    // Widened to 64 bits so that adding the tolerance to a coordinate near the 32-bit limit cannot
    // overflow.
    int64_t t = tolerance;
    // The header box rules out distant objects before any point is looked at, so a stale box can
    // hide an object from the search.
    if (!(GetXMin() <= double(x + t) && GetXMax() >= double(x - t) && GetYMin() <= double(y + t) &&
          GetYMax() >= double(y - t)))
        return false;
    if (insideMode)
        return PointInPolygon(x, y);
    int n = GetPointCount();
    // The line is taken as open: no segment joins the last point to the first, and card points in
    // a list of more than three are left out.
    for (int i = 0; i + 1 < n; ++i) {
        const TLinePointRec& a = FPoints[size_t(i)];
        const TLinePointRec& b = FPoints[size_t(i + 1)];
        double d = SegmentDistance(x, y, std::nearbyint(a.X), std::nearbyint(a.Y), std::nearbyint(b.X),
                                   std::nearbyint(b.Y));
        // The comparison is strict, so a tolerance of 0 finds nothing here, even exactly on the
        // line.
        if (d < double(tolerance))
            return true;
    }
    return false;
}

bool TAMObject::BoundsMeet(const TRectDouble& window) const
{
    // TopX and RightY are the upper limits, BottomX and LeftY the lower ones. An object ending at
    // X = 200 meets a window starting at 200.
    return GetXMin() <= window.TopX && GetXMax() >= window.BottomX && GetYMin() <= window.RightY &&
           GetYMax() >= window.LeftY;
}

void TAMObject::SyncBounds()
{
    if (FKind != STORE_OUTLINE && FKind != STORE_NOTE)
        return;
    // The calls name TPoints explicitly, because the overriding setters would write the values
    // back into the header and leave the base class box unchanged.
    TPoints::SetXMin(GetXMin());
    TPoints::SetXMax(GetXMax());
    TPoints::SetYMin(GetYMin());
    TPoints::SetYMax(GetYMax());
}

void TAMObject::ExpandFillets(double step)
{
    FFilletCorners.ClearPoints();
    TDblPoints fillet;
    int i = 0;
    while (i < Count()) {
        // A copy, because the inserts below may move the list's memory while the corner is still
        // needed.
        const TLinePointRec corner = FPoints[size_t(i)];
        if (std::fabs(corner.Value) <= REAL_EPSILON) {
            ++i;
            continue;
        }
        FFilletCorners.AddLinePoint(corner);
        int n = Count();
        // The list is treated as closed, so the first and last points are neighbours; card points
        // still in the list would be taken for corners' neighbours. After an earlier corner was
        // replaced, the previous point is the last of its arc.
        const TLinePointRec& prev = FPoints[size_t(i == 0 ? n - 1 : i - 1)];
        const TLinePointRec& next = FPoints[size_t(i == n - 1 ? 0 : i + 1)];
        // The radius is in map units and the points are in hundredths, hence the factor of 100.
        FilletCorner(TDblPoint{prev.X, prev.Y}, TDblPoint{corner.X, corner.Y}, TDblPoint{next.X, next.Y},
                     corner.Value * 100, step, fillet);
        int m = fillet.Count();
        for (int k = 0; k < m; ++k) {
            TLinePointRec p;
            p.X = fillet.GetX(k);
            p.Y = fillet.GetY(k);
            p.Kind = KIND_AUXILIARY;
            FPoints.insert(FPoints.begin() + i + k, p);
        }
        // The inserts pushed the corner from i to i + m. With i = 2 and m = 4 the arc fills 2 to
        // 5, the corner is erased at 6, and the loop goes on at 6 with the point that followed it.
        // When m is 0 the corner simply disappears.
        FPoints.erase(FPoints.begin() + i + m);
        i += m;
    }
}
