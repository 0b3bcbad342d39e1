#pragma once
// The parameter dialog of a contour layer, caption "Параметры контурного
// слоя " (with its trailing blank). For now the base fields only; the
// storage mode, slope and spline fields come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapPlgParam : public TMapItemParam {
public:
    explicit TMapPlgParam(QWidget* parent = nullptr);
};
