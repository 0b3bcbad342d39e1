#pragma once
// The parameter dialog of a plan grid layer, caption "Параметры сетки
// планов". For now the base fields only; the grid's fields come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapGridParam : public TMapItemParam {
public:
    explicit TMapGridParam(QWidget* parent = nullptr);
};
