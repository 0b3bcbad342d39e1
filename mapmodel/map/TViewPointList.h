#pragma once
// The map's ten remembered views (list code 0). A stored list of another
// length is padded with empty views or cut to ten when it is read.

#include "foundation/persistence/TObjList.h"

class TMapViewPoint2;

constexpr int MAP_VIEW_COUNT = 10;
constexpr int MAP_VIEW_RECORD_SIZE = 28;

class TViewPointList : public TObjList {
public:
    // Ten empty views.
    TViewPointList();

    std::unique_ptr<TObjList> Create() const override;
    std::unique_ptr<TObject> NewItem() override;
    // The count is checked against the bytes left (EMapLoad).
    void LoadFromStream(Stream& stream, bool checkCode) override;

    TMapViewPoint2& View(int index) const;
};
