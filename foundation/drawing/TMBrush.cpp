/*
 * Keeps the canvas brush that belongs to a stored colour and style. Select makes the brush on
 * first use, puts it into a canvas and remembers that canvas by a weak reference, which FreeHandle
 * follows to take the brush out again. FHandle, FStock and FCreated describe one brush and must
 * change together. The setters, Assign and ReadFields touch only stored fields, so a brush already
 * made stays in use until CreateHandle or FreeHandle runs.
 */
#include "foundation/drawing/TMBrush.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Exception.h"

const TMObjectClass& TMBrush::StaticClass()
{
    static const TMClassImpl<TMBrush, MetaClass> cls("TMBrush", &TMObject::StaticClass());
    return cls;
}

TMBrush::TMBrush(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls), FHandle(CanvasBrush::StockBlack())
{
}

TMBrush::~TMBrush()
{
    FreeHandle();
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

void TMBrush::SetColor(int32_t value) { Change(*this, FColor, value); }
void TMBrush::SetStyle(uint8_t value) { Change(*this, FStyle, value); }
void TMBrush::SetReservedByte(uint8_t value) { Change(*this, FReserved, value); }

void TMBrush::CreateHandle(int32_t callerColor)
{
    // The old brush goes first, so when creation raises, the object is left with no handle and the
    // next Select tries again.
    FreeHandle();
    uint32_t color = uint32_t(FColor == -1 ? callerColor : FColor);
    BrushHandle brush;
    bool stock = false;
    if (FStyle == STYLE_CLEAR) {
        brush = CanvasBrush::StockNull();
        stock = true;
    } else if (FStyle == STYLE_SOLID) {
        if (color == 0x000000) {
            brush = CanvasBrush::StockBlack();
            stock = true;
        } else if (color == 0xFFFFFF) {
            brush = CanvasBrush::StockWhite();
            stock = true;
        } else {
            brush = CanvasBrush::CreateSolid(color);
        }
    } else if (FStyle <= 7) {
        // Styles 2..7 are the hatches HS_HORIZONTAL..HS_DIAGCROSS in order.
        brush = CanvasBrush::CreateHatch(FStyle - 2, color);
    }
    if (!brush)
        throw Exception("Error create BRUSH handle");
    FHandle = std::move(brush);
    FStock = stock;
    FCreated = true;
}

BrushHandle TMBrush::Select(Canvas& dc)
{
    // The starting stock black brush has a handle but FCreated is false, so it is replaced here
    // before it can be selected.
    if (!FHandle || !FCreated)
        CreateHandle(FColor);
    FSelectedDC = dc.WeakRef();
    return dc.SelectBrush(FHandle);
}

void TMBrush::FreeHandle()
{
    // Only an own brush is taken out, and only if the canvas still exists and still has it
    // selected; a brush selected since then stays.
    if (FHandle && !FStock) {
        if (auto dc = FSelectedDC.lock())
            if ((*dc)->Brush() == FHandle)
                (*dc)->SelectBrush(CanvasBrush::StockNull());
    }
    FHandle.reset();
    FSelectedDC.reset();
    FStock = false;
    FCreated = false;
}

int32_t TMBrush::GetFieldsSize() const
{
    // Color 4 + Style 1 + ReservedByte 1; change it together with WriteFields.
    return TMObject::GetFieldsSize() + 6;
}

bool TMBrush::ReadFields(TMBlockCursor& cursor)
{
    return TMObject::ReadFields(cursor) || ReadValue(cursor, FColor) || ReadValue(cursor, FStyle) ||
           ReadValue(cursor, FReserved);
}

void TMBrush::WriteFields(TMBlockCursor& cursor)
{
    TMObject::WriteFields(cursor);
    WriteValue(cursor, FColor);
    WriteValue(cursor, FStyle);
    WriteValue(cursor, FReserved);
}

void TMBrush::Assign(TMObject* source)
{
    TMObject::Assign(source);
    if (auto* brush = dynamic_cast<TMBrush*>(source)) {
        FColor = brush->FColor;
        FStyle = brush->FStyle;
        FReserved = brush->FReserved;
    }
}
