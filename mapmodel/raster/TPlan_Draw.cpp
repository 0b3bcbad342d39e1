// A sheet on a canvas: the image chosen by the sheet's size on screen,
// stretched into place with the layer's colours and raster operation, then
// the frame, the label and the 1:500 subdivision.

#include "mapmodel/raster/TPlan.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TFontDesc.h"
#include "foundation/drawing/TMPen.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/RastrDrawParams.h"
#include "mapmodel/raster/TPlanDateFile.h"
#include "mapmodel/raster/TRastr.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Paints the brush where the source is white and leaves the destination
// where it is black (D = ((P ^ D) & S) ^ D). A transparent overlay draws
// its monochrome tiles with it in one blit: unlike a SRCAND/SRCPAINT pair it
// needs no destination read-back between the passes, so printers and
// exported pages show the same ink as the screen.
constexpr uint32_t ROP_MASKED_FILL = 0x00E20746;

// An overview is drawn only while the sheet covers more than this fraction
// of it: below that the sheet is too small on screen to show anything.
constexpr int32_t OVERVIEW_MIN_FRACTION = 20;
// Subdivision is drawn on sheets wider than this many pixels.
constexpr int64_t SUBGRID_MIN_WIDTH = 100;

// Puts back everything a sheet draw changes on the target.
class SavedCanvasState {
public:
    explicit SavedCanvasState(Canvas& dc)
        : FDc(dc), FPen(dc.Pen()), FBrush(dc.Brush()), FFont(dc.Font()), FPalette(dc.Palette()),
          FText(dc.TextColor()), FBack(dc.BkColor()), FBkMode(dc.BkMode()), FRop2(dc.ROP2()),
          FAlign(dc.TextAlign()), FStretch(dc.StretchBltMode())
    {
    }
    ~SavedCanvasState()
    {
        if (FPen)
            FDc.SelectPen(FPen);
        if (FBrush)
            FDc.SelectBrush(FBrush);
        if (FFont)
            FDc.SelectFont(FFont);
        FDc.SelectPalette(FPalette);
        FDc.SetTextColor(FText);
        FDc.SetBkColor(FBack);
        FDc.SetBkMode(FBkMode);
        FDc.SetROP2(FRop2);
        FDc.SetTextAlign(FAlign);
        FDc.SetStretchBltMode(FStretch);
    }
    SavedCanvasState(const SavedCanvasState&) = delete;
    SavedCanvasState& operator=(const SavedCanvasState&) = delete;

private:
    Canvas& FDc;
    PenHandle FPen;
    BrushHandle FBrush;
    FontHandle FFont;
    PaletteHandle FPalette;
    uint32_t FText;
    uint32_t FBack;
    int FBkMode;
    int FRop2;
    uint32_t FAlign;
    int FStretch;
};

// Map units to target pixels. Far-off points saturate instead of
// overflowing; everything drawn is clipped to the view's pixels first.
struct PixelMap {
    const RastrDrawParams& P;
    double Kx;
    double Ky;

    int64_t Col(double y) const { return int64_t(RoundClamped((y - P.ViewLeftY) / Ky)) + P.PixelLeft; }
    int64_t Row(double x) const { return int64_t(RoundClamped((P.ViewTopX - x) / Kx)) + P.PixelTop; }
};

struct PixelRect {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Right = 0;
    int64_t Bottom = 0;
};

int ToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The part of an image that lands in the view and where it goes.
struct Placement {
    PixelRect Dest;
    int64_t SourceX = 0;
    int64_t SourceY = 0;
    int64_t SourceWidth = 0;
    int64_t SourceHeight = 0;
    bool ClippedVertically = false;
};

// One edge clip: moves a destination edge that lies before `limit` onto it
// and returns the source pixels cut off.
int64_t ClipStart(int64_t& edge, int64_t limit, double perPixel)
{
    if (edge >= limit)
        return 0;
    const int64_t cut = RoundClamped(double(limit - edge) / perPixel);
    edge = limit;
    return cut;
}

int64_t ClipEnd(int64_t& edge, int64_t limit, double perPixel)
{
    if (edge <= limit)
        return 0;
    const int64_t cut = RoundClamped(double(edge - limit) / perPixel);
    edge = limit;
    return cut;
}

// None when the image does not show; tiles are also clipped at the target's
// origin.
std::optional<Placement> Place(const RastrDrawParams& p, const PixelRect& dest, int32_t width, int32_t height,
                               bool tile)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    Placement r;
    r.Dest = dest;
    const double cx = double(dest.Right - dest.Left) / width;
    const double cy = double(dest.Bottom - dest.Top) / height;
    if (!(cx > 0) || !(cy > 0))
        return std::nullopt;
    const int64_t topBefore = r.Dest.Top;
    r.SourceX = ClipStart(r.Dest.Left, p.PixelLeft, cx);
    r.SourceY = ClipStart(r.Dest.Top, p.PixelTop, cy);
    if (tile) {
        r.SourceX += ClipStart(r.Dest.Left, 0, cx);
        r.SourceY += ClipStart(r.Dest.Top, 0, cy);
        // A source start before the image's first pixel moves the
        // destination instead.
        if (r.SourceX < 0) {
            r.Dest.Left += RoundClamped(double(-r.SourceX) * cx);
            r.SourceX = 0;
        }
        if (r.SourceY < 0) {
            r.Dest.Top += RoundClamped(double(-r.SourceY) * cy);
            r.SourceY = 0;
        }
    }
    const int64_t bottomBefore = r.Dest.Bottom;
    const int64_t cutRight = ClipEnd(r.Dest.Right, p.PixelRight, cx);
    const int64_t cutBottom = ClipEnd(r.Dest.Bottom, p.PixelBottom, cy);
    r.SourceWidth = width - r.SourceX - cutRight;
    r.SourceHeight = height - r.SourceY - cutBottom;
    r.ClippedVertically = r.Dest.Top != topBefore || r.Dest.Bottom != bottomBefore;
    const int64_t minSource = tile ? 2 : 1;
    if (r.Dest.Right < 0 || r.SourceWidth < minSource || r.SourceHeight < minSource)
        return std::nullopt;
    if (r.Dest.Right < r.Dest.Left || r.Dest.Bottom < r.Dest.Top)
        return std::nullopt;
    return r;
}

void FillDest(Canvas& dc, const PixelRect& d)
{
    dc.Rectangle(ToInt(d.Left), ToInt(d.Top), ToInt(d.Right + 1), ToInt(d.Bottom + 1));
}

// Colours, stretching and the blit(s) of one image of the sheet.
void DrawImage(const RastrDrawParams& p, uint32_t rop, const TRastrBlockRec& rec, const PixelRect& dest,
               const BitmapHandle& bitmap, const PaletteHandle& palette, bool tile)
{
    if (!bitmap)
        return;
    Canvas& dc = *p.TargetDC;
    std::optional<Placement> place = Place(p, dest, bitmap->Width(), bitmap->Height(), tile);
    if (!place)
        return;
    const PixelRect& d = place->Dest;

    TDateItem* entry = nullptr;
    if (!Switches().ShowPlanDates) {
        dc.SelectBrush(CanvasBrush::CreateSolid(p.BackColor));
        dc.SetROP2(R2_COPYPEN);
        dc.SetTextColor(p.BackColor);
        dc.SetBkColor(p.ImageColor);
    } else {
        TPlanDateFile& dates = PlanDateFile();
        entry = dates.FindByDate(rec.Date);
        if (!entry) {
            FillDest(dc, d);
            return;
        }
        if (entry->ShowRaster != 1) {
            entry->ApplyFill(dc);
            FillDest(dc, d);
            entry->FreeTools();
            return;
        }
        // The entry gives the paper and brush colours; ink keeps the layer's
        // image colour, as it has with the plan dates off.
        entry->ApplyImageColours(dc);
        dc.SetBkColor(p.ImageColor);
    }
    dc.SetStretchBltMode(p.StretchMode);

    if (palette)
        dc.SelectPalette(palette);
    int64_t sourceY = place->SourceY;
    if (Switches().PrintRastrFlip && (p.DrawFlags & 1) != 0 && place->ClippedVertically)
        sourceY = bitmap->Height() - sourceY - place->SourceHeight;
    const int x = ToInt(d.Left);
    const int y = ToInt(d.Top);
    const int w = ToInt(d.Right - d.Left + 1);
    const int h = ToInt(d.Bottom - d.Top + 1);
    const int sx = ToInt(place->SourceX);
    const int sy = ToInt(sourceY);
    const int sw = ToInt(place->SourceWidth);
    const int sh = ToInt(place->SourceHeight);
    if (p.TwoPass && bitmap->Monochrome()) {
        // Ink bits (1) take the background colour: white selects the brush.
        dc.SelectBrush(CanvasBrush::CreateSolid(p.SecondImageColor));
        dc.SetTextColor(0x000000);
        dc.SetBkColor(0xFFFFFF);
        dc.StretchBlt(x, y, w, h, bitmap, sx, sy, sw, sh, ROP_MASKED_FILL);
    } else {
        dc.StretchBlt(x, y, w, h, bitmap, sx, sy, sw, sh, rop);
        if (p.TwoPass) {
            dc.SelectBrush(CanvasBrush::CreateSolid(p.SecondBackColor));
            dc.SetTextColor(p.SecondBackColor);
            dc.SetBkColor(p.SecondImageColor);
            dc.StretchBlt(x, y, w, h, bitmap, sx, sy, sw, sh, p.SecondRop);
        }
    }
    if (entry)
        entry->FreeTools();
}

void DrawFrame(Canvas& dc, const TRastr& catalogue, const PixelRect& s)
{
    dc.SelectBrush(CanvasBrush::StockNull());
    TMPen pen(nullptr);
    if (s.Right - s.Left > 3 && s.Bottom - s.Top > 3)
        pen.AssignPenRec(catalogue.FramePen());
    pen.Select(dc);
    dc.Rectangle(ToInt(s.Left), ToInt(s.Top), ToInt(s.Right), ToInt(s.Bottom));
    pen.FreeHandle();
}

void DrawLabel(Canvas& dc, const TRastr& catalogue, const std::string& name, const PixelRect& s)
{
    SetCanvasFont(dc, catalogue.LabelFont());
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const TSize size = dc.GetTextExtent(name);
    const int64_t tw = size.cx;
    const int64_t th = size.cy;
    if (!(tw + 4 < (s.Right - s.Left) * 3 / 4))
        return;
    int64_t x = 0;
    int64_t y = 0;
    switch (catalogue.LabelPosition()) {
    case TRastr::LABEL_CENTRE:
        x = (s.Left + s.Right - tw) / 2;
        y = (s.Top + s.Bottom - th) / 2;
        break;
    case TRastr::LABEL_TOP_LEFT:
        x = s.Left + 4;
        y = s.Top + 2;
        break;
    case TRastr::LABEL_TOP_RIGHT:
        x = s.Right - tw - 4;
        y = s.Top + 2;
        break;
    case TRastr::LABEL_BOTTOM_LEFT:
        x = s.Left + 4;
        y = s.Bottom - th - 2;
        break;
    case TRastr::LABEL_BOTTOM_RIGHT:
        x = s.Right - tw - 4;
        y = s.Bottom - th - 2;
        break;
    default:
        return;
    }
    dc.TextOut(ToInt(x), ToInt(y), name);
}

// 4 × 4 cells numbered 1..16 row by row from the north-west.
void DrawSubgrid(Canvas& dc, const PixelRect& s)
{
    if (s.Right - s.Left <= SUBGRID_MIN_WIDTH)
        return;
    TFontDesc font;
    font.FontName = "Arial";
    font.FontHeight = 7;
    font.FontStyle = 1;
    font.ColorText = 0;
    font.fTrans = 1;
    SetCanvasFont(dc, font);
    dc.SelectPen(CanvasPen::Create(PS_DOT, 1, 0));
    dc.SelectBrush(CanvasBrush::StockNull());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    const int64_t w = s.Right - s.Left;
    const int64_t h = s.Bottom - s.Top;
    for (int k = 1; k < 4; ++k) {
        const int y = ToInt(s.Top + h * k / 4);
        dc.MoveTo(ToInt(s.Left), y);
        dc.LineTo(ToInt(s.Right), y);
        const int x = ToInt(s.Left + w * k / 4);
        dc.MoveTo(x, ToInt(s.Top));
        dc.LineTo(x, ToInt(s.Bottom));
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int64_t right = s.Left + w * (j + 1) / 4;
            const int64_t bottom = s.Top + h * (i + 1) / 4;
            dc.TextOut(ToInt(right - 2), ToInt(bottom), std::to_string(4 * i + j + 1));
        }
    }
}

} // namespace

void TPlan::Draw(RastrDrawParams& params)
{
    if (!params.TargetDC || !params.Catalogue)
        return;
    const int64_t pixelWidth = int64_t(params.PixelRight) - params.PixelLeft;
    const int64_t pixelHeight = int64_t(params.PixelBottom) - params.PixelTop;
    if (pixelWidth <= 1 || pixelHeight <= 1)
        return;
    const PixelMap map{params, (params.ViewTopX - params.ViewBottomX) / double(pixelHeight),
                       (params.ViewRightY - params.ViewLeftY) / double(pixelWidth)};
    if (!(std::fabs(map.Kx) >= 1e-7) || !(std::fabs(map.Ky) >= 1e-7))
        return;
    Canvas& dc = *params.TargetDC;
    const TRastr& catalogue = *params.Catalogue;

    uint32_t rop = params.Rop;
    if (!params.TwoPass && (params.DrawFlags & RASTR_DRAW_NEGATIVE) != 0) {
        if (rop == SRCAND)
            rop = SRCINVERT;
        else if (rop == SRCCOPY)
            rop = NOTSRCCOPY;
    }
    const PixelRect sheet{map.Col(LeftY), map.Row(TopX), map.Col(RightY), map.Row(BottomX)};

    SavedCanvasState saved(dc);
    if (RasterPresent() && !Trim(RasterFile).empty() && CheckRasterHeader()) {
        const int64_t w = sheet.Right - sheet.Left;
        const int64_t h = sheet.Bottom - sheet.Top;
        const bool dates = Switches().ShowPlanDates;
        const TRastrBlockRec& small = Record(TRastrBlockRec::SMALL_OVERVIEW);
        const TRastrBlockRec& large = Record(TRastrBlockRec::LARGE_OVERVIEW);
        PaletteHandle palette;
        if (!dates && small.Size >= 1 && small.Width >= w && small.Height >= h) {
            if (small.Width / OVERVIEW_MIN_FRACTION < w && small.Height / OVERVIEW_MIN_FRACTION < h) {
                BitmapHandle bitmap = ReadTile(TRastrBlockRec::SMALL_OVERVIEW, small, palette);
                DrawImage(params, rop, small, sheet, bitmap, palette, false);
            }
        } else if (!dates && large.Size >= 1 && large.Width >= w && large.Height >= h) {
            BitmapHandle bitmap = ReadTile(TRastrBlockRec::LARGE_OVERVIEW, large, palette);
            DrawImage(params, rop, large, sheet, bitmap, palette, false);
        } else {
            const int side = TRastr::TILES_PER_SIDE;
            const double tileHeight = (TopX - BottomX) / side;
            const double tileWidth = (RightY - LeftY) / side;
            for (int i = 0; i < side; ++i) {
                const double top = TopX - i * tileHeight;
                const double bottom = top - tileHeight;
                if (!(top > params.ViewBottomX && bottom < params.ViewTopX))
                    continue;
                for (int j = 0; j < side; ++j) {
                    const double left = LeftY + j * tileWidth;
                    const double right = left + tileWidth;
                    if (!(right > params.ViewLeftY && left < params.ViewRightY))
                        continue;
                    const TRastrBlockRec& rec = Record(j * side + i);
                    if (rec.Width <= 0 || rec.Height <= 0)
                        continue;
                    PaletteHandle tilePalette;
                    BitmapHandle bitmap = ReadTile(i * side + j, rec, tilePalette);
                    const PixelRect dest{map.Col(left), map.Row(top), map.Col(right), map.Row(bottom)};
                    DrawImage(params, rop, rec, dest, bitmap, tilePalette, true);
                }
            }
        }
    }

    if (catalogue.GetShowFrames())
        DrawFrame(dc, catalogue, sheet);
    if (catalogue.LabelPosition() != TRastr::LABEL_NONE)
        DrawLabel(dc, catalogue, Name, sheet);
    if (params.ShowSubgrid)
        DrawSubgrid(dc, sheet);
}
