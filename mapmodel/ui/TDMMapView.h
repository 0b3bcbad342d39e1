#pragma once
// The control a map is shown in: it keeps the view transform (MapViewState),
// asks its owner to draw the visible part of the map (OnMapDraw) into a back
// buffer, shows the buffer, and turns mouse actions into map-coordinate
// events, frames, pans and zooms. The map window holds one for the map, the
// print dialog one for its preview; the object under edit reaches it through
// MapViewInterface.
//
// The buffer keeps the last drawn map whatever UseBitmap says, and every
// paint shows it with the overlay (rubber bands, OnPaintOverlay, the centre
// cross) composed over it. The map is drawn again only when it is stale: the
// map was invalidated (data changed), or the transform or the size differs
// from the one the buffer was drawn for. UseBitmap tells the owner's draw
// whether it may let events run between layers.
//
// Drawing happens outside the paint event, in a queued call: a paint that
// finds the buffer stale schedules RedrawMap and shows what the buffer holds.
// While the draw runs, paints are skipped (the draw ends with a repaint),
// keys reach the map window (Esc raises the map's stop request), view
// changes are recorded and applied once when the draw has ended, and mouse
// input is kept in order and handled when the draw is over: a press stops
// the draw first, and a draw cut short for a press is done again after it.
//
// Rubber bands are an overlay over the buffer, combined in not-xor mode when
// the widget is painted: drawing the same mark a second time removes it. A
// redraw of the map wipes the overlay and draws the band at the cursor again.

#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/map/MapViewState.h"
#include "mapmodel/map/TMinMax.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/ColorPalette.h"
#include "platform/canvas/TPoint.h"
#include "platform/canvas/TSize.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class Canvas;

enum TMapMouseMode { mmNone = 0, mmZoomFrame = 1, mmFrame = 2, mmSelect = 3, mmPrintFrame = 4, mmPoint = 5 };

class TDMMapView : public QWidget, public MapViewState {
public:
    // Frame is the world rectangle of the device rectangle (x1, y1)-(x2, y2);
    // ViewScale is the scale denominator. The canvas lives for the call.
    using TMapDrawEvent = std::function<void(TDMMapView* sender, const TRectDouble& frame, int x1, int y1, int x2,
                                             int y2, double viewScale, Canvas& canvas)>;
    using TScaleChangeEvent = std::function<void(TDMMapView* sender, double scale)>;
    using TKoordChangeEvent = std::function<void(TDMMapView* sender, double x, double y)>;
    using TSelectObj = std::function<void(TDMMapView* sender, Qt::KeyboardModifiers shift, double x, double y)>;
    using TSelectGroup = std::function<void(TDMMapView* sender, Qt::KeyboardModifiers shift, const TMinMax& frame)>;
    using TMapMouseDown = std::function<void(TDMMapView* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                             double x, double y)>;
    using TMapMouseMove = std::function<void(TDMMapView* sender, Qt::KeyboardModifiers shift, double x, double y)>;
    // The release pixel on the view, before the view's own pan.
    using TMapMouseUp =
        std::function<void(TDMMapView* sender, Qt::MouseButton button, TPoint at, Qt::KeyboardModifiers shift)>;

    TMapDrawEvent OnMapDraw;
    TScaleChangeEvent OnScaleChange;
    TKoordChangeEvent OnKoordChange;
    TSelectObj OnSelectObj;
    TSelectGroup OnSelectGroup;
    TSelectGroup OnSelectPrint;
    TMapMouseDown OnMapMouseDown;
    TMapMouseDown OnMapDblClick;
    TMapMouseMove OnMapMouseMove;
    TMapMouseUp OnMapMouseUp;
    // Draws over the map picture each time the view is painted, after the
    // rubber bands, in device pixels; the map window's edit marks. What it
    // draws is not kept: the next paint asks again.
    std::function<void(Canvas& canvas)> OnPaintOverlay;

    // The centre cross; Mode is an R2_* raster operation.
    struct CenterCrossSettings {
        bool Shown = false;
        uint32_t Color = 0x000000;
        int Width = 2;
        int Size = 10;
        int Mode = R2_COPYPEN;
        uint32_t Style = PS_SOLID;
    };

    explicit TDMMapView(QWidget* parent = nullptr);
    ~TDMMapView() override;

    uint32_t BackColor() const { return FBackColor; }
    void SetBackColor(uint32_t color);
    // Labels kept filled with the cursor's map X and Y and the scale; the
    // view does not own them and forgets a label when it is destroyed.
    QLabel* LabelX() const { return FLabelX; }
    QLabel* LabelY() const { return FLabelY; }
    QLabel* LabelScale() const { return FLabelScale; }
    void SetLabelX(QLabel* label) { FLabelX = label; }
    void SetLabelY(QLabel* label) { FLabelY = label; }
    void SetLabelScale(QLabel* label) { FLabelScale = label; }
    bool OnBorder() const { return FOnBorder; }
    void SetOnBorder(bool value);
    // Kept for the forms that set them; the view's own drawing ignores them.
    int bsRamk() const { return FBsRamk; }
    void SetbsRamk(int style) { FBsRamk = style; }
    uint32_t RamkColor() const { return FRamkColor; }
    void SetRamkColor(uint32_t color) { FRamkColor = color; }
    // Off: the owner's draw may let events run between layers, and a paint
    // draws a stale map only while AutoRedraw. The buffer is kept either way.
    bool UseBitmap() const { return FUseBitmap; }
    void SetUseBitmap(bool value);

    TMapMouseMode MouseMode() const { return FMouseMode; }
    void SetMouseMode(TMapMouseMode mode);
    const PaletteHandle& Palette() const { return FPalette; }
    void SetPalette(PaletteHandle palette);
    bool RubberBandShown() const { return FRubberBandShown; }
    void SetRubberBandShown(bool value) { FRubberBandShown = value; }
    CenterCrossSettings& CenterCross() { return FCenterCross; }
    // Whether the buffer no longer shows the map of the current view: the
    // map was invalidated, or the view's transform or size changed since.
    bool BackBitmapStale() const;
    // The back buffer as last drawn (the map, its background and border).
    const QImage& BackBitmap() const { return FBackBitmap; }

    TPoint PressPoint() const { return FPressPoint; }
    TSize BoxSize() const { return FBoxSize; }
    TPoint PanStart() const { return FPanStart; }
    bool Panning() const { return FPanning; }
    TMapMouseMode PreviousMode() const { return FPreviousMode; }

    // Draws the map into the back buffer now (nothing while already
    // drawing), shows it, applies view changes recorded meanwhile and
    // handles the mouse input kept meanwhile. Exceptions of the draw handler
    // pass on after the view is consistent again.
    void RedrawMap();
    // Writes the scale label and fires OnScaleChange.
    void ScaleChanged() override;
    // The widget's own size, set at once by resize() even before it is shown.
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    // Writes the coordinate labels and fires OnKoordChange with the cursor's
    // map point.
    void KoordChanged();
    // Toggles the rubber band of the current mouse mode at a pixel: drawing
    // the same band twice removes it. Only when RubberBandShown and not
    // drawing.
    void DrawRubberBand(int x, int y);
    // The cross through the view centre's pixel, on a canvas over the view.
    void DrawCenterCross(Canvas& canvas, uint32_t color, int width, uint32_t style, int mode, int size) const;
    void DrawDefaultCenterCross(Canvas& canvas) const;

protected:
    void MapInvalidated() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // One rubber band as it was drawn: the mode and the points it used.
    struct RubberBandMark {
        TMapMouseMode Mode = mmNone;
        TPoint At;
        TPoint Press;
        TPoint PanStart;
        bool Panning = false;
        friend bool operator==(const RubberBandMark&, const RubberBandMark&) = default;
    };
    struct LastPressInfo {
        TPoint At;
        Qt::KeyboardModifiers Shift;
        Qt::MouseButton Button = Qt::NoButton;
    };
    // The transform a buffer was drawn for or an input arrived under.
    struct ViewTransform {
        double TopX = 0;
        double LeftY = 0;
        double UnitsPerPixel = 0;
        friend bool operator==(const ViewTransform&, const ViewTransform&) = default;
    };
    enum class InputKind { Press, Move, Release, DoubleClick };
    // One mouse action waiting to be handled, with the map point under it
    // at the time, so that it keeps its place on the map when the view
    // changes before it is handled.
    struct MouseInput {
        InputKind Kind = InputKind::Move;
        TPoint At;
        double MapX = 0;
        double MapY = 0;
        ViewTransform View;
        Qt::MouseButton Button = Qt::NoButton;
        Qt::KeyboardModifiers Shift;
    };

    ViewTransform CurrentTransform() const { return {TopX(), LeftY(), UnitsPerPixel()}; }
    // A paint asks for the map to be drawn.
    bool RedrawDue() const;
    void ScheduleRedraw();
    void DrawMapInto();
    // Keeps a mouse action in order behind those still waiting and handles
    // them all unless the map is drawing; a press stops the draw.
    void TakeInput(InputKind kind, const QMouseEvent& event);
    // Handles the waiting mouse actions in order; one run at a time, so a
    // handler that lets events run never overtakes the actions before it.
    void HandleWaitingInput();
    void HandlePress(TPoint at, Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void HandleMove(TPoint at, Qt::KeyboardModifiers shift);
    void HandleRelease(TPoint at, Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void HandleDoubleClick(TPoint at, Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void DrawMark(Canvas& canvas, const RubberBandMark& mark) const;
    // Halves (Ctrl) or doubles (Shift) the scale, keeping the centre.
    void ZoomByModifiers(Qt::KeyboardModifiers shift);

    uint32_t FBackColor = 0xFFFFFF;
    QPointer<QLabel> FLabelX;
    QPointer<QLabel> FLabelY;
    QPointer<QLabel> FLabelScale;
    bool FOnBorder = true;
    int FBsRamk = BS_NULL;
    uint32_t FRamkColor = 0xFFFF00;
    bool FUseBitmap = false;

    TMapMouseMode FMouseMode = mmZoomFrame;
    TMapMouseMode FPreviousMode = mmZoomFrame;
    PaletteHandle FPalette;
    TPoint FPressPoint;
    TSize FBoxSize{10, 10};
    TPoint FPanStart;
    bool FPanning = false;
    LastPressInfo FLastPress;

    bool FBackBitmapStale = true;
    bool FRubberBandShown = false;
    CenterCrossSettings FCenterCross;
    QImage FBackBitmap;
    ViewTransform FDrawnTransform;
    bool FRedrawQueued = false;
    std::deque<MouseInput> FWaitingInput;
    bool FHandlingInput = false;
    // A press raised the stop request of the draw under way.
    bool FStoppedForInput = false;
    // Set while a finished draw is being shown, so that this paint copies
    // the buffer instead of asking for another draw.
    bool FPresenting = false;
    std::vector<RubberBandMark> FMarks;
    QImage FScreen; // buffer and overlay combined for the paint
};
