/*
 * Writes and reads one point as a record of 32 + 5 × 8 + 4 = 76 bytes. Both methods must keep the
 * same fields, order and widths, or points already saved become unreadable.
 */
#include "mapmodel/layers/TLayerGeoPoint.h"

#include "platform/files/Stream.h"

void TLayerGeoPoint::SaveToStream(Stream& stream)
{
    stream.WriteShortString(Name, GEO_POINT_NAME_STORED);
    stream.WriteDouble(X);
    stream.WriteDouble(Y);
    stream.WriteDouble(Height);
    stream.WriteDouble(Value1);
    stream.WriteDouble(Value2);
    stream.WriteI32(Value3);
}

void TLayerGeoPoint::LoadFromStream(Stream& stream)
{
    Name = stream.ReadShortString(GEO_POINT_NAME_STORED);
    X = stream.ReadDouble();
    Y = stream.ReadDouble();
    Height = stream.ReadDouble();
    Value1 = stream.ReadDouble();
    Value2 = stream.ReadDouble();
    Value3 = stream.ReadI32();
}
