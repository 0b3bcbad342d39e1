/*
 * Draws another sign style by way of a private copy. CreateTools finds the style by Cod, picks a
 * variant, copies it into FCopy, moves it by (X, Y) and makes its tools; DrawBody then draws the
 * copy in a scaled and turned context. A lookup that fails leaves FCopy empty, and DrawBody draws
 * nothing.
 */
#include "foundation/styleitems/TPIReference.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymbol.h"

#include <numbers>

TPIReference::TPIReference(TObject* owner)
    : TPointItem(owner, LIST_CODE, 9, "Ссылка"), FCopy(std::make_unique<TFSSymbol>(this))
{
}

TPIReference::~TPIReference() = default;

void TPIReference::CreateToolsColored(int32_t color, double pixelsPerMM) {}

void TPIReference::CreateTools(double pixelsPerMM)
{
    FCopy->FreeItems();
    FCopy->SetOwner(this);
    if (Cod == -1)
        return;
    TFSSymbol* holder = Variant();
    if (!holder)
        return;
    auto* top = dynamic_cast<TFSGroup*>(holder->GetTopItem());
    if (!top)
        return;
    // The guard lives until the method returns, so it also covers FCopy->CreateTools below, where
    // nested references enter this method again.
    StyleReferenceGuard guard;
    if (!guard.Entered())
        return;
    TFSPoint* style = top->FindPoint(Cod);
    if (!style || style->Count() == 0)
        return;
    TObject* holderStyle = holder->Owner();
    TFSSymbol* source = nullptr;
    if (style == holderStyle) {
        // A reference to its own style copies the first variant, unless
        // that is the variant holding the reference.
        auto* first = dynamic_cast<TFSSymbol*>(style->Items(0));
        if (first != holder)
            source = first;
    } else {
        // A variant of the holder's scale wins, the first in order if several match; without one,
        // item 0 serves.
        for (int i = 0; i < style->Count() && !source; ++i) {
            auto* variant = dynamic_cast<TFSSymbol*>(style->Items(i));
            if (variant && variant->Scale() == holder->Scale())
                source = variant;
        }
        if (!source)
            source = dynamic_cast<TFSSymbol*>(style->Items(0));
    }
    if (!source)
        return;
    FCopy->Assign(*source);
    if (FCopy->Count() == 0)
        return;
    // Owned by the holding style, so references inside the copy resolve in
    // the same file.
    FCopy->SetOwner(holderStyle);
    // Move before making tools: a nested reference places its own copy from X and Y in its
    // CreateTools, so they must already include this offset.
    FCopy->Translate(X, Y);
    FCopy->CreateTools(pixelsPerMM);
}

void TPIReference::FreeTools()
{
    if (FCopy->Count() > 0)
        FCopy->FreeTools();
    FCopy->FreeItems();
    FCopy->SetOwner(this);
    TPointItem::FreeTools();
}

void TPIReference::DrawBody(TDrawInfo& info)
{
    if (FCopy->Count() == 0)
        return;
    // A separate context leaves info unchanged for whatever the caller draws next. The copy
    // already carries (X, Y), so the offset is scaled and turned too: X = 10 with Scale 2 lies 20
    // mm out.
    TDrawInfo context;
    context.Assign(info);
    context.PixelsPerMMX *= Scale;
    context.PixelsPerMMY *= Scale;
    context.LinePixelsPerMM *= Scale;
    context.Angle += Angle * std::numbers::pi / 180;
    FCopy->Draw(context);
}

void TPIReference::Translate(double dx, double dy)
{
    TPointItem::Translate(dx, dy);
    X += dx;
    Y += dy;
}

void TPIReference::ScaleBy(double k)
{
    TPointItem::ScaleBy(k);
    Scale *= k;
}

void TPIReference::Rotate(double degrees)
{
    TPointItem::Rotate(degrees);
    Angle += degrees;
}

void TPIReference::UnpackHeader()
{
    TPointItem::UnpackHeader();
    if (GetValue(X) || GetValue(Y) || GetValue(Angle) || GetValue(Scale))
        return;
    GetValue(Cod);
}

void TPIReference::PackHeader()
{
    TPointItem::PackHeader();
    PutValue(X);
    PutValue(Y);
    PutValue(Angle);
    PutValue(Scale);
    PutValue(Cod);
}
