#pragma once
// The object-link marks of the main window: reference points the user drops
// on the map to measure chains. They live in the window's memory only, from
// its creation to its destruction; nothing of them is saved. The list owns
// its marks.

#include "foundation/TObjectList.h"

class TLinkList : public TObjectList {
public:
    TLinkList() = default;

    // The marks are drawn only while this is on; on at creation.
    bool Shown() const { return FShown; }
    void SetShown(bool value) { FShown = value; }
    // The map point under the mouse (map units), followed on every move.
    double CursorX() const { return FCursorX; }
    double CursorY() const { return FCursorY; }
    void SetCursor(double x, double y)
    {
        FCursorX = x;
        FCursorY = y;
    }

private:
    bool FShown = true;
    double FCursorX = 0;
    double FCursorY = 0;
};
