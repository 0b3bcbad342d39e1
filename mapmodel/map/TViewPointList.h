#pragma once
// The map's remembered views (list code 0): ten in a new map; a map read
// from a file keeps as many as were stored, and saves them all again. The
// view commands reach views 0 ... 9 of those there are.

#include "foundation/persistence/TObjList.h"

class TMapViewPoint2;

constexpr int MAP_VIEW_COUNT = 10;
constexpr int MAP_VIEW_RECORD_SIZE = 28;

class TViewPointList : public TObjList {
public:
    // MAP_VIEW_COUNT empty views.
    TViewPointList();

    std::unique_ptr<TObjList> Create() const override;
    std::unique_ptr<TObject> NewItem() override;
    // The count is checked against the bytes left (EMapLoad).
    void LoadFromStream(Stream& stream, bool checkCode) override;

    TMapViewPoint2& View(int index) const;
};
