/*
 * Keeps the name, colour, width and flag word shared by line elements, and makes the pen from
 * them. Drawing goes through CreateToolsColored, which reuses the current pen while its recorded
 * source still matches and otherwise calls the virtual CreateTools. Setters change only the fields
 * and mark the element modified; the pen follows at the next CreateToolsColored, when the
 * comparison fails.
 */
#include "foundation/styleitems/TLineItem.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSSymbolLine.h"

#include "foundation/styleitems/ElementPenFlags.h"
#include "platform/canvas/Canvas.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"

#include <algorithm>

TLineItem::TLineItem(TObject* owner, uint16_t listCode, uint8_t liType, const char* name)
    : TObjectList(owner), FName(name), FLIType(liType)
{
    SetListCode(listCode);
}

TLineItem::~TLineItem() = default;

TFSSymbolLine* TLineItem::Variant() const
{
    // Answers null both without an owner and when the owner is of another type.
    return dynamic_cast<TFSSymbolLine*>(Owner());
}

void TLineItem::SetName(std::string_view value)
{
    FName = Utf8Left(value, NAME_CAPACITY);
    SetModified();
}

void TLineItem::SetLineColor(int32_t value)
{
    FLineColor = value;
    SetModified();
}

void TLineItem::SetLineWidth(double value)
{
    FLineWidth = value;
    SetModified();
}

void TLineItem::SetStat(uint32_t value)
{
    FStat = value;
    SetModified();
}

void TLineItem::Draw(TDrawInfo& info)
{
    CreateToolsColored(info.Color, info.LinePixelsPerMM);
}

void TLineItem::SelectTools(Canvas& dc)
{
    // Without a pen the null pen is selected, so a pen left in the canvas by an earlier element
    // cannot draw this one.
    if (FPen)
        FPen->Select(dc);
    else
        dc.SelectPen(CanvasPen::StockNull());
}

void TLineItem::CreateTools(double pixelsPerMM)
{
    // The old pen goes before the width test, so an element that has become too thin ends with no
    // pen rather than a stale one. A width of exactly MIN_LINE_WIDTH also makes none.
    FreeTools();
    if (FLineWidth <= MIN_LINE_WIDTH)
        return;
    auto pen = std::make_unique<TMPen>(nullptr);
    pen->SetColor(int32_t(StylePaletteColor(StylePalette(), uint32_t(FLineColor))));
    // At 4 pixels per mm a 0.1 mm line gives 0.4, which rounds to 0 and is raised to 1, so any
    // line above the minimum stays visible.
    pen->SetWidth(std::max(1, RoundClamped(pixelsPerMM * FLineWidth)));
    pen->SetStyle(0);
    pen->SetEndCap(GetEndCap());
    pen->SetJoin(GetJoin());
    pen->CreateHandle(pen->Color(), pixelsPerMM);
    FPen = std::move(pen);
    // Recorded with the colour in FLineColor at this moment, which is the override during a
    // coloured call. With own colour 5 and override 9, the next call with 9 keeps the pen, while
    // one with -1 compares against 5 and makes a new one.
    FPenSource = SourceFor(FLineColor, pixelsPerMM);
}

ElementToolSource TLineItem::SourceFor(int32_t color, double pixelsPerMM) const
{
    // The whole flag word takes part, so a changed cap or join also forces a new pen. The palette
    // is compared by its address.
    return {color, FLineWidth, FStat, 0, pixelsPerMM, StylePalette().get()};
}

void TLineItem::FreeTools()
{
    FPen.reset();
}

void TLineItem::CreateToolsColored(int32_t color, double pixelsPerMM)
{
    bool own = color == -1 || GetOverrideTarget() != 0;
    // A layer draws many lines with one pen. Only the pen made here is known
    // to depend on nothing else; elements with tools of their own (signs)
    // have no pen and are made again.
    if (FPen && FPenSource == SourceFor(own ? FLineColor : color, pixelsPerMM))
        return;
    if (own) {
        CreateTools(pixelsPerMM);
        return;
    }
    // The field is swapped directly, not through SetLineColor, so drawing does not mark the style
    // modified. It is restored on an exception too; otherwise the override would remain as the
    // element's own colour and be written by PackHeader.
    int32_t stored = FLineColor;
    FLineColor = color;
    try {
        CreateTools(pixelsPerMM);
    } catch (...) {
        FLineColor = stored;
        throw;
    }
    FLineColor = stored;
}

void TLineItem::UnpackHeader()
{
    uint8_t name[NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name))
        return;
    FName = ShortTextFromBytes(name, NAME_CAPACITY);
    int32_t stat = 0;
    // The fields are read in file order and the first failure stops the chain; fields already read
    // keep their new values, and FStat changes only if all succeed.
    if (GetValue(FLIType) || GetValue(FLineColor) || GetValue(FLineWidth) || GetValue(stat))
        return;
    FStat = uint32_t(stat);
}

void TLineItem::PackHeader()
{
    // The name must fill its whole 21-byte field, or the fields after it would land at wrong
    // offsets.
    std::string name = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(FLIType);
    PutValue(FLineColor);
    PutValue(FLineWidth);
    PutValue(int32_t(FStat));
}

uint8_t TLineItem::GetEndCap() const
{
    return ElementPenFlags::EndCap(FStat);
}

uint8_t TLineItem::SetEndCap(uint8_t value)
{
    uint8_t previous = GetEndCap();
    // Setting the value already held leaves the modified mark alone, so a caller can set a cap and
    // later restore the returned one.
    if (value != previous) {
        FStat = ElementPenFlags::WithEndCap(FStat, value);
        SetModified();
    }
    return previous;
}

uint8_t TLineItem::GetJoin() const
{
    return ElementPenFlags::Join(FStat);
}

uint8_t TLineItem::SetJoin(uint8_t value)
{
    uint8_t previous = GetJoin();
    if (value != previous) {
        FStat = ElementPenFlags::WithJoin(FStat, value);
        SetModified();
    }
    return previous;
}

uint8_t TLineItem::GetOverrideTarget() const
{
    return ElementPenFlags::OverrideTarget(FStat);
}

void TLineItem::SetOverrideTarget(uint8_t value)
{
    FStat = ElementPenFlags::WithOverrideTarget(FStat, value);
    SetModified();
}
