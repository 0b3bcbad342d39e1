#pragma once
// A rectangle of a sign with opposite corners (x1, y1) and (x2, y2), stored
// as a segment. Its own angle (degrees) lives only in memory: Rotate turns
// it, a load leaves it 0.

#include "foundation/styleitems/TPILine.h"

class TPIRect : public TPILine {
public:
    static constexpr uint16_t LIST_CODE = 0x1204;

    explicit TPIRect(TObject* owner = nullptr);

    void DrawBody(TDrawInfo& info) override;
    // Points: (x1, y1), (x2, y1), (x2, y2), (x1, y2).
    double GetX(int i) const override;
    double GetY(int i) const override;
    void SetX(int i, double value) override;
    void SetY(int i, double value) override;
    int PointCount() const override { return 4; }
    // Only the own angle turns.
    void Rotate(double degrees) override;

    double OwnAngle() const { return FOwnAngle; }

private:
    double FOwnAngle = 0;
};
