#pragma once
// The leader line of a callout-note layer as its settings record stores it
// (12 bytes): colour (uint32, 0x00BBGGRR), pen style (byte: 0 solid, 1 dash,
// 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none), one padding byte, width (uint16,
// hundredths of the map unit), pen mode (byte: index into the raster-operation
// table of pen modes), three padding bytes. The padding is kept as read.

#include <array>
#include <cstdint>

class Stream;

struct NoteLeaderLine {
    static constexpr int STORED_SIZE = 12;

    uint32_t Color = 0;
    uint8_t PenStyle = 0;
    uint8_t Padding1 = 0;
    uint16_t Width = 50;
    // 4: copy pen.
    uint8_t PenMode = 4;
    std::array<uint8_t, 3> Padding2{};

    void Read(Stream& stream);
    void Write(Stream& stream) const;

    // The stored bytes come from the map file as they are: a style past 5 is
    // drawn solid and a mode past 15 as copy pen, never used as an index.
    uint32_t GdiPenStyle() const;
    int Rop2() const;
};
