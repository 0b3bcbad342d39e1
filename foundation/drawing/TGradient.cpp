/*
 * Computes gradient colours and paints them into bitmaps. DrawInRect makes a temporary bitmap of
 * the rectangle's size, FillBitmap gives each column or row of it one colour, and ColorAt turns
 * that line's position between 0 and 1 into the colour.
 */
#include "foundation/drawing/TGradient.h"

#include "foundation/drawing/Colors.h"
#include "foundation/geometry/SurveyGeometry.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"

#include <cmath>
#include <limits>

void TGradient::PackFields()
{
    PutValue(Color1);
    PutValue(Color2);
    PutValue(Angle);
    PutValue(Mode);
}

void TGradient::UnpackFields()
{
    // Same order as PackFields; a true result stops the reading there.
    if (GetValue(Color1) || GetValue(Color2) || GetValue(Angle))
        return;
    GetValue(Mode);
}

uint32_t TGradient::ColorAt(double t) const
{
    // Written as a negation because every ordered comparison with NaN is false: t < 0 would let it
    // through.
    if (!(t >= 0))
        return uint32_t(Color1);
    if (t > 1)
        return uint32_t(Color2);
    // Both curves keep the ends at 0 and 1; a position of 0.5 becomes 0.25 in mode 3 and about
    // 0.71 in mode 4.
    if (Mode == 3)
        t = t * t;
    else if (Mode == 4)
        t = std::sqrt(t);
    uint32_t c1 = uint32_t(Color1), c2 = uint32_t(Color2);
    if (Mode == 5) {
        double h1, s1, v1, h2, s2, v2;
        ColorToHSV(c1, h1, s1, v1);
        ColorToHSV(c2, h2, s2, v2);
        // Hue runs straight from h1 to h2, even where the way round the colour circle would be
        // shorter.
        return HSVToColor(h1 + (h2 - h1) * t, s1 + (s2 - s1) * t, v1 + (v2 - v1) * t);
    }
    // From 200 to 100 at t 0.25, a channel gives 200 - 25 = 175.
    auto channel = [t](int a, int b) { return a + RoundToInt((b - a) * t); };
    return MakeRGB(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
                   channel(GetBValue(c1), GetBValue(c2)));
}

void TGradient::FillBitmap(CanvasBitmap& bitmap) const
{
    QImage& image = bitmap.Image();
    int width = image.width(), height = image.height();
    bool across;
    bool reversed;
    if (SameReal(Angle, 0)) {
        across = true;
        reversed = false;
    } else if (SameReal(Angle, 90)) {
        across = false;
        reversed = false;
    } else if (SameReal(Angle, 180)) {
        across = true;
        reversed = true;
    } else if (SameReal(Angle, 270)) {
        across = false;
        reversed = true;
    } else {
        return;
    }
    // A bitmap one pixel wide (or high) has no span: the position is not a
    // number and takes Color1.
    auto position = [reversed](int i, int n) {
        // Dividing by n - 1 puts the pure colours on both end lines: five lines get 0, 0.25, 0.5,
        // 0.75 and 1.
        double t = n > 1 ? double(i) / (n - 1) : std::numeric_limits<double>::quiet_NaN();
        return reversed ? 1 - t : t;
    };
    int lines = across ? width : height;
    for (int i = 0; i < lines; ++i) {
        QColor color = RgbToQColor(ColorAt(position(i, lines)));
        if (across)
            for (int y = 0; y < height; ++y)
                image.setPixelColor(i, y, color);
        else
            for (int x = 0; x < width; ++x)
                image.setPixelColor(x, i, color);
    }
}

void TGradient::DrawInRect(Canvas& canvas, int left, int top, int right, int bottom) const
{
    // Widened first, since the difference of two ints may overflow an int.
    int64_t width = int64_t(right) - left, height = int64_t(bottom) - top;
    if (width < 2 || height < 2)
        return;
    BitmapHandle bitmap = CanvasBitmap::Create(int(width), int(height), false);
    if (!bitmap)
        return;
    // A new bitmap is white, as the platform's are; at angles the gradient
    // does not draw, that is what shows.
    bitmap->Image().fill(Qt::white);
    FillBitmap(*bitmap);
    canvas.BitBlt(left, top, int(width), int(height), bitmap, 0, 0, SRCCOPY);
}
