// The raster layer's parameter dialog and the catalogue's view set-up: load
// and store from tables of cases, the font buttons, and the catalogue file
// rewritten on OK with only the edited fields changed.

#include "tools/layerdialogs/TMapRastrParam.h"
#include "tools/layerdialogs/TViewSetup.h"

#include "foundation/ui/ColorCombo.h"
#include "foundation/ui/TfrmSetColor.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/raster/TPlan.h"
#include "mapmodel/raster/TRastr.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/files/Path.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"

#include "ui_TMapRastrParam.h"
#include "ui_TViewSetup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// --- TMapRastrParam ---

struct RasterCase {
    const char* Name;
    // The stored mode is not the button's index: modes 1, 3 and 2 sit at buttons 0, 1 and 2.
    int32_t Stretch;
    uint32_t Rop;
    // Goes before Rop on loading: when set, button 2 is shown whatever the operation is.
    bool Transparent;
    // Shown after the load (-1: no selection).
    int StretchIndex;
    // 0 is ROP_SRCCOPY, 1 is ROP_SRCAND and 2 is transparent.
    int CopyIndex;
    // Clicked before OK (-1: nothing).
    int ClickStretch;
    int ClickCopy;
    // Stored.
    int32_t StoredStretch;
    // Choosing transparent sets just the flag and keeps the operation. Choosing button 0 or 1
    // writes the operation and clears the flag.
    uint32_t StoredRop;
    bool StoredTransparent;
};

// In the third row ROP_SRCAND with the flag set opens on button 2; a click on button 0 stores
// ROP_SRCCOPY and clears the flag. In the fifth row mode 3 opens on button 1, and clicking buttons
// 2 and 1 stores mode 2 with ROP_SRCAND.
const RasterCase RASTER_CASES[] = {
    {"black on white, then white on black", 2, ROP_SRCCOPY, false, 2, 0, 0, -1, 1, ROP_SRCCOPY, false},
    {"colour on colour kept", 3, ROP_SRCAND, false, 1, 1, -1, -1, 3, ROP_SRCAND, false},
    {"transparent, then solid", 1, ROP_SRCAND, true, 0, 2, -1, 0, 1, ROP_SRCCOPY, false},
    {"solid, then transparent keeps the operation", 3, ROP_SRCCOPY, false, 1, 0, -1, 2, 3, ROP_SRCCOPY, true},
    {"solid, then addition", 3, ROP_SRCCOPY, false, 1, 0, 2, 1, 2, ROP_SRCAND, false},
    // An unknown stretch mode leaves the new dialog's "Цвет в цвет", which
    // is then stored; an unknown operation selects nothing and is kept.
    {"unknown stretch and operation", 7, ROP_SRCPAINT, false, 1, -1, -1, -1, 3, ROP_SRCPAINT, false},
    {"transparent with an unknown operation", 2, ROP_SRCPAINT, true, 2, 2, -1, -1, 2, ROP_SRCPAINT, true},
};

// Gives each test a map with one raster layer and a temporary folder. The layer has no catalogue
// file until a test names one or calls WriteCatalogue.
class RasterDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Map.SetName("План");
        Raster = dynamic_cast<TRastrLayer*>(AddElement(Map, IT_RASTER, "Планшеты"));
        ASSERT_TRUE(Raster);
        ClearModifiedBelow(Map);
    }

    // A catalogue of one sheet written by our writer, with bytes our writer
    // never sets (the pens' padding, the subdivision record and the font's
    // padding) made non-zero: the rewrite must keep them.
    std::string WriteCatalogue()
    {
        TRastr catalogue;
        catalogue.SetName("Город");
        catalogue.SetRowCount(1);
        catalogue.SetColCount(1);
        catalogue.SetTopX(1000);
        catalogue.SetLeftY(200);
        catalogue.Add(catalogue.NewItem());
        catalogue.Plans(0)->Name = "М-1";
        TMPen::PenRec frame;
        frame.Color = 0x123456; // not a standard colour
        // The low byte holds the style, the next one is padding and the upper 16 bits are the
        // width. The dialog may change the style and width but must carry AB along.
        frame.StyleWidth = int32_t(0x0002AB01); // width 2, dash, padding AB
        frame.Mode = int32_t(0x7700000C);       // mask
        catalogue.SetFramePen(frame);
        TMPen::PenRec grid;
        grid.Color = 0x0000FF;
        grid.StyleWidth = int32_t(0x00030003); // width 3, dash-dot
        grid.Mode = 4;
        catalogue.SetGridPen(grid);
        // The extra bit 0x0040 is set so that the rewrite can be seen to change the bits of its
        // own boxes and no other.
        catalogue.SetFlags(TRastr::FLAG_FRAMES | TRastr::FLAG_GRID | 0x0040);
        TFontDesc font = DefaultFontDesc();
        font.FontHeight = 12;
        font.ColorText = 0x800000;
        font.ColorFon = 0x00FFFF;
        font.fTrans = 1;
        catalogue.SetLabelFont(font);
        const std::string name = Dir.File("город.mrs");
        // The file has to exist before it can be patched: the marked bytes are put straight into
        // its image, at the offsets below.
        catalogue.SaveToFile(name);
        std::string bytes = ReadFileBytes(name);
        // Writes 1 to 20, each byte different, so that a shifted or repeated byte shows up as well
        // as a lost one.
        for (size_t i = 0; i < SUBGRID_SIZE; ++i)
            bytes[SUBGRID + i] = char(i + 1);
        for (size_t at : {FONT + 133, FONT + 134, FONT + 135, FONT + 145, FONT + 147})
            bytes[at] = char(0x5A);
        WriteFileBytes(name, bytes);
        // The layer takes the path in stored form, while the file functions of the test use the
        // local one.
        Raster->SetFileName(ToStoredPath(name));
        // Naming the file is part of the set-up and must not count as a change to the map.
        ClearModifiedBelow(Map);
        return name;
    }

    // Offsets in a catalogue with an empty string list.
    static constexpr size_t FLAGS = 170;
    // Each offset is built on the one before, so a changed length moves the rest: the pens start
    // at 172, the subdivision record at 196, the label position at 216 and the font at 218. A
    // non-empty string list would move them all.
    static constexpr size_t PENS = FLAGS + 2;
    static constexpr size_t SUBGRID = PENS + 24;
    static constexpr size_t SUBGRID_SIZE = 20;
    static constexpr size_t LABEL_POSITION = SUBGRID + SUBGRID_SIZE;
    static constexpr size_t FONT = LABEL_POSITION + 2;
    // From here to the end of the file lie the sheets, which the dialog does not edit.
    static constexpr size_t FONT_END = FONT + TFontDesc::STORED_SIZE;

    TempDir Dir;
    TMap Map;
    // Points to an element of Map and is not deleted here. SetUp fills it anew for each test.
    TRastrLayer* Raster = nullptr;
};

TEST_F(RasterDialogs, RasterParametersLoadAndStoreFromTheTable)
{
    for (const RasterCase& c : RASTER_CASES) {
        SCOPED_TRACE(c.Name);
        Raster->StretchMode = c.Stretch;
        Raster->Rop = c.Rop;
        Raster->SetTransparent(c.Transparent);
        // Both colours are set again in each pass, because the pass before stored white as the
        // background.
        Raster->ImageColor = 0x0000FF;
        Raster->BackColor = 0x123456;
        TMapRastrParam dialog;
        dialog.SetItem(Raster);
        // The dialog is not shown in this test, so the activation step that fills the controls is
        // called by hand. It must come after SetItem and before the clicks.
        dialog.FormActivate();
        // A button group answers -1 when no button is down, which is how the table writes "no
        // selection".
        EXPECT_EQ(dialog.rgColorStretch->checkedId(), c.StretchIndex);
        EXPECT_EQ(dialog.rgCopyMode->checkedId(), c.CopyIndex);
        EXPECT_EQ(dialog.ui->frmImageColor->Color(), 0x0000FFu);
        EXPECT_EQ(dialog.ui->frmFonColor->Color(), 0x123456u);
        // Button 0 is a valid choice, so the test is for not negative.
        if (c.ClickStretch >= 0)
            dialog.rgColorStretch->button(c.ClickStretch)->click();
        if (c.ClickCopy >= 0)
            dialog.rgCopyMode->button(c.ClickCopy)->click();
        dialog.ui->frmFonColor->SetColor(0xFFFFFF);
        // Clears the mark left by the set-up, so that the one checked after OK was made by OK.
        Raster->SetModified(false);
        dialog.btOkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Raster->StretchMode, c.StoredStretch);
        EXPECT_EQ(Raster->Rop, c.StoredRop);
        EXPECT_EQ(Raster->GetTransparent(), c.StoredTransparent);
        // The image colour was not edited and has to survive the store next to the changed
        // background.
        EXPECT_EQ(Raster->ImageColor, 0x0000FFu);
        EXPECT_EQ(Raster->BackColor, 0xFFFFFFu);
        EXPECT_TRUE(Raster->IsModified());
    }
}

TEST_F(RasterDialogs, RasterDialogShowsItsCaptionsAndANewLayersValues)
{
    TMapRastrParam dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Параметры растрового покрытия");
    EXPECT_EQ(dialog.ui->frmImageColor->Caption()->text().toStdString(), "Изображение:");
    EXPECT_EQ(dialog.ui->frmFonColor->Caption()->text().toStdString(), "Фон:");
    EXPECT_EQ(dialog.ui->btSetDraw->text().toStdString(), "Оформление...");
    dialog.SetItem(Raster);
    dialog.FormActivate();
    // Button 1 is mode 3 and button 0 of the copy group is the plain copy. The colours of a new
    // layer are black on white.
    EXPECT_EQ(dialog.rgColorStretch->checkedId(), 1);
    EXPECT_EQ(dialog.rgCopyMode->checkedId(), 0);
    EXPECT_EQ(dialog.ui->frmImageColor->Color(), 0u);
    EXPECT_EQ(dialog.ui->frmFonColor->Color(), 0xFFFFFFu);
}

TEST_F(RasterDialogs, DrawingSetUpNeedsACatalogueFile)
{
    // Collects messages in place of message windows, which would stop the test.
    RecordingUi recorded;
    TMapRastrParam dialog;
    dialog.SetItem(Raster);
    int shown = 0;
    // Stands in for running the dialog and counts the calls. It answers Accepted, so a dialog
    // opened by mistake would go on to the save.
    dialog.ExecDialog = [&](QDialog&) {
        ++shown;
        return int(QDialog::Accepted);
    };
    dialog.ui->btSetDraw->click();
    EXPECT_EQ(shown, 0) << "no file name";
    Raster->SetFileName(ToStoredPath(Dir.File("нет.mrs")));
    dialog.ui->btSetDraw->click();
    EXPECT_EQ(shown, 0) << "no file";
    // A file that is no catalogue is reported and left as it is.
    WriteFileBytes(Dir.File("нет.mrs"), "x");
    dialog.ui->btSetDraw->click();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ReadFileBytes(Dir.File("нет.mrs")), "x");
    // One message after three clicks: an absent name and an absent file pass in silence, and the
    // unreadable file is reported.
    EXPECT_EQ(recorded.Messages.size(), 1u);
}

// --- TViewSetup ---

struct LoadedView {
    bool Border;
    int BorderWidth;
    uint32_t BorderColor;
    int BorderStyle;
    // The button's index, not the pen mode: mode 12 is button 1 and mode 14 is button 2. GridMode
    // follows the same rule.
    int BorderMode;
    bool Grid;
    int GridWidth;
    int GridStyle;
    int GridMode;
    // Also a button index: 0 is no label, 1 the centre and 5 the bottom right. A new catalogue
    // shows 2.
    int Position;
    // The reverse of the font's fTrans: the box is ticked when fTrans is 0, that is, when the
    // labels have a background.
    bool Background;
    int FontSize;
    bool Subgrid;
};

// Compares each control with the row. A failure is reported at a line in here, so the caller's
// trace is what tells which case it was.
void ExpectShown(TViewSetup& d, const LoadedView& v)
{
    Ui::TViewSetup& f = *d.ui;
    EXPECT_EQ(f.cbViewBorder->isChecked(), v.Border);
    EXPECT_EQ(f.seBorderWidth->value(), v.BorderWidth);
    EXPECT_EQ(f.ccBorder->Color(), v.BorderColor);
    EXPECT_EQ(d.BorderStyles->checkedId(), v.BorderStyle);
    EXPECT_EQ(d.rgMode->checkedId(), v.BorderMode);
    EXPECT_EQ(f.cbViewKG->isChecked(), v.Grid);
    EXPECT_EQ(f.seWidthKG->value(), v.GridWidth);
    EXPECT_EQ(d.GridStyles->checkedId(), v.GridStyle);
    EXPECT_EQ(d.rgKGMode->checkedId(), v.GridMode);
    EXPECT_EQ(d.rgNamePol->checkedId(), v.Position);
    EXPECT_EQ(f.cbTextTrans->isChecked(), v.Background);
    EXPECT_EQ(f.seFontSize->value(), v.FontSize);
    EXPECT_EQ(f.cbView500->isChecked(), v.Subgrid);
}

TEST_F(RasterDialogs, ViewSetUpLoadsTheCatalogue)
{
    struct Case {
        const char* Name;
        std::function<void(TRastr&)> Prepare;
        LoadedView Shown;
    };
    // 0x00070002 is width 7 and style 2, and mode 12 is shown as button 1.
    const TMPen::PenRec masked{0x00FF00, 0x00070002, 12};
    // 0x00010004 is width 1 and style 4, and mode 14 is shown as button 2.
    const TMPen::PenRec xored{0x808080, 0x00010004, 14};
    // The second row replaces the whole flag word with the subgrid bit, so the frame and grid
    // boxes open clear. In the third, width 5 is still taken from 0x00050005, while style 5 and
    // mode 9 have no button and leave both groups on 0.
    const Case cases[] = {
        {"a new catalogue", [](TRastr&) {}, {true, 1, 0, 0, 0, true, 1, 0, 0, 2, false, 10, false}},
        {"pen modes 12 and 14, subgrid, opaque labels",
         [&](TRastr& r) {
             r.SetFramePen(masked);
             r.SetGridPen(xored);
             r.SetFlags(TRastr::FLAG_SUBGRID);
             r.SetLabelPosition(TRastr::LABEL_BOTTOM_RIGHT);
             TFontDesc font = r.LabelFont();
             font.fTrans = 0;
             font.FontHeight = 33;
             r.SetLabelFont(font);
         },
         {false, 7, 0x00FF00, 2, 1, false, 1, 4, 2, 5, true, 33, true}},
        // A mode or style the dialog has no item for leaves the loaded
        // dialog's choice.
        {"unknown pen mode and style",
         [](TRastr& r) { r.SetFramePen({0, 0x00050005, 9}); },
         {true, 5, 0, 0, 0, true, 1, 0, 0, 2, false, 10, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared before the dialog, which is given its address and must not outlive it.
        TRastr catalogue;
        c.Prepare(catalogue);
        TViewSetup dialog;
        dialog.SetRastr(&catalogue);
        dialog.FormActivate();
        ExpectShown(dialog, c.Shown);
        // Loading takes a full copy of the label font, including the parts that have no control.
        EXPECT_EQ(dialog.LabelFont(), catalogue.LabelFont());
    }
}

TEST_F(RasterDialogs, ViewSetUpStoresTheControls)
{
    struct Case {
        const char* Name;
        std::function<void(TViewSetup&)> Edit;
        // Looks at the catalogue after OK, not at the dialog, so a value that stayed in a control
        // would be caught.
        std::function<void(const TRastr&)> Check;
    };
    // The rows start from a new catalogue, whose frame and grid flags are set. Hiding the frame
    // and ticking the subgrid must leave exactly the grid and subgrid bits.
    const Case cases[] = {
        {"frame hidden: bit 0 cleared, bits 2 and 8 as their boxes say",
         [](TViewSetup& d) {
             d.ui->cbViewBorder->setChecked(false);
             d.ui->cbView500->setChecked(true);
         },
         [](const TRastr& r) { EXPECT_EQ(r.Flags(), TRastr::FLAG_GRID | TRastr::FLAG_SUBGRID); }},
        {"grid addition stores pen mode 14, frame transparent 12",
         [](TViewSetup& d) {
             d.rgKGMode->button(2)->click();
             d.rgMode->button(1)->click();
         },
         [](const TRastr& r) {
             EXPECT_EQ(r.GridPen().Mode, 14);
             EXPECT_EQ(r.FramePen().Mode, 12);
         }},
        {"frame style, width and colour",
         [](TViewSetup& d) {
             d.ui->sbLineDashDD->click();
             d.ui->seBorderWidth->setValue(99);
             d.ui->ccBorder->SetColor(0x0000FF);
             d.ui->cbViewKG->setChecked(false);
         },
         [](const TRastr& r) {
             // Width 99 goes to the upper 16 bits and style 4 to the low byte.
             EXPECT_EQ(r.FramePen().StyleWidth, (99 << 16) | 4);
             EXPECT_EQ(r.FramePen().Color, 0x0000FF);
             EXPECT_EQ(r.Flags(), TRastr::FLAG_FRAMES);
         }},
        {"labels: position, background, colours and size",
         [](TViewSetup& d) {
             d.rgNamePol->button(0)->click();
             d.ui->cbTextTrans->setChecked(true);
             d.ui->ccFonText->SetColor(0xC0C0C0);
             d.ui->ccColorText->SetColor(0x800080);
             d.ui->seFontSize->setValue(2);
         },
         [](const TRastr& r) {
             EXPECT_EQ(r.LabelPosition(), TRastr::LABEL_NONE);
             const TFontDesc font = r.LabelFont();
             // Ticking the background box stores 0, the same reversal as on loading.
             EXPECT_EQ(font.fTrans, 0);
             EXPECT_EQ(font.ColorFon, 0xC0C0C0);
             EXPECT_EQ(font.ColorText, 0x800080);
             EXPECT_EQ(font.FontHeight, 2);
             // The font's name was not edited here and must come through from the working copy.
             EXPECT_EQ(font.FontName, DefaultFontDesc().FontName);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRastr catalogue;
        // Makes the later check of the mark depend on OK.
        catalogue.SetModified(false);
        TViewSetup dialog;
        dialog.SetRastr(&catalogue);
        // Must run before the edits, since loading would write over them.
        dialog.FormActivate();
        c.Edit(dialog);
        dialog.btOkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(catalogue.Modified());
        c.Check(catalogue);
        // Reopening shows what was stored.
        TViewSetup again;
        again.SetRastr(&catalogue);
        again.FormActivate();
        // A second dialog on the same catalogue must load the choices the first one stored, so
        // loading and storing use the same mapping.
        EXPECT_EQ(again.rgKGMode->checkedId(), dialog.rgKGMode->checkedId());
        EXPECT_EQ(again.rgMode->checkedId(), dialog.rgMode->checkedId());
        EXPECT_EQ(again.BorderStyles->checkedId(), dialog.BorderStyles->checkedId());
        EXPECT_EQ(again.rgNamePol->checkedId(), dialog.rgNamePol->checkedId());
    }
}

// No catalogue is set. The font button must then open nothing, and OK closes the dialog as
// accepted with nothing to store.
TEST_F(RasterDialogs, ViewSetUpWithoutACatalogueStoresNothing)
{
    TViewSetup dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Парметры просмотра");
    int fontDialogs = 0;
    // Counts a font dialog and confirms it, so one opened by mistake would show in the count.
    dialog.ExecFontDialog = [&](QFontDialog&) { return ++fontDialogs > 0; };
    dialog.FormActivate();
    dialog.ui->BitBtn1->click();
    EXPECT_EQ(fontDialogs, 0);
    dialog.btOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(RasterDialogs, BothFontButtonsEditTheWorkingCopyUntilOk)
{
    // Both buttons edit the same label font, so the same steps and results are expected of each.
    for (const char* button : {"BitBtn1", "btFont500"}) {
        SCOPED_TRACE(button);
        TRastr catalogue;
        const TFontDesc before = catalogue.LabelFont();
        TViewSetup dialog;
        dialog.SetRastr(&catalogue);
        dialog.FormActivate();
        // Colour and size are set in the controls before the press, to show that they are moved
        // into the working font first.
        dialog.ui->ccColorText->SetColor(0x008000);
        dialog.ui->seFontSize->setValue(20);
        QFont started;
        QFont chosen;
        bool confirm = false;
        // Takes the user's part: notes the font the dialog opens with, picks size 17 with
        // underline and strike-out, and confirms or refuses as the flag says.
        dialog.ExecFontDialog = [&](QFontDialog& fonts) {
            started = fonts.currentFont();
            QFont pick = started;
            pick.setPointSize(17);
            pick.setUnderline(true);
            pick.setStrikeOut(true);
            fonts.setCurrentFont(pick);
            if (confirm)
                fonts.accept();
            // Read after accept, because Qt fills selectedFont when the dialog is accepted.
            chosen = fonts.selectedFont();
            return confirm;
        };
        auto* press = dialog.findChild<QPushButton*>(button);
        ASSERT_TRUE(press);
        // Refused: the copy only took the colour and the size of the controls.
        press->click();
        EXPECT_EQ(started.pointSize(), 20);
        EXPECT_EQ(dialog.LabelFont().FontHeight, 20);
        EXPECT_EQ(dialog.LabelFont().ColorText, 0x008000);
        // The refused pick had underline and strike-out, so an unchanged style shows that it was
        // dropped.
        EXPECT_EQ(dialog.LabelFont().FontStyle, before.FontStyle);
        confirm = true;
        press->click();
        // Compared with the family Qt reports, as the fonts present differ between systems.
        EXPECT_EQ(dialog.LabelFont().FontName, chosen.family().toStdString());
        EXPECT_EQ(dialog.LabelFont().FontHeight, 17);
        // 12 is two bits, 4 and 8, one for each of the two picked effects.
        EXPECT_EQ(dialog.LabelFont().FontStyle, 12) << "underline and strike-out";
        // The picked size must go back into the control. OK stores the size from there and would
        // otherwise write 20 over the 17.
        EXPECT_EQ(dialog.ui->seFontSize->value(), 17);
        EXPECT_EQ(dialog.ui->ccColorText->Color(), 0x008000u);
        // Up to here the changes live in the dialog's own copy.
        EXPECT_EQ(catalogue.LabelFont(), before) << "nothing before OK";
        dialog.btOkClick();
        const TFontDesc stored = catalogue.LabelFont();
        EXPECT_EQ(stored.FontName, chosen.family().toStdString());
        EXPECT_EQ(stored.FontHeight, 17);
        EXPECT_EQ(stored.FontStyle, 12);
        EXPECT_EQ(stored.ColorText, 0x008000);
    }
}

// --- The catalogue file after OK ---

TEST_F(RasterDialogs, OkRewritesTheCatalogueFileWithOnlyTheEditedFields)
{
    const std::string name = WriteCatalogue();
    // The file's image before the edit, against which the untouched ranges are compared later.
    const std::string before = ReadFileBytes(name);
    TMapRastrParam dialog;
    dialog.SetItem(Raster);
    // Notes each dialog that is run, so a second or a wrong one fails the check after the click.
    std::vector<std::string> titles;
    dialog.ExecDialog = [&](QDialog& shown) {
        titles.push_back(shown.windowTitle().toStdString());
        // A cast to a reference throws on another dialog class instead of giving a null pointer.
        auto& setup = dynamic_cast<TViewSetup&>(shown);
        // Loads the controls first, as the real activation would; the edits that follow then rest
        // on the file's values.
        setup.FormActivate();
        setup.ui->cbViewBorder->setChecked(false);
        setup.ui->cbView500->setChecked(true);
        setup.ui->sbLineDot->click();
        setup.rgKGMode->button(1)->click();
        setup.rgNamePol->button(1)->click();
        setup.ui->seFontSize->setValue(30);
        setup.btOkClick();
        // The caller takes this as the dialog's answer, and it is Accepted after OK.
        return setup.result();
    };
    dialog.ui->btSetDraw->click();
    ASSERT_EQ(titles, std::vector<std::string>{"Парметры просмотра"});

    const std::string after = ReadFileBytes(name);
    // Equal lengths come first, because the comparisons below take the same offsets in both
    // images.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, FLAGS), before.substr(0, FLAGS));
    // The bytes are not text, so they are compared as hex to be readable in a failure.
    EXPECT_EQ(ToHex(after.substr(SUBGRID, SUBGRID_SIZE)), ToHex(before.substr(SUBGRID, SUBGRID_SIZE)));
    EXPECT_EQ(after.substr(FONT_END), before.substr(FONT_END)) << "the sheets";

    // Read into a separate catalogue, so the checks see the file and not what the layer holds in
    // memory.
    TRastr reread;
    reread.LoadFromFile(name);
    // The frame bit is gone and the subgrid bit added, while the grid bit and 0x0040 are kept.
    EXPECT_EQ(reread.Flags(), TRastr::FLAG_GRID | TRastr::FLAG_SUBGRID | 0x0040);
    // The frame: dot, the padding byte and the bytes above the mode kept.
    EXPECT_EQ(reread.FramePen().Color, 0x123456);
    // From 0x0002AB01 the low byte alone changes to the dotted style 2; width 2 and the padding AB
    // stay.
    EXPECT_EQ(uint32_t(reread.FramePen().StyleWidth), 0x0002AB02u);
    // The frame's mode was not clicked, so the whole value returns, upper bytes included.
    EXPECT_EQ(uint32_t(reread.FramePen().Mode), 0x7700000Cu);
    EXPECT_EQ(reread.GridPen().Color, 0x0000FF);
    EXPECT_EQ(reread.GridPen().StyleWidth, 0x00030003);
    // The grid's mode was 4 and button 1 stores 12; its colour, style and width stay as written.
    EXPECT_EQ(reread.GridPen().Mode, 12);
    EXPECT_EQ(reread.LabelPosition(), TRastr::LABEL_CENTRE);
    // The expected font is built from the defaults with the same changes as in WriteCatalogue,
    // save for the height 30 set in the dialog.
    TFontDesc font = DefaultFontDesc();
    font.FontHeight = 30;
    font.ColorText = 0x800000;
    font.ColorFon = 0x00FFFF;
    font.fTrans = 1;
    EXPECT_EQ(reread.LabelFont(), font);
    // Must hold before the sheet is fetched by its index in the next line.
    ASSERT_EQ(reread.PlanCount(), 1);
    EXPECT_EQ(reread.Plans(0)->Name, "М-1");
    // The layer's catalogue is the edited one and counts as saved.
    EXPECT_EQ(Raster->Catalogue().Flags(), reread.Flags());
}

// OK without an edit must give back the same bytes, padding included, and Cancel after an edit
// must not write.
TEST_F(RasterDialogs, UnchangedOkKeepsEveryByteAndCancelWritesNothing)
{
    const std::string name = WriteCatalogue();
    const std::string before = ReadFileBytes(name);
    for (const int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        SCOPED_TRACE(answer);
        // Each pass starts from the same file, whatever the pass before did to it.
        WriteFileBytes(name, before);
        // Closed so that the second pass does not go on with the catalogue of the first.
        Raster->Close();
        ClearModifiedBelow(Map);
        bool saved = EditRasterView(*Raster, nullptr, [&](QDialog& shown) {
            auto& setup = dynamic_cast<TViewSetup&>(shown);
            setup.FormActivate();
            if (answer == QDialog::Accepted) {
                setup.btOkClick();
            } else {
                // A real edit before the refusal; without it a wrongly saved file could still look
                // the same.
                setup.ui->cbViewBorder->setChecked(false);
                setup.reject();
            }
            return setup.result();
        });
        // The function reports a save after Accepted and none after Rejected.
        EXPECT_EQ(saved, answer == QDialog::Accepted);
        EXPECT_EQ(ToHex(ReadFileBytes(name)), ToHex(before));
        // The refused edit had cleared the frame box, so the layer's catalogue must still show
        // frames in both passes.
        EXPECT_TRUE(Raster->Catalogue().GetShowFrames());
    }
}

} // namespace
