/*
 * Keeps the drawn views in a vector whose last element is the view on screen. Add and StepBack
 * work at that end, and indexed access shares one bounds check.
 */
#include "app/mainwindow/ViewHistoryList.h"

#include "platform/core/Exception.h"

#include <string>

namespace {

void CheckIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw ERangeError("Индекс списка вне границ (" + std::to_string(index) + ")");
}

} // namespace

const TMapViewPoint& ViewHistoryList::Items(int index) const
{
    CheckIndex(index, Count());
    return FItems[size_t(index)];
}

void ViewHistoryList::Add(double x, double y, double scale)
{
    TMapViewPoint& point = FItems.emplace_back();
    point.X = x;
    point.Y = y;
    point.Scale = scale;
}

void ViewHistoryList::Delete(int index)
{
    CheckIndex(index, Count());
    FItems.erase(FItems.begin() + index);
}

bool ViewHistoryList::StepBack(TMapViewPoint& shown)
{
    if (Count() < 2)
        return false;
    // With views A, B, C this drops C; B is copied out and stays as the newest.
    FItems.pop_back();
    const TMapViewPoint& newest = FItems.back();
    shown.X = newest.X;
    shown.Y = newest.Y;
    shown.Scale = newest.Scale;
    return true;
}
