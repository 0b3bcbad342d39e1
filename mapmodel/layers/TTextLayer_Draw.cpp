// Drawing of the text layer: each text fitted to its baseline (scalable
// styles) or at the style's size, turned along the baseline when the style
// is rotatable; and the fitting of the stored baselines to a new text height.

#include "mapmodel/layers/TTextLayer.h"

#include "foundation/styles/TTextStyle.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasFont.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/core/UiHooks.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// What a text draw changes on the device, put back when it ends however it
// ends: the caller's device draws on with its own tools and modes.
class DeviceStateScope {
public:
    // The device state is read in the initializer list, so the scope must be constructed before
    // the first change to the device.
    explicit DeviceStateScope(Canvas& dc)
        : FDC(dc), FPen(dc.Pen()), FFont(dc.Font()), FAlign(dc.TextAlign()), FTextColor(dc.TextColor()),
          FBkColor(dc.BkColor()), FBkMode(dc.BkMode())
    {
    }
    ~DeviceStateScope()
    {
        FDC.SelectPen(FPen);
        FDC.SelectFont(FFont);
        FDC.SetTextAlign(FAlign);
        FDC.SetTextColor(FTextColor);
        FDC.SetBkColor(FBkColor);
        FDC.SetBkMode(FBkMode);
    }
    // A copy would put the tools back a second time, at the wrong moment.
    DeviceStateScope(const DeviceStateScope&) = delete;
    DeviceStateScope& operator=(const DeviceStateScope&) = delete;

private:
    Canvas& FDC;
    PenHandle FPen;
    FontHandle FFont;
    uint32_t FAlign;
    uint32_t FTextColor;
    uint32_t FBkColor;
    int FBkMode;
};

// Turns write-through off for a batch rewrite and back as it was.
class WriteThroughScope {
public:
    // FWas is initialized before the body switches the setting off, so it holds the caller's
    // value.
    explicit WriteThroughScope(TTalvLayer& store) : FStore(store), FWas(store.WriteThrough())
    {
        store.SetWriteThrough(false);
    }
    // Restores the earlier value rather than plain true, so a store that already had write-through
    // off keeps it off.
    ~WriteThroughScope() { FStore.SetWriteThrough(FWas); }
    WriteThroughScope(const WriteThroughScope&) = delete;
    WriteThroughScope& operator=(const WriteThroughScope&) = delete;

private:
    TTalvLayer& FStore;
    bool FWas;
};

// Direction of (dx, dy) on the screen in tenths of a degree; straight down
// (dy > 0, the screen's y grows downward) is 900.
int32_t ScreenAngle(int64_t dx, int64_t dy)
{
    // atan2 would give the same ±900 for a vertical direction; the branch matters for (0, 0),
    // which counts as straight down instead of level.
    if (dx == 0)
        return dy >= 0 ? 900 : -900;
    // Example: dx = 10, dy = 10 gives 450, a text falling to the right at 45 degrees.
    return int32_t(std::nearbyint(std::atan2(double(dy), double(dx)) * 1800 / std::numbers::pi));
}

// round((v - origin) × scale) + offset as a device coordinate; false when it
// does not fit 32 bits.
bool ToDevice(double v, double origin, double scale, int32_t offset, int32_t& out)
{
    // Example: v = 1500, origin = 1000, scale = 0.05, offset = 10 gives 25 + 10 = 35. The negated
    // range test also refuses NaN, for which both comparisons are false, so the cast below gets a
    // value that fits.
    double p = std::nearbyint((v - origin) * scale) + offset;
    if (!(p >= -2147483648.0 && p <= 2147483647.0))
        return false;
    out = int32_t(p);
    return true;
}

// The angle is part of the font, so a font is made for each text drawn and the previous one
// selected again afterwards.
void OutputText(Canvas& dc, LogFont font, int32_t escapement, int32_t x, int32_t y, const std::string& text)
{
    font.Escapement = escapement;
    FontHandle previous = dc.SelectFont(CanvasFont::Create(font));
    dc.TextOut(x, y, text);
    dc.SelectFont(previous);
}

} // namespace

// Measures whatever font is selected at the moment, so callers select the style's font first. The
// lower bound of 0.2 also keeps the division by this ratio in FitTextSizes away from zero.
double TTextLayer::FontHeightRatio(Canvas& canvas)
{
    TextMetrics tm = canvas.GetTextMetrics();
    double r = tm.AveCharWidth > 0 ? double(tm.Height) / tm.AveCharWidth : double(tm.Height);
    return r < 0.2 ? 0.2 : r;
}

void TTextLayer::Draw(TMapDrawParams& params)
{
    // The result is not used here: FStoreOpen is tested below with the other conditions.
    EnsureStoreOpen(true);
    int pass = params.Pass;
    if (!FStoreOpen || !params.DC || !GetVisible() || !InScaleRange(params.ViewScale) ||
        (pass != 0 && pass != Switches().TextDrawCount) || StorageMode() != STORAGE_STORE)
        return;
    // 25.4 millimetres to the inch: 96 pixels per inch become about 3.78 per millimetre.
    DrawToDC(*params.DC, params.Frame, params.PixelsPerInchY / 25.4, params.x1, params.y1, params.x2, params.y2);
}

std::optional<TTextLayer::DrawView> TTextLayer::MakeDrawView(const TRectDouble& frame, int32_t x1, int32_t y1,
                                                             int32_t x2, int32_t y2)
{
    if (x2 < x1 || y2 < y1 || std::fabs(frame.TopX - frame.BottomX) < 0.001 ||
        std::fabs(frame.RightY - frame.LeftY) < 0.001)
        return std::nullopt;
    DrawView view;
    view.Top = std::nearbyint(frame.TopX * 100);
    view.Bottom = std::nearbyint(frame.BottomX * 100);
    view.Left = std::nearbyint(frame.LeftY * 100);
    // The factor 0.01 turns pixels per map unit into pixels per hundredth. Example: a frame 100
    // units high on 500 pixels gives Sy = 0.05, so a point 2000 hundredths below the top lands 100
    // pixels below y1.
    view.Sy = (y2 - y1) * 0.01 / (frame.TopX - frame.BottomX);
    view.Sx = (x2 - x1) * 0.01 / (frame.RightY - frame.LeftY);
    return view;
}

void TTextLayer::WalkDrawnBlocks(const DrawView& view, LayerDrawError& error,
                                 const std::function<void(int32_t block, int32_t record)>& visit)
{
    StoreDataScope data(*FStore);
    for (int e = 0; e < FStore->Count(); ++e) {
        const DirectoryEntry* entry = FStore->GetBlockEntry(e);
        // X grows northwards, so a block is skipped when it starts north of the top edge or ends
        // south of the bottom one. Y is not tested here; the visitor has to reject records lying
        // east or west of the view.
        if (!entry || entry->XMin > view.Top || entry->XMax < view.Bottom)
            continue;
        // Declared outside the try so that the handler can report the record that failed; it is
        // still 0 when SelectBlock itself fails.
        int32_t r = 0;
        try {
            FStore->SelectBlock(e);
            int32_t records = FStore->CurrentCount();
            for (r = 0; r < records; ++r)
                visit(e, r);
        } catch (const EReadLayer& failure) {
            // The rest of a damaged block is passed over.
            RecordDrawError(error, GetFileName(), e, r, failure, true);
        }
        if (LetMessagesRun()) {
            ProcessMessages();
            if (StopRequest())
                break;
        }
    }
}

void TTextLayer::DrawToDC(Canvas& dc, const TRectDouble& frame, double, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2)
{
    // A return inside this lambda ends the drawing body only, not DrawToDC itself.
    RunLayerDraw(FLastDrawError, GetFileName(), [&](LayerDrawError& error) {
        if (!FStore || !FStore->IsOpen() || FStore->StoreKind() != STORE_TEXT)
            return;
        TTextStyle* style = FindTextStyle();
        if (!style)
            return;
        const std::optional<DrawView> view = MakeDrawView(frame, x1, y1, x2, y2);
        if (!view)
            return;

        // Must come before SetDCColors, or the style's colours would be saved as the caller's. It
        // also covers each early exit below.
        DeviceStateScope state(dc);
        style->SetDCColors(dc);
        LogFont styleFont;
        style->GetLogFont(styleFont);
        dc.SetTextAlign(TA_BASELINE | TA_LEFT);
        double ratio;
        {
            // The ratio is measured once, on the style's font at its own size, and then serves the
            // scalable texts of all sizes.
            FontHandle previous = dc.SelectFont(CanvasFont::Create(styleFont));
            ratio = FontHeightRatio(dc);
            dc.SelectFont(previous);
        }
        const bool scalable = style->Scalable != 0;
        const bool rotatable = style->Rotatable != 0;
        const bool sizeCorrection = GetSizeCorrection();
        PenHandle selectionPen = CanvasPen::Create(PS_SOLID, Switches().SelLineWidth, Switches().SelLineColor);

        const double top = view->Top;
        const double left = view->Left;
        const double sy = view->Sy;
        const double sx = view->Sx;
        const bool hasSelection = SelectedCount() > 0;
        TAMObject object;

        WalkDrawnBlocks(*view, error, [&](int32_t e, int32_t r) {
            // Read before the filter is asked, because reading is what moves the store's cursor
            // on: a record skipped unread would be met again in place of the next one.
            FStore->ReadText(object);
            if (FilterOn() && !PassesDisplayFilter(object.GetCode()))
                return;
            const RecordImage& image = object.Image();
            int32_t px1, py1, px2, py2;
            // Store Y runs east and becomes device x; store X runs north while device y grows
            // downward, so X and top are both negated. Example: X1 = 8000, top = 10000, sy = 0.05
            // gives (-8000 + 10000) × 0.05 = 100 pixels below y1.
            if (!ToDevice(image.Word(TXT_Y1), left, sx, x1, px1) ||
                !ToDevice(-double(image.Word(TXT_X1)), -top, sy, y1, py1) ||
                !ToDevice(image.Word(TXT_Y2), left, sx, x1, px2) ||
                !ToDevice(-double(image.Word(TXT_X2)), -top, sy, y1, py2))
                return;
            // Dropped only when both ends lie beyond the same edge, so a baseline crossing the
            // rectangle with both ends outside is still drawn.
            if ((px1 < x1 && px2 < x1) || (px1 > x2 && px2 > x2) || (py1 < y1 && py2 < y1) ||
                (py1 > y2 && py2 > y2))
                return;
            // The length divides the baseline below, so an empty text must leave here.
            int32_t length = image.Word(TXT_LENGTH);
            if (length <= 0)
                return;

            int64_t dx = int64_t(px2) - px1, dy = int64_t(py2) - py1;
            // Pixels per character, the fraction cut off. Example: a baseline of 100 pixels with 7
            // characters gives 14; with the size correction 14 × 0.7 = 9.8 becomes 10.
            int64_t w = int64_t(std::nearbyint(std::sqrt(double(dx * dx + dy * dy)))) / length;
            if (sizeCorrection)
                w = int64_t(std::nearbyint(double(w) * 0.7));
            LogFont font = styleFont;
            if (scalable) {
                // The height follows the width, keeping the font's proportions: w = 10 with a
                // ratio of 2 gives 20. A height of 0 must not pass, since a font request takes it
                // as a default size rather than as no text.
                double height = std::nearbyint(double(w) * ratio);
                if (height < 1 || height > 2147483647.0 || w > 2147483647)
                    return;
                font.Width = int32_t(w);
                font.Height = int32_t(height);
            }
            // ScreenAngle grows clockwise and the font's escapement counterclockwise, hence the
            // minus: a text falling at 45 degrees has the angle 450 and the escapement -450.
            if (std::llabs(dx) + std::llabs(dy) > 2 && w > 2) {
                OutputText(dc, font, rotatable ? -ScreenAngle(dx, dy) : 0, px1, py1, object.Text());
            } else if (!scalable) {
                // Too short on the screen to show a direction: the
                // stored baseline gives it.
                int64_t sdx = int64_t(image.Word(TXT_Y2)) - image.Word(TXT_Y1);
                // X1 and X2 are swapped against the Y difference above because X grows north while
                // ScreenAngle expects a downward dy.
                int64_t sdy = int64_t(image.Word(TXT_X1)) - image.Word(TXT_X2);
                OutputText(dc, font, rotatable ? -ScreenAngle(sdx, sdy) : 0, px1, py1, object.Text());
            } else {
                // A scalable text of two pixels or less per character is left out together with
                // its selection line.
                return;
            }
            // Selection is kept by block and record index, the same pair the walk hands to this
            // visitor.
            if (hasSelection && SelectionGroup().Contains(e, r)) {
                PenHandle previous = dc.SelectPen(selectionPen);
                dc.MoveTo(px1, py1);
                dc.LineTo(px2, py2);
                dc.SelectPen(previous);
            }
        });
    });
}

void TTextLayer::FitTextSizes(Canvas& canvas, double pixelsPerMM, double height)
{
    TTextStyle* style = FindTextStyle();
    if (!style || !EnsureStoreOpen(true) || FStore->StoreKind() != STORE_TEXT)
        return;
    // Refused before any block is touched, so a read-only store is never left partly rewritten.
    if (FStore->ReadOnly())
        throw ESaveLayer(MSG_LAYER_READ_ONLY);
    // Must precede the measurement: FontHeightRatio reads the font that the canvas holds.
    style->ApplyToCanvas(canvas, pixelsPerMM);
    canvas.SetTextAlign(TA_BASELINE | TA_LEFT);
    const double ratio = FontHeightRatio(canvas);

    StoreDataScope data(*FStore);
    // Declared after the data scope and therefore ended before it: write-through is back as it was
    // while the data scope still stands.
    WriteThroughScope writeThrough(*FStore);
    TAMObject object;
    for (int e = 0; e < FStore->Count(); ++e) {
        try {
            FStore->SelectBlock(e);
            // The block is rebuilt in a work block and takes effect only at the commit, so every
            // record has to be put into it, changed or not.
            FStore->NewWorkBlock();
            int32_t records = FStore->CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                FStore->ReadText(object);
                RecordImage& image = object.Image();
                int32_t n = image.Word(TXT_LENGTH);
                if (n > 0) {
                    double x1 = image.Word(TXT_X1) / 100.0, y1 = image.Word(TXT_Y1) / 100.0;
                    // Angle from east towards north, so the cosine moves Y and the sine moves X.
                    // Coinciding points give 0, and the text then runs east.
                    double theta = std::atan2(double(image.Word(TXT_X2)) - image.Word(TXT_X1),
                                              double(image.Word(TXT_Y2)) - image.Word(TXT_Y1));
                    // Height over ratio is the average character width, times the number of
                    // characters. Example: height 5, ratio 2 and 8 characters give 2.5 × 8 = 20
                    // units; an eastward text with Y1 = 10000 gets Y2 = 12000.
                    double m = height / ratio * n;
                    double y2 = (y1 + std::cos(theta) * m) * 100;
                    double x2 = (x1 + std::sin(theta) * m) * 100;
                    // A height that would carry the direction point out of
                    // the store's range leaves the text as it was.
                    if (InStoreRange(y2) && InStoreRange(x2)) {
                        image.SetWord(TXT_Y2, int32_t(std::nearbyint(y2)));
                        image.SetWord(TXT_X2, int32_t(std::nearbyint(x2)));
                    }
                }
                // Empty texts and those left as they were are written too; otherwise the commit
                // would drop them from the block.
                FStore->PutText(object);
                FStore->IncRecordCount();
            }
            FStore->CommitWorkBlock();
        } catch (const EReadLayer&) {
            // The damaged block stays as it was: committing the part read
            // would lose the records after the damage.
        }
        // Reached after a commit and after a read error alike, so the next block starts without a
        // leftover work block.
        FStore->FreeWorkBlock();
        ProcessMessages();
        // Polled only once the work block is freed, so a stop falls between whole blocks; those
        // already committed keep their new lengths.
        PollRewriteStop();
    }
    RememberFileDate();
}
