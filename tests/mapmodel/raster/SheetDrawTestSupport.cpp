/*
 * Builds sheet catalogues on disk and renders them, so that a test can compare single pixels with
 * the colours it put into the blocks. WriteSheetCatalogue saves the same sheet under each grid
 * cell, and SheetView frames the first one for RenderCatalogue.
 */
#include "tests/mapmodel/raster/SheetDrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"

#include <QPainter>

#include <memory>

SheetBlock MonoBlock(int side, const std::function<bool(int x, int y)>& ink, TDateTime date)
{
    SheetBlock block;
    block.Width = side;
    block.Height = side;
    block.BitsPerPixel = 1;
    block.Date = date;
    block.Bits = SheetBits(side, side, 1, [&](int x, int y) { return ink(x, y) ? 1u : 0u; });
    return block;
}

SheetBlock SolidColourBlock(int side, uint32_t colour)
{
    SheetBlock block;
    block.Width = side;
    block.Height = side;
    block.BitsPerPixel = 8;
    // The bits hold index 1 throughout, so the second entry is the one shown.
    block.Palette = {0, colour};
    block.Bits = SheetBits(side, side, 8, [](int, int) { return 1u; });
    return block;
}

std::string WriteSheetCatalogue(const std::string& folder, const SheetFileBuilder& sheet,
                                const SheetCatalogueLayout& layout)
{
    TRastr rastr;
    rastr.SetFolder(folder);
    rastr.SetName("Планшеты");
    rastr.SetRowCount(int16_t(layout.Rows));
    rastr.SetColCount(int16_t(layout.Cols));
    // Rows run fastest: a 2 × 2 grid adds sheet_0_0, sheet_1_0, sheet_0_1, sheet_1_1.
    for (int c = 0; c < layout.Cols; ++c) {
        for (int r = 0; r < layout.Rows; ++r) {
            auto plan = std::make_unique<TPlan>();
            plan->Name = "Лист " + std::to_string(r + 1) + "-" + std::to_string(c + 1);
            plan->RasterFile = "sheet_" + std::to_string(r) + "_" + std::to_string(c) + ".rst";
            sheet.Save(folder + "/" + plan->RasterFile);
            rastr.Add(std::move(plan));
        }
    }
    // Each origin first gets another value, so the final call is a change even if the catalogue
    // already held that number.
    rastr.SetTopX(SHEET_TOP_X + 1);
    rastr.SetTopX(SHEET_TOP_X);
    rastr.SetLeftY(1);
    rastr.SetLeftY(0);
    rastr.SetScale(500);
    rastr.SetFlags(layout.Flags);
    rastr.SetLabelPosition(layout.LabelPosition);
    std::string name = folder + "/" + layout.CatalogueFile;
    rastr.SaveToFile(name);
    return name;
}

RastrDrawParams SheetView(Canvas* dc, int pixels)
{
    RastrDrawParams p;
    p.TargetDC = dc;
    // Map X falls down the screen, from 1000 to 750; with 500 pixels, one map unit takes two.
    p.ViewTopX = SHEET_TOP_X;
    p.ViewBottomX = SHEET_TOP_X - SHEET_SIDE;
    p.ViewLeftY = 0;
    p.ViewRightY = SHEET_SIDE;
    p.PixelRight = pixels;
    p.PixelBottom = pixels;
    p.Rop = SRCCOPY;
    p.StretchMode = COLORONCOLOR;
    return p;
}

QImage RenderCatalogue(const TRastr& rastr, RastrDrawParams params, int side, uint32_t below)
{
    QImage image(side, side, QImage::Format_RGB32);
    // Red is the low byte: GREEN_BELOW, 0x00C000, becomes red 0, green 192, blue 0.
    image.fill(QColor(int(below & 0xFF), int((below >> 8) & 0xFF), int((below >> 16) & 0xFF)));
    {
        // The inner scope ends the painter before the image is returned, and destroys the canvas
        // before the painter it uses.
        QPainter painter(&image);
        QtCanvas canvas(painter);
        params.TargetDC = &canvas;
        rastr.Draw(params);
    }
    return image;
}

uint32_t PixelAt(const QImage& image, int x, int y)
{
    // QRgb keeps red in the high colour byte, so opaque red 0xFFFF0000 comes back as 0x0000FF,
    // equal to RED_INK.
    QRgb rgb = image.pixel(x, y);
    return uint32_t(qRed(rgb)) | uint32_t(qGreen(rgb)) << 8 | uint32_t(qBlue(rgb)) << 16;
}
