/*
 * Holds the common state of the sign primitives (name, colours, line width, Stat flags, bounds)
 * and turns it into a pen and a brush. CreateTools or CreateToolsColored must run before
 * SelectTools has anything to select; derived classes supply DrawBody and map their millimetres to
 * pixels through MapPoint. The header methods move the stored fields to and from a 42-byte block,
 * in the same order both ways.
 */
#include "foundation/styleitems/TPointItem.h"

#include "foundation/drawing/DrawHelpers.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSSymbol.h"

#include "foundation/styleitems/ElementPenFlags.h"
#include "platform/canvas/Canvas.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <numbers>

namespace {
} // namespace

TPointItem::TPointItem(TObject* owner, uint16_t listCode, uint8_t piType, const char* name)
    : TObjectList(owner), FName(name), FPIType(piType)
{
    SetListCode(listCode);
}

// Defined here, where TMPen, TMBrush and TMFont are complete types, because the unique_ptr members
// delete them.
TPointItem::~TPointItem() = default;

TFSSymbol* TPointItem::Variant() const
{
    return dynamic_cast<TFSSymbol*>(Owner());
}

void TPointItem::SetName(std::string_view value)
{
    FName = Utf8Left(value, NAME_CAPACITY);
    SetModified();
}

void TPointItem::SetLineColor(int32_t value)
{
    FLineColor = value;
    SetModified();
}

void TPointItem::SetFonColor(int32_t value)
{
    FFonColor = value;
    SetModified();
}

void TPointItem::SetLineWidth(double value)
{
    FLineWidth = value;
    SetModified();
}

void TPointItem::SetStat(uint32_t value)
{
    FStat = value;
    SetModified();
}

// Turns first, then scales each axis by its own density, so the angle is applied in millimetres
// even when the densities differ. With 10 pixels per mm, origin (100, 50) and angle pi/2, (2, 1)
// turns to (-1, 2) and lands on (90, 70).
TPoint TPointItem::MapPoint(const TDrawInfo& info, double angle, double x, double y, double threshold)
{
    if (std::fabs(angle) > threshold) {
        double rx = RotateX(x, y, angle);
        y = RotateY(x, y, angle);
        x = rx;
    }
    return {RoundToInt(x * info.PixelsPerMMX) + info.OriginX, RoundToInt(y * info.PixelsPerMMY) + info.OriginY};
}

void TPointItem::DrawBody(TDrawInfo& info) {}

void TPointItem::CreateToolsColored(int32_t color, double pixelsPerMM)
{
    uint8_t target = GetOverrideTarget();
    if (color == -1 || target == 2) {
        CreateTools(pixelsPerMM);
        return;
    }
    // CreateTools reads its colours from the fields, so the override is put there for the call and
    // taken back on both the normal and the throwing path; otherwise a later PackHeader would save
    // it.
    int32_t& replaced = target == 0 ? FLineColor : FFonColor;
    int32_t stored = replaced;
    replaced = color;
    try {
        CreateTools(pixelsPerMM);
    } catch (...) {
        replaced = stored;
        throw;
    }
    replaced = stored;
}

void TPointItem::SelectTools(Canvas& dc)
{
    SelectElementTools(dc, FPen.get(), FBrush.get());
}

void TPointItem::CreateTools(double pixelsPerMM)
{
    // Drops the old tools first, so a primitive that has since lost its line width or fill flag
    // does not keep a stale pen or brush.
    FreeTools();
    if (FLineWidth > MIN_LINE_WIDTH) {
        auto pen = std::make_unique<TMPen>(nullptr);
        pen->SetColor(int32_t(StylePaletteColor(StylePalette(), uint32_t(FLineColor))));
        // At least one pixel: 0.1 mm at 4 pixels per mm is 0.4, which would round to 0.
        pen->SetWidth(std::max(1, RoundToInt(pixelsPerMM * FLineWidth)));
        pen->SetStyle(0);
        pen->SetEndCap(GetEndCap());
        pen->SetJoin(GetJoin());
        pen->CreateHandle(pen->Color(), pixelsPerMM);
        FPen = std::move(pen);
    }
    if (FStat & STAT_FILLED) {
        auto brush = std::make_unique<TMBrush>(nullptr);
        brush->SetColor(int32_t(StylePaletteColor(StylePalette(), uint32_t(FFonColor))));
        brush->SetStyle(TMBrush::STYLE_SOLID);
        brush->CreateHandle(brush->Color());
        FBrush = std::move(brush);
    }
}

void TPointItem::FreeTools()
{
    FPen.reset();
    FBrush.reset();
    FFont.reset();
}

double TPointItem::GetX(int i) const
{
    return 0;
}

double TPointItem::GetY(int i) const
{
    return 0;
}

void TPointItem::SetX(int i, double value) {}

void TPointItem::SetY(int i, double value) {}

void TPointItem::Translate(double dx, double dy)
{
    FXMin += dx;
    FXMax += dx;
    FYMin += dy;
    FYMax += dy;
    SetModified();
}

void TPointItem::ScaleBy(double k)
{
    // The width scales with the shape, so strong shrinking can take it below MIN_LINE_WIDTH, and
    // CreateTools then makes no pen: 0.1 mm by 0.04 gives 0.004.
    FLineWidth *= k;
    FXMin *= k;
    FYMin *= k;
    FXMax *= k;
    FYMax *= k;
    SetModified();
}

void TPointItem::Rotate(double degrees)
{
    double a = degrees * std::numbers::pi / 180;
    double x = RotateX(FXMin, FYMin, a);
    FYMin = RotateY(FXMin, FYMin, a);
    FXMin = x;
    SetModified();
}

void TPointItem::UnpackHeader()
{
    uint8_t name[NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name))
        return;
    FName = ShortTextFromBytes(name, NAME_CAPACITY);
    int32_t stat = 0;
    // The readers answer true on failure and || stops at the first one, so the fields after it
    // keep their earlier values. Stat goes through a signed local and is stored only when it was
    // read.
    if (GetValue(FPIType) || GetValue(FLineColor) || GetValue(FFonColor) || GetValue(FLineWidth) || GetValue(stat))
        return;
    FStat = uint32_t(stat);
}

void TPointItem::PackHeader()
{
    std::string name = ShortTextBytes(FName, NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(FPIType);
    PutValue(FLineColor);
    PutValue(FFonColor);
    PutValue(FLineWidth);
    PutValue(int32_t(FStat));
}

uint8_t TPointItem::GetEndCap() const
{
    return ElementPenFlags::EndCap(FStat);
}

uint8_t TPointItem::SetEndCap(uint8_t value)
{
    uint8_t previous = GetEndCap();
    if (value != previous) {
        FStat = ElementPenFlags::WithEndCap(FStat, value);
        SetModified();
    }
    return previous;
}

uint8_t TPointItem::GetJoin() const
{
    return ElementPenFlags::Join(FStat);
}

uint8_t TPointItem::SetJoin(uint8_t value)
{
    uint8_t previous = GetJoin();
    if (value != previous) {
        FStat = ElementPenFlags::WithJoin(FStat, value);
        SetModified();
    }
    return previous;
}

uint8_t TPointItem::GetOverrideTarget() const
{
    return ElementPenFlags::OverrideTarget(FStat);
}

void TPointItem::SetOverrideTarget(uint8_t value)
{
    FStat = ElementPenFlags::WithOverrideTarget(FStat, value);
    SetModified();
}
