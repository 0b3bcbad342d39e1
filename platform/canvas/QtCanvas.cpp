#include "platform/canvas/QtCanvas.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RasterOps.h"

#include <QPainterPath>
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// The canvas's points have the layout of Qt's own, so Qt draws them where
// they lie, without a copy per call.
static_assert(sizeof(TPoint) == sizeof(QPoint) && alignof(TPoint) == alignof(QPoint));
static_assert(std::bit_cast<TPoint>(QPoint(1, 2)) == TPoint{1, 2});

const QPoint* QtPoints(std::span<const TPoint> points)
{
    return reinterpret_cast<const QPoint*>(points.data());
}

int QtCount(std::span<const TPoint> points)
{
    return static_cast<int>(points.size());
}

QPoint ToQPoint(const TPoint& p)
{
    return QPoint(p.X, p.Y);
}

// The smallest rectangle holding the points, as QPolygon::boundingRect.
QRect BoundingRect(std::span<const TPoint> points)
{
    if (points.empty())
        return QRect();
    int left = points[0].X;
    int right = left;
    int top = points[0].Y;
    int bottom = top;
    for (const TPoint& p : points.subspan(1)) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool IsDirect32(const QImage& image)
{
    QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// Dash patterns of styled pens, DASH..DASHDOTDOT: in pixels for 1-pixel pens,
// in pen widths for wide ones.
const QList<qreal> COSMETIC_DASHES[4] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
const QList<qreal> GEOMETRIC_DASHES[4] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};

bool Styled(uint32_t style)
{
    return style >= PS_DASH && style <= PS_DASHDOTDOT;
}

// Whether pixel number `phase` of a styled 1-pixel line is a dash (else a gap).
bool DashOn(const QList<qreal>& pattern, int64_t phase)
{
    int64_t period = 0;
    for (qreal d : pattern)
        period += static_cast<int64_t>(d);
    int64_t k = phase % period;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        k -= static_cast<int64_t>(pattern[i]);
        if (k < 0)
            return i % 2 == 0;
    }
    return false;
}

// (2·num + den) / (2·den) rounded down: num / den to the nearest integer,
// halves upwards.
int64_t RoundDiv(int64_t num, int64_t den)
{
    int64_t n = 2 * num + den;
    int64_t d = 2 * den;
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// Lines of more dashes than this are cut by the caller (DashedPolyline).
constexpr double MAX_DASHES_PER_LINE = 2000;

// Longer segments are left to Qt: their pixel arithmetic would overflow.
constexpr int64_t MAX_RASTER_STEPS = int64_t(1) << 30;

// The pixels of a 1-pixel line from a to b, b left out, as the platform
// draws them: one pixel per step along the longer axis. Only pixels inside
// `limit` are produced (off-screen stretches cost nothing); `phase` counts
// the pixels of the whole polyline so that a dash pattern runs on through
// its vertices. Pixels go to `on`, or to `off` when they fall in a gap of
// the pattern.
void AppendLinePixels(QPolygon& on, QPolygon& off, QPoint a, QPoint b, const QRect& limit,
                      const QList<qreal>* pattern, int64_t& phase)
{
    int64_t dx = int64_t(b.x()) - a.x();
    int64_t dy = int64_t(b.y()) - a.y();
    int64_t n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return;
    double t0 = 0;
    double t1 = 1;
    auto clipAxis = [&](double p0, double d, double lo, double hi) {
        if (d == 0)
            return p0 >= lo && p0 <= hi;
        double ta = (lo - p0) / d;
        double tb = (hi - p0) / d;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    };
    if (clipAxis(a.x(), double(dx), limit.left() - 1.0, limit.right() + 1.0) &&
        clipAxis(a.y(), double(dy), limit.top() - 1.0, limit.bottom() + 1.0)) {
        int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 * double(n))) - 1);
        int64_t last = std::min<int64_t>(n - 1, static_cast<int64_t>(std::ceil(t1 * double(n))) + 1);
        for (int64_t i = first; i <= last; ++i) {
            QPoint pixel(static_cast<int>(a.x() + RoundDiv(dx * i, n)), static_cast<int>(a.y() + RoundDiv(dy * i, n)));
            if (!limit.contains(pixel))
                continue;
            if (pattern == nullptr || DashOn(*pattern, phase + i))
                on.append(pixel);
            else
                off.append(pixel);
        }
    }
    phase += n;
}

// Angle, in degrees counter-clockwise on the screen, of the point of the
// ellipse in `box` on the ray from the centre through (x, y), expressed as the
// ellipse parameter that QPainterPath takes.
double EllipseAngle(const QRectF& box, double cx, double cy, double x, double y)
{
    double rx = std::max(box.width() / 2, 1e-9);
    double ry = std::max(box.height() / 2, 1e-9);
    return std::atan2(rx * -(y - cy), ry * (x - cx)) * 180 / std::numbers::pi;
}

} // namespace

QtCanvas::QtCanvas(QPainter& painter) : QtCanvas(painter, QPoint(0, 0)) {}

QtCanvas::QtCanvas(QPainter& painter, QPoint origin) : FPainter(painter), FOrigin(origin)
{
    FPainter.save();
    FPainter.resetTransform();
    if (!FOrigin.isNull())
        FPainter.translate(-FOrigin.x(), -FOrigin.y());
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter.setBackgroundMode(Qt::TransparentMode);
    FPainter.setOpacity(1.0);
    FPainter.setClipping(false);
    QPaintDevice* device = FPainter.device();
    if (device != nullptr && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        if (IsDirect32(*image))
            FImage = image;
    }
}

QtCanvas::~QtCanvas()
{
    FPainter.restore();
}

FontHandle QtCanvas::SelectFont(FontHandle font)
{
    FontHandle previous = Canvas::SelectFont(std::move(font));
    FQtFontFor.reset();
    return previous;
}

int QtCanvas::SelectClipRgn(const CanvasRegion* region)
{
    int kind = Canvas::SelectClipRgn(region);
    ApplyClip();
    return kind;
}

int QtCanvas::IntersectClipRect(int left, int top, int right, int bottom)
{
    int kind = Canvas::IntersectClipRect(left, top, right, bottom);
    ApplyClip();
    return kind;
}

void QtCanvas::ApplyClip()
{
    if (const QRegion* clip = ClipRegion())
        FPainter.setClipRegion(*clip);
    else
        FPainter.setClipping(false);
}

TRect QtCanvas::DeviceRect() const
{
    QPaintDevice* device = FPainter.device();
    if (device == nullptr)
        return {};
    return {FOrigin.x(), FOrigin.y(), FOrigin.x() + device->width(), FOrigin.y() + device->height()};
}

QRect QtCanvas::ImageRect() const
{
    return FImage != nullptr ? FImage->rect().translated(FOrigin) : QRect();
}

int QtCanvas::PixelsPerInchX() const
{
    QPaintDevice* device = FPainter.device();
    return device != nullptr ? device->logicalDpiX() : 96;
}

int QtCanvas::PixelsPerInchY() const
{
    QPaintDevice* device = FPainter.device();
    return device != nullptr ? device->logicalDpiY() : 96;
}

void QtCanvas::Render(const QRect& area, const std::function<void(QPainter&)>& draw)
{
    int rop = ROP2();
    if (rop == R2_NOP)
        return;
    if (rop == R2_COPYPEN || FImage == nullptr) {
        struct PaperGuard {
            bool& Flag;
            ~PaperGuard() { Flag = false; }
        } guard{FPaperColors};
        FPaperColors = rop != R2_COPYPEN;
        draw(FPainter);
        return;
    }
    const QRegion* clip = ClipRegion();
    QRect bounds = area.intersected(ImageRect());
    if (clip != nullptr)
        bounds = bounds.intersected(clip->boundingRect());
    if (bounds.isEmpty())
        return;
    QImage scratch(bounds.size(), QImage::Format_ARGB32);
    scratch.fill(0);
    scratch.setDotsPerMeterX(FImage->dotsPerMeterX());
    scratch.setDotsPerMeterY(FImage->dotsPerMeterY());
    {
        QPainter p(&scratch);
        p.setRenderHints(FPainter.renderHints());
        p.translate(-bounds.topLeft());
        if (clip != nullptr)
            p.setClipRegion(*clip);
        draw(p);
    }
    CombineScratch(scratch, bounds.topLeft(), rop);
}

const QPen& QtCanvas::MakePen(bool background) const
{
    const CanvasPen& pen = *Pen();
    // Keyed by the resolved colour; under paper colours by the colour drawn.
    uint32_t rgb = ResolveColor(background ? BkColor() : pen.Color());
    uint32_t key = FPaperColors ? DrawColor(rgb).rgba() : rgb;
    PenCache* entries = FPenCache[background ? 1 : 0];
    int& last = FLastPenSlot[background ? 1 : 0];
    for (int i = 0; i < PEN_SLOTS; ++i) {
        const PenCache& cache = entries[i];
        if (cache.Valid && cache.Paper == FPaperColors && cache.Flags == pen.Flags() && cache.Width == pen.Width() &&
            cache.Color == key) {
            last = i;
            return cache.Pen;
        }
    }
    // The slot not used last: the fill's null pen and the outline's pen of
    // the objects of one style take turns without being rebuilt.
    last = (last + 1) % PEN_SLOTS;
    PenCache& cache = entries[last];
    cache.Pen = BuildPen(background, DrawColor(rgb));
    cache.Valid = true;
    cache.Paper = FPaperColors;
    cache.Flags = pen.Flags();
    cache.Width = pen.Width();
    cache.Color = key;
    return cache.Pen;
}

QPen QtCanvas::BuildPen(bool background, const QColor& color) const
{
    const CanvasPen& pen = *Pen();
    if (pen.Style() == PS_NULL)
        return QPen(Qt::NoPen);
    bool geometric = pen.Geometric();
    QPen q(color, geometric ? pen.Width() : 0);
    if (geometric) {
        switch (pen.EndCap()) {
        case PS_ENDCAP_SQUARE:
            q.setCapStyle(Qt::SquareCap);
            break;
        case PS_ENDCAP_FLAT:
            q.setCapStyle(Qt::FlatCap);
            break;
        default:
            q.setCapStyle(Qt::RoundCap);
            break;
        }
        switch (pen.Join()) {
        case PS_JOIN_BEVEL:
            q.setJoinStyle(Qt::BevelJoin);
            break;
        case PS_JOIN_MITER:
            q.setJoinStyle(Qt::MiterJoin);
            // The platform's miter limit is 10 (ratio of miter length to
            // width); Qt counts it in half widths.
            q.setMiterLimit(10);
            break;
        default:
            q.setJoinStyle(Qt::RoundJoin);
            break;
        }
    } else {
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
    }
    if (!background && Styled(pen.Style()))
        q.setDashPattern((geometric ? GEOMETRIC_DASHES : COSMETIC_DASHES)[pen.Style() - PS_DASH]);
    return q;
}

int QtCanvas::PenReach() const
{
    const CanvasPen& pen = *Pen();
    if (pen.Style() == PS_NULL)
        return 1;
    if (!pen.Geometric())
        return 2;
    int reach = pen.Width();
    if (pen.Join() == PS_JOIN_MITER)
        reach *= 5;
    return reach + 2;
}

void QtCanvas::StrokePolyline(QPainter& p, std::span<const TPoint> points, bool closed) const
{
    const CanvasPen& pen = *Pen();
    if (pen.Style() == PS_NULL || points.size() < 2)
        return;
    if (WalksLines()) {
        bool fits = true;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            fits = fits && std::abs(int64_t(points[i + 1].X) - points[i].X) < MAX_RASTER_STEPS &&
                   std::abs(int64_t(points[i + 1].Y) - points[i].Y) < MAX_RASTER_STEPS;
        fits = fits && std::abs(int64_t(points.front().X) - points.back().X) < MAX_RASTER_STEPS &&
               std::abs(int64_t(points.front().Y) - points.back().Y) < MAX_RASTER_STEPS;
        if (fits) {
            WalkPolyline(p, points, closed);
            return;
        }
    }
    auto stroke = [&](const QPen& q) {
        p.setPen(q);
        // An open polyline takes no brush: the painter's stays as it is.
        if (closed) {
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(QtPoints(points), QtCount(points));
        } else {
            p.drawPolyline(QtPoints(points), QtCount(points));
        }
    };
    if (Styled(pen.Style()) && BkMode() == OPAQUE)
        stroke(MakePen(true));
    stroke(MakePen(false));
}

bool QtCanvas::WalksLines() const
{
    const CanvasPen& pen = *Pen();
    if (pen.Geometric() || FImage == nullptr)
        return false;
    // Qt starts a dash pattern afresh where the device's edge cuts the line,
    // so dashed 1-pixel lines on an image are walked too: a picture drawn in
    // bands then joins without seams.
    return ExactPixels() || Styled(pen.Style());
}

void QtCanvas::WalkPolyline(QPainter& p, std::span<const TPoint> points, bool closed) const
{
    const CanvasPen& pen = *Pen();
    QRect limit = ImageRect();
    if (const QRegion* clip = ClipRegion())
        limit = limit.intersected(clip->boundingRect());
    if (limit.isEmpty())
        return;
    const QList<qreal>* pattern = Styled(pen.Style()) ? &COSMETIC_DASHES[pen.Style() - PS_DASH] : nullptr;
    // A segment inside the limit gives one pixel per step of its longer
    // axis, and no more than the limit's longer side and a few when it runs
    // beyond it.
    int64_t cap = std::max(limit.width(), limit.height()) + 3;
    int64_t expected = 0;
    int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
        if (i + 1 == count && !closed)
            break;
        const TPoint& a = points[size_t(i)];
        const TPoint& b = points[size_t((i + 1) % count)];
        expected += std::min<int64_t>(cap, std::max(std::abs(int64_t(b.X) - a.X), std::abs(int64_t(b.Y) - a.Y)));
    }
    expected = std::min<int64_t>(expected, int64_t(limit.width()) * limit.height());
    FOnPixels.clear();
    FOffPixels.clear();
    FOnPixels.reserve(static_cast<qsizetype>(expected));
    if (pattern != nullptr)
        FOffPixels.reserve(static_cast<qsizetype>(expected));
    int64_t phase = 0;
    for (int i = 0; i + 1 < count; ++i)
        AppendLinePixels(FOnPixels, FOffPixels, ToQPoint(points[size_t(i)]), ToQPoint(points[size_t(i + 1)]), limit,
                         pattern, phase);
    if (closed)
        AppendLinePixels(FOnPixels, FOffPixels, ToQPoint(points.back()), ToQPoint(points.front()), limit, pattern,
                         phase);
    if (!FOffPixels.isEmpty() && BkMode() == OPAQUE) {
        p.setPen(QPen(DrawColor(BkColor()), 0));
        p.drawPoints(FOffPixels);
    }
    p.setPen(QPen(DrawColor(pen.Color()), 0));
    p.drawPoints(FOnPixels);
}

void QtCanvas::StrokePath(QPainter& p, const QPainterPath& path) const
{
    const CanvasPen& pen = *Pen();
    if (pen.Style() == PS_NULL)
        return;
    p.setBrush(Qt::NoBrush);
    if (Styled(pen.Style()) && BkMode() == OPAQUE) {
        p.setPen(MakePen(true));
        p.drawPath(path);
    }
    p.setPen(MakePen(false));
    p.drawPath(path);
}

void QtCanvas::LineTo(int x, int y)
{
    TPoint from = CurrentPosition();
    SetCurrentPosition({x, y});
    const TPoint points[2] = {from, TPoint{x, y}};
    int reach = PenReach();
    Render(BoundingRect(points).adjusted(-reach, -reach, reach, reach),
           [&](QPainter& p) { StrokePolyline(p, points, false); });
}

void QtCanvas::Polyline(std::span<const TPoint> points)
{
    if (points.size() < 2)
        return;
    // The plain copy draws straight on the device: no bounds to work out.
    if (ROP2() == R2_COPYPEN) {
        StrokePolyline(FPainter, points, false);
        return;
    }
    int reach = PenReach();
    Render(BoundingRect(points).adjusted(-reach, -reach, reach, reach),
           [&](QPainter& p) { StrokePolyline(p, points, false); });
}

bool QtCanvas::PlainSolidPen() const
{
    const CanvasPen& pen = *Pen();
    return ROP2() == R2_COPYPEN && (pen.Style() == PS_SOLID || pen.Style() == PS_INSIDEFRAME);
}

void QtCanvas::PolyPolyline(std::span<const TPoint> points, std::span<const int> counts)
{
    // A cosmetic pen strokes each line of a batch from its first pixel up
    // to its last one left out, as it strokes each segment of a polyline,
    // so the batch lights the pixels of the polylines drawn one by one.
    if (!PlainSolidPen() || Pen()->Geometric() || WalksLines()) {
        Canvas::PolyPolyline(points, counts);
        return;
    }
    // At most one line per point: the batch only ever grows, and is
    // written in place (the dash cutter sends every line's dashes here).
    if (FLines.size() < qsizetype(points.size()))
        FLines.resize(qsizetype(points.size()));
    QLine* lines = FLines.data();
    QLine* out = lines;
    size_t at = 0;
    for (int count : counts) {
        size_t n = std::min(points.size() - at, size_t(std::max(count, 0)));
        // A line of no length would light its pixel; a polyline's does not.
        for (size_t i = at + 1; n >= 2 && i < at + n; ++i)
            if (points[i - 1] != points[i])
                *out++ = QLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
        at += n;
    }
    if (out == lines)
        return;
    FPainter.setPen(MakePen(false));
    FPainter.drawLines(lines, int(out - lines));
}

bool QtCanvas::DashedPolyline(std::span<const TPoint> points, double dash, double period, double phase)
{
    const CanvasPen& pen = *Pen();
    if (!PlainSolidPen() || !pen.Geometric() || pen.Width() < 2 || !(dash > 0 && dash < period) ||
        !std::isfinite(period) || !std::isfinite(phase))
        return false;
    // Fewer than 2 points: nothing to draw, and the answer the same as for a
    // line, so that a caller may ask before it makes the points.
    if (points.size() < 2)
        return true;
    // Qt draws a line of very many dashes as a faint solid line instead;
    // such lines are left to the caller. The pixels run along both axes
    // bound the line's length.
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::fabs(double(points[i].X) - points[i - 1].X) + std::fabs(double(points[i].Y) - points[i - 1].Y);
    if (length / period > MAX_DASHES_PER_LINE)
        return false;
    // Qt counts the pattern and its offset in pen widths.
    double width = pen.Width();
    QPen q = MakePen(false);
    q.setDashPattern({dash / width, (period - dash) / width});
    double start = std::fmod(phase, period);
    q.setDashOffset((start < 0 ? start + period : start) / width);
    FPainter.setPen(q);
    FPainter.drawPolyline(QtPoints(points), QtCount(points));
    return true;
}

void QtCanvas::FillAndStrokePolygon(QPainter& p, std::span<const TPoint> polygon) const
{
    Qt::FillRule rule = PolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    const QBrush& brush = MakeBrush();
    const CanvasPen& pen = *Pen();
    // The fill with no outline or a plain outline drawn by Qt goes in one
    // call; a dashed outline with its gaps filled, or the pixel walk, go
    // after the fill.
    bool together = pen.Style() == PS_NULL || (!(Styled(pen.Style()) && BkMode() == OPAQUE) && !WalksLines());
    if (together) {
        p.setPen(MakePen(false));
        p.setBrush(brush);
        p.drawPolygon(QtPoints(polygon), QtCount(polygon), rule);
        return;
    }
    if (brush.style() != Qt::NoBrush) {
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawPolygon(QtPoints(polygon), QtCount(polygon), rule);
    }
    StrokePolyline(p, polygon, true);
}

void QtCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.size() < 2)
        return;
    if (ROP2() == R2_COPYPEN) {
        FillAndStrokePolygon(FPainter, points);
        return;
    }
    int reach = PenReach();
    Render(BoundingRect(points).adjusted(-reach, -reach, reach, reach),
           [&](QPainter& p) { FillAndStrokePolygon(p, points); });
}

bool QtCanvas::FilledOutline(std::span<const TPoint> points)
{
    const CanvasPen& pen = *Pen();
    if (FImage == nullptr || points.size() < 3 || ROP2() != R2_COPYPEN || pen.Style() != PS_SOLID ||
        pen.Geometric() || WalksLines())
        return false;
    FillAndStrokePolygon(FPainter, points);
    return true;
}

void QtCanvas::Rectangle(int left, int top, int right, int bottom)
{
    DrawShape(Shape::Rectangle, left, top, right, bottom, 0, 0, 0, 0);
}

void QtCanvas::Ellipse(int left, int top, int right, int bottom)
{
    DrawShape(Shape::Ellipse, left, top, right, bottom, 0, 0, 0, 0);
}

void QtCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    DrawShape(Shape::RoundRect, left, top, right, bottom, width, height, 0, 0);
}

void QtCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DrawShape(Shape::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

void QtCanvas::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DrawShape(Shape::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

void QtCanvas::DrawShape(Shape shape, int left, int top, int right, int bottom, double a, double b, double c, double d)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2)
        return;
    const CanvasPen& pen = *Pen();
    bool nullPen = pen.Style() == PS_NULL;
    // The outline of a 1-pixel pen runs through the box's first and last
    // columns and rows, so it follows the pixel centres; the fill alone (null
    // pen) stops one pixel short of the right and bottom edges.
    QRectF box(left, top, right - left - 1, bottom - top - 1);
    if (!nullPen && !pen.Geometric())
        box.translate(0.5, 0.5);
    if (pen.Style() == PS_INSIDEFRAME && pen.Geometric()) {
        double inset = (pen.Width() - 1) / 2.0;
        box.adjust(inset, inset, -inset, -inset);
    }
    QPainterPath path;
    switch (shape) {
    case Shape::Rectangle:
        path.addRect(box);
        break;
    case Shape::Ellipse:
        path.addEllipse(box);
        break;
    case Shape::RoundRect:
        path.addRoundedRect(box, a / 2, b / 2);
        break;
    case Shape::Arc:
    case Shape::Pie: {
        double cx = box.center().x();
        double cy = box.center().y();
        double start = EllipseAngle(box, cx, cy, a, b);
        double sweep = EllipseAngle(box, cx, cy, c, d) - start;
        while (sweep <= 0)
            sweep += 360;
        if (shape == Shape::Pie) {
            path.moveTo(box.center());
            path.arcTo(box, start, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(box, start);
            path.arcTo(box, start, sweep);
        }
        break;
    }
    }
    int reach = PenReach();
    QRect area = QRect(left, top, right - left, bottom - top).adjusted(-reach, -reach, reach, reach);
    Render(area, [&](QPainter& p) {
        if (shape != Shape::Arc) {
            const QBrush& brush = MakeBrush();
            if (brush.style() != Qt::NoBrush) {
                p.setPen(Qt::NoPen);
                p.setBrush(brush);
                p.drawPath(path);
            }
        }
        if (shape == Shape::Rectangle && !pen.Geometric()) {
            const TPoint frame[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
            StrokePolyline(p, frame, true);
        } else {
            StrokePath(p, path);
        }
    });
}

uint32_t QtCanvas::SetPixel(int x, int y, uint32_t color)
{
    TRect device = DeviceRect();
    if (x < device.Left || y < device.Top || x >= device.Right || y >= device.Bottom)
        return 0xFFFFFFFF;
    if (const QRegion* clip = ClipRegion(); clip != nullptr && !clip->contains(QPoint(x, y)))
        return 0xFFFFFFFF;
    uint32_t rgb = ResolveColor(color);
    QColor q = RgbToQColor(rgb);
    if (FImage != nullptr) {
        // Written in place without detaching: the painter draws into the same
        // pixels.
        auto* line = reinterpret_cast<QRgb*>(const_cast<uchar*>(FImage->constScanLine(y - FOrigin.y())));
        line[x - FOrigin.x()] = q.rgb();
    } else {
        FPainter.fillRect(QRect(x, y, 1, 1), q);
    }
    return rgb;
}
