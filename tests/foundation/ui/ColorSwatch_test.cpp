/*
 * Checks how a colour swatch is painted, on a recording canvas and in a real widget, and how the
 * modal dialog changes the colour behind it. Painting goes through a program-wide palette, so each
 * test holds a ProgramPaletteScope for its whole length. The answer to a dialog is queued before
 * SelectColorDialog blocks. SwatchBox reads the colour by reference, so a stored choice shows at
 * its next paint.
 */
#include "foundation/ui/ColorSwatch.h"

#include "foundation/drawing/Palette.h"
#include "foundation/ui/TColorSelect.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/RecordingCanvas.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Entry i is (i, 255 - i, i / 2) in red, green, blue.
PaletteHandle RampPalette()
{
    auto palette = std::make_shared<ColorPalette>();
    for (int i = 0; i < ColorPalette::SIZE; ++i)
        palette->SetEntry(i, uint32_t(i) | uint32_t(255 - i) << 8 | uint32_t(i / 2) << 16);
    return palette;
}

// Sets the program palette for one case and puts the old one back.
class ProgramPaletteScope {
public:
    // FOld is declared before FSource, so the old palette is read while its source is still
    // installed. Swapping the two members would read it after the source was emptied.
    explicit ProgramPaletteScope(PaletteHandle palette) : FOld(ProgramPalette()), FSource(SetProgramPaletteSource({}))
    {
        SetProgramPalette(std::move(palette));
    }
    ~ProgramPaletteScope()
    {
        // Undoes the constructor's steps in reverse: the palette goes back first, then its source.
        SetProgramPalette(FOld);
        SetProgramPaletteSource(FSource);
    }

private:
    PaletteHandle FOld;
    PaletteSource FSource;
};

// A paint box whose paint event paints the swatch.
class SwatchBox : public QObject {
public:
    explicit SwatchBox(uint32_t& color) : FColor(color)
    {
        Box.resize(20, 12);
        Box.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &Box && event->type() == QEvent::Paint) {
            ++Paints;
            PaintColorSwatch(Box, FColor);
            // True ends the event here, so the widget's own paint handler does not run as well.
            return true;
        }
        return false;
    }
    QWidget Box;
    int Paints = 0;

private:
    // The caller's variable must outlive the box, as no copy is kept.
    uint32_t& FColor;
};

// Runs `act` on the modal colour dialog as soon as it is shown.
void OnColorDialog(std::function<void(TColorSelect&)> act)
{
    // The zero timer fires once an event loop runs, which is the dialog's own loop, so this must
    // be called before the dialog opens.
    QTimer::singleShot(0, [act] {
        auto* dialog = dynamic_cast<TColorSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        act(*dialog);
    });
}

} // namespace

TEST(ColorSwatch, PaintsThroughTheProgramPaletteAndRestores)
{
    ProgramPaletteScope scope(RampPalette());
    RecordingCanvas canvas(20, 12);
    PenHandle pen = canvas.Pen();
    BrushHandle brush = canvas.Brush();
    // The colour is red 5, green 250, blue 2, exactly what the ramp gives for entry 5 (255 - 5 =
    // 250, 5 / 2 = 2). The brush must therefore carry index 5.
    PaintColorSwatch(canvas, 20, 12, 0x02FA05); // entry 5
    auto rects = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Args, (std::vector<int64_t>{1, 1, 19, 11}));
    EXPECT_EQ(rects[0].Brush->Color(), 0x01000005u);
    EXPECT_EQ(rects[0].Pen->Color(), 0u);
    EXPECT_EQ(rects[0].Pen->Width(), 1);
    EXPECT_EQ(canvas.Pen(), pen);
    EXPECT_EQ(canvas.Brush(), brush);
    EXPECT_FALSE(canvas.Palette());
}

TEST(ColorSwatch, WidgetShowsTheColourInABlackFrame)
{
    ProgramPaletteScope scope(RampPalette());
    uint32_t color = 0x02FA05;
    SwatchBox swatch(color);
    QImage image = swatch.Box.grab().toImage();
    // The rectangle's right and bottom edges, 19 and 11, are exclusive, so (1, 1) and (18, 10) are
    // opposite corners of the frame.
    EXPECT_EQ(QColorToRgb(image.pixelColor(1, 1)), 0u);
    EXPECT_EQ(QColorToRgb(image.pixelColor(18, 10)), 0u);
    EXPECT_EQ(QColorToRgb(image.pixelColor(8, 6)), 0x02FA05u);
}

TEST(ColorSwatch, DialogStoresTheChoiceOnOk)
{
    ProgramPaletteScope scope(RampPalette());
    uint32_t color = 0x123456;
    SwatchBox swatch(color);
    swatch.Box.show();
    QApplication::processEvents();
    int paints = swatch.Paints;

    OnColorDialog([](TColorSelect& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Выбор цвета");
        EXPECT_EQ(dialog.CurrentColor(), 0x123456u);
        EXPECT_TRUE(dialog.Palette());
        dialog.SetColor(0x00FF00);
        dialog.accept();
    });
    EXPECT_TRUE(SelectColorDialog(&swatch.Box, color));
    EXPECT_EQ(color, 0x00FF00u);
    // Delivers queued paint events before the counts are compared.
    QApplication::processEvents();
    EXPECT_GT(swatch.Paints, paints);

    OnColorDialog([](TColorSelect& dialog) {
        dialog.SetColor(0x0000FF);
        dialog.reject();
    });
    EXPECT_FALSE(SelectColorDialog(&swatch.Box, color));
    EXPECT_EQ(color, 0x00FF00u);
}
