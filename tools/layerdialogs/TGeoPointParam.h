#pragma once
// The parameter dialog of a geodetic point layer, caption "Параметры слоя
// геодезических точек": the base fields, the three caption switches and
// their fonts, and the point marker (shape, fill, colour, size, outline).
// Layout of its own fields: forms/TGeoPointParam.ui.
//
// The caption switches and the font buttons change the layer at once, so
// Cancel does not undo them; the marker is stored by OK only. Returning
// from the text style dialog reloads every field from the layer.

#include "tools/layerdialogs/ButtonChoice.h"
#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TGeoPointParam;
}
class StoredFontDesc;
class TGeoPointLayer;

class TGeoPointParam : public TMapItemParam {
public:
    explicit TGeoPointParam(QWidget* parent = nullptr);
    ~TGeoPointParam() override;

    void LoadItem() override;
    // After the base fields: colour, shape, fill, size, line width. A size or
    // line width that is not a number shows the conversion error; the fields
    // before it stay stored and it and those after keep their values.
    void StoreItem() override;

    std::unique_ptr<Ui::TGeoPointParam> ui;

private:
    TGeoPointLayer* Layer() const;
    void CaptionClick(int32_t bit, bool on);
    void FontClick(StoredFontDesc TGeoPointLayer::*font);

    std::unique_ptr<ButtonChoice> FShape;
    std::unique_ptr<ButtonChoice> FFill;
};
