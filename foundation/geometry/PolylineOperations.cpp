#include "foundation/geometry/PolylineOperations.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Vertex classes written into the kinds of the inputs.
constexpr uint8_t CLASS_OUTSIDE = 0;
constexpr uint8_t CLASS_INSIDE = 2;
constexpr uint8_t CLASS_SHARED = 3;
// Visited marks written into the tags of the inputs.
constexpr int32_t TAG_NOT_VISITED = 1;
constexpr int32_t TAG_VISITED = 2;
// Relative closeness at which edges count as lying on one line, and a
// crossing as falling on a vertex: the input is then degenerate.
constexpr double DEGENERATE_EPS = 1e-12;

// Signed area of the points taken as a ring, whatever the list's Closed says.
double RingArea(const std::vector<TDblPoint>& p)
{
    double sum = 0;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const TDblPoint& a = p[i];
        const TDblPoint& b = p[i + 1 == n ? 0 : i + 1];
        sum += (a.Y + b.Y - 2 * p[0].Y) * (b.X - a.X);
    }
    return sum / 2;
}

std::vector<TDblPoint> Coordinates(const TPoints& points)
{
    std::vector<TDblPoint> p(size_t(points.GetPointCount()));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = points.GetDblPoint(int(i));
    return p;
}

// Each polygon's vertices against the other one: shared vertex, inside,
// outside. The classes are written into the kinds of the list (which keeps
// them only when it is a TLnPoints) and kept in `classes` for the walk;
// `partner` gets the index of the equal vertex of the other polygon for
// shared ones. Returns the number of outside vertices.
int Classify(TPoints& points, const TPoints& other, std::vector<uint8_t>& classes, std::vector<int>& partner)
{
    int outside = 0;
    classes.assign(size_t(points.GetPointCount()), CLASS_OUTSIDE);
    partner.assign(size_t(points.GetPointCount()), -1);
    for (int i = 0; i < points.GetPointCount(); ++i) {
        TDblPoint p = points.GetDblPoint(i);
        int index;
        uint8_t cls;
        if (other.FindVertex(index, p.X, p.Y)) {
            cls = CLASS_SHARED;
            partner[size_t(i)] = index;
        } else if (other.PointInPolygonDblPt(p)) {
            cls = CLASS_INSIDE;
        } else {
            cls = CLASS_OUTSIDE;
            ++outside;
        }
        classes[size_t(i)] = cls;
        points.SetKind(i, cls);
    }
    return outside;
}

void AddCopy(TListPoints& result, const TPoints& source)
{
    auto ring = std::make_unique<TLnPoints>();
    CopyLinePoints(source, *ring);
    ring->SetClosed(true);
    result.Add(std::move(ring));
}

// A proper crossing of an edge of A with an edge of B, strictly inside both.
struct Crossing {
    int EdgeA;
    int EdgeB;
    double TA; // position along the edge of A, 0..1
    double TB; // position along the edge of B, 0..1
    double X;
    double Y;
    // A runs into B here (and so B runs out of A).
    bool AEnters;
    bool Used = false;
    int Stamp = 0;
};

// The walk over both outlines. Both are clockwise on the map, that is with
// their inside on the left of the direction of travel in (X, Y); the
// intersection is then bounded by A where it runs inside B and by B where it
// runs inside A, and the walk switches outline at every crossing.
class IntersectionWalk {
public:
    IntersectionWalk(TPoints& a, TPoints& b) : FPoly{&a, &b}, FPt{Coordinates(a), Coordinates(b)}
    {
        FindCrossings();
        for (int p = 0; p < 2; ++p)
            FStamp[p].assign(FPt[p].size(), 0);
        // Every step along an outline counts; this bound is never reached by
        // a consistent walk and ends any walk over degenerate input.
        FLimit = 4 * (int64_t(FPt[0].size()) + int64_t(FPt[1].size()) + int64_t(FCross.size()));
    }

    bool HasCrossings() const { return !FCross.empty(); }

    // The vertex classes of each polygon against the other, and for each
    // shared vertex the index of the equal vertex of the other polygon (-1
    // for the others).
    void Run(TListPoints& result, std::vector<uint8_t> classA, std::vector<uint8_t> classB, std::vector<int> partnerA,
             std::vector<int> partnerB)
    {
        FClass[0] = std::move(classA);
        FClass[1] = std::move(classB);
        FPartner[0] = std::move(partnerA);
        FPartner[1] = std::move(partnerB);
        for (int p = 0; p < 2; ++p)
            for (int w : FPartner[p])
                if (w >= 0)
                    FDegenerate = true;
        int nA = int(FPt[0].size());
        // One round of A looking for entries, from a vertex of A outside B
        // (the last one before vertex 0 when vertex 0 is not outside; vertex 0
        // when none is). Entries are told by the direction of the crossing,
        // not by counting, so any start finds every ring.
        int v0 = 0;
        if (FClass[0][0] != CLASS_OUTSIDE) {
            v0 = nA - 1;
            while (v0 > 0 && FClass[0][size_t(v0)] != CLASS_OUTSIDE)
                --v0;
        }
        for (int step = 0; step < nA; ++step) {
            int v = (v0 + step) % nA;
            if (!CountStep())
                return;
            if (step > 0)
                Visit(0, v);
            // A shared vertex that some ring already passed on either outline
            // is not an entry again.
            int partner = FPartner[0][size_t(v)];
            if (FClass[0][size_t(v)] == CLASS_SHARED && partner >= 0 && FStamp[0][size_t(v)] == 0 &&
                FStamp[1][size_t(partner)] == 0 && HeadsInside(0, v, -1)) {
                if (!Trace(result, Pos{0, v, -1}))
                    return;
            }
            for (size_t k = 0; k < FOnEdge[0][size_t(v)].size(); ++k) {
                Crossing& c = FCross[size_t(FOnEdge[0][size_t(v)][k])];
                if (c.AEnters && !c.Used && !Trace(result, Pos{0, v, int(k)}))
                    return;
            }
        }
    }

private:
    // A place on outline P: vertex Edge when K is -1, else the K-th crossing
    // along edge Edge.
    struct Pos {
        int P;
        int Edge;
        int K;
    };
    enum class Outcome { Closed, Failed, Aborted };

    void FindCrossings()
    {
        const std::vector<TDblPoint>& a = FPt[0];
        const std::vector<TDblPoint>& b = FPt[1];
        size_t nA = a.size(), nB = b.size();
        FOnEdge[0].assign(nA, {});
        FOnEdge[1].assign(nB, {});
        for (size_t i = 0; i < nA; ++i) {
            const TDblPoint& a0 = a[i];
            const TDblPoint& a1 = a[i + 1 == nA ? 0 : i + 1];
            double rx = a1.X - a0.X, ry = a1.Y - a0.Y;
            double axMin = std::min(a0.X, a1.X), axMax = std::max(a0.X, a1.X);
            double ayMin = std::min(a0.Y, a1.Y), ayMax = std::max(a0.Y, a1.Y);
            for (size_t j = 0; j < nB; ++j) {
                const TDblPoint& b0 = b[j];
                const TDblPoint& b1 = b[j + 1 == nB ? 0 : j + 1];
                if (std::max(b0.X, b1.X) < axMin || std::min(b0.X, b1.X) > axMax ||
                    std::max(b0.Y, b1.Y) < ayMin || std::min(b0.Y, b1.Y) > ayMax)
                    continue;
                double sx = b1.X - b0.X, sy = b1.Y - b0.Y;
                double denom = rx * sy - ry * sx;
                double qx = b0.X - a0.X, qy = b0.Y - a0.Y;
                double lengths = std::hypot(rx, ry) * std::hypot(sx, sy);
                // Parallel edges give no crossing; lying on one line they
                // overlap or touch, which the walk cannot follow.
                if (std::fabs(denom) <= DEGENERATE_EPS * lengths) {
                    if (std::fabs(qx * ry - qy * rx) <= DEGENERATE_EPS * lengths + 1e-300)
                        FDegenerate = true;
                    if (std::fabs(denom) < 1e-199)
                        continue;
                }
                double ta = (qx * sy - qy * sx) / denom;
                double tb = (qx * ry - qy * rx) / denom;
                bool nearA = ta > -DEGENERATE_EPS && ta < 1 + DEGENERATE_EPS;
                bool nearB = tb > -DEGENERATE_EPS && tb < 1 + DEGENERATE_EPS;
                // A vertex on (or next to) the other outline.
                if (nearA && nearB && (std::fabs(ta) <= DEGENERATE_EPS || std::fabs(ta - 1) <= DEGENERATE_EPS ||
                                       std::fabs(tb) <= DEGENERATE_EPS || std::fabs(tb - 1) <= DEGENERATE_EPS))
                    FDegenerate = true;
                if (!(ta > 0 && ta < 1 && tb > 0 && tb < 1))
                    continue;
                Crossing c;
                c.EdgeA = int(i);
                c.EdgeB = int(j);
                c.TA = ta;
                c.TB = tb;
                c.X = a0.X + ta * rx;
                c.Y = a0.Y + ta * ry;
                c.AEnters = denom < 0;
                FOnEdge[0][i].push_back(int(FCross.size()));
                FOnEdge[1][j].push_back(int(FCross.size()));
                FCross.push_back(c);
            }
        }
        for (auto& list : FOnEdge[0])
            std::sort(list.begin(), list.end(), [this](int x, int y) { return FCross[size_t(x)].TA < FCross[size_t(y)].TA; });
        for (auto& list : FOnEdge[1])
            std::sort(list.begin(), list.end(), [this](int x, int y) { return FCross[size_t(x)].TB < FCross[size_t(y)].TB; });
    }

    bool CountStep() { return ++FSteps <= FLimit; }

    void Visit(int p, int v) { FPoly[p]->SetTag(v, TAG_VISITED); }

    int IndexOn(int p, int crossing) const
    {
        const Crossing& c = FCross[size_t(crossing)];
        const std::vector<int>& list = FOnEdge[p][size_t(p == 0 ? c.EdgeA : c.EdgeB)];
        return int(std::find(list.begin(), list.end(), crossing) - list.begin());
    }

    // Whether outline p leaves its vertex v (or crossing k of edge v) into
    // the other polygon: the middle of the stretch up to the next crossing or
    // vertex lies inside it.
    bool HeadsInside(int p, int v, int k) const
    {
        const std::vector<TDblPoint>& pt = FPt[p];
        const std::vector<int>& list = FOnEdge[p][size_t(v)];
        TDblPoint from = pt[size_t(v)];
        if (k >= 0)
            from = TDblPoint{FCross[size_t(list[size_t(k)])].X, FCross[size_t(list[size_t(k)])].Y};
        TDblPoint to = pt[size_t(v + 1) % pt.size()];
        if (size_t(k + 1) < list.size())
            to = TDblPoint{FCross[size_t(list[size_t(k + 1)])].X, FCross[size_t(list[size_t(k + 1)])].Y};
        return FPoly[1 - p]->PointInPolygonDblPt(TDblPoint{(from.X + to.X) / 2, (from.Y + to.Y) / 2});
    }

    static void Append(TLnPoints& ring, const TLinePointRec& p)
    {
        if (ring.Count() > 0) {
            TDblPoint last = ring.GetDblPoint(ring.Count() - 1);
            if (last.X == p.X && last.Y == p.Y)
                return;
        }
        ring.AddLinePoint(p);
    }

    // Walks one ring from an entry (a crossing where A runs into B, or a
    // vertex of A shared with B from which A runs into B). Returns false
    // when the step limit ends the whole operation.
    bool Trace(TListPoints& result, Pos start)
    {
        ++FRing;
        int startCrossing = start.K >= 0 ? FOnEdge[0][size_t(start.Edge)][size_t(start.K)] : -1;
        int startVertex = start.K >= 0 ? -1 : start.Edge;
        TLnPoints ring;
        ring.SetClosed(true);
        if (startCrossing >= 0) {
            Crossing& c = FCross[size_t(startCrossing)];
            c.Used = true;
            c.Stamp = FRing;
            Append(ring, TLinePointRec{c.X, c.Y, 0, 0, 0});
        } else {
            FStamp[0][size_t(startVertex)] = FRing;
            TLinePointRec r;
            FPoly[0]->GetLinePoint(startVertex, r);
            r.Kind = CLASS_SHARED;
            Append(ring, r);
        }
        Outcome outcome = Walk(ring, start, startCrossing, startVertex);
        if (outcome == Outcome::Aborted)
            return false;
        if (outcome == Outcome::Closed)
            Finish(result, ring);
        return true;
    }

    Outcome Walk(TLnPoints& ring, Pos pos, int startCrossing, int startVertex)
    {
        for (;;) {
            if (!CountStep())
                return Outcome::Aborted;
            int p = pos.P;
            const std::vector<int>& list = FOnEdge[p][size_t(pos.Edge)];
            if (size_t(pos.K + 1) < list.size()) {
                int id = list[size_t(pos.K + 1)];
                if (id == startCrossing)
                    return Outcome::Closed;
                Crossing& c = FCross[size_t(id)];
                // Along A the next crossing must take A out of B, along B it
                // must take B out of A; anything else means the outlines
                // touch or overlap where the walk cannot decide.
                if (c.AEnters != (p == 1) || c.Stamp == FRing)
                    return Outcome::Failed;
                c.Used = true;
                c.Stamp = FRing;
                Append(ring, TLinePointRec{c.X, c.Y, 0, 0, 0});
                int q = 1 - p;
                pos = Pos{q, q == 0 ? c.EdgeA : c.EdgeB, IndexOn(q, id)};
                continue;
            }
            int n = int(FPt[p].size());
            int v = (pos.Edge + 1) % n;
            if (startVertex >= 0 && ((p == 0 && v == startVertex) || (p == 1 && FPartner[1][size_t(v)] == startVertex)))
                return Outcome::Closed;
            uint8_t cls = FClass[p][size_t(v)];
            if (cls == CLASS_OUTSIDE || FStamp[p][size_t(v)] == FRing)
                return Outcome::Failed;
            FStamp[p][size_t(v)] = FRing;
            Visit(p, v);
            TLinePointRec r;
            FPoly[p]->GetLinePoint(v, r);
            r.Kind = cls;
            Append(ring, r);
            pos = Pos{p, v, -1};
            if (cls == CLASS_SHARED && !HeadsInside(p, v, -1)) {
                // Both outlines meet here: go on along the other one, which
                // must run inside this one from here.
                int q = 1 - p;
                int w = FPartner[p][size_t(v)];
                if (w < 0 || !HeadsInside(q, w, -1))
                    return Outcome::Failed;
                if (q == 0 && w == startVertex)
                    return Outcome::Closed;
                FStamp[q][size_t(w)] = FRing;
                Visit(q, w);
                pos = Pos{q, w, -1};
            }
        }
    }

    void Finish(TListPoints& result, TLnPoints& ring)
    {
        int n = ring.Count();
        if (n >= 2) {
            TDblPoint first = ring.GetDblPoint(0), last = ring.GetDblPoint(n - 1);
            if (SameReal(first.X, last.X) && SameReal(first.Y, last.Y))
                ring.DeletePoint(n - 1);
        }
        if (ring.Count() < 3)
            return;
        // A ring of positive area is a hole or a wrongly oriented piece; one
        // made only of shared vertices encloses nothing of both.
        if (ring.GetArea() > 0 || AllKindsIn(ring, {CLASS_SHARED}))
            return;
        if (FDegenerate && !WithinBoth(ring))
            return;
        auto kept = std::make_unique<TLnPoints>();
        CopyLinePoints(ring, *kept);
        kept->SetClosed(true);
        result.Add(std::move(kept));
    }

    // Where the outlines touch or overlap, a walk can pass a meeting point
    // it did not see as one and go on along the wrong outline. A ring is
    // then kept only when the middle of each of its edges lies inside or on
    // both polygons.
    bool WithinBoth(const TLnPoints& ring) const
    {
        double size = 0;
        for (int p = 0; p < 2; ++p)
            for (const TDblPoint& q : FPt[p])
                size = std::fmax(size, std::fmax(std::fabs(q.X), std::fabs(q.Y)));
        double tolerance = 1e-9 * std::fmax(size, 1.0);
        int n = ring.Count();
        for (int i = 0; i < n; ++i) {
            TDblPoint a = ring.GetDblPoint(i), b = ring.GetDblPoint(i + 1 == n ? 0 : i + 1);
            TDblPoint m{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
            for (int p = 0; p < 2; ++p)
                if (!FPoly[p]->PointInPolygonDblPt(m) && DistanceToOutline(FPt[p], m) > tolerance)
                    return false;
        }
        return true;
    }

    static double DistanceToOutline(const std::vector<TDblPoint>& pt, const TDblPoint& m)
    {
        double best = INFINITY;
        for (size_t i = 0; i < pt.size(); ++i) {
            const TDblPoint& a = pt[i];
            const TDblPoint& b = pt[i + 1 == pt.size() ? 0 : i + 1];
            double dx = b.X - a.X, dy = b.Y - a.Y;
            double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((m.X - a.X) * dx + (m.Y - a.Y) * dy) / len2 : 0;
            t = std::fmin(1.0, std::fmax(0.0, t));
            best = std::fmin(best, std::hypot(m.X - (a.X + t * dx), m.Y - (a.Y + t * dy)));
        }
        return best;
    }

    TPoints* FPoly[2];
    std::vector<TDblPoint> FPt[2];
    std::vector<uint8_t> FClass[2];
    std::vector<int> FPartner[2];
    std::vector<std::vector<int>> FOnEdge[2];
    std::vector<int> FStamp[2];
    std::vector<Crossing> FCross;
    int64_t FSteps = 0;
    int64_t FLimit = 0;
    int FRing = 0;
    bool FDegenerate = false;
};

} // namespace

bool BoundsOverlap(const TRectDouble& a, const TRectDouble& b)
{
    return !(b.BottomX > a.TopX || b.TopX < a.BottomX || b.LeftY > a.RightY || b.RightY < a.LeftY);
}

void IntersectPolygons(TPoints& a, TPoints& b, std::unique_ptr<TListPoints>& result)
{
    // Both outlines clockwise on the map. They are taken as rings whatever
    // their Closed flag says, so that an open list cannot turn the walk's
    // sense of inside and outside around.
    if (a.GetPointCount() >= 3 && (a.HasPositiveArea() || RingArea(Coordinates(a)) > 0))
        a.Reverse();
    if (b.GetPointCount() >= 3 && (b.HasPositiveArea() || RingArea(Coordinates(b)) > 0))
        b.Reverse();
    if (result)
        result->FreeItems();
    else
        result = std::make_unique<TListPoints>();
    if (a.GetPointCount() < 3 || b.GetPointCount() < 3)
        return;

    // One polygon lies within the other when none of its vertices is outside
    // the other and the outlines do not cross: a concave polygon can reach
    // into the other between two vertices that lie inside it.
    IntersectionWalk walk(a, b);
    std::vector<uint8_t> classA, classB;
    std::vector<int> partnerA, partnerB;
    if (Classify(b, a, classB, partnerB) == 0 && !walk.HasCrossings()) {
        AddCopy(*result, b);
        return;
    }
    if (Classify(a, b, classA, partnerA) == 0 && !walk.HasCrossings()) {
        AddCopy(*result, a);
        return;
    }
    SetAllTags(a, TAG_NOT_VISITED);
    SetAllTags(b, TAG_NOT_VISITED);
    walk.Run(*result, std::move(classA), std::move(classB), std::move(partnerA), std::move(partnerB));
}

void SetAllTags(TPoints& points, int32_t tag)
{
    if (!dynamic_cast<TLnPoints*>(&points))
        return;
    for (int i = 0; i < points.Count(); ++i)
        points.SetTag(i, tag);
}

bool AllKindsIn(const TPoints& points, std::initializer_list<uint8_t> kinds)
{
    if (!dynamic_cast<const TLnPoints*>(&points))
        return true;
    for (int i = 0; i < points.Count(); ++i)
        if (std::find(kinds.begin(), kinds.end(), points.GetKind(i)) == kinds.end())
            return false;
    return true;
}

void CopyLinePoints(const TPoints& source, TLnPoints& target)
{
    target.ClearPoints();
    for (int i = 0; i < source.Count(); ++i) {
        TLinePointRec p;
        source.GetLinePoint(i, p);
        target.AddLinePoint(p);
    }
}
