/*
 * Draws a line style variant by passing one scaled copy of the context to its elements in turn.
 * Drawing is a three-step sequence: CreateTools fills the element list and makes the tools, Draw
 * uses them, and FreeTools releases them and forgets the list. The preview runs that whole
 * sequence itself and lends the context a sample line when it has no points. Two paired tables tie
 * the element classes to their stored codes.
 */
#include "foundation/styles/TFSSymbolLine.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TLIDashLine.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styleitems/TLIPoint.h"
#include "foundation/styleitems/TLIReference.h"
#include "foundation/styleitems/TLISpaceLine.h"
#include "foundation/styleitems/TLIStepLine.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/TextUtils.h"

#include <typeinfo>

TFSSymbolLine::TFSSymbolLine(TObject* owner) : TFSItem(owner)
{
    SetListCode(LIST_CODE);
    FCodeMode = 1;
    FSaveType = KIND_SYMBOL_LINE;
    FScale = 1000.0;
}

// An item of a class outside the table gets -1, a code for which CreateItemByCode makes nothing.
// Both tables must change together.
int32_t TFSSymbolLine::ItemClassCode(const TObject& item) const
{
    const std::type_info& type = typeid(item);
    if (type == typeid(TLINormLine))
        return 0;
    if (type == typeid(TLIDashLine))
        return 1;
    if (type == typeid(TLIStepLine))
        return 2;
    if (type == typeid(TLIPoint))
        return 3;
    if (type == typeid(TLISpaceLine))
        return 4;
    if (type == typeid(TLIReference))
        return 5;
    return -1;
}

std::unique_ptr<TObject> TFSSymbolLine::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    switch (code) {
    case 0:
        return std::make_unique<TLINormLine>(owner);
    case 1:
        return std::make_unique<TLIDashLine>(owner);
    case 2:
        return std::make_unique<TLIStepLine>(owner);
    case 3:
        return std::make_unique<TLIPoint>(owner);
    case 4:
        return std::make_unique<TLISpaceLine>(owner);
    case 5:
        return std::make_unique<TLIReference>(owner);
    default:
        return nullptr;
    }
}

std::string TFSSymbolLine::GetCaption() const
{
    return Format("1:%.0f", FScale);
}

void TFSSymbolLine::UnpackHeader()
{
    TFSItem::UnpackHeader();
    GetValue(FFormatByte);
}

void TFSSymbolLine::PackHeader()
{
    TFSItem::PackHeader();
    PutValue(FFormatByte);
}

TLineItem* TFSSymbolLine::GetElement(int index) const
{
    return dynamic_cast<TLineItem*>(Items(index));
}

void TFSSymbolLine::CreateTools(double pixelsPerMM)
{
    // Keep comes before the loop because ForEach, here and in Draw, works through FElements.
    FElements.Keep(FItems);
    FElements.ForEach(FItems, [&](TLineItem& element) { element.CreateTools(pixelsPerMM); });
}

void TFSSymbolLine::Draw(const TDrawInfo& info)
{
    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    // A scale of zero or less is passed over, and the elements are then drawn at the density of
    // the context.
    if (GetScaleDependent() && FScale > 0)
        copy.ScaleToStyle(FScale);
    FElements.ForEach(FItems, [&](TLineItem& element) { element.Draw(copy); });
}

void TFSSymbolLine::FreeTools()
{
    FElements.ForEach(FItems, [](TLineItem& element) { element.FreeTools(); });
    // Forget comes last, as the loop above still needs the list.
    FElements.Forget();
}

void TFSSymbolLine::CalcSymbolBounds()
{
    for (const std::unique_ptr<TObject>& item : FItems)
        if (auto* element = dynamic_cast<TLineItem*>(item.get()))
            element->CalcSymbolBounds();
}

void TFSSymbolLine::DrawPreview(TDrawInfo& info, bool framed)
{
    TFSItem::DrawPreview(info, framed);
    if (!info.DC)
        return;
    std::unique_ptr<TLinePoints> sample;
    // The sample is a bent line set in from the corners. A target 100 wide and 90 high gives
    // (10,10), (50,30), (50,60) and (91,81), which Translate then moves from the corner of the
    // rectangle to its place.
    if (!info.Points) {
        const TRect& r = info.Rect;
        int w = r.Right - r.Left;
        int h = r.Bottom - r.Top;
        sample = std::make_unique<TLinePoints>();
        sample->AddPoint(KIND_VERTEX, 10, 10);
        sample->AddPoint(KIND_AUXILIARY, (w + 1) / 2, (h + 1) / 3);
        sample->AddPoint(KIND_AUXILIARY, (w + 1) / 2, 2 * ((h + 1) / 3));
        sample->AddPoint(KIND_VERTEX, w - 9, h - 9);
        sample->Translate(r.Left, r.Top);
        // The context only borrows the sample, which is still owned by the local pointer.
        info.Points = sample.get();
    }
    // Declared after the sample and so destroyed before it: the borrowed pointer is cleared while
    // the points still exist. Points supplied by the caller are left in place.
    struct Cleanup {
        TFSSymbolLine& Variant;
        TDrawInfo& Info;
        bool Sample;
        ~Cleanup()
        {
            Variant.FreeTools();
            if (Sample)
                Info.Points = nullptr;
        }
    } cleanup{*this, info, sample != nullptr};
    CalcSymbolBounds();
    CreateTools(info.PixelsPerMMX);
    // The previous GDI objects are put back on both paths before the cleanup frees the tools that
    // were selected.
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    try {
        Draw(info);
    } catch (...) {
        RestoreGdiObjects(*info.DC, saved);
        throw;
    }
    RestoreGdiObjects(*info.DC, saved);
}
