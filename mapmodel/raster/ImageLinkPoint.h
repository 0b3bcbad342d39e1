#pragma once
// A link point of a picture layer (28 bytes): map X (north) and Y (east) of
// the point, the picture column and row it falls on, and a reserved int32
// kept as read.

#include <cstdint>

class Stream;

struct ImageLinkPoint {
    static constexpr int STORED_SIZE = 28;

    double MapX = 0;
    double MapY = 0;
    int32_t PixelX = 0;
    int32_t PixelY = 0;
    int32_t Reserved = 0;

    void Read(Stream& stream);
    void Write(Stream& stream) const;
};
