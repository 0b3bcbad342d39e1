/*
 * Moves a link point between memory and its stored form; Read and Write must keep the same field
 * order and widths.
 */
#include "mapmodel/raster/ImageLinkPoint.h"

#include "platform/files/Stream.h"

void ImageLinkPoint::Read(Stream& stream)
{
    // Covers the five reads below: 2 × 8 + 3 × 4 = 28 bytes.
    stream.Require(STORED_SIZE);
    MapX = stream.ReadDouble();
    MapY = stream.ReadDouble();
    PixelX = stream.ReadI32();
    PixelY = stream.ReadI32();
    Reserved = stream.ReadI32();
}

void ImageLinkPoint::Write(Stream& stream) const
{
    stream.WriteDouble(MapX);
    stream.WriteDouble(MapY);
    stream.WriteI32(PixelX);
    stream.WriteI32(PixelY);
    stream.WriteI32(Reserved);
}
