/*
 * Guards a fixed colour table against bad indexes and finds the closest entry by scanning the
 * whole table.
 */
#include "platform/canvas/ColorPalette.h"

uint32_t ColorPalette::Entry(int index) const
{
    if (index < 0 || index >= SIZE)
        return 0;
    return FEntries[static_cast<size_t>(index)];
}

void ColorPalette::SetEntry(int index, uint32_t color)
{
    if (index < 0 || index >= SIZE)
        return;
    FEntries[static_cast<size_t>(index)] = color & 0x00FFFFFF;
}

int ColorPalette::NearestIndex(uint32_t color) const
{
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    int best = 0;
    // -1 means nothing has been compared yet, so entry 0 is taken whatever its distance.
    int bestDistance = -1;
    for (int i = 0; i < SIZE; ++i) {
        uint32_t e = FEntries[static_cast<size_t>(i)];
        int dr = channel(e, 0) - channel(color, 0);
        int dg = channel(e, 8) - channel(color, 8);
        int db = channel(e, 16) - channel(color, 16);
        // The largest sum is 3 * 255 * 255 = 195075, which fits an int.
        int d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
