#pragma once
// The outline of a data card (class code 516): a rectangle, an ellipse or a
// star (a regular polygon when Depth is 0), centred on the record's origin
// and turned by its own angle, with an optional shadow to the side. It has a
// pen and a brush, stored, and a shadow pen and brush of its own that are
// made for each drawing and not stored.
//
// Stored fields after the M-object part (68 bytes): Kind u8, Width f64,
// Height f64, Depth f64, Rotate u8, Angle f64 (radians), RayCount i32,
// a reserved f64, ShadowType u8, ShadowX f64, ShadowY f64 (mm), a reserved
// u8, ShadowColor i32. Then the pen and brush records.

#include "foundation/cards/TMGraphObject.h"

#include <memory>
#include <vector>

class TMShape : public TMGraphObject {
public:
    explicit TMShape(TMObject* owner) : TMShape(owner, static_cast<const MetaClass&>(StaticClass())) {}
    ~TMShape() override;

    class MetaClass : public TMGraphObject::MetaClass {
    public:
        using TMGraphObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 516; }
        bool ClassHasPen() const override { return true; }
        bool ClassHasBrush() const override { return true; }
    };
    static const TMObjectClass& StaticClass();

    static constexpr uint8_t KIND_RECTANGLE = 0;
    static constexpr uint8_t KIND_ELLIPSE = 1;
    static constexpr uint8_t KIND_STAR = 2;
    static constexpr uint8_t KIND_NONE = 3;
    static constexpr uint8_t SHADOW_NONE = 0;
    static constexpr uint8_t SHADOW_SIDE = 1;
    // The range RayCount is kept in, whatever a file or a caller gives.
    // Fewer than 3 corners make no area (0 would also divide the circle by
    // zero); past one ray per degree a star on a card of a few centimetres
    // is a filled ellipse, and a count read from a damaged file must not
    // size the outline (2 points a ray) by billions.
    static constexpr int32_t MIN_RAY_COUNT = 3;
    static constexpr int32_t MAX_RAY_COUNT = 360;

    uint8_t Kind() const { return FKind; }
    // Millimetres.
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }
    // The star's inner radius as a fraction of the outer; 0 for a polygon.
    double Depth() const { return FDepth; }
    // Whether the own angle adds to the record's instead of replacing it.
    bool Rotate() const { return FRotate != 0; }
    // Radians.
    double Angle() const { return FAngle; }
    int32_t RayCount() const { return FRayCount; }
    double ReservedDouble() const { return FReservedDouble; }
    uint8_t ShadowType() const { return FShadowType; }
    double ShadowX() const { return FShadowX; }
    double ShadowY() const { return FShadowY; }
    uint8_t ReservedByte() const { return FReservedByte; }
    int32_t ShadowColor() const { return FShadowColor; }
    // The pixel offset of the shadow computed by the last CalcGeometry.
    TPoint ShadowOffset() const { return FShadowOffset; }

    // Each marks the shape modified on a real change.
    void SetKind(uint8_t value);
    void SetWidth(double value);
    void SetHeight(double value);
    void SetDepth(double value);
    // Always marks the shape modified.
    void SetDimensions(double width, double height, double depth);
    void SetRotate(bool value);
    void SetAngle(double value);
    // Clamped to MIN_RAY_COUNT..MAX_RAY_COUNT.
    void SetRayCount(int32_t value);
    void SetShadowType(uint8_t value);
    void SetShadowX(double value);
    void SetShadowY(double value);
    void SetShadowColor(int32_t value);
    void SetReservedDouble(double value);
    void SetReservedByte(uint8_t value);

    TMPen* ShadowPen() const { return FShadowPen.get(); }
    TMBrush* ShadowBrush() const { return FShadowBrush.get(); }

    bool CalcGeometry(TMDrawInfo& info) override;
    bool CreateHandles(TMDrawInfo& info) override;
    void Paint(TMDrawInfo& info) override;
    void FreeHandles() override;

    int32_t GetFieldsSize() const override;
    // A ray count outside the range is clamped (see MIN_RAY_COUNT); the
    // clamped value is what a later save writes.
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    // Also every stored field.
    void Assign(TMObject* source) override;

protected:
    TMShape(TMObject* owner, const MetaClass& cls);

private:
    void DrawOutline(Canvas& dc, const std::vector<TPoint>& points, int dx, int dy) const;

    uint8_t FKind = KIND_RECTANGLE;
    double FWidth = 10;
    double FHeight = 10;
    double FDepth = 0.8;
    // Kept as stored: any non-zero byte adds the angles.
    uint8_t FRotate = 1;
    double FAngle = 0;
    int32_t FRayCount = 4;
    double FReservedDouble = 0;
    uint8_t FShadowType = SHADOW_SIDE;
    double FShadowX = 1;
    double FShadowY = 1;
    uint8_t FReservedByte = 0;
    int32_t FShadowColor = 0;

    // Not stored.
    std::unique_ptr<TMPen> FShadowPen;
    std::unique_ptr<TMBrush> FShadowBrush;
    TPoint FShadowOffset;
};
