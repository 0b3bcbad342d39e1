/*
 * Draws another line style of the same style tree in place of a stroke of its own. The style is
 * looked up by Cod from the top group at each drawing, so no pointer to it is kept between
 * drawings. Its elements are borrowed: each is recoloured, given tools, drawn and put back, while
 * the caller's points stay shifted for the whole loop.
 */
#include "foundation/styleitems/TLIReference.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymbolLine.h"

TLIReference::TLIReference(TObject* owner) : TLINormLine(owner, REFERENCE_LIST_CODE, 0, "Ссылка") {}

TFSLine* TLIReference::ResolvedStyle() const
{
    if (Cod == -1)
        return nullptr;
    TFSSymbolLine* holder = Variant();
    if (!holder)
        return nullptr;
    auto* top = dynamic_cast<TFSGroup*>(holder->GetTopItem());
    return top ? top->FindLine(Cod) : nullptr;
}

void TLIReference::Draw(TDrawInfo& info)
{
    if (!info.Points || !info.DC)
        return;
    // A referenced style can itself contain references and so lead back here; when the guard
    // refuses entry, nothing is drawn.
    StyleReferenceGuard guard;
    if (!guard.Entered())
        return;
    TFSLine* style = ResolvedStyle();
    if (!style)
        return;
    TFSSymbolLine* variant = style->SymbolLineForScale(info.MapScale);
    if (!variant)
        return;
    // The caller's points are shifted for this drawing only.
    struct ShiftBack {
        TLinePoints& Points;
        double X, Y;
        ~ShiftBack() { Points.Translate(-X, -Y); }
    } shift{*info.Points, ShiftX, ShiftY};
    info.Points->Translate(ShiftX, ShiftY);
    for (int i = 0; i < variant->Count(); ++i) {
        TLineItem* element = variant->GetElement(i);
        if (!element)
            continue;
        struct Restore {
            TLineItem& Element;
            int32_t Color;
            bool Modified;
            ~Restore()
            {
                // Tools made in RefColor must not outlive the borrowed colour. The modified flag
                // is put back last, so that restoring the colour cannot leave the style marked as
                // changed.
                Element.FreeTools();
                Element.SetLineColor(Color);
                Element.SetModified(Modified);
            }
        } restore{*element, element->LineColor(), element->Modified()};
        element->SetLineColor(RefColor);
        element->CreateTools(info.LinePixelsPerMM);
        element->Draw(info);
    }
}

void TLIReference::UnpackHeader()
{
    // The block replaces the stroke's layout and shares only the name with it, so the base
    // UnpackHeader is not called; PackHeader must keep the same field order.
    uint8_t name[NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name))
        return;
    FName = ShortTextFromBytes(name, NAME_CAPACITY);
    if (GetValue(Cod) || GetValue(ShiftX) || GetValue(ShiftY) || GetValue(Reserved))
        return;
    GetValue(RefColor);
}

void TLIReference::PackHeader()
{
    std::string name = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(Cod);
    PutValue(ShiftX);
    PutValue(ShiftY);
    PutValue(Reserved);
    PutValue(RefColor);
}
