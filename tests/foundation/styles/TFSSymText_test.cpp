// Text styles drawn on a recording canvas (its fixed text model): the font
// element's height, angle and alignment, the background box and the frame
// measured on the text, text references (size, angle, colour, chains back
// to a style, the kept code) and the preview.

#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/styleitems/TTIFont.h"
#include "foundation/styleitems/TTIGranica.h"
#include "foundation/styleitems/TTIRect.h"
#include "foundation/styleitems/TTIReference.h"
#include "foundation/styleitems/TTextPlacement.h"
#include "foundation/styles/TFSSymText.h"
#include "foundation/styles/TFSText.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

// The variant becomes the owner, so the pointer is taken before the move empties the unique_ptr,
// and it holds only while the variant keeps the element. Elements are added in call order, and
// tests that read them back by index rely on it.
template <class T>
T* AddElement(TFSSymText& variant)
{
    auto element = std::make_unique<T>(&variant);
    T* raw = element.get();
    variant.Add(std::move(element));
    return raw;
}

// Tools are made for the context's density and live for this one draw. The canvas objects are
// saved before drawing and restored before FreeTools, so the canvas is back on its earlier objects
// when the variant's tools go.
void DrawText(TFSSymText& variant, TDrawInfo& info, const TTextPlacement& placement, const std::string& text)
{
    variant.CreateTools(info.LinePixelsPerMM);
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    variant.Draw(info, placement, text);
    RestoreGdiObjects(*info.DC, saved);
    variant.FreeTools();
}

// Position and size are in mm and the angle is in radians: at 4 pixels per mm, (10, 20) lands on
// pixel (40, 80).
TTextPlacement Place(double x, double y, double size, double angle = 0)
{
    TTextPlacement p;
    p.X = x;
    p.Y = y;
    p.Size = size;
    p.Angle = angle;
    return p;
}

TEST(TTIFont, HeightAndAngleFromThePlacementByFlags)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    TFSSymText variant;
    TTIFont* font = AddElement<TTIFont>(variant);
    font->HAlign = 2;
    font->VAlign = 2;
    DrawText(variant, info, Place(10, 20, 5, std::numbers::pi / 2), "Дом");
    auto outs = canvas.CallsNamed("TextOut");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].Font->Description().Height, 16) << "Round(5 × 4 × 0.8)";
    // Escapement counts tenths of a degree with the sign turned round: pi / 2 is 90 degrees, so
    // -900.
    EXPECT_EQ(outs[0].Font->Description().Escapement, -900);
    EXPECT_EQ(outs[0].Args, (std::vector<int64_t>{40, 80}));
    EXPECT_EQ(outs[0].TextAlign, uint32_t(TA_CENTER | TA_BASELINE));
    EXPECT_EQ(outs[0].Text, "Дом");
    EXPECT_EQ(outs[0].BkMode, TRANSPARENT);

    // With the flags cleared the placement no longer decides size or angle, although the same 5 mm
    // and pi / 2 are passed again. The element falls back to a size of 2 mm, 4 × 2 × 0.8 = 6.4,
    // rounded to 6, and to no turn.
    font->FontFlags = 0;
    canvas.Clear();
    DrawText(variant, info, Place(10, 20, 5, std::numbers::pi / 2), "Дом");
    outs = canvas.CallsNamed("TextOut");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].Font->Description().Height, 6) << "Round(4 × 2 × 0.8): the default size";
    EXPECT_EQ(outs[0].Font->Description().Escapement, 0);
}

TEST(TTIRect, BoxAroundTheMeasuredTextInItsPenMode)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    TFSSymText variant;
    TTIRect* box = AddElement<TTIRect>(variant);
    TTIFont* font = AddElement<TTIFont>(variant);
    box->PenMode = 14;
    box->MarginLeft = 2;
    box->SetColor(0x00FFFF);
    DrawText(variant, info, Place(10, 20, 5), "ab");

    // The font of 16 pixels: the canvas model's metrics for it.
    RecordingCanvas model;
    // The same 16-pixel font is measured on a second canvas, so the expected box follows the
    // canvas's text model and holds no fixed metrics.
    LogFont description;
    description.Height = 16;
    model.SelectFont(CanvasFont::Create(description));
    OutlineTextMetrics m = model.GetOutlineTextMetrics();
    int width = model.GetTextExtent("ab").cx;

    auto rects = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Rop2, R2_XORPEN);
    EXPECT_EQ(rects[0].Brush->Color(), 0x00FFFFu);
    int lower = 80 + m.Text.Descent - m.Text.ExternalLeading;
    int upper = 80 - m.Text.Height + m.Ascent;
    // The left edge is the anchor at 10 × 4 = 40 less the margin of 2, so the margin counts here
    // in pixels. The right edge has no margin set and ends at the text width. Sorting the two
    // heights keeps the smaller y first.
    EXPECT_EQ(rects[0].Args, (std::vector<int64_t>{38, std::min(upper, lower), 40 + width, std::max(upper, lower)}));
    EXPECT_EQ(canvas.CallsNamed("TextOut").size(), 1u) << "the measuring writes nothing";
    EXPECT_FALSE(font->MeasureOnly);

    box->PenMode = 7;
    // A mode that neither element asks for is set beforehand, so the copy mode found on the
    // rectangle must have been set during this draw and not left over on the canvas.
    canvas.SetROP2(R2_MERGEPEN);
    canvas.Clear();
    variant.Draw(info, Place(10, 20, 5), "ab");
    rects = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Rop2, R2_COPYPEN) << "the measuring font element sets copy; mode 7 keeps it";
}

TEST(TTIGranica, SidesAndThinnestPen)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    TFSSymText variant;
    AddElement<TTIFont>(variant);
    TTIGranica* frame = AddElement<TTIGranica>(variant);
    // 5 is 4 + 1, two bits, and two of the sides come out. A pen width of 0 still gives a pen of 1
    // pixel.
    frame->Sides = 5;
    frame->PenWidth = 0;
    DrawText(variant, info, Place(10, 20, 5), "ab");
    auto lines = canvas.CallsNamed("LineTo");
    ASSERT_EQ(lines.size(), 2u) << "left and upper sides only";
    EXPECT_EQ(lines[0].Pen->Width(), 1);
    // Left side: from the lower-left corner up; upper side: from the
    // upper-right corner to the upper-left.
    EXPECT_EQ(lines[0].Args[0], 40);
    EXPECT_EQ(lines[1].Args[0], 40);
    // Both strokes end in the upper-left corner, so their end points agree in y as well as in x.
    EXPECT_EQ(lines[0].Args[1], lines[1].Args[1]);
}

// Box and frame take their extent from the text as the font element measures it. With no such
// element there is nothing to enclose, and neither may leave a stray shape at the anchor.
TEST(TFSSymText, WithoutFontElementNoBoxOrFrame)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    TFSSymText variant;
    AddElement<TTIRect>(variant);
    AddElement<TTIGranica>(variant);
    DrawText(variant, info, Place(10, 20, 5), "ab");
    EXPECT_TRUE(canvas.CallsNamed("Rectangle").empty());
    EXPECT_TRUE(canvas.CallsNamed("LineTo").empty());
}

class TextReferences : public testing::Test {
protected:
    // Each style gets a single variant, which Variant() then finds for scale 1000. The style has
    // to go into File, because a reference holds only a code and finds its target through the
    // file.
    TFSText* AddStyle(int32_t code)
    {
        auto style = std::make_unique<TFSText>();
        style->SetCod(code);
        style->Add(std::make_unique<TFSSymText>());
        TFSText* raw = style.get();
        File.Root().Add(std::move(style));
        return raw;
    }
    TFSSymText& Variant(TFSText* style) { return *style->SymTextForScale(1000); }
    TTIReference* AddReference(TFSText* style, int32_t code)
    {
        TTIReference* reference = AddElement<TTIReference>(Variant(style));
        reference->Cod = code;
        return reference;
    }
    // The canvas is cleared first, so the returned calls belong to this draw alone, however often
    // a test draws.
    std::vector<CanvasCall> Draw(TFSText* style)
    {
        Canvas.Clear();
        TDrawInfo info = MakeContext(Canvas, 4);
        DrawText(Variant(style), info, Place(10, 20, 5), "ab");
        return Canvas.CallsNamed("TextOut");
    }

    TStyleFile File;
    RecordingCanvas Canvas;
};

TEST_F(TextReferences, SizeAngleShiftAndColour)
{
    TFSText* target = AddStyle(2);
    TTIFont* font = AddElement<TTIFont>(Variant(target));
    font->SetColor(0x00FF00);
    TFSText* holder = AddStyle(1);
    TTIReference* reference = AddReference(holder, 2);
    // The reference works on top of the placement: 5 mm × 2 × 4 × 0.8 = 32 pixels of height, and a
    // shift of 1 mm moves x from 40 to 44. Its angle is in degrees, unlike the placement's
    // radians, so 90 gives -900.
    reference->SizeFactor = 2;
    reference->AngleOffset = 90;
    reference->RefColor = 0x0000FF;
    reference->ShiftX = 1;
    auto outs = Draw(holder);
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].Font->Description().Height, 32);
    EXPECT_EQ(outs[0].Font->Description().Escapement, -900);
    EXPECT_EQ(outs[0].TextColor, 0x0000FFu);
    EXPECT_EQ(outs[0].Args, (std::vector<int64_t>{44, 80}));
    // The target style is shared with whoever else draws it, so nothing of the reference may stay
    // on its element: the colour is its own again, the shift is zero and the font made for the
    // draw is gone.
    EXPECT_EQ(font->Color(), 0x00FF00);
    EXPECT_EQ(font->RefShiftX, 0);
    EXPECT_EQ(font->Font(), nullptr);
}

TEST_F(TextReferences, ChainsBackAreCutAndCodesKept)
{
    TFSText* a = AddStyle(1);
    TFSText* b = AddStyle(2);
    AddElement<TTIFont>(Variant(a));
    AddReference(a, 2);
    AddReference(b, 1);
    TTIReference* missing = AddReference(AddStyle(3), 99);
    auto outs = Draw(a);
    // a writes, then b -> a writes again, ... a bounded number of times.
    EXPECT_GT(outs.size(), 1u);
    // The two styles refer to each other, so only the depth guard ends the descent. The bound is
    // an upper limit, as not every level has to write text.
    EXPECT_LE(outs.size(), size_t(StyleReferenceGuard::MAX_DEPTH));
    Draw(File.FindText(3));
    EXPECT_EQ(missing->Cod, 99);

    // Saving comes after the drawing, so a code that drawing had changed or dropped would show up
    // in the reloaded file.
    MemoryStream saved;
    File.SaveToStream(saved);
    saved.SetPosition(0);
    TStyleFile again;
    again.LoadFromStream(saved);
    EXPECT_EQ(dynamic_cast<TTIReference*>(again.FindText(3)->SymTextForScale(1)->GetElement(0))->Cod, 99);
    // In style 1 the font element was added first, so its reference is element 1, while style 3
    // holds nothing but its reference at 0.
    EXPECT_EQ(dynamic_cast<TTIReference*>(again.FindText(1)->SymTextForScale(1)->GetElement(1))->Cod, 2);
}

TEST(TFSSymText, PreviewWritesTheSampleCentred)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    info.Rect = {0, 0, 200, 100};
    TFSSymText variant;
    TTIFont* font = AddElement<TTIFont>(variant);
    font->HAlign = 2;
    // DrawPreview is called without CreateTools: it makes the tools itself and frees them again,
    // which the null font at the end confirms.
    variant.DrawPreview(info, false);
    auto outs = canvas.CallsNamed("TextOut");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].Text, "Проверка");
    // cx = Round(200 / 4) div 2 = 25 mm; cy = Round(100 / 4) div 2 = 12 mm.
    EXPECT_EQ(outs[0].Args, (std::vector<int64_t>{100, 48}));
    EXPECT_EQ(outs[0].Font->Description().Height, 38) << "Round(12 × 4 × 0.8)";
    EXPECT_EQ(font->Font(), nullptr);
}

} // namespace
