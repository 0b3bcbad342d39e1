/*
 * Moves a record field by field, in the same order both ways, so struct padding stays out of the
 * stream: 8+8+1+4+8 = 29 bytes.
 */
#include "foundation/geometry/TLinePointRec.h"

#include "platform/files/Stream.h"

TLinePointRec ReadLinePointRec(Stream& s)
{
    TLinePointRec p;
    p.X = s.ReadDouble();
    p.Y = s.ReadDouble();
    p.Kind = s.ReadU8();
    p.Tag = s.ReadI32();
    p.Value = s.ReadDouble();
    return p;
}

void WriteLinePointRec(Stream& s, const TLinePointRec& p)
{
    s.WriteDouble(p.X);
    s.WriteDouble(p.Y);
    s.WriteU8(p.Kind);
    s.WriteI32(p.Tag);
    s.WriteDouble(p.Value);
}
