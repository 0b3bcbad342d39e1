#pragma once
// The main window's history of views (its "back" step): centre and scale of
// the views drawn, oldest first. It starts empty with the window and lives
// across maps. The map's own ten remembered views are another list
// (TViewPointList of the map model).

#include "mapmodel/map/TMapViewPoint.h"

#include <vector>

class ViewHistoryList {
public:
    int Count() const { return int(FItems.size()); }
    // ERangeError outside the list.
    const TMapViewPoint& Items(int index) const;
    void Add(double x, double y, double scale);
    // ERangeError outside the list.
    void Delete(int index);
    void Clear() { FItems.clear(); }
    // The "back" step: drops the newest view and gives the one now newest,
    // the view to show. False, and nothing changes, with fewer than two
    // views: the newest is the view on screen and must stay.
    bool StepBack(TMapViewPoint& shown);

private:
    std::vector<TMapViewPoint> FItems;
};
