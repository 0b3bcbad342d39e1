#pragma once
// What the object under edit needs of the map view it is shown in: the
// transform between map coordinates and the view's pixels and the view's
// centre. Map X is north and grows upwards (rows grow downwards); map Y is
// east and grows with the columns. The map viewport control implements it;
// tests use a plain transform.

class MapViewInterface {
public:
    virtual ~MapViewInterface() = default;
    // Map X of a pixel row and map Y of a pixel column.
    virtual double RowToMapX(int row) const = 0;
    virtual double ColToMapY(int col) const = 0;
    // Pixel row of a map X and column of a map Y, rounded halves to even.
    virtual int MapXToRow(double x) const = 0;
    virtual int MapYToCol(double y) const = 0;
    // A map length in pixels, rounded.
    virtual int MapLenToPixels(double length) const = 0;
    // The map point at the centre of the view.
    virtual double GetCenterX() const = 0;
    virtual double GetCenterY() const = 0;
};
