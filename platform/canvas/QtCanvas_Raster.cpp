// QtCanvas: colours under raster operations, brushes, the pixel combination
// of the scratch image, and StretchBlt / PatBlt.

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RasterOps.h"

#include <vector>

namespace {

// Reads the same in either channel order, so it serves both DrawColor, which works in 0x00BBGGRR,
// and Blit, which works in 0x00RRGGBB.
constexpr uint32_t WHITE = 0x00FFFFFF;

// 0x00BBGGRR → the 24 colour bits of a QRgb (0x00RRGGBB).
uint32_t ToQRgb24(uint32_t rgb)
{
    // Swaps red and blue and clears the top byte: 0x00FF8000 becomes 0x000080FF.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// `y` is a row of the image, not a canvas coordinate, so callers subtract FOrigin.y() first. There
// is no bounds check here.
QRgb* TargetLine(QImage& image, int y)
{
    // Not scanLine(): that would detach the image from the painter that
    // draws into the same pixels.
    return reinterpret_cast<QRgb*>(const_cast<uchar*>(image.constScanLine(y)));
}

// Which source pixels feed each destination pixel along one axis: one pixel
// sampled at the centre, or, when a reduction combines dropped pixels, the
// whole run [First, Last).
struct SourceSpan {
    int First;
    int Last;
};

// Both sizes must be positive. With 10 source pixels for 4 destination pixels, combining gives the
// runs [0,2), [2,5), [5,7), [7,10), while sampling takes pixels 1, 3, 6 and 8. The products are
// 64-bit so that large sizes do not overflow before the division.
std::vector<SourceSpan> Spans(int destSize, int sourceSize, bool combine)
{
    std::vector<SourceSpan> spans(static_cast<size_t>(destSize));
    for (int i = 0; i < destSize; ++i) {
        int64_t lo = int64_t(i) * sourceSize / destSize;
        int64_t hi = int64_t(i + 1) * sourceSize / destSize;
        if (combine && hi > lo + 1) {
            spans[static_cast<size_t>(i)] = {static_cast<int>(lo), static_cast<int>(hi)};
        } else {
            // Centre of the destination pixel, (i + 1/2) * sourceSize / destSize, in integers. It
            // stays below sourceSize even for the last pixel; enlarging 2 pixels to 4 gives 0, 0,
            // 1, 1.
            int s = static_cast<int>((int64_t(2 * i + 1) * sourceSize) / (2 * int64_t(destSize)));
            spans[static_cast<size_t>(i)] = {s, s + 1};
        }
    }
    return spans;
}

} // namespace

QColor QtCanvas::DrawColor(uint32_t color) const
{
    uint32_t rgb = ResolveColor(color);
    if (!FPaperColors)
        return RgbToQColor(rgb);
    int rop = ROP2();
    // Raster operations work bit by bit, so the results over white and over black together tell
    // what happens to any paper. White staying white and black staying black means that the paper
    // is left alone, as with black under R2_XORPEN.
    uint32_t onWhite = ApplyRop2(rop, rgb, WHITE);
    uint32_t onBlack = ApplyRop2(rop, rgb, 0);
    if (onWhite == WHITE && onBlack == 0)
        return QColor(0, 0, 0, 0);
    // When the result over white paper would be white, the result over black is used instead: red
    // under R2_MERGEPEN is drawn red. For R2_WHITE both results are white, so white is still
    // drawn.
    return RgbToQColor(onWhite == WHITE ? onBlack : onWhite);
}

// The returned reference is to the single cached brush, so a later call may replace what it refers
// to. Everything BuildBrush reads must be part of the comparison, or a stale brush would be
// returned; colours are compared after resolving.
const QBrush& QtCanvas::MakeBrush() const
{
    const CanvasBrush& brush = *Brush();
    BrushCache& cache = FBrushCache;
    uint32_t color = ResolveColor(brush.Color());
    uint32_t text = ResolveColor(TextColor());
    uint32_t back = ResolveColor(BkColor());
    if (!cache.Valid || cache.Style != brush.Style() || cache.Hatch != brush.Hatch() ||
        cache.Pattern != brush.Pattern() || cache.Paper != FPaperColors || cache.Rop != ROP2() ||
        cache.BkMode != BkMode() || cache.Color != color || cache.Text != text || cache.Back != back) {
        cache.Brush = BuildBrush();
        cache.Valid = true;
        cache.Style = brush.Style();
        cache.Hatch = brush.Hatch();
        cache.Pattern = brush.Pattern();
        cache.Paper = FPaperColors;
        cache.Rop = ROP2();
        cache.BkMode = BkMode();
        cache.Color = color;
        cache.Text = text;
        cache.Back = back;
    }
    return cache.Brush;
}

QBrush QtCanvas::BuildBrush() const
{
    const CanvasBrush& brush = *Brush();
    switch (brush.Style()) {
    case BS_SOLID: {
        QColor c = DrawColor(brush.Color());
        // Alpha 0 is DrawColor's sign that the operation leaves the paper alone, so nothing is
        // filled.
        return c.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(c);
    }
    case BS_HATCHED: {
        QImage tile(8, 8, QImage::Format_ARGB32);
        QColor fore = DrawColor(brush.Color());
        // Unless the background mode is OPAQUE, the gaps between hatch lines are transparent and
        // what lies below shows through.
        QColor back = BkMode() == OPAQUE ? DrawColor(BkColor()) : QColor(0, 0, 0, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixelColor(x, y, CanvasBrush::HatchBit(brush.Hatch(), x, y) ? fore : back);
        return QBrush(tile);
    }
    case BS_PATTERN: {
        const CanvasBitmap& pattern = *brush.Pattern();
        const QImage& image = pattern.Image();
        QImage tile(image.size(), QImage::Format_ARGB32);
        // A monochrome pattern has no colours of its own: index 0 takes the text colour and index
        // 1 the background colour, which is why both belong to the cache key.
        bool mono = pattern.Monochrome();
        QColor zero = DrawColor(TextColor());
        QColor one = DrawColor(BkColor());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                tile.setPixelColor(x, y, mono ? (image.pixelIndex(x, y) == 0 ? zero : one)
                                              : DrawColor(QColorToRgb(image.pixelColor(x, y))));
        return QBrush(tile);
    }
    default:
        return QBrush(Qt::NoBrush);
    }
}

// `origin` is the canvas point of the scratch image's top left pixel. The scratch must lie wholly
// within the target, because nothing is clipped here. With FOrigin at (0, 200), an origin of (10,
// 250) starts at image row 50, column 10.
void QtCanvas::CombineScratch(const QImage& scratch, QPoint origin, int rop)
{
    for (int y = 0; y < scratch.height(); ++y) {
        auto* source = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        QRgb* target = TargetLine(*FImage, origin.y() - FOrigin.y() + y) + (origin.x() - FOrigin.x());
        for (int x = 0; x < scratch.width(); ++x) {
            // Antialiased text edges count when at least half covered.
            if (qAlpha(source[x]) < 128)
                continue;
            // The target keeps its own alpha byte; only the 24 colour bits are combined.
            target[x] = (target[x] & 0xFF000000) | ApplyRop2(rop, source[x] & 0x00FFFFFF, target[x] & 0x00FFFFFF);
        }
    }
}

uint32_t QtCanvas::PatternAt(int x, int y) const
{
    const CanvasBrush& brush = *Brush();
    switch (brush.Style()) {
    case BS_SOLID:
        return ToQRgb24(ResolveColor(brush.Color()));
    case BS_HATCHED:
        return ToQRgb24(ResolveColor(CanvasBrush::HatchBit(brush.Hatch(), x, y) ? brush.Color() : BkColor()));
    case BS_PATTERN: {
        const CanvasBitmap& pattern = *brush.Pattern();
        // The remainder of a negative coordinate is negative in C++, so the width is added and the
        // remainder taken again: x = -3 with width 8 gives 5, and the pattern continues evenly
        // across the origin.
        int px = ((x % pattern.Width()) + pattern.Width()) % pattern.Width();
        int py = ((y % pattern.Height()) + pattern.Height()) % pattern.Height();
        if (pattern.Monochrome())
            return ToQRgb24(ResolveColor(pattern.Image().pixelIndex(px, py) == 0 ? TextColor() : BkColor()));
        // Image pixels are already in QRgb order, so they skip the swap that the resolved colours
        // need.
        return pattern.Image().pixel(px, py) & 0x00FFFFFF;
    }
    default:
        return 0;
    }
}

// `source` is called with coordinates relative to the top left of `dest` and returns 0x00RRGGBB;
// when it is null the source counts as 0.
bool QtCanvas::Blit(const QRect& dest, const std::function<uint32_t(int, int)>* source, uint32_t rop)
{
    bool usesPattern = Rop3UsesPattern(rop);
    if (FImage != nullptr) {
        // These writes bypass the painter, so the image bounds and the clip region have to be
        // applied by hand. Without the first, pixels outside the image's memory would be written.
        QRegion area(dest.intersected(ImageRect()));
        if (const QRegion* clip = ClipRegion())
            area = area.intersected(*clip);
        for (const QRect& r : area) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                QRgb* line = TargetLine(*FImage, y - FOrigin.y());
                for (int x = r.left(); x <= r.right(); ++x) {
                    uint32_t p = usesPattern ? PatternAt(x, y) : 0;
                    // Measured from `dest`, not from the clipped rectangle, so clipping does not
                    // shift the picture: with dest at 100 and the clip starting at 110, the first
                    // column read is 10.
                    uint32_t s = source != nullptr ? (*source)(x - dest.left(), y - dest.top()) : 0;
                    QRgb& pixel = line[x - FOrigin.x()];
                    pixel = (pixel & 0xFF000000) | ApplyRop3(rop, p, s, pixel & 0x00FFFFFF);
                }
            }
        }
        return true;
    }
    // No pixels to read: the result over white paper, leaving out pixels the
    // operation keeps whatever lies below.
    QImage result(dest.size(), QImage::Format_ARGB32);
    for (int y = 0; y < dest.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < dest.width(); ++x) {
            uint32_t p = usesPattern ? PatternAt(dest.left() + x, dest.top() + y) : 0;
            uint32_t s = source != nullptr ? (*source)(x, y) : 0;
            // The same test as in DrawColor, made for each pixel: under SRCAND a white source
            // pixel gives white and black, so it becomes transparent, while a red one is drawn
            // red.
            uint32_t onWhite = ApplyRop3(rop, p, s, WHITE);
            uint32_t onBlack = ApplyRop3(rop, p, s, 0);
            if (onWhite == WHITE && onBlack == 0)
                line[x] = 0;
            else
                line[x] = 0xFF000000 | (onWhite == WHITE ? onBlack : onWhite);
        }
    }
    FPainter.drawImage(dest.topLeft(), result);
    return true;
}

bool QtCanvas::StretchBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source,
                          int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop)
{
    if (!source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    // Checked after the arguments, so even an operation that ignores the source needs a valid
    // bitmap and source size.
    if (!Rop3UsesSource(rop))
        return PatBlt(x, y, width, height, rop);
    bool mono = source->Monochrome();
    // Pixels outside the bitmap read as 0.
    QImage part = source->Image().copy(sourceX, sourceY, sourceWidth, sourceHeight);
    // Indexed8 stores one byte per pixel, so `sample` can read a monochrome index directly as
    // line[sx].
    part = part.convertToFormat(mono ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    int mode = StretchBltMode();
    bool combine = mode == BLACKONWHITE || mode == WHITEONBLACK;
    bool useAnd = mode == BLACKONWHITE;
    std::vector<SourceSpan> columns = Spans(width, sourceWidth, combine);
    std::vector<SourceSpan> rows = Spans(height, sourceHeight, combine);
    uint32_t zeroColor = ToQRgb24(ResolveColor(TextColor()));
    uint32_t oneColor = ToQRgb24(ResolveColor(BkColor()));
    std::function<uint32_t(int, int)> sample = [&](int dx, int dy) -> uint32_t {
        const SourceSpan& cs = columns[static_cast<size_t>(dx)];
        const SourceSpan& rs = rows[static_cast<size_t>(dy)];
        // Starts from the value that changes nothing: all ones for AND, zero for OR. A run of
        // monochrome pixels 1, 1, 0 gives 0 under BLACKONWHITE and 1 under WHITEONBLACK; a single
        // sampled pixel comes through unchanged.
        uint32_t v = useAnd ? 0xFFFFFFFF : 0;
        for (int sy = rs.First; sy < rs.Last; ++sy) {
            const uchar* line = part.constScanLine(sy);
            for (int sx = cs.First; sx < cs.Last; ++sx) {
                uint32_t pixel = mono ? line[sx] : (reinterpret_cast<const QRgb*>(line)[sx] & 0x00FFFFFF);
                v = useAnd ? (v & pixel) : (v | pixel);
            }
        }
        // Indices are combined first and turned into colours afterwards, so the stretch mode acts
        // on the bits, whatever the text and background colours are.
        if (mono)
            return (v & 1) == 0 ? zeroColor : oneColor;
        return v & 0x00FFFFFF;
    };
    return Blit(QRect(x, y, width, height), &sample, rop);
}

bool QtCanvas::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    if (width <= 0 || height <= 0)
        return false;
    return Blit(QRect(x, y, width, height), nullptr, rop);
}
