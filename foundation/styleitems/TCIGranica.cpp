/*
 * Draws an area's outline by handing it to a line style found by LineCod in the same style tree.
 * CreateTools picks the variant for the map scale and makes its tools, Draw uses that choice, and
 * FreeTools ends it.
 */
#include "foundation/styleitems/TCIGranica.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"

TCIGranica::~TCIGranica() = default;

bool TCIGranica::DrawsInPass(const TDrawInfo& info) const
{
    return info.Pass == 1;
}

void TCIGranica::CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM)
{
    // The previous choice is only forgotten: its style may have left the
    // tree since (its tools go with it).
    FLineVariant = nullptr;
    // The base version is called on purpose: this class's own FreeTools would reach through the
    // old variant pointer.
    TConturItem::FreeTools();
    auto* top = dynamic_cast<TFSGroup*>(variant.GetTopItem());
    TFSLine* style = top ? top->FindLine(LineCod) : nullptr;
    if (!style)
        return;
    FLineVariant = style->SymbolLineForScale(mapScale);
    if (FLineVariant)
        FLineVariant->CreateTools(pixelsPerMM);
}

void TCIGranica::FreeTools()
{
    // Must run before the pointer is cleared, or the variant's tools would stay.
    if (FLineVariant)
        FLineVariant->FreeTools();
    FLineVariant = nullptr;
    TConturItem::FreeTools();
}

void TCIGranica::Draw(TDrawInfo& info, TFSSymContur& variant)
{
    if (FLineVariant && info.Points)
        FLineVariant->Draw(info);
}

void TCIGranica::UnpackHeader()
{
    TConturItem::UnpackHeader();
    GetValue(LineCod);
}

void TCIGranica::PackHeader()
{
    TConturItem::PackHeader();
    PutValue(LineCod);
}
