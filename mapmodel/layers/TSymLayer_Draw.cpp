// Drawing of the sign layer: each sign in view with the point-style variant
// of its number for the view's scale, turned by its angle, in the layer's
// colour or the one a thematic child chose; the selection square, the
// linked record number and, in a second walk, the data labels.

#include "mapmodel/layers/TSymLayer.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/layers/MapLabelText.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

// The symbol variant in use: looked up again only when the sign number
// changes, its tools made once and freed with the draw.
class SymbolVariant {
public:
    SymbolVariant(TStyleFile* file, double scale, double pixelsPerMM)
        : FFile(file), FScale(scale), FPixelsPerMM(pixelsPerMM)
    {
    }
    ~SymbolVariant() { Release(); }
    SymbolVariant(const SymbolVariant&) = delete;
    SymbolVariant& operator=(const SymbolVariant&) = delete;

    // A number with no symbol is remembered as well: FHave is set even when the lookup gives null,
    // so a run of signs 7, 7, 7 costs one search whether or not 7 exists. The returned symbol
    // keeps its tools only until a call with another number.
    TFSSymbol* For(int32_t code)
    {
        if (FHave && FCode == code)
            return FSymbol;
        // Must run before FSymbol is overwritten, as it frees the old tools through that pointer.
        Release();
        FSymbol = FFile ? FFile->FindSymbol(code, FScale) : nullptr;
        FCode = code;
        FHave = true;
        if (FSymbol)
            FSymbol->CreateTools(FPixelsPerMM);
        return FSymbol;
    }

private:
    void Release()
    {
        if (FSymbol)
            FSymbol->FreeTools();
        FSymbol = nullptr;
        // FCode keeps its old value, so FHave alone tells whether a lookup is held; the initial
        // code 0 is thus not mistaken for a match.
        FHave = false;
    }

    TStyleFile* FFile;
    double FScale;
    double FPixelsPerMM;
    TFSSymbol* FSymbol = nullptr;
    int32_t FCode = 0;
    bool FHave = false;
};

// Puts the table set back on a given record at the end of the scope, on early returns and
// exceptions too. The catch is needed because an exception leaving a destructor ends the program.
class SetRecordScope {
public:
    SetRecordScope(LinkedTableSet& set, int32_t record) : FSet(set), FRecord(record) {}
    ~SetRecordScope()
    {
        try {
            FSet.GotoRecord(FRecord);
        } catch (const std::exception&) {
            // The record may be gone meanwhile.
        }
    }
    SetRecordScope(const SetRecordScope&) = delete;
    SetRecordScope& operator=(const SetRecordScope&) = delete;

private:
    LinkedTableSet& FSet;
    int32_t FRecord;
};

} // namespace

// Works in two walks over the records: the first draws signs, selection squares and record
// numbers, the second the data labels, so the labels lie over all the signs. The early returns
// leave just the lambda run by RunLayerDraw.
void TSymLayer::Draw(TMapDrawParams& params)
{
    RunLayerDraw(FLastDrawError, GetFileName(), [&](LayerDrawError& error) {
        if (!EnsureStoreOpen(true) || !params.DC)
            return;
        int pass = params.Pass;
        if (!GetVisible() || !InScaleRange(params.ViewScale) || (pass != 0 && pass != Switches().SymDrawCount))
            return;
        if (FStore->StoreKind() != STORE_SIGN)
            return;

        StoreLayerDraw draw(*this, params, error);
        draw.TakeThematicState();
        draw.TakeLinks();
        draw.SetUpObjectNumbers();
        if (!draw.SetView())
            return;
        VectorDrawContext& c = draw.Context();
        Canvas& dc = *c.DC;
        TDBLink* link = Links().IsDataSetLink() ? nullptr : Links().GetCurrentLink();
        LinkedTableSet* set = link ? link->Set() : nullptr;
        // The cast of a null set gives null, so a non-null setDrawing also vouches for set.
        auto* setDrawing = dynamic_cast<LinkedTableDrawing*>(set);
        // The thematic lookups and the labels move the set through its
        // records; it goes back to the one it stood on.
        std::optional<SetRecordScope> keptRecord;
        if (setDrawing)
            keptRecord.emplace(*set, setDrawing->GetRecNo());
        // Inches to millimetres: 96 pixels per inch give 96 / 25.4, about 3.78 pixels per mm.
        double pxX = params.PixelsPerInchX / 25.4;
        double pxY = params.PixelsPerInchY / 25.4;
        TDrawInfo& info = c.Info;
        info.SetPixelsPerMM(pxX);
        info.PixelsPerMMX = pxX;
        info.PixelsPerMMY = pxY;
        info.LinePixelsPerMM = std::min(pxX, pxY);
        info.MapScale = params.ViewScale;
        info.SetCanvas(&dc);

        BrushHandle selectionBrush = CanvasBrush::CreateSolid(Switches().SelLineColor);
        int32_t w = Switches().SelLineWidth;
        uint32_t layerColor = GetLayerColor();
        bool ownSign = GetUseLayerSign();
        SymbolVariant variant(draw.StyleFile(), params.ViewScale, info.LinePixelsPerMM);

        bool thematic = false;
        // One visible thematic child is enough. It takes precedence over the use-layer-sign flag,
        // since the walk below tests thematic first.
        for (int i = 0; i < Count() && !thematic; ++i) {
            auto* child = dynamic_cast<TDBOformLayer*>(Child(i));
            thematic = child && child->GetVisible();
        }

        draw.OpenData();
        TAMObject object;
        draw.WalkRecords([&](int32_t block, int32_t record) {
            // ReadSymbol takes no index and reads at the store's current position, so it comes
            // before any return.
            FStore->ReadSymbol(object);
            const RecordImage& image = object.Image();
            int32_t x = image.Word(SIGN_X), y = image.Word(SIGN_Y);
            // X runs north and Y east, so x is held against Bottom and Top. Raw hundredths are
            // compared, by the sign's point alone, edges included.
            if (x < c.Bottom || x > c.Top || y < c.Left || y > c.Right || draw.FilterRejects(object.GetCode()))
                return;
            int32_t number = image.Word(SIGN_NUMBER);
            // Set anew for each sign, so that a colour chosen for one sign by a thematic child
            // does not reach the next.
            c.CurrentColor = int32_t(layerColor);
            if (thematic) {
                if (!draw.ThematicShows(object, number))
                    return;
            } else if (ownSign) {
                number = LayerSign;
            }
            ScreenPoint p = c.Convert(x, y);
            // Converting a double outside the int32 range to an integer is undefined in C++. The
            // negated test also turns away NaN, for which every <= is false.
            if (!(std::fabs(p.X) <= 2147483647.0 && std::fabs(p.Y) <= 2147483647.0))
                return;
            int32_t px = int32_t(p.X), py = int32_t(p.Y);
            TFSSymbol* symbol = variant.For(number);
            // Only the symbol and its selection square depend on this test; a sign with no symbol
            // for its number can still get its record number below.
            if (symbol && c.x1 <= px && px <= c.x2 && c.y1 <= py && py <= c.y2) {
                TSavedGdiObjects saved;
                SelectNullObjects(dc, saved);
                info.OriginX = px;
                info.OriginY = py;
                // SIGN_ANGLE counts 4-byte words while DoubleAt takes bytes, hence the * 4. A half
                // turn is subtracted for drawing: a stored angle of pi gives 0, a stored 0 gives
                // -pi.
                info.Angle = image.DoubleAt(SIGN_ANGLE * 4) - std::numbers::pi;
                info.Color = c.CurrentColor;
                try {
                    symbol->Draw(info);
                } catch (...) {
                    RestoreGdiObjects(dc, saved);
                    throw;
                }
                RestoreGdiObjects(dc, saved);
                if (draw.IsSelected(block, record)) {
                    PenHandle pen = dc.SelectPen(CanvasPen::StockNull());
                    BrushHandle brush = dc.SelectBrush(selectionBrush);
                    // A fill of the square without its right and bottom
                    // edges; a rectangle with the null pen stops one pixel
                    // short of the corner it is given.
                    dc.Rectangle(px - w, py - w, px + w + 1, py + w + 1);
                    dc.SelectBrush(brush);
                    dc.SelectPen(pen);
                }
            }
            // Code 0 means no linked record, so nothing is written. The old alignment and font are
            // put back; with no NumberFont the current font is used.
            if (c.ObjectNumbers && object.GetCode() > 0) {
                FontHandle font = c.NumberFont ? c.NumberFont->Select(dc) : nullptr;
                uint32_t align = dc.TextAlign();
                dc.SetTextAlign(TA_CENTER | TA_BASELINE);
                dc.TextOut(px + c.NumberOffsetX, py + c.NumberOffsetY, std::to_string(object.GetCode()));
                dc.SetTextAlign(align);
                if (font)
                    dc.SelectFont(font);
            }
        });

        // Data labels: every sign in view, whatever the filter and the
        // thematic children said.
        if (StopRequest() || !set || !setDrawing || !IsDataViewInTree())
            return;
        draw.WalkRecords([&](int32_t, int32_t) {
            FStore->ReadSymbol(object);
            const RecordImage& image = object.Image();
            int32_t x = image.Word(SIGN_X), y = image.Word(SIGN_Y);
            int32_t code = object.GetCode();
            if (x < c.Bottom || x > c.Top || y < c.Left || y > c.Right || code <= 0)
                return;
            std::vector<const TDBPoleMap*> labels = setDrawing->CurrentFormMapLabels();
            if (labels.empty())
                return;
            set->GotoRecord(code);
            // The set may end up on another record than the one asked for; without this check the
            // sign would be labelled with that record's values.
            if (setDrawing->GetRecNo() != code)
                return;
            ScreenPoint p = c.Convert(x, y);
            for (const TDBPoleMap* label : labels) {
                // A missing field drops the name label too, not just the value.
                if (!label || !set->HasField(label->FieldName))
                    continue;
                if (label->GetDataVisible())
                    DrawMapLabelText(dc, set->GetFieldTextByName(label->FieldName), label->ValueLayout, p.X, p.Y, pxX);
                if (label->GetNameVisible())
                    DrawMapLabelText(dc, label->LabelText, label->NameLayout, p.X, p.Y, pxX);
            }
        });
    });
}
