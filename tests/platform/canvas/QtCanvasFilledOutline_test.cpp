// The fill and the outline of an area drawn in one call light the same
// pixels as the fill under the null pen followed by the closed polyline
// under the null brush; where the device cannot promise that, the call
// refuses and draws nothing.

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "tests/platform/canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The shapes named as off or beyond the image are placed against this size; the others fit inside
// it.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

struct Shape {
    const char* Name;
    std::vector<TPoint> Points;
};

const std::vector<Shape>& Shapes()
{
    // Built at the first call and shared. Alongside plain outlines there are ones that cross
    // themselves, fall into a line or a point, repeat vertices or need clipping. Three equal
    // points still count as three, so the call must accept them.
    static const std::vector<Shape> shapes{
        {"triangle", {{5, 5}, {40, 12}, {15, 38}}},
        {"rectangle", {{10, 10}, {50, 10}, {50, 30}, {10, 30}}},
        {"rectangle drawn backwards", {{10, 30}, {50, 30}, {50, 10}, {10, 10}}},
        {"bow tie", {{5, 5}, {50, 40}, {50, 5}, {5, 40}}},
        {"star", {{32, 2}, {44, 44}, {6, 16}, {58, 16}, {20, 44}}},
        {"slanted thin", {{3, 40}, {60, 3}, {61, 4}, {4, 41}}},
        {"tiny", {{7, 7}, {8, 7}, {7, 8}}},
        {"one point three times", {{9, 9}, {9, 9}, {9, 9}}},
        {"on one line", {{2, 2}, {20, 20}, {40, 40}}},
        {"repeated vertices", {{5, 5}, {5, 5}, {30, 5}, {30, 30}, {30, 30}, {5, 30}}},
        {"partly off the image", {{-30, -10}, {40, 20}, {10, 90}, {-5, 30}}},
        {"wholly off the image", {{100, 100}, {150, 120}, {120, 160}}},
        {"far beyond the image", {{-100000, 20}, {100000, 25}, {30, 100000}}},
    };
    return shapes;
}

struct Tools {
    const char* Name;
    BrushHandle Brush;
    int FillMode;
    int BkMode;
};

std::vector<Tools> ToolCases()
{
    // Both fill rules, gaps that are painted and gaps that are not, and no fill at all, where the
    // outline alone has to match.
    return {
        {"solid, alternate", CanvasBrush::CreateSolid(0x40C0F0), ALTERNATE, TRANSPARENT},
        {"solid, winding", CanvasBrush::CreateSolid(0x40C0F0), WINDING, TRANSPARENT},
        {"opaque hatch", CanvasBrush::CreateHatch(HS_DIAGCROSS, 0x008000), ALTERNATE, OPAQUE},
        {"transparent hatch", CanvasBrush::CreateHatch(HS_CROSS, 0x008000), WINDING, TRANSPARENT},
        {"no fill", CanvasBrush::StockNull(), ALTERNATE, TRANSPARENT},
    };
}

// Both canvases of a comparison go through here, so they differ in the drawing calls and not in
// these settings. The background colour shows in the gaps of the opaque hatch.
void SetUpCanvas(QtCanvas& canvas, const Tools& tools)
{
    canvas.SetPolyFillMode(tools.FillMode);
    canvas.SetBkMode(tools.BkMode);
    canvas.SetBkColor(0xE0E0E0);
}

} // namespace

TEST(QtCanvasFilledOutline, LightsThePixelsOfTheFillAndThenTheClosedOutline)
{
    const PenHandle pen = CanvasPen::Create(PS_SOLID, 1, 0x2020A0);
    for (const Tools& tools : ToolCases()) {
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE(std::string(tools.Name) + ", " + shape.Name);
            QImage apart = WhiteImage(WIDTH, HEIGHT);
            {
                // The canvas and then the painter are destroyed at the end of this block, so
                // painting is over when the image is compared.
                QPainter painter(&apart);
                QtCanvas canvas(painter);
                SetUpCanvas(canvas, tools);
                canvas.SelectPen(CanvasPen::StockNull());
                canvas.SelectBrush(tools.Brush);
                canvas.Polygon(shape.Points);
                std::vector<TPoint> ring = shape.Points;
                // Polyline leaves out its last pixel. Going back to the first point closes the
                // outline, and the pixel left out is then the one the outline starts from.
                ring.push_back(ring.front());
                canvas.SelectPen(pen);
                canvas.SelectBrush(CanvasBrush::StockNull());
                canvas.Polyline(ring);
            }
            QImage together = WhiteImage(WIDTH, HEIGHT);
            {
                QPainter painter(&together);
                QtCanvas canvas(painter);
                SetUpCanvas(canvas, tools);
                canvas.SelectPen(pen);
                canvas.SelectBrush(tools.Brush);
                // A refused call leaves the image as it was, so the comparison would say little;
                // the test stops here instead.
                ASSERT_TRUE(canvas.FilledOutline(shape.Points));
            }
            EXPECT_EQ(together, apart) << "in one call:\n"
                                       << Picture(together) << "\nfill, then outline:\n"
                                       << Picture(apart);
        }
    }
}

// Pens the one call would draw differently, raster operations that need
// exact pixels and too few points are refused, leaving the image as it was.
TEST(QtCanvasFilledOutline, RefusesWhereOneCallCouldDiffer)
{
    // The first shape of the other test, accepted there with a solid 1-pixel pen and the default
    // raster operation. Each row below departs from that in one respect, so its refusal has one
    // cause.
    const std::vector<TPoint> triangle{{5, 5}, {40, 12}, {15, 38}};
    struct Case {
        const char* Name;
        PenHandle Pen;
        int Rop;
        std::vector<TPoint> Points;
    };
    const Case cases[] = {
        {"exclusive or", CanvasPen::Create(PS_SOLID, 1, 0), R2_XORPEN, triangle},
        {"dotted pen", CanvasPen::Create(PS_DOT, 1, 0), R2_COPYPEN, triangle},
        {"wide pen", CanvasPen::Create(PS_SOLID, 3, 0), R2_COPYPEN, triangle},
        {"null pen", CanvasPen::StockNull(), R2_COPYPEN, triangle},
        {"two points", CanvasPen::Create(PS_SOLID, 1, 0), R2_COPYPEN, {{5, 5}, {40, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage image = WhiteImage(WIDTH, HEIGHT);
        {
            QPainter painter(&image);
            QtCanvas canvas(painter);
            canvas.SetROP2(c.Rop);
            canvas.SelectPen(c.Pen);
            canvas.SelectBrush(CanvasBrush::CreateSolid(0x40C0F0));
            EXPECT_FALSE(canvas.FilledOutline(c.Points));
        }
        // The brush is solid, so in the triangle rows a fill begun before the refusal would show
        // here.
        EXPECT_EQ(image, WhiteImage(WIDTH, HEIGHT));
    }
}
