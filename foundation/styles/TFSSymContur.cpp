/*
 * Draws an area style's variant by running its elements over one ring, first as fill and then as
 * outline. A batch calls CreateTools once, Draw for each pass and ring, and FreeTools at the end;
 * a flag makes repeated calls of the first and last harmless. DrawFilledOutline is a shortcut
 * tried in place of the two passes, and DrawPreview runs the whole sequence by itself. Drawing
 * works on a copy of the context, so pass and scale changes do not reach the caller.
 */
#include "foundation/styles/TFSSymContur.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TCIGranica.h"
#include "foundation/styleitems/TCILined.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TCIReference.h"
#include "foundation/styleitems/TCISymbol.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/TextUtils.h"

#include <typeinfo>

TFSSymContur::TFSSymContur(TObject* owner) : TFSItem(owner)
{
    SetListCode(LIST_CODE);
    FCodeMode = 1;
    FSaveType = KIND_SYM_CONTUR;
    FScale = 1000.0;
}

TFSSymContur::~TFSSymContur()
{
    // The styles the border and sign-fill elements chose may be destroyed
    // already with the rest of the tree; their tools go with them, so the
    // choices are only forgotten. The elements free their own tools.
    for (const std::unique_ptr<TObject>& item : FItems) {
        if (auto* border = dynamic_cast<TCIGranica*>(item.get()))
            border->DropChoice();
        else if (auto* fill = dynamic_cast<TCISymbol*>(item.get()))
            fill->DropChoice();
    }
}

int32_t TFSSymContur::ItemClassCode(const TObject& item) const
{
    const std::type_info& type = typeid(item);
    if (type == typeid(TCIGranica))
        return 0;
    if (type == typeid(TCINorm))
        return 1;
    if (type == typeid(TCISymbol))
        return 2;
    if (type == typeid(TCILined))
        return 3;
    if (type == typeid(TCIReference))
        return 4;
    // Unlike in a group, 0 is a real element code here, so an unknown class is marked by -1.
    return -1;
}

std::unique_ptr<TObject> TFSSymContur::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    switch (code) {
    case 0:
        return std::make_unique<TCIGranica>(owner);
    case 1:
        return std::make_unique<TCINorm>(owner);
    case 2:
        return std::make_unique<TCISymbol>(owner);
    case 3:
        return std::make_unique<TCILined>(owner);
    case 4:
        return std::make_unique<TCIReference>(owner);
    default:
        return nullptr;
    }
}

std::string TFSSymContur::GetCaption() const
{
    // The scale is rounded to a whole number for display only: 500.0 gives "1:500".
    return Format("1:%.0f", FScale);
}

void TFSSymContur::UnpackHeader()
{
    TFSItem::UnpackHeader();
    GetValue(FFormatByte);
}

void TFSSymContur::PackHeader()
{
    TFSItem::PackHeader();
    PutValue(FFormatByte);
}

TConturItem* TFSSymContur::GetElement(int index) const
{
    return dynamic_cast<TConturItem*>(Items(index));
}

void TFSSymContur::CreateTools(double mapScale, double pixelsPerMM)
{
    // While tools exist, a call with another scale or resolution changes nothing; FreeTools must
    // come first for new values to count.
    if (FToolsReady)
        return;
    FElements.Keep(FItems);
    FElements.ForEach(FItems, [&](TConturItem& element) { element.CreateTools(*this, mapScale, pixelsPerMM); });
    FToolsReady = true;
}

void TFSSymContur::FreeTools()
{
    if (!FToolsReady)
        return;
    FElements.ForEach(FItems, [](TConturItem& element) { element.FreeTools(); });
    FElements.Forget();
    FToolsReady = false;
}

void TFSSymContur::Draw(const TDrawInfo& info, int pass)
{
    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    copy.Pass = uint8_t(pass);
    // A zero or negative scale cannot serve for resizing, so such a variant is drawn unscaled.
    if (GetScaleDependent() && FScale > 0)
        copy.ScaleToStyle(FScale);
    FElements.ForEach(FItems, [&](TConturItem& element) {
        // Asked after the pass and scale are set in the copy, and before colored tools are made,
        // so elements idle in this pass cost no tools.
        if (!element.DrawsInPass(copy))
            return;
        element.CreateToolsColored(copy, *this);
        element.Draw(copy, *this);
    });
}

bool TFSSymContur::DrawFilledOutline(const TDrawInfo& info)
{
    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    if (GetScaleDependent() && FScale > 0)
        copy.ScaleToStyle(FScale);
    TConturItem* single = nullptr;
    bool both = false;
    int drawing = 0;
    // Each element is probed for both passes without drawing. The pointer and the flag describe
    // the last drawing element, so they count only when the total is one.
    FElements.ForEach(FItems, [&](TConturItem& element) {
        copy.Pass = 0;
        bool fill = element.DrawsInPass(copy);
        copy.Pass = 1;
        bool outline = element.DrawsInPass(copy);
        if (fill || outline) {
            ++drawing;
            single = &element;
            both = fill && outline;
        }
    });
    // A fill element plus a border element gives a count of 2, and a lone fill gives 1 without the
    // outline; both send the caller back to separate passes.
    if (drawing != 1 || !both)
        return false;
    single->CreateToolsColored(copy, *this);
    return single->DrawFilledOutline(copy, *this);
}

void TFSSymContur::DrawPreview(TDrawInfo& info, bool framed)
{
    TFSItem::DrawPreview(info, framed);
    if (!info.DC)
        return;
    std::unique_ptr<TLinePoints> sample;
    if (!info.Points) {
        const TRect& r = info.Rect;
        int m = PreviewMargin();
        int w = r.Right - r.Left;
        int h = r.Bottom - r.Top;
        sample = std::make_unique<TLinePoints>();
        // The corners are relative to the target rectangle until Translate. For 100 by 60 with a
        // margin of 5 they are (5,5), (5,56), (96,56) and (96,5).
        sample->AddPoint(KIND_VERTEX, m, m);
        sample->AddPoint(KIND_VERTEX, m, h - m + 1);
        sample->AddPoint(KIND_VERTEX, w - m + 1, h - m + 1);
        sample->AddPoint(KIND_VERTEX, w - m + 1, m);
        sample->Translate(r.Left, r.Top);
        info.Points = sample.get();
    }
    // Declared after the sample, so it is destroyed first and clears the borrowed pointer before
    // the points are freed. Being in place before CreateTools, it also runs when that throws.
    struct Cleanup {
        TFSSymContur& Variant;
        TDrawInfo& Info;
        bool Sample;
        ~Cleanup()
        {
            Variant.FreeTools();
            if (Sample)
                Info.Points = nullptr;
        }
    } cleanup{*this, info, sample != nullptr};
    // The variant's own nominal scale stands in for the map scale.
    CreateTools(FScale, info.PixelsPerMMX);
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    try {
        Draw(info, 0);
        // The fill pass takes the ring without a repeated first point; the outline needs it to
        // draw the closing side.
        if (info.Points->Count() > 0)
            info.Points->AddPoint(info.Points->GetKind(0), info.Points->GetX(0), info.Points->GetY(0));
        Draw(info, 1);
    } catch (...) {
        RestoreGdiObjects(*info.DC, saved);
        throw;
    }
    // The old objects are selected back before the cleanup frees the tools, so none is freed while
    // still selected.
    RestoreGdiObjects(*info.DC, saved);
}
