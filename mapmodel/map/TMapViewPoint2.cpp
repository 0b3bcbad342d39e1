/*
 * Adds the Valid flag as an int32 after the base class's three doubles, in both directions.
 */
#include "mapmodel/map/TMapViewPoint2.h"

#include "platform/files/Stream.h"

void TMapViewPoint2::SaveToStream(Stream& stream)
{
    TMapViewPoint::SaveToStream(stream);
    stream.WriteI32(Valid);
}

void TMapViewPoint2::LoadFromStream(Stream& stream)
{
    TMapViewPoint::LoadFromStream(stream);
    Valid = stream.ReadI32();
}
