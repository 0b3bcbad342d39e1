/*
 * Supplies the common start of each style record and drawing hooks that do nothing unless
 * overridden.
 */
#include "foundation/styles/TMapStyle.h"

#include "platform/files/Stream.h"

void TMapStyle::ApplyToCanvas(Canvas&, double) {}

void TMapStyle::ApplyFill(Canvas&) {}

void TMapStyle::WriteRecord(Stream& stream) const
{
    stream.WriteU16(RECORD_MARK);
    stream.WriteI16(FKind);
    stream.WriteShortString(Name, NAME_CAPACITY);
    stream.WriteU16(Flags);
    stream.WriteI32(Code);
    stream.WriteBuffer(Reserved1.data(), Reserved1.size());
    stream.WriteBuffer(Reserved2.data(), Reserved2.size());
}

void TMapStyle::ReadRecord(Stream& stream)
{
    // The mark and kind are read only to step past them; FKind keeps its value.
    stream.ReadU16();
    stream.ReadI16();
    Name = stream.ReadShortString(NAME_CAPACITY);
    Flags = stream.ReadU16();
    Code = stream.ReadI32();
    // Both reserved blocks are kept, so saving writes them back unchanged.
    stream.ReadBuffer(Reserved1.data(), Reserved1.size());
    stream.ReadBuffer(Reserved2.data(), Reserved2.size());
}
