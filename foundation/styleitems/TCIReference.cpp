/*
 * Draws another area style, found by Cod in the same tree, in place of its own picture. Draw
 * resolves the style, picks its variant for the map scale, makes tools if none are ready and frees
 * just those afterwards.
 */
#include "foundation/styleitems/TCIReference.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSSymContur.h"

TFSContur* TCIReference::ResolvedStyle(const TFSSymContur& variant) const
{
    if (Cod == -1)
        return nullptr;
    auto* top = dynamic_cast<TFSGroup*>(variant.GetTopItem());
    return top ? top->FindContur(Cod) : nullptr;
}

void TCIReference::Draw(TDrawInfo& info, TFSSymContur& variant)
{
    // Held until Draw returns, so it covers the nested drawing, which may come back here through
    // another reference.
    StyleReferenceGuard guard;
    if (!guard.Entered())
        return;
    TFSContur* style = ResolvedStyle(variant);
    if (!style)
        return;
    TFSSymContur* referenced = style->SymConturForScale(info.MapScale);
    if (!referenced)
        return;
    // The referenced variant's outline elements need their batch tools; the
    // ones made here are freed again, tools made by the layer are kept.
    bool madeTools = !referenced->ToolsReady();
    if (madeTools)
        referenced->CreateTools(info.MapScale, info.LinePixelsPerMM);
    // Frees on every way out, exceptions from the nested Draw included.
    struct FreeOnExit {
        TFSSymContur& Variant;
        bool Made;
        ~FreeOnExit()
        {
            if (Made)
                Variant.FreeTools();
        }
    } freeTools{*referenced, madeTools};
    referenced->Draw(info, 1);
}

void TCIReference::UnpackHeader()
{
    // The base UnpackHeader is not called, because this block has its own, shorter layout.
    // PackHeader must keep the same order.
    uint8_t name[NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name))
        return;
    FName = ShortTextFromBytes(name, NAME_CAPACITY);
    if (GetValue(StoredValue))
        return;
    GetValue(Cod);
}

void TCIReference::PackHeader()
{
    std::string name = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(StoredValue);
    PutValue(Cod);
}
