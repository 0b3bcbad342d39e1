#pragma once
// The parameter dialog of a line layer, caption "Параметры слоя линий". For
// now the base fields only; the storage mode and spline fields come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapLineParam : public TMapItemParam {
public:
    explicit TMapLineParam(QWidget* parent = nullptr);
};
