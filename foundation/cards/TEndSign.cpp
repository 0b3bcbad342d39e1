/*
 * Works out and draws the mark at the end of a leader. CalcGeometry turns the kind and sizes into
 * millimetre points and, through AddPoints, into pixels; CreateHandles then picks outline or fill
 * for the kind, and Paint reads the points back in the order they were laid. All three depend on
 * FKind, so a new kind has to be fitted into them together. The brush is not stored and follows
 * the pen's colour.
 */
#include "foundation/cards/TEndSign.h"

#include "platform/canvas/CanvasConstants.h"

#include <vector>

const TMObjectClass& TEndSign::StaticClass()
{
    static const TMClassImpl<TEndSign, MetaClass> cls("TEndSign", &TMGraphObject::StaticClass());
    return cls;
}

TEndSign::TEndSign(TMObject* owner, const MetaClass& cls) : TMGraphObject(owner, cls)
{
    // Strokes of a mark end square with the leader's point, not rounded
    // past it.
    Pen()->SetEndCap(0);
    Pen()->SetJoin(1);
}

void TEndSign::SetKind(uint8_t value) { ChangeField(FKind, value); }
void TEndSign::SetSize(double value) { ChangeField(FSize, value); }
void TEndSign::SetArrowLength(double value) { ChangeField(FArrowLength, value); }
void TEndSign::SetNotch(double value) { ChangeField(FNotch, value); }
void TEndSign::SetRotate(bool value) { ChangeField(FRotate, uint8_t(value ? 1 : 0)); }

void TEndSign::SetDimensions(double size, double arrowLength, double notch)
{
    FSize = size;
    FArrowLength = arrowLength;
    FNotch = notch;
    MarkModified();
}

void TEndSign::SetColor(int32_t value)
{
    // Both parts are compared, because a brush that differs from the pen must still be set when
    // the pen already has the colour.
    if (Pen()->Color() == value && Brush()->Color() == value)
        return;
    Pen()->SetColor(value);
    Brush()->SetColor(value);
    MarkModified();
}

int32_t TEndSign::GetColor() const
{
    return Pen()->Color();
}

bool TEndSign::CalcGeometry(TMDrawInfo& info)
{
    // The zero is written into the caller's record and stays there after the mark is drawn.
    if (!Rotate())
        info.Angle = 0;
    const double h = FSize / 2;
    const double l = FArrowLength;
    std::vector<MMPoint> points;
    // Marks other than arrows are centred on the anchor; arrows have their tip at it and run back
    // along negative x. With size 2, length 3 and notch 0.2 the notched arrow is (-3, -1), (0, 0),
    // (-3, 1), (-2.4, 0).
    switch (FKind) {
    case KIND_CIRCLE:
        // The box of the circle: a circle is never turned.
        info.Angle = 0;
        points = {{-h, -h}, {h, h}};
        break;
    case KIND_DIAMOND: points = {{-h, 0}, {0, h}, {h, 0}, {0, -h}}; break;
    case KIND_CROSS: points = {{-h, 0}, {h, 0}, {0, -h}, {0, h}}; break;
    case KIND_OBLIQUE_CROSS: points = {{-h, -h}, {h, h}, {-h, h}, {h, -h}}; break;
    case KIND_SLASH_RIGHT: points = {{-h, h}, {h, -h}}; break;
    case KIND_SLASH_LEFT: points = {{-h, -h}, {h, h}}; break;
    case KIND_LINE_ARROW:
    case KIND_ARROW: points = {{-l, -h}, {0, 0}, {-l, h}}; break;
    case KIND_NOTCHED_ARROW: points = {{-l, -h}, {0, 0}, {-l, h}, {-l + FNotch * l, 0}}; break;
    default: break;
    }
    // KIND_NONE and a stored kind byte that matches no case end here, and Draw stops before making
    // handles.
    if (points.empty()) {
        info.PixelPoints.clear();
        return false;
    }
    AddPoints(info, points);
    return true;
}

bool TEndSign::CreateHandles(TMDrawInfo& info)
{
    // Strokes need an outline; filled marks are drawn by the brush alone.
    Pen()->SetStyle(FKind >= KIND_CROSS && FKind <= KIND_LINE_ARROW ? 0 : TMPen::STYLE_NONE);
    Brush()->SetStyle(TMBrush::STYLE_SOLID);
    // The styles must be set by now, since the handles are made from them here.
    return TMGraphObject::CreateHandles(info);
}

void TEndSign::Paint(TMDrawInfo& info)
{
    Canvas& dc = *info.DC;
    const std::vector<TPoint>& p = info.PixelPoints;
    auto stroke = [&dc, &p](size_t from) {
        dc.MoveTo(p[from].X, p[from].Y);
        dc.LineTo(p[from + 1].X, p[from + 1].Y);
    };
    SelectionGuard selection(dc);
    Brush()->Select(dc);
    Pen()->Select(dc);
    switch (FKind) {
    case KIND_CIRCLE: dc.Ellipse(p[0].X, p[0].Y, p[1].X, p[1].Y); break;
    case KIND_DIAMOND:
    case KIND_NOTCHED_ARROW: dc.Polygon(std::span(p).first(4)); break;
    case KIND_CROSS:
    case KIND_OBLIQUE_CROSS:
        // The points of a cross are two separate strokes, 0 to 1 and 2 to 3.
        stroke(0);
        stroke(2);
        break;
    case KIND_SLASH_RIGHT:
    case KIND_SLASH_LEFT: stroke(0); break;
    case KIND_LINE_ARROW: dc.Polyline(std::span(p).first(3)); break;
    case KIND_ARROW: dc.Polygon(std::span(p).first(3)); break;
    default: break;
    }
}

void TEndSign::AfterLoad()
{
    // The brush was not in the stream, so without this it would keep the colour it had before
    // loading.
    Brush()->SetColor(Pen()->Color());
}

int32_t TEndSign::GetFieldsSize() const
{
    return TMGraphObject::GetFieldsSize() + 26;
}

bool TEndSign::ReadFields(TMBlockCursor& cursor)
{
    // The chain stops at the first read that returns true, so the fields after it keep the values
    // they had.
    return TMGraphObject::ReadFields(cursor) || ReadValue(cursor, FKind) || ReadValue(cursor, FSize) ||
           ReadValue(cursor, FArrowLength) || ReadValue(cursor, FNotch) || ReadValue(cursor, FRotate);
}

void TEndSign::WriteFields(TMBlockCursor& cursor)
{
    TMGraphObject::WriteFields(cursor);
    WriteValue(cursor, FKind);
    WriteValue(cursor, FSize);
    WriteValue(cursor, FArrowLength);
    WriteValue(cursor, FNotch);
    WriteValue(cursor, FRotate);
}

void TEndSign::Assign(TMObject* source)
{
    TMGraphObject::Assign(source);
    if (auto* sign = dynamic_cast<TEndSign*>(source)) {
        FKind = sign->FKind;
        FSize = sign->FSize;
        FArrowLength = sign->FArrowLength;
        FNotch = sign->FNotch;
        FRotate = sign->FRotate;
    }
}
