/*
 * Converts one block record between memory and its stream form, field by field in a fixed order,
 * so both methods must change together.
 */
#include "mapmodel/raster/TRastrBlockRec.h"

#include "platform/files/Stream.h"

TRastrBlockRec TRastrBlockRec::ReadFrom(Stream& stream)
{
    TRastrBlockRec rec;
    rec.Width = stream.ReadI32();
    rec.Height = stream.ReadI32();
    rec.BitsPerPixel = stream.ReadI32();
    rec.Date = stream.ReadDouble();
    rec.Offset = stream.ReadI32();
    rec.Size = stream.ReadI32();
    rec.Compression = stream.ReadU16();
    // Kept as read, so that writing the record back preserves these two bytes.
    rec.Reserved = stream.ReadU16();
    return rec;
}

void TRastrBlockRec::WriteTo(Stream& stream) const
{
    stream.WriteI32(Width);
    stream.WriteI32(Height);
    stream.WriteI32(BitsPerPixel);
    stream.WriteDouble(Date);
    stream.WriteI32(Offset);
    stream.WriteI32(Size);
    stream.WriteU16(Compression);
    stream.WriteU16(Reserved);
}
