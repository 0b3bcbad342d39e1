// Sign styles drawn on a recording canvas: pens, brushes and geometry of the
// primitives, angles and offsets, override colours, references (variant
// choice, chains back to a style, the kept code) and the preview.

#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/styleitems/TPIArc.h"
#include "foundation/styleitems/TPIEllipse.h"
#include "foundation/styleitems/TPILine.h"
#include "foundation/styleitems/TPIPolygon.h"
#include "foundation/styleitems/TPIRect.h"
#include "foundation/styleitems/TPIReference.h"
#include "foundation/styleitems/TPIText.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

// Draws the variant as the layers do: tools, null objects, draw, restore.
void DrawSign(TFSSymbol& variant, TDrawInfo& info)
{
    // Tools come first because Draw works with the pens, brushes and fonts made here for this
    // density. They are freed last, after RestoreGdiObjects has put the old objects back, so
    // nothing still selected into the canvas is destroyed.
    variant.CreateTools(info.LinePixelsPerMM);
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    variant.Draw(info);
    RestoreGdiObjects(*info.DC, saved);
    variant.FreeTools();
}

// Ownership moves to the variant. The returned pointer stays usable because moving the unique_ptr
// does not move the primitive, but it must not outlive the variant.
template <class T>
T* AddPrimitive(TFSSymbol& variant)
{
    auto primitive = std::make_unique<T>(&variant);
    T* raw = primitive.get();
    variant.Add(std::move(primitive));
    return raw;
}

// One row of the pen table: a width in millimetres, a density, and the pen width in whole pixels
// that should result.
struct WidthCase {
    const char* Name;
    double Width;
    double PixelsPerMM;
    int PenWidth; // 0: no pen (stock null)
};

class SignPenWidth : public testing::TestWithParam<WidthCase> {};

// The LineTo call is recorded even when there is no pen, so each row expects exactly one segment
// and only the pen selected at that moment differs.
TEST_P(SignPenWidth, FollowsLineWidthInPixels)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, GetParam().PixelsPerMM);
    TFSSymbol variant;
    AddPrimitive<TPILine>(variant)->SetLineWidth(GetParam().Width);
    DrawSign(variant, info);
    auto lines = canvas.CallsNamed("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    // StockNull has to be compared as an object; the other rows check the width of a pen created
    // for the line.
    if (GetParam().PenWidth == 0)
        EXPECT_EQ(lines[0].Pen, CanvasPen::StockNull());
    else
        EXPECT_EQ(lines[0].Pen->Width(), GetParam().PenWidth);
}

// At 0.005 mm no pen is made. 0.1 mm at 3.78 pixels per mm is 0.378 pixels, which is raised to 1,
// and 0.5 mm at 4 is exactly 2. The lambda supplies the test name suffix, which gtest limits to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SignPenWidth,
                         testing::Values(WidthCase{"AtLimitNoPen", 0.005, 4, 0}, WidthCase{"TenthRaisedToOne", 0.1, 3.78, 1},
                                         WidthCase{"HalfMillimetre", 0.5, 4, 2}),
                         [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.Name); });

TEST(TFSSymbol, PolygonFillAndOverrideColour)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    TFSSymbol variant;
    TPIPolygon* polygon = AddPrimitive<TPIPolygon>(variant);
    polygon->AddPoint(-1, -1);
    polygon->AddPoint(1, -1);
    polygon->AddPoint(0, 1);
    polygon->SetLineColor(0x0000FF);
    polygon->SetFonColor(0x00FF00);

    // At 4 pixels per mm the corner (-1, -1) lands on (-4, -4); y keeps its sign, so there is no
    // flip between sign and canvas coordinates.
    DrawSign(variant, info);
    auto drawn = canvas.CallsNamed("Polygon");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Brush, CanvasBrush::StockNull()) << "Stat 0: outlined only";
    EXPECT_EQ(drawn[0].Points, (std::vector<TPoint>{{-4, -4}, {4, -4}, {0, 4}}));

    polygon->SetStat(TPointItem::STAT_FILLED);
    // Target 1 sends the context colour to the fill only. The brush becomes 0xFF0000 while the pen
    // keeps the line colour, and the polygon's stored fill colour is left as it was.
    polygon->SetOverrideTarget(1);
    info.Color = 0xFF0000;
    // Without this the first polygon would still be in the record and the count of one below would
    // fail.
    canvas.Clear();
    DrawSign(variant, info);
    drawn = canvas.CallsNamed("Polygon");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Brush->Color(), 0xFF0000u);
    EXPECT_EQ(drawn[0].Pen->Color(), 0x0000FFu);
    EXPECT_EQ(polygon->FonColor(), 0x00FF00);
}

TEST(TFSSymbol, AngleTurnsAndOffsetMovesUnturned)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    info.OriginX = 100;
    info.OriginY = 100;
    TFSSymbol variant;
    AddPrimitive<TPILine>(variant);
    // The variant's angle is in radians. The turn applies to the segment but not to OffsetX: 2 mm
    // * 4 = 8 pixels still go to the right, giving x = 108. A turned offset would have moved the
    // sign down instead.
    variant.Angle = std::numbers::pi / 2;
    variant.OffsetX = 2;
    DrawSign(variant, info);
    auto moves = canvas.CallsNamed("MoveTo");
    auto lines = canvas.CallsNamed("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    // (-1, 0) .. (1, 0) turned a quarter: vertical, 8 pixels right of the anchor.
    EXPECT_EQ(moves.back().Args, (std::vector<int64_t>{108, 96}));
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{108, 104}));
}

TEST(TFSSymbol, TextAngleStaysWithTheText)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    TFSSymbol variant;
    TPIText* text = AddPrimitive<TPIText>(variant);
    text->SetText("A");
    // Unlike the variant's angle, the text's own angle is in degrees. 90 becomes an escapement of
    // -900, since fonts count tenths of a degree and the sign is reversed.
    text->Angle = 90;
    // Added after the text so that it is drawn second and would show any angle left over from the
    // text.
    AddPrimitive<TPILine>(variant);
    DrawSign(variant, info);
    auto outs = canvas.CallsNamed("TextOut");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].Font->Description().Escapement, -900);
    EXPECT_EQ(outs[0].Font->Description().Height, 8) << "Size 2 mm at the smaller density";
    EXPECT_EQ(outs[0].TextAlign, uint32_t(TA_LEFT | TA_BASELINE));
    auto lines = canvas.CallsNamed("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{4, 0})) << "the segment at the context angle";
}

// Draw is called directly, skipping CreateTools, so the text has no font and must be passed over
// rather than written with whatever font the canvas holds.
TEST(TFSSymbol, TextWithoutToolsWritesNothing)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    TFSSymbol variant;
    AddPrimitive<TPIText>(variant)->SetText("A");
    variant.Draw(info);
    EXPECT_TRUE(canvas.CallsNamed("TextOut").empty());
}

TEST(TFSSymbol, ArcRadialsTurnAboutTheCentre)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 1);
    // Here the turn comes from the context, not from the variant. Only the radial points follow
    // it: the quarter turn takes (-20, 0) to (0, -20) and (0, -20) to (20, 0), while the bounding
    // box stays upright.
    info.Angle = std::numbers::pi / 2;
    TFSSymbol variant;
    TPIArc* arc = AddPrimitive<TPIArc>(variant);
    arc->r1 = 20;
    arc->r2 = 10;
    DrawSign(variant, info);
    auto arcs = canvas.CallsNamed("Arc");
    ASSERT_EQ(arcs.size(), 1u);
    // Box (-20, -10, 20, 10); start radial (0, -20); end (20, 0).
    EXPECT_EQ(arcs[0].Args, (std::vector<int64_t>{-20, -10, 20, 10, 0, -20, 20, 0}));
}

TEST(TFSSymbol, BoundsAndGeometricChanges)
{
    TFSSymbol variant;
    TPIEllipse* ellipse = AddPrimitive<TPIEllipse>(variant);
    // Half the line width counts towards the bounds: radius 1 plus 0.1 gives the 1.1 expected
    // below, on the left and in y. On the right the rectangle's x2 = 3 reaches further.
    ellipse->SetLineWidth(0.2);
    TPIRect* rect = AddPrimitive<TPIRect>(variant);
    rect->x2 = 3;
    variant.CalcBounds();
    EXPECT_DOUBLE_EQ(variant.XMin, -1.1);
    EXPECT_DOUBLE_EQ(variant.XMax, 3);
    EXPECT_DOUBLE_EQ(variant.YMax, 1.1);
    // Each primitive is shifted in its own coordinates: the ellipse centre goes from 0 to 1 and
    // the rectangle's y1 from -1 to 1.
    variant.Translate(1, 2);
    EXPECT_DOUBLE_EQ(ellipse->x, 1);
    EXPECT_DOUBLE_EQ(rect->y1, 1);
    rect->Rotate(30);
    EXPECT_DOUBLE_EQ(rect->OwnAngle(), 30);
    EXPECT_DOUBLE_EQ(rect->x1, 0) << "a rectangle turns only its own angle";

    // The setters return the value that was in force before: 1 for an untouched rectangle, then
    // the 0 just set. Caps 0 and 2 are kept in Stat as 0x10000 and 0x20000, and the second call
    // replaces the first one's bits instead of adding to them.
    EXPECT_EQ(rect->SetEndCap(0), 1);
    EXPECT_EQ(rect->Stat(), 0x10000u);
    EXPECT_EQ(rect->SetEndCap(2), 0);
    EXPECT_EQ(rect->Stat(), 0x20000u);
    EXPECT_EQ(rect->SetJoin(2), 1);
    EXPECT_EQ(rect->GetJoin(), 2);
    rect->SetStat(0x300);
    EXPECT_EQ(rect->GetOverrideTarget(), 0);
}

// A file with sign styles; style 1 holds a reference to the style of `ref`.
class SignReferences : public testing::Test {
protected:
    // Builds a style with a single variant holding only the reference. The returned pointer
    // remains valid because the style, the variant and the reference are handed over by unique_ptr
    // and end up owned by File.
    TPIReference* AddReferringStyle(int32_t code, int32_t ref, double scale = 1000)
    {
        auto style = std::make_unique<TFSPoint>();
        style->SetCod(code);
        auto variant = std::make_unique<TFSSymbol>();
        variant->SetScale(scale);
        auto reference = std::make_unique<TPIReference>(variant.get());
        reference->Cod = ref;
        TPIReference* raw = reference.get();
        variant->Add(std::move(reference));
        style->Add(std::move(variant));
        File.Root().Add(std::move(style));
        return raw;
    }
    // A style whose variants hold one segment from (-k, 0) to (k, 0), k the
    // variant's number + 1, so the drawn length tells which was copied.
    void AddTarget(int32_t code, std::vector<double> scales)
    {
        auto style = std::make_unique<TFSPoint>();
        style->SetCod(code);
        double k = 1;
        for (double scale : scales) {
            auto variant = std::make_unique<TFSSymbol>();
            variant->SetScale(scale);
            auto line = std::make_unique<TPILine>(variant.get());
            line->x1 = -k;
            // The increment must come after x1 has used k, so both ends of a segment share the
            // same k and the next variant gets a longer one.
            line->x2 = k++;
            variant->Add(std::move(line));
            style->Add(std::move(variant));
        }
        File.Root().Add(std::move(style));
    }
    // The density is 1, so millimetres and pixels coincide and the LineTo arguments can be read as
    // sign coordinates. Clearing first keeps calls of an earlier draw out of the result.
    std::vector<CanvasCall> Draw(int32_t code, double mapScale = 1000)
    {
        Canvas.Clear();
        TDrawInfo info = MakeContext(Canvas, 1);
        TFSSymbol* variant = File.FindSymbol(code, mapScale);
        EXPECT_NE(variant, nullptr);
        // EXPECT_NE does not stop the function, so a failed lookup must be kept from being
        // dereferenced.
        if (variant)
            DrawSign(*variant, info);
        return Canvas.CallsNamed("LineTo");
    }

    TStyleFile File;
    RecordingCanvas Canvas;
};

TEST_F(SignReferences, CopiesTheVariantOfTheSameScaleElseTheFirst)
{
    // The 1:1000 variant is deliberately third, with k = 3. Its end at 3 plus the reference's X of
    // 10 gives 13; taking the first variant would give 11.
    AddTarget(2, {500, 2000, 1000});
    TPIReference* reference = AddReferringStyle(1, 2);
    reference->X = 10;
    auto lines = Draw(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{13, 0})) << "the 1:1000 variant, moved by X";

    AddTarget(3, {500, 2000});
    AddReferringStyle(4, 3);
    lines = Draw(4);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{1, 0})) << "no exact match: the first (1:500)";
    // DrawSign has already called FreeTools, which empties the copy made for drawing.
    EXPECT_EQ(reference->Copy().Count(), 0) << "the copy lives only with the tools";
}

TEST_F(SignReferences, ReferenceToItsOwnOnlyVariantDrawsNothing)
{
    AddReferringStyle(1, 1);
    EXPECT_TRUE(Draw(1).empty());
    // Draw cleared the canvas first, so recorded calls prove that the variant was found and
    // drawing ran; the empty result is not a failed lookup.
    EXPECT_TRUE(Canvas.Calls().size() > 0);
}

// Besides drawing nothing, these draws have to return at all: following the references without a
// cut would never end.
TEST_F(SignReferences, ChainsBackToAStyleAreCut)
{
    // 1 -> 2 -> 1, and 3 whose two variants each refer to style 3.
    AddReferringStyle(1, 2);
    AddReferringStyle(2, 1);
    EXPECT_TRUE(Draw(1).empty());
    TPIReference* first = AddReferringStyle(3, 3, 1000);
    auto second = std::make_unique<TFSSymbol>();
    second->SetScale(500);
    auto ref = std::make_unique<TPIReference>(second.get());
    ref->Cod = 3;
    second->Add(std::move(ref));
    // Appended after the 1:1000 variant, which therefore stays the first one, the fallback when no
    // other variant of the scale can be copied.
    File.FindPoint(3)->Add(std::move(second));
    // The 1:500 variant copies the first, whose copy copies the first again.
    EXPECT_TRUE(Draw(3, 500).empty());
    EXPECT_TRUE(Draw(3, 1000).empty());
    EXPECT_EQ(first->Copy().Count(), 0);
}

TEST_F(SignReferences, DrawingKeepsTheStoredCode)
{
    // No style has code 77, so this reference stays unresolved, while the one in style 3 finds its
    // target. Both outcomes must leave Cod alone.
    TPIReference* missing = AddReferringStyle(1, 77);
    AddTarget(2, {1000});
    TPIReference* found = AddReferringStyle(3, 2);
    Draw(1);
    Draw(3);
    TDrawInfo info = MakeContext(Canvas, 4);
    info.Rect = {0, 0, 60, 60};
    // The preview is a second drawing path, so it is run too before the codes are checked.
    File.FindSymbol(1, 1000)->DrawPreview(info, true);
    EXPECT_EQ(missing->Cod, 77);
    EXPECT_EQ(found->Cod, 2);
    MemoryStream saved;
    File.SaveToStream(saved);
    // Writing leaves the stream at its end; loading has to start from the beginning.
    saved.SetPosition(0);
    TStyleFile again;
    again.LoadFromStream(saved);
    EXPECT_EQ(dynamic_cast<TPIReference*>(again.FindSymbol(1, 1000)->GetPrimitive(0))->Cod, 77);
    EXPECT_EQ(dynamic_cast<TPIReference*>(again.FindSymbol(3, 1000)->GetPrimitive(0))->Cod, 2);
}

TEST_F(SignReferences, SignOutsideAFileResolvesNothing)
{
    TFSSymbol loose;
    auto reference = std::make_unique<TPIReference>(&loose);
    reference->Cod = 1;
    loose.Add(std::move(reference));
    // A style with the wanted code does exist in File, but the loose variant was never added to
    // it, so the lookup has no file to search.
    AddTarget(1, {1000});
    TDrawInfo info = MakeContext(Canvas, 1);
    DrawSign(loose, info);
    EXPECT_TRUE(Canvas.CallsNamed("LineTo").empty());
}

TEST(TFSSymbol, PreviewDrawsBackgroundAndCentredSign)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    info.Rect = {10, 20, 110, 80};
    TFSSymbol variant;
    AddPrimitive<TPILine>(variant);
    // No CreateTools call is needed here: the preview is called on its own and still draws the
    // segment.
    variant.DrawPreview(info, true);
    // Three bands, the frame, then the segment about the centre (60, 50).
    auto bands = canvas.CallsNamed("PatBlt");
    // Args[1] is a band's top and Args[3] its height. The later bands start one pixel above T1 and
    // T2, at 32 and 46, so the first, covering 20 to 34, overlaps the second. The last ends at 79,
    // one short of the rectangle's bottom, as the frame does.
    ASSERT_EQ(bands.size(), 3u);
    // H = 60 - 19 = 41; T1 = 33, T2 = 47.
    EXPECT_EQ(bands[0].Args[1], 20);
    EXPECT_EQ(bands[0].Args[3], 14);
    EXPECT_EQ(bands[1].Args[1], 32);
    EXPECT_EQ(bands[2].Args[1], 46);
    EXPECT_EQ(bands[2].Args[3], 79 - 46);
    auto frame = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].Args, (std::vector<int64_t>{10, 20, 110, 79}));
    EXPECT_EQ(frame[0].Pen->Width(), 2);
    auto lines = canvas.CallsNamed("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    // The centre x of 60 plus 1 mm * 4 pixels gives 64.
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{64, 50}));
    EXPECT_EQ(canvas.Pen(), CanvasPen::StockBlack()) << "the canvas's objects are put back";
}

} // namespace
