/*
 * Packs and unpacks the fields of a date class and sets a canvas up with its colours. ApplyFill
 * and ApplyImageColours share one brush, so the later call decides its colour and style. FreeTools
 * ends either of them.
 */
#include "mapmodel/raster/TDateItem.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"

#include <cmath>

TDateItem::TDateItem(TObjectList* owner)
    : TStreamObject(owner), Date(std::floor(Now())), FBrush(std::make_unique<TMBrush>(nullptr)),
      FPen(std::make_unique<TMPen>(nullptr))
{
}

TDateItem::~TDateItem() = default;

void TDateItem::PackFields()
{
    // UnpackFields must read in this same order; the sizes 8 + 4 + 1 + 4 + 1 + 1 make FIELDS_SIZE.
    PutValue(Date);
    PutValue(BrushColor);
    PutValue(BrushStyle);
    PutValue(BackColor);
    PutValue(Opaque);
    PutValue(ShowRaster);
}

void TDateItem::UnpackFields()
{
    // A true result from GetValue stops the reading, and the fields after it keep their values.
    if (GetValue(Date) || GetValue(BrushColor) || GetValue(BrushStyle) || GetValue(BackColor) || GetValue(Opaque))
        return;
    GetValue(ShowRaster);
}

void TDateItem::ApplyFill(Canvas& dc)
{
    FBrush->SetColor(BrushColor);
    FBrush->SetStyle(BrushStyle);
    FBrush->CreateHandle(BrushColor);
    FBrush->Select(dc);
    dc.SetBkColor(uint32_t(BackColor));
    dc.SetBkMode(Opaque == 1 ? OPAQUE : TRANSPARENT);
    FPen->SetStyle(TMPen::STYLE_NONE);
    FPen->SetMode(TMPen::MODE_COPY);
    FPen->CreateHandle(0, 0);
    FPen->Select(dc);
}

void TDateItem::ApplyImageColours(Canvas& dc)
{
    FBrush->SetColor(BrushColor);
    FBrush->SetStyle(TMBrush::STYLE_SOLID);
    FBrush->CreateHandle(BrushColor);
    FBrush->Select(dc);
    dc.SetROP2(R2_COPYPEN);
    dc.SetTextColor(uint32_t(BackColor));
}

void TDateItem::FreeTools()
{
    FBrush->FreeHandle();
    FPen->FreeHandle();
}
