#pragma once
// The parameter dialog of a line layer, caption "Параметры слоя линий": the
// base fields, the storage mode and the spline flag. Layout of its own
// fields: forms/TMapLineParam.ui.

#include "tools/layerdialogs/ButtonChoice.h"
#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TMapLineParam;
}

class TMapLineParam : public TMapItemParam {
public:
    explicit TMapLineParam(QWidget* parent = nullptr);
    ~TMapLineParam() override;

    void LoadItem() override;
    void StoreItem() override;

    // Storage mode 1 "Внутренний", 2 "Тальвиров", 3 "Тальвиров-Велтра"; none is 0.
    ButtonChoice& rgTypeLayer() { return *FTypeLayer; }
    std::unique_ptr<Ui::TMapLineParam> ui;

private:
    std::unique_ptr<ButtonChoice> FTypeLayer;
};
