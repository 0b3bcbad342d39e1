#pragma once
// A segment of a sign from (x1, y1) to (x2, y2), in mm. Header block: the
// 42 bytes of TPointItem, then x1, y1, x2, y2 (doubles at 42, 50, 58, 66).

#include "foundation/styleitems/TPointItem.h"

class TPILine : public TPointItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1201;

    explicit TPILine(TObject* owner = nullptr) : TPILine(owner, LIST_CODE, 1, "Отрезок") {}

    void DrawBody(TDrawInfo& info) override;
    double GetX(int i) const override;
    double GetY(int i) const override;
    void SetX(int i, double value) override;
    void SetY(int i, double value) override;
    int PointCount() const override { return 2; }
    void CalcBounds() override;
    void Translate(double dx, double dy) override;
    void ScaleBy(double k) override;
    void Rotate(double degrees) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 74; }

    double x1 = -1;
    double y1 = 0;
    double x2 = 1;
    double y2 = 0;

protected:
    TPILine(TObject* owner, uint16_t listCode, uint8_t piType, const char* name)
        : TPointItem(owner, listCode, piType, name)
    {
    }
};
