// Sheet drawing on rendered images and a recording canvas: which image a
// sheet shows at each size, clipping of tiles at the view, stretching modes,
// raster operations, transparency, plan-date colours, frames, labels and the
// subdivision.

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/TPlanDateFile.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/mapmodel/raster/SheetDrawTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

constexpr uint32_t SMALL_COLOUR = 0x102030;
constexpr uint32_t LARGE_COLOUR = 0x405060;

uint32_t TileColour(int index)
{
    return uint32_t(0x000080 + index * 4) | uint32_t(index * 8) << 16;
}

// Colour tiles of 40 pixels (one colour per record index), a 100-pixel
// large and a 50-pixel small overview.
SheetFileBuilder ColourSheet(bool overviews = true)
{
    SheetFileBuilder sheet;
    for (int t = 0; t < TRastrBlockRec::TILE_COUNT; ++t)
        sheet.SetBlock(t, SolidColourBlock(40, TileColour(t)));
    if (overviews) {
        sheet.SetBlock(TRastrBlockRec::LARGE_OVERVIEW, SolidColourBlock(100, LARGE_COLOUR));
        sheet.SetBlock(TRastrBlockRec::SMALL_OVERVIEW, SolidColourBlock(50, SMALL_COLOUR));
    }
    return sheet;
}

// Monochrome tiles of 40 pixels with ink where ink(x, y), no overviews.
SheetFileBuilder MonoSheet(const std::function<bool(int, int)>& ink, double dateBase = 0)
{
    SheetFileBuilder sheet;
    for (int t = 0; t < TRastrBlockRec::TILE_COUNT; ++t)
        sheet.SetBlock(t, MonoBlock(40, ink, dateBase + t));
    return sheet;
}

bool LeftHalf(int x, int)
{
    return x < 20;
}

std::unique_ptr<TRastr> Load(const std::string& fileName)
{
    auto rastr = std::make_unique<TRastr>();
    rastr->LoadFromFile(fileName);
    return rastr;
}

class SwitchScope {
public:
    SwitchScope() : FOld(Switches()) {}
    ~SwitchScope()
    {
        Switches().ShowPlanDates = FOld.ShowPlanDates;
        Switches().PrintRastrFlip = FOld.PrintRastrFlip;
        PlanDateFile().Clear();
    }

private:
    MapSwitches FOld;
};

} // namespace

struct ImageChoiceCase {
    const char* Name;
    int Pixels;
    bool PlanDates;
    int X;
    int Y;
    uint32_t Expected;
};

class SheetImageChoice : public ::testing::TestWithParam<ImageChoiceCase> {};

TEST_P(SheetImageChoice, PicksTheImageBySizeOnScreen)
{
    const ImageChoiceCase& c = GetParam();
    SwitchScope scope;
    Switches().ShowPlanDates = c.PlanDates;
    if (c.PlanDates) {
        auto entry = std::make_unique<TDateItem>();
        entry->Date = 1e6;
        entry->ShowRaster = 1;
        PlanDateFile().Add(std::move(entry));
    }
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), ColourSheet()));
    QImage image = RenderCatalogue(*rastr, SheetView(nullptr, c.Pixels), 200, GREEN_BELOW);
    EXPECT_EQ(PixelAt(image, c.X, c.Y), c.Expected) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SheetImageChoice,
    ::testing::Values(
        // 50 / 20 is not below 2: too small for any image.
        ImageChoiceCase{"below a twentieth of the small overview", 2, false, 1, 1, GREEN_BELOW},
        ImageChoiceCase{"within the small overview", 40, false, 20, 20, SMALL_COLOUR},
        ImageChoiceCase{"within the large overview", 80, false, 40, 40, LARGE_COLOUR},
        // Tile (row 1, column 2) spans pixels 60..90 across and 30..60 down.
        ImageChoiceCase{"larger than the large overview", 150, false, 75, 45, TileColour(2 * 5 + 1)},
        ImageChoiceCase{"plan dates always use tiles", 40, true, 12, 4, TileColour(1 * 5 + 0)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TPlanDraw, ZoomedInReadsOnlyTilesMeetingTheViewClippedToThePixels)
{
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), ColourSheet(false)));
    RecordingCanvas canvas(100, 100);
    // X 940..890 and Y 60..110 at half a unit per pixel: rows 1 and 2 and
    // columns 1 and 2 of tiles meet it; each tile is 100 pixels for 40.
    RastrDrawParams p = SheetView(&canvas, 100);
    p.ViewTopX = 940;
    p.ViewBottomX = 890;
    p.ViewLeftY = 60;
    p.ViewRightY = 110;
    rastr->Draw(p);
    std::vector<CanvasCall> blits = canvas.CallsNamed("StretchBlt");
    ASSERT_EQ(blits.size(), 4u);
    auto args = [](const CanvasCall& call) { return std::vector<int64_t>(call.Args.begin(), call.Args.end() - 1); };
    // Row 1: 20 pixels above the view (8 source rows) clipped off.
    EXPECT_EQ(args(blits[0]), (std::vector<int64_t>{0, 0, 81, 81, 8, 8, 32, 32}));
    EXPECT_EQ(args(blits[1]), (std::vector<int64_t>{80, 0, 21, 81, 0, 8, 8, 32}));
    EXPECT_EQ(args(blits[2]), (std::vector<int64_t>{0, 80, 81, 21, 8, 0, 32, 8}));
    EXPECT_EQ(args(blits[3]), (std::vector<int64_t>{80, 80, 21, 21, 0, 0, 8, 8}));
    // Tile (1, 1) is record 6, tile (1, 2) record 11.
    EXPECT_EQ(PixelAt(blits[0].Bitmap->Image(), 0, 0), TileColour(6));
    EXPECT_EQ(PixelAt(blits[1].Bitmap->Image(), 0, 0), TileColour(11));
}

struct StretchCase {
    int Mode;
    bool InkSeen;
    bool PaperSeen;
};

class SheetStretchMode : public ::testing::TestWithParam<StretchCase> {};

// Ink on every other column, shrunk from 40 to 11 pixels per tile: AND keeps
// only paper, OR only ink, dropping pixels keeps some of each.
TEST_P(SheetStretchMode, CombinesSourceBitsBeforeColouring)
{
    const StretchCase& c = GetParam();
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), MonoSheet([](int x, int) { return x % 2 == 0; })));
    RastrDrawParams p = SheetView(nullptr, 50);
    p.StretchMode = c.Mode;
    p.ImageColor = RED_INK;
    QImage image = RenderCatalogue(*rastr, p, 60, GREEN_BELOW);
    std::set<uint32_t> seen;
    for (int x = 1; x < 9; ++x)
        seen.insert(PixelAt(image, x, 5));
    EXPECT_EQ(seen.count(RED_INK) == 1, c.InkSeen) << "mode " << c.Mode;
    EXPECT_EQ(seen.count(WHITE_PAPER) == 1, c.PaperSeen) << "mode " << c.Mode;
    EXPECT_EQ(seen.size(), size_t(c.InkSeen) + size_t(c.PaperSeen));
}

INSTANTIATE_TEST_SUITE_P(Modes, SheetStretchMode,
                         ::testing::Values(StretchCase{BLACKONWHITE, false, true}, StretchCase{WHITEONBLACK, true, false},
                                           StretchCase{COLORONCOLOR, true, true}));

struct RopCase {
    const char* Name;
    uint32_t Rop;
    uint8_t DrawFlags;
    bool TwoPass;
    int X; // 5: ink, 40: paper of the first tile
    uint32_t Expected;
};

class SheetColours : public ::testing::TestWithParam<RopCase> {};

// Monochrome tiles with ink in the left half (the first 25 of each 50
// pixels), drawn over green.
TEST_P(SheetColours, InkAndPaperColours)
{
    const RopCase& c = GetParam();
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), MonoSheet(LeftHalf)));
    RastrDrawParams p = SheetView(nullptr, 250);
    p.Rop = c.Rop;
    p.DrawFlags = c.DrawFlags;
    p.ImageColor = RED_INK;
    p.BackColor = WHITE_PAPER;
    if (c.TwoPass) {
        // What a transparent layer hands over.
        p.TwoPass = true;
        p.Rop = SRCAND;
        p.ImageColor = 0;
        p.SecondRop = SRCPAINT;
        p.SecondBackColor = 0;
        p.SecondImageColor = RED_INK;
    }
    QImage image = RenderCatalogue(*rastr, p, 260, GREEN_BELOW);
    EXPECT_EQ(PixelAt(image, c.X, 10), c.Expected) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Rops, SheetColours,
    ::testing::Values(RopCase{"copy: ink", SRCCOPY, 0, false, 5, RED_INK},
                      RopCase{"copy: paper covers", SRCCOPY, 0, false, 40, WHITE_PAPER},
                      // Red and green AND to black; white paper leaves green.
                      RopCase{"and: ink", SRCAND, 0, false, 5, 0x000000},
                      RopCase{"and: paper", SRCAND, 0, false, 40, GREEN_BELOW},
                      RopCase{"negative copy: ink inverted", SRCCOPY, RASTR_DRAW_NEGATIVE, false, 5, 0xFFFF00},
                      RopCase{"negative copy: paper inverted", SRCCOPY, RASTR_DRAW_NEGATIVE, false, 40, 0x000000},
                      // SRCAND becomes SRCINVERT: white paper inverts green.
                      RopCase{"negative and: paper", SRCAND, RASTR_DRAW_NEGATIVE, false, 40, 0xFF3FFF},
                      RopCase{"overlay: ink", SRCCOPY, 0, true, 5, RED_INK},
                      RopCase{"overlay: paper untouched", SRCCOPY, 0, true, 40, GREEN_BELOW},
                      RopCase{"overlay ignores negative", SRCCOPY, RASTR_DRAW_NEGATIVE, true, 40, GREEN_BELOW}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TPlanDraw, TransparentOverlayIsOneMaskedFill)
{
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), MonoSheet(LeftHalf)));
    RecordingCanvas canvas(260, 260);
    RastrDrawParams p = SheetView(&canvas, 250);
    p.TwoPass = true;
    p.Rop = SRCAND;
    p.SecondRop = SRCPAINT;
    p.SecondImageColor = RED_INK;
    rastr->Draw(p);
    // No pass reads back what the one before drew, so printers and pages
    // show the same as the screen.
    std::vector<CanvasCall> blits = canvas.CallsNamed("StretchBlt");
    ASSERT_EQ(blits.size(), 25u);
    EXPECT_EQ(blits[0].Args.back(), 0xE20746);
    EXPECT_EQ(blits[0].BkColor, 0xFFFFFFu);
    EXPECT_EQ(blits[0].TextColor, 0u);
}

// Tiles scanned at day 100 + record index. Entry up to 102: fill blue;
// entry up to 1000: show the raster on yellow paper.
TEST(TPlanDraw, PlanDatesFillOrColourEachTileByItsDate)
{
    SwitchScope scope;
    Switches().ShowPlanDates = true;
    auto fill = std::make_unique<TDateItem>();
    fill->Date = 102;
    fill->BrushColor = 0xFF0000;
    fill->ShowRaster = 0;
    PlanDateFile().Add(std::move(fill));
    auto show = std::make_unique<TDateItem>();
    show->Date = 1000;
    show->BackColor = 0x00FFFF;
    show->BrushColor = 0x808080;
    show->ShowRaster = 1;
    PlanDateFile().Add(std::move(show));

    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), MonoSheet(LeftHalf, 100)));
    RastrDrawParams p = SheetView(nullptr, 250);
    p.ImageColor = RED_INK;
    QImage image = RenderCatalogue(*rastr, p, 260, GREEN_BELOW);
    // Record 0 (tile row 0, column 0), date 100: filled, ink and all.
    EXPECT_EQ(PixelAt(image, 5, 10), 0xFF0000u);
    EXPECT_EQ(PixelAt(image, 40, 10), 0xFF0000u);
    // Record 5 (row 0, column 1), date 105: the entry's paper, the layer's ink.
    EXPECT_EQ(PixelAt(image, 55, 10), RED_INK);
    EXPECT_EQ(PixelAt(image, 90, 10), 0x00FFFFu);
}

TEST(TPlanDraw, PlanDatesWithoutEntriesFillWithTheCurrentBrush)
{
    SwitchScope scope;
    Switches().ShowPlanDates = true;
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), MonoSheet(LeftHalf)));
    RecordingCanvas canvas(260, 260);
    RastrDrawParams p = SheetView(&canvas, 250);
    rastr->Draw(p);
    EXPECT_TRUE(canvas.CallsNamed("StretchBlt").empty());
    std::vector<CanvasCall> rects = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(rects.size(), 25u);
    EXPECT_EQ(rects[0].Args, (std::vector<int64_t>{0, 0, 51, 51}));
}

// With printing and the flip setting on, a sheet clipped at the top reads
// its rows from the other end of the image.
TEST(TPlanDraw, PrintFlipTurnsTheSourceRowsOfClippedImages)
{
    SwitchScope scope;
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), ColourSheet(false)));
    for (bool flip : {false, true}) {
        Switches().PrintRastrFlip = flip;
        RecordingCanvas canvas(100, 100);
        RastrDrawParams p = SheetView(&canvas, 250);
        p.DrawFlags = 1;
        // 10 units = 10 pixels above the view: 8 of the 40 source rows of
        // tile row 0 are cut off.
        p.ViewTopX = 990;
        p.ViewBottomX = 740;
        rastr->Draw(p);
        const CanvasCall first = canvas.CallsNamed("StretchBlt").at(0);
        EXPECT_EQ(first.Args[5], flip ? 0 : 8) << flip;
        EXPECT_EQ(first.Args[7], 32) << flip;
    }
}

TEST(TPlanDraw, FrameInTheFramePenAroundTheSheet)
{
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), ColourSheet(), {1, 1, TRastr::FLAG_FRAMES}));
    // 2 pixels: the overviews are too large and no image shows, the frame does.
    QImage small = RenderCatalogue(*rastr, SheetView(nullptr, 2), 10, GREEN_BELOW);
    EXPECT_EQ(PixelAt(small, 0, 0), 0u);
    QImage image = RenderCatalogue(*rastr, SheetView(nullptr, 150), 160, GREEN_BELOW);
    EXPECT_EQ(PixelAt(image, 0, 70), 0u);
    EXPECT_EQ(PixelAt(image, 70, 149), 0u);
    EXPECT_EQ(PixelAt(image, 75, 45), TileColour(11));
}

struct LabelCase {
    int16_t Position;
    int Pixels;
    bool Drawn;
    int X;
    int Y;
};

class SheetLabel : public ::testing::TestWithParam<LabelCase> {};

// The stored label font of the fixture has height 0, which the recording
// canvas's model font measures as 16 pixels high and 8 per character:
// "Лист 1-1" is 64 × 16.
TEST_P(SheetLabel, PlacedByPositionWhenItFits)
{
    const LabelCase& c = GetParam();
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), SheetFileBuilder(), {1, 1, 0, c.Position}));
    RecordingCanvas canvas(400, 400);
    RastrDrawParams p = SheetView(&canvas, c.Pixels);
    rastr->Draw(p);
    std::vector<CanvasCall> texts = canvas.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), c.Drawn ? 1u : 0u);
    if (!c.Drawn)
        return;
    const TSize size{64, 16};
    EXPECT_EQ(texts[0].Text, "Лист 1-1");
    const int right = c.Pixels;
    const int bottom = c.Pixels;
    int x = c.X;
    int y = c.Y;
    // Negative expectations count from the far edge less the text.
    if (x < 0)
        x = right - size.cx + x;
    if (y < 0)
        y = bottom - size.cy + y;
    if (c.Position == TRastr::LABEL_CENTRE) {
        x = (right - size.cx) / 2;
        y = (bottom - size.cy) / 2;
    }
    EXPECT_EQ(texts[0].Args, (std::vector<int64_t>{x, y}));
    EXPECT_EQ(texts[0].TextAlign, uint32_t(TA_LEFT | TA_TOP));
}

INSTANTIATE_TEST_SUITE_P(Positions, SheetLabel,
                         ::testing::Values(LabelCase{TRastr::LABEL_CENTRE, 300, true, 0, 0},
                                           LabelCase{TRastr::LABEL_TOP_LEFT, 300, true, 4, 2},
                                           LabelCase{TRastr::LABEL_TOP_RIGHT, 300, true, -4, 2},
                                           LabelCase{TRastr::LABEL_BOTTOM_LEFT, 300, true, 4, -2},
                                           LabelCase{TRastr::LABEL_BOTTOM_RIGHT, 300, true, -4, -2},
                                           LabelCase{TRastr::LABEL_NONE, 300, false, 0, 0},
                                           // Wider than 3/4 of the sheet less 4.
                                           LabelCase{TRastr::LABEL_TOP_LEFT, 60, false, 0, 0}));

TEST(TPlanDraw, SubdivisionOnlyOnSheetsWiderThanAHundredPixels)
{
    TempDir dir;
    auto rastr = Load(WriteSheetCatalogue(dir.Path(), SheetFileBuilder(), {1, 1, TRastr::FLAG_SUBGRID}));
    RecordingCanvas narrow(200, 200);
    RastrDrawParams narrowView = SheetView(&narrow, 100);
    rastr->Draw(narrowView);
    EXPECT_TRUE(narrow.CallsNamed("TextOut").empty());
    EXPECT_TRUE(narrow.CallsNamed("LineTo").empty());

    RecordingCanvas wide(200, 200);
    RastrDrawParams wideView = SheetView(&wide, 200);
    rastr->Draw(wideView);
    std::vector<CanvasCall> texts = wide.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(wide.CallsNamed("LineTo").size(), 6u);
    // Cell 6: row 1, column 1, right-bottom corner 2 pixels left of (100, 100).
    EXPECT_EQ(texts[5].Text, "6");
    EXPECT_EQ(texts[5].Args, (std::vector<int64_t>{98, 100}));
    EXPECT_EQ(texts[5].TextAlign, uint32_t(TA_RIGHT | TA_BOTTOM));
    EXPECT_EQ(texts[15].Args, (std::vector<int64_t>{198, 200}));
}

TEST(TRastrDraw, WalksOnlyEnabledSheetsMeetingTheView)
{
    TempDir dir;
    std::string name = WriteSheetCatalogue(dir.Path(), SheetFileBuilder(), {2, 2, TRastr::FLAG_FRAMES});
    auto rastr = Load(name);
    RecordingCanvas canvas(500, 500);
    RastrDrawParams p = SheetView(&canvas, 250);
    rastr->Draw(p);
    // The view holds the first sheet only: its neighbours start at its edge.
    EXPECT_EQ(canvas.CallsNamed("Rectangle").size(), 1u);

    canvas.Clear();
    p.ViewBottomX = SHEET_TOP_X - 2 * SHEET_SIDE;
    p.ViewRightY = 2 * SHEET_SIDE;
    rastr->Plans(3)->Enabled = 0;
    rastr->Draw(p);
    EXPECT_EQ(canvas.CallsNamed("Rectangle").size(), 3u);

    canvas.Clear();
    p.ViewLeftY = 600; // beyond the catalogue
    p.ViewRightY = 700;
    rastr->Draw(p);
    EXPECT_TRUE(canvas.Calls().empty());
}
