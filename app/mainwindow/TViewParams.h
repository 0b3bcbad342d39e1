#pragma once
// The main window's view set-up record, copied whole into and out of the
// view set-up dialog. Only ZoomFactor is read by the program: the view's
// scale correction is (25.4 / screen pixels per inch) / ZoomFactor, so 1.0
// shows one millimetre of map sheet as one millimetre of screen. The other
// fields are shown and stored by the dialog and read by nothing else.

#include <cstdint>

struct TViewParams {
    double ZoomFactor = 1.0;
    // " Масштаб вывода карты ": fixed output scale and its denominator.
    bool Fixed = false;
    int32_t ScaleView = 1000;
    // " Построение ": 0 fast, 1 normal, 2 printer.
    int32_t BuildMode = 1;
};
