/*
 * Holds a sign as a list of primitives and draws it with its own turn, offsets and scale. Loading
 * and saving rest on two paired tables, one giving the stored code of an item and one making an
 * item from a code, and on a header packed and unpacked in one field order. Draw works on a copy
 * of the context, while the preview moves the origin of the context it is given, then measures,
 * makes tools, draws and frees. The loops pass over items that are not TPointItem.
 */
#include "foundation/styles/TFSSymbol.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/styleitems/TPIArc.h"
#include "foundation/styleitems/TPIEllipse.h"
#include "foundation/styleitems/TPILine.h"
#include "foundation/styleitems/TPIPolyLine.h"
#include "foundation/styleitems/TPIPolygon.h"
#include "foundation/styleitems/TPIRect.h"
#include "foundation/styleitems/TPIReference.h"
#include "foundation/styleitems/TPISector.h"
#include "foundation/styleitems/TPIText.h"

#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <typeinfo>

TFSSymbol::TFSSymbol(TObject* owner) : TFSItem(owner)
{
    SetListCode(LIST_CODE);
    FCodeMode = 1;
    FSaveType = KIND_SYMBOL;
    FScale = 1000.0;
}

// Compares the exact dynamic class, which a cast would not do. The numbers must stay paired with
// CreateItemByCode, or a saved drawing comes back as other primitives.
int32_t TFSSymbol::ItemClassCode(const TObject& item) const
{
    const std::type_info& type = typeid(item);
    if (type == typeid(TPILine))
        return 0;
    if (type == typeid(TPIPolyLine))
        return 1;
    if (type == typeid(TPIRect))
        return 2;
    if (type == typeid(TPIPolygon))
        return 3;
    if (type == typeid(TPIEllipse))
        return 4;
    if (type == typeid(TPIArc))
        return 5;
    if (type == typeid(TPISector))
        return 6;
    if (type == typeid(TPIText))
        return 7;
    if (type == typeid(TPIReference))
        return 8;
    return 0;
}

std::unique_ptr<TObject> TFSSymbol::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    switch (code) {
    case 0:
        return std::make_unique<TPILine>(owner);
    case 1:
        return std::make_unique<TPIPolyLine>(owner);
    case 2:
        return std::make_unique<TPIRect>(owner);
    case 3:
        return std::make_unique<TPIPolygon>(owner);
    case 4:
        return std::make_unique<TPIEllipse>(owner);
    case 5:
        return std::make_unique<TPIArc>(owner);
    case 6:
        return std::make_unique<TPISector>(owner);
    case 7:
        return std::make_unique<TPIText>(owner);
    case 8:
        return std::make_unique<TPIReference>(owner);
    default:
        return nullptr;
    }
}

std::string TFSSymbol::GetCaption() const
{
    return Format("1:%.0f", FScale);
}

void TFSSymbol::UnpackHeader()
{
    TFSItem::UnpackHeader();
    // A block cut within the inherited fields has fewer than 8 bytes left.
    if (GetValue(Angle) || GetValue(OffsetX) || GetValue(OffsetY))
        return;
    GetValue(FFormatByte);
}

// The order must match UnpackHeader; 18 inherited bytes, three doubles and one byte make the 43 of
// HeaderSize.
void TFSSymbol::PackHeader()
{
    TFSItem::PackHeader();
    PutValue(Angle);
    PutValue(OffsetX);
    PutValue(OffsetY);
    PutValue(FFormatByte);
}

TPointItem* TFSSymbol::GetPrimitive(int index) const
{
    return dynamic_cast<TPointItem*>(Items(index));
}

void TFSSymbol::Draw(const TDrawInfo& info)
{
    if (!info.DC)
        return;
    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    // Scaling comes before the offsets, which are turned into pixels with the density of the copy.
    if (GetScaleDependent() && FScale > 0)
        copy.ScaleToStyle(FScale);
    copy.Angle = info.Angle + Angle;
    // An OffsetX of 2 mm at 4 pixels per mm moves the origin by 8 pixels, whatever the angle.
    copy.OriginX = RoundToInt(OffsetX * copy.PixelsPerMMX) + info.OriginX;
    copy.OriginY = RoundToInt(OffsetY * copy.PixelsPerMMY) + info.OriginY;
    for (const std::unique_ptr<TObject>& item : FItems) {
        auto* primitive = dynamic_cast<TPointItem*>(item.get());
        if (!primitive)
            continue;
        // Draw makes tools but does not call FreeTools itself; DrawPreview does so once the
        // drawing is over.
        primitive->CreateToolsColored(copy.Color, copy.LinePixelsPerMM);
        primitive->SelectTools(*copy.DC);
        primitive->DrawBody(copy);
    }
}

void TFSSymbol::CreateTools(double pixelsPerMM)
{
    for (const std::unique_ptr<TObject>& item : FItems)
        if (auto* primitive = dynamic_cast<TPointItem*>(item.get()))
            primitive->CreateTools(pixelsPerMM);
}

void TFSSymbol::FreeTools()
{
    for (const std::unique_ptr<TObject>& item : FItems)
        if (auto* primitive = dynamic_cast<TPointItem*>(item.get()))
            primitive->FreeTools();
}

void TFSSymbol::CalcBounds()
{
    bool first = true;
    for (const std::unique_ptr<TObject>& item : FItems) {
        auto* primitive = dynamic_cast<TPointItem*>(item.get());
        if (!primitive)
            continue;
        primitive->CalcBounds();
        // The first primitive sets the box outright, because starting from the zeros or from an
        // earlier result would stretch it. Spans 2..5 and 4..9 in x give 2..9, not 0..9.
        if (first) {
            XMin = primitive->XMin();
            YMin = primitive->YMin();
            XMax = primitive->XMax();
            YMax = primitive->YMax();
            first = false;
            continue;
        }
        XMin = std::min(XMin, primitive->XMin());
        YMin = std::min(YMin, primitive->YMin());
        XMax = std::max(XMax, primitive->XMax());
        YMax = std::max(YMax, primitive->YMax());
    }
}

void TFSSymbol::Translate(double dx, double dy)
{
    for (const std::unique_ptr<TObject>& item : FItems)
        if (auto* primitive = dynamic_cast<TPointItem*>(item.get()))
            primitive->Translate(dx, dy);
}

int32_t TFSSymbol::GetOwnerCod() const
{
    // The cast gives null for no owner and for an owner of another class alike, and both yield 0.
    auto* owner = dynamic_cast<TFSItem*>(Owner());
    return owner ? owner->Cod() : 0;
}

void TFSSymbol::DrawPreview(TDrawInfo& info, bool framed)
{
    TFSItem::DrawPreview(info, framed);
    if (!info.DC)
        return;
    // Integer middle: edges at 10 and 31 give 20.
    info.OriginX = (info.Rect.Left + info.Rect.Right) / 2;
    info.OriginY = (info.Rect.Top + info.Rect.Bottom) / 2;
    CalcBounds();
    // Declared before CreateTools, so tools made before a failure there are freed too. The
    // destructor runs after the restore calls below, since a GDI object must not be deleted while
    // it is selected.
    struct FreeOnExit {
        TFSSymbol& Symbol;
        ~FreeOnExit() { Symbol.FreeTools(); }
    } freeTools{*this};
    CreateTools(info.PixelsPerMMX);
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    try {
        Draw(info);
    } catch (...) {
        RestoreGdiObjects(*info.DC, saved);
        throw;
    }
    RestoreGdiObjects(*info.DC, saved);
}
