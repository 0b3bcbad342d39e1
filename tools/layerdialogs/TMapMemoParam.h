#pragma once
// The parameter dialog of a map-notes layer, caption "Свойства слоя
// заметок". The base fields are all it edits; forms/TMapMemoParam.ui gives
// its caption and an empty page.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapMemoParam : public TMapItemParam {
public:
    explicit TMapMemoParam(QWidget* parent = nullptr);
};
