#pragma once
// The position of the data card of a line or contour. The six values travel
// to and from the store as the three card points at the end of the outline
// record: the first two as the X and Y of the third-last point, the next two
// of the second-last, the last two of the last point.

#include <array>
#include <cstdint>

class TObjDBViewData {
public:
    // Offset of the card point from the card anchor of the object (the box
    // centre of a contour, the point halfway along a line), hundredths of
    // the map unit.
    int32_t CardDX = 0;
    int32_t CardDY = 0;
    // Offset of the leader end from the card point, hundredths.
    int32_t LeaderDX = 0;
    int32_t LeaderDY = 0;
    // 1e-4 degree.
    int32_t CardAngle = 0;
    // Carried unchanged.
    int32_t Sixth = 0;

    void Reset() { *this = TObjDBViewData(); }
    // The six values in their stored order (X, Y of the third-last card
    // point, then of the second-last, then of the last).
    std::array<int32_t, 6> ToCardPoints() const { return {CardDX, CardDY, LeaderDX, LeaderDY, CardAngle, Sixth}; }
    void FromCardPoints(const std::array<int32_t, 6>& v)
    {
        CardDX = v[0];
        CardDY = v[1];
        LeaderDX = v[2];
        LeaderDY = v[3];
        CardAngle = v[4];
        Sixth = v[5];
    }

    friend bool operator==(const TObjDBViewData&, const TObjDBViewData&) = default;
};
