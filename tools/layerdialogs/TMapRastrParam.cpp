/*
 * Lets a user edit how a raster layer is drawn: its two colours, stretch mode and copy mode. The
 * radio groups use button ids as indexes, which LoadItem finds from the layer's values and
 * StoreItem turns back into them. Transparency and the raster operation are separate values in the
 * layer but share one group here. A further button passes the layer itself to EditRasterView.
 */
#include "tools/layerdialogs/TMapRastrParam.h"

#include "mapmodel/raster/TRastrLayer.h"
#include "tools/layerdialogs/TViewSetup.h"

#include "ui_TMapRastrParam.h"

#include <QButtonGroup>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace {

// Stretch modes of rgColorStretch by index: white on black, colour on
// colour, black on white.
constexpr std::array<int32_t, 3> STRETCH_OF_INDEX{1, 3, 2};
// Button ids of rgCopyMode; they must follow the order of copyItems in the constructor.
enum { COPY_SOLID = 0, COPY_ADD = 1, COPY_TRANSPARENT = 2 };

// An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
// the loop and restored after it.
void ClearSelection(QButtonGroup& group)
{
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons())
        button->setChecked(false);
    group.setExclusive(true);
}

} // namespace

TMapRastrParam::TMapRastrParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TMapRastrParam>())
{
    setObjectName("MapRastrParam");
    auto* fields = new QWidget(ParamArea);
    ui->setupUi(fields);
    setWindowTitle(fields->windowTitle());
    if (!ParamArea->layout())
        new QVBoxLayout(ParamArea);
    ParamArea->layout()->addWidget(fields);
    Ui::TMapRastrParam& f = *ui;
    f.frmImageColor->Caption()->setText(QString::fromUtf8("Изображение:"));
    f.frmFonColor->Caption()->setText(QString::fromUtf8("Фон:"));
    rgColorStretch = new QButtonGroup(this);
    rgCopyMode = new QButtonGroup(this);
    const std::array<QRadioButton*, 3> stretchItems{f.rgColorStretchItem0, f.rgColorStretchItem1,
                                                    f.rgColorStretchItem2};
    const std::array<QRadioButton*, 3> copyItems{f.rgCopyModeItem0, f.rgCopyModeItem1, f.rgCopyModeItem2};
    for (int i = 0; i < 3; ++i) {
        rgColorStretch->addButton(stretchItems[size_t(i)], i);
        rgCopyMode->addButton(copyItems[size_t(i)], i);
    }
    // A new dialog: colour on colour, solid.
    f.rgColorStretchItem1->setChecked(true);
    f.rgCopyModeItem0->setChecked(true);
    connect(f.btSetDraw, &QPushButton::clicked, this, [this] { btSetDrawClick(); });
}

TMapRastrParam::~TMapRastrParam() = default;

void TMapRastrParam::LoadItem()
{
    TMapItemParam::LoadItem();
    auto* raster = dynamic_cast<TRastrLayer*>(Item());
    if (!raster)
        return;
    ui->frmImageColor->SetColor(raster->ImageColor);
    ui->frmFonColor->SetColor(raster->BackColor);
    // Another stretch mode leaves the group as it was.
    for (size_t i = 0; i < STRETCH_OF_INDEX.size(); ++i)
        if (raster->StretchMode == STRETCH_OF_INDEX[i])
            rgColorStretch->button(int(i))->setChecked(true);
    // Transparency is tested first because it outranks the operation: StoreItem assigns no Rop for
    // a transparent raster, so an earlier value may still be there.
    if (raster->GetTransparent())
        rgCopyMode->button(COPY_TRANSPARENT)->setChecked(true);
    else if (raster->Rop == ROP_SRCAND)
        rgCopyMode->button(COPY_ADD)->setChecked(true);
    else if (raster->Rop == ROP_SRCCOPY)
        rgCopyMode->button(COPY_SOLID)->setChecked(true);
    else
        ClearSelection(*rgCopyMode);
}

void TMapRastrParam::StoreItem()
{
    TMapItemParam::StoreItem();
    auto* raster = dynamic_cast<TRastrLayer*>(Item());
    if (!raster)
        return;
    raster->ImageColor = ui->frmImageColor->Color();
    raster->BackColor = ui->frmFonColor->Color();
    // checkedId is -1 with no choice, which must not index the array; index 1 gives mode 3 and
    // index 2 gives mode 2.
    const int stretch = rgColorStretch->checkedId();
    if (stretch >= 0)
        raster->StretchMode = STRETCH_OF_INDEX[size_t(stretch)];
    // Switched off first, so that only the transparent choice turns it on again. LoadItem clears
    // the group only for a layer that is not transparent, so that state survives the default case.
    raster->SetTransparent(false);
    switch (rgCopyMode->checkedId()) {
    case COPY_SOLID:
        raster->Rop = ROP_SRCCOPY;
        break;
    case COPY_ADD:
        raster->Rop = ROP_SRCAND;
        break;
    case COPY_TRANSPARENT:
        raster->SetTransparent(true);
        break;
    default:
        // No selection: the operation stays.
        break;
    }
}

void TMapRastrParam::btSetDrawClick()
{
    if (auto* raster = dynamic_cast<TRastrLayer*>(Item()))
        EditRasterView(*raster, this, ExecDialog);
}
