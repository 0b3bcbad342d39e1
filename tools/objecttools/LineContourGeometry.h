#pragma once
// The geometry of the contour built along a line or contour: the result's
// vertices from the source's and the options. The contour tools give the
// full construction (sides, mitred and filleted corners, outline only);
// until then this builds the strip of the options' width centred on the
// source, one side forward and the other back, and reads no other option.

class TEditObj;
struct TLineContourParams;

// `result` receives the ring (map units) after its own vertices; the
// source needs at least two vertices, else nothing is added.
void BuildContourAlongLine(const TLineContourParams& params, const TEditObj& source, TEditObj& result);
