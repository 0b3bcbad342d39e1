/*
 * Adds a line layer's storage mode and spline flag to the base dialog. The base's load and store
 * run first, and an element that is not a TCADLineLayer gets only those.
 */
#include "tools/layerdialogs/TMapLineParam.h"

#include "mapmodel/layers/TCADLineLayer.h"

#include "ui_TMapLineParam.h"

TMapLineParam::TMapLineParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TMapLineParam>())
{
    setObjectName("MapLineParam");
    QWidget* page = AddParamPage();
    ui->setupUi(page);
    setWindowTitle(page->windowTitle());
    FTypeLayer = MakeStorageModeChoice(ui->rbInternal, ui->rbTalv, ui->rbTalvVeltra);
}

TMapLineParam::~TMapLineParam() = default;

void TMapLineParam::LoadItem()
{
    TMapItemParam::LoadItem();
    auto* layer = dynamic_cast<TCADLineLayer*>(Item());
    if (!layer)
        return;
    FTypeLayer->Load(layer->StorageMode());
    ui->cbxSpline->setChecked(layer->GetSpline());
}

void TMapLineParam::StoreItem()
{
    // The base call also marks the element modified, which covers the two settings written below.
    TMapItemParam::StoreItem();
    auto* layer = dynamic_cast<TCADLineLayer*>(Item());
    if (!layer)
        return;
    layer->SetStorageMode(uint16_t(FTypeLayer->Stored()));
    layer->SetSpline(ui->cbxSpline->isChecked());
}
