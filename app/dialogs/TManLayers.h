#pragma once
// The layer manager "Менеджер слоев карты", as far as the main window's
// layer-manager command needs it: it is given the map, the current view's
// frame and scale denominator and is shown modally. The element tree and its
// pages are not here yet.

#include "foundation/geometry/TRectDouble.h"

#include <QDialog>

class TMap;

class TManLayers : public QDialog {
public:
    explicit TManLayers(QWidget* parent = nullptr);

    // The map (not owned), the visible frame of the view in map units and
    // the view's scale denominator.
    void SetMap(TMap* map, const TRectDouble& viewFrame, double viewScale);
    TMap* Map() const { return FMap; }

private:
    TMap* FMap = nullptr;
    TRectDouble FViewFrame;
    double FViewScale = 0;
};
