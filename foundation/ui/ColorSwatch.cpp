/*
 * Paints a colour box and lets the user change its colour. The widget form wraps the widget in a
 * canvas and passes it to the canvas form, where a scope object restores palette, pen and brush.
 * The dialog works on the same program palette that the painting maps colours to.
 */
#include "foundation/ui/ColorSwatch.h"

#include "foundation/drawing/Palette.h"
#include "foundation/ui/TColorSelect.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"

#include <QPainter>
#include <QWidget>

namespace {
// Puts back what the swatch selected, whichever way the drawing ends.
class SwatchSelection {
public:
    // The program palette is selected while the former one is stored, so the object must exist
    // before any drawing selection.
    explicit SwatchSelection(Canvas& canvas)
        : FCanvas(canvas), FPalette(canvas.SelectPalette(ProgramPalette())), FPen(canvas.Pen()),
          FBrush(canvas.Brush())
    {
    }
    ~SwatchSelection()
    {
        FCanvas.SelectBrush(FBrush);
        FCanvas.SelectPen(FPen);
        FCanvas.SelectPalette(FPalette);
    }
    // A copy would restore the selection a second time, possibly over later drawing.
    SwatchSelection(const SwatchSelection&) = delete;
    SwatchSelection& operator=(const SwatchSelection&) = delete;

private:
    Canvas& FCanvas;
    PaletteHandle FPalette;
    PenHandle FPen;
    BrushHandle FBrush;
};
} // namespace

void PaintColorSwatch(Canvas& canvas, int width, int height, uint32_t color)
{
    SwatchSelection selection(canvas);
    PaletteHandle palette = ProgramPalette();
    canvas.SelectBrush(CanvasBrush::CreateSolid(PaletteColorOf(palette.get(), color)));
    canvas.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0x000000));
    canvas.Rectangle(1, 1, width - 1, height - 1);
}

void PaintColorSwatch(QWidget& box, uint32_t color)
{
    QPainter painter(&box);
    QtCanvas canvas(painter);
    PaintColorSwatch(canvas, box.width(), box.height(), color);
}

bool SelectColorDialog(QWidget* box, uint32_t& color)
{
    TColorSelect dialog(box ? box->window() : nullptr);
    dialog.SetPalette(ProgramPalette());
    dialog.SetColor(color);
    // Any other ending returns before `color` is written.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = dialog.CurrentColor();
    // update() only schedules a paint event, so the owner must have stored the new colour by the
    // time that event runs.
    if (box)
        box->update();
    return true;
}
