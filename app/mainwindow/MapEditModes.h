#pragma once
// What a click on the map means in the main window: the select mode, and
// within select mode smEdit the kind of object being entered or changed.
// The values are the ones the editing panel shows and the keyboard and
// mouse handlers compare with.

#include <cstdint>

enum TMapSelectMode : int16_t {
    smFragment = 0, // the view zooms to a dragged frame
    smObject = 1,   // a click picks an object
    smEdit = 2,     // a click edits the object under edit
};

enum TMapEditMode : uint8_t {
    emNone = 0,
    emContour = 1,
    emLine = 2,
    emText = 3,
    emNote = 4, // callout note
    emSymbol = 5,
};
