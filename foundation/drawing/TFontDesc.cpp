/*
 * Reads and writes the font description record field by field; both methods must keep the same
 * order and widths.
 */
#include "foundation/drawing/TFontDesc.h"

#include "platform/files/Stream.h"

#include <cstring>

TFontDesc TFontDesc::ReadFrom(Stream& stream)
{
    // The reads below add up to this size: 130 + 2 + 1 + 3 + 4 + 4 + 1 + 3 = 148.
    stream.Require(STORED_SIZE);
    TFontDesc desc;
    uint8_t padding[3];
    desc.FontName = stream.ReadShortString(NAME_CAPACITY);
    desc.FontHeight = stream.ReadI16();
    desc.FontStyle = stream.ReadU8();
    // Consumed so that ColorText is read from offset 136.
    stream.ReadBuffer(padding, sizeof padding);
    desc.ColorText = stream.ReadI32();
    desc.ColorFon = stream.ReadI32();
    desc.fTrans = stream.ReadU8();
    stream.ReadBuffer(padding, sizeof padding);
    return desc;
}

void TFontDesc::WriteTo(Stream& stream) const
{
    const uint8_t padding[3] = {0, 0, 0};
    stream.WriteShortString(FontName, NAME_CAPACITY);
    stream.WriteI16(FontHeight);
    stream.WriteU8(FontStyle);
    stream.WriteBuffer(padding, sizeof padding);
    stream.WriteI32(ColorText);
    stream.WriteI32(ColorFon);
    stream.WriteU8(fTrans);
    stream.WriteBuffer(padding, sizeof padding);
}

const TFontDesc& DefaultFontDesc()
{
    static const TFontDesc desc{"Arial", 10, 0, 0, 0xFFFFFF, 1};
    return desc;
}
