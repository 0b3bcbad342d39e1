#pragma once
// The main view's automatic redraw off for a scope in which the map is drawn
// somewhere else (a printer, a file, the clipboard); back as it was and the
// view drawn again at the end, whichever way the scope is left.

#include "mapmodel/ui/TDMMapView.h"

class AutoRedrawOff {
public:
    explicit AutoRedrawOff(TDMMapView* view) : FView(view), FSaved(view && view->AutoRedraw())
    {
        if (FView)
            FView->SetAutoRedraw(false);
    }
    ~AutoRedrawOff()
    {
        if (!FView)
            return;
        FView->SetAutoRedraw(FSaved);
        FView->InvalidateMap();
        FView->update();
    }
    AutoRedrawOff(const AutoRedrawOff&) = delete;
    AutoRedrawOff& operator=(const AutoRedrawOff&) = delete;

private:
    TDMMapView* FView;
    bool FSaved;
};
