// The text style dialog: a description shown in the controls, each control
// changing its field of the description and the sample, and the modal
// round trip of a caller.

#include "tools/styleeditor/TSetTextStyle.h"

#include "foundation/ui/TColorGrid256.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int TEXT_ENTRY = 5;   // red
constexpr int FON_ENTRY = 200;  // pale yellow
// Colours keep red in the lowest byte, then green, then blue. So 0x0000FF is red, and 0xC0FFFF is
// red 255, green 255, blue 192.
constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t PALE_YELLOW = 0xC0FFFF;

// A grey ramp with two colours of their own.
PaletteHandle TestPalette()
{
    // Entry i of the ramp is i repeated in the three colour bytes, for example entry 17 is
    // 0x111111.
    auto palette = std::make_shared<ColorPalette>();
    for (int i = 0; i < ColorPalette::SIZE; ++i)
        palette->SetEntry(i, uint32_t(i) * 0x010101);
    // These two go in after the loop, which would otherwise overwrite them with greys. Neither
    // colour is a grey, so each has just one exact match in the palette.
    palette->SetEntry(TEXT_ENTRY, RED);
    palette->SetEntry(FON_ENTRY, PALE_YELLOW);
    return palette;
}

// Turns a palette index into a point three pixels inside its cell, counting cells row by row. With
// 16 columns, index 250 is column 10 of row 15.
void ClickCell(TColorGrid256* grid, int index)
{
    const QPoint at((index % TColorGrid256::COLUMNS) * TColorGrid256::CELL + 3,
                    (index / TColorGrid256::COLUMNS) * TColorGrid256::CELL + 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so a caller can check the description
    // straight away.
    QApplication::sendEvent(grid, &press);
}

// Builds a description whose two colours are both entries of TestPalette, so the grids can show an
// exact cell for them. A transparent value of 1 means that no background is drawn.
TFontDesc Described(const char* face, int16_t size, uint8_t style, uint8_t transparent)
{
    TFontDesc desc;
    desc.FontName = face;
    desc.FontHeight = size;
    desc.FontStyle = style;
    desc.ColorText = int32_t(RED);
    desc.ColorFon = int32_t(PALE_YELLOW);
    desc.fTrans = transparent;
    return desc;
}

TEST(TextStyleDialog, StartsFromTheDefaultDescription)
{
    // The dialog is neither shown nor given a palette here, so its lists, size field and sample
    // text must be ready after construction.
    TSetTextStyle dialog;
    EXPECT_EQ(dialog.FontDesc, DefaultFontDesc());
    EXPECT_GT(dialog.cbFonts->count(), 0);
    EXPECT_EQ(dialog.cbSize->count(), 22);
    EXPECT_EQ(dialog.cbSize->currentText(), "10");
    EXPECT_EQ(dialog.lbPreView->text(), QString::fromUtf8("АБВГабвг"));
}

TEST(TextStyleDialog, ShowsTheDescriptionItIsGiven)
{
    struct Case {
        TFontDesc Desc;
        bool FaceListed;
    };
    const Case cases[] = {
        {Described("DejaVu Sans", 14, TSetTextStyle::STYLE_BOLD | TSetTextStyle::STYLE_UNDERLINE, 0), true},
        {Described("Liberation Serif", 36, TSetTextStyle::STYLE_ITALIC | TSetTextStyle::STYLE_STRIKE_OUT, 1), true},
        // A face not installed selects no entry and stays as it is.
        {Described("Нет такого шрифта", 8, 0, 1), false},
    };
    for (const Case& c : cases) {
        const std::string face = c.Desc.FontName;
        TSetTextStyle dialog;
        // The description and the palette are both in place before show(), and the controls are
        // read after it.
        dialog.FontDesc = c.Desc;
        dialog.SetPalette(TestPalette());
        dialog.show();
        if (c.FaceListed)
            EXPECT_EQ(dialog.cbFonts->currentText().toStdString(), face);
        else
            EXPECT_EQ(dialog.cbFonts->currentIndex(), -1) << face;
        EXPECT_EQ(dialog.cbSize->currentText(), QString::number(c.Desc.FontHeight)) << face;
        // The style bits are written as numbers: 1 bold, 2 italic, 4 underline, 8 strike-out. The
        // first case holds 1 + 4 = 5, so bold and underline are ticked and the other two are not.
        EXPECT_EQ(dialog.cbBold->isChecked(), (c.Desc.FontStyle & 1) != 0) << face;
        EXPECT_EQ(dialog.cbItalic->isChecked(), (c.Desc.FontStyle & 2) != 0) << face;
        EXPECT_EQ(dialog.cbUnderline->isChecked(), (c.Desc.FontStyle & 4) != 0) << face;
        EXPECT_EQ(dialog.cbStrikeOut->isChecked(), (c.Desc.FontStyle & 8) != 0) << face;
        // The box has the opposite sense of the field: ticked means a background is drawn, which
        // is fTrans 0.
        EXPECT_EQ(dialog.cbFon->isChecked(), c.Desc.fTrans == 0) << face;
        // A grid tells its selection as row and column. Entry 5 is row 0, column 5, and entry 200
        // is row 12, column 8.
        EXPECT_EQ(dialog.cgText->Row() * 16 + dialog.cgText->Col(), TEXT_ENTRY) << face;
        EXPECT_EQ(dialog.cgFon->Row() * 16 + dialog.cgFon->Col(), FON_ENTRY) << face;
        // Showing changes nothing.
        EXPECT_EQ(dialog.FontDesc, c.Desc) << face;

        const QFont font = dialog.lbPreView->font();
        // QFont::family() gives the family that was asked for, not the one found, so this holds
        // for the face that is not installed too.
        EXPECT_EQ(font.family().toStdString(), face);
        EXPECT_EQ(font.pointSize(), c.Desc.FontHeight) << face;
        EXPECT_EQ(font.bold(), (c.Desc.FontStyle & 1) != 0) << face;
        EXPECT_EQ(font.italic(), (c.Desc.FontStyle & 2) != 0) << face;
        EXPECT_EQ(font.underline(), (c.Desc.FontStyle & 4) != 0) << face;
        EXPECT_EQ(font.strikeOut(), (c.Desc.FontStyle & 8) != 0) << face;
        // The stored colour must come out with its bytes in Qt's order: 0x0000FF becomes
        // QColor(255, 0, 0).
        EXPECT_EQ(dialog.lbPreView->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << face;
        EXPECT_EQ(dialog.lbPreView->palette().color(QPalette::Window), QColor(255, 255, 0xC0)) << face;
        EXPECT_EQ(dialog.lbPreView->autoFillBackground(), c.Desc.fTrans == 0) << face;
    }
}

TEST(TextStyleDialog, EachControlChangesItsFieldAndTheSample)
{
    // Act works a control of the dialog, and Expected makes the same change to a copy of the
    // description. Comparing whole descriptions also catches a control that touches a field other
    // than its own.
    struct Case {
        const char* Name;
        std::function<void(TSetTextStyle&)> Act;
        std::function<void(TFontDesc&)> Expected; // applied to the starting description
        const char* SizeShown;                    // the size field afterwards
    };
    // The starting description is bold with a background, so clicking those two boxes turns them
    // off. The size 40000 is refused like the texts that are no number, being above 32767, the
    // most an int16_t holds. Cells 17 and 250 are plain greys of the ramp, 0x111111 and 0xFAFAFA.
    const Case cases[] = {
        {"face", [](TSetTextStyle& d) { d.cbFonts->setCurrentIndex(d.cbFonts->findText("Liberation Serif")); },
         [](TFontDesc& f) { f.FontName = "Liberation Serif"; }, "14"},
        {"listed size", [](TSetTextStyle& d) { d.cbSize->setCurrentIndex(d.cbSize->findText("24")); },
         [](TFontDesc& f) { f.FontHeight = 24; }, "24"},
        {"typed size", [](TSetTextStyle& d) { d.cbSize->setEditText("9"); }, [](TFontDesc& f) { f.FontHeight = 9; },
         "9"},
        // Other texts put the current size back.
        {"not a number", [](TSetTextStyle& d) { d.cbSize->setEditText("1a"); }, [](TFontDesc&) {}, "14"},
        {"empty", [](TSetTextStyle& d) { d.cbSize->setEditText(""); }, [](TFontDesc&) {}, "14"},
        {"zero", [](TSetTextStyle& d) { d.cbSize->setEditText("0"); }, [](TFontDesc&) {}, "14"},
        {"too large", [](TSetTextStyle& d) { d.cbSize->setEditText("40000"); }, [](TFontDesc&) {}, "14"},
        {"italic on", [](TSetTextStyle& d) { d.cbItalic->click(); }, [](TFontDesc& f) { f.FontStyle |= 2; }, "14"},
        {"bold off", [](TSetTextStyle& d) { d.cbBold->click(); }, [](TFontDesc& f) { f.FontStyle &= ~1; }, "14"},
        {"underline on", [](TSetTextStyle& d) { d.cbUnderline->click(); }, [](TFontDesc& f) { f.FontStyle |= 4; },
         "14"},
        {"strike-out on", [](TSetTextStyle& d) { d.cbStrikeOut->click(); }, [](TFontDesc& f) { f.FontStyle |= 8; },
         "14"},
        {"text colour", [](TSetTextStyle& d) { ClickCell(d.cgText, 17); },
         [](TFontDesc& f) { f.ColorText = 17 * 0x010101; }, "14"},
        {"background colour", [](TSetTextStyle& d) { ClickCell(d.cgFon, 250); },
         [](TFontDesc& f) { f.ColorFon = 250 * 0x010101; }, "14"},
        {"background off", [](TSetTextStyle& d) { d.cbFon->click(); }, [](TFontDesc& f) { f.fTrans = 1; }, "14"},
        {"russian", [](TSetTextStyle& d) { d.cbRussian->click(); }, [](TFontDesc&) {}, "14"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps one control's change out of the next comparison.
        TSetTextStyle dialog;
        dialog.FontDesc = Described("DejaVu Sans", 14, TSetTextStyle::STYLE_BOLD, 0);
        dialog.SetPalette(TestPalette());
        dialog.show();
        // Copied after show() and before the action, so the difference checked below comes from
        // the action alone.
        TFontDesc expected = dialog.FontDesc;
        c.Expected(expected);
        c.Act(dialog);
        EXPECT_EQ(dialog.FontDesc, expected) << c.Name;
        EXPECT_EQ(dialog.cbSize->currentText().toStdString(), c.SizeShown) << c.Name;
        const QFont font = dialog.lbPreView->font();
        EXPECT_EQ(font.family().toStdString(), expected.FontName) << c.Name;
        EXPECT_EQ(font.pointSize(), expected.FontHeight) << c.Name;
        EXPECT_EQ(font.italic(), (expected.FontStyle & 2) != 0) << c.Name;
        EXPECT_EQ(font.bold(), (expected.FontStyle & 1) != 0) << c.Name;
        // rgb() carries alpha in its top byte, so both sides are masked down to the 24 colour bits
        // before they are compared.
        EXPECT_EQ(dialog.lbPreView->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF,
                  QColor(expected.ColorText & 0xFF, (expected.ColorText >> 8) & 0xFF, (expected.ColorText >> 16) & 0xFF)
                          .rgb() &
                      0xFFFFFF)
            << c.Name;
        EXPECT_EQ(dialog.lbPreView->autoFillBackground(), expected.fTrans == 0) << c.Name;
    }
}

TEST(TextStyleDialog, ACallerTakesTheDescriptionBackOnlyOnOk)
{
    for (const bool confirm : {true, false}) {
        // Starts without bold and with fTrans 1, so both clicks below change a value and a wrongly
        // kept change would show.
        TFontDesc kept = Described("DejaVu Sans", 12, 0, 1);
        TSetTextStyle dialog;
        dialog.FontDesc = kept;
        dialog.SetPalette(TestPalette());
        // The callback is registered before exec(), which does not return until the dialog has
        // been closed.
        WhenModal<TSetTextStyle>([&](TSetTextStyle& shown) {
            shown.cbBold->click();
            shown.cbFon->click();
            (confirm ? shown.btOk : shown.btCancel)->click();
        });
        // The dialog edits its own copy of the description, so leaving kept alone is all the
        // caller does on Cancel.
        if (dialog.exec() == QDialog::Accepted)
            kept = dialog.FontDesc;
        EXPECT_EQ(kept.FontStyle, confirm ? TSetTextStyle::STYLE_BOLD : 0) << confirm;
        EXPECT_EQ(kept.fTrans, confirm ? 0 : 1) << confirm;
    }
}

} // namespace
