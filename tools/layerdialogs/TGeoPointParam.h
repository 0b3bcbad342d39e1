#pragma once
// The parameter dialog of a geodetic point layer, caption "Параметры слоя
// геодезических точек". For now the base fields only; the caption and marker
// fields come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TGeoPointParam : public TMapItemParam {
public:
    explicit TGeoPointParam(QWidget* parent = nullptr);
};
