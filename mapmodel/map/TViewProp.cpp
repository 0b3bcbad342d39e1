/*
 * Stores the int32 and then the thirteen bytes, and reads them in the same order.
 */
#include "mapmodel/map/TViewProp.h"

#include "platform/files/Stream.h"

void TViewProp::SaveToStream(Stream& stream)
{
    stream.WriteI32(Value);
    stream.WriteBuffer(Bytes.data(), Bytes.size());
}

void TViewProp::LoadFromStream(Stream& stream)
{
    Value = stream.ReadI32();
    stream.ReadBuffer(Bytes.data(), Bytes.size());
}
