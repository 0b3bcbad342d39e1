/*
 * Builds the captions and hints for one object under edit, without touching a label.
 * MakeObjectStatusTexts picks the branch by the object's kind: OutlineTexts handles contours and
 * lines with their current vertex and segment, PlacedTexts handles texts, signs and notes that
 * have one base point and an angle. Both fill the same result, and a member they do not set stays
 * without a value, which differs from an empty string: the first keeps the label's old text, the
 * second erases it.
 */
#include "app/mainwindow/ObjectStatusTexts.h"

#include "app/shell/TVorlanCfg.h"
#include "foundation/persistence/StUtils.h"
#include "mapmodel/map/MapGeometry.h"
#include "mapmodel/store/EditVertex.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/TextUtils.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

void Set(StatusLabelText& label, const std::string& caption)
{
    label.Caption = caption;
}

void Set(StatusLabelText& label, const std::string& caption, const std::string& hint)
{
    label.Caption = caption;
    label.Hint = hint;
}

std::string SegmentLengthText(double length)
{
    // The format pads to nine places and TrimLeft takes the padding off again: 12.5 gives "12.50".
    return TrimLeft(Format("%9.2f", length));
}

void OutlineTexts(const ObjectStatusInput& input, ObjectStatusTexts& t)
{
    const TEditObj& obj = *input.Obj;
    t.Points.Hint = "текущая точка";
    const int n = obj.Count();
    const int current = obj.Current();
    // The current index can lie outside the list, for instance when the outline has no vertices,
    // and GetX and GetY must not be asked for it then.
    const bool hasCurrent = current >= 0 && current < n;
    if (!hasCurrent) {
        Set(t.Points, "всего: " + std::to_string(n));
        Set(t.ObjectKoord, "");
        Set(t.Text1, "");
        Set(t.Text2, "");
        Set(t.Text3, "");
    } else {
        const TDblPoint vertex{obj.GetX(current), obj.GetY(current)};
        Set(t.Points, std::to_string(current + 1) + " из " + std::to_string(n));
        Set(t.ObjectKoord, PointCoordText(vertex.X, vertex.Y));

        if (input.SelectMode == smEdit && (input.RubberState == 1 || input.RubberState == 2)) {
            double length = 0;
            double direction = 0;
            PointDistanceDirection(vertex, input.RubberCursor, length, direction);
            double deviation = 0;
            // Without a previous vertex there is nothing to turn from, and the deviation is shown
            // as 0.
            if (const EditVertex* prev = obj.GetPrevPoint()) {
                double prevLength = 0;
                double prevDirection = 0;
                PointDistanceDirection(TDblPoint{prev->X, prev->Y}, vertex, prevLength, prevDirection);
                deviation = TurnDeviation(direction, prevDirection);
            }
            Set(t.Text1, " " + SegmentLengthText(length) + "м. ", "длина нового сегмента");
            Set(t.Text2, DegMinText(direction), "направление нового сегмента");
            Set(t.Text3, DegMinText(deviation), "отклонение нового сегмента");
        } else if (input.SelectMode == smEdit && input.RubberState == 3) {
            // At the first vertex there may be no previous one; the segment labels are then left
            // alone rather than emptied.
            if (const EditVertex* prev = obj.GetPrevPoint()) {
                double length = 0;
                double direction = 0;
                PointDistanceDirection(TDblPoint{prev->X, prev->Y}, vertex, length, direction);
                Set(t.Text1, SegmentLengthText(length) + " м.", "длина текущего сегмента");
                Set(t.Text2, DegMinText(direction), "направление текущего сегмента");
            }
        }
    }

    t.Perimetr.Caption = Format("%.2f", obj.GetPerimeter()) + " м";
    if (obj.Kind() == EDIT_CONTOUR) {
        t.Perimetr.Hint = "периметр контура";
        // The sign of the area is dropped for display.
        Set(t.Square, FormatArea(true, std::fabs(obj.GetArea()), input.AreaInHectares), "площадь контура");
    } else {
        t.Perimetr.Hint = "длина линии";
    }
}

void PlacedTexts(const ObjectStatusInput& input, ObjectStatusTexts& t)
{
    const TEditObj& obj = *input.Obj;
    // A note hangs on its own anchor, while a text or a sign stands at its base point.
    const TDblPoint base = obj.Kind() == EDIT_NOTE ? obj.Note().Anchor : obj.Points().Base;
    Set(t.ObjectKoord, PointCoordText(base.X, base.Y));
    double angle = 0;
    if (obj.Kind() == EDIT_TEXT || obj.Kind() == EDIT_NOTE) {
        Set(t.Text1, obj.Text(), "текст");
        angle = obj.GetTextAngle();
    } else {
        Set(t.Text1, " " + std::to_string(obj.SignNumber()), "код стиля");
        angle = obj.SignAngle();
    }
    Set(t.Points, DegMinText(angle), "угол наклона");
    // Hints are emptied too, because these labels may still carry the segment hints of an outline
    // shown before.
    for (StatusLabelText* label : {&t.Square, &t.Perimetr, &t.Text2, &t.Text3})
        Set(*label, "", "");
}

} // namespace

std::string PointCoordText(double x, double y)
{
    return Format("%.2f", x) + " : " + Format("%.2f", y);
}

double TurnDeviation(double direction, double previousDirection)
{
    double deviation = direction - previousDirection;
    // An infinite value would keep the loops below running forever, since adding 2π does not
    // change it.
    if (!std::isfinite(deviation))
        return 0;
    // Both directions lie in 0..2π, so at most one step either way is needed.
    while (deviation > PI)
        deviation -= 2 * PI;
    // With the new direction at 10 degrees and the previous at 350 the difference is -340, and one
    // step makes it 20. Exactly -π becomes π, so a reversal has a single value.
    while (deviation <= -PI)
        deviation += 2 * PI;
    return deviation;
}

ObjectStatusTexts MakeObjectStatusTexts(const ObjectStatusInput& input)
{
    ObjectStatusTexts t;
    if (!input.Obj) {
        Set(t.Object, " n/a");
        for (StatusLabelText* label : {&t.ObjectKoord, &t.Text1, &t.Text2, &t.Text3, &t.Points, &t.Square, &t.Perimetr})
            Set(*label, "");
        return t;
    }
    const TEditObj& obj = *input.Obj;
    // An object that has no kind yet changes the name label only, unlike a null object, which
    // empties the captions of the others as well.
    if (obj.Kind() == EDIT_NONE) {
        Set(t.Object, " n/a");
        return t;
    }
    Set(t.Object, obj.GetKindName());
    switch (obj.Kind()) {
    case EDIT_CONTOUR:
    case EDIT_LINE: OutlineTexts(input, t); break;
    case EDIT_TEXT:
    case EDIT_SIGN:
    case EDIT_CONV_SIGN:
    case EDIT_NOTE: PlacedTexts(input, t); break;
    default: break;
    }
    return t;
}
