/*
 * Turns a field's value into a colour and paints the whole scale as a preview. GetColor reads and
 * parses the field's text, then hands a number to ValueToColor, which sorts out the special cases
 * before blending. Fill runs evenly spaced values through the same ValueToColor, so a preview
 * follows the scale type and colours used for the data, and DrawPreview puts a frame around the
 * result.
 */
#include "mapmodel/tables/TDBOformGradient.h"

#include "foundation/drawing/Colors.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/FixedTextField.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasBitmap.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <cmath>
#include <vector>

void TDBOformGradient::LoadFromStream(Stream& stream)
{
    TableName = ReadCutVarText(stream, GRADIENT_NAME_CAPACITY);
    FieldName = ReadCutVarText(stream, GRADIENT_NAME_CAPACITY);
    MinValue = stream.ReadDouble();
    MaxValue = stream.ReadDouble();
    StartColor = stream.ReadI32();
    EndColor = stream.ReadI32();
    // The reserved values take no part in the colouring; they are kept so that saving writes them
    // back unchanged.
    Reserved1 = stream.ReadI32();
    Reserved2 = stream.ReadI32();
    BelowColor = stream.ReadI32();
    AboveColor = stream.ReadI32();
    EmptyColor = stream.ReadI32();
    ErrorColor = stream.ReadI32();
    Scale = stream.ReadU8();
}

void TDBOformGradient::SaveToStream(Stream& stream)
{
    WriteVarText(stream, TableName, GRADIENT_NAME_CAPACITY);
    WriteVarText(stream, FieldName, GRADIENT_NAME_CAPACITY);
    stream.WriteDouble(MinValue);
    stream.WriteDouble(MaxValue);
    stream.WriteI32(StartColor);
    stream.WriteI32(EndColor);
    stream.WriteI32(Reserved1);
    stream.WriteI32(Reserved2);
    stream.WriteI32(BelowColor);
    stream.WriteI32(AboveColor);
    stream.WriteI32(EmptyColor);
    stream.WriteI32(ErrorColor);
    stream.WriteU8(Scale);
}

namespace {

constexpr uint8_t SCALE_SQUARE = 3;
constexpr uint8_t SCALE_SQUARE_ROOT = 4;
constexpr uint8_t SCALE_RAINBOW = 5;

int Blend(int start, int end, double t)
{
    // The difference is signed, so falling channels work too: from 200 to 100 at t = 0.25 gives
    // 200 - 25 = 175.
    return start + RoundToInt(t * (end - start));
}

} // namespace

uint32_t TDBOformGradient::ValueToColor(double value) const
{
    // "Not at least the minimum" also takes NaN below the scale.
    if (!(value >= MinValue))
        return uint32_t(BelowColor);
    if (value > MaxValue)
        return uint32_t(AboveColor);
    // Tested after both limits and before the division by the range. With both limits at 5, a
    // value of 4 gets BelowColor, 6 gets AboveColor, and only 5 itself gets ErrorColor.
    if (std::fabs(MaxValue - MinValue) < 1e-10)
        return uint32_t(ErrorColor);
    // The checks above keep t between 0 and 1, and squaring or taking the root leaves both ends in
    // place. For a range of 0 to 10, the value 5 gives t = 0.5, or 0.25 on the square scale; with
    // the default colours that makes green 0 + 64 = 64 and blue 128 + 32 = 160.
    double t = (value - MinValue) / (MaxValue - MinValue);
    if (Scale == SCALE_SQUARE)
        t = t * t;
    else if (Scale == SCALE_SQUARE_ROOT)
        t = std::sqrt(t);
    uint32_t start = uint32_t(StartColor);
    uint32_t end = uint32_t(EndColor);
    // Blends hue, saturation and value instead of the channels, which brings in the hues between
    // the two colours. The hue moves in a straight line from h1 to h2, even where the way round
    // the colour circle would be shorter.
    if (Scale == SCALE_RAINBOW) {
        double h1, s1, v1, h2, s2, v2;
        ColorToHSV(start, h1, s1, v1);
        ColorToHSV(end, h2, s2, v2);
        return HSVToColor(h1 + t * (h2 - h1), s1 + t * (s2 - s1), v1 + t * (v2 - v1));
    }
    return MakeRGB(Blend(GetRValue(start), GetRValue(end), t), Blend(GetGValue(start), GetGValue(end), t),
                   Blend(GetBValue(start), GetBValue(end), t));
}

bool TDBOformGradient::GetColor(uint32_t& color) const
{
    // Trimming first makes a text of blanks count as empty, so it gets EmptyColor and not
    // ErrorColor.
    std::string text = Trim(GetTableFieldValue(TableName, FieldName));
    double value = 0;
    if (text.empty())
        color = uint32_t(EmptyColor);
    else if (!TryStrToFloat(text, value))
        color = uint32_t(ErrorColor);
    else
        color = ValueToColor(value);
    return true;
}

void TDBOformGradient::Fill(CanvasBitmap& bitmap, int direction) const
{
    QImage& image = bitmap.Image();
    int width = image.width();
    int height = image.height();
    if (width <= 0 || height <= 0)
        return;
    // The rows are written below as 32-bit QRgb values, so a bitmap of another format is converted
    // first; otherwise the writes would not match its pixel layout.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // Spreads n steps over the range with both ends included: for 0 to 100 and n = 5 the values
    // are 0, 25, 50, 75 and 100. Dividing by n - 1 is why n = 1 needs its own case.
    auto colorAt = [&](int i, int n) {
        // A single column or row takes the minimum's colour.
        double value = n > 1 ? MinValue + (MaxValue - MinValue) * i / (n - 1) : MinValue;
        uint32_t c = ValueToColor(value);
        // The scale's colours have red in the low byte while QRgb has blue there, so the channels
        // are repacked.
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    if (direction == 0) {
        // Each row looks the same, so the colours are worked out once per column and copied down.
        // A direction other than 0 or 1 leaves the pixels as they are.
        std::vector<QRgb> columns(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x)
            columns[size_t(x)] = colorAt(x, width);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::copy(columns.begin(), columns.end(), line);
        }
    } else if (direction == 1) {
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line, line + width, colorAt(y, height));
        }
    }
}

void TDBOformGradient::DrawPreview(Canvas& canvas, int width, int height, int direction) const
{
    if (width < 4 || height < 4)
        return;
    // Two pixels smaller each way to leave room for the frame: a box 10 wide gets a bitmap 8 wide,
    // drawn at columns 1 to 8.
    BitmapHandle bitmap = CanvasBitmap::Create(width - 2, height - 2, false);
    if (!bitmap)
        return;
    Fill(*bitmap, direction);
    canvas.BitBlt(1, 1, width - 2, height - 2, bitmap, 0, 0, SRCCOPY);
    PenHandle pen = canvas.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0x000000));
    // With the null brush the rectangle draws only its outline and does not cover the scale just
    // copied. The former brush and pen are put back afterwards for the caller.
    BrushHandle brush = canvas.SelectBrush(CanvasBrush::StockNull());
    canvas.Rectangle(0, 0, width, height);
    canvas.SelectBrush(brush);
    canvas.SelectPen(pen);
}
