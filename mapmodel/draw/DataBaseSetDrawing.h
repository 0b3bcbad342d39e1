#pragma once
// What the contour and line drawing asks of a linked table set, answered by
// TDataBaseSet. The set's stored description already has fields named
// NumberFont, NumberOffsetX and NumberOffsetY, so those three answers go
// through differently named operations the set implements.

#include "foundation/drawing/TFontDesc.h"
#include "mapmodel/draw/StoreLayerDrawing.h"

class DataBaseSetDrawing : public LinkedTableDrawing {
public:
    TFontDesc NumberFont() final { return RecordNumberFont(); }
    double NumberOffsetX() final { return RecordNumberOffsetX(); }
    double NumberOffsetY() final { return RecordNumberOffsetY(); }

protected:
    virtual TFontDesc RecordNumberFont() const = 0;
    // Millimetres.
    virtual double RecordNumberOffsetX() const = 0;
    virtual double RecordNumberOffsetY() const = 0;
};
