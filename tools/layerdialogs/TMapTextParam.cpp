/*
 * Moves a text layer's storage mode and size-correction flag between a TTextLayer and the
 * controls, once the base class has handled its own fields. The three mode buttons are read and
 * set through one ButtonChoice.
 */
#include "tools/layerdialogs/TMapTextParam.h"

#include "mapmodel/layers/TTextLayer.h"

#include "ui_TMapTextParam.h"

TMapTextParam::TMapTextParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TMapTextParam>())
{
    setObjectName("MapTextParam");
    QWidget* page = AddParamPage();
    ui->setupUi(page);
    // setupUi puts the caption on the page, so it is copied to the dialog.
    setWindowTitle(page->windowTitle());
    FTypeLayer = MakeStorageModeChoice(ui->rbInternal, ui->rbTalv, ui->rbTalvVeltra);
}

TMapTextParam::~TMapTextParam() = default;

void TMapTextParam::LoadItem()
{
    TMapItemParam::LoadItem();
    auto* layer = dynamic_cast<TTextLayer*>(Item());
    if (!layer)
        return;
    FTypeLayer->Load(layer->StorageMode());
    ui->cbSizeTalv->setChecked(layer->GetSizeCorrection());
}

void TMapTextParam::StoreItem()
{
    TMapItemParam::StoreItem();
    auto* layer = dynamic_cast<TTextLayer*>(Item());
    if (!layer)
        return;
    layer->SetStorageMode(uint16_t(FTypeLayer->Stored()));
    layer->SetSizeCorrection(ui->cbSizeTalv->isChecked());
}
