#pragma once
// The base of the primitives a sign variant (TFSSymbol) draws: segments,
// polylines, polygons, rectangles, ellipses, arcs, sectors, texts and
// references to other signs. Coordinates are millimetres on paper from the
// sign's anchor, x to the right and y downwards.
//
// Header block (42 bytes here, the classes append their own fields):
//   0 21 Name (length byte + 20 characters)   21 1 PIType
//   22 4 LineColor   26 4 FonColor   30 8 LineWidth (mm)   38 4 Stat
//
// Stat: bit 0 filled; 0x100 / 0x200 the override colour replaces LineColor /
// FonColor; 0x10000 / 0x20000 flat / square end cap (else round); 0x40000 /
// 0x80000 bevel / round join (else miter).
//
// Tools (pen, brush, font) exist between CreateTools (or CreateToolsColored)
// and FreeTools; the primitive owns them.

#include "foundation/persistence/TObjectList.h"

#include "platform/canvas/TPoint.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Canvas;
class TDrawInfo;
class TFSSymbol;
class TMBrush;
class TMFont;
class TMPen;

// A point turned by angle a (radians): x' = x cos a - y sin a,
// y' = x sin a + y cos a (clockwise on the device for a > 0).
inline double RotateX(double x, double y, double a)
{
    return x * std::cos(a) - y * std::sin(a);
}
inline double RotateY(double x, double y, double a)
{
    return x * std::sin(a) + y * std::cos(a);
}

class TPointItem : public TObjectList {
public:
    static constexpr uint16_t LIST_CODE = 0x1200;
    static constexpr int NAME_CAPACITY = 20;
    static constexpr uint32_t STAT_FILLED = 0x1;
    // Widths up to this many millimetres make no pen.
    static constexpr double MIN_LINE_WIDTH = 0.005;

    explicit TPointItem(TObject* owner = nullptr) : TPointItem(owner, LIST_CODE, 0, "") {}
    ~TPointItem() override;

    // Draws with the prepared tools (base: nothing).
    virtual void DrawBody(TDrawInfo& info);
    // Tools for one drawing with the override colour (-1 = none).
    virtual void CreateToolsColored(int32_t color, double pixelsPerMM);
    // The pen and brush, or the stock null ones.
    virtual void SelectTools(Canvas& dc);
    virtual void CreateTools(double pixelsPerMM);
    virtual void FreeTools();
    // The editable points; other indices read 0 and write nothing.
    virtual double GetX(int i) const;
    virtual double GetY(int i) const;
    virtual void SetX(int i, double value);
    virtual void SetY(int i, double value);
    virtual int PointCount() const { return 0; }
    virtual void CalcBounds() {}
    // About the sign's anchor; each sets Modified.
    virtual void Translate(double dx, double dy);
    virtual void ScaleBy(double k);
    virtual void Rotate(double degrees);

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 42; }

    // Cap 0 flat, 1 round, 2 square; join 0 bevel, 1 miter, 2 round. The
    // setters answer the previous value.
    uint8_t GetEndCap() const;
    uint8_t SetEndCap(uint8_t value);
    uint8_t GetJoin() const;
    uint8_t SetJoin(uint8_t value);
    // 0 the line colour, 1 the fill colour, 2 none.
    uint8_t GetOverrideTarget() const;
    void SetOverrideTarget(uint8_t value);

    const std::string& Name() const { return FName; }
    void SetName(std::string_view value);
    uint8_t PIType() const { return FPIType; }
    int32_t LineColor() const { return FLineColor; }
    void SetLineColor(int32_t value);
    int32_t FonColor() const { return FFonColor; }
    void SetFonColor(int32_t value);
    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double value);
    uint32_t Stat() const { return FStat; }
    void SetStat(uint32_t value);
    double XMin() const { return FXMin; }
    double YMin() const { return FYMin; }
    double XMax() const { return FXMax; }
    double YMax() const { return FYMax; }

    // The tools of the last CreateTools; null when none.
    TMPen* Pen() const { return FPen.get(); }
    TMBrush* Brush() const { return FBrush.get(); }
    TMFont* Font() const { return FFont.get(); }

    // The sign variant holding the primitive, or null.
    TFSSymbol* Variant() const;

protected:
    TPointItem(TObject* owner, uint16_t listCode, uint8_t piType, const char* name);

    // (x, y) in mm to device pixels: turned by angle when |angle| is above
    // the threshold, scaled by the densities and moved to the origin.
    static TPoint MapPoint(const TDrawInfo& info, double angle, double x, double y, double threshold = 0.001);

    std::string FName;
    uint8_t FPIType;
    int32_t FLineColor = 0;
    int32_t FFonColor = 0xFFFFFF;
    double FLineWidth = 0.1;
    uint32_t FStat = 0;
    double FXMin = 0;
    double FYMin = 0;
    double FXMax = 0;
    double FYMax = 0;

    std::unique_ptr<TMPen> FPen;
    std::unique_ptr<TMBrush> FBrush;
    std::unique_ptr<TMFont> FFont;
};
