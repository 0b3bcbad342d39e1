#include "foundation/cards/TCarrier.h"

#include "platform/core/Numbers.h"

#include <cmath>
#include <cstdlib>

const TMObjectClass& TCarrier::StaticClass()
{
    static const TMClassImpl<TCarrier, MetaClass> cls("TCarrier", &TMGraphObject::StaticClass());
    return cls;
}

TCarrier::TCarrier(TMObject* owner, const MetaClass& cls)
    : TMGraphObject(owner, cls), FLinkLine(std::make_unique<TMLine>(this)),
      FShelfLine(std::make_unique<TMLine>(this)), FEndSign(std::make_unique<TEndSign>(this))
{
}

TCarrier::~TCarrier() = default;

void TCarrier::SetOutputMode(uint8_t value) { ChangeField(FOutputMode, value); }
void TCarrier::SetLength(double value) { ChangeField(FLength, value); }
void TCarrier::SetAutoLength(bool value) { ChangeField(FAutoLength, uint8_t(value ? 1 : 0)); }

namespace {

// On a copy: the line overwrites the outline of the record it draws with.
void DrawLine(TMLine& line, const TMDrawInfo& info, TPoint from, TPoint to)
{
    TMDrawInfo copy = info;
    copy.OriginX = from.X;
    copy.OriginY = from.Y;
    // Caller's pixels may lie far off the device: no int32 overflow.
    copy.ExtentX = RoundClamped(double(to.X) - from.X);
    copy.ExtentY = RoundClamped(double(to.Y) - from.Y);
    line.Draw(copy);
}

} // namespace

void TCarrier::Paint(TMDrawInfo& info)
{
    if (info.PixelPoints.size() < 3)
        return;
    // Taken first: the elements change the outline of the records they draw
    // with.
    const TPoint object = info.PixelPoints[0];
    const TPoint shelfStart = info.PixelPoints[1];
    const TPoint shelfEnd = info.PixelPoints[2];
    if (FShelfLine->GetVisible())
        DrawLine(*FShelfLine, info, shelfStart, shelfEnd);
    // A leader nearly along an axis would be hidden under the shelf or the
    // card's edge: only the shelf is drawn then.
    const int64_t dx = int64_t(object.X) - shelfStart.X;
    const int64_t dy = int64_t(object.Y) - shelfStart.Y;
    if (std::llabs(dx) <= 1 || std::llabs(dy) <= 1)
        return;
    if (FLinkLine->GetVisible())
        DrawLine(*FLinkLine, info, object, shelfStart);
    if (FEndSign->Kind() != TEndSign::KIND_NONE) {
        TMDrawInfo mark = info;
        mark.OriginX = object.X;
        mark.OriginY = object.Y;
        // From the shelf towards the object, in screen pixels (y down); a
        // vertical leader would give +pi/2 when the object lies lower.
        mark.Angle = std::atan2(double(dy), double(dx));
        FEndSign->Draw(mark);
    }
}

bool TCarrier::GetModified() const
{
    return TMGraphObject::GetModified() || FLinkLine->GetModified() || FShelfLine->GetModified() ||
           FEndSign->GetModified();
}

void TCarrier::SetModified(bool value)
{
    TMGraphObject::SetModified(value);
    FLinkLine->SetModified(value);
    FShelfLine->SetModified(value);
    FEndSign->SetModified(value);
}

int32_t TCarrier::GetFieldsSize() const
{
    return TMGraphObject::GetFieldsSize() + 10;
}

bool TCarrier::ReadFields(TMBlockCursor& cursor)
{
    return TMGraphObject::ReadFields(cursor) || ReadValue(cursor, FOutputMode) || ReadValue(cursor, FLength) ||
           ReadValue(cursor, FAutoLength);
}

void TCarrier::WriteFields(TMBlockCursor& cursor)
{
    TMGraphObject::WriteFields(cursor);
    WriteValue(cursor, FOutputMode);
    WriteValue(cursor, FLength);
    WriteValue(cursor, FAutoLength);
}

void TCarrier::WriteSubItems(Stream& stream)
{
    TMGraphObject::WriteSubItems(stream);
    FLinkLine->SaveToStream(stream);
    FShelfLine->SaveToStream(stream);
    FEndSign->SaveToStream(stream);
}

void TCarrier::ReadSubItems(Stream& stream)
{
    TMGraphObject::ReadSubItems(stream);
    FLinkLine->LoadFromStream(stream, true);
    FShelfLine->LoadFromStream(stream, true);
    FEndSign->LoadFromStream(stream, true);
}

void TCarrier::Assign(TMObject* source)
{
    TMGraphObject::Assign(source);
    if (auto* carrier = dynamic_cast<TCarrier*>(source)) {
        FLinkLine->Assign(carrier->FLinkLine.get());
        FShelfLine->Assign(carrier->FShelfLine.get());
        FEndSign->Assign(carrier->FEndSign.get());
        FOutputMode = carrier->FOutputMode;
        FLength = carrier->FLength;
    }
}
