/*
 * Adds a contour layer's storage mode, slope flag and spline flag to the base dialog; loading and
 * storing run the base part first and stop there when the element is not a TCADPolyLayer.
 */
#include "tools/layerdialogs/TMapPlgParam.h"

#include "mapmodel/layers/TCADPolyLayer.h"

#include "ui_TMapPlgParam.h"

TMapPlgParam::TMapPlgParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TMapPlgParam>())
{
    setObjectName("MapPlgParam");
    QWidget* page = AddParamPage();
    ui->setupUi(page);
    setWindowTitle(page->windowTitle());
    FTypeLayer = MakeStorageModeChoice(ui->rbInternal, ui->rbTalv, ui->rbTalvVeltra);
}

TMapPlgParam::~TMapPlgParam() = default;

void TMapPlgParam::LoadItem()
{
    TMapItemParam::LoadItem();
    auto* layer = dynamic_cast<TCADPolyLayer*>(Item());
    if (!layer)
        return;
    FTypeLayer->Load(layer->StorageMode());
    ui->cbxOtkos->setChecked(layer->GetSlope());
    ui->cbxSpline->setChecked(layer->GetSpline());
}

void TMapPlgParam::StoreItem()
{
    // Runs first and marks the element modified, so the settings below need no mark of their own.
    TMapItemParam::StoreItem();
    auto* layer = dynamic_cast<TCADPolyLayer*>(Item());
    if (!layer)
        return;
    layer->SetStorageMode(uint16_t(FTypeLayer->Stored()));
    layer->SetSlope(ui->cbxOtkos->isChecked());
    layer->SetSpline(ui->cbxSpline->isChecked());
}
