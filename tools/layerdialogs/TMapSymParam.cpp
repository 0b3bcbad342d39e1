/*
 * Carries the layer-sign flag between a TSymLayer and a check box, after the base class has moved
 * its own fields. For an item of any other type the cast gives null and the base fields alone are
 * handled.
 */
#include "tools/layerdialogs/TMapSymParam.h"

#include "mapmodel/layers/TSymLayer.h"

#include "ui_TMapSymParam.h"

TMapSymParam::TMapSymParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TMapSymParam>())
{
    setObjectName("MapSymParam");
    QWidget* page = AddParamPage();
    ui->setupUi(page);
    setWindowTitle(page->windowTitle());
}

TMapSymParam::~TMapSymParam() = default;

void TMapSymParam::LoadItem()
{
    TMapItemParam::LoadItem();
    if (auto* layer = dynamic_cast<TSymLayer*>(Item()))
        ui->cbxUseDefaultStyle->setChecked(layer->GetUseLayerSign());
}

void TMapSymParam::StoreItem()
{
    TMapItemParam::StoreItem();
    if (auto* layer = dynamic_cast<TSymLayer*>(Item()))
        layer->SetUseLayerSign(ui->cbxUseDefaultStyle->isChecked());
}
