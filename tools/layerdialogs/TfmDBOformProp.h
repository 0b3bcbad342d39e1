#pragma once
// The parameter dialog of a thematic data layer, caption "Настройка
// оформления по БД". The caller gives it the current view scale before
// showing it. For now the base fields only; the layer's own settings come
// later.

#include "tools/layerdialogs/TMapItemParam.h"

class TfmDBOformProp : public TMapItemParam {
public:
    explicit TfmDBOformProp(QWidget* parent = nullptr);

    // The scale of the view the layer manager shows (the denominator).
    void SetViewScale(double scale) { FViewScale = scale; }
    double ViewScale() const { return FViewScale; }

private:
    double FViewScale = 0;
};
