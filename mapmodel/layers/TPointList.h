#pragma once
// The points of a geodetic point layer, read whole from the surveyor's text
// file and kept sorted by name in the byte order of the names' CP1251 form.
// The list owns its points. Besides the points it keeps the status of the
// last load: a code and its message.

#include "foundation/persistence/TObjList.h"

#include <cstdint>
#include <memory>
#include <string>

class TLayerGeoPoint;

// Load status codes.
enum : int16_t {
    POINTS_OK = 0,
    POINTS_FILE_NOT_FOUND = 1,
    POINTS_EMPTY = 2,
    POINTS_BAD_POINT = 3,
};

class TPointList : public TObjList {
public:
    std::unique_ptr<TObjList> Create() const override;
    std::unique_ptr<TObject> NewItem() override;

    // Empties the list and reads the point file (see the .cpp for the line
    // forms). Failures end in the status, never in an exception: status 3
    // keeps the points read before the bad line.
    void LoadFromFile(const std::string& fileName) override;
    // Inserts the point at FindInsertIndex of its name.
    void AddSorted(std::unique_ptr<TLayerGeoPoint> point);
    // Binary search in the byte order of the CP1251 names: the index of the
    // first point whose name does not sort before the name (a new point goes
    // before points of the same name), Count() when all sort before it.
    int FindInsertIndex(const std::string& name) const;
    // EStringListError outside the list or for an item that is no point.
    TLayerGeoPoint& GetPoint(int index) const;
    // The point nearest to (x, y) among those strictly nearer than the
    // radius (map units), or none.
    TLayerGeoPoint* FindNearest(double radius, double x, double y) const;

    void SetStatus(int16_t code, const std::string& text);
    int16_t StatusCode() const { return FStatusCode; }
    const std::string& StatusText() const { return FStatusText; }

private:
    int16_t FStatusCode = POINTS_OK;
    std::string FStatusText;
};
