#include "foundation/geometry/PolylineOperations.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// Vertex classes written into the kinds of the inputs.
constexpr uint8_t CLASS_OUTSIDE = 0;
constexpr uint8_t CLASS_INSIDE = 2;
constexpr uint8_t CLASS_SHARED = 3;
// Visited marks written into the tags of the inputs.
constexpr int32_t TAG_NOT_VISITED = 1;
constexpr int32_t TAG_VISITED = 2;
// Distance, relative to the largest coordinate, within which a vertex counts
// as lying on the other outline or on a vertex of it. Neighbouring plots
// share their boundaries exactly; this only absorbs the last bits of
// computed coordinates, far below any survey accuracy.
constexpr double ON_OUTLINE = 1e-12;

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
// them only when it is a TLnPoints) and kept in `classes` for the rings.
void Classify(TPoints& points, const TPoints& other, std::vector<uint8_t>& classes)
{
    classes.assign(size_t(points.GetPointCount()), CLASS_OUTSIDE);
    for (int i = 0; i < points.GetPointCount(); ++i) {
        TDblPoint p = points.GetDblPoint(i);
        int index;
        uint8_t cls = CLASS_OUTSIDE;
        if (other.FindVertex(index, p.X, p.Y))
            cls = CLASS_SHARED;
        else if (other.PointInPolygonDblPt(p))
            cls = CLASS_INSIDE;
        classes[size_t(i)] = cls;
        points.SetKind(i, cls);
    }
}

void AddCopy(TListPoints& result, const TPoints& source)
{
    auto ring = std::make_unique<TLnPoints>();
    CopyLinePoints(source, *ring);
    ring->SetClosed(true);
    result.Add(std::move(ring));
}

double Cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Both outlines cut at every point where they meet: where they cross, where
// a vertex of one lies on the other, where they share vertices. Between
// these points every piece of an outline lies wholly inside the other
// polygon, wholly outside it, or along it. Both outlines run clockwise on
// the map, that is with their inside on the left of the direction of travel
// in (X, Y); the outline of the intersection is then made of the pieces of
// each outline inside the other, and of the pieces both run along in the
// same direction (the insides lie on the same side), taken once. Pieces run
// along in opposite directions separate neighbours and bound nothing common.
class Overlay {
public:
    Overlay(TPoints& a, TPoints& b) : FPoly{&a, &b}
    {
        std::vector<TDblPoint> pt[2] = {Coordinates(a), Coordinates(b)};
        double size = 1;
        for (const auto& points : pt)
            for (const TDblPoint& q : points)
                size = std::fmax(size, std::fmax(std::fabs(q.X), std::fabs(q.Y)));
        FTol = ON_OUTLINE * size;
        // A vertex of B next to a vertex of A is that vertex.
        for (TDblPoint& q : pt[1])
            for (const TDblPoint& v : pt[0])
                if (std::fabs(q.X - v.X) <= FTol && std::fabs(q.Y - v.Y) <= FTol) {
                    q = v;
                    break;
                }
        for (int p = 0; p < 2; ++p) {
            size_t n = pt[p].size();
            FVertexNode[p].resize(n);
            for (size_t i = 0; i < n; ++i)
                FVertexNode[p][i] = NodeAt(pt[p][i], p, int(i));
            for (size_t i = 0; i < n; ++i) {
                int from = FVertexNode[p][i], to = FVertexNode[p][i + 1 == n ? 0 : i + 1];
                if (from != to)
                    FEdges[p].push_back(Edge{int(i), from, to, {}});
            }
        }
        for (size_t i = 0; i < FEdges[0].size(); ++i)
            for (size_t j = 0; j < FEdges[1].size(); ++j)
                Meet(i, j);
        // Crossings once every vertex lying on an edge has cut it: a crossing
        // at such a vertex (degenerate outlines pass through one) or at
        // another crossing is that point.
        for (const PendingCrossing& c : FPending) {
            Edge &ea = FEdges[0][c.EdgeA], &eb = FEdges[1][c.EdgeB];
            int node = NodeNear(c.P, ea);
            if (node < 0)
                node = NodeNear(c.P, eb);
            if (node < 0)
                node = NodeAt(c.P, -1, -1);
            ++FNodes[size_t(node)].Crossings;
            CutAt(ea, node);
            CutAt(eb, node);
        }
        for (int p = 0; p < 2; ++p)
            Cut(p);
        for (int p = 0; p < 2; ++p)
            Sort(p);
    }

    // Whether polygon p lies within the other one: every piece of its
    // outline inside the other or along it with both insides on one side.
    bool Within(int p) const
    {
        if (FPieces[p].empty())
            return false;
        return std::all_of(FPieces[p].begin(), FPieces[p].end(),
                           [](const Piece& s) { return s.St == Status::Inside || s.St == Status::SameSide; });
    }

    // The rings of the intersection into `result`, the vertex classes of
    // both polygons giving the kinds of their vertices in the rings. The
    // search for rings goes round A from `startA`, a vertex outside B, so
    // that each ring begins where A enters B.
    void Trace(TListPoints& result, const std::vector<uint8_t>& classA, const std::vector<uint8_t>& classB, int startA)
    {
        FClass[0] = &classA;
        FClass[1] = &classB;
        FOut.assign(FNodes.size(), {});
        for (int p = 0; p < 2; ++p)
            for (size_t i = 0; i < FPieces[p].size(); ++i)
                if (Kept(p, FPieces[p][i]))
                    FOut[size_t(FPieces[p][i].From)].push_back(Ref{p, int(i)});
        FVisited.assign(FNodes.size(), false);

        const std::vector<Piece>& a = FPieces[0];
        size_t first = 0;
        while (first < a.size() && FEdges[0][size_t(a[first].Edge)].Vertex < startA)
            ++first;
        for (size_t k = 0; k < a.size(); ++k) {
            size_t i = (first + k) % a.size();
            size_t before = (i + a.size() - 1) % a.size();
            if (Kept(0, a[i]) && !a[i].Used && !Kept(0, a[before]))
                TraceRing(result, Ref{0, int(i)});
        }
        // Rings that A enters nowhere (none when the outlines meet properly).
        for (int p = 0; p < 2; ++p)
            for (size_t i = 0; i < FPieces[p].size(); ++i)
                if (Kept(p, FPieces[p][i]) && !FPieces[p][i].Used)
                    TraceRing(result, Ref{p, int(i)});

        // The search passes every vertex of A; a vertex of B is visited when
        // a ring passes it.
        SetAllTags(*FPoly[0], TAG_VISITED);
        for (size_t i = 0; i < FVertexNode[1].size(); ++i)
            if (FVisited[size_t(FVertexNode[1][i])])
                FPoly[1]->SetTag(int(i), TAG_VISITED);
    }

private:
    enum class Status : uint8_t { Outside, Inside, SameSide, OppositeSide };
    // A point where pieces end: a vertex of A or B (Poly and Vertex), or a
    // crossing of the outlines (Poly -1) found Crossings times. On has bit p
    // set when the point lies on outline p.
    struct Node {
        TDblPoint P;
        int Poly;
        int Vertex;
        uint8_t On = 0;
        int Crossings = 0;
    };
    struct Edge {
        int Vertex; // index of its first vertex in the polygon
        int From, To;
        std::vector<std::pair<double, int>> Cuts; // position along the edge, node
    };
    struct Piece {
        int Edge;
        int From, To;
        Status St = Status::Outside;
        bool Used = false;
    };
    struct Ref {
        int P;
        int I;
    };
    struct PendingCrossing {
        size_t EdgeA, EdgeB;
        TDblPoint P;
    };

    int NodeAt(const TDblPoint& q, int poly, int vertex)
    {
        auto [it, added] = FNodeIndex.try_emplace(std::pair{q.X, q.Y}, int(FNodes.size()));
        if (added)
            FNodes.push_back(Node{q, poly, vertex});
        return it->second;
    }

    const TDblPoint& At(int node) const { return FNodes[size_t(node)].P; }

    // Side of q against the line of edge e: 0 when within the tolerance.
    int Side(const Edge& e, int q) const
    {
        const TDblPoint &a = At(e.From), &b = At(e.To), &p = At(q);
        double dx = b.X - a.X, dy = b.Y - a.Y;
        double c = Cross(dx, dy, p.X - a.X, p.Y - a.Y);
        if (std::fabs(c) <= FTol * std::hypot(dx, dy))
            return 0;
        return c > 0 ? 1 : -1;
    }

    // Cuts edge e at node q, which lies on its line, when q falls strictly
    // between its ends.
    void CutAt(Edge& e, int q)
    {
        if (q == e.From || q == e.To)
            return;
        const TDblPoint &a = At(e.From), &b = At(e.To), &p = At(q);
        double dx = b.X - a.X, dy = b.Y - a.Y;
        double t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy);
        if (t > 0 && t < 1)
            e.Cuts.emplace_back(t, q);
    }

    // A node of edge e (an end or a cut) next to q; -1.
    int NodeNear(const TDblPoint& q, const Edge& e) const
    {
        auto near = [&](int node) {
            return std::fabs(At(node).X - q.X) <= FTol && std::fabs(At(node).Y - q.Y) <= FTol;
        };
        if (near(e.From))
            return e.From;
        if (near(e.To))
            return e.To;
        for (const auto& cut : e.Cuts)
            if (near(cut.second))
                return cut.second;
        return -1;
    }

    void Meet(size_t i, size_t j)
    {
        Edge &ea = FEdges[0][i], &eb = FEdges[1][j];
        const TDblPoint &a0 = At(ea.From), &a1 = At(ea.To), &b0 = At(eb.From), &b1 = At(eb.To);
        if (std::fmax(b0.X, b1.X) < std::fmin(a0.X, a1.X) - FTol ||
            std::fmin(b0.X, b1.X) > std::fmax(a0.X, a1.X) + FTol ||
            std::fmax(b0.Y, b1.Y) < std::fmin(a0.Y, a1.Y) - FTol ||
            std::fmin(b0.Y, b1.Y) > std::fmax(a0.Y, a1.Y) + FTol)
            return;
        int sb0 = Side(ea, eb.From), sb1 = Side(ea, eb.To);
        int sa0 = Side(eb, ea.From), sa1 = Side(eb, ea.To);
        // A vertex on the other edge, and with it every overlap of edges on
        // one line, whose ends are such vertices.
        if (sb0 == 0)
            CutAt(ea, eb.From);
        if (sb1 == 0)
            CutAt(ea, eb.To);
        if (sa0 == 0)
            CutAt(eb, ea.From);
        if (sa1 == 0)
            CutAt(eb, ea.To);
        if (sb0 * sb1 >= 0 || sa0 * sa1 >= 0)
            return;
        // A proper crossing: one point, shared by both edges.
        double rx = a1.X - a0.X, ry = a1.Y - a0.Y, sx = b1.X - b0.X, sy = b1.Y - b0.Y;
        double qx = b0.X - a0.X, qy = b0.Y - a0.Y;
        double denom = Cross(rx, ry, sx, sy);
        if (std::fabs(denom) < 1e-199)
            return;
        double ta = std::clamp(Cross(qx, qy, sx, sy) / denom, 0.0, 1.0);
        FPending.push_back(PendingCrossing{i, j, TDblPoint{a0.X + ta * rx, a0.Y + ta * ry}});
    }

    // Outline p cut into pieces, in its own order.
    void Cut(int p)
    {
        for (size_t k = 0; k < FEdges[p].size(); ++k) {
            Edge& e = FEdges[p][k];
            std::sort(e.Cuts.begin(), e.Cuts.end());
            int from = e.From;
            FNodes[size_t(from)].On |= uint8_t(1 << p);
            for (const auto& [t, node] : e.Cuts) {
                if (node == from)
                    continue;
                FPieces[p].push_back(Piece{int(k), from, node});
                from = node;
                FNodes[size_t(from)].On |= uint8_t(1 << p);
            }
            if (from != e.To)
                FPieces[p].push_back(Piece{int(k), from, e.To});
        }
    }

    // Where each piece of outline p lies against the other polygon. A piece
    // lies where the one before it lies unless the outlines meet between
    // them; across a single crossing it lies on the other side. So only the
    // first piece after each other meeting point (a vertex on the other
    // outline, or where more than two edges cross) is tested, and the walk
    // round the outline starts at one of them.
    void Sort(int p)
    {
        std::vector<Piece>& pieces = FPieces[p];
        size_t n = pieces.size(), first = 0;
        while (first < n && !(Meeting(pieces[first].From) && !Crossing(pieces[first].From)))
            ++first;
        if (first == n)
            first = 0;
        for (size_t k = 0; k < n; ++k) {
            size_t i = (first + k) % n;
            Status before = pieces[(i + n - 1) % n].St;
            int from = pieces[i].From;
            if (k > 0 && Crossing(from) && before == Status::Inside)
                pieces[i].St = Status::Outside;
            else if (k > 0 && Crossing(from) && before == Status::Outside)
                pieces[i].St = Status::Inside;
            else if (k > 0 && !Meeting(from))
                pieces[i].St = before;
            else
                pieces[i].St = Locate(p, pieces[i]);
        }
    }

    bool Meeting(int node) const { return FNodes[size_t(node)].On == 3; }
    // Two edges and nothing else cross here.
    bool Crossing(int node) const
    {
        return FNodes[size_t(node)].Poly < 0 && FNodes[size_t(node)].Crossings == 1;
    }

    // The middle of the piece against the other polygon: along its outline
    // (then the direction of the nearest edge tells the side of its inside),
    // else inside or outside by counting crossings of a ray.
    Status Locate(int p, const Piece& s) const
    {
        const TDblPoint &a = At(s.From), &b = At(s.To);
        TDblPoint m{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        double best = INFINITY, along = 0;
        bool inside = false;
        for (const Edge& e : FEdges[1 - p]) {
            const TDblPoint &e0 = At(e.From), &e1 = At(e.To);
            if ((e0.Y > m.Y) != (e1.Y > m.Y)) {
                double x = e0.X + (m.Y - e0.Y) * (e1.X - e0.X) / (e1.Y - e0.Y);
                if (m.X < x)
                    inside = !inside;
            }
            double dx = e1.X - e0.X, dy = e1.Y - e0.Y;
            double t = std::clamp(((m.X - e0.X) * dx + (m.Y - e0.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            double d = std::hypot(m.X - (e0.X + t * dx), m.Y - (e0.Y + t * dy));
            if (d < best) {
                best = d;
                along = (b.X - a.X) * dx + (b.Y - a.Y) * dy;
            }
        }
        if (best <= FTol)
            return along > 0 ? Status::SameSide : Status::OppositeSide;
        return inside ? Status::Inside : Status::Outside;
    }

    // A shared stretch is taken from A only.
    static bool Kept(int p, const Piece& s)
    {
        return s.St == Status::Inside || (p == 0 && s.St == Status::SameSide);
    }

    Piece& PieceAt(Ref r) { return FPieces[r.P][size_t(r.I)]; }

    // Follows kept pieces from `start` until it comes back to it. Where
    // several pieces leave a point (rings touching there), the one turning
    // furthest to the left is taken: it keeps to the ring whose inside lay on
    // the left of the piece that arrived, so touching rings come out apart.
    void TraceRing(TListPoints& result, Ref start)
    {
        std::vector<int> nodes;
        Ref cur = start;
        for (;;) {
            PieceAt(cur).Used = true;
            int from = PieceAt(cur).From, here = PieceAt(cur).To;
            nodes.push_back(from);
            double bx = At(from).X - At(here).X, by = At(from).Y - At(here).Y;
            Ref next{-1, -1};
            double bestTurn = INFINITY;
            for (Ref r : FOut[size_t(here)]) {
                bool isStart = r.P == start.P && r.I == start.I;
                if (PieceAt(r).Used && !isStart)
                    continue;
                const TDblPoint& to = At(PieceAt(r).To);
                double dx = to.X - At(here).X, dy = to.Y - At(here).Y;
                // Clockwise turn from the way back, in (0, 2π].
                double turn = -std::atan2(Cross(bx, by, dx, dy), bx * dx + by * dy);
                if (turn <= 0)
                    turn += 2 * M_PI;
                if (turn < bestTurn) {
                    bestTurn = turn;
                    next = r;
                }
            }
            // A ring that cannot be closed is left out rather than kept in part.
            if (next.P < 0)
                return;
            if (next.P == start.P && next.I == start.I)
                break;
            cur = next;
        }
        auto ring = std::make_unique<TLnPoints>();
        ring->SetClosed(true);
        for (int node : nodes) {
            const Node& n = FNodes[size_t(node)];
            TLinePointRec r;
            if (n.Poly >= 0) {
                FPoly[n.Poly]->GetLinePoint(n.Vertex, r);
                r.Kind = (*FClass[n.Poly])[size_t(n.Vertex)];
            }
            r.X = n.P.X;
            r.Y = n.P.Y;
            ring->AddLinePoint(r);
        }
        // A ring running the wrong way round, or one enclosing nothing.
        if (ring->Count() < 3 || ring->GetArea() >= 0)
            return;
        for (int node : nodes)
            FVisited[size_t(node)] = true;
        result.Add(std::move(ring));
    }

    TPoints* FPoly[2];
    double FTol = 0;
    std::vector<Node> FNodes;
    std::map<std::pair<double, double>, int> FNodeIndex;
    std::vector<int> FVertexNode[2];
    std::vector<Edge> FEdges[2];
    std::vector<Piece> FPieces[2];
    std::vector<PendingCrossing> FPending;
    std::vector<std::vector<Ref>> FOut;
    std::vector<bool> FVisited;
    const std::vector<uint8_t>* FClass[2] = {nullptr, nullptr};
};

} // namespace

bool BoundsOverlap(const TRectDouble& a, const TRectDouble& b)
{
    return !(b.BottomX > a.TopX || b.TopX < a.BottomX || b.LeftY > a.RightY || b.RightY < a.LeftY);
}

void IntersectPolygons(TPoints& a, TPoints& b, std::unique_ptr<TListPoints>& result)
{
    // Both outlines clockwise on the map. They are taken as rings whatever
    // their Closed flag says, so that an open list cannot turn the sense of
    // inside and outside around.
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

    // One polygon lies within the other when its whole outline does, along
    // the other's outline included: a concave polygon can reach out of the
    // other between two vertices that lie inside it or on its outline.
    Overlay overlay(a, b);
    std::vector<uint8_t> classA, classB;
    Classify(b, a, classB);
    if (overlay.Within(1)) {
        AddCopy(*result, b);
        return;
    }
    Classify(a, b, classA);
    if (overlay.Within(0)) {
        AddCopy(*result, a);
        return;
    }
    SetAllTags(a, TAG_NOT_VISITED);
    SetAllTags(b, TAG_NOT_VISITED);
    // The search starts at vertex 0 of A, or when that is not outside B at
    // the last vertex before it that is.
    int start = 0;
    if (classA[0] != CLASS_OUTSIDE) {
        start = int(classA.size()) - 1;
        while (start > 0 && classA[size_t(start)] != CLASS_OUTSIDE)
            --start;
    }
    overlay.Trace(*result, classA, classB, start);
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
