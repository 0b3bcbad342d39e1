// The picture layer's drawing: pass test, placement in the view, the
// stretched picture or its preview, and the metafile placeholder.

#include "mapmodel/raster/TMapImageLayer.h"

#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Below this many destination pixels a picture is not worth drawing.
constexpr int64_t MIN_DEST_PIXELS = 9;
// Views that reduce the picture more than this draw the preview, which is
// reduced by the same factor.
constexpr int PREVIEW_FACTOR = 4;

// Pixel distances of a far-off picture saturate instead of overflowing; the
// rectangles they give are then empty or clamped.
int64_t RoundPixels(double v)
{
    return RoundClamped(v);
}

bool PositiveScale(double v)
{
    return std::isfinite(v) && v > 0;
}

bool FitsInt(int64_t v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Sets the text and background colours for one drawing and puts the old
// ones back.
class SavedColors {
public:
    SavedColors(Canvas& dc, uint32_t text, uint32_t background)
        : FDc(dc), FText(dc.SetTextColor(text)), FBackground(dc.SetBkColor(background))
    {
    }
    ~SavedColors()
    {
        FDc.SetTextColor(FText);
        FDc.SetBkColor(FBackground);
    }
    SavedColors(const SavedColors&) = delete;
    SavedColors& operator=(const SavedColors&) = delete;

private:
    Canvas& FDc;
    uint32_t FText;
    uint32_t FBackground;
};

// QRgb (0xAARRGGBB) → 0x00BBGGRR.
uint32_t CanvasColor(QRgb rgb)
{
    return uint32_t(qRed(rgb)) | uint32_t(qGreen(rgb)) << 8 | uint32_t(qBlue(rgb)) << 16;
}

} // namespace

uint32_t TMapImageLayer::DrawTypeRop(int type)
{
    static constexpr std::array<uint32_t, 8> ROPS = {SRCCOPY,    SRCAND,     SRCPAINT, SRCINVERT,
                                                     NOTSRCCOPY, MERGEPAINT, SRCERASE, NOTSRCERASE};
    return type >= 0 && type < int(ROPS.size()) ? ROPS[size_t(type)] : SRCCOPY;
}

bool TMapImageLayer::DrawsInPass(TMapDrawParams& params)
{
    if (!TMapLayer::DrawsInPass(params))
        return false;
    if (params.Pass == 0)
        return true;
    const int own = GetDrawPass();
    return own != 0 ? params.Pass == own : params.Pass == 1;
}

void TMapImageLayer::Draw(TMapDrawParams& params)
{
    if (!IsVisibleInTree()) {
        if (GetUnloadWhenHidden() && FStoreOpen)
            Close();
        return;
    }
    if (!GetVisible() || !InScaleRange(params.ViewScale) || !DrawsInPass(params))
        return;
    if (!FStoreOpen || FileChanged())
        Open();
    if (!HasPicture() || !params.DC || FLinkMode != LINK_TWO_POINTS)
        return;
    std::optional<PictureBlit> blit = PlaceInView(params, GetPictureWidth(), GetPictureHeight());
    if (!blit)
        return;
    if (IsMetafile())
        DrawPlaceholder(*params.DC, *blit);
    else
        DrawRaster(*params.DC, *blit, DrawTypeRop(GetDrawType()));
}

std::optional<PictureBlit> TMapImageLayer::PlaceInView(const TMapDrawParams& params, int64_t width,
                                                       int64_t height) const
{
    const TRectDouble& view = params.Frame;
    const TRectDouble& picture = FPlacement;
    const int64_t pixelLeft = params.x1;
    const int64_t pixelTop = params.y1;
    const int64_t pixelRight = params.x2;
    const int64_t pixelBottom = params.y2;
    // A view without pixels or without map extent has no scale to divide
    // by; nor do link points whose rows or columns run against the map axes.
    if (pixelBottom <= pixelTop || pixelRight <= pixelLeft)
        return std::nullopt;
    const double m = (view.TopX - view.BottomX) / double(pixelBottom - pixelTop);
    const double w = (view.RightY - view.LeftY) / double(pixelRight - pixelLeft);
    if (!PositiveScale(m) || !PositiveScale(w) || !PositiveScale(FUnitsPerRow) || !PositiveScale(FUnitsPerColumn))
        return std::nullopt;

    int64_t destTop, sourceTop, destHeight, sourceHeight;
    if (view.TopX > picture.TopX) {
        destTop = RoundPixels((view.TopX - picture.TopX) / m) + pixelTop;
        sourceTop = 0;
    } else {
        destTop = pixelTop;
        sourceTop = RoundPixels((picture.TopX - view.TopX) / FUnitsPerRow);
    }
    if (view.BottomX >= picture.BottomX) {
        destHeight = pixelBottom - destTop + 1;
        sourceHeight = height - sourceTop - RoundPixels((view.BottomX - picture.BottomX) / FUnitsPerRow);
    } else {
        destHeight = pixelBottom - destTop - RoundPixels((picture.BottomX - view.BottomX) / m) + 1;
        sourceHeight = height - sourceTop;
    }
    int64_t destLeft, sourceLeft, destWidth, sourceWidth;
    if (view.LeftY >= picture.LeftY) {
        destLeft = pixelLeft;
        sourceLeft = RoundPixels((view.LeftY - picture.LeftY) / FUnitsPerColumn);
    } else {
        destLeft = RoundPixels((picture.LeftY - view.LeftY) / w) + pixelLeft;
        sourceLeft = 0;
    }
    if (view.RightY > picture.RightY) {
        destWidth = pixelRight - destLeft - RoundPixels((view.RightY - picture.RightY) / w) + 1;
        sourceWidth = width - sourceLeft;
    } else {
        destWidth = pixelRight - destLeft + 1;
        sourceWidth = width - sourceLeft - RoundPixels((picture.RightY - view.RightY) / FUnitsPerColumn);
    }
    if (destWidth < MIN_DEST_PIXELS || destHeight < MIN_DEST_PIXELS)
        return std::nullopt;

    // The rounded distances can reach past the picture's edges (and far
    // past them for a picture beside the view): only its own pixels are
    // read.
    sourceLeft = std::clamp<int64_t>(sourceLeft, 0, width);
    sourceTop = std::clamp<int64_t>(sourceTop, 0, height);
    sourceWidth = std::min(sourceWidth, width - sourceLeft);
    sourceHeight = std::min(sourceHeight, height - sourceTop);
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return std::nullopt;
    for (int64_t v : {destLeft, destTop, destWidth, destHeight, sourceLeft, sourceTop, sourceWidth, sourceHeight})
        if (!FitsInt(v))
            return std::nullopt;
    return PictureBlit{int(destLeft),   int(destTop),   int(destWidth),   int(destHeight),
                       int(sourceLeft), int(sourceTop), int(sourceWidth), int(sourceHeight)};
}

void TMapImageLayer::DrawRaster(Canvas& dc, const PictureBlit& blit, uint32_t rop)
{
    const QImage& image = FPicture->Image();
    if (blit.SourceWidth / blit.DestWidth > PREVIEW_FACTOR || blit.SourceHeight / blit.DestHeight > PREVIEW_FACTOR) {
        // A small picture can be reduced more than four times along one
        // side only: the preview keeps at least one pixel each way.
        const int previewWidth = std::max(1, image.width() / PREVIEW_FACTOR);
        const int previewHeight = std::max(1, image.height() / PREVIEW_FACTOR);
        FPreview = CanvasBitmap::FromImage(image.scaled(previewWidth, previewHeight, Qt::IgnoreAspectRatio,
                                                        Qt::FastTransformation)
                                               .convertToFormat(QImage::Format_RGB16));
        if (!FPreview)
            return;
        const int x = std::min(blit.SourceX / PREVIEW_FACTOR, previewWidth - 1);
        const int y = std::min(blit.SourceY / PREVIEW_FACTOR, previewHeight - 1);
        const int sw = std::clamp(blit.SourceWidth / PREVIEW_FACTOR, 1, previewWidth - x);
        const int sh = std::clamp(blit.SourceHeight / PREVIEW_FACTOR, 1, previewHeight - y);
        dc.StretchBlt(blit.DestX, blit.DestY, blit.DestWidth, blit.DestHeight, FPreview, x, y, sw, sh, rop);
        return;
    }
    // The canvas draws a two-colour bitmap in its text and background
    // colours; the picture's own two colours are meant here.
    const bool mono = FPicture->Monochrome() && image.colorCount() == 2;
    std::optional<SavedColors> colors;
    if (mono)
        colors.emplace(dc, CanvasColor(image.color(0)), CanvasColor(image.color(1)));
    dc.StretchBlt(blit.DestX, blit.DestY, blit.DestWidth, blit.DestHeight, FPicture, blit.SourceX, blit.SourceY,
                  blit.SourceWidth, blit.SourceHeight, rop);
}

void TMapImageLayer::DrawPlaceholder(Canvas& dc, const PictureBlit& blit)
{
    // A black frame with both diagonals where the picture lies.
    const int left = blit.DestX;
    const int top = blit.DestY;
    const int right = blit.DestX + blit.DestWidth;
    const int bottom = blit.DestY + blit.DestHeight;
    PenHandle oldPen = dc.SelectPen(CanvasPen::StockBlack());
    BrushHandle oldBrush = dc.SelectBrush(CanvasBrush::StockNull());
    const int oldRop = dc.SetROP2(R2_COPYPEN);
    dc.Rectangle(left, top, right, bottom);
    dc.MoveTo(left, top);
    dc.LineTo(right - 1, bottom - 1);
    dc.MoveTo(left, bottom - 1);
    dc.LineTo(right - 1, top);
    dc.SetROP2(oldRop);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}
