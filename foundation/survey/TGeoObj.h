#pragma once
// A coordinate object of the coordinate catalogue: the named points of one
// surveyed figure (X north, Y east, map units), the side lengths and
// direction angles of the closed figure, its bounds, area and perimeter, and
// a small plot of it for the printed plot scheme. Objects are read from
// coordinate text files (*.akt); a new object holds one empty point.
//
// Stored form: list code 0x4300; a header block of Title and Name (the
// family's strings) and the 500-byte settings block, sized as if the file
// name were stored too, so it ends in StrSize(FileName) zero bytes that
// readers skip; then the points without class codes, each an empty field
// block.

#include "foundation/geometry/TRectDouble.h"
#include "foundation/persistence/TObjectListF.h"

#include <array>
#include <cstdint>
#include <string>

class Canvas;
class TGeoPoint;
struct TRect;

constexpr uint16_t LC_GEO_OBJ = 0x4300;
constexpr size_t GEO_OBJ_SETTINGS_SIZE = 500;

class TGeoObj : public TObjectListF {
public:
    explicit TGeoObj(TObject* owner = nullptr);

    std::unique_ptr<TObject> NewItem() override;
    int32_t HeaderSize() const override;
    void PackHeader() override;
    void UnpackHeader() override;

    // Reads a coordinate file (see the .cpp for the line forms). EInOutError
    // when the file cannot be opened; lines whose numbers do not read only
    // lose their points.
    void LoadFromTextFile(const std::string& fileName);
    // Appends a point (name cut to 20 characters) and marks the object
    // modified.
    void AddPoint(const std::string& name, double x, double y);
    // EStringListError outside the list or for an item that is no point.
    TGeoPoint& Point(int index) const;
    double GetX(int index) const;
    double GetY(int index) const;

    void CalcSides();
    void CalcBounds();
    // Signed by the orientation; callers show its absolute value.
    double GetArea();
    double GetPerimeter() const;

    // The plot of the object in the view (map units) mapped onto the pixel
    // rectangle, with the program-wide drawing parameters.
    void Draw(Canvas& canvas, const TRectDouble& view, int pixelsPerInch, const TRect& pixelRect);

    std::string Title;
    std::string Name = "Новый объект";
    // Kept with the object and written back unchanged: 20 bytes, three font
    // description records, 16, 16 and 4 bytes.
    std::array<uint8_t, GEO_OBJ_SETTINGS_SIZE> Settings{};
    double XMin = 1.7e307;
    double YMin = 1.7e307;
    double XMax = -1.7e307;
    double YMax = -1.7e307;
    // Set: the plot draws the points as an open line.
    uint8_t LineOnly = 0;
};
