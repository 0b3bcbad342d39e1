/*
 * Checks the survey object, a ring or open line of named points, from text file to drawing.
 * Loading reads a title line, a name line and then one point per line, and computes the sides.
 * Area, perimeter and bounds work on the same point list, which a new object starts with one point
 * at the origin. Drawing maps the points through a view rectangle to pixels and takes marker and
 * label settings from the shared DrawParam(), so a test that changes them must put them back. The
 * last tests cover the defaults of those settings and the coordinate configuration.
 */
#include "foundation/survey/TDrawParam.h"
#include "foundation/survey/TGeoObj.h"
#include "foundation/survey/TGeoPoint.h"
#include "foundation/survey/TKrdDataCfg.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Goes through a real file because LoadFromTextFile takes a name. Errors from the load pass
// straight on to the calling test.
std::unique_ptr<TGeoObj> Loaded(const std::string& bytes)
{
    TempDir dir;
    const std::string name = dir.File("object.akt");
    WriteFileBytes(name, bytes);
    auto obj = std::make_unique<TGeoObj>();
    obj->LoadFromTextFile(name);
    return obj;
}

std::unique_ptr<TGeoObj> UnitSquare()
{
    auto obj = std::make_unique<TGeoObj>();
    // A new object already holds a point at the origin, which would make this a ring of five, so
    // it is emptied first.
    obj->FreeItems();
    obj->AddPoint("1", 0, 0);
    obj->AddPoint("2", 0, 1);
    obj->AddPoint("3", 1, 1);
    obj->AddPoint("4", 1, 0);
    // Tests read SideLength and SideAngle directly from the points, so the sides are computed once
    // the ring is complete.
    obj->CalcSides();
    return obj;
}

} // namespace

TEST(TGeoObj, NewObjectHoldsOneEmptyPoint)
{
    TGeoObj obj;
    EXPECT_EQ(obj.ListCode(), 0x4300);
    EXPECT_EQ(obj.Name, "Новый объект");
    ASSERT_EQ(obj.Count(), 1);
    EXPECT_EQ(obj.GetX(0), 0);
    EXPECT_EQ(obj.Point(0).Named, 0);
    EXPECT_EQ(obj.LineOnly, 0);
}

TEST(TGeoObj, ReadsTitleNameAndPoints)
{
    // Title and name in CP866 ("Участок", "Дом"); the point name bytes are
    // CP1251 ("Т1" = D2 31) and taken as they stand.
    std::string file = HexBytes("93 E7 A0 E1 E2 AE AA") + "\r\n" + HexBytes("84 AE AC") + "\r\n" +
                       "  100.50   200.25 " + HexBytes("D2 31") + "  \r\n" +
                       "101 201\r\n" +
                       "not a number line\r\n" +
                       "\r\n" +
                       "102.5\t203 a name longer than twenty characters\r\n";
    auto obj = Loaded(file);
    EXPECT_EQ(obj->Title, "Участок");
    EXPECT_EQ(obj->Name, "Дом");
    // Loading adds points, yet a freshly read object must not count as changed.
    EXPECT_FALSE(obj->Modified());
    EXPECT_NE(obj->FileName().find("object.akt"), std::string::npos);
    // Five lines follow the header, but the one without numbers and the blank one are skipped.
    ASSERT_EQ(obj->Count(), 3);
    EXPECT_EQ(obj->GetX(0), 100.5);
    EXPECT_EQ(obj->GetY(0), 200.25);
    EXPECT_EQ(obj->Point(0).Name, "Т1");
    EXPECT_EQ(obj->Point(0).Named, 1);
    EXPECT_EQ(obj->Point(0).FromFile1, 1);
    EXPECT_EQ(obj->Point(0).FromFile2, 1);
    EXPECT_EQ(obj->Point(1).Name, "");
    EXPECT_EQ(obj->Point(1).Named, 0);
    // Twenty characters of the rest of the line, blank included, then trimmed.
    EXPECT_EQ(obj->Point(2).Name, "a name longer than");
    // The sides are computed: point 1 → point 2 runs north-east.
    EXPECT_NEAR(obj->Point(0).SideLength, std::hypot(0.5, 0.75), 1e-12);
}

TEST(TGeoObj, HeaderLinesOnlyGiveOnePointAtTheOrigin)
{
    auto obj = Loaded("title\r\nname\r\n");
    // An object is never left without points by a load: when no line yields one, a single point at
    // the origin stands in.
    ASSERT_EQ(obj->Count(), 1);
    EXPECT_EQ(obj->GetX(0), 0);
    EXPECT_EQ(obj->GetY(0), 0);
    EXPECT_EQ(obj->Point(0).SideLength, 0);
    auto empty = Loaded("");
    EXPECT_EQ(empty->Count(), 1);
    EXPECT_EQ(empty->Title, "");
}

TEST(TGeoObj, TableLinesWithTenIntegerDigitsRunTogether)
{
    // What the coordinate table writes: "%12.2f%12.2f" per vertex.
    auto obj = Loaded("\r\n\r\n   123456.78    98765.43\r\n1234567890.001234567890.00\r\n");
    // Ten integer digits need 13 characters, more than the field width of 12, so no blank
    // separates the two numbers. The joined text has two decimal points and is no number, so the
    // line is skipped and only the first point remains.
    ASSERT_EQ(obj->Count(), 1);
    EXPECT_EQ(obj->GetX(0), 123456.78);
    EXPECT_EQ(obj->GetY(0), 98765.43);
}

TEST(TGeoObj, MissingFileRaisesInputOutputError)
{
    TempDir dir;
    TGeoObj obj;
    EXPECT_THROW(obj.LoadFromTextFile(dir.File("none.akt")), EInOutError);
    // A failed open leaves the object as it was, with its starting point.
    EXPECT_EQ(obj.Count(), 1);
}

TEST(TGeoObj, UnitSquareAreaPerimeterAndSides)
{
    auto obj = UnitSquare();
    // The sign of the area depends on the direction of the ring, which is checked further down, so
    // only the size is compared here.
    EXPECT_DOUBLE_EQ(std::fabs(obj->GetArea()), 1);
    EXPECT_DOUBLE_EQ(obj->GetPerimeter(), 4);
    EXPECT_DOUBLE_EQ(obj->Point(0).SideAngle, M_PI / 2);
    // The last point's side closes the ring: from (1, 0) back to (0, 0) points against X, which is
    // π.
    EXPECT_DOUBLE_EQ(obj->Point(3).SideAngle, M_PI);
    EXPECT_EQ(obj->XMin, 0);
    EXPECT_EQ(obj->YMax, 1);
    // The other orientation gives the other sign.
    TGeoObj reversed;
    reversed.FreeItems();
    for (int i = 3; i >= 0; --i)
        reversed.AddPoint("", obj->GetX(i), obj->GetY(i));
    EXPECT_DOUBLE_EQ(reversed.GetArea(), -obj->GetArea());

    TGeoObj two;
    two.AddPoint("", 3, 4);
    EXPECT_EQ(two.GetArea(), 0);
    // The starting point at the origin and (3, 4) are 5 apart. The perimeter counts the closing
    // side too, so the way there and back makes 10.
    EXPECT_DOUBLE_EQ(two.GetPerimeter(), 10);
    TGeoObj none;
    none.FreeItems();
    none.CalcBounds();
    // With no points the bounds keep their starting values, with the minimum above the maximum.
    // Code that uses them has to allow for such an inverted range.
    EXPECT_EQ(none.XMin, 1.7e307);
    EXPECT_EQ(none.XMax, -1.7e307);
    EXPECT_EQ(none.GetPerimeter(), 0);
}

TEST(TGeoObj, AddPointCutsTheNameAndMarksModified)
{
    TGeoObj obj;
    // The flag is cleared first, so that only AddPoint can have set it.
    obj.SetModified(false);
    obj.AddPoint("Пункт триангуляции номер 1", 1, 2);
    EXPECT_TRUE(obj.Modified());
    // The limit is twenty characters, not bytes: 5 + 1 + 12 + 1 + 1 gives the text up to the first
    // letter of the third word.
    EXPECT_EQ(obj.Point(1).Name, "Пункт триангуляции н");
}

TEST(TGeoObj, StreamFormKeepsHeaderAndSettings)
{
    TGeoObj obj;
    obj.Title = "12";
    obj.Name = "Дом";
    obj.SetFileName("a.akt");
    // The first and last bytes of the 500 are marked, so a block that is shifted or cut short
    // shows up.
    obj.Settings[0] = 0x11;
    obj.Settings[499] = 0x22;
    obj.AddPoint("x", 5, 6);
    MemoryStream stream;
    obj.SaveToStream(stream);
    // Code, header size, Title (4 + 2 + 1), Name (4 + 3 + 1), settings,
    // the file name's share as zeros, count 2, two empty field blocks.
    const int32_t headerSize = 7 + 8 + 10 + 500;
    std::string expected = HexBytes("00 43") + std::string(reinterpret_cast<const char*>(&headerSize), 4) +
                           HexBytes("03 00 00 00 31 32 00 04 00 00 00 C4 EE EC 00 11") + std::string(498, '\0') +
                           HexBytes("22") + std::string(10, '\0') + HexBytes("02 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(ToHex(stream.Bytes()), ToHex(expected));

    stream.SetPosition(0);
    TGeoObj copy;
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.Title, "12");
    EXPECT_EQ(copy.Name, "Дом");
    EXPECT_EQ(copy.Settings, obj.Settings);
    // Only the count is compared, because the expected bytes hold neither the name nor the
    // coordinates of the added point.
    EXPECT_EQ(copy.Count(), 2);
}

TEST(TGeoObj, PlotDrawsOutlineMarkersAndLabels)
{
    auto obj = UnitSquare();
    RecordingCanvas canvas(300, 300, 96);
    // The view 0..2 in X and Y on 200 × 200 pixels from (50, 50).
    obj->Draw(canvas, TRectDouble{2, 0, 2, 0}, 96, TRect{50, 50, 250, 250});
    auto polygons = canvas.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    // One unit is 100 pixels. X runs up the screen and Y to the right, so (0, 1) lands at (150,
    // 250) and (1, 1) at (150, 150).
    const std::vector<TPoint> ring = {{50, 250}, {150, 250}, {150, 150}, {50, 150}};
    EXPECT_EQ(polygons[0].Points, ring);
    EXPECT_TRUE(polygons[0].Brush->IsStock()); // FillStyle 1: clear
    // Markers: circles of radius round(1.5 × 96 / 50.8) = 3, filled white.
    auto ellipses = canvas.CallsNamed("Ellipse");
    ASSERT_EQ(ellipses.size(), 4u);
    // The first point is at pixel (50, 250), and the radius of 3 is taken off and added on both
    // axes.
    EXPECT_EQ(ellipses[0].Args, (std::vector<int64_t>{47, 247, 53, 253}));
    // Centre dots at 96 dpi are single pixels in the marker colour.
    auto dots = canvas.CallsNamed("SetPixel");
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_EQ(dots[0].Args[2], 0x0000FF);
    // Labels: the names, at a third of "W" right of and above the point.
    auto texts = canvas.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].Text, "1");
    EXPECT_EQ(texts[0].TextAlign, uint32_t(TA_BOTTOM | TA_LEFT));
    // Only the side of the point is checked, as the exact offset depends on the measured width of
    // the font.
    EXPECT_GT(texts[0].Args[0], 50);
    EXPECT_LT(texts[0].Args[1], 250);
}

TEST(TGeoObj, PlotOutsideTheViewOrWithoutExtentDrawsNothing)
{
    auto obj = UnitSquare();
    RecordingCanvas canvas;
    // This view spans 10 to 20 and misses the square entirely. The next has no extent in one
    // direction, so no scale can be worked out from it.
    obj->Draw(canvas, TRectDouble{20, 10, 20, 10}, 96, TRect{0, 0, 100, 100});
    obj->Draw(canvas, TRectDouble{1, 1, 2, 0}, 96, TRect{0, 0, 100, 100});
    EXPECT_TRUE(canvas.CallsNamed("Polygon").empty());
    EXPECT_TRUE(canvas.CallsNamed("Ellipse").empty());
}

TEST(TGeoObj, OpenLineAndLabelSettings)
{
    auto obj = UnitSquare();
    obj->LineOnly = 1;
    // With its name gone, the second point must fall back to its number, counted from 1, which is
    // the "2" expected below.
    obj->Point(1).Name.clear();
    // This is a reference to settings shared with other drawings. The old values are restored
    // before the checks, since a failing ASSERT leaves the test at once and would skip the
    // restore.
    TDrawParam& param = DrawParam();
    const uint8_t savedKind = param.MarkKind;
    const int32_t savedEvery = param.LabelEvery;
    const uint8_t savedMode = param.LabelMode;
    param.MarkKind = MARK_PLUS;
    param.LabelEvery = 0; // a damaged value labels every point
    param.LabelMode = LABEL_NAME_OR_NUMBER;
    RecordingCanvas canvas(300, 300, 96);
    obj->Draw(canvas, TRectDouble{2, 0, 2, 0}, 96, TRect{50, 50, 250, 250});
    param.MarkKind = savedKind;
    param.LabelEvery = savedEvery;
    param.LabelMode = savedMode;
    EXPECT_EQ(canvas.CallsNamed("Polyline").size(), 1u);
    EXPECT_TRUE(canvas.CallsNamed("Polygon").empty());
    // Each plus takes two strokes, so four points give eight. The outline adds none, as it goes
    // out as a single Polyline.
    EXPECT_EQ(canvas.CallsNamed("LineTo").size(), 8u);
    auto texts = canvas.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].Text, "2");
}

TEST(TDrawParam, Defaults)
{
    // A fresh object is used rather than DrawParam(), so changes made elsewhere to the shared
    // settings can't affect the result.
    TDrawParam param;
    EXPECT_EQ(param.MarkKind, 1);
    EXPECT_EQ(param.MarkSize, 1.5);
    EXPECT_EQ(param.MarkColor, 0x0000FFu);
    EXPECT_EQ(param.LabelFont.FontName, "Arial");
    EXPECT_EQ(param.LabelFont.FontHeight, 8);
    EXPECT_EQ(param.PrintFonts[2].FontHeight, 10);
    EXPECT_EQ(param.PrintValue, 14);
    EXPECT_EQ(param.PrintFlag2, 31);
    EXPECT_EQ(param.LabelMode, 2);
}

TEST(TKrdDataCfg, AngleSettingsAndPrintHook)
{
    TempDir dir;
    // The file has none of the angle settings, so the values checked next are the fallbacks.
    WriteFileBytes(dir.File("MapKrd.ini"), "[Koord]\r\nFontSize=9\r\n");
    TKrdDataCfg cfg(dir.File("MapKrd.ini"));
    EXPECT_EQ(cfg.Angle.AngleMode, 0);
    EXPECT_EQ(cfg.Angle.Decimals, 2);
    EXPECT_EQ(cfg.Angle.Separator, ".");
    cfg.ReadPrintSettings(); // no reader installed: nothing happens
    int read = 0;
    // The hook is shared and outlives the test, while the function captures a local by reference.
    // It is therefore removed again before read goes out of scope.
    KrdPrintSettingsReader() = [&](IniFile& ini) { read = ini.ReadInteger("Koord", "FontSize", 0); };
    cfg.ReadPrintSettings();
    KrdPrintSettingsReader() = nullptr;
    EXPECT_EQ(read, 9);
}
