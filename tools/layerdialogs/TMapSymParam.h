#pragma once
// The parameter dialog of a sign layer, caption "Свойства слоя знаков". For
// now the base fields only; the layer-sign field comes later.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapSymParam : public TMapItemParam {
public:
    explicit TMapSymParam(QWidget* parent = nullptr);
};
