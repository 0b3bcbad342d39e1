#include "mapmodel/notes/NoteLeaderLine.h"

#include "foundation/drawing/TMPen.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/files/Stream.h"

void NoteLeaderLine::Read(Stream& stream)
{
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

uint32_t NoteLeaderLine::GdiPenStyle() const
{
    // The stored styles 0..5 are the GDI pen styles PS_SOLID..PS_NULL.
    return PenStyle <= PS_NULL ? uint32_t(PenStyle) : PS_SOLID;
}

int NoteLeaderLine::Rop2() const
{
    // The pen modes of the drawing objects, in the same order.
    return TMPen::ModeToRop2(PenMode);
}
