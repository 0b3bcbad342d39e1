#include "mapmodel/ui/TDMMapView.h"

#include "mapmodel/map/MapDrawState.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DrawCall {
    TRectDouble Frame;
    int X1, Y1, X2, Y2;
    double ViewScale;
};

// A shown 400 × 300 view at 1:1000 centred on (1000, 2000), with its three
// labels, drawing into its back buffer; every draw is recorded.
class MapViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        View = std::make_unique<TDMMapView>();
        View->resize(400, 300);
        View->SetLabelX(&LabelX);
        View->SetLabelY(&LabelY);
        View->SetLabelScale(&LabelScale);
        View->SetUseBitmap(true);
        View->SetCenter(1000, 2000);
        View->OnMapDraw = [this](TDMMapView*, const TRectDouble& frame, int x1, int y1, int x2, int y2,
                                 double viewScale, Canvas& canvas) {
            Draws.push_back({frame, x1, y1, x2, y2, viewScale});
            if (DrawHook)
                DrawHook(canvas);
        };
        View->OnScaleChange = [this](TDMMapView*, double scale) { ScaleEvents.push_back(scale); };
        View->OnKoordChange = [this](TDMMapView*, double x, double y) {
            KoordX = x;
            KoordY = y;
        };
        View->show();
        View->SetAutoRedraw(true);
        View->InvalidateMap();
        Settle();
        Draws.clear();
    }

    // Lets queued paints and redraws run until the view is idle.
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers shift = {})
    {
        const QPointF at(x, y);
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton
                                                                                                : button;
        QMouseEvent event(type, at, View->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          shift);
        QApplication::sendEvent(View.get(), &event);
    }
    void Move(int x, int y, Qt::KeyboardModifiers shift = {}) { Mouse(QEvent::MouseMove, Qt::NoButton, x, y, shift); }
    void Press(Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers shift = {})
    {
        Mouse(QEvent::MouseButtonPress, b, x, y, shift);
    }
    void Release(Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers shift = {})
    {
        Mouse(QEvent::MouseButtonRelease, b, x, y, shift);
    }

    QLabel LabelX;
    QLabel LabelY;
    QLabel LabelScale;
    std::unique_ptr<TDMMapView> View;
    std::vector<DrawCall> Draws;
    std::vector<double> ScaleEvents;
    std::function<void(Canvas&)> DrawHook;
    double KoordX = 0;
    double KoordY = 0;
};

TEST_F(MapViewFixture, DrawsWholeViewIntoBackBuffer)
{
    DrawHook = [](Canvas& canvas) {
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::CreateSolid(0x0000FF));
        canvas.Rectangle(100, 100, 111, 111);
    };
    View->SetBackColor(0x00FF00);
    View->InvalidateMap();
    Settle();
    ASSERT_EQ(Draws.size(), 1u);
    const DrawCall& d = Draws[0];
    // The client area grown by a pixel on every side.
    EXPECT_EQ(d.X1, -1);
    EXPECT_EQ(d.Y1, -1);
    EXPECT_EQ(d.X2, 401);
    EXPECT_EQ(d.Y2, 301);
    EXPECT_DOUBLE_EQ(d.Frame.TopX, 1151);
    EXPECT_DOUBLE_EQ(d.Frame.BottomX, 849);
    EXPECT_DOUBLE_EQ(d.Frame.LeftY, 1799);
    EXPECT_DOUBLE_EQ(d.Frame.RightY, 2201);
    EXPECT_DOUBLE_EQ(d.ViewScale, 1000);
    EXPECT_FALSE(View->BackBitmapStale());
    const QImage& image = View->BackBitmap();
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixel(105, 105), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(200, 50), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 150), qRgb(0, 0, 0)); // border
    EXPECT_EQ(image.pixel(399, 299), qRgb(0, 0, 0));
}

TEST_F(MapViewFixture, RightDragPansAndLabelsFollow)
{
    Move(100, 100);
    Press(Qt::RightButton, 100, 100);
    Move(150, 120);
    EXPECT_TRUE(View->Panning());
    Release(Qt::RightButton, 150, 120);
    Settle();
    EXPECT_FALSE(View->Panning());
    // The map moved with the pointer: 20 rows down, 50 columns right.
    EXPECT_DOUBLE_EQ(View->TopX(), 1170);
    EXPECT_DOUBLE_EQ(View->LeftY(), 1750);
    EXPECT_EQ(Draws.size(), 1u);
    EXPECT_EQ(LabelX.text().toStdString(), "    1 050.00");
    EXPECT_EQ(LabelY.text().toStdString(), "    1 900.00");
    EXPECT_DOUBLE_EQ(KoordX, 1050);
    EXPECT_DOUBLE_EQ(KoordY, 1900);
}

TEST_F(MapViewFixture, ShortRightDragRecentres)
{
    Move(100, 100);
    Press(Qt::RightButton, 100, 100);
    Release(Qt::RightButton, 103, 100);
    Settle();
    EXPECT_DOUBLE_EQ(View->GetCenterX(), 1050);
    EXPECT_DOUBLE_EQ(View->GetCenterY(), 1903);
    EXPECT_DOUBLE_EQ(View->GetScale(), 1);
}

TEST_F(MapViewFixture, LeftFrameZoomsAndScaleLabelReads500)
{
    Move(100, 50);
    Press(Qt::LeftButton, 100, 50);
    EXPECT_EQ(View->MouseMode(), mmFrame);
    Release(Qt::LeftButton, 100, 50);
    Move(300, 200);
    Press(Qt::LeftButton, 300, 200);
    Settle();
    EXPECT_EQ(View->MouseMode(), mmZoomFrame);
    // X 950..1100 and Y 1900..2100 fill the 400 × 300 view at 1:500.
    EXPECT_DOUBLE_EQ(View->GetScale(), 0.5);
    EXPECT_DOUBLE_EQ(View->TopX(), 1100);
    EXPECT_DOUBLE_EQ(View->LeftY(), 1900);
    EXPECT_EQ(LabelScale.text().toStdString(), "1:500");
    ASSERT_EQ(ScaleEvents.size(), 1u);
    EXPECT_DOUBLE_EQ(ScaleEvents[0], 0.5);
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_DOUBLE_EQ(Draws[0].ViewScale, 500);
    EXPECT_EQ(View->MapLenToPixels(10), 20);
}

TEST_F(MapViewFixture, SmallFrameIgnored)
{
    Move(100, 50);
    Press(Qt::LeftButton, 100, 50);
    Move(106, 54);
    Press(Qt::LeftButton, 106, 54);
    Settle();
    EXPECT_EQ(View->MouseMode(), mmZoomFrame);
    EXPECT_DOUBLE_EQ(View->GetScale(), 1);
    EXPECT_DOUBLE_EQ(View->TopX(), 1150);
    EXPECT_TRUE(Draws.empty());
}

TEST_F(MapViewFixture, ModifiedRightClickZoomsOnPoint)
{
    View->SetMouseMode(mmSelect);
    Press(Qt::RightButton, 300, 150, Qt::ControlModifier);
    Settle();
    // Halved scale, then centred on the map point now under the pixel.
    EXPECT_DOUBLE_EQ(View->GetScale(), 0.5);
    EXPECT_DOUBLE_EQ(View->GetCenterX(), 1000);
    EXPECT_DOUBLE_EQ(View->GetCenterY(), 2050);
    EXPECT_EQ(LabelScale.text().toStdString(), "1:500");
    Press(Qt::RightButton, 200, 150, Qt::ShiftModifier);
    Settle();
    EXPECT_DOUBLE_EQ(View->GetScale(), 1);
    EXPECT_EQ(LabelScale.text().toStdString(), "1:1 000");
}

TEST_F(MapViewFixture, SelectModeReportsObjectsAndGroups)
{
    std::vector<std::pair<double, double>> picks;
    std::vector<TMinMax> groups;
    View->OnSelectObj = [&](TDMMapView*, Qt::KeyboardModifiers, double x, double y) { picks.push_back({x, y}); };
    View->OnSelectGroup = [&](TDMMapView*, Qt::KeyboardModifiers, const TMinMax& f) { groups.push_back(f); };
    View->SetMouseMode(mmSelect);
    Move(10, 20);
    Press(Qt::LeftButton, 10, 20);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_DOUBLE_EQ(picks[0].first, 1130);
    EXPECT_DOUBLE_EQ(picks[0].second, 1810);

    Press(Qt::LeftButton, 10, 20, Qt::ShiftModifier);
    EXPECT_EQ(View->MouseMode(), mmFrame);
    Move(60, 80);
    Press(Qt::LeftButton, 60, 80);
    EXPECT_EQ(View->MouseMode(), mmSelect);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_DOUBLE_EQ(groups[0].MaxX, 1130);
    EXPECT_DOUBLE_EQ(groups[0].MinX, 1070);
    EXPECT_DOUBLE_EQ(groups[0].MaxY, 1860);
    EXPECT_DOUBLE_EQ(groups[0].MinY, 1810);
}

TEST_F(MapViewFixture, ScaleSetWhileDrawingAppliedOnceAfterwards)
{
    bool asked = false;
    DrawHook = [&](Canvas&) {
        if (!asked) {
            asked = true;
            View->SetScale(0.5);
            EXPECT_DOUBLE_EQ(View->GetScale(), 1);
        }
    };
    View->InvalidateMap();
    Settle();
    ASSERT_EQ(Draws.size(), 2u);
    EXPECT_DOUBLE_EQ(Draws[0].ViewScale, 1000);
    EXPECT_DOUBLE_EQ(Draws[1].ViewScale, 500);
    EXPECT_DOUBLE_EQ(View->GetCenterX(), 1000);
    EXPECT_DOUBLE_EQ(View->GetCenterY(), 2000);
    EXPECT_EQ(ScaleEvents, std::vector<double>{0.5});
    EXPECT_EQ(LabelScale.text().toStdString(), "1:500");
}

TEST_F(MapViewFixture, FailingDrawLeavesViewDrawing)
{
    DrawHook = [](Canvas&) { throw EReadError("Ошибка чтения"); };
    View->InvalidateMap();
    EXPECT_THROW(View->RedrawMap(), EReadError);
    EXPECT_FALSE(View->Drawing());
    DrawHook = nullptr;
    View->InvalidateMap();
    Settle();
    EXPECT_EQ(Draws.size(), 2u);
    EXPECT_FALSE(View->BackBitmapStale());
}

TEST_F(MapViewFixture, RubberBandDrawnTwiceIsGone)
{
    View->SetRubberBandShown(true);
    const QImage before = View->grab().toImage();
    View->DrawRubberBand(50, 60);
    const QImage once = View->grab().toImage();
    View->DrawRubberBand(50, 60);
    const QImage twice = View->grab().toImage();
    EXPECT_NE(once.pixel(50, 200), before.pixel(50, 200)); // the vertical line of the cross
    EXPECT_NE(once.pixel(300, 60), before.pixel(300, 60)); // the horizontal one
    EXPECT_EQ(twice, before);
    // The band follows the mouse: one cross remains, at the cursor.
    Move(70, 80);
    Move(90, 100);
    const QImage moved = View->grab().toImage();
    EXPECT_EQ(moved.pixel(70, 200), before.pixel(70, 200));
    EXPECT_NE(moved.pixel(90, 200), before.pixel(90, 200));
}

TEST_F(MapViewFixture, FrameBandDrawnInNotXor)
{
    View->SetRubberBandShown(true);
    Move(100, 100);
    Press(Qt::LeftButton, 100, 100);
    Move(140, 130);
    const QImage image = View->grab().toImage();
    // Not-xor over white paper gives the brush colour itself: 0xFFFF00 is
    // cyan in blue-green-red order.
    EXPECT_EQ(image.pixel(120, 115), qRgb(0, 255, 255));
    EXPECT_EQ(image.pixel(160, 115), qRgb(255, 255, 255));
}

TEST_F(MapViewFixture, CenterCrossOverMap)
{
    View->CenterCross().Shown = true;
    const QImage image = View->grab().toImage();
    EXPECT_EQ(image.pixel(205, 150), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(200, 145), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(220, 160), qRgb(255, 255, 255));
    EXPECT_EQ(View->BackBitmap().pixel(205, 150), qRgb(255, 255, 255));
}

TEST_F(MapViewFixture, DoubleClickReportsLastPress)
{
    int clicks = 0;
    View->SetMouseMode(mmNone);
    View->OnMapDblClick = [&](TDMMapView*, Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
        ++clicks;
        EXPECT_EQ(button, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(x, 1140);
        EXPECT_DOUBLE_EQ(y, 1820);
    };
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 20, 10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MapViewFixture, FreedLabelForgotten)
{
    auto label = std::make_unique<QLabel>();
    View->SetLabelX(label.get());
    label.reset();
    EXPECT_EQ(View->LabelX(), nullptr);
    Move(5, 5);
    EXPECT_EQ(LabelY.text().toStdString(), "    1 805.00");
}

// Overlay changes, exposes and mouse moves show the kept map picture; only
// an invalidated map, a changed view or a changed size draws it again, with
// the buffer flag on or off.
TEST_F(MapViewFixture, OverlayChangesNeverRedrawTheMap)
{
    DrawHook = [](Canvas& canvas) {
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::CreateSolid(0x0000FF));
        canvas.Rectangle(100, 100, 111, 111);
    };
    bool marked = false;
    View->OnPaintOverlay = [&](Canvas& canvas) {
        if (!marked)
            return;
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::CreateSolid(0xFF0000));
        canvas.Rectangle(200, 200, 211, 211);
    };
    View->SetRubberBandShown(true);
    for (const bool useBitmap : {false, true}) {
        SCOPED_TRACE(useBitmap ? "UseBitmap" : "no UseBitmap");
        View->SetUseBitmap(useBitmap);
        View->InvalidateMap();
        Settle();
        Draws.clear();

        marked = true;
        View->update();
        Settle();
        Move(50, 60);
        Move(70, 80);
        View->SetMouseMode(mmPrintFrame);
        View->SetMouseMode(mmZoomFrame);
        View->CenterCross().Shown = true;
        View->update(QRect(10, 20, 30, 40));
        View->repaint();
        Settle();
        const QImage shown = View->grab().toImage();
        EXPECT_TRUE(Draws.empty());
        EXPECT_EQ(shown.pixel(105, 105), qRgb(255, 0, 0)); // the map
        EXPECT_EQ(shown.pixel(205, 205), qRgb(0, 0, 255)); // the overlay
        EXPECT_EQ(View->BackBitmap().pixel(205, 205), qRgb(255, 255, 255));

        marked = false;
        View->CenterCross().Shown = false;
        View->update();
        Settle();
        EXPECT_TRUE(Draws.empty());
        EXPECT_EQ(View->grab().toImage().pixel(205, 205), qRgb(255, 255, 255));

        // The data changed: the whole client is drawn once.
        View->InvalidateMap();
        View->update();
        Settle();
        ASSERT_EQ(Draws.size(), 1u);
        EXPECT_EQ(Draws[0].X1, -1);
        EXPECT_EQ(Draws[0].Y1, -1);
        EXPECT_EQ(Draws[0].X2, 401);
        EXPECT_EQ(Draws[0].Y2, 301);
    }
}

// A view changed while AutoRedraw was off (as the print preview sets its
// centre and scale) or a new size makes the picture stale without an
// invalidation; the next paint draws it once, when AutoRedraw is on.
TEST_F(MapViewFixture, ChangedViewOrSizeDrawnAtTheNextPaint)
{
    View->SetUseBitmap(false);
    View->SetAutoRedraw(false);
    View->SetCenter(1100, 2100);
    View->update();
    Settle();
    EXPECT_TRUE(Draws.empty());
    EXPECT_TRUE(View->BackBitmapStale());
    View->SetAutoRedraw(true);
    View->update();
    Settle();
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_DOUBLE_EQ(Draws[0].Frame.TopX, 1251);
    EXPECT_DOUBLE_EQ(Draws[0].Frame.LeftY, 1899);
    EXPECT_FALSE(View->BackBitmapStale());

    View->resize(200, 100);
    Settle();
    ASSERT_EQ(Draws.size(), 2u);
    EXPECT_EQ(Draws[1].X2, 201);
    EXPECT_EQ(Draws[1].Y2, 101);
    EXPECT_EQ(View->BackBitmap().size(), QSize(200, 100));
}

// A map of LAYERS layers drawn one after another that lets events run
// between them, as the map does on screen, and ends at the stop request.
// What the view hands on of the mouse is logged with whether it came while
// the map was drawing.
class SlowDrawFixture : public MapViewFixture {
protected:
    static constexpr int LAYERS = 20;

    void SetUp() override
    {
        MapViewFixture::SetUp();
        UiHooks hooks;
        hooks.ProcessMessages = [] { QApplication::processEvents(); };
        OldHooks = InstallUiHooks(hooks);
        View->SetUseBitmap(false);
        View->SetMouseMode(mmSelect);
        DrawHook = [this](Canvas&) { SlowDraw(); };
        View->OnMapMouseDown = [this](TDMMapView*, Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
            Logged(button == Qt::LeftButton ? "down L" : "down R");
            if (OnDown)
                OnDown();
        };
        View->OnMapMouseUp = [this](TDMMapView*, Qt::MouseButton button, TPoint, Qt::KeyboardModifiers) {
            Logged(button == Qt::LeftButton ? "up L" : "up R");
        };
        View->OnMapMouseMove = [this](TDMMapView*, Qt::KeyboardModifiers, double, double) { Logged("move"); };
        View->OnSelectObj = [this](TDMMapView*, Qt::KeyboardModifiers, double x, double y) {
            Picks.push_back({x, y});
        };
    }

    void TearDown() override
    {
        InstallUiHooks(OldHooks);
        StopRequest() = false;
    }

    void SlowDraw()
    {
        ++Depth;
        MaxDepth = std::max(MaxDepth, Depth);
        StopRequest() = false;
        int drawn = 0;
        while (drawn < LAYERS) {
            ++drawn;
            if (drawn == 1 && DuringDraw) {
                auto once = std::move(DuringDraw);
                DuringDraw = nullptr;
                once();
            }
            ProcessMessages();
            if (StopRequest())
                break;
        }
        LayersDrawn.push_back(drawn);
        --Depth;
    }

    void Logged(const std::string& what)
    {
        Log.push_back(what);
        if (View->Drawing())
            HandledWhileDrawing = true;
    }

    // Queued as the window system delivers it: it reaches the view when
    // the draw lets events run.
    void Post(QEvent::Type type, Qt::MouseButton button, int x, int y)
    {
        const QPointF at(x, y);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ? Qt::MouseButtons(button)
                                                                                     : Qt::NoButton;
        QCoreApplication::postEvent(View.get(), new QMouseEvent(type, at, View->mapToGlobal(at),
                                                                type == QEvent::MouseMove ? Qt::NoButton : button,
                                                                held, Qt::NoModifier));
    }

    UiHooks OldHooks;
    std::function<void()> DuringDraw;
    std::function<void()> OnDown;
    std::vector<int> LayersDrawn;
    std::vector<std::string> Log;
    std::vector<std::pair<double, double>> Picks;
    bool HandledWhileDrawing = false;
    int Depth = 0;
    int MaxDepth = 0;
};

// A right-drag pan and a click made while the map draws: the press stops
// the draw, every action is handled in order once the draw has ended (none
// inside it), and the map is drawn again for the new view.
TEST_F(SlowDrawFixture, InputDuringTheDrawIsHandledInOrderAfterIt)
{
    DuringDraw = [this] {
        Post(QEvent::MouseMove, Qt::NoButton, 100, 100);
        Post(QEvent::MouseButtonPress, Qt::RightButton, 100, 100);
        Post(QEvent::MouseMove, Qt::NoButton, 120, 110);
        Post(QEvent::MouseMove, Qt::NoButton, 150, 120);
        Post(QEvent::MouseButtonRelease, Qt::RightButton, 150, 120);
        Post(QEvent::MouseButtonPress, Qt::LeftButton, 300, 200);
        Post(QEvent::MouseButtonRelease, Qt::LeftButton, 300, 200);
    };
    // A handler that lets events run meets the next press neither inside a
    // draw nor ahead of the actions before it.
    bool first = true;
    OnDown = [&] {
        if (!first)
            return;
        first = false;
        Post(QEvent::MouseMove, Qt::NoButton, 10, 10);
        ProcessMessages();
    };
    View->InvalidateMap();
    Settle();

    EXPECT_FALSE(HandledWhileDrawing);
    EXPECT_EQ(MaxDepth, 1);
    const std::vector<std::string> expected{"move", "down R", "move", "up R", "down L", "up L", "move"};
    EXPECT_EQ(Log, expected);
    // The pan moved the map with the pointer: 20 rows down, 50 columns right.
    EXPECT_DOUBLE_EQ(View->TopX(), 1170);
    EXPECT_DOUBLE_EQ(View->LeftY(), 1750);
    // The click names the map point it was made on, before the pan.
    ASSERT_EQ(Picks.size(), 1u);
    EXPECT_DOUBLE_EQ(Picks[0].first, 950);
    EXPECT_DOUBLE_EQ(Picks[0].second, 2100);
    // Stopped after its first layer, then drawn whole for the new view.
    ASSERT_GE(LayersDrawn.size(), 2u);
    EXPECT_EQ(LayersDrawn.front(), 1);
    EXPECT_EQ(LayersDrawn.back(), LAYERS);
    EXPECT_DOUBLE_EQ(Draws.back().Frame.TopX, 1171);
    EXPECT_FALSE(View->BackBitmapStale());
    EXPECT_FALSE(View->Panning());
    EXPECT_FALSE(StopRequest());
}

// Only a press (a double click is one) stops the draw; moves and releases
// wait for its end. A draw stopped for a press is done again even when the
// press changes nothing.
TEST_F(SlowDrawFixture, OnlyAPressStopsTheDraw)
{
    struct Case {
        QEvent::Type Type;
        Qt::MouseButton Button;
        bool Stops;
        std::vector<std::string> Log;
    };
    const std::vector<Case> cases{
        {QEvent::MouseMove, Qt::NoButton, false, {"move"}},
        {QEvent::MouseButtonRelease, Qt::LeftButton, false, {"up L"}},
        {QEvent::MouseButtonPress, Qt::LeftButton, true, {"down L"}},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, true, {"down L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Type));
        Log.clear();
        LayersDrawn.clear();
        Draws.clear();
        DuringDraw = [&] { Post(c.Type, c.Button, 30, 40); };
        View->InvalidateMap();
        Settle();
        EXPECT_EQ(Log, c.Log);
        EXPECT_FALSE(HandledWhileDrawing);
        const std::vector<int> layers = c.Stops ? std::vector<int>{1, LAYERS} : std::vector<int>{LAYERS};
        EXPECT_EQ(LayersDrawn, layers);
        EXPECT_EQ(View->CursorPoint(), (TPoint{30, 40}));
        EXPECT_FALSE(View->BackBitmapStale());
    }
}

// A view asked for while the map draws is made current before the click
// made meanwhile is handled; the click still names the map point it was made
// on, not the one under its pixel in the new view.
TEST_F(SlowDrawFixture, ClickKeepsItsMapPointWhenTheViewChangesMeanwhile)
{
    DuringDraw = [this] {
        View->SetScale(0.5);
        Post(QEvent::MouseButtonPress, Qt::LeftButton, 300, 200);
        Post(QEvent::MouseButtonRelease, Qt::LeftButton, 300, 200);
    };
    View->InvalidateMap();
    Settle();
    EXPECT_DOUBLE_EQ(View->GetScale(), 0.5);
    ASSERT_EQ(Picks.size(), 1u);
    EXPECT_DOUBLE_EQ(Picks[0].first, 950);
    EXPECT_DOUBLE_EQ(Picks[0].second, 2100);
    EXPECT_EQ(Log, (std::vector<std::string>{"down L", "up L"}));
    ASSERT_GE(Draws.size(), 2u);
    EXPECT_DOUBLE_EQ(Draws.back().ViewScale, 500);
}

} // namespace
