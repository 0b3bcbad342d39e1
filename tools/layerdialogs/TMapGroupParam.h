#pragma once
// The parameter dialog of a group of layers (item types 0 and 1), caption
// "Параметры покрытия". For now the base fields only; the group's file
// fields come later.

#include "tools/layerdialogs/TMapItemParam.h"

class TMapGroupParam : public TMapItemParam {
public:
    explicit TMapGroupParam(QWidget* parent = nullptr);
};
