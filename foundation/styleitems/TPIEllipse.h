#pragma once
// An ellipse of a sign: centre (x, y), horizontal radius r1 and vertical
// radius r2, in mm. Its axes stay parallel to the device axes; a drawing
// angle only moves the centre. Header block: the 42 bytes of TPointItem,
// then x, y, r1, r2 (doubles at 42, 50, 58, 66).

#include "foundation/styleitems/TPointItem.h"

class TPIEllipse : public TPointItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1205;

    explicit TPIEllipse(TObject* owner = nullptr) : TPIEllipse(owner, LIST_CODE, 5, "Эллипс") {}

    void DrawBody(TDrawInfo& info) override;
    // Points: (x, y), (r1, r2).
    double GetX(int i) const override;
    double GetY(int i) const override;
    void SetX(int i, double value) override;
    void SetY(int i, double value) override;
    int PointCount() const override { return 2; }
    // The box grown by half the line width.
    void CalcBounds() override;
    void Translate(double dx, double dy) override;
    void ScaleBy(double k) override;
    void Rotate(double degrees) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 74; }

    double x = 0;
    double y = 0;
    double r1 = 1;
    double r2 = 1;

protected:
    TPIEllipse(TObject* owner, uint16_t listCode, uint8_t piType, const char* name)
        : TPointItem(owner, listCode, piType, name)
    {
    }

    // The bounding box on the device and the (turned) centre in mm.
    struct Box {
        int Left, Top, Right, Bottom;
        double CX, CY;
        bool Turned;
    };
    Box DeviceBox(const TDrawInfo& info) const;
};
