/*
 * Checks the 256-colour grid on its own and then inside the colour dialog, where scroll bars, spin
 * boxes, grid and swatch all show one current colour. Tests change one control and read the
 * others, so each step starts from the colour the previous one left. Widgets are rendered with
 * grab() and driven by events sent directly, without showing a window.
 */
#include "foundation/ui/TColorGrid256.h"
#include "foundation/ui/TColorSelect.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Entry i is (i, 255 - i, i / 2) in red, green, blue.
PaletteHandle TestPalette()
{
    auto palette = std::make_shared<ColorPalette>();
    for (int i = 0; i < ColorPalette::SIZE; ++i)
        palette->SetEntry(i, uint32_t(i) | uint32_t(255 - i) << 8 | uint32_t(i / 2) << 16);
    return palette;
}

uint32_t Bgr(QRgb c)
{
    // QRgb has red in the high colour byte and blue in the low one, the reverse of the program's
    // colours, so the channels are repacked. Opaque red 0xFFFF0000 becomes 0x0000FF, and alpha is
    // dropped.
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

void Click(QWidget& w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Only a press is sent, with no release, so the grid must act on the press itself. The event
    // is handled before the call returns and can live on the stack.
    QApplication::sendEvent(&w, &press);
}

} // namespace

TEST(TColorGrid256, NearestEntrySelectsItsCell)
{
    TColorGrid256 grid;
    // Sixteen cells of 8 pixels each way make 128.
    EXPECT_EQ(grid.size(), QSize(128, 128));
    grid.SetColor(0x0000FF); // no palette: nothing
    EXPECT_EQ(grid.Col(), 0);
    grid.SetPalette(TestPalette());
    // Entry 37 lies at row 37 / 16 = 2, column 37 % 16 = 5.
    grid.SetColor(0x12DA25); // nearest to entry 37 (37, 218, 18)
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 5);
    EXPECT_EQ(grid.GetColor(), 0x12DA25u);
    grid.SetColor(0x00FF00); // entry 0 (0, 255, 0)
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 0);
}

TEST(TColorGrid256, CellsShowEntriesWithABevel)
{
    TColorGrid256 grid;
    grid.SetPalette(TestPalette());
    // The column comes first here, so this is the cell of entry 37 as well.
    grid.SetSelection(5, 2);
    QImage image = grid.grab().toImage();
    // Entry 20 is row 1, column 4: inside the bevel, its colour.
    EXPECT_EQ(Bgr(image.pixel(4 * 8 + 3, 1 * 8 + 3)), uint32_t(20 | (235 << 8) | (10 << 16)));
    // Raised bevel of an ordinary cell, sunk bevel of the selected one.
    EXPECT_EQ(Bgr(image.pixel(4 * 8 + 1, 1 * 8 + 1)), 0xFFFFFFu);
    // Offsets 1 and 6 in an 8-pixel cell fall on the top-left and bottom-right bevel lines. White
    // then black looks raised; the selected cell has them swapped.
    EXPECT_EQ(Bgr(image.pixel(4 * 8 + 6, 1 * 8 + 6)), 0x000000u);
    EXPECT_EQ(Bgr(image.pixel(5 * 8 + 1, 2 * 8 + 1)), 0x000000u);
    EXPECT_EQ(Bgr(image.pixel(5 * 8 + 6, 2 * 8 + 6)), 0xFFFFFFu);
}

TEST(TColorGrid256, ClickSelectsTheCellUnderTheMouse)
{
    TColorGrid256 grid;
    int clicks = 0;
    grid.OnClick = [&] { ++clicks; };
    // The point is (60, 74): 60 / 8 = 7 and 74 / 8 = 9. No palette is set, so selecting by mouse
    // must work without one.
    Click(grid, QPoint(7 * 8 + 4, 9 * 8 + 2));
    EXPECT_EQ(grid.Col(), 7);
    EXPECT_EQ(grid.Row(), 9);
    EXPECT_EQ(clicks, 1);
}

TEST(TColorSelect, ControlsFollowTheColour)
{
    TColorSelect dialog;
    EXPECT_EQ(dialog.windowTitle(), "Выбор цвета");
    EXPECT_EQ(dialog.CurrentColor(), 0xFF0000u);
    dialog.SetPalette(TestPalette());
    // The controls are looked up by object name, so renaming one in the dialog breaks this test.
    auto* red = dialog.findChild<QScrollBar*>("sbRedColor");
    auto* green = dialog.findChild<QSpinBox*>("seGreenColor");
    auto* blue = dialog.findChild<QScrollBar*>("sbBlueColor");
    ASSERT_TRUE(red && green && blue);

    dialog.SetColor(0x12DA25);
    EXPECT_EQ(red->value(), 0x25);
    EXPECT_EQ(green->value(), 0xDA);
    EXPECT_EQ(blue->value(), 0x12);
    EXPECT_EQ(dialog.ColorPal()->Row(), 2);
    EXPECT_EQ(dialog.ColorPal()->Col(), 5);

    // Moving a scroll bar or editing a spin edit replaces one colour byte.
    red->setValue(0x80);
    EXPECT_EQ(dialog.CurrentColor(), 0x12DA80u);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("seRedColor")->value(), 0x80);
    green->setValue(0x01);
    EXPECT_EQ(dialog.CurrentColor(), 0x120180u);
    EXPECT_EQ(dialog.findChild<QScrollBar*>("sbGreenColor")->value(), 0x01);

    // A click on the grid takes that entry's colour.
    Click(*dialog.ColorPal(), QPoint(1 * 8 + 3, 0 * 8 + 3));
    // Entry 1 has blue 1 / 2 = 0, so the blue bar must drop from 0x12 to 0.
    EXPECT_EQ(dialog.CurrentColor(), uint32_t(1 | (254 << 8) | (0 << 16)));
    EXPECT_EQ(blue->value(), 0);
}

TEST(TColorSelect, SwatchShowsTheCurrentColourInABlackFrame)
{
    TColorSelect dialog;
    dialog.SetColor(0x3366CC);
    QImage image = dialog.pbxCurColor()->grab().toImage();
    EXPECT_EQ(Bgr(image.pixel(image.width() / 2, image.height() / 2)), 0x3366CCu);
    EXPECT_EQ(Bgr(image.pixel(1, 1)), 0x000000u);
    EXPECT_EQ(Bgr(image.pixel(image.width() - 2, image.height() - 2)), 0x000000u);
}
