// The picture layer: pictures drawn at their link-point placement into QImage
// renders with every draw type, the reduced preview, the placement arithmetic
// on views and link points that give no scale, opening and unloading, and the
// metafile placeholder.

#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "mapmodel/raster/TTIFFBitMap.h"
#include "platform/canvas/QtCanvas.h"
#include "tests/mapmodel/raster/PictureTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <array>
#include <optional>
#include <ostream>
#include <string>

namespace {

// 1 map unit per pixel: the view (0..100 along both axes) covers 101 × 101
// pixels, map X growing upwards.
TMapDrawParams UnitView(Canvas* dc = nullptr)
{
    TMapDrawParams params;
    params.DC = dc;
    params.Frame = TRectDouble{100, 0, 100, 0};
    params.x1 = 0;
    params.y1 = 0;
    params.x2 = 100;
    params.y2 = 100;
    params.ViewScale = 500;
    params.Pass = 0;
    return params;
}

// A 40 × 20 picture whose top-left corner lies at X 80, Y 10 and whose
// bottom-right corner lies at X 60, Y 50: in UnitView it covers columns
// 10..50 and rows 20..40.
void LinkFortyByTwenty(TMapImageLayer& layer)
{
    layer.LinkPoints[0] = {80, 10, 0, 0, 0};
    layer.LinkPoints[1] = {60, 50, 40, 20, 0};
}
const QRect FORTY_BY_TWENTY_IN_VIEW(10, 20, 41, 21);

QImage Render(TMapImageLayer& layer, TMapDrawParams params, QRgb background)
{
    QImage image(101, 101, QImage::Format_RGB32);
    image.fill(background);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        params.DC = &canvas;
        layer.Draw(params);
    }
    return image;
}

QRect InkBox(const QImage& image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

std::string SaveBmp(const TempDir& dir, const QImage& image, const std::string& name = "p.bmp")
{
    const std::string file = dir.File(name);
    EXPECT_TRUE(image.save(QString::fromStdString(file), "BMP"));
    return file;
}

// ---- draw types ----

constexpr QRgb S = 0xF0A050; // picture
constexpr QRgb D = 0x33CC66; // what lies under it

struct DrawTypeCase {
    const char* Name;
    int Type;
    QRgb Expected;
};

// Test names carry the case name, not the bytes of the case.
void PrintTo(const DrawTypeCase& c, std::ostream* os) { *os << c.Name; }

const DrawTypeCase DRAW_TYPES[] = {
    {"Copy", 0, S},
    {"And", 1, S & D},
    {"Or", 2, S | D},
    {"Xor", 3, S ^ D},
    {"Negative", 4, ~S & 0xFFFFFF},
    {"NotOr", 5, (~S | D) & 0xFFFFFF},
    {"NotAnd", 6, S & ~D & 0xFFFFFF},
    {"NotAndNot", 7, ~(S | D) & 0xFFFFFF},
};

class PictureDrawType : public testing::TestWithParam<DrawTypeCase> {};

TEST_P(PictureDrawType, CombinesThePictureAtItsLinkPointPlacement)
{
    TempDir dir;
    TMapImageLayer layer(nullptr);
    LinkFortyByTwenty(layer);
    layer.SetDrawType(GetParam().Type);
    layer.OpenFile(SaveBmp(dir, SolidImage(40, 20, S)));
    ASSERT_EQ(layer.GetPictureWidth(), 40);

    QImage image = Render(layer, UnitView(), D);
    EXPECT_EQ(image.pixel(30, 30) & 0xFFFFFF, GetParam().Expected);
    EXPECT_EQ(InkBox(image, D), FORTY_BY_TWENTY_IN_VIEW);
}

INSTANTIATE_TEST_SUITE_P(TMapImageLayer, PictureDrawType, testing::ValuesIn(DRAW_TYPES),
                         [](const testing::TestParamInfo<DrawTypeCase>& info) { return std::string(info.param.Name); });

TEST(TMapImageLayer, JpegDrawsAtCloseZoomLikeBitmaps)
{
    TempDir dir;
    const std::string jpeg = dir.File("p.Jpeg");
    ASSERT_TRUE(RunJpegTool("make '" + jpeg + "' -size 40x20 xc:#0000FF -quality 100"));
    TMapImageLayer layer(nullptr);
    LinkFortyByTwenty(layer);
    layer.OpenFile(jpeg);
    QImage image = Render(layer, UnitView(), qRgb(255, 255, 255));
    EXPECT_EQ(InkBox(image, qRgb(255, 255, 255)), FORTY_BY_TWENTY_IN_VIEW);
    EXPECT_GE(qBlue(image.pixel(30, 30)), 250);
    EXPECT_LE(qRed(image.pixel(30, 30)), 5);
}

TEST(TMapImageLayer, TwoColourPictureKeepsItsOwnColours)
{
    TempDir dir;
    QImage mono(40, 20, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    mono.fill(0);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            mono.setPixel(x, y, 1);
    TMapImageLayer layer(nullptr);
    LinkFortyByTwenty(layer);
    layer.OpenFile(SaveBmp(dir, mono));
    QImage image = Render(layer, UnitView(), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(45, 30) & 0xFFFFFF, 0x0000FFu);
}

// The placement of the layer's own edge case: 400 × 200 pixels, extent X
// 850..1050, Y 400..800. Seen 20 units per pixel it is 20 pixels wide and
// reduced 20 times: drawn from the quarter-size preview. Seen 50 units per
// pixel it is 8 pixels wide: not drawn.
TEST(TMapImageLayer, ReducedViewsDrawThePreviewOrNothing)
{
    TempDir dir;
    QImage halves(400, 200, QImage::Format_RGB32);
    halves.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    TMapImageLayer layer(nullptr);
    layer.LinkPoints[0] = {1000, 500, 100, 50, 0};
    layer.LinkPoints[1] = {900, 700, 300, 150, 0};
    layer.OpenFile(SaveBmp(dir, halves));
    const QRgb white = qRgb(255, 255, 255);

    TMapDrawParams far = UnitView();
    far.Frame = TRectDouble{2000, 0, 2000, 0};
    QImage image = Render(layer, far, white);
    EXPECT_EQ(InkBox(image, white), QRect(20, 48, 21, 11));
    EXPECT_EQ(image.pixel(25, 53) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(36, 53) & 0xFFFFFF, 0x0000FFu);

    TMapDrawParams farther = UnitView();
    farther.Frame = TRectDouble{5000, 0, 5000, 0};
    EXPECT_TRUE(InkBox(Render(layer, farther, white), white).isNull());
}

// ---- placement in the view ----

struct PlaceCase {
    const char* Name;
    ImageLinkPoint A;
    ImageLinkPoint B;
    TRectDouble Frame;
    int PixelRight;
    int PixelBottom;
    std::optional<PictureBlit> Expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.Name; }

const ImageLinkPoint TOP_LEFT{80, 10, 0, 0, 0};
const ImageLinkPoint BOTTOM_RIGHT{60, 50, 40, 20, 0};
const TRectDouble UNIT_FRAME{100, 0, 100, 0};

const PlaceCase PLACE_CASES[] = {
    {"WholePicture", TOP_LEFT, BOTTOM_RIGHT, UNIT_FRAME, 100, 100, PictureBlit{10, 20, 41, 21, 0, 0, 40, 20}},
    {"ViewInsidePicture", TOP_LEFT, BOTTOM_RIGHT, TRectDouble{75, 65, 40, 20}, 100, 100,
     PictureBlit{0, 0, 101, 101, 10, 5, 20, 10}},
    // 5.5 and 5 units per column: 8 and 9 destination columns.
    {"EightPixelsWide", TOP_LEFT, BOTTOM_RIGHT, TRectDouble{100, 0, 550, 0}, 100, 100, std::nullopt},
    {"NinePixelsWide", TOP_LEFT, BOTTOM_RIGHT, TRectDouble{100, 0, 500, 0}, 100, 100,
     PictureBlit{2, 20, 9, 21, 0, 0, 40, 20}},
    {"ZeroHeightPixelRect", TOP_LEFT, BOTTOM_RIGHT, UNIT_FRAME, 100, 0, std::nullopt},
    {"ZeroWidthPixelRect", TOP_LEFT, BOTTOM_RIGHT, UNIT_FRAME, 0, 100, std::nullopt},
    {"FlatFrame", TOP_LEFT, BOTTOM_RIGHT, TRectDouble{50, 50, 100, 0}, 100, 100, std::nullopt},
    // Both points at one map X on different rows: no map units per row.
    {"PointsOnOneMapX", TOP_LEFT, {80, 50, 40, 20, 0}, UNIT_FRAME, 100, 100, std::nullopt},
    // The lower point on the upper row: rows run against map X.
    {"RowsAgainstMapX", {80, 10, 0, 20, 0}, {60, 50, 40, 0, 0}, UNIT_FRAME, 100, 100, std::nullopt},
    {"ColumnsAgainstMapY", {80, 10, 40, 0, 0}, {60, 50, 0, 20, 0}, UNIT_FRAME, 100, 100, std::nullopt},
    // Link rows beyond the picture: the extent reaches past its pixels, and
    // a view of that part reads nothing outside them.
    {"ViewBelowThePixels", {80, 10, 0, -10, 0}, {50, 50, 40, 20, 0}, TRectDouble{58, 51, 40, 20}, 100, 100,
     std::nullopt},
    {"ViewPartlyBelowThePixels", {80, 10, 0, -10, 0}, {50, 50, 40, 20, 0}, TRectDouble{66, 46, 40, 20}, 100, 20,
     PictureBlit{0, 0, 101, 17, 10, 14, 20, 6}},
};

class PictureInView : public testing::TestWithParam<PlaceCase> {};

TEST_P(PictureInView, GivesRectanglesWithinViewAndPicture)
{
    const PlaceCase& c = GetParam();
    TMapImageLayer layer(nullptr);
    layer.LinkPoints[0] = c.A;
    layer.LinkPoints[1] = c.B;
    layer.CalcPlacementFor(40, 20);
    TMapDrawParams params = UnitView();
    params.Frame = c.Frame;
    params.x2 = c.PixelRight;
    params.y2 = c.PixelBottom;
    std::optional<PictureBlit> blit = layer.PlaceInView(params, 40, 20);
    ASSERT_EQ(blit.has_value(), c.Expected.has_value());
    if (!blit)
        return;
    const PictureBlit& e = *c.Expected;
    EXPECT_EQ((std::array{blit->DestX, blit->DestY, blit->DestWidth, blit->DestHeight}),
              (std::array{e.DestX, e.DestY, e.DestWidth, e.DestHeight}));
    EXPECT_EQ((std::array{blit->SourceX, blit->SourceY, blit->SourceWidth, blit->SourceHeight}),
              (std::array{e.SourceX, e.SourceY, e.SourceWidth, e.SourceHeight}));
}

INSTANTIATE_TEST_SUITE_P(TMapImageLayer, PictureInView, testing::ValuesIn(PLACE_CASES),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.Name); });

// ---- opening, unloading, passes ----

TEST(TMapImageLayer, OpeningLoadsAndHidingUnloadsThePicture)
{
    TempDir dir;
    RecordingUi ui;
    TMapImageLayer layer(nullptr);
    LinkFortyByTwenty(layer);
    layer.SetModified(false);
    layer.OpenFile(SaveBmp(dir, SolidImage(40, 20, S)));
    EXPECT_TRUE(layer.Modified());
    EXPECT_TRUE(layer.StoreOpen());
    EXPECT_TRUE(layer.IsActiveInTree());
    EXPECT_EQ(layer.GetObjectCount(), 1);
    EXPECT_EQ(layer.GetPictureHeight(), 20);
    EXPECT_EQ(layer.GetExtent().BottomX, 60);

    // Hidden with unload on: the draw frees the picture.
    layer.SetVisible(false);
    Render(layer, UnitView(), D);
    EXPECT_FALSE(layer.StoreOpen());
    EXPECT_EQ(layer.GetObjectCount(), 0);
    EXPECT_EQ(layer.GetPictureWidth(), 0);

    // Shown again: the draw reloads the file.
    layer.SetVisible(true);
    EXPECT_EQ(Render(layer, UnitView(), D).pixel(30, 30) & 0xFFFFFF, S);
    EXPECT_TRUE(layer.IsActiveInTree());

    // Hidden with unload off: the picture stays.
    layer.SetUnloadWhenHidden(false);
    layer.SetVisible(false);
    Render(layer, UnitView(), D);
    EXPECT_TRUE(layer.IsActiveInTree());

    layer.Close();
    EXPECT_FALSE(layer.IsActiveInTree());
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(TMapImageLayer, MissingOrUnreadableFileLeavesNoPictureSilently)
{
    TempDir dir;
    RecordingUi ui;
    WriteFileBytes(dir.File("bad.jpg"), "not a picture");
    WriteFileBytes(dir.File("p.png"), "no loader for this one");
    for (const char* name : {"none.bmp", "bad.jpg", "p.png"}) {
        TMapImageLayer layer(nullptr);
        LinkFortyByTwenty(layer);
        layer.OpenFile(dir.File(name));
        EXPECT_TRUE(layer.StoreOpen()) << name;
        EXPECT_FALSE(layer.IsActiveInTree()) << name;
        EXPECT_EQ(layer.GetObjectCount(), 0) << name;
        EXPECT_TRUE(InkBox(Render(layer, UnitView(), D), D).isNull()) << name;
    }
    EXPECT_TRUE(ui.Messages.empty());
}

// The TIFF reader's own messages reach the user through the hooks; the layer
// stays open and draws whatever picture it was left with.
TEST(TMapImageLayer, DamagedTiffShowsTheReadersMessageAndStaysDrawable)
{
    TempDir dir;
    RecordingUi ui;
    TTIFFBitMap good;
    good.SetImage(SolidImage(40, 20, S));
    const std::string name = dir.File("p.tif");
    ASSERT_TRUE(good.SaveToFile(name));
    const std::string bytes = ReadFileBytes(name);
    // The value of the Compression entry (the fifth), and the directory cut.
    std::string unknownCompression = bytes;
    unknownCompression[10 + 12 * 4 + 8] = 7;
    struct Damage {
        const char* Name;
        std::string Bytes;
        int Width;
    };
    const Damage damages[] = {{"unknown compression", unknownCompression, 40},
                              {"directory cut", bytes.substr(0, 100), 0}};
    for (const Damage& d : damages) {
        WriteFileBytes(name, d.Bytes);
        ui.Messages.clear();
        TMapImageLayer layer(nullptr);
        LinkFortyByTwenty(layer);
        EXPECT_NO_THROW(layer.OpenFile(name)) << d.Name;
        ASSERT_EQ(ui.Messages.size(), 1u) << d.Name;
        EXPECT_EQ(ui.Messages[0].Text, "Picture reading failed!") << d.Name;
        EXPECT_TRUE(layer.StoreOpen()) << d.Name;
        EXPECT_EQ(layer.GetPictureWidth(), d.Width) << d.Name;
        // Rows never read are black; without a picture nothing is drawn.
        QRect ink = InkBox(Render(layer, UnitView(), D), D);
        EXPECT_EQ(ink, d.Width ? FORTY_BY_TWENTY_IN_VIEW : QRect()) << d.Name;
    }
}

// Headers claiming sizes their files cannot hold leave no picture, silently
// (the layer's own rule for unreadable pictures).
TEST(TMapImageLayer, PictureClaimingAHugeSizeIsNoPicture)
{
    TempDir dir;
    RecordingUi ui;
    const std::string corpus = std::string(VORLAN_CHECKS_DIR) + "/../fuzz/corpus/";
    WriteFileBytes(dir.File("huge.jpg"), ReadFileBytes(corpus + "JpegPicture/jpeg_huge_dimensions.jpg"));
    WriteFileBytes(dir.File("huge.bmp"), ReadFileBytes(corpus + "TBmp/bmp_rle_huge_dimensions.bin").substr(4));
    for (const char* file : {"huge.jpg", "huge.bmp"}) {
        TMapImageLayer layer(nullptr);
        LinkFortyByTwenty(layer);
        layer.OpenFile(dir.File(file));
        EXPECT_TRUE(layer.StoreOpen()) << file;
        EXPECT_FALSE(layer.IsActiveInTree()) << file;
        EXPECT_TRUE(InkBox(Render(layer, UnitView(), D), D).isNull()) << file;
    }
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(TMapImageLayer, MetafileDrawsAFramedPlaceholder)
{
    TempDir dir;
    // A frame of 10.58 × 5.29 mm: 40 × 20 screen pixels.
    WriteFileBytes(dir.File("p.EMF"), EmfHeader(0, 0, 1058, 529, true));
    TMapImageLayer layer(nullptr);
    LinkFortyByTwenty(layer);
    layer.OpenFile(dir.File("p.EMF"));
    ASSERT_TRUE(layer.IsMetafile());
    EXPECT_EQ(layer.GetObjectCount(), 1);
    const QRgb white = qRgb(255, 255, 255);
    QImage image = Render(layer, UnitView(), white);
    EXPECT_EQ(InkBox(image, white), FORTY_BY_TWENTY_IN_VIEW);
    EXPECT_EQ(image.pixel(10, 30) & 0xFFFFFF, 0u) << "frame";
    EXPECT_EQ(image.pixel(30, 30) & 0xFFFFFF, 0u) << "diagonal";
    EXPECT_EQ(image.pixel(30, 23) & 0xFFFFFF, 0xFFFFFFu) << "inside, off the diagonals";
}

struct PassCase {
    const char* Name;
    bool Visible;
    int OwnPass;
    int Pass;
    bool Draws;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.Name; }

const PassCase PASS_CASES[] = {
    {"SinglePass", true, 0, 0, true},     {"SinglePassHidden", false, 0, 0, false},
    {"NoOwnPassFirst", true, 0, 1, true}, {"NoOwnPassSecond", true, 0, 2, false},
    {"OwnPass", true, 3, 3, true},        {"OtherPass", true, 3, 1, false},
};

class PicturePass : public testing::TestWithParam<PassCase> {};

TEST_P(PicturePass, DrawsInItsPass)
{
    const PassCase& c = GetParam();
    TMapImageLayer layer(nullptr);
    layer.SetVisible(c.Visible);
    layer.SetDrawPass(c.OwnPass);
    TMapDrawParams params = UnitView();
    params.Pass = c.Pass;
    EXPECT_EQ(layer.DrawsInPass(params), c.Draws);
}

INSTANTIATE_TEST_SUITE_P(TMapImageLayer, PicturePass, testing::ValuesIn(PASS_CASES),
                         [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.Name); });

} // namespace
