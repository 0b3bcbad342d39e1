#pragma once
// An integer extent in device pixels (text extents, bitmap sizes).

#include <cstdint>

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};
