#pragma once
// The parameter dialog of a raster layer, "Параметры растрового покрытия":
// the base fields, the colours given to two-colour sheet images, the
// stretch mode used when sheets are shown reduced and how the raster is
// laid over what is drawn before it. "Оформление..." opens the view set-up
// of the layer's catalogue.

#include "tools/layerdialogs/TMapItemParam.h"

#include <functional>
#include <memory>

class QButtonGroup;

namespace Ui {
class TMapRastrParam;
}

class TMapRastrParam : public TMapItemParam {
public:
    explicit TMapRastrParam(QWidget* parent = nullptr);
    ~TMapRastrParam() override;

    void LoadItem() override;
    void StoreItem() override;
    // "Оформление...": the view set-up of the layer's catalogue, saved to
    // the layer's file on its OK.
    void btSetDrawClick();

    // Runs the view set-up; tests replace it. By default a modal run.
    std::function<int(QDialog&)> ExecDialog;

    std::unique_ptr<Ui::TMapRastrParam> ui;
    // Ids are the indexes of the groups' items.
    QButtonGroup* rgColorStretch = nullptr;
    QButtonGroup* rgCopyMode = nullptr;
};
