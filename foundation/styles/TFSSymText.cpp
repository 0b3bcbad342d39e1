/*
 * Draws a text style's variant by passing one placement and string to each of its elements in list
 * order. The caller makes the tools before drawing and frees them afterwards; no flag records
 * whether they exist, so each call reaches the elements again. The preview does all three steps
 * with a sample word.
 */
#include "foundation/styles/TFSSymText.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styleitems/TTIFont.h"
#include "foundation/styleitems/TTIGranica.h"
#include "foundation/styleitems/TTIRect.h"
#include "foundation/styleitems/TTIReference.h"
#include "foundation/styleitems/TTextPlacement.h"

#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"

#include <typeinfo>

TFSSymText::TFSSymText(TObject* owner) : TFSItem(owner)
{
    SetListCode(LIST_CODE);
    FCodeMode = 1;
    FSaveType = KIND_SYM_TEXT;
    FScale = 1000.0;
}

int32_t TFSSymText::ItemClassCode(const TObject& item) const
{
    const std::type_info& type = typeid(item);
    if (type == typeid(TTIFont))
        return 0;
    if (type == typeid(TTIRect))
        return 1;
    if (type == typeid(TTIGranica))
        return 2;
    if (type == typeid(TTIReference))
        return 3;
    // Code 0 belongs to the font element, so an unknown class needs a negative value.
    return -1;
}

std::unique_ptr<TObject> TFSSymText::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    switch (code) {
    case 0:
        return std::make_unique<TTIFont>(owner);
    case 1:
        return std::make_unique<TTIRect>(owner);
    case 2:
        return std::make_unique<TTIGranica>(owner);
    case 3:
        return std::make_unique<TTIReference>(owner);
    default:
        // No element is made for an unknown code, where a group would fall back to a plain item.
        return nullptr;
    }
}

std::string TFSSymText::GetCaption() const
{
    return Format("1:%.0f", FScale);
}

void TFSSymText::UnpackHeader()
{
    TFSItem::UnpackHeader();
    GetValue(FFormatByte);
}

void TFSSymText::PackHeader()
{
    TFSItem::PackHeader();
    PutValue(FFormatByte);
}

TTextItem* TFSSymText::GetElement(int index) const
{
    return dynamic_cast<TTextItem*>(Items(index));
}

void TFSSymText::Draw(const TDrawInfo& info, const TTextPlacement& placement, const std::string& text)
{
    // Scaling is applied to a copy, leaving the caller's context ready for the next variant.
    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    if (GetScaleDependent() && FScale > 0)
        copy.ScaleToStyle(FScale);
    // Later elements are drawn over earlier ones; items that are not text elements are skipped.
    for (int i = 0; i < Count(); ++i)
        if (TTextItem* element = GetElement(i))
            element->Draw(copy, placement, text);
}

void TFSSymText::CreateTools(double pixelsPerMM)
{
    for (int i = 0; i < Count(); ++i)
        if (TTextItem* element = GetElement(i))
            element->CreateTools(pixelsPerMM);
}

void TFSSymText::FreeTools()
{
    for (int i = 0; i < Count(); ++i)
        if (TTextItem* element = GetElement(i))
            element->FreeTools();
}

void TFSSymText::DrawPreview(TDrawInfo& info, bool framed)
{
    TFSItem::DrawPreview(info, framed);
    if (!info.DC)
        return;
    double px = info.PixelsPerMMX;
    TTextPlacement placement;
    // The centre is converted from pixels to millimetres: edges 0 and 400 at 4 pixels per
    // millimetre give 100, halved to 50.
    placement.X = RoundToInt((info.Rect.Left + info.Rect.Right) / px) / 2;
    placement.Y = RoundToInt((info.Rect.Top + info.Rect.Bottom) / px) / 2;
    placement.Size = 12.0;
    // Set up before CreateTools, so tools made by the first elements are freed even if a later one
    // throws.
    struct FreeOnExit {
        TFSSymText& Variant;
        ~FreeOnExit() { Variant.FreeTools(); }
    } freeTools{*this};
    CreateTools(px);
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    try {
        Draw(info, placement, "Проверка");
    } catch (...) {
        RestoreGdiObjects(*info.DC, saved);
        throw;
    }
    // This comes before the guard's destructor, so the tools are no longer selected when they are
    // freed.
    RestoreGdiObjects(*info.DC, saved);
}
