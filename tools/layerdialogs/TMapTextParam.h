#pragma once
// The parameter dialog of a text layer, caption "MapTextParam": the base
// fields, the storage mode and the text size correction flag. Layout of its
// own fields: forms/TMapTextParam.ui.

#include "tools/layerdialogs/ButtonChoice.h"
#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TMapTextParam;
}

class TMapTextParam : public TMapItemParam {
public:
    explicit TMapTextParam(QWidget* parent = nullptr);
    ~TMapTextParam() override;

    void LoadItem() override;
    void StoreItem() override;

    // Storage mode 1 "Внутренний", 2 "Тальвиров", 3 "Тальвиров-Велтра"; none is 0.
    ButtonChoice& rgTypeLayer() { return *FTypeLayer; }
    std::unique_ptr<Ui::TMapTextParam> ui;

private:
    std::unique_ptr<ButtonChoice> FTypeLayer;
};
