#pragma once
// The transform of a map view between map coordinates and its pixels, and
// the view changes that act on it. Map X is north and grows upwards (pixel
// rows grow downwards); map Y is east and grows with the columns. The scale
// is the scale denominator divided by 1000; map units per pixel are
// Scale × ScaleCorrection.
//
// The viewport widget derives from this and adds drawing, the mouse and the
// labels; tests use it alone. Hooks: ScaleChanged after every change of the
// scale, MapInvalidated when the map must be drawn again.
//
// While the map is being drawn (DrawingScope alive) view changes only record
// the view they ask for; ApplyPendingChanges makes it current once the draw
// has ended, so that a draw never sees its transform change under it.
//
// Every change is checked before it is made: values that are not finite,
// a scale of zero, and views whose bounds in store units (hundredths of the
// map unit, held by the stores as 32-bit integers) would not fit are refused
// and leave the view as it was.

#include "mapmodel/map/MapViewInterface.h"
#include "platform/canvas/TPoint.h"

#include <string>

class MapViewState : public MapViewInterface {
public:
    // The map rectangle of the whole client area.
    struct Frame {
        double BottomX = 0; // map X of row Height
        double LeftY = 0;   // map Y of column 0
        double TopX = 0;    // map X of row 0
        double RightY = 0;  // map Y of column Width
    };

    // SetScale and SetScaleCorrection raise smaller values to this.
    static constexpr double MIN_SCALE = 0.001;

    MapViewState() = default;
    ~MapViewState() override = default;

    // Client size in pixels. The widget answers its own size; without one
    // the size set here counts (negative sizes count as 0).
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    void SetClientSize(int width, int height);

    double RowToMapX(int row) const override;
    double ColToMapY(int col) const override;
    // Far-off points give pixels clamped into the integer range.
    int MapXToRow(double x) const override;
    int MapYToCol(double y) const override;
    int MapLenToPixels(double length) const override;
    double GetCenterX() const override;
    double GetCenterY() const override;

    // The last mouse pixel; GetCursorX/Y are its map coordinates.
    TPoint CursorPoint() const { return FCursorPoint; }
    void SetCursorPoint(TPoint p) { FCursorPoint = p; }
    double GetCursorX() const { return RowToMapX(FCursorPoint.Y); }
    double GetCursorY() const { return ColToMapY(FCursorPoint.X); }

    // Strictly inside the visible frame.
    bool IsPointVisible(double x, double y) const;

    double GetScale() const { return FView.Scale; }
    double ScaleCorrection() const { return FView.Correction; }
    double UnitsPerPixel() const { return FView.UnitsPerPixel; }
    double TopX() const { return FView.TopX; }
    double LeftY() const { return FView.LeftY; }
    const Frame& VisibleFrame() const { return FFrame; }

    // View changes. Each returns false when the change is refused; while
    // drawing it is recorded instead (see above) and true is returned.
    // SetScale keeps the view centre; SetScaleCorrection too.
    bool SetScale(double value);
    bool SetScaleCorrection(double value);
    bool SetCenter(double x, double y);
    bool SetTopX(double value);
    bool SetLeftY(double value);
    // Shows the map rectangle spanned by two corners as large as it fits,
    // centred in the direction with room to spare; the scale is not raised
    // to MIN_SCALE here. A zero-size frame only centres the view. Leaves
    // AutoRedraw on.
    bool ZoomToFrame(double x1, double y1, double x2, double y2);
    void UpdateFrame();

    // Whether view changes ask for the map to be drawn again.
    bool AutoRedraw() const { return FAutoRedraw; }
    void SetAutoRedraw(bool value) { FAutoRedraw = value; }
    // Runs MapInvalidated when AutoRedraw is on.
    void InvalidateMap();

    // Called after the scale has changed; the widget writes its label and
    // fires its event.
    virtual void ScaleChanged() {}

    bool Drawing() const { return FDrawing; }
    // Marks the view as drawing while it lives, so an exception or an early
    // return out of a draw never leaves the view refusing to draw.
    class DrawingScope {
    public:
        explicit DrawingScope(MapViewState& view) : FViewState(view) { FViewState.FDrawing = true; }
        ~DrawingScope() { FViewState.FDrawing = false; }
        DrawingScope(const DrawingScope&) = delete;
        DrawingScope& operator=(const DrawingScope&) = delete;

    private:
        MapViewState& FViewState;
    };

    // The view asked for while drawing, on top of earlier requests of the
    // same draw.
    bool PendingChanges() const { return FPendingChanges; }
    double PendingCenterX() const { return FPendingCenterX; }
    double PendingCenterY() const { return FPendingCenterY; }
    double PendingScale() const { return FPendingScale; }
    double PendingCorrection() const { return FPendingCorrection; }
    // Makes the recorded view current (with ScaleChanged, without
    // MapInvalidated: the caller redraws); false when nothing was recorded
    // or while still drawing.
    bool ApplyPendingChanges();

    // Label texts: the scale as "1:500" or "2:1" (empty for a zero scale)
    // and a coordinate as the view shows it.
    static std::string ScaleLabelText(double scale);
    static std::string CoordLabelText(double value);

protected:
    // The map must be drawn again; the widget marks its back buffer stale
    // and schedules a paint.
    virtual void MapInvalidated() {}

private:
    struct Transform {
        double Scale = 1.0;
        double Correction = 1.0;
        double UnitsPerPixel = 1.0;
        double TopX = 0;
        double LeftY = 0;
    };

    // The view new changes build on: the recorded one while drawing, the
    // current one otherwise.
    Transform Base() const;
    void Recenter(Transform& t, double x, double y) const;
    double CenterXOf(const Transform& t) const;
    double CenterYOf(const Transform& t) const;
    bool Acceptable(const Transform& t) const;
    // Commits an acceptable view or, while drawing, records it.
    bool Change(const Transform& t, bool scaleChanges);

    int FWidth = 0;
    int FHeight = 0;
    Transform FView;
    Frame FFrame;
    TPoint FCursorPoint;
    bool FAutoRedraw = false;
    bool FDrawing = false;
    bool FPendingChanges = false;
    double FPendingCenterX = 0;
    double FPendingCenterY = 0;
    double FPendingScale = 1.0;
    double FPendingCorrection = 1.0;
};
