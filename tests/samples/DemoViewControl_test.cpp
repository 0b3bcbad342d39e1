// The program started on the demo and driven as the user drives it: the
// plan buttons and view commands zoom, the right button pans, "Назад" steps
// back through the views drawn, and the map's remembered views bring a view
// back. After every step the view's scale and centre are checked, and the
// picture on screen against the one before.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramMain.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFiles.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapViewPoint2.h"
#include "mapmodel/map/TViewPointList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// The demo opens on its whole plan: the middle of the square at the scale
// of its overall view (the view scale is the denominator / 1000).
constexpr double START_X = DEMO_SOUTH_X + DEMO_SIDE / 2;
constexpr double START_Y = DEMO_WEST_Y + DEMO_SIDE / 2;
constexpr double START_SCALE = DEMO_OVERALL_SCALE / 1000;
// Centres are compared to a thousandth of a millimetre on the ground.
constexpr double CENTRE_TOLERANCE = 1e-6;

class DemoView : public ::testing::Test {
protected:
    ~DemoView() override
    {
        Switches() = Saved;
        ClearTableFieldCache();
    }

    // Starts the program on the demo settings, logs the demo user on, lets
    // `drive` work the window once the start map is drawn, and ends the
    // program. The window is 900 × 700 unless `firstSize` keeps the size
    // the program gives it.
    void RunOnDemo(const std::function<void(TMapWindow&)>& drive, bool firstSize = false)
    {
        SetProgramFileName(Dir.File("vorlan"));
        WriteDemoSettings(Files, Dir.File("vorlan.ini"));
        ScriptedLogOn dialog({{DEMO_LOGIN, DEMO_PASSWORD}});
        ProgramSteps steps;
        steps.ServerName = "vorlan-demo-view-test-" + std::to_string(QCoreApplication::applicationPid());
        steps.MessageLoop = [&](TMapWindow& window) {
            if (!firstSize)
                window.resize(900, 700);
            window.show();
            window.FormActivate();
            ASSERT_NE(window.Map(), nullptr);
            drive(window);
        };
        RunProgram(steps);
        ReleaseProgramState();
        StyleFiles().Clear();
        for (const RecordingUi::Message& m : Ui.Messages)
            ADD_FAILURE() << m.Text;
    }

    static TDMMapView& View(TMapWindow& window) { return *window.DMMapView; }

    // Lets the queued redraw of the view run and takes the picture the view
    // then shows. A paint of a stale picture only queues the redraw: paint
    // once, let it run, then take the picture.
    static QImage Shot(TMapWindow& window)
    {
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            window.WaitForDrawEnd();
            if (round == 0)
                View(window).grab();
        }
        return View(window).grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static void ExpectView(TMapWindow& window, double x, double y, double scale, const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_NEAR(View(window).GetCenterX(), x, CENTRE_TOLERANCE);
        EXPECT_NEAR(View(window).GetCenterY(), y, CENTRE_TOLERANCE);
        EXPECT_DOUBLE_EQ(View(window).GetScale(), scale);
    }

    // Share of the pixels of `a` that `b` shows `shift` pixels further on,
    // over the part of `a` whose moved place lies inside `b`. Channels may
    // differ a little: sheets and smoothed edges are resampled when the
    // picture moves by a fraction of a sheet pixel.
    static double Matching(const QImage& a, const QImage& b, QPoint shift = {})
    {
        constexpr int CHANNEL_TOLERANCE = 40;
        int compared = 0;
        int equal = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QPoint moved(x + shift.x(), y + shift.y());
                if (!b.rect().contains(moved))
                    continue;
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(moved);
                ++compared;
                equal += std::abs(qRed(p) - qRed(q)) <= CHANNEL_TOLERANCE &&
                         std::abs(qGreen(p) - qGreen(q)) <= CHANNEL_TOLERANCE &&
                         std::abs(qBlue(p) - qBlue(q)) <= CHANNEL_TOLERANCE;
            }
        }
        return compared ? double(equal) / compared : 0;
    }

    static int WhitePixels(const QImage& image)
    {
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += image.pixel(x, y) == qRgb(255, 255, 255);
        return white;
    }

    // A right-button drag over the map view from one pixel to another.
    static void RightDrag(TMapWindow& window, QPoint from, QPoint to)
    {
        TDMMapView& view = View(window);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), view.mapToGlobal(QPointF(from)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), view.mapToGlobal(QPointF(to)), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &release);
    }

    TempDir Dir;
    DemoFiles Files = WriteDemoMap(Dir.Path());
    MapSwitches Saved = Switches();
    RecordingUi Ui;
};

// Pictures of one view agree almost everywhere; pictures of different views
// of the demo differ over much of the screen.
constexpr double SAME_PICTURE = 0.99;
constexpr double OTHER_PICTURE = 0.9;

TEST_F(DemoView, ZoomPanAndStepBackThroughTheViewsDrawn)
{
    RunOnDemo([&](TMapWindow& window) {
        const QImage whole = Shot(window);
        ExpectView(window, START_X, START_Y, START_SCALE, "start");
        ASSERT_FALSE(whole.isNull());

        window.btPlusPlan->click();
        const QImage zoomedIn = Shot(window);
        ExpectView(window, START_X, START_Y, START_SCALE / 2, "plus button");
        EXPECT_LT(Matching(whole, zoomedIn), OTHER_PICTURE);

        window.acViewDown->trigger();
        EXPECT_GT(Matching(whole, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE, "zoom-out command");

        // Farther out the plan covers less of the screen.
        window.btMinusPlan->click();
        const QImage zoomedOut = Shot(window);
        ExpectView(window, START_X, START_Y, START_SCALE * 2, "minus button");
        EXPECT_GT(WhitePixels(zoomedOut), WhitePixels(whole));

        window.btAllPlan->click();
        EXPECT_GT(Matching(whole, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE, "whole plan");

        // The map follows the mouse: 120 pixels right and 80 down moves the
        // centre west and north by as many pixels on the ground.
        const double unitsPerPixel = View(window).UnitsPerPixel();
        const QPoint from(View(window).width() / 2, View(window).height() / 2);
        const QPoint shift(120, 80);
        RightDrag(window, from, from + shift);
        const QImage panned = Shot(window);
        ExpectView(window, START_X + shift.y() * unitsPerPixel, START_Y - shift.x() * unitsPerPixel, START_SCALE,
                   "right-button pan");
        EXPECT_GT(Matching(whole, panned, shift), 0.97);
        EXPECT_LT(Matching(whole, panned), OTHER_PICTURE);

        // Back: the whole plan, then the view zoomed out before it, then
        // the whole plan and the zoomed-in view of the first steps.
        window.acUndoView->trigger();
        EXPECT_GT(Matching(whole, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE, "back to the whole plan");
        window.sbUndoView->click();
        EXPECT_GT(Matching(zoomedOut, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE * 2, "back to the zoomed-out view");
        window.ViewBack();
        EXPECT_GT(Matching(whole, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE, "back past the zoom-out");
        window.ViewBack();
        EXPECT_GT(Matching(zoomedIn, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE / 2, "back to the zoomed-in view");
        // The view the program opened on is the oldest: back stops there.
        window.ViewBack();
        EXPECT_GT(Matching(whole, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE, "back to the start");
        window.ViewBack();
        EXPECT_GT(Matching(whole, Shot(window)), SAME_PICTURE);
        ExpectView(window, START_X, START_Y, START_SCALE, "nothing older");
    });
}

TEST_F(DemoView, RememberedViewComesBackAndIsSavedWithTheMap)
{
    const double keptX = DEMO_SOUTH_X + 110;
    const double keptY = DEMO_WEST_Y + 380;
    RunOnDemo([&](TMapWindow& window) {
        Shot(window);
        window.btPlusPlan->click();
        window.CenterMap(keptX, keptY);
        const QImage kept = Shot(window);
        ExpectView(window, keptX, keptY, START_SCALE / 2, "the view to keep");
        // As the views were when the map was last saved.
        window.Map()->Views().SetModified(false);
        ASSERT_FALSE(window.Map()->IsModified());

        // "Запомнить" 3 on the view-point menu.
        window.miRememberView[3]->trigger();
        EXPECT_TRUE(window.Map()->IsModified());
        EXPECT_TRUE(window.miRememberView[3]->isChecked());
        EXPECT_TRUE(window.miGoToView[3]->isChecked());
        EXPECT_FALSE(window.miGoToView[4]->isChecked());

        window.btMinusPlan->click();
        window.btAllPlan->click();
        const QImage away = Shot(window);
        ExpectView(window, START_X, START_Y, START_SCALE, "moved away");
        EXPECT_LT(Matching(kept, away), OTHER_PICTURE);

        // A view never remembered leads nowhere.
        window.miGoToView[4]->trigger();
        Shot(window);
        ExpectView(window, START_X, START_Y, START_SCALE, "view 4 is empty");

        // "Перейти" 3.
        window.miGoToView[3]->trigger();
        EXPECT_GT(Matching(kept, Shot(window)), SAME_PICTURE);
        ExpectView(window, keptX, keptY, START_SCALE / 2, "view 3 again");

        // Closing the program saves the map with its remembered views.
        window.close();
        EXPECT_EQ(window.Map(), nullptr);
    });

    // The views are read with the map; its layers need nothing the program
    // set up.
    Switches() = Saved;
    TMap map;
    map.LoadFromFile(Files.Map);
    const TMapViewPoint2& view = map.Views().View(3);
    EXPECT_EQ(view.Valid & 1, 1);
    EXPECT_NEAR(view.X, keptX, CENTRE_TOLERANCE);
    EXPECT_NEAR(view.Y, keptY, CENTRE_TOLERANCE);
    EXPECT_DOUBLE_EQ(view.Scale, START_SCALE / 2);
    EXPECT_EQ(map.Views().View(4).Valid & 1, 0);
}

// The program's window at its first size shows the whole square of the plan
// at the start and after "Весь план".
TEST_F(DemoView, TheOverallViewShowsTheWholePlanInTheWindowAtItsFirstSize)
{
    RunOnDemo(
        [&](TMapWindow& window) {
            const auto expectWholePlan = [&](const char* step) {
                SCOPED_TRACE(step);
                Shot(window);
                const MapViewState::Frame& frame = View(window).VisibleFrame();
                EXPECT_GE(frame.TopX, DEMO_SOUTH_X + DEMO_SIDE);
                EXPECT_LE(frame.BottomX, DEMO_SOUTH_X);
                EXPECT_LE(frame.LeftY, DEMO_WEST_Y);
                EXPECT_GE(frame.RightY, DEMO_WEST_Y + DEMO_SIDE);
            };
            expectWholePlan("start");
            window.btPlusPlan->click();
            window.btAllPlan->click();
            expectWholePlan("whole plan");
        },
        true);
}

} // namespace
