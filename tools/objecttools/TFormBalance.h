#pragma once
// The window "Баланс площадей" of one contour against the map's contour
// layers, as far as the main window opens it: it is given the map and the
// contour, shown modeless and asked to calculate. The balance itself (the
// intersections, the table, the preview and the residual) is not here yet,
// so Calculate reads nothing.

#include <QWidget>

class TEditObj;
class TMap;

class TFormBalance : public QWidget {
public:
    explicit TFormBalance(QWidget* parent = nullptr);

    // Neither is owned; the main window frees this window before the map
    // goes, and the contour is read by Calculate only, at once.
    void SetMap(TMap* map) { FMap = map; }
    void SetContour(TEditObj* contour) { FContour = contour; }
    TMap* Map() const { return FMap; }
    TEditObj* Contour() const { return FContour; }
    void Calculate();

private:
    TMap* FMap = nullptr;
    TEditObj* FContour = nullptr;
};
