#pragma once
// The parameter dialog of a picture layer, caption "Параметры изображения".
// For now the base fields only; the link mode, link points and drawing
// fields come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TfmMapImageParam : public TMapItemParam {
public:
    explicit TfmMapImageParam(QWidget* parent = nullptr);
};
