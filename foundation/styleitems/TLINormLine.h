#pragma once
// A solid stroke along the line, or parallel to it at Offset millimetres
// (the sign chooses the side, as TLinePoints::OffsetLine does).
// Header block (46 bytes): the 38 bytes of TLineItem, then 38 Offset.

#include "foundation/styleitems/TLineItem.h"

class TFSSymbol;
class TLinePoints;
struct TPoint;

class TLINormLine : public TLineItem {
public:
    // Offsets up to this many millimetres draw on the line itself.
    static constexpr double MIN_OFFSET = 0.01;

    explicit TLINormLine(TObject* owner = nullptr) : TLINormLine(owner, LIST_CODE, 1, "Сплошная линия") {}

    void Draw(TDrawInfo& info) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 46; }

    double Offset = 0; // mm

protected:
    using TLineItem::TLineItem;

    // The pixel line of the gap, step and vertex elements into the shared
    // buffer: the rounded points, or, with an offset, one point per vertex
    // moved sideways by Offset x pixelsPerMM (mitred: the distance grows by
    // 1 / cos of half the turn).
    void FillOffsetBuffer(const TLinePoints& points, double pixelsPerMM) const;
    // The sign on a copy of info with its origin at p and its angle replaced
    // by angle (radians).
    static void DrawSignAt(TFSSymbol& sign, const TDrawInfo& info, TPoint p, double angle);
};

// Pixels a sign drawn at a point can reach from it: its bounds (as last
// computed) and offset at the densities it is drawn with, turned any way,
// with room for pen widths and text reaching past the computed bounds.
double SignReachPixels(const TFSSymbol& sign, const TDrawInfo& info);

// Points first..last of a line, rounded, into the shared buffer (which is
// emptied first and grows as needed).
void RoundIntoStyleBuffer(const TLinePoints& points, int first, int last);
