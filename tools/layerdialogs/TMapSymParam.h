#pragma once
// The parameter dialog of a sign layer, caption "Свойства слоя знаков": the
// base fields and the flag that draws every object with the layer's sign.
// Layout of its own fields: forms/TMapSymParam.ui.

#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TMapSymParam;
}

class TMapSymParam : public TMapItemParam {
public:
    explicit TMapSymParam(QWidget* parent = nullptr);
    ~TMapSymParam() override;

    void LoadItem() override;
    void StoreItem() override;

    std::unique_ptr<Ui::TMapSymParam> ui;
};
