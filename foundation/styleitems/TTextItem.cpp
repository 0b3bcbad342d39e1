/*
 * Holds what the text elements share: the name, type, colour and stat fields, the ownership of the
 * tools, and the measuring pass for the box and the frame. That pass borrows the variant's font
 * element to put its font into the canvas, reads the metrics from there, and then runs the
 * caller's drawing with this element's own pen and brush. The canvas is thus the channel between
 * the two elements, and the order of selection matters.
 */
#include "foundation/styleitems/TTextItem.h"

#include "foundation/drawing/DrawHelpers.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/styleitems/TPointItem.h"
#include "foundation/styleitems/TTIFont.h"
#include "foundation/styleitems/TTextPlacement.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSSymText.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"

TTextItem::TTextItem(TObject* owner, uint16_t listCode, uint8_t tiType, const char* name)
    : TObjectList(owner), FName(name), FTIType(tiType)
{
    SetListCode(listCode);
}

TTextItem::~TTextItem()
{
    // In a destructor this virtual call runs the version of this class, not an override in a
    // derived one.
    FreeTools();
}

TFSSymText* TTextItem::Variant() const
{
    return dynamic_cast<TFSSymText*>(Owner());
}

void TTextItem::SetName(std::string_view value)
{
    FName = Utf8Left(value, NAME_CAPACITY);
    // SetColor does not mark the element modified, unlike this; a reference can therefore recolour
    // an element for one drawing without making it look edited.
    SetModified();
}

void TTextItem::SelectTools(Canvas& dc)
{
    SelectElementTools(dc, FPen.get(), FBrush.get());
}

void TTextItem::CreateTools(double pixelsPerMM)
{
    // The base makes no tools; it only drops the old ones. Derived elements do the same first and
    // then build theirs.
    FreeTools();
}

void TTextItem::FreeTools()
{
    FPen.reset();
    FBrush.reset();
    FFont.reset();
}

void TTextItem::UnpackHeader()
{
    uint8_t name[NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name))
        return;
    FName = ShortTextFromBytes(name, NAME_CAPACITY);
    // The type given by the constructor is replaced by the stored byte. After a true result the
    // remaining fields keep their values.
    if (GetValue(FTIType) || GetValue(FColor))
        return;
    GetValue(FStat);
}

void TTextItem::PackHeader()
{
    std::string name = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(FTIType);
    PutValue(FColor);
    PutValue(FStat);
}

void TTextItem::DrawWithTextBox(TDrawInfo& info, const TTextPlacement& placement, const std::string& text,
                                uint8_t penMode, const std::function<void(const TextBox&)>& draw)
{
    TFSSymText* variant = Variant();
    if (!variant || !info.DC)
        return;
    TTIFont* fontElement = nullptr;
    // The search stops at the first font element; further ones have no influence on the box.
    for (int i = 0; i < variant->Count() && !fontElement; ++i)
        fontElement = dynamic_cast<TTIFont*>(variant->Items(i));
    if (!fontElement)
        return;
    Canvas& dc = *info.DC;
    // A font made for the measuring is kept until the box is drawn: freeing
    // it would take it out of the canvas before it is measured.
    struct FreeOnExit {
        // Element stays null when the font already existed, so tools made by someone else are left
        // in place.
        TTIFont* Element = nullptr;
        ~FreeOnExit()
        {
            if (Element)
                Element->FreeTools();
        }
    } freeMeasuringFont;
    fontElement->MeasureOnly = true;
    if (!fontElement->Font()) {
        freeMeasuringFont.Element = fontElement;
        fontElement->CreateTools(info.LinePixelsPerMM);
        fontElement->SelectTools(dc);
    }
    fontElement->Draw(info, placement, text);
    fontElement->MeasureOnly = false;

    // Comes after the font element's drawing, which had its own pen and brush selected. Only pen
    // and brush change here, so the font stays in the canvas for the measuring below.
    SelectTools(dc);
    OutlineTextMetrics metrics = dc.GetOutlineTextMetrics();
    TextBox box;
    box.Width = dc.GetTextExtent(text).cx;
    box.Height = metrics.Text.Height;
    box.Descent = metrics.Text.Descent;
    box.ExternalLeading = metrics.Text.ExternalLeading;
    box.Ascent = metrics.Ascent;
    dc.SetBkColor(0xFFFFFF);
    dc.SetBkMode(OPAQUE);
    if (penMode == 4)
        dc.SetROP2(R2_COPYPEN);
    else if (penMode == 14)
        dc.SetROP2(R2_XORPEN);
    else if (penMode == 15)
        dc.SetROP2(R2_NOTXORPEN);
    // Millimetres become pixels before the turn, as the two axes may differ in density: X 10 with
    // a shift of 2 at 4 pixels per mm gives 48. Turning by the negative angle about the origin
    // lets the callback add widths and heights along the axes; its forward turn then brings the
    // anchor back to (bx, by).
    double bx = (placement.X + RefShiftX) * info.PixelsPerMMX;
    double by = (placement.Y + RefShiftY) * info.PixelsPerMMY;
    box.Angle = placement.Angle;
    box.X = RotateX(bx, by, -box.Angle);
    box.Y = RotateY(bx, by, -box.Angle);
    draw(box);
}
