#include "mapmodel/draw/VectorObjectDrawer.h"

#include "foundation/drawing/TMFont.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "mapmodel/draw/TEasyStyle.h"
#include "mapmodel/store/TAMObject.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

namespace {

// Outside region pairs (previous → current, bit = current code) whose
// segment may pass the view; the other outside pairs cannot reach it.
constexpr std::array<uint16_t, 9> PASSING_PAIRS{
    (1u << 5) | (1u << 7) | (1u << 8),                           // 0
    (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8),   // 1
    (1u << 3) | (1u << 6) | (1u << 7),                           // 2
    (1u << 1) | (1u << 2) | (1u << 5) | (1u << 7) | (1u << 8),   // 3
    0,                                                           // 4
    (1u << 0) | (1u << 1) | (1u << 3) | (1u << 6) | (1u << 7),   // 5
    (1u << 1) | (1u << 2) | (1u << 5),                           // 6
    (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5),   // 7
    (1u << 0) | (1u << 1) | (1u << 3),                           // 8
};

bool MayPassView(int prevCode, int curCode)
{
    return (PASSING_PAIRS[size_t(prevCode)] >> curCode) & 1u;
}

struct Box {
    double MinX = 0;
    double MaxX = 0;
    double MinY = 0;
    double MaxY = 0;
};

// The box of the points drawn (the stored header box of a sound record).
// Both loops below read the records straight: every vertex of every object
// in view passes through them.
Box PointBox(std::span<const TLinePointRec> points)
{
    Box b{points[0].X, points[0].X, points[0].Y, points[0].Y};
    for (const TLinePointRec& p : points.subspan(1)) {
        b.MinX = std::min(b.MinX, p.X);
        b.MaxX = std::max(b.MaxX, p.X);
        b.MinY = std::min(b.MinY, p.Y);
        b.MaxY = std::max(b.MaxY, p.Y);
    }
    return b;
}


// The points of an object wholly in view, converted, into the screen list,
// as AddPoint adds them one by one. Every point is written in place and the
// write position moves on only for a point kept: at small scales most
// vertices fall within 2 pixels of the last one kept, at random, and a
// branch on that would mispredict. Where every point of the view lands in
// the quick range of the rounding (any sane view), the points round without
// the checks and the last point kept stays in registers as whole numbers:
// each distance test waits for the one before it, so its length sets the
// pace of the loop.
// `at(i)` gives point i as a TLinePointRec (X, Y, Kind). With `box`, the
// box of the points comes too, from the same pass: the caller checks it
// afterwards and discards the list when the object is not wholly in view
// (the view's bounds keep such points from overflowing; see QuickView).
// With `fresh`, the points replace what the screen list held.
template <class PointAt>
void ConvertAll(VectorDrawContext& c, size_t n, PointAt at, Box* box = nullptr, bool fresh = false)
{
    if (n == 0) {
        if (fresh)
            c.ClearList();
        return;
    }
    int start = fresh ? 0 : c.ListCount();
    TLinePointRec* const begin = fresh ? c.ScreenList.Rewrite(int(n)) : c.ScreenList.Extend(int(n));
    TLinePointRec* out = begin;
    size_t i = 0;
    const TLinePointRec p0 = at(0);
    Box b{p0.X, p0.X, p0.Y, p0.Y};
    if (start == 0) {
        ScreenPoint s = c.Convert(p0.X, p0.Y);
        *out++ = TLinePointRec{s.X, s.Y, p0.Kind, 0, 0};
        i = 1;
    }
    if (c.QuickView()) {
        const double left = c.Left;
        const double top = c.Top;
        const double kx = c.Kx;
        const double ky = c.Ky;
        const double x1 = c.x1;
        const double y1 = c.y1;
        int64_t lastX = int64_t(out[-1].X);
        int64_t lastY = int64_t(out[-1].Y);
        for (; i < n; ++i) {
            const TLinePointRec p = at(i);
            if (box) {
                b.MinX = std::min(b.MinX, p.X);
                b.MaxX = std::max(b.MaxX, p.X);
                b.MinY = std::min(b.MinY, p.Y);
                b.MaxY = std::max(b.MaxY, p.Y);
            }
            double sx = pixel_round::QuickReal((p.Y - left) * kx) + x1;
            double sy = pixel_round::QuickReal((top - p.X) * ky) + y1;
            int64_t x = int64_t(sx);
            int64_t y = int64_t(sy);
            int64_t dx = x - lastX;
            int64_t dy = y - lastY;
            bool keep = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) >= 2;
            *out = TLinePointRec{sx, sy, p.Kind, 0, 0};
            out += keep;
            lastX = keep ? x : lastX;
            lastY = keep ? y : lastY;
        }
    } else {
        for (; i < n; ++i) {
            const TLinePointRec p = at(i);
            if (box) {
                b.MinX = std::min(b.MinX, p.X);
                b.MaxX = std::max(b.MaxX, p.X);
                b.MinY = std::min(b.MinY, p.Y);
                b.MaxY = std::max(b.MaxY, p.Y);
            }
            ScreenPoint s = c.Convert(p.X, p.Y);
            const TLinePointRec& last = out[-1];
            size_t keep = !(std::fabs(s.X - last.X) + std::fabs(s.Y - last.Y) < 2);
            *out = TLinePointRec{s.X, s.Y, p.Kind, 0, 0};
            out += keep;
        }
    }
    c.ScreenList.Truncate(start + int(out - begin));
    if (box)
        *box = b;
}

void ConvertAll(VectorDrawContext& c, std::span<const TLinePointRec> points)
{
    ConvertAll(c, points.size(), [points](size_t i) { return points[i]; });
}

// Stored points are ordinary vertices (kind 2), as the object loads them.
// The screen list is the object's alone.
Box ConvertWords(VectorDrawContext& c, std::span<const int32_t> words)
{
    Box box;
    ConvertAll(
        c, words.size() / 2,
        [words](size_t i) { return TLinePointRec{double(words[2 * i + 1]), double(words[2 * i]), KIND_VERTEX, 0, 0}; },
        &box, true);
    return box;
}

// The stored points of an object wholly in view, on the screen list, with
// their box: true. Otherwise (fewer than `minimum` points, no device, or
// not wholly in view) they go into the object, to be drawn from there (no
// words: the object holds them already), and false.
bool ConvertStoredInView(const VectorObjectDrawer& drawer, VectorDrawContext& c, TAMObject& object,
                         std::span<const int32_t> words, size_t minimum, Box& box)
{
    if (words.empty())
        return false;
    if (words.size() >= 2 * minimum && c.DC) {
        box = ConvertWords(c, words);
        if (!drawer.IsBorderBox(box.MinX, box.MaxX, box.MinY, box.MaxY))
            return true;
    }
    object.LoadPoints(words);
    return false;
}

void Line(Canvas& dc, int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    dc.MoveTo(ax, ay);
    dc.LineTo(bx, by);
}

} // namespace

bool VectorObjectDrawer::IsBorderBox(double minX, double maxX, double minY, double maxY) const
{
    const VectorDrawContext& c = FContext;
    return minX <= c.Bottom || maxX >= c.Top || minY <= c.Left || maxY >= c.Right;
}

void VectorObjectDrawer::DrawContourObject(const TAMObject& object)
{
    VectorDrawContext& c = FContext;
    c.ClearList();
    c.Info.Color = c.CurrentColor;
    int count = object.GetPointCount();
    if (count < 3 || !c.DC)
        return;
    std::span<const TLinePointRec> points = object.PointRecords().first(size_t(count));
    Box box = PointBox(points);
    if (!IsBorderBox(box.MinX, box.MaxX, box.MinY, box.MaxY)) {
        ConvertAll(c, points);
        DrawContourInView(object);
    } else {
        FClipper.BuildFillPolygon(object, count);
        if (c.ListCount() > 2 && c.PassFirst) {
            if (c.EasyStyle)
                c.EasyStyle->Draw(*c.DC, c.ScreenList);
            else if (c.AreaStyle)
                c.AreaStyle->Draw(c.Info, 0);
            if (c.PassLine && c.Selected)
                SelectionOutline(c.ScreenList);
        }
        if (c.PassLine) {
            c.ClearList();
            WalkRuns(object, count, true, RunKind::ContourOutline);
        }
    }
    DrawNumberIfWanted(object, box.MinX, box.MaxX, box.MinY, box.MaxY);
}

void VectorObjectDrawer::DrawContourObject(TAMObject& object, std::span<const int32_t> storedPoints)
{
    Box box;
    if (!ConvertStoredInView(*this, FContext, object, storedPoints, 3, box)) {
        DrawContourObject(object);
        return;
    }
    FContext.Info.Color = FContext.CurrentColor;
    DrawContourInView(object);
    DrawNumberIfWanted(object, box.MinX, box.MaxX, box.MinY, box.MaxY);
}

void VectorObjectDrawer::DrawContourInView(const TAMObject& object)
{
    VectorDrawContext& c = FContext;
    if (c.ListCount() <= 2)
        return;
    if (c.EasyStyle) {
        c.EasyStyle->Draw(*c.DC, c.ScreenList);
    } else if (c.AreaStyle) {
        // A plain fill with its outline goes to the device in one call where
        // it draws the same pixels so.
        bool together = c.PassFirst && c.PassLine && c.AreaStyle->DrawFilledOutline(c.Info);
        if (c.PassFirst && !together)
            c.AreaStyle->Draw(c.Info, 0);
        if (c.PassLine) {
            const TLinePointRec first = c.ScreenList[0];
            c.ScreenList.AddPoint(KIND_VERTEX, first.X, first.Y);
            if (!together)
                c.AreaStyle->Draw(c.Info, 1);
        }
    }
    if (c.PassLine) {
        DrawMarkersIfWanted(object);
        if (c.Selected)
            SelectionOutline(c.ScreenList);
    }
}

void VectorObjectDrawer::DrawNumberIfWanted(const TAMObject& object, double minX, double maxX, double minY,
                                            double maxY)
{
    const VectorDrawContext& c = FContext;
    if (c.ObjectNumbers && object.GetCode() > 0 && c.PassDB)
        DrawObjectNumber(object, minX, maxX, minY, maxY);
}

void VectorObjectDrawer::DrawLineObject(const TAMObject& object)
{
    VectorDrawContext& c = FContext;
    c.ClearList();
    c.Info.Color = c.CurrentColor;
    int count = object.GetPointCount();
    if (count < 1 || !c.DC)
        return;
    std::span<const TLinePointRec> points = object.PointRecords().first(size_t(count));
    Box box = PointBox(points);
    if (!IsBorderBox(box.MinX, box.MaxX, box.MinY, box.MaxY)) {
        ConvertAll(c, points);
        FlushLongRun(object, RunKind::Line);
    } else {
        WalkRuns(object, count, false, RunKind::Line);
    }
}

void VectorObjectDrawer::DrawLineObject(TAMObject& object, std::span<const int32_t> storedPoints)
{
    Box box;
    if (!ConvertStoredInView(*this, FContext, object, storedPoints, 1, box)) {
        DrawLineObject(object);
        return;
    }
    FContext.Info.Color = FContext.CurrentColor;
    FlushLongRun(object, RunKind::Line);
}

void VectorObjectDrawer::WalkRuns(const TAMObject& object, int count, bool closed, RunKind kind)
{
    VectorDrawContext& c = FContext;
    int steps = closed ? count + 1 : count;
    StorePoint prev{object.GetX(0), object.GetY(0)};
    uint8_t prevKind = object.GetKind(0);
    int prevCode = c.Region(prev.X, prev.Y);
    for (int step = 0; step < steps; ++step) {
        int i = step % count;
        StorePoint cur{object.GetX(i), object.GetY(i)};
        uint8_t curKind = object.GetKind(i);
        int curCode = c.Region(cur.X, cur.Y);
        if (curCode == REGION_INSIDE) {
            if (prevCode != REGION_INSIDE)
                c.AddDirect(c.Convert(prev.X, prev.Y), prevKind);
            c.AddPoint(c.Convert(cur.X, cur.Y), curKind);
        } else if (prevCode == REGION_INSIDE) {
            c.AddPoint(c.Convert(cur.X, cur.Y), curKind);
            FlushLongRun(object, kind);
            c.ClearList();
        } else if (MayPassView(prevCode, curCode)) {
            FlushLongRun(object, kind);
            c.ClearList();
            ScreenPoint a = c.Convert(prev.X, prev.Y);
            ScreenPoint b = c.Convert(cur.X, cur.Y);
            c.ScreenList.AddPoint(prevKind, a.X, a.Y);
            c.ScreenList.AddPoint(curKind, b.X, b.Y);
            // A segment drawn alone carries no vertex markers on a line.
            FlushRun(object, kind, kind == RunKind::ContourOutline);
        }
        prev = cur;
        prevKind = curKind;
        prevCode = curCode;
    }
    FlushLongRun(object, kind);
}

void VectorObjectDrawer::FlushLongRun(const TAMObject& object, RunKind kind)
{
    if (FContext.ListCount() >= 2)
        FlushRun(object, kind, true);
}

void VectorObjectDrawer::FlushRun(const TAMObject& object, RunKind kind, bool withMarkers)
{
    VectorDrawContext& c = FContext;
    if (kind == RunKind::ContourOutline) {
        if (c.EasyStyle)
            c.EasyStyle->Draw(*c.DC, c.ScreenList);
        else if (c.AreaStyle)
            c.AreaStyle->Draw(c.Info, 1);
        if (withMarkers)
            DrawMarkersIfWanted(object);
        if (c.Selected)
            SelectionOutline(c.ScreenList);
    } else {
        if (c.LineStyle)
            c.LineStyle->Draw(c.Info);
        if (c.Selected)
            SelectionOutline(c.ScreenList);
        if (withMarkers)
            DrawMarkersIfWanted(object);
    }
    c.ClearList();
}

void VectorObjectDrawer::DrawMarkersIfWanted(const TAMObject& object)
{
    if (FContext.MarkerMode() && FContext.LayerActive)
        VertexMarkers(FContext.ScreenList, object);
}

void VectorObjectDrawer::SelectionOutline(const TLinePoints& list)
{
    Canvas* dc = FContext.DC;
    int n = list.Count();
    if (!dc || n < 2)
        return;
    dc->SelectPen(FContext.SelectionPen);
    dc->MoveTo(RoundClamped(list.GetX(0)), RoundClamped(list.GetY(0)));
    for (int i = 1; i < n; ++i)
        dc->LineTo(RoundClamped(list.GetX(i)), RoundClamped(list.GetY(i)));
}

void VectorObjectDrawer::VertexMarkers(const TLinePoints& list, const TAMObject& object)
{
    VectorDrawContext& c = FContext;
    if (!c.DC)
        return;
    Canvas& dc = *c.DC;
    TMPen& pen = c.MarkerPen;
    pen.FreeHandle();
    pen.SetStyle(0);
    pen.SetMode(TMPen::MODE_COPY);
    pen.SetColor(0x000080);
    pen.SetWidth(1);
    pen.Select(dc);
    auto onDevice = [&c](double x, double y) { return x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2; };
    // Points on the device fit 32 bits, and so do the ends 5 pixels off.
    constexpr int HALF = 5;
    for (int i = 0; i < list.Count(); ++i) {
        uint8_t kind = list.GetKind(i);
        if (kind < KIND_VERTEX || kind > KIND_PIECE_END || !onDevice(list.GetX(i), list.GetY(i)))
            continue;
        int32_t x = RoundClamped(list.GetX(i));
        int32_t y = RoundClamped(list.GetY(i));
        Line(dc, x, y - HALF, x, y + HALF);
        Line(dc, x - HALF, y, x + HALF, y);
    }
    const TLnPoints& corners = object.FilletCorners();
    for (int i = 0; i < corners.Count(); ++i) {
        ScreenPoint s = c.Convert(corners.GetX(i), corners.GetY(i));
        if (!onDevice(s.X, s.Y))
            continue;
        int32_t x = RoundClamped(s.X);
        int32_t y = RoundClamped(s.Y);
        Line(dc, x - 4, y - 4, x + 5, y + 5);
        Line(dc, x - 4, y + 4, x + 5, y - 5);
        Line(dc, x - 2, y, x + 3, y);
        Line(dc, x, y - 2, x, y + 3);
    }
}

void VectorObjectDrawer::DrawObjectNumber(const TAMObject& object, double minX, double maxX, double minY,
                                          double maxY)
{
    VectorDrawContext& c = FContext;
    if (c.NumberFont)
        c.NumberFont->Select(*c.DC);
    c.DC->SetTextAlign(TA_CENTER | TA_BASELINE);
    ScreenPoint centre = c.Convert((minX + maxX) / 2, (minY + maxY) / 2);
    c.DC->TextOut(RoundClamped(centre.X + c.NumberOffsetX), RoundClamped(centre.Y + c.NumberOffsetY),
                  std::to_string(object.GetCode()));
}
