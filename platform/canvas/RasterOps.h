#pragma once
// Evaluation of the platform's raster operations on packed pixels. Both work
// bit by bit, so any channel order does, as long as all operands share it;
// the results keep 24 bits (the caller keeps the destination's alpha).

#include <cstdint>

// Binary operation R2_* of pen colour p and destination d: bit (2·p + d) of
// (code − 1) is the result.
inline uint32_t ApplyRop2(int rop, uint32_t p, uint32_t d)
{
    uint32_t table = static_cast<uint32_t>(rop - 1);
    uint32_t r = 0;
    if (table & 1)
        r |= ~p & ~d;
    if (table & 2)
        r |= ~p & d;
    if (table & 4)
        r |= p & ~d;
    if (table & 8)
        r |= p & d;
    return r & 0x00FFFFFF;
}

// Ternary operation of pattern p, source s and destination d: bit
// (4·p + 2·s + d) of bits 16..23 of the code is the result.
inline uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t table = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if ((table >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0x00FFFFFF;
}

// Whether the ternary operation reads the pattern, the source or the
// destination: it does when the result changes with that operand.
inline bool Rop3UsesPattern(uint32_t rop)
{
    uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

inline bool Rop3UsesSource(uint32_t rop)
{
    uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}
