/*
 * Runs two flows over one widget. Changes to the map or view mark the buffer stale, paintEvent
 * queues RedrawMap, and that fills FBackBitmap through DrawMapInto and repaints, with paintEvent
 * composing buffer and bands in FScreen. Mouse events go through TakeInput and FWaitingInput to
 * HandleWaitingInput, whose handlers change the mode, the bands or the view. The flows meet in
 * Drawing(): while it holds, paints and input handling return early, and RedrawMap catches up on
 * both afterwards. Pixel and map axes are crossed: rows convert to map X, columns to map Y.
 */
#include "mapmodel/ui/TDMMapView.h"

#include "mapmodel/map/MapDrawState.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/HourglassScope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstdlib>
#include <exception>

namespace {

// Raises a flag for the life of a scope and lowers it on every way out, exceptions included. It
// lowers to false instead of restoring the old value, so scopes on the same flag must not nest;
// HandleWaitingInput checks its flag before it takes one.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~FlagScope() { FFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& FFlag;
};

// Fills a rectangle with the pen and brush of the call, putting back what
// was selected.
void DrawRect(Canvas& canvas, const PenHandle& pen, const BrushHandle& brush, int rop, int left, int top, int right,
              int bottom)
{
    PenHandle oldPen = canvas.SelectPen(pen);
    BrushHandle oldBrush = canvas.SelectBrush(brush);
    int oldRop = canvas.SetROP2(rop);
    canvas.Rectangle(left, top, right, bottom);
    canvas.SetROP2(oldRop);
    canvas.SelectBrush(oldBrush);
    canvas.SelectPen(oldPen);
}

} // namespace

TDMMapView::TDMMapView(QWidget* parent) : QWidget(parent)
{
    // Paints that are skipped while drawing leave the previous pixels on
    // screen instead of an erased background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held: the cross follows the bare pointer, and a frame is
    // stretched between two separate clicks, not by dragging.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

TDMMapView::~TDMMapView() = default;

// The background and the border are part of the map picture.
void TDMMapView::SetBackColor(uint32_t color)
{
    FBackColor = color;
    FBackBitmapStale = true;
    update();
}

void TDMMapView::SetOnBorder(bool value)
{
    FOnBorder = value;
    FBackBitmapStale = true;
    update();
}

void TDMMapView::SetUseBitmap(bool value)
{
    FUseBitmap = value;
}

bool TDMMapView::BackBitmapStale() const
{
    // The transforms are compared exactly, so a view that returns to the very values it was drawn
    // with counts as current again without a new draw.
    return FBackBitmapStale || FBackBitmap.size() != size() || FDrawnTransform != CurrentTransform();
}

// Only a stale map is drawn again; without the buffer flag the draw also
// waits for AutoRedraw.
bool TDMMapView::RedrawDue() const
{
    return (FUseBitmap || AutoRedraw()) && BackBitmapStale();
}

// Takes the old mode's band off and puts the new mode's on, both at the cursor. The first call
// must come before FMouseMode changes, because the toggle finds a mark by its mode and points.
void TDMMapView::SetMouseMode(TMapMouseMode mode)
{
    const TPoint cursor = CursorPoint();
    DrawRubberBand(cursor.X, cursor.Y);
    FMouseMode = mode;
    setCursor(mode == mmNone || mode == mmSelect ? Qt::ArrowCursor : Qt::CrossCursor);
    // Entering mmFrame anchors the frame at the cursor, before the new band is drawn from it.
    // Other modes leave FPressPoint alone, which HandlePress relies on when it finishes a frame.
    if (mode == mmFrame)
        FPressPoint = cursor;
    DrawRubberBand(cursor.X, cursor.Y);
}

void TDMMapView::SetPalette(PaletteHandle palette)
{
    FPalette = std::move(palette);
    // Without AutoRedraw the palette is only stored, and the next draw picks it up.
    if (AutoRedraw()) {
        FBackBitmapStale = true;
        update();
    }
}

void TDMMapView::MapInvalidated()
{
    FBackBitmapStale = true;
    update();
}

// Paints can come many times before the event loop gets round to the queued call; FRedrawQueued
// folds them into one draw. With this as the context object, Qt drops the call if the view is
// destroyed first.
void TDMMapView::ScheduleRedraw()
{
    if (FRedrawQueued)
        return;
    FRedrawQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before the draw, so that a paint during or after it can queue the next one.
            FRedrawQueued = false;
            // Drawn meanwhile (a direct RedrawMap), or no longer wanted.
            if (!RedrawDue())
                return;
            // A failing draw handler must not unwind through the event loop;
            // the view is consistent again when RedrawMap passes it on.
            try {
                RedrawMap();
            } catch (const std::exception& e) {
                qWarning("map draw failed: %s", e.what());
            } catch (...) {
                qWarning("map draw failed");
            }
        },
        Qt::QueuedConnection);
}

// Draws, shows the result, then applies what was held back meanwhile. The order matters: the
// drawing scope must have closed before the band, the repaint and the waiting input, since all
// three do nothing while Drawing().
void TDMMapView::RedrawMap()
{
    if (Drawing())
        return;
    // A draw that fails is not tried again until the map is invalidated.
    FBackBitmapStale = false;
    FStoppedForInput = false;

    std::exception_ptr failure;
    {
        // The braces end the drawing state and the wait cursor here, also when the draw failed;
        // the exception is kept in failure and thrown again as the last step.
        DrawingScope drawing(*this);
        HourglassScope waitCursor;
        UpdateFrame();
        // Noted before the draw, so the buffer is judged by the view it was begun for.
        FDrawnTransform = CurrentTransform();
        try {
            DrawMapInto();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A draw cut short for a press shows what it has and is done again once
    // the press is handled; its stop request has done its work.
    if (FStoppedForInput) {
        // The stop request is lowered only when a press raised it; one raised for another reason
        // is left standing.
        FStoppedForInput = false;
        FBackBitmapStale = true;
        StopRequest() = false;
    }

    // A redraw wipes every band off the screen; only the one at the cursor
    // is drawn again.
    FMarks.clear();
    DrawRubberBand(CursorPoint().X, CursorPoint().Y);
    {
        // repaint() paints at once, and the flag keeps that paint from queueing another draw.
        FlagScope presenting(FPresenting);
        repaint();
    }
    // The view may have moved under a resting pointer, so the coordinates are written again
    // without a mouse move.
    KoordChanged();

    if (ApplyPendingChanges())
        FBackBitmapStale = true;
    // The mouse input that came while drawing, in order, after the view the
    // user asked for meanwhile: each keeps the map point it was made on.
    HandleWaitingInput();
    // Draws again by way of a paint and the event loop, not by recursion.
    if (BackBitmapStale())
        update();
    if (failure)
        std::rethrow_exception(failure);
}

void TDMMapView::DrawMapInto()
{
    const int w = width();
    const int h = height();
    // A new buffer is made only when the size changed; otherwise the old pixels are painted over.
    if (FBackBitmap.size() != size()) {
        FBackBitmap = QImage(size(), QImage::Format_RGB32);
        FBackBitmap.fill(Qt::white);
    }
    // There is no image to paint on when the client area is empty or the allocation failed.
    if (FBackBitmap.isNull())
        return;
    // The whole client grown by a pixel on every side, as the map layers
    // expect.
    const int left = -1;
    const int top = -1;
    const int right = w + 1;
    const int bottom = h + 1;

    QPainter painter(&FBackBitmap);
    QtCanvas canvas(painter);
    if (FPalette)
        canvas.SelectPalette(FPalette);
    DrawRect(canvas, CanvasPen::StockNull(), CanvasBrush::CreateSolid(FBackColor), R2_COPYPEN, left, top, right,
             bottom);
    if (OnMapDraw) {
        // The frame is the same rectangle in map units: top and bottom rows give the X bounds,
        // left and right columns the Y bounds. The handler gets the scale times 1000, so a
        // GetScale() of 2 arrives as 2000, while OnScaleChange passes the 2 itself.
        TRectDouble frame;
        frame.TopX = RowToMapX(top);
        frame.BottomX = RowToMapX(bottom);
        frame.RightY = ColToMapY(right);
        frame.LeftY = ColToMapY(left);
        OnMapDraw(this, frame, left, top, right, bottom, GetScale() * 1000, canvas);
    }
    // Drawn last, so that the map cannot cover it.
    if (FOnBorder)
        DrawRect(canvas, CanvasPen::StockBlack(), CanvasBrush::StockNull(), R2_COPYPEN, 0, 0, w, h);
}

// Composes the whole view in FScreen and copies just the exposed part to the widget. Combining off
// screen gives the not-xor bands the complete map picture to work on, whatever part was exposed.
void TDMMapView::paintEvent(QPaintEvent* event)
{
    // The pixels on screen stay; the end of the draw repaints the view.
    if (Drawing())
        return;
    // Overlay changes and exposes show the buffer as it is.
    if (!FPresenting && RedrawDue())
        ScheduleRedraw();

    // The buffer with the overlay combined in, as the screen shows it.
    if (FScreen.size() != size())
        FScreen = QImage(size(), QImage::Format_RGB32);
    if (FScreen.isNull())
        return;
    {
        QPainter sp(&FScreen);
        // After a resize the old buffer no longer fits: the background is laid first and the old
        // picture stays at the top left until the queued draw replaces it.
        if (FBackBitmap.size() != size()) {
            QtCanvas background(sp);
            DrawRect(background, CanvasPen::StockNull(), CanvasBrush::CreateSolid(FBackColor), R2_COPYPEN, 0, 0,
                     width() + 1, height() + 1);
        }
        if (!FBackBitmap.isNull())
            sp.drawImage(QPoint(0, 0), FBackBitmap);
        QtCanvas canvas(sp);
        for (const RubberBandMark& mark : FMarks)
            DrawMark(canvas, mark);
        if (OnPaintOverlay)
            OnPaintOverlay(canvas);
        if (FCenterCross.Shown)
            DrawDefaultCenterCross(canvas);
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), FScreen, event->rect());
}

void TDMMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateFrame();
}

void TDMMapView::ScaleChanged()
{
    // An empty text leaves the label as it was; OnScaleChange fires all the same.
    const std::string text = ScaleLabelText(GetScale());
    if (FLabelScale && !text.empty())
        FLabelScale->setText(QString::fromStdString(text));
    if (OnScaleChange)
        OnScaleChange(this, GetScale());
}

void TDMMapView::KoordChanged()
{
    const double x = GetCursorX();
    const double y = GetCursorY();
    if (FLabelX)
        FLabelX->setText(QString::fromStdString(CoordLabelText(x)));
    if (FLabelY)
        FLabelY->setText(QString::fromStdString(CoordLabelText(y)));
    if (OnKoordChange)
        OnKoordChange(this, x, y);
}

// Works as a toggle on FMarks: an equal mark is removed, otherwise the mark is added. Callers move
// a band by calling once with the old point and once with the new, and whatever the mark is built
// from (mode, press point, pan state) must still be unchanged at the first call.
void TDMMapView::DrawRubberBand(int x, int y)
{
    if (!FRubberBandShown || Drawing())
        return;
    // Only what the mode draws goes into the mark, so that equal drawings
    // compare equal.
    RubberBandMark mark;
    mark.Mode = FMouseMode;
    mark.At = {x, y};
    switch (FMouseMode) {
    case mmNone:
        return;
    case mmZoomFrame:
    case mmPoint:
    case mmSelect:
        mark.Panning = FPanning;
        // Outside a pan, mmSelect has no band at all, while the other two modes still show their
        // cross.
        if (FPanning)
            mark.PanStart = FPanStart;
        else if (FMouseMode == mmSelect)
            return;
        break;
    case mmFrame:
        mark.Press = FPressPoint;
        break;
    case mmPrintFrame:
        break;
    }
    auto found = std::find(FMarks.begin(), FMarks.end(), mark);
    if (found != FMarks.end())
        FMarks.erase(found);
    else
        FMarks.push_back(mark);
    update();
}

void TDMMapView::DrawMark(Canvas& canvas, const RubberBandMark& mark) const
{
    const int x = mark.At.X;
    const int y = mark.At.Y;
    // The pan line below selects a second pen, but the handle kept here is the one from before the
    // call, so putting it back at the end covers both.
    PenHandle oldPen = canvas.SelectPen(CanvasPen::StockBlack());
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::StockNull());
    // Not-xor with a black pen inverts what is underneath, so the lines show on light and dark
    // ground alike.
    int oldRop = canvas.SetROP2(R2_NOTXORPEN);
    switch (mark.Mode) {
    case mmZoomFrame:
    case mmPoint:
        canvas.MoveTo(0, y);
        canvas.LineTo(width(), y);
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, height());
        // The cross modes go on to the pan line, which they share with mmSelect.
        [[fallthrough]];
    case mmSelect:
        if (mark.Panning) {
            canvas.SelectPen(CanvasPen::Create(PS_SOLID, 3, 0xFF0000));
            canvas.MoveTo(mark.PanStart.X, mark.PanStart.Y);
            canvas.LineTo(x, y);
        }
        break;
    case mmFrame:
        canvas.SelectBrush(CanvasBrush::CreateSolid(0xFFFF00));
        // The pointer may be on any side of the press point, so the corners are sorted first.
        canvas.Rectangle(std::min(mark.Press.X, x), std::min(mark.Press.Y, y), std::max(mark.Press.X, x),
                         std::max(mark.Press.Y, y));
        break;
    case mmPrintFrame: {
        // Centres the box on the pointer: with a width of 10 and x at 100 it spans 95 to 105. An
        // odd width puts the spare pixel on the right, 11 giving 95 to 106.
        const int l = x - FBoxSize.cx / 2;
        const int t = y - FBoxSize.cy / 2;
        const int r = l + FBoxSize.cx;
        const int b = t + FBoxSize.cy;
        canvas.Rectangle(l, t, r, b);
        canvas.MoveTo(l, t);
        canvas.LineTo(r, b);
        canvas.MoveTo(r, t);
        canvas.LineTo(l, b);
        break;
    }
    case mmNone:
        break;
    }
    canvas.SetROP2(oldRop);
    canvas.SelectBrush(oldBrush);
    canvas.SelectPen(oldPen);
}

// The arms reach size pixels either way from the centre's pixel, which is worked out from the
// current view at each call. Unlike the bands it is not a toggle; the mode decides how it combines
// with the picture.
void TDMMapView::DrawCenterCross(Canvas& canvas, uint32_t color, int width, uint32_t style, int mode, int size) const
{
    const int col = MapYToCol(GetCenterY());
    const int row = MapXToRow(GetCenterX());
    PenHandle oldPen = canvas.SelectPen(CanvasPen::Create(style, width, color));
    int oldRop = canvas.SetROP2(mode);
    canvas.MoveTo(col - size, row);
    canvas.LineTo(col + size, row);
    canvas.MoveTo(col, row - size);
    canvas.LineTo(col, row + size);
    canvas.SetROP2(oldRop);
    canvas.SelectPen(oldPen);
}

void TDMMapView::DrawDefaultCenterCross(Canvas& canvas) const
{
    DrawCenterCross(canvas, FCenterCross.Color, FCenterCross.Width, FCenterCross.Style, FCenterCross.Mode,
                    FCenterCross.Size);
}

// Ctrl wins when both keys are held, and without either the scale stays. A scale of 2 becomes 1
// with Ctrl and 4 with Shift.
void TDMMapView::ZoomByModifiers(Qt::KeyboardModifiers shift)
{
    if (shift & Qt::ControlModifier)
        SetScale(GetScale() / 2);
    else if (shift & Qt::ShiftModifier)
        SetScale(GetScale() * 2);
}

void TDMMapView::mousePressEvent(QMouseEvent* event)
{
    TakeInput(InputKind::Press, *event);
}

void TDMMapView::mouseMoveEvent(QMouseEvent* event)
{
    TakeInput(InputKind::Move, *event);
}

void TDMMapView::mouseReleaseEvent(QMouseEvent* event)
{
    TakeInput(InputKind::Release, *event);
}

void TDMMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    TakeInput(InputKind::DoubleClick, *event);
}

// The map point and the transform are taken on arrival, because the view may have changed by the
// time the action is handled.
void TDMMapView::TakeInput(InputKind kind, const QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    const MouseInput input{.Kind = kind,
                           .At = {at.x(), at.y()},
                           .MapX = RowToMapX(at.y()),
                           .MapY = ColToMapY(at.x()),
                           .View = CurrentTransform(),
                           .Button = event.button(),
                           .Shift = event.modifiers()};
    // Of moves in a row only the last one matters: the bands and the
    // handlers follow the pointer from where it was to where it is.
    if (kind == InputKind::Move && !FWaitingInput.empty() && FWaitingInput.back().Kind == InputKind::Move)
        FWaitingInput.back() = input;
    else
        FWaitingInput.push_back(input);
    if (Drawing()) {
        // Moves and releases wait without disturbing the draw. RedrawMap uses FStoppedForInput to
        // tell this stop from others and to mark the map for another draw.
        if (kind == InputKind::Press || kind == InputKind::DoubleClick) {
            StopRequest() = true;
            FStoppedForInput = true;
        }
        return;
    }
    HandleWaitingInput();
}

void TDMMapView::HandleWaitingInput()
{
    // A call from inside a handler, such as through RedrawMap, returns here and leaves the queue
    // to the loop already running.
    if (FHandlingInput || Drawing())
        return;
    FlagScope handling(FHandlingInput);
    while (!FWaitingInput.empty() && !Drawing()) {
        // Copied and removed before it is handled: a handler that lets events run may add to the
        // queue, and a new move must not overwrite the action in progress.
        const MouseInput input = FWaitingInput.front();
        FWaitingInput.pop_front();
        // Under an unchanged view the exact pixel is used, which avoids a rounding trip through
        // map units. Otherwise the pixel is found where the remembered map point now lies.
        const TPoint p = input.View == CurrentTransform() ? input.At
                                                           : TPoint{MapYToCol(input.MapY), MapXToRow(input.MapX)};
        switch (input.Kind) {
        case InputKind::Press:
            HandlePress(p, input.Button, input.Shift);
            break;
        case InputKind::Move:
            HandleMove(p, input.Shift);
            break;
        case InputKind::Release:
            HandleRelease(p, input.Button, input.Shift);
            break;
        case InputKind::DoubleClick:
            HandleDoubleClick(p, input.Button, input.Shift);
            break;
        }
    }
}

// A frame takes two left presses. The first saves the mode in FPreviousMode and enters mmFrame;
// the second returns to that mode, which also decides whether the frame zooms, selects a group or
// selects a print area. A right press in mmFrame cancels it.
void TDMMapView::HandlePress(TPoint at, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    const QPoint p(at.X, at.Y);
    FLastPress = {at, shift, button};

    switch (FMouseMode) {
    case mmZoomFrame:
    case mmPrintFrame:
        if (button == Qt::LeftButton) {
            FPreviousMode = FMouseMode;
            SetMouseMode(mmFrame);
        } else if (button == Qt::RightButton) {
            FPanStart = {p.x(), p.y()};
            FPanning = true;
        }
        break;
    case mmFrame:
        if (button == Qt::LeftButton) {
            // Done before any handler is called, so handlers find the mode restored and the
            // frame's band gone.
            SetMouseMode(FPreviousMode);
            const TPoint a = FPressPoint;
            const TPoint b = CursorPoint();
            // A frame of 10 pixels or less is taken for a slip of the hand.
            if (std::abs(a.X - b.X) + std::abs(a.Y - b.Y) > 10) {
                const double ax = RowToMapX(a.Y);
                const double ay = ColToMapY(a.X);
                const double bx = RowToMapX(b.Y);
                const double by = ColToMapY(b.X);
                // The order is largest X, smallest X, largest Y, smallest Y, whichever corner was
                // pressed first.
                TMinMax frame{std::max(ax, bx), std::min(ax, bx), std::max(ay, by), std::min(ay, by)};
                if (FPreviousMode == mmZoomFrame)
                    ZoomToFrame(ax, ay, bx, by);
                else if (FPreviousMode == mmSelect && OnSelectGroup)
                    OnSelectGroup(this, shift, frame);
                else if (FPreviousMode == mmPrintFrame && OnSelectPrint)
                    OnSelectPrint(this, shift, frame);
            }
        } else if (button == Qt::RightButton) {
            SetMouseMode(FPreviousMode);
        }
        break;
    case mmSelect:
    case mmPoint:
        if (button == Qt::LeftButton) {
            // Shift turns the press into the first corner of a group frame instead of picking an
            // object.
            if (FMouseMode == mmSelect && (shift & Qt::ShiftModifier)) {
                FPreviousMode = mmSelect;
                SetMouseMode(mmFrame);
            } else if (OnSelectObj) {
                OnSelectObj(this, shift, RowToMapX(p.y()), ColToMapY(p.x()));
            }
        } else if (button == Qt::RightButton) {
            if (shift & (Qt::ControlModifier | Qt::ShiftModifier)) {
                // Automatic redraw is held off while scale and centre change, then put back to
                // what it was, so that one invalidation covers both steps.
                const bool autoRedraw = AutoRedraw();
                SetAutoRedraw(false);
                ZoomByModifiers(shift);
                SetCenter(RowToMapX(p.y()), ColToMapY(p.x()));
                SetAutoRedraw(autoRedraw);
                InvalidateMap();
            } else {
                FPanStart = {p.x(), p.y()};
                FPanning = true;
            }
        }
        break;
    case mmNone:
        break;
    }
    // Fires in every mode, mmNone included, after the mode's own action.
    if (OnMapMouseDown)
        OnMapMouseDown(this, button, shift, RowToMapX(p.y()), ColToMapY(p.x()));
}

// The order is fixed: the band at the old point goes first, while FPressPoint still has the value
// it was drawn with, and the cursor point is updated before KoordChanged reads it.
void TDMMapView::HandleMove(TPoint at, Qt::KeyboardModifiers shift)
{
    const QPoint p(at.X, at.Y);
    const TPoint old = CursorPoint();
    DrawRubberBand(old.X, old.Y);
    // Ctrl carries the whole frame along. With the press point at (10, 10), a move from (50, 40)
    // to (55, 42) shifts it to (15, 12), and the frame keeps its size.
    if (FMouseMode == mmFrame && (shift & Qt::ControlModifier)) {
        FPressPoint.X += p.x() - old.X;
        FPressPoint.Y += p.y() - old.Y;
    }
    DrawRubberBand(p.x(), p.y());
    SetCursorPoint({p.x(), p.y()});
    KoordChanged();
    if (OnMapMouseMove)
        OnMapMouseMove(this, shift, RowToMapX(p.y()), ColToMapY(p.x()));
}

void TDMMapView::HandleRelease(TPoint at, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    const QPoint p(at.X, at.Y);
    // Called for any button and ahead of the pan, so the pixel still belongs to the view the user
    // released on.
    if (OnMapMouseUp)
        OnMapMouseUp(this, button, at, shift);
    if (button != Qt::RightButton || !FPanning)
        return;
    FPanning = false;
    const bool autoRedraw = AutoRedraw();
    SetAutoRedraw(false);
    // A right click that hardly moved recentres instead of panning.
    if (std::abs(p.x() - FPanStart.X) > 4 || std::abs(p.y() - FPanStart.Y) > 4) {
        // Both points are converted before the zoom, which would change what the pixels mean.
        const double releaseX = RowToMapX(p.y());
        const double releaseY = ColToMapY(p.x());
        const double startX = RowToMapX(FPanStart.Y);
        const double startY = ColToMapY(FPanStart.X);
        ZoomByModifiers(shift);
        // Shifts the view against the drag, so the map follows the pointer. With a start X of 100,
        // a release X of 130 and a top of 500, the top becomes 470, and at an unchanged scale the
        // release pixel then shows X 100.
        SetTopX(TopX() - (releaseX - startX));
        SetLeftY(LeftY() - (releaseY - startY));
    } else {
        ZoomByModifiers(shift);
        SetCenter(RowToMapX(p.y()), ColToMapY(p.x()));
    }
    SetAutoRedraw(autoRedraw);
    InvalidateMap();
}

// Qt delivers a double click in place of the second press, so the modes would miss that press
// without the call below. In mmZoomFrame the first press opens a frame and this one closes it;
// with the pointer at rest the distance is 0 and nothing is zoomed.
void TDMMapView::HandleDoubleClick(TPoint at, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    // The second press of a double click is a press as well.
    HandlePress(at, button, shift);
    if (OnMapDblClick)
        OnMapDblClick(this, FLastPress.Button, FLastPress.Shift, RowToMapX(FLastPress.At.Y),
                      ColToMapY(FLastPress.At.X));
}
