/*
 * Edits how a raster catalogue draws its frames, grid and labels, and saves the result to the
 * layer's file. EditRasterView gets the catalogue loaded, hands it to a TViewSetup, runs the
 * dialog and saves after OK. In the dialog, FormActivate unpacks flags, pens and label font into
 * the controls on each show, and btOkClick packs them back. FLabelFont carries the font name and
 * style, which have no controls here, from the load through the font dialog to OK.
 */
#include "tools/layerdialogs/TViewSetup.h"

#include "foundation/drawing/TMPen.h"
#include "mapmodel/raster/TRastr.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"

#include "ui_TViewSetup.h"

#include <QButtonGroup>
#include <QFontDialog>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

// Pen modes of the drawing-mode groups by index: copy, mask, exclusive or.
constexpr std::array<int, 3> PEN_MODE_OF_INDEX{4, 12, 14};
constexpr int LINE_STYLES = 5;
// The font dialog's name is cut to what the stored description holds.
constexpr int FONT_NAME_CHARS = 128;

// Ids follow the list order from 0 and are used as stored values or table indexes, so reordering a
// list changes what is saved.
QButtonGroup* MakeGroup(QDialog& owner, const char* name, std::initializer_list<QAbstractButton*> buttons)
{
    auto* group = new QButtonGroup(&owner);
    group->setObjectName(name);
    int id = 0;
    for (QAbstractButton* button : buttons)
        group->addButton(button, id++);
    return group;
}

// A short line of the style (0 solid … 4 dash-dot-dot) for its button.
QIcon LineStyleIcon(int style)
{
    static constexpr std::array<Qt::PenStyle, LINE_STYLES> PEN_STYLES{Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                                      Qt::DashDotLine, Qt::DashDotDotLine};
    QPixmap pixmap(24, 12);
    // A new pixmap starts with undefined contents, so it is cleared before the line is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1, PEN_STYLES[size_t(style)]));
    painter.drawLine(1, 6, 22, 6);
    return QIcon(pixmap);
}

// An id without a button is ignored, so a stored value can be passed in unchecked.
void Select(QButtonGroup& group, int id)
{
    if (QAbstractButton* button = group.button(id))
        button->setChecked(true);
}

// The controls of one line (the frame or the grid).
struct LineControls {
    QCheckBox* Show;
    QSpinBox* Width;
    ColorCombo* Color;
    QButtonGroup* Styles;
    QButtonGroup* Modes;
    // The bit of the catalogue's flags that shows this line.
    uint16_t Flag;
};

// StyleWidth holds the style in its low byte and the width in its upper 16 bits: 0x00030001 gives
// style 1 (dash) and width 3.
void LoadLine(LineControls c, uint16_t flags, const TMPen::PenRec& pen)
{
    c.Show->setChecked((flags & c.Flag) != 0);
    c.Color->SetColor(uint32_t(pen.Color));
    // A style or mode the dialog does not offer leaves its group as it was.
    Select(*c.Styles, pen.StyleWidth & 0xFF);
    // Shifting as unsigned keeps a width of 0x8000 or more from turning negative.
    c.Width->setValue(int(uint32_t(pen.StyleWidth) >> 16));
    // The low byte of the mode alone is compared: 12 is found at index 1 and presses the second
    // button.
    for (size_t i = 0; i < PEN_MODE_OF_INDEX.size(); ++i)
        if ((pen.Mode & 0xFF) == PEN_MODE_OF_INDEX[i])
            Select(*c.Modes, int(i));
}

// The byte between style and width and the bytes above the mode are kept.
TMPen::PenRec StoreLine(LineControls c, uint16_t& flags, TMPen::PenRec pen)
{
    // Changes this line's bit alone; the caller passes the same flags through two calls, one for
    // the frame and one for the grid.
    flags = c.Show->isChecked() ? uint16_t(flags | c.Flag) : uint16_t(flags & ~c.Flag);
    pen.Color = int32_t(c.Color->Color());
    // Starts from the middle byte and adds the other parts: a stored 0x00030001 with style 2 and
    // width 5 chosen becomes 0x00050002.
    uint32_t styleWidth = uint32_t(pen.StyleWidth) & 0xFF00;
    // checkedId is -1 when no button is pressed; the stored style is then kept, and likewise the
    // mode below.
    const int style = c.Styles->checkedId();
    styleWidth |= style >= 0 ? uint32_t(style) : uint32_t(pen.StyleWidth) & 0xFF;
    styleWidth |= uint32_t(c.Width->value()) << 16;
    pen.StyleWidth = int32_t(styleWidth);
    const int mode = c.Modes->checkedId();
    if (mode >= 0)
        pen.Mode = int32_t((uint32_t(pen.Mode) & ~0xFFu) | uint32_t(PEN_MODE_OF_INDEX[size_t(mode)]));
    return pen;
}

} // namespace

TViewSetup::TViewSetup(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TViewSetup>()), FLabelFont(DefaultFontDesc())
{
    ui->setupUi(this);
    setObjectName("ViewSetup");
    Ui::TViewSetup& f = *ui;
    rgMode = MakeGroup(*this, "rgModeItems", {f.rgModeItem0, f.rgModeItem1, f.rgModeItem2});
    rgKGMode = MakeGroup(*this, "rgKGModeItems", {f.rgKGModeItem0, f.rgKGModeItem1, f.rgKGModeItem2});
    rgNamePol = MakeGroup(*this, "rgNamePolItems",
                          {f.rgNamePolItem0, f.rgNamePolItem1, f.rgNamePolItem2, f.rgNamePolItem3,
                           f.rgNamePolItem4, f.rgNamePolItem5});
    BorderStyles = MakeGroup(*this, "BorderStyles",
                             {f.sbLineSolid, f.sbLineDash, f.sbLineDot, f.sbLineDashDot, f.sbLineDashDD});
    GridStyles =
        MakeGroup(*this, "GridStyles", {f.sbKGSolid, f.sbKGDash, f.sbKGDot, f.sbKGDashDot, f.sbKGDashDD});
    // The button id doubles as the style number, so each button shows the line it selects.
    for (QButtonGroup* styles : {BorderStyles, GridStyles})
        for (int style = 0; style < LINE_STYLES; ++style)
            styles->button(style)->setIcon(LineStyleIcon(style));
    // What a new catalogue holds, until one is loaded.
    Select(*BorderStyles, 0);
    Select(*GridStyles, 0);
    Select(*rgMode, 0);
    Select(*rgKGMode, 0);
    Select(*rgNamePol, TRastr::LABEL_TOP_LEFT);
    f.cbViewBorder->setChecked(true);
    f.cbViewKG->setChecked(true);

    connect(f.btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(f.btCancel, &QPushButton::clicked, this, &QDialog::reject);
    f.btOk->setDefault(true);
    // The help button has no action.
    connect(f.BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(f.btFont500, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

TViewSetup::~TViewSetup() = default;

void TViewSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TViewSetup::FormActivate()
{
    // Without a catalogue the constructor's defaults stay in the controls.
    if (!FRastr)
        return;
    Ui::TViewSetup& f = *ui;
    const uint16_t flags = FRastr->Flags();
    LoadLine({f.cbViewBorder, f.seBorderWidth, f.ccBorder, BorderStyles, rgMode, TRastr::FLAG_FRAMES}, flags,
             FRastr->FramePen());
    LoadLine({f.cbViewKG, f.seWidthKG, f.ccColorKG, GridStyles, rgKGMode, TRastr::FLAG_GRID}, flags,
             FRastr->GridPen());
    // Copied whole, so that the parts without a control are still there when OK stores the font.
    FLabelFont = FRastr->LabelFont();
    // The box is the inverse of fTrans: checked stands for 0, and OK writes 1 when it is cleared.
    f.cbTextTrans->setChecked(FLabelFont.fTrans == 0);
    f.ccFonText->SetColor(uint32_t(FLabelFont.ColorFon));
    f.ccColorText->SetColor(uint32_t(FLabelFont.ColorText));
    f.seFontSize->setValue(FLabelFont.FontHeight);
    Select(*rgNamePol, FRastr->LabelPosition());
    f.cbView500->setChecked(FRastr->GetShowSubgrid());
}

void TViewSetup::btOkClick()
{
    if (FRastr) {
        Ui::TViewSetup& f = *ui;
        // Starting from the current flags lets bits other than the frame's and the grid's pass
        // through unchanged. Both StoreLine calls work on this one copy, which is set once
        // afterwards.
        uint16_t flags = FRastr->Flags();
        const TMPen::PenRec frame = StoreLine(
            {f.cbViewBorder, f.seBorderWidth, f.ccBorder, BorderStyles, rgMode, TRastr::FLAG_FRAMES}, flags,
            FRastr->FramePen());
        const TMPen::PenRec grid = StoreLine(
            {f.cbViewKG, f.seWidthKG, f.ccColorKG, GridStyles, rgKGMode, TRastr::FLAG_GRID}, flags,
            FRastr->GridPen());
        FRastr->SetFramePen(frame);
        FRastr->SetGridPen(grid);
        FRastr->SetFlags(flags);

        // Name and style come from the working copy; the colours, fTrans and the height are taken
        // from the controls.
        TFontDesc font = FLabelFont;
        font.fTrans = f.cbTextTrans->isChecked() ? 0 : 1;
        font.ColorFon = int32_t(f.ccFonText->Color());
        font.ColorText = int32_t(f.ccColorText->Color());
        font.FontHeight = int16_t(f.seFontSize->value());
        // An unchanged description keeps its stored bytes (padding included).
        if (!(font == FRastr->LabelFont()))
            FRastr->SetLabelFont(font);
        if (rgNamePol->checkedId() >= 0)
            FRastr->SetLabelPosition(int16_t(rgNamePol->checkedId()));
        FRastr->SetShowSubgrid(f.cbView500->isChecked());
        // Set on every OK with a catalogue, whether or not a value differs.
        FRastr->SetModified(true);
    }
    accept();
}

void TViewSetup::BitBtn1Click()
{
    if (!FRastr)
        return;
    Ui::TViewSetup& f = *ui;
    // Colour and size may have been changed in the controls since the load. Taking them first
    // starts the font dialog at the current size and keeps the write-back at the end from
    // restoring an old colour.
    FLabelFont.ColorText = int32_t(f.ccColorText->Color());
    FLabelFont.FontHeight = int16_t(f.seFontSize->value());

    QFont start(QString::fromStdString(FLabelFont.FontName));
    // QFont needs a point size above zero, so a height of 0 or less starts at 1.
    start.setPointSize(std::max<int>(1, FLabelFont.FontHeight));
    // FontStyle is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out, so 5 is bold and
    // underlined.
    start.setBold((FLabelFont.FontStyle & 1) != 0);
    start.setItalic((FLabelFont.FontStyle & 2) != 0);
    start.setUnderline((FLabelFont.FontStyle & 4) != 0);
    start.setStrikeOut((FLabelFont.FontStyle & 8) != 0);
    // Qt's font dialog has no colour: the colour stays that of ccColorText.
    QFontDialog dialog(start, this);
    const bool confirmed = ExecFontDialog ? ExecFontDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!confirmed)
        return;
    const QFont chosen = dialog.selectedFont();
    FLabelFont.FontName = chosen.family().left(FONT_NAME_CHARS).toStdString();
    // pointSize is -1 for a font sized in pixels; the height then stays as it was.
    if (chosen.pointSize() > 0)
        FLabelFont.FontHeight = int16_t(chosen.pointSize());
    // The upper four bits are kept: 0x12 with only bold chosen becomes 0x11.
    FLabelFont.FontStyle = uint8_t((FLabelFont.FontStyle & 0xF0) | (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) |
                                   (chosen.underline() ? 4 : 0) | (chosen.strikeOut() ? 8 : 0));
    // btOkClick reads the colour and height from the controls, so a size chosen in the font dialog
    // has to be shown there or it would be lost.
    f.ccColorText->SetColor(uint32_t(FLabelFont.ColorText));
    f.seFontSize->setValue(FLabelFont.FontHeight);
}

bool EditRasterView(TRastrLayer& layer, QWidget* parent, const std::function<int(QDialog&)>& exec)
{
    if (Trim(layer.GetFileName()).empty())
        return false;
    try {
        // A catalogue not read yet would be saved empty over the file; a
        // file missing before may have come since.
        if (!layer.StoreOpen() || !layer.FileFound() || layer.FileChanged())
            layer.Open();
        // Asked again after Open: unless the file was found and the store is open, no dialog is
        // shown and nothing is written.
        if (!layer.FileFound() || !layer.StoreOpen())
            return false;
        TViewSetup dialog(parent);
        // The dialog keeps this pointer without owning it, so the layer has to outlive the modal
        // run.
        dialog.SetRastr(&layer.EditCatalogue());
        const int result = exec ? exec(dialog) : dialog.exec();
        if (result != QDialog::Accepted)
            return false;
        layer.EditCatalogue().SaveToFile(layer.LocalFileName());
        // Has to follow the save, which changes the file's date; a date taken earlier would no
        // longer match the file.
        layer.RememberFileDate();
        return true;
    } catch (const Exception& e) {
        // Exceptions of other types pass on to the caller. When the save itself raises, the
        // catalogue in memory already holds the edits made by OK.
        ShowError(e.Message());
        return false;
    }
}
