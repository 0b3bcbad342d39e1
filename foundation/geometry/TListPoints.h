#pragma once
// A list of point lists, in practice the closed rings of a polygon
// intersection. It owns its rings and lives in memory only: it makes no item
// for loading, and its point lists write nothing into a stream.

#include "foundation/persistence/TObjectList.h"

class Canvas;
class TPoints;

class TListPoints : public TObjectList {
public:
    explicit TListPoints(TObject* owner = nullptr) : TObjectList(owner) {}

    // The point list at i (owned by this list); ERangeError outside the list.
    TPoints* GetItem(int i) const;
    // Sum of the absolute signed areas of all items (each recomputes its
    // bounds on the way).
    double GetTotalArea() const;
    // Draw of every item with the same arguments.
    void Draw(Canvas& canvas, double scale, double topX, double leftY) const;
};
