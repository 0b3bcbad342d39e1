/*
 * Stores a map view as three doubles that must be read in the order written: X, Y, Scale.
 */
#include "mapmodel/map/TMapViewPoint.h"

#include "platform/files/Stream.h"

void TMapViewPoint::SaveToStream(Stream& stream)
{
    stream.WriteDouble(X);
    stream.WriteDouble(Y);
    stream.WriteDouble(Scale);
}

void TMapViewPoint::LoadFromStream(Stream& stream)
{
    X = stream.ReadDouble();
    Y = stream.ReadDouble();
    Scale = stream.ReadDouble();
}
