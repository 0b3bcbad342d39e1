/*
 * Tests the colours a gradient yields for a plain number, across a bitmap, in the framed preview
 * and for a field of a table's current record. Colours carry red in the lowest byte, then green,
 * then blue, and drawn pixels are brought to that order before comparing. Apart from the rainbow
 * test, the gradient's default colours are used. The table part runs once per table kind.
 */
#include "mapmodel/tables/TDBOformGradient.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/canvas/CanvasBitmap.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Qt keeps red above blue, so the channels are put together anew: a pixel of blue 128 alone
// becomes 0x800000.
uint32_t PixelOf(const QImage& image, int x, int y)
{
    QRgb c = image.pixel(x, y);
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

TDBOformGradient Scale0To100(uint8_t scale)
{
    TDBOformGradient g;
    g.MinValue = 0;
    g.MaxValue = 100;
    g.Scale = scale;
    return g;
}

TEST(TDBOformGradient, ValueToColorAlongTheScale)
{
    // Start 0x800000 (blue 128), end 0xFFFF00 (green and blue 255); halves
    // of a colour step round to even.
    struct Case {
        // Outside the range there is no blending or clamping: values below it, and NaN with them,
        // give 128, values above it 0xFFFF. Within it, t = (value - min) / (max - min) is bent by
        // the scale: 3 squares it, 4 takes the root, so 25 gives t = 0.25, then 0.5, the linear
        // middle's colour. A range with min equal to max has no t and gives 255 at its value.
        const char* Name;
        double Min, Max;
        uint8_t Scale;
        double Value;
        uint32_t Expected;
    } cases[] = {
        {"linear start", 0, 100, 0, 0, 0x800000},
        {"linear end", 0, 100, 0, 100, 0xFFFF00},
        // green 127.5 -> 128, blue 128 + 63.5 -> 192
        {"linear middle", 0, 100, 0, 50, 0xC08000},
        // t = 0.25: green 63.75 -> 64, blue 128 + 31.75 -> 160
        {"square at 50", 0, 100, 3, 50, 0xA04000},
        {"square root at 25", 0, 100, 4, 25, 0xC08000},
        {"unknown scale is linear", 0, 100, 9, 50, 0xC08000},
        {"below", 0, 100, 0, -0.5, 128},
        {"above", 0, 100, 0, 100.5, 0xFFFF},
        {"not a number", 0, 100, 0, std::numeric_limits<double>::quiet_NaN(), 128},
        {"empty range at its value", 7, 7, 0, 7, 255},
        {"empty range below", 7, 7, 0, 6, 128},
        {"empty range above", 7, 7, 0, 8, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDBOformGradient g;
        g.MinValue = c.Min;
        g.MaxValue = c.Max;
        g.Scale = c.Scale;
        EXPECT_EQ(g.ValueToColor(c.Value), c.Expected);
    }
}

TEST(TDBOformGradient, RainbowRunsThroughTheHues)
{
    TDBOformGradient g = Scale0To100(5);
    // Red (hue 360) to blue (hue 240): magenta half way, not a grey mix.
    g.StartColor = 0x0000FF;
    g.EndColor = 0xFF0000;
    EXPECT_EQ(g.ValueToColor(0), 0x0000FFu);
    // Halfway between hues 360 and 240 is 300, which is magenta.
    EXPECT_EQ(g.ValueToColor(50), 0xFF00FFu);
    EXPECT_EQ(g.ValueToColor(100), 0xFF0000u);
    // Saturation and value are interpolated too. White has hue 0 and red
    // 360, so half way from white to red lies a pale cyan (hue 180).
    g.StartColor = 0xFFFFFF;
    g.EndColor = 0x0000FF;
    // Saturation goes from 0 to 1 and stands at 0.5 here with full value: green and blue stay 255
    // while red drops to 128, the 0x80 in the lowest byte.
    EXPECT_EQ(g.ValueToColor(50), 0xFFFF80u);
}

TEST(TDBOformGradient, FillColumnsOrRows)
{
    TDBOformGradient g = Scale0To100(0);
    BitmapHandle bitmap = CanvasBitmap::Create(3, 2, false);
    // Direction 0 runs the scale over the columns. The first and last take the ends of the range,
    // so three columns stand for 0, 50 and 100.
    g.Fill(*bitmap, 0);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(PixelOf(bitmap->Image(), 0, y), 0x800000u);
        EXPECT_EQ(PixelOf(bitmap->Image(), 1, y), 0xC08000u);
        EXPECT_EQ(PixelOf(bitmap->Image(), 2, y), 0xFFFF00u);
    }
    // Direction 1 runs it down the rows; two rows are just the two ends.
    g.Fill(*bitmap, 1);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(PixelOf(bitmap->Image(), x, 0), 0x800000u);
        EXPECT_EQ(PixelOf(bitmap->Image(), x, 1), 0xFFFF00u);
    }
    // One column: the minimum's colour, not a division by nothing.
    BitmapHandle column = CanvasBitmap::Create(1, 4, false);
    g.Fill(*column, 0);
    EXPECT_EQ(PixelOf(column->Image(), 0, 3), 0x800000u);
}

TEST(TDBOformGradient, PreviewInABlackFrame)
{
    TDBOformGradient g = Scale0To100(0);
    // Three pixels on either side are too few: not even the frame is drawn.
    for (auto [w, h] : {std::pair{3, 50}, std::pair{50, 3}}) {
        RecordingCanvas dc(60, 60, 96);
        g.DrawPreview(dc, w, h, 0);
        EXPECT_TRUE(dc.Calls().empty()) << w << "x" << h;
    }
    QImage image(12, 6, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        QtCanvas canvas(painter);
        g.DrawPreview(canvas, 12, 6, 0);
    }
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(PixelOf(image, x, 0), 0u);
        EXPECT_EQ(PixelOf(image, x, 5), 0u);
    }
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(PixelOf(image, 0, y), 0u);
        EXPECT_EQ(PixelOf(image, 11, y), 0u);
    }
    // Ten columns inside: the scale's ends at the frame's inner edges.
    EXPECT_EQ(PixelOf(image, 1, 2), 0x800000u);
    EXPECT_EQ(PixelOf(image, 10, 3), 0xFFFF00u);
}

// --- the field's value in the current record ---------------------------------

class GradientOverTable : public testing::TestWithParam<uint8_t> {
protected:
    TempDir Dir;
    // The order of these members matters: the open tables need the directory's path, and the two
    // below refer to parts of Parcels.
    OpenParcels Parcels{Dir.Path(), GetParam()};
    ParcelTable& Table = Parcels.Table;
    TDataBaseSet* Set = Parcels.Set;
};

TEST_P(GradientOverTable, ColourOfTheCurrentRecordsValue)
{
    TDBOformGradient g = Scale0To100(0);
    g.TableName = Table.Name;
    struct Case {
        int32_t Record;
        const char* Field;
        uint32_t Expected;
    } cases[] = {
        {2, "AREA", 0xC08000},
        {4, "AREA", 0xFFFF00},
        {3, "AREA", 0xFFFFFF}, // empty: EmptyColor
        {1, "KIND", 255},      // letters: ErrorColor
        {1, "NOSUCH", 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Record) + " " + c.Field);
        Set->GotoRecord(c.Record);
        g.FieldName = c.Field;
        // 1 is none of the expected colours, so a call that leaves the output unwritten is
        // noticed.
        uint32_t color = 1;
        // True even for an empty, unreadable or missing field: the colour alone tells these cases
        // apart.
        EXPECT_TRUE(g.GetColor(color));
        EXPECT_EQ(color, c.Expected);
    }
    // A table no set is open for has no value either.
    g.TableName = "Нет такой";
    g.FieldName = "AREA";
    uint32_t color = 1;
    EXPECT_TRUE(g.GetColor(color));
    EXPECT_EQ(color, 0xFFFFFFu);
}

// Runs the same records through the three table kinds, so a difference in how one of them reads a
// field shows under its own name.
INSTANTIATE_TEST_SUITE_P(TableKinds, GradientOverTable,
                         testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX),
                         [](const testing::TestParamInfo<uint8_t>& info) { return TableKindName(info.param); });

} // namespace
