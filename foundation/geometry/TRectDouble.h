#pragma once
// A rectangle in survey coordinates, larger value first in each pair: extents,
// view frames, DXF frames and the bounds tests of the geometry functions.
// An empty extent has its top below its bottom and its right left of its left.

struct TRectDouble {
    double TopX = 0;
    double BottomX = 0;
    double RightY = 0;
    double LeftY = 0;
};
