#pragma once
// What the object labels of the main window's status bar say about the
// object under edit. Kept apart from the widgets so that every case can be
// checked without a window: the window only copies the result into its
// labels (TMapWindow_Status.cpp).

#include "app/mainwindow/MapEditModes.h"
#include "foundation/geometry/TDblPoint.h"

#include <optional>
#include <string>

class TEditObj;

// A label the status leaves alone keeps both members empty; an emptied
// label gets an empty caption (and an empty hint where the hint is cleared).
struct StatusLabelText {
    std::optional<std::string> Caption;
    std::optional<std::string> Hint;
};

struct ObjectStatusTexts {
    StatusLabelText Object;
    StatusLabelText Points;
    StatusLabelText ObjectKoord;
    StatusLabelText Perimetr;
    StatusLabelText Square;
    StatusLabelText Text1;
    StatusLabelText Text2;
    StatusLabelText Text3;
};

struct ObjectStatusInput {
    // The object under edit, or none.
    const TEditObj* Obj = nullptr;
    TMapSelectMode SelectMode = smFragment;
    // 0 none, 1 or 2 rubber lines from the current vertex, 3 a vertex dragged.
    int RubberState = 0;
    // Map point the rubber lines run to (map units, X north, Y east).
    TDblPoint RubberCursor;
    // Areas in hectares, else in square metres.
    bool AreaInHectares = true;
};

ObjectStatusTexts MakeObjectStatusTexts(const ObjectStatusInput& input);

// "X : Y", each "%.2f".
std::string PointCoordText(double x, double y);
// How far the new direction turns from the previous one, in (−π, π]: a left
// turn stays apart from a right one, and a straight run is 0.
double TurnDeviation(double direction, double previousDirection);
