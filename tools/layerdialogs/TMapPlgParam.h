#pragma once
// The parameter dialog of a contour layer, caption "Параметры контурного
// слоя " (with its trailing blank): the base fields, the storage mode, the
// slope flag and the spline flag. Layout of its own fields:
// forms/TMapPlgParam.ui.

#include "tools/layerdialogs/ButtonChoice.h"
#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TMapPlgParam;
}

class TMapPlgParam : public TMapItemParam {
public:
    explicit TMapPlgParam(QWidget* parent = nullptr);
    ~TMapPlgParam() override;

    void LoadItem() override;
    void StoreItem() override;

    // Storage mode 1 "Внутренний", 2 "Тальвиров", 3 "Тальвиров-Велтра"; none is 0.
    ButtonChoice& rgTypeLayer() { return *FTypeLayer; }
    std::unique_ptr<Ui::TMapPlgParam> ui;

private:
    std::unique_ptr<ButtonChoice> FTypeLayer;
};
