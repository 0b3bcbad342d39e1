/*
 * Turns stored pen properties into a canvas pen and puts it on a canvas. The setters only alter
 * fields and mark the object modified; CreateHandle drops the previous pen and builds one from the
 * fields, and Select calls it first when no pen has been made. Select also remembers the canvas,
 * so that FreeHandle can later take the pen out of it. Reading and writing go through the block
 * cursor in one fixed field order.
 */
#include "foundation/drawing/TMPen.h"

#include "foundation/drawing/DrawHelpers.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"

#include <algorithm>

const TMObjectClass& TMPen::StaticClass()
{
    // Built on the first call, which also builds the parent class first, so the order in which
    // source files are initialised does not matter.
    static const TMClassImpl<TMPen, MetaClass> cls("TMPen", &TMObject::StaticClass());
    return cls;
}

TMPen::TMPen(TMObject* owner, const TMObjectClass& cls)
    : TMObject(owner, cls), FHandle(CanvasPen::StockBlack()), FPixelsPerMM(ScreenPixelsPerInch() / 25.4)
{
}

TMPen::~TMPen()
{
    FreeHandle();
}

int TMPen::ModeToRop2(uint8_t mode)
{
    // Mode indices in the order the pen editor lists the operations.
    static constexpr int ROP2[16] = {R2_BLACK,       R2_WHITE,       R2_NOP,     R2_NOT,
                                     R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                     R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,    R2_NOTMERGEPEN,
                                     R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,      R2_NOTXORPEN};
    // Mode can come unchecked from a stream or a PenRec, so the index is tested before the table
    // is read.
    return mode < 16 ? ROP2[mode] : R2_COPYPEN;
}

namespace {
template <class T>
void Change(TMObject& object, T& field, T value)
{
    if (field == value)
        return;
    field = value;
    object.MarkModified();
}
} // namespace

void TMPen::SetColor(int32_t value) { Change(*this, FColor, value); }
void TMPen::SetStyle(uint8_t value) { Change(*this, FStyle, value); }
void TMPen::SetEndCap(uint8_t value) { Change(*this, FEndCap, value); }
void TMPen::SetJoin(uint8_t value) { Change(*this, FJoin, value); }
void TMPen::SetMode(uint8_t value) { Change(*this, FMode, value); }

void TMPen::SetWidth(int32_t value)
{
    // Exactly one of the two widths is in force: a negative FWidth sends CreateHandle to FWidthMM,
    // so each width setter switches the other off.
    Change(*this, FWidth, value);
    Change(*this, FWidthMM, -1.0);
}

void TMPen::SetWidthMM(double value)
{
    Change(*this, FWidthMM, value);
    Change(*this, FWidth, int32_t(-1));
}

void TMPen::CreateHandle(int32_t callerColor, double pixelsPerMM)
{
    FreeHandle();
    FPixelsPerMM = pixelsPerMM > 0 ? pixelsPerMM : ScreenPixelsPerInch() / 25.4;
    int width = FWidth;
    // With 0.5 mm at 4 pixels per mm the width is 2; 0.1 mm rounds to 0 and is raised to 1.
    if (width < 0)
        width = std::max(1, RoundToInt(FWidthMM * FPixelsPerMM));

    // FCreated stays false on this path, so each Select comes back here and picks up a changed
    // style or visibility.
    if (FStyle == STYLE_NONE || !GetVisible()) {
        FHandle = CanvasPen::StockNull();
        FStock = true;
        return;
    }
    uint32_t color = uint32_t(FColor == -1 ? callerColor : FColor);
    PenHandle pen;
    bool stock = false;
    // A stored width of 0 draws one pixel wide, as the platform's pens do.
    if (width <= 1) {
        if (FStyle == 0) {
            // The commonest pens make no object of their own.
            if (color == 0x000000) {
                pen = CanvasPen::StockBlack();
                stock = true;
            } else if (color == 0xFFFFFF) {
                pen = CanvasPen::StockWhite();
                stock = true;
            } else {
                pen = CanvasPen::Create(PS_SOLID, 1, color);
            }
        } else if (FStyle <= 4) {
            pen = CanvasPen::Create(FStyle, 1, color);
        }
    } else {
        // End cap and join take effect only for these wider pens. A style outside 1 to 4 is drawn
        // solid here.
        uint32_t flags = PS_GEOMETRIC | (FStyle >= 1 && FStyle <= 4 ? FStyle : PS_SOLID);
        flags |= FEndCap == 1 ? PS_ENDCAP_ROUND : FEndCap == 2 ? PS_ENDCAP_SQUARE : PS_ENDCAP_FLAT;
        flags |= FJoin == 1 ? PS_JOIN_MITER : FJoin == 2 ? PS_JOIN_ROUND : PS_JOIN_BEVEL;
        pen = CanvasPen::CreateExt(flags, width, color);
    }
    // Also reached with an empty pen when a thin line has a style above 5. The old handle is
    // already gone, so after the exception Handle() is null and the next Select tries again.
    if (!pen)
        throw Exception("Error create PEN handle");
    FHandle = std::move(pen);
    FStock = stock;
    FCreated = true;
}

PenHandle TMPen::Select(Canvas& dc)
{
    // The stock black pen a new object starts with stands for "nothing made
    // yet": the first selection makes the pen of the object's own colour.
    if (!FHandle || !FCreated)
        CreateHandle(FColor, ScreenPixelsPerInch() / 25.4);
    // Only the latest canvas is remembered, and weakly, so the pen does not keep it alive.
    FSelectedDC = dc.WeakRef();
    PenHandle old = dc.SelectPen(FHandle);
    dc.SetROP2(ModeToRop2(FMode));
    return old;
}

void TMPen::FreeHandle()
{
    if (FHandle && !FStock) {
        // Taken out only where it is still selected: whatever the canvas
        // has selected since stays.
        if (auto dc = FSelectedDC.lock())
            if ((*dc)->Pen() == FHandle)
                (*dc)->SelectPen(CanvasPen::StockNull());
    }
    FHandle.reset();
    FSelectedDC.reset();
    FStock = false;
    FCreated = false;
}

void TMPen::AssignPenRec(const PenRec& rec)
{
    FreeHandle();
    SetColor(rec.Color);
    SetStyle(uint8_t(rec.StyleWidth & 0xFF));
    // Shifted as unsigned so that a width with its top bit set does not turn negative: 0x00030001
    // gives style 1 and width 3.
    SetWidth(int32_t(uint32_t(rec.StyleWidth) >> 16));
    SetMode(uint8_t(rec.Mode));
}

int32_t TMPen::GetFieldsSize() const
{
    // Two 4-byte integers, four single bytes and an 8-byte double; this must change together with
    // ReadFields and WriteFields.
    return TMObject::GetFieldsSize() + 20;
}

bool TMPen::ReadFields(TMBlockCursor& cursor)
{
    // The chain stops at the first call that returns true, leaving the later fields as they were.
    return TMObject::ReadFields(cursor) || ReadValue(cursor, FColor) || ReadValue(cursor, FWidth) ||
           ReadValue(cursor, FStyle) || ReadValue(cursor, FEndCap) || ReadValue(cursor, FJoin) ||
           ReadValue(cursor, FMode) || ReadValue(cursor, FWidthMM);
}

void TMPen::WriteFields(TMBlockCursor& cursor)
{
    TMObject::WriteFields(cursor);
    WriteValue(cursor, FColor);
    WriteValue(cursor, FWidth);
    WriteValue(cursor, FStyle);
    WriteValue(cursor, FEndCap);
    WriteValue(cursor, FJoin);
    WriteValue(cursor, FMode);
    WriteValue(cursor, FWidthMM);
}

void TMPen::Assign(TMObject* source)
{
    TMObject::Assign(source);
    if (auto* pen = dynamic_cast<TMPen*>(source)) {
        // Copied directly because SetWidth and SetWidthMM would reset each other's value. The
        // present handle stays until it is next rebuilt.
        FColor = pen->FColor;
        FWidth = pen->FWidth;
        FStyle = pen->FStyle;
        FEndCap = pen->FEndCap;
        FJoin = pen->FJoin;
        FMode = pen->FMode;
        FWidthMM = pen->FWidthMM;
    }
}
