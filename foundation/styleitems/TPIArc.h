#pragma once
// An elliptic arc of a sign: the ellipse, and the start point (x3, y3) and
// end point (x4, y4) whose directions from the centre give the radials,
// drawn in the device's arc direction. Header block: the ellipse's 74
// bytes, then x3, y3, x4, y4 (doubles at 74, 82, 90, 98).

#include "foundation/styleitems/TPIEllipse.h"

class TPIArc : public TPIEllipse {
public:
    static constexpr uint16_t LIST_CODE = 0x1207;

    explicit TPIArc(TObject* owner = nullptr) : TPIArc(owner, LIST_CODE, 7, "Дуга") {}

    void DrawBody(TDrawInfo& info) override;
    // Points: (x, y), (r1, r2), (x3, y3), (x4, y4).
    double GetX(int i) const override;
    double GetY(int i) const override;
    void SetX(int i, double value) override;
    void SetY(int i, double value) override;
    int PointCount() const override { return 4; }
    void Translate(double dx, double dy) override;
    void ScaleBy(double k) override;
    void Rotate(double degrees) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 106; }

    double x3 = -20;
    double y3 = 0;
    double x4 = 0;
    double y4 = -20;

protected:
    TPIArc(TObject* owner, uint16_t listCode, uint8_t piType, const char* name)
        : TPIEllipse(owner, listCode, piType, name)
    {
    }

    // The box and the two radial points on the device.
    struct ArcGeometry {
        Box Bounds;
        TPoint Start;
        TPoint End;
    };
    ArcGeometry DeviceArc(const TDrawInfo& info) const;
};
