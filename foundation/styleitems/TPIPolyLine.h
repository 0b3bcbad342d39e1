#pragma once
// An open polyline of a sign; its points (mm) are the items, each a
// TDoublePoint stored as int32 16 and the 16-byte block x, y. Header block:
// the 42 bytes of TPointItem.

#include "foundation/styleitems/TPointItem.h"

#include <vector>

class TDoublePoint;

class TPIPolyLine : public TPointItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1202;

    explicit TPIPolyLine(TObject* owner = nullptr) : TPIPolyLine(owner, LIST_CODE, 2, "Линия") {}

    // Appends a point.
    void AddPoint(double x, double y);
    TDoublePoint* Point(int i) const;

    void DrawBody(TDrawInfo& info) override;
    double GetX(int i) const override;
    double GetY(int i) const override;
    void SetX(int i, double value) override;
    void SetY(int i, double value) override;
    int PointCount() const override { return Count(); }
    // Unchanged without points.
    void CalcBounds() override;
    void Translate(double dx, double dy) override;
    void ScaleBy(double k) override;
    void Rotate(double degrees) override;

    std::unique_ptr<TObject> NewItem() override;

protected:
    TPIPolyLine(TObject* owner, uint16_t listCode, uint8_t piType, const char* name)
        : TPointItem(owner, listCode, piType, name)
    {
    }

    // The points mapped to the device, empty when there are none.
    std::vector<TPoint> DevicePoints(const TDrawInfo& info) const;
};
