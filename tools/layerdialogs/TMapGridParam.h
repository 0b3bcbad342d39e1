#pragma once
// The parameter dialog of a grid layer, caption "Параметры сетки планов":
// the base fields, the grid type, the coordinate system name and the start,
// steps (metres) and counts of the grid. Layout of its own fields:
// forms/TMapGridParam.ui.

#include "tools/layerdialogs/ButtonChoice.h"
#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TMapGridParam;
}
class TMapGrid;

class TMapGridParam : public TMapItemParam {
public:
    explicit TMapGridParam(QWidget* parent = nullptr);
    ~TMapGridParam() override;

    void LoadItem() override;
    // The name is cut to 200 characters and the counts are rounded.
    void StoreItem() override;
    // The edited element as a grid layer; none for any other element.
    TMapGrid* GetGrid() const;

    std::unique_ptr<Ui::TMapGridParam> ui;

private:
    std::unique_ptr<ButtonChoice> FGridType;
};
