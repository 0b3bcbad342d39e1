#pragma once
// The parameter dialog of a raster layer, caption "Параметры растрового
// покрытия". For now the base fields only; the raster catalogue's fields
// come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapRastrParam : public TMapItemParam {
public:
    explicit TMapRastrParam(QWidget* parent = nullptr);
};
