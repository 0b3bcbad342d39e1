#pragma once
// A line point: coordinates with a vertex kind, a tag and a real value.
// Held in memory with natural alignment; in streams it is exactly
// LINE_POINT_SIZE bytes (X, Y, Kind, Tag, Value, little-endian, packed), moved
// field by field by ReadLinePointRec / WriteLinePointRec.

#include <cstdint>

class Stream;

// Vertex kinds: 1 auxiliary point the system inserted, 2 ordinary vertex,
// 3 first point of a drawn piece, 4 last point of a drawn piece. The polygon
// intersection reuses the byte as its own classification (0 outside, 2 inside,
// 3 on a vertex of the other polygon).
enum : uint8_t {
    KIND_AUXILIARY = 1,
    KIND_VERTEX = 2,
    KIND_PIECE_START = 3,
    KIND_PIECE_END = 4,
};

struct TLinePointRec {
    double X = 0;
    double Y = 0;
    uint8_t Kind = 0;
    int32_t Tag = 0;
    double Value = 0;
    friend bool operator==(const TLinePointRec&, const TLinePointRec&) = default;
};

constexpr int LINE_POINT_SIZE = 29;

TLinePointRec ReadLinePointRec(Stream& s);
void WriteLinePointRec(Stream& s, const TLinePointRec& p);
