/*
 * Reads and writes the leader line's record field by field, in the same order both ways. The
 * padding is kept as read, so a loaded record is saved with its spare bytes unchanged.
 */
#include "mapmodel/NoteLeaderLine.h"

#include "platform/Stream.h"

void NoteLeaderLine::Read(Stream& stream)
{
    // Asks for the whole record before the first field is assigned.
    stream.Require(STORED_SIZE);
    Color = stream.ReadU32();
    PenStyle = stream.ReadU8();
    Padding1 = stream.ReadU8();
    Width = stream.ReadU16();
    PenMode = stream.ReadU8();
    stream.ReadBuffer(Padding2.data(), Padding2.size());
}

void NoteLeaderLine::Write(Stream& stream) const
{
    stream.WriteU32(Color);
    stream.WriteU8(PenStyle);
    stream.WriteU8(Padding1);
    stream.WriteU16(Width);
    stream.WriteU8(PenMode);
    stream.WriteBuffer(Padding2.data(), Padding2.size());
}
