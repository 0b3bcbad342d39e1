/*
 * Converts a font description to and from its fixed-size stored record. Both methods go through
 * the fields in the same order, so a change to one must be mirrored in the other, or stored
 * records load into the wrong fields.
 */
#include "platform/canvas/LogFont.h"

#include "platform/core/CodePage.h"
#include "platform/files/Stream.h"

#include <array>

LogFont LogFont::ReadFrom(Stream& stream)
{
    LogFont f;
    f.Height = stream.ReadI32();
    f.Width = stream.ReadI32();
    f.Escapement = stream.ReadI32();
    f.Orientation = stream.ReadI32();
    f.Weight = stream.ReadI32();
    f.Italic = stream.ReadU8();
    f.Underline = stream.ReadU8();
    f.StrikeOut = stream.ReadU8();
    f.CharSet = stream.ReadU8();
    f.OutPrecision = stream.ReadU8();
    f.ClipPrecision = stream.ReadU8();
    f.Quality = stream.ReadU8();
    f.PitchAndFamily = stream.ReadU8();
    std::array<char, FACE_SIZE> face{};
    stream.ReadBuffer(face.data(), face.size());
    // The scan is bounded by the array, so a name that fills all 32 bytes without a zero is taken
    // whole.
    size_t length = 0;
    while (length < face.size() && face[length] != '\0')
        ++length;
    f.FaceName = BytesToUtf8(std::string_view(face.data(), length), CodePage::Ansi);
    return f;
}

void LogFont::WriteTo(Stream& stream) const
{
    stream.WriteI32(Height);
    stream.WriteI32(Width);
    stream.WriteI32(Escapement);
    stream.WriteI32(Orientation);
    stream.WriteI32(Weight);
    stream.WriteU8(Italic);
    stream.WriteU8(Underline);
    stream.WriteU8(StrikeOut);
    stream.WriteU8(CharSet);
    stream.WriteU8(OutPrecision);
    stream.WriteU8(ClipPrecision);
    stream.WriteU8(Quality);
    stream.WriteU8(PitchAndFamily);
    std::string bytes = Utf8ToBytes(FaceName, CodePage::Ansi);
    // The cut comes after the conversion because the limit counts stored bytes: a 40-byte name
    // keeps 31, and the last byte of the zero-filled array ends it.
    if (bytes.size() > FACE_SIZE - 1)
        bytes.resize(FACE_SIZE - 1);
    std::array<char, FACE_SIZE> face{};
    bytes.copy(face.data(), bytes.size());
    stream.WriteBuffer(face.data(), face.size());
}
