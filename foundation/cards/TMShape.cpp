/*
 * Draws a rectangle, ellipse or star with an optional shadow, and stores its settings.
 * CalcGeometry computes the pixel outline and also the shadow's pixel offset, kept in
 * FShadowOffset for Paint. CreateHandles sets up the shadow's pen and brush anew from the shape,
 * and Paint lays the outline down once for the shadow and once for the shape. The shadow's pen and
 * brush are therefore not copied by Assign; FShadowColor is.
 */
#include "foundation/cards/TMShape.h"

#include "foundation/drawing/MObjectHelpers.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

const TMObjectClass& TMShape::StaticClass()
{
    static const TMClassImpl<TMShape, MetaClass> cls("TMShape", &TMGraphObject::StaticClass());
    return cls;
}

TMShape::TMShape(TMObject* owner, const MetaClass& cls)
    : TMGraphObject(owner, cls), FShadowPen(std::make_unique<TMPen>(this)),
      FShadowBrush(std::make_unique<TMBrush>(this))
{
    Pen()->SetColor(0);
    Brush()->SetColor(0xFFFFFF);
}

TMShape::~TMShape() = default;

void TMShape::SetKind(uint8_t value) { ChangeField(FKind, value); }
void TMShape::SetWidth(double value) { ChangeField(FWidth, value); }
void TMShape::SetHeight(double value) { ChangeField(FHeight, value); }
void TMShape::SetDepth(double value) { ChangeField(FDepth, value); }
void TMShape::SetRotate(bool value) { ChangeField(FRotate, uint8_t(value ? 1 : 0)); }
void TMShape::SetAngle(double value) { ChangeField(FAngle, value); }
void TMShape::SetShadowType(uint8_t value) { ChangeField(FShadowType, value); }
void TMShape::SetShadowX(double value) { ChangeField(FShadowX, value); }
void TMShape::SetShadowY(double value) { ChangeField(FShadowY, value); }
void TMShape::SetShadowColor(int32_t value) { ChangeField(FShadowColor, value); }
void TMShape::SetReservedDouble(double value) { ChangeField(FReservedDouble, value); }
void TMShape::SetReservedByte(uint8_t value) { ChangeField(FReservedByte, value); }

void TMShape::SetRayCount(int32_t value)
{
    // Clamped before the comparison: a value beyond a limit that is already set changes nothing
    // and does not mark the shape.
    ChangeField(FRayCount, std::clamp(value, MIN_RAY_COUNT, MAX_RAY_COUNT));
}

void TMShape::SetDimensions(double width, double height, double depth)
{
    FWidth = width;
    FHeight = height;
    FDepth = depth;
    MarkModified();
}

bool TMShape::CalcGeometry(TMDrawInfo& info)
{
    // Cleared first, so the offset of an earlier Draw does not outlive a shadow that was switched
    // off.
    FShadowOffset = {};
    // With the caller's angle 0.5 and FAngle 0.25 the shape turns by 0.75 when Rotate is on, else
    // by 0.25. The result replaces the caller's angle in the record.
    info.Angle = Rotate() ? info.Angle + FAngle : FAngle;
    const double w = FWidth / 2;
    const double h = FHeight / 2;
    std::vector<MMPoint> points;
    switch (FKind) {
    case KIND_RECTANGLE: points = {{-w, -h}, {-w, h}, {w, h}, {w, -h}}; break;
    case KIND_ELLIPSE:
        // The box of the ellipse: the canvas draws ellipses unturned.
        info.Angle = 0;
        points = {{-w, -h}, {w, h}};
        break;
    case KIND_STAR: {
        const double step = 2 * std::numbers::pi / FRayCount;
        if (FDepth != 0) {
            // For a regular polygon of radius 1, cos(step / 2) is the distance from the centre to
            // the middle of an edge, so depth 1 leaves the edges straight and a smaller positive
            // depth pulls the inner points in. Five rays give cos 36 degrees, about 0.81; depth
            // 0.5 then puts the inner points at about 0.4 of the half sizes.
            const double inner = FDepth * std::cos(step / 2);
            for (int32_t i = 0; i < FRayCount; ++i) {
                points.push_back({w * std::cos(i * step), h * std::sin(i * step)});
                points.push_back({w * inner * std::cos((i + 0.5) * step), h * inner * std::sin((i + 0.5) * step)});
            }
        } else {
            // Depth 0 adds no inner points: the tips alone form a plain polygon.
            for (int32_t i = 0; i < FRayCount; ++i)
                points.push_back({w * std::cos(i * step), h * std::sin(i * step)});
        }
        break;
    }
    default: break;
    }
    if (points.empty()) {
        info.PixelPoints.clear();
        return false;
    }
    AddPoints(info, points);
    if (FShadowType != SHADOW_NONE) {
        MMPoint offset{FShadowX, FShadowY};
        // The offset turns with the shape; an ellipse has angle 0 by now, so its shadow keeps its
        // direction. An offset of (2, 1) mm under a quarter turn becomes (-1, 2), or (-4, 8) at 4
        // pixels per mm.
        RotatePoints({&offset, 1}, info.Angle);
        FShadowOffset = {MMToPixels(offset.X, info.PixelsPerMM), MMToPixels(offset.Y, info.PixelsPerMM)};
    }
    return true;
}

bool TMShape::CreateHandles(TMDrawInfo& info)
{
    if (!TMGraphObject::CreateHandles(info))
        return false;
    if (FShadowType != SHADOW_NONE) {
        FShadowPen->Assign(Pen());
        // Has to follow Assign, which brings over the settings of the shape's pen, its colour
        // among them.
        FShadowPen->SetColor(FShadowColor);
        FShadowBrush->SetColor(FShadowColor);
        FShadowPen->CreateHandle(info.Color, info.PixelsPerMM);
        FShadowBrush->CreateHandle(info.Color);
    }
    return true;
}

void TMShape::DrawOutline(Canvas& dc, const std::vector<TPoint>& points, int dx, int dy) const
{
    // Summed in doubles and clamped: a far shadow must not wrap around.
    auto shift = [dx, dy](TPoint p) {
        return TPoint{RoundClamped(double(p.X) + dx), RoundClamped(double(p.Y) + dy)};
    };
    // The two points are opposite corners of the ellipse's box, not an outline to join up.
    if (FKind == KIND_ELLIPSE) {
        TPoint a = shift(points[0]);
        TPoint b = shift(points[1]);
        dc.Ellipse(a.X, a.Y, b.X, b.Y);
        return;
    }
    std::vector<TPoint> shifted;
    shifted.reserve(points.size());
    for (TPoint p : points)
        shifted.push_back(shift(p));
    dc.Polygon(shifted);
}

void TMShape::Paint(TMDrawInfo& info)
{
    Canvas& dc = *info.DC;
    SelectionGuard selection(dc);
    // The shadow goes first so that the shape lies over it where they overlap.
    if (FShadowType == SHADOW_SIDE) {
        FShadowPen->Select(dc);
        FShadowBrush->Select(dc);
        DrawOutline(dc, info.PixelPoints, FShadowOffset.X, FShadowOffset.Y);
    }
    Pen()->Select(dc);
    Brush()->Select(dc);
    DrawOutline(dc, info.PixelPoints, 0, 0);
}

void TMShape::FreeHandles()
{
    TMGraphObject::FreeHandles();
    // The base frees only its own parts. Draw comes here after a failure too, when these handles
    // may not have been made.
    FShadowPen->FreeHandle();
    FShadowBrush->FreeHandle();
}

int32_t TMShape::GetFieldsSize() const
{
    // In the order of WriteFields: 1 + 8 + 8 + 8 + 1 + 8 + 4 + 8 + 1 + 8 + 8 + 1 + 4 bytes.
    return TMGraphObject::GetFieldsSize() + 68;
}

bool TMShape::ReadFields(TMBlockCursor& cursor)
{
    bool shortRecord = TMGraphObject::ReadFields(cursor) || ReadValue(cursor, FKind) || ReadValue(cursor, FWidth) ||
                       ReadValue(cursor, FHeight) || ReadValue(cursor, FDepth) || ReadValue(cursor, FRotate) ||
                       ReadValue(cursor, FAngle) || ReadValue(cursor, FRayCount) ||
                       ReadValue(cursor, FReservedDouble) || ReadValue(cursor, FShadowType) ||
                       ReadValue(cursor, FShadowX) || ReadValue(cursor, FShadowY) ||
                       ReadValue(cursor, FReservedByte) || ReadValue(cursor, FShadowColor);
    // Done for a short record too: the count may come from a file, and CalcGeometry divides by it
    // and loops up to it.
    FRayCount = std::clamp(FRayCount, MIN_RAY_COUNT, MAX_RAY_COUNT);
    return shortRecord;
}

void TMShape::WriteFields(TMBlockCursor& cursor)
{
    TMGraphObject::WriteFields(cursor);
    // Order and widths must match ReadFields, and their sum GetFieldsSize.
    WriteValue(cursor, FKind);
    WriteValue(cursor, FWidth);
    WriteValue(cursor, FHeight);
    WriteValue(cursor, FDepth);
    WriteValue(cursor, FRotate);
    WriteValue(cursor, FAngle);
    WriteValue(cursor, FRayCount);
    WriteValue(cursor, FReservedDouble);
    WriteValue(cursor, FShadowType);
    WriteValue(cursor, FShadowX);
    WriteValue(cursor, FShadowY);
    WriteValue(cursor, FReservedByte);
    WriteValue(cursor, FShadowColor);
}

void TMShape::Assign(TMObject* source)
{
    TMGraphObject::Assign(source);
    if (auto* shape = dynamic_cast<TMShape*>(source)) {
        FKind = shape->FKind;
        FWidth = shape->FWidth;
        FHeight = shape->FHeight;
        FDepth = shape->FDepth;
        FRotate = shape->FRotate;
        FAngle = shape->FAngle;
        FRayCount = shape->FRayCount;
        FReservedDouble = shape->FReservedDouble;
        FShadowType = shape->FShadowType;
        FShadowX = shape->FShadowX;
        FShadowY = shape->FShadowY;
        FReservedByte = shape->FReservedByte;
        FShadowColor = shape->FShadowColor;
    }
}
