#pragma once
// Sign and line elements keep their pen's end cap and join in bits of their
// Stat word; neither bit set means the round cap and the mitre join, the
// pen's defaults (0 flat / bevel, 1 round / mitre, 2 square / round).

#include <cstdint>

namespace ElementPenFlags {

constexpr uint32_t CAP_FLAT = 0x10000;
constexpr uint32_t CAP_SQUARE = 0x20000;
constexpr uint32_t JOIN_BEVEL = 0x40000;
constexpr uint32_t JOIN_ROUND = 0x80000;

inline uint8_t EndCap(uint32_t stat)
{
    return (stat & CAP_FLAT) ? 0 : (stat & CAP_SQUARE) ? 2 : 1;
}

inline uint8_t Join(uint32_t stat)
{
    return (stat & JOIN_BEVEL) ? 0 : (stat & JOIN_ROUND) ? 2 : 1;
}

// The Stat word with the cap (or join) replaced.
inline uint32_t WithEndCap(uint32_t stat, uint8_t value)
{
    stat &= ~(CAP_FLAT | CAP_SQUARE);
    return value == 0 ? stat | CAP_FLAT : value == 2 ? stat | CAP_SQUARE : stat;
}

inline uint32_t WithJoin(uint32_t stat, uint8_t value)
{
    stat &= ~(JOIN_BEVEL | JOIN_ROUND);
    return value == 0 ? stat | JOIN_BEVEL : value == 2 ? stat | JOIN_ROUND : stat;
}

// What a thematic colour replaces: 0 the line, 1 the fill, 2 both; kept in
// two Stat bits that contour, line and sign elements share.
constexpr uint32_t OVERRIDE_LINE = 0x100;
constexpr uint32_t OVERRIDE_FILL = 0x200;

inline uint8_t OverrideTarget(uint32_t stat)
{
    return (stat & OVERRIDE_LINE) ? 0 : (stat & OVERRIDE_FILL) ? 1 : 2;
}

inline uint32_t WithOverrideTarget(uint32_t stat, uint8_t value)
{
    stat &= ~(OVERRIDE_LINE | OVERRIDE_FILL);
    return value == 0 ? stat | OVERRIDE_LINE : value == 1 ? stat | OVERRIDE_FILL : stat;
}

} // namespace ElementPenFlags
