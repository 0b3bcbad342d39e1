/*
 * Edits how an image layer is tied to the map: four link points, the link mode, the draw type and
 * the unload flag. LoadItem fills the controls from a TMapImageLayer, and StoreItem writes them
 * back and then has the layer recompute its placement. The mode is read from the radio buttons by
 * LinkMode, and UpdateLinkFrames shows or hides points C and D to match. BitBtn1Click passes the
 * pixels of A and B through a picture window and can change the layer's file at once, without
 * waiting for StoreItem.
 */
#include "tools/layerdialogs/TfmMapImageParam.h"

#include "ui_TfmMapImageParam.h"

#include "foundation/ui/WaitCursor.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "tools/layerdialogs/TfrmLinkPoint.h"
#include "tools/pictureviewer/TfmBitmapSet.h"

#include <QButtonGroup>
#include <QPoint>
#include <QSpinBox>


namespace {

constexpr int DRAW_TYPE_COUNT = 8;

} // namespace

TfmMapImageParam::TfmMapImageParam(QWidget* parent)
    : TMapItemParam(parent), FUi(std::make_unique<Ui::TfmMapImageParam>())
{
    setObjectName("fmMapImageParam");
    QWidget* page = AddParamPage();
    FUi->setupUi(page);
    setWindowTitle(page->windowTitle());

    PageControl1 = FUi->PageControl1;
    tsLink = FUi->tsLink;
    tsDraw = FUi->tsDraw;
    rbDoublePoint = FUi->rbDoublePoint;
    rbDoublePointVector = FUi->rbDoublePointVector;
    rbTreePoint = FUi->rbTreePoint;
    rbFourPoint = FUi->rbFourPoint;
    frmLP_A = FUi->frmLP_A;
    frmLP_B = FUi->frmLP_B;
    frmLP_C = FUi->frmLP_C;
    frmLP_D = FUi->frmLP_D;
    lbLP_A = FUi->lbLP_A;
    lbLP_B = FUi->lbLP_B;
    lbLP_C = FUi->lbLP_C;
    lbLP_D = FUi->lbLP_D;
    BitBtn1 = FUi->BitBtn1;
    rgDrawType = FUi->rgDrawType;
    cbUnloadFile = FUi->cbUnloadFile;

    rgDrawTypeItems = new QButtonGroup(this);
    const std::array<QRadioButton*, DRAW_TYPE_COUNT> drawTypes = {
        FUi->rgDrawType_0, FUi->rgDrawType_1, FUi->rgDrawType_2, FUi->rgDrawType_3,
        FUi->rgDrawType_4, FUi->rgDrawType_5, FUi->rgDrawType_6, FUi->rgDrawType_7};
    // The button id is the layer's draw type, 0 to 7, so the array order has to follow those
    // values.
    for (int type = 0; type < DRAW_TYPE_COUNT; ++type)
        rgDrawTypeItems->addButton(drawTypes[size_t(type)], type);

    connect(rbDoublePoint, &QRadioButton::clicked, this, [this] { rbDoublePointClick(); });
    connect(rbDoublePointVector, &QRadioButton::clicked, this, [this] { rbDoublePointVectorClick(); });
    connect(rbTreePoint, &QRadioButton::clicked, this, [this] { rbTreePointClick(); });
    connect(rbFourPoint, &QRadioButton::clicked, this, [this] { rbFourPointClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Brings the frames in line with the initial radio choice before any item is loaded.
    UpdateLinkFrames();
}

TfmMapImageParam::~TfmMapImageParam() = default;

void TfmMapImageParam::showEvent(QShowEvent* event)
{
    TMapItemParam::showEvent(event);
    // Each show starts on the link page, whichever page was open last.
    PageControl1->setCurrentWidget(tsLink);
}

void TfmMapImageParam::LoadItem()
{
    TMapItemParam::LoadItem();
    auto* layer = dynamic_cast<TMapImageLayer*>(Item());
    if (!layer)
        return;
    // Frames A to D correspond to LinkPoints 0 to 3, here and in StoreItem.
    const std::array<TfrmLinkPoint*, 4> frames = LinkFrames();
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->SetPoint(layer->LinkPoints[i]);
    ShowLinkMode(layer->LinkMode());
    // button() returns null for a type without a button, and the group then keeps its state.
    if (QAbstractButton* type = rgDrawTypeItems->button(layer->GetDrawType()))
        type->setChecked(true);
    cbUnloadFile->setChecked(layer->GetUnloadWhenHidden());
}

void TfmMapImageParam::StoreItem()
{
    TMapItemParam::StoreItem();
    auto* layer = dynamic_cast<TMapImageLayer*>(Item());
    if (!layer)
        return;
    const std::array<TfrmLinkPoint*, 4> frames = LinkFrames();
    // All four points are stored, hidden ones included, so values in C and D are kept while a
    // two-point mode is chosen.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->GetPoint(layer->LinkPoints[i]);
    layer->SetLinkMode(LinkMode());
    // No checked type (never so after a load) keeps the layer's.
    if (rgDrawTypeItems->checkedId() >= 0)
        layer->SetDrawType(rgDrawTypeItems->checkedId());
    layer->SetUnloadWhenHidden(cbUnloadFile->isChecked());
    // Comes last so that the layer computes from the points and mode just stored.
    layer->CalcPlacement();
}

std::array<TfrmLinkPoint*, 4> TfmMapImageParam::LinkFrames() const
{
    return {frmLP_A, frmLP_B, frmLP_C, frmLP_D};
}

void TfmMapImageParam::ShowLinkMode(int mode)
{
    // Indexed by mode number: 2 checks rbTreePoint. LinkMode has to return the same numbers for a
    // loaded mode to be stored unchanged, so this order and the LINK_ constants belong together.
    const std::array<QRadioButton*, 4> buttons = {rbDoublePoint, rbDoublePointVector, rbTreePoint, rbFourPoint};
    if (mode >= 0 && mode < int(buttons.size()))
        buttons[size_t(mode)]->setChecked(true);
    // setChecked does not emit clicked, so the click handlers do not run and the frames are
    // updated directly.
    UpdateLinkFrames();
}

// Two points is the fallback when none of the other three buttons is checked, so the result is
// always one of the four modes.
uint8_t TfmMapImageParam::LinkMode() const
{
    if (rbFourPoint->isChecked())
        return LINK_FOUR_POINTS;
    if (rbTreePoint->isChecked())
        return LINK_THREE_POINTS;
    if (rbDoublePointVector->isChecked())
        return LINK_TWO_POINTS_VECTOR;
    return LINK_TWO_POINTS;
}

void TfmMapImageParam::UpdateLinkFrames()
{
    // Three points show C, four show C and D, and both two-point modes hide the pair. A and B are
    // left alone.
    const uint8_t mode = LinkMode();
    const bool showC = mode == LINK_THREE_POINTS || mode == LINK_FOUR_POINTS;
    const bool showD = mode == LINK_FOUR_POINTS;
    // setHidden, so that the choice holds before the dialog is first shown.
    lbLP_C->setHidden(!showC);
    frmLP_C->setHidden(!showC);
    lbLP_D->setHidden(!showD);
    frmLP_D->setHidden(!showD);
}

void TfmMapImageParam::BitBtn1Click()
{
    // The window is freed on leaving, also when something raises.
    auto window = std::make_unique<TfmBitmapSet>(this);
    // Read from the frames and not from the layer, so pixels typed but not yet stored reach the
    // window.
    ImageLinkPoint a;
    ImageLinkPoint b;
    frmLP_A->GetPoint(a);
    frmLP_B->GetPoint(b);
    window->SetPointA(QPoint(a.PixelX, a.PixelY));
    window->SetPointB(QPoint(b.PixelX, b.PixelY));

    auto* layer = dynamic_cast<TMapImageLayer*>(Item());
    const std::string layerFile = layer ? layer->LocalFileName() : std::string();
    // With no layer or no such file on disk the window still opens, just without a picture loaded
    // here.
    if (!layerFile.empty() && FileExists(layerFile)) {
        // The wait cursor lasts for this block and is gone before the window is shown.
        WaitCursor wait;
        window->LoadPicture(layerFile);
    }

    // ShowDialog, when set, replaces the modal run; the result is not used either way.
    if (ShowDialog)
        ShowDialog(*window);
    else
        window->exec();

    // However the window was closed, its pixels go back to the frames; the
    // map coordinates stay as typed.
    frmLP_A->seX->setValue(window->PointA().x());
    frmLP_A->seY->setValue(window->PointA().y());
    frmLP_B->seX->setValue(window->PointB().x());
    frmLP_B->seY->setValue(window->PointB().y());

    // The window keeps a name only with a picture that loaded, so a failed
    // load in it never points the layer at a file it cannot show.
    const std::string& shown = window->FileName();
    // The comparison with layerFile avoids opening the same file again when the picture was not
    // changed. ToStoredPath converts the name before the layer gets it.
    if (layer && !shown.empty() && shown != layerFile)
        layer->OpenFile(ToStoredPath(shown));
}
