#pragma once
// The parameter dialog of a text layer, caption the base's "Параметры слоя".
// For now the base fields only; the storage mode and size correction fields
// come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapTextParam : public TMapItemParam {
public:
    explicit TMapTextParam(QWidget* parent = nullptr);
};
