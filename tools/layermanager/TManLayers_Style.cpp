// The layer manager's pages that set how an element is drawn: the style
// page with its two notebook pages, the style preview and the layer colour
// beside the pages, the raster page, the callout page and the command that
// gives every text of a text layer one size.

#include "tools/layermanager/TManLayers.h"
#include "tools/layermanager/LayerStructureFiles.h"

#include "tools/layerdialogs/TViewSetup.h"
#include "tools/styleeditor/TSelectStyleDlg.h"
#include "tools/styleeditor/TStyleSelect.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSItem.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TMapStyle.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/ui/ButtonGroupSelect.h"
#include "foundation/ui/ColorSwatch.h"
#include "foundation/ui/TColorSelect.h"
#include "foundation/ui/TfrmSetColor.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include "ui_TManLayers.h"

#include <QButtonGroup>
#include <QImage>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The page "ComplexStyle" or "EasyStyle" of nbStyleType.
constexpr int COMPLEX_PAGE = 0;
constexpr int EASY_PAGE = 1;

// rgColorStretch index → stretch mode.
constexpr int32_t STRETCH_OF_INDEX[] = {1, 3, 2};

// Style kinds a picker lets through: bit n for kind n.
constexpr uint16_t KindBits(std::initializer_list<int> kinds)
{
    // Kinds 0, 1 and 4 give 1 + 2 + 16 = 19. The result has 16 bits, so a kind above 15 would be
    // lost in the cast.
    uint16_t bits = 0;
    for (int kind : kinds)
        bits = uint16_t(bits | (1u << kind));
    return bits;
}



// Every raster layer of the tree, at any depth.
void MarkRastersModified(TMapObj& tree)
{
    // The element passed in is not tested itself, only what lies below it. The walk goes down into
    // each child whether or not it is a raster layer.
    for (int i = 0; i < tree.Count(); ++i) {
        TMapObj* child = tree.Child(i);
        if (!child)
            continue;
        if (dynamic_cast<TRastrLayer*>(child))
            MarkElementModified(*child);
        MarkRastersModified(*child);
    }
}

// Horizontal bands of equal height from the top, then a black frame 2
// pixels wide.
void PaintBandsAndFrame(Canvas& canvas, int width, int height, std::initializer_list<uint32_t> colors)
{
    PenHandle oldPen = canvas.SelectPen(CanvasPen::StockNull());
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::StockWhite());
    const int count = int(colors.size());
    int i = 0;
    for (uint32_t color : colors) {
        canvas.SelectBrush(CanvasBrush::CreateSolid(color));
        // Both edges come from the full height, so neighbouring bands share an edge and rounding
        // leaves no gap: a height of 100 with three colours gives 0, 33, 66, 100. With an empty
        // list the loop body, and so the division, is never reached.
        const int top = height * i / count;
        const int bottom = height * (i + 1) / count;
        canvas.PatBlt(0, top, width, bottom - top, PATCOPY);
        ++i;
    }
    canvas.SelectPen(CanvasPen::Create(PS_SOLID, 2, 0x000000));
    // The empty brush keeps the frame's rectangle from painting over the bands.
    canvas.SelectBrush(CanvasBrush::StockNull());
    canvas.Rectangle(1, 1, width, height);
    // The caller's pen and brush go back in, so the ones created here do not stay selected in the
    // canvas.
    canvas.SelectPen(oldPen);
    canvas.SelectBrush(oldBrush);
}

bool IsGroupOrFile(uint8_t itemType)
{
    return itemType == IT_GROUP0 || itemType == IT_GROUP || itemType == IT_GROUP_FILE;
}

} // namespace

// --- Set-up and filling ---

void TManLayers::ConnectStylePage()
{
    Ui::TManLayers& f = *ui;
    // Numbers the buttons from 0 in the order listed. For brushes, callout types and leader bases
    // that number is the value stored in the element, so reordering a list changes the meaning of
    // existing data. The object name is what the filling methods pass to findChild.
    auto group = [this](const char* name, std::initializer_list<QAbstractButton*> buttons) {
        auto* g = new QButtonGroup(this);
        g->setObjectName(name);
        int id = 0;
        for (QAbstractButton* button : buttons)
            g->addButton(button, id++);
        return g;
    };
    connect(f.cbxStyleFile, &QComboBox::activated, this, [this] { cbxStyleFileChange(); });
    f.feStyleFile->Dialog().Title = QString::fromUtf8("Выбор файла стилей слоев");
    f.feStyleFile->Dialog().Filter = QString::fromUtf8("Файлы стилей карты (*.stm)|*.stm|Все файлы (*.*)|*.*");
    f.feStyleFile->Dialog().DefaultExt = QStringLiteral("stm");
    f.feStyleFile->Dialog().MustExist = true;
    // Loads when the typing is over or the dialog returned, never on each key.
    connect(f.feStyleFile->Edit(), &QLineEdit::editingFinished, this, [this] {
        // Qt sends editingFinished when the focus leaves as well as on Enter. The modified flag
        // tells real typing from a mere visit to the field.
        if (!ui->feStyleFile->Edit()->isModified())
            return;
        // Cleared before the load: a message box shown there takes the focus away, and the signal
        // that follows must not load the same file a second time.
        ui->feStyleFile->Edit()->setModified(false);
        feStyleFileChange();
    });
    f.feStyleFile->OnAfterDialog = [this] { feStyleFileChange(); };
    connect(f.btSetStyle, &QToolButton::clicked, this, [this] { btSetStyleClick(); });
    connect(f.sbEasyStyle, &QToolButton::clicked, this, [this] { sbEasyStyleClick(); });
    connect(f.sbComplexStyle, &QToolButton::clicked, this, [this] { sbComplexStyleClick(); });
    // Unlike clicked, valueChanged is also sent when the program sets the value, so the handler
    // depends on FApplying to tell the two apart.
    connect(f.seLayerWidthLine, &QDoubleSpinBox::valueChanged, this, [this] { seLayerWidthLineChange(); });
    connect(f.cbxLayerTransparent, &QCheckBox::clicked, this, [this] { cbxLayerTransparentClick(); });
    QButtonGroup* brushes = group("BrushButtons", {f.sbBSolid, f.sbBClear, f.sbBHoriz, f.sbBVert, f.sbBFDiag,
                                                   f.sbBBDiag, f.sbBCross, f.sbBDCross});
    connect(brushes, &QButtonGroup::idClicked, this, [this](int id) { BrushStyleClick(id); });
    // Each button shows its brush.
    const Qt::BrushStyle patterns[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                       Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // The patterns stand in the same order as the buttons above. A further brush needs an entry in
    // both lists, a higher count here and a wider range in BrushStyleClick.
    for (int i = 0; i < 8; ++i) {
        QPixmap icon(16, 16);
        icon.fill(Qt::white);
        QPainter painter(&icon);
        painter.setPen(Qt::black);
        painter.setBrush(QBrush(Qt::black, patterns[i]));
        // With a pen one pixel wide the outline adds a pixel to the size, so 15 by 15 fills the 16
        // by 16 icon exactly.
        painter.drawRect(0, 0, 15, 15);
        // The painter must be finished before the pixmap it draws on is made into an icon.
        painter.end();
        brushes->button(i)->setIcon(QIcon(icon));
    }
    // These boxes have no click signal connected here; their mouse and paint events are handled in
    // StylePageEvent.
    for (QWidget* box : {f.pbStylePrev, f.pbxLayerColor, f.pbLayerLineColor, f.pbxLayerFillColor,
                         f.pbxLayerFonColor})
        box->setCursor(Qt::PointingHandCursor);

    f.frmImageColor->Caption()->setText(QString::fromUtf8("Изображение:"));
    f.frmFonColor->Caption()->setText(QString::fromUtf8("Фон:"));
    f.frmImageColor->OnColorChange = [this](TfrmSetColor&, uint32_t color) { ImageColorChanged(color); };
    f.frmFonColor->OnColorChange = [this](TfrmSetColor&, uint32_t color) { BackgroundColorChanged(color); };
    QButtonGroup* copyMode = group("rgCopyModeItems", {f.rbCopyMode0, f.rbCopyMode1, f.rbCopyMode2});
    connect(copyMode, &QButtonGroup::idClicked, this, [this](int id) { rgCopyModeClick(id); });
    QButtonGroup* stretch = group("rgColorStretchItems", {f.rbColorStretch0, f.rbColorStretch1, f.rbColorStretch2});
    connect(stretch, &QButtonGroup::idClicked, this, [this](int id) { rgColorStretchClick(id); });
    connect(f.btSetDraw, &QPushButton::clicked, this, [this] { btSetDrawClick(); });
    connect(f.btSetAllRastr, &QPushButton::clicked, this, [this] { btSetAllRastrClick(); });

    QButtonGroup* noteType =
        group("rgTypeNoteItems", {f.rbTypeNote0, f.rbTypeNote1, f.rbTypeNote2, f.rbTypeNote3});
    connect(noteType, &QButtonGroup::idClicked, this, [this](int id) { rgTypeNoteClick(id); });
    QButtonGroup* noteLine = group("rgTypeNoteLineItems", {f.rbTypeNoteLine0, f.rbTypeNoteLine1, f.rbTypeNoteLine2});
    connect(noteLine, &QButtonGroup::idClicked, this, [this](int id) { rgTypeNoteLineClick(id); });
    connect(f.btnUpDateNote, &QPushButton::clicked, this, [this] { btnUpDateNoteClick(); });
    connect(f.btnUpdateText, &QPushButton::clicked, this, [this] { btnUpdateTextClick(); });
    connect(f.BitBtn1, &QPushButton::clicked, this, [this] { EditItemParams(); });
    connect(acSetTextSize, &QAction::triggered, this, [this] { miSetTextSizeClick(); });
}

// Copies the current element into the controls. With the root node selected there is no item: the
// callout tab is hidden, the style controls keep their last contents, and only the raster page and
// the two repaints at the end apply.
void TManLayers::FillStylePage()
{
    Ui::TManLayers& f = *ui;
    const bool root = FSelectedNode == FRootNode;
    auto* item = root ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
    FillRasterPage();
    f.pcLayerProp->setTabVisible(f.pcLayerProp->indexOf(f.tsNoteSet), item && item->ItemType() == IT_NOTE);
    if (item) {
        ShowStyleSource();
        f.cbxStyleFile->setCurrentIndex(item->GetStyleSource());
        TMapItemExt& ext = item->Extension();
        // Found by the object name given in ConnectStylePage, which therefore has to run first;
        // the pointer is used without a test.
        auto* brushes = findChild<QButtonGroup*>("BrushButtons");
        if (ext.GetUseEasyStyle()) {
            const TEasyStyle& style = ext.EasyStyle;
            f.sbEasyStyle->setChecked(true);
            f.nbStyleType->setCurrentIndex(EASY_PAGE);
            f.seLayerWidthLine->setValue(style.PenWidth);
            f.cbxLayerTransparent->setChecked(style.Transparent != 0);
            SelectButtonOfId(*brushes, style.BrushStyle);
        } else {
            f.cbPathFromParent->setChecked(false);
            f.cbPathFromParent->setEnabled(false);
            f.sbComplexStyle->setChecked(true);
            f.nbStyleType->setCurrentIndex(COMPLEX_PAGE);
            // The width and the brush are only display defaults here, as an element with a complex
            // style does not show its simple one. Setting the width fires valueChanged, so
            // FApplying has to be false during the fill or 0.1 would be written into the element.
            f.seLayerWidthLine->setValue(0.1);
            SelectButtonOfId(*brushes, 0);
        }
        for (QWidget* box : {f.pbLayerLineColor, f.pbxLayerFillColor, f.pbxLayerFonColor})
            box->update();
        if (item->ItemType() == IT_NOTE)
            ShowNotePage();
    }
    f.pbStylePrev->update();
    f.pbxLayerColor->update();
}

// The root and groups show the page with only the "apply to all" button set, leaving colours and
// modes as they were. A raster layer shows its own values with that button disabled, and anything
// else hides the page.
void TManLayers::FillRasterPage()
{
    Ui::TManLayers& f = *ui;
    const int page = f.pcLayerProp->indexOf(f.tsRastrSet);
    const bool root = FSelectedNode == FRootNode;
    auto* item = root ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
    // The map is served by "всём вложенным" as a whole.
    if (root || (item && IsGroupOrFile(item->ItemType()))) {
        f.pcLayerProp->setTabVisible(page, true);
        f.btSetAllRastr->setEnabled(true);
        return;
    }
    // Casting a null item gives null again, so having no current element hides the page too.
    auto* raster = dynamic_cast<TRastrLayer*>(item);
    f.pcLayerProp->setTabVisible(page, raster != nullptr);
    if (!raster)
        return;
    f.btSetAllRastr->setEnabled(false);
    f.frmImageColor->SetColor(raster->ImageColor);
    f.frmFonColor->SetColor(raster->BackColor);
    auto* copyMode = findChild<QButtonGroup*>("rgCopyModeItems");
    // Transparency is asked first because it is kept apart from the raster operation: a
    // transparent layer may still carry ROP_SRCCOPY or ROP_SRCAND from an earlier choice.
    if (raster->GetTransparent())
        SelectButtonOfId(*copyMode, 2);
    else if (raster->Rop == ROP_SRCAND)
        SelectButtonOfId(*copyMode, 1);
    else if (raster->Rop == ROP_SRCCOPY)
        SelectButtonOfId(*copyMode, 0);
    // Any other operation leaves the box as it was.
    auto* stretch = findChild<QButtonGroup*>("rgColorStretchItems");
    // Looks the table up backwards: a stored mode 3 selects button 1 and a stored mode 2 selects
    // button 2. A mode outside the table leaves the selection alone.
    for (int i = 0; i < 3; ++i)
        if (STRETCH_OF_INDEX[i] == raster->StretchMode)
            SelectButtonOfId(*stretch, i);
}

void TManLayers::ShowNotePage()
{
    auto* notes = dynamic_cast<TNoteLayer*>(FCurrentElement);
    if (!notes)
        return;
    SelectButtonOfId(*findChild<QButtonGroup*>("rgTypeNoteItems"), notes->NoteType);
    SelectButtonOfId(*findChild<QButtonGroup*>("rgTypeNoteLineItems"), notes->LeaderBase);
}

void TManLayers::ShowStyleSource()
{
    if (!FCurrentElement)
        return;
    ui->lbCodStyle->setText(QString::number(FCurrentElement->GetStyleSource()));
    ui->pbStylePrev->update();
}

// --- Style source and the map's style file ---

void TManLayers::cbxStyleFileChange()
{
    // Acts only while FApplying is true and never for the root node, since the style source shown
    // belongs to an item.
    if (!FApplying || !FCurrentElement || FSelectedNode == FRootNode)
        return;
    // The position in the list is itself the stored value, and FillStylePage sets it back the same
    // way, so the order of the entries must not change.
    FCurrentElement->SetStyleSource(ui->cbxStyleFile->currentIndex());
    ShowStyleSource();
}

void TManLayers::feStyleFileChange()
{
    if (!FApplying || !FMap)
        return;
    const std::string name = ui->feStyleFile->FileName().toStdString();
    // A text that names no file yet is left for the user to finish.
    if (name.empty() || !FileExists(name))
        return;
    // Puts the map's present file name back into the field after a refusal or a failed load, so
    // the field does not show a file that is not in use.
    auto showMapFile = [this] { ui->feStyleFile->SetFileName(QString::fromStdString(FMap->StyleFileName())); };
    // Asked only once the name leads to an existing file, so unfinished typing does not reach the
    // rights check.
    if (!CheckRight(LayerCommand::EditStyle)) {
        showMapFile();
        return;
    }
    // Loaded aside: a file that fails to load leaves the map's style file
    // and its name as they were.
    auto loaded = std::make_shared<TStyleFile>();
    try {
        loaded->LoadFromFile(name);
    } catch (const Exception& e) {
        ShowError(e.Message());
        showMapFile();
        return;
    } catch (const std::exception& e) {
        ShowError(e.what());
        showMapFile();
        return;
    }
    // The new styles and their name are set together and only after the load has succeeded, so the
    // map never holds the name of one file with the styles of another.
    FMap->SetStyleFile(std::move(loaded));
    FMap->SetStyleFileName(ToStoredPath(name));
    MarkElementModified(*FMap);
    ui->pbStylePrev->update();
}

// --- Style choice ---

void TManLayers::btSetStyleClick()
{
    if (!FCurrentElement || FSelectedNode == FRootNode)
        return;
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item)
        return;
    if (!CheckRight(LayerCommand::EditStyle))
        return;
    ChooseStyle(*item);
}

// Contours, lines and signs are picked from the item's style file, texts and callouts from the
// simple style file. Other item types open no dialog. An accepted choice is stored, the element
// marked and the preview repainted; a cancelled one changes nothing.
void TManLayers::ChooseStyle(TMapItem& item)
{
    LayerManagerSettings& settings = ManagerSettings();
    const uint8_t itemType = item.ItemType();
    bool chosen = false;
    if (itemType == IT_CONTOUR || itemType == IT_LINE || itemType == IT_SIGN) {
        TStyleSelect picker(this);
        if (TStyleFile* file = item.GetStyleFile())
            picker.Root = &file->Root();
        // Points at the remembered style for this item type, so the code after the dialog can
        // update the right setting without asking for the type again.
        int* last = nullptr;
        if (itemType == IT_CONTOUR) {
            picker.KindSet = KindBits({0, 1, 4});
            picker.PreviewColour = item.GetLayerColor();
            last = &settings.LastContourStyle;
        } else if (itemType == IT_LINE) {
            picker.KindSet = KindBits({0, 1, 3});
            last = &settings.LastLineStyle;
        } else {
            picker.KindSet = KindBits({0, 1, 2});
            last = &settings.LastSignStyle;
        }
        const int32_t code = LayerStyleCode(item);
        // A layer with no style yet, code 0 or below, starts from the style last picked for the
        // same type. With code 0 and a remembered 12 the picker opens on 12.
        picker.SetStyleCode(code > 0 ? code : *last);
        if (ExecModal(picker) == QDialog::Accepted) {
            const int32_t picked = picker.GetStyleCode();
            SetLayerStyleCode(item, picked);
            *last = picked;
            chosen = true;
        }
    } else if (itemType == IT_TEXT || itemType == IT_NOTE) {
        TSelectStyleDlg picker(this);
        picker.StyleFile = Switches().SimpleStyleFile;
        picker.KindFilter = TMapStyle::KIND_TEXT;
        const int32_t code = LayerStyleCode(item);
        // A callout layer starts from its own number whatever it is.
        picker.StyleCode = (itemType == IT_NOTE || code > 0) ? code : settings.LastTextStyle;
        if (ExecModal(picker) == QDialog::Accepted) {
            SetLayerStyleCode(item, picker.StyleCode);
            // Only text layers read the remembered text style, so a choice made for a callout
            // layer does not alter it.
            if (itemType == IT_TEXT)
                settings.LastTextStyle = picker.StyleCode;
            chosen = true;
        }
    }
    if (!chosen)
        return;
    MarkElementModified(item);
    ui->pbStylePrev->update();
}

// --- Simple style ---

TMapItem* TManLayers::SimpleStyleItem() const
{
    // Null for the root node, for no selection and for an element that is not an item. The simple
    // style handlers all start with this test.
    return FSelectedNode == FRootNode ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
}

void TManLayers::SimpleStyleChanged(TMapItem& item)
{
    MarkElementModified(item);
    ui->pbStylePrev->update();
}

void TManLayers::SwitchStyleKind(bool simple)
{
    TMapItem* item = SimpleStyleItem();
    // A click that leaves the button unchecked is ignored; only the button that is now down
    // decides the kind. The simple style's own values are not touched here, only the flag that
    // says which kind is used.
    if (!item || !(simple ? ui->sbEasyStyle : ui->sbComplexStyle)->isChecked())
        return;
    ui->nbStyleType->setCurrentIndex(simple ? EASY_PAGE : COMPLEX_PAGE);
    item->Extension().SetUseEasyStyle(simple);
    SimpleStyleChanged(*item);
}

void TManLayers::sbEasyStyleClick()
{
    SwitchStyleKind(true);
}

void TManLayers::sbComplexStyleClick()
{
    SwitchStyleKind(false);
}

void TManLayers::seLayerWidthLineChange()
{
    TMapItem* item = SimpleStyleItem();
    if (!FApplying || !item)
        return;
    item->Extension().EasyStyle.PenWidth = ui->seLayerWidthLine->value();
    SimpleStyleChanged(*item);
}

// The number picks the same place in both arrays: 0 the pen, 1 the brush, 2 the background.
// StylePageEvent passes these numbers for the three colour boxes.
void TManLayers::SimpleStyleColorClick(int which)
{
    TMapItem* item = SimpleStyleItem();
    if (!item || which < 0 || which > 2)
        return;
    TEasyStyle& style = item->Extension().EasyStyle;
    uint32_t* colors[] = {&style.PenColor, &style.BrushColor, &style.BackColor};
    QWidget* boxes[] = {ui->pbLayerLineColor, ui->pbxLayerFillColor, ui->pbxLayerFonColor};
    // The dialog works on a copy, so cancelling leaves the style as it was. Choosing the same
    // colour again does not mark the element as modified.
    uint32_t color = *colors[which];
    if (!SelectColorDialog(boxes[which], color) || color == *colors[which])
        return;
    *colors[which] = color;
    // A chosen background is meant to be seen.
    if (which == 2) {
        // Set directly because setChecked does not send the clicked signal, so
        // cbxLayerTransparentClick will not run and store it.
        style.Transparent = 0;
        ui->cbxLayerTransparent->setChecked(false);
    }
    SimpleStyleChanged(*item);
}

void TManLayers::cbxLayerTransparentClick()
{
    TMapItem* item = SimpleStyleItem();
    if (!FApplying || !item)
        return;
    item->Extension().EasyStyle.Transparent = ui->cbxLayerTransparent->isChecked() ? 1 : 0;
    SimpleStyleChanged(*item);
}

void TManLayers::BrushStyleClick(int brushStyle)
{
    TMapItem* item = SimpleStyleItem();
    // The eight button ids are the brush values themselves; anything outside 0 to 7 is dropped
    // before the cast to a byte.
    if (!FApplying || !item || brushStyle < 0 || brushStyle > 7)
        return;
    item->Extension().EasyStyle.BrushStyle = uint8_t(brushStyle);
    SimpleStyleChanged(*item);
}

// --- Layer colour ---

void TManLayers::pbxLayerColorClick()
{
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    if (!item || FSelectedNode == FRootNode)
        return;
    TColorSelect dialog(this);
    dialog.SetPalette(ProgramPalette());
    dialog.SetColor(item->GetLayerColor());
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    item->SetLayerColor(dialog.CurrentColor());
    MarkElementModified(*item);
    // Both are repainted, since the preview of a contour is drawn with the layer colour too.
    ui->pbStylePrev->update();
    ui->pbxLayerColor->update();
}

void TManLayers::PaintLayerColor(Canvas& canvas, int width, int height)
{
    auto* item = FSelectedNode == FRootNode ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
    if (item) {
        PaintColorSwatch(canvas, width, height, item->GetLayerColor());
        return;
    }
    // The map has no layer colour: a hatched grey box.
    PenHandle oldPen = canvas.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0x000000));
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::CreateSolid(0xC0C0C0));
    canvas.Rectangle(1, 1, width - 1, height - 1);
    // The grey goes down first; the transparent mode then lets it show between the hatch lines
    // instead of the background colour.
    const int oldMode = canvas.SetBkMode(TRANSPARENT);
    canvas.SelectBrush(CanvasBrush::CreateHatch(HS_DIAGCROSS, 0x000000));
    canvas.Rectangle(1, 1, width - 1, height - 1);
    canvas.SetBkMode(oldMode);
    canvas.SelectPen(oldPen);
    canvas.SelectBrush(oldBrush);
}

// --- Style preview ---

void TManLayers::DrawStylePreview(Canvas& canvas, int width, int height)
{
    // Draws the sample and also sets the code, name and tooltip beside it, so those texts are
    // renewed whenever the box is painted. A branch that finds nothing to draw leaves drawn false
    // and ends in ShowStyleNotFound.
    if (!FCurrentElement)
        return;
    Ui::TManLayers& f = *ui;
    PaletteHandle oldPalette = canvas.SelectPalette(ProgramPalette());
    TDrawInfo info;
    info.SetCanvas(&canvas);
    info.Rect = TRect{0, 0, width, height};
    info.SetPixelsPerMM(FPixelsPerMm);
    info.Points = nullptr;
    const bool root = FSelectedNode == FRootNode;
    auto* item = root ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
    if (item)
        info.Color = int32_t(item->GetLayerColor());
    const double scale = FViewScale;
    // Sets the text colour back to black, as an earlier ShowStyleNotFound may have left it red.
    auto showFound = [&f](int32_t code, const std::string& name) {
        f.lbStyleCode->setText(QString::number(code));
        f.lbStyleCode->setStyleSheet(QStringLiteral("color: black"));
        f.lbStyleName->setText(QString::fromStdString(name));
        f.pbStylePrev->setToolTip(QString::fromUtf8("Стиль слоя\n") + QString::fromStdString(name));
    };
    bool drawn = false;
    // Without an item the type is taken as a group, which fits none of the branches below, so the
    // map gets the "not found" picture.
    const uint8_t itemType = item ? item->ItemType() : uint8_t(IT_GROUP0);
    TStyleFile* styleFile = item ? item->GetStyleFile() : nullptr;
    const int32_t code = item ? LayerStyleCode(*item) : 0;
    // The simple style is previewed for contours alone; lines and signs go on to the style file
    // whatever their flag says.
    if (item && itemType == IT_CONTOUR && item->Extension().GetUseEasyStyle()) {
        item->Extension().EasyStyle.DrawSample(canvas, info.Rect, nullptr, FPixelsPerMm, true,
                                               item->GetLayerColor(), 1, scale);
        drawn = true;
    } else if (item && (itemType == IT_CONTOUR || itemType == IT_LINE || itemType == IT_SIGN)) {
        f.lbStyleCode->setText(QString::number(code));
        if (itemType == IT_CONTOUR) {
            if (TFSContur* style = styleFile ? styleFile->FindContur(code) : nullptr) {
                showFound(code, style->Name());
                // A style can exist and still have no variant for the present view scale. Its name
                // is then set first, but drawn stays false and ShowStyleNotFound clears the name
                // and turns the code red.
                if (auto* variant = style->SymConturForScale(scale)) {
                    variant->DrawPreview(info, true);
                    drawn = true;
                }
            }
        } else if (itemType == IT_SIGN) {
            if (TFSPoint* style = styleFile ? styleFile->FindPoint(code) : nullptr) {
                showFound(code, style->Name());
                if (auto* variant = style->SymbolForScale(scale)) {
                    variant->DrawPreview(info, true);
                    drawn = true;
                }
            }
        } else if (TFSLine* style = styleFile ? styleFile->FindLine(code) : nullptr) {
            showFound(code, style->Name());
            if (TFSSymbolLine* variant = style->SymbolLineForScale(scale)) {
                PaintBandsAndFrame(canvas, width, height, {0xFFFFFF, 0xC0C0C0, 0x808080});
                // The tools must exist before Draw and are freed only after the canvas has its
                // former objects back, so none of them is still selected when it goes.
                variant->CreateTools(FPixelsPerMm);
                TSavedGdiObjects saved;
                SelectNullObjects(canvas, saved);
                TLinePoints points;
                // A bent line from corner to corner: in a box of 90 by 60 it runs through (10,10),
                // (45,20), (45,40) and (80,50). The two ends carry the code 2, the points between
                // them 1.
                points.AddPoint(2, 10, 10);
                points.AddPoint(1, width / 2, height / 3);
                points.AddPoint(1, width / 2, 2 * height / 3);
                points.AddPoint(2, width - 10, height - 10);
                info.Points = &points;
                variant->Draw(info);
                // The points are local to this block, so the pointer is cleared before they go out
                // of scope.
                info.Points = nullptr;
                RestoreGdiObjects(canvas, saved);
                variant->FreeTools();
                drawn = true;
            }
        }
    } else if (item && (itemType == IT_TEXT || itemType == IT_NOTE)) {
        f.lbStyleCode->setText(QString::number(code));
        // Text styles come from the program's simple style file, not from the item's style file,
        // which matches the list ChooseStyle offers. With no such file loaded the style counts as
        // not found.
        TFileStyle* simple = Switches().SimpleStyleFile;
        if (TMapStyle* style = simple ? simple->FindByCode(code) : nullptr) {
            showFound(code, style->Name);
            PaintBandsAndFrame(canvas, width, height, {0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000});
            // A style of another kind under this code still shows the bands and its name, only
            // without the sample text.
            if (style->Kind() == TMapStyle::KIND_TEXT) {
                TSavedGdiObjects saved;
                SelectNullObjects(canvas, saved);
                TSavedTextState text;
                // Saved before the style changes the text settings and restored in the reverse
                // order, text state first and then the objects.
                SaveTextState(canvas, text);
                style->ApplyToCanvas(canvas, FPixelsPerMm);
                TRect box{0, 0, width, height};
                canvas.DrawText("АБабв", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
                RestoreTextState(canvas, text);
                RestoreGdiObjects(canvas, saved);
            }
            drawn = true;
        }
    }
    if (!drawn)
        ShowStyleNotFound(canvas, width, height);
    canvas.SelectPalette(oldPalette);
    // This only asks for a later repaint. Painting the colour box does not ask for the preview in
    // return, so the two do not keep each other going.
    f.pbxLayerColor->update();
}

// Clears the name but leaves the code label's text, which turns red, so the number that was looked
// for can still be read.
void TManLayers::ShowStyleNotFound(Canvas& canvas, int width, int height)
{
    PenHandle oldPen = canvas.SelectPen(CanvasPen::StockNull());
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::CreateSolid(0xC0C0C0));
    canvas.PatBlt(0, 0, width, height, PATCOPY);
    canvas.SelectPen(oldPen);
    canvas.SelectBrush(oldBrush);
    ui->lbStyleName->setText(QString());
    ui->pbStylePrev->setToolTip(QString::fromUtf8("Стиль слоя не определён\nили не найден"));
    ui->lbStyleCode->setStyleSheet(QStringLiteral("color: red"));
}

// True means the event was dealt with here. Paint events draw one of the five boxes; releases of
// the left button start the matching command; everything else returns false.
bool TManLayers::StylePageEvent(QObject* watched, QEvent& event)
{
    Ui::TManLayers& f = *ui;
    auto* box = qobject_cast<QWidget*>(watched);
    if (!box)
        return false;
    if (event.type() == QEvent::Paint) {
        auto* item = FSelectedNode == FRootNode ? nullptr : dynamic_cast<TMapItem*>(FCurrentElement);
        // Null when no item is selected. The three simple style boxes then return false and are
        // not drawn here, while the preview and the layer colour have a picture of their own for
        // that case.
        const TEasyStyle* style = item ? &item->Extension().EasyStyle : nullptr;
        // The painter lives only as long as this call, so drawing on the box has ended before the
        // event is reported as handled.
        auto paint = [box](auto&& draw) {
            QPainter painter(box);
            QtCanvas canvas(painter);
            draw(canvas);
        };
        if (box == f.pbStylePrev)
            paint([&](Canvas& c) { DrawStylePreview(c, box->width(), box->height()); });
        else if (box == f.pbxLayerColor)
            paint([&](Canvas& c) { PaintLayerColor(c, box->width(), box->height()); });
        else if (box == f.pbLayerLineColor && style)
            PaintColorSwatch(*box, style->PenColor);
        else if (box == f.pbxLayerFillColor && style)
            PaintColorSwatch(*box, style->BrushColor);
        else if (box == f.pbxLayerFonColor && style)
            PaintColorSwatch(*box, style->BackColor);
        else
            return false;
        return true;
    }
    // The type is tested first, so the cast to a mouse event is reached only for a button release.
    if (event.type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent&>(event).button() != Qt::LeftButton)
        return false;
    if (box == f.pbStylePrev || box == f.lbStyleName) {
        // A disabled name label does not open the style choice; the preview box has no such
        // condition.
        if (box == f.lbStyleName && !box->isEnabled())
            return false;
        btSetStyleClick();
    } else if (box == f.pbxLayerColor) {
        pbxLayerColorClick();
    } else if (box == f.pbLayerLineColor) {
        SimpleStyleColorClick(0);
    } else if (box == f.pbxLayerFillColor) {
        SimpleStyleColorClick(1);
    } else if (box == f.pbxLayerFonColor) {
        SimpleStyleColorClick(2);
    } else {
        return false;
    }
    return true;
}

// --- Raster page ---

void TManLayers::ImageColorChanged(uint32_t color)
{
    auto* raster = dynamic_cast<TRastrLayer*>(FCurrentElement);
    // Setting the colour while the page is being filled must not count as an edit, hence the test
    // of FApplying before the layer is written to and marked.
    if (!FApplying || !raster)
        return;
    raster->ImageColor = color;
    MarkElementModified(*raster);
}

void TManLayers::BackgroundColorChanged(uint32_t color)
{
    auto* raster = dynamic_cast<TRastrLayer*>(FCurrentElement);
    if (!FApplying || !raster)
        return;
    raster->BackColor = color;
    MarkElementModified(*raster);
}

void TManLayers::rgCopyModeClick(int index)
{
    auto* raster = dynamic_cast<TRastrLayer*>(FCurrentElement);
    if (!FApplying || !raster)
        return;
    // Cleared first so that modes 0 and 1 leave no transparency behind. Mode 2 sets it again and
    // keeps the raster operation as it is, which is why FillRasterPage asks for transparency
    // before the operation.
    raster->SetTransparent(false);
    if (index == 0)
        raster->Rop = ROP_SRCCOPY;
    else if (index == 1)
        raster->Rop = ROP_SRCAND;
    else if (index == 2)
        raster->SetTransparent(true);
}

void TManLayers::rgColorStretchClick(int index)
{
    auto* raster = dynamic_cast<TRastrLayer*>(FCurrentElement);
    if (!FApplying || !raster || index < 0 || index > 2)
        return;
    // The buttons do not follow the order of the modes: index 1 stores 3 and index 2 stores 2. The
    // range test above keeps the index inside the table.
    raster->StretchMode = STRETCH_OF_INDEX[index];
    MarkElementModified(*raster);
}

void TManLayers::btSetDrawClick()
{
    auto* raster = dynamic_cast<TRastrLayer*>(FCurrentElement);
    // Saved on OK: the layer redraws with the new frames and labels.
    if (raster && EditRasterView(*raster, this, [this](QDialog& dialog) { return ExecModal(dialog); }))
        MarkElementModified(*raster);
}

void TManLayers::btSetAllRastrClick()
{
    if (!FApplying || !FCurrentElement)
        return;
    const bool root = FSelectedNode == FRootNode;
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    // The same condition under which FillRasterPage enables the button: the root node or a group.
    // A single raster layer is refused.
    if (!root && !(item && IsGroupOrFile(item->ItemType())))
        return;
    Ui::TManLayers& f = *ui;
    // Gives -1 when no button is checked, which below counts as plain copying without
    // transparency. Mode 2 also passes ROP_SRCCOPY, together with the transparent flag.
    const int copyMode = findChild<QButtonGroup*>("rgCopyModeItems")->checkedId();
    const int stretch = findChild<QButtonGroup*>("rgColorStretchItems")->checkedId();
    SetAllRasterParams(*FCurrentElement, f.frmImageColor->Color(), f.frmFonColor->Color(),
                       copyMode == 1 ? ROP_SRCAND : ROP_SRCCOPY, stretch, copyMode == 2);
    // Marks each raster layer below the element, including those whose values happened to be the
    // same already.
    MarkRastersModified(*FCurrentElement);
}

// --- Callout page ---

void TManLayers::rgTypeNoteClick(int index)
{
    auto* notes = dynamic_cast<TNoteLayer*>(FCurrentElement);
    if (!FApplying || !notes)
        return;
    // Ids 0 to 3 are stored as they are and anything else becomes 4, a value for which the page
    // has no button.
    notes->NoteType = uint8_t(index >= 0 && index <= 3 ? index : 4);
}

void TManLayers::rgTypeNoteLineClick(int index)
{
    auto* notes = dynamic_cast<TNoteLayer*>(FCurrentElement);
    if (!FApplying || !notes)
        return;
    notes->LeaderBase = uint8_t(index >= 0 && index <= 2 ? index : 3);
}

// Common path of the commands that change a layer's stored objects: the work runs inside
// RewriteLayerStore under the given caption. Only the outcome Done notes the layer as rewritten
// and renews the file facts; any other outcome returns without either.
void TManLayers::RewriteStore(TMapLayer& layer, const std::string& caption,
                              const std::function<void(TMapLayer&)>& work)
{
    RewriteOptions options;
    options.Caption = caption;
    if (RewriteLayerStore(layer, options, work) != RewriteOutcome::Done)
        return;
    NoteRewritten(layer);
    ShowFileFacts();
}

void TManLayers::NoteRewritten(TMapLayer& layer)
{
    // Each layer is listed once however often it is rewritten. The list holds plain pointers, so
    // it does not keep a layer alive.
    if (std::find(FRewrittenLayers.begin(), FRewrittenLayers.end(), &layer) == FRewrittenLayers.end())
        FRewrittenLayers.push_back(&layer);
}

void TManLayers::btnUpDateNoteClick()
{
    auto* notes = dynamic_cast<TNoteLayer*>(FCurrentElement);
    if (!notes || !CheckRight(LayerCommand::EditObjects))
        return;
    WaitCursor wait;
    // The work receives the layer under its base type. The cast to a reference throws
    // std::bad_cast for a layer that is not a TNoteLayer, rather than giving null.
    RewriteStore(*notes, "Обновление сносок", [](TMapLayer& layer) {
        dynamic_cast<TNoteLayer&>(layer).CreateNotes(false, false, false);
    });
}

void TManLayers::btnUpdateTextClick()
{
    auto* notes = dynamic_cast<TNoteLayer*>(FCurrentElement);
    if (!notes || !CheckRight(LayerCommand::EditObjects))
        return;
    WaitCursor wait;
    RewriteStore(*notes, "Обновление текста сносок",
                 [](TMapLayer& layer) { dynamic_cast<TNoteLayer&>(layer).UpdateTexts(); });
}

// --- Text size ---

void TManLayers::miSetTextSizeClick()
{
    auto* item = dynamic_cast<TMapItem*>(FCurrentElement);
    auto* texts = dynamic_cast<TTextLayer*>(FCurrentElement);
    // Being a TTextLayer is not enough: the item type must be IT_TEXT as well, so a layer of that
    // class with another type is left alone.
    if (!texts || !item || item->ItemType() != IT_TEXT || FSelectedNode == FRootNode)
        return;
    if (!CheckRight(LayerCommand::EditObjects))
        return;
    QInputDialog dialog(this);
    dialog.setObjectName("SetTextSizeQuery");
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle((QString::fromUtf8("Размер текста для ") + QString::fromStdString(texts->Name())).left(78));
    dialog.setLabelText(QString::fromUtf8("Новый размер:"));
    dialog.setTextValue(QStringLiteral("5"));
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    double size = 0;
    try {
        // Read as the scale limits are: the point is the decimal separator
        // whatever the user's locale.
        const std::optional<double> parsed = ParseScaleLimit(dialog.textValue().toStdString());
        // A field that holds no number gives an empty result, taken as 0 and so refused by the
        // test below. Text that cannot be converted has its own message and ends here.
        size = parsed ? *parsed : 0;
    } catch (const EConvertError& e) {
        ShowError(e.Message());
        return;
    }
    // Zero would put every direction point on its base point, a negative
    // size would turn every text round: both lose the stored directions.
    if (!std::isfinite(size) || size <= 0) {
        ShowError("Размер текста должен быть больше нуля!");
        return;
    }
    // Measured on a canvas like the preview's.
    QImage image(ui->pbStylePrev->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // The image is at least one pixel each way, because a painter cannot start on an empty image,
    // which a preview box without size would give.
    QPainter painter(&image);
    QtCanvas canvas(painter);
    const double pixelsPerMm = FPixelsPerMm;
    WaitCursor wait;
    // The canvas is captured by reference and belongs to this method, so the work must run before
    // RewriteStore returns. The resolution and the size are captured as copies.
    RewriteStore(*texts, "Размер надписей", [&canvas, pixelsPerMm, size](TMapLayer& layer) {
        dynamic_cast<TTextLayer&>(layer).FitTextSizes(canvas, pixelsPerMm, size);
    });
}
