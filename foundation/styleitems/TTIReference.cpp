/*
 * Draws another text style in place of this element. Draw resolves the code to a style, takes a
 * guard against endless nesting, picks the variant for the map scale and runs its elements with a
 * changed copy of the placement. Those elements belong to the other style and are shared, so the
 * colour and shifts lent to them are put back after each one.
 */
#include "foundation/styleitems/TTIReference.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styleitems/TTextPlacement.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSSymText.h"
#include "foundation/styles/TFSText.h"

#include <numbers>

TFSText* TTIReference::ResolvedStyle() const
{
    if (Cod == -1)
        return nullptr;
    TFSSymText* holder = Variant();
    if (!holder)
        return nullptr;
    // The search starts at the top of the tree that holds this element, so a code is found only
    // within that tree; a top item that is not a group gives null.
    auto* top = dynamic_cast<TFSGroup*>(holder->GetTopItem());
    return top ? top->FindText(Cod) : nullptr;
}

void TTIReference::Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text)
{
    TFSText* style = ResolvedStyle();
    if (!style)
        return;
    // The guard must live until the loop ends, since an element drawn there can itself be a
    // reference and takes its own guard one level deeper.
    StyleReferenceGuard guard;
    if (!guard.Entered())
        return;
    TTextPlacement turned = placement;
    turned.Angle += AngleOffset * std::numbers::pi / 180;
    turned.Size *= SizeFactor;
    turned.AuxSize *= SizeFactor;
    TFSSymText* variant = style->SymTextForScale(info.MapScale);
    if (!variant || variant->Count() == 0)
        return;
    for (int i = 0; i < variant->Count(); ++i) {
        TTextItem* element = variant->GetElement(i);
        if (!element)
            continue;
        // Runs at the end of each pass, also when drawing throws. The tools are freed too, because
        // they were made with the borrowed colour and must not serve the style's own drawing.
        struct PutBack {
            TTextItem& Element;
            int32_t Color;
            double ShiftX, ShiftY;
            ~PutBack()
            {
                Element.SetColor(Color);
                Element.RefShiftX = ShiftX;
                Element.RefShiftY = ShiftY;
                Element.FreeTools();
            }
        } putBack{*element, element->Color(), element->RefShiftX, element->RefShiftY};
        // The colour has to be set before CreateTools, which builds the tools from it. The test
        // reads the stored type byte, not the class.
        if (element->TIType() == 1)
            element->SetColor(RefColor);
        element->RefShiftX = ShiftX;
        element->RefShiftY = ShiftY;
        element->CreateTools(info.LinePixelsPerMM);
        element->Draw(info, turned, text);
    }
}

void TTIReference::UnpackHeader()
{
    TTextItem::UnpackHeader();
    // The name once more; the first copy is the one kept.
    uint8_t name[NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name) || GetValue(Cod) || GetValue(ShiftX) || GetValue(ShiftY) ||
        GetValue(SizeFactor) || GetValue(AngleOffset))
        return;
    GetValue(RefColor);
}

void TTIReference::PackHeader()
{
    TTextItem::PackHeader();
    std::string name = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(Cod);
    PutValue(ShiftX);
    PutValue(ShiftY);
    PutValue(SizeFactor);
    PutValue(AngleOffset);
    PutValue(RefColor);
}
