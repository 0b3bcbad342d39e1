#include "mapmodel/ui/TDMMapView.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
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

TEST_F(MapViewFixture, EventsRunBetweenLayersButMouseIgnored)
{
    // The draw handler lets events run between layers, as the map does.
    UiHooks hooks;
    hooks.ProcessMessages = [] { QApplication::processEvents(); };
    UiHooks old = InstallUiHooks(hooks);
    DrawHook = [&](Canvas&) {
        Move(10, 10);
        Press(Qt::RightButton, 10, 10);
        ProcessMessages();
        View->update();
        ProcessMessages();
        EXPECT_TRUE(View->Drawing());
    };
    View->InvalidateMap();
    Settle();
    InstallUiHooks(old);
    EXPECT_EQ(Draws.size(), 1u);
    EXPECT_FALSE(View->Panning());
    EXPECT_EQ(View->CursorPoint(), (TPoint{0, 0}));
    EXPECT_FALSE(View->Drawing());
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

TEST_F(MapViewFixture, WithoutBitmapExposedAreaRedrawn)
{
    View->SetUseBitmap(false);
    View->update(QRect(10, 20, 30, 40));
    Settle();
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_EQ(Draws[0].X1, 9);
    EXPECT_EQ(Draws[0].Y1, 19);
    EXPECT_EQ(Draws[0].X2, 41);
    EXPECT_EQ(Draws[0].Y2, 61);
    EXPECT_DOUBLE_EQ(Draws[0].Frame.TopX, 1131);
    EXPECT_DOUBLE_EQ(Draws[0].Frame.LeftY, 1809);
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

} // namespace
