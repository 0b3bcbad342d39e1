// The program started on the demo, a building moved into the parcels layer
// through the layer chooser as the user does it, the map closed, and both
// stores read back from the files.

#include "tests/samples/DemoProgramRun.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramMain.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFiles.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/styleeditor/TLayerSetup.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<long, long>>;

// Walks the layer's own first/next cursor and turns each object into its vertex list in whole
// hundredths. A null element or another layer type gives an empty list, so a layer missing after
// the reopening fails the size checks instead of crashing the test.
std::vector<Points> Content(TMapObj* element)
{
    auto* layer = dynamic_cast<TCADPolyLayer*>(element);
    std::vector<Points> objects;
    if (!layer)
        return objects;
    for (TEditObjPtr obj = layer->FindFirstObject(); obj; obj = layer->FindNextObject())
        objects.push_back(HundredthsOf(*obj));
    return objects;
}

// Counts exact matches: the same vertices in the same order from the same start. Whole hundredths
// make == reliable here, and an object stored twice would give 2.
int CountOf(const std::vector<Points>& objects, const Points& points)
{
    int n = 0;
    for (const Points& p : objects)
        n += p == points;
    return n;
}

TEST(DemoObjectOps, AMovedBuildingIsInTheParcelsStoreAndGoneFromItsOwnAfterReopening)
{
    DemoProgramRun run;

    // Set inside the message loop and checked after the run. An ASSERT in the lambda leaves only
    // the lambda, so a step that failed early shows here as an empty list, a zero count or false.
    Points moved;
    int chooserShown = 0;
    bool closed = false;
    ProgramSteps steps;
    // The process id keeps test processes running side by side from using the same server name.
    steps.ServerName = "vorlan-demo-objectops-test-" + std::to_string(QCoreApplication::applicationPid());
    steps.MessageLoop = [&](TMapWindow& window) {
        window.resize(900, 700);
        window.show();
        window.FormActivate();
        ASSERT_NE(window.Map(), nullptr);
        auto* buildings = dynamic_cast<TCADPolyLayer*>(window.Map()->FindByName("Здания"));
        TMapObj* parcels = window.Map()->FindByName("Участки");
        ASSERT_NE(buildings, nullptr);
        ASSERT_NE(parcels, nullptr);

        // The first building, under edit as a pick puts it.
        TEditObjPtr building = buildings->FindFirstObject();
        ASSERT_NE(building, nullptr);
        // The vertices are taken before the object is handed over, since the local pointer is
        // moved from two lines below.
        moved = HundredthsOf(*building);
        building->SetView(window.DMMapView);
        window.SetEditObj(std::move(building));

        // The user picks the parcels layer in the chooser and confirms.
        QTimer answer;
        // The chooser is modal, so the call that opens it does not return until it is answered;
        // the answer has to come from a timer started beforehand. Ticks that find no chooser on
        // top do nothing, and the count shows that it was answered exactly once.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* chooser = dynamic_cast<TLayerSetup*>(QApplication::activeModalWidget())) {
                ++chooserShown;
                AnswerLayerChooser(*chooser, parcels);
            }
        });
        answer.start(5);
        window.MoveObjectToLayer(false);
        answer.stop();
        window.WaitForDrawEnd();
        closed = window.CloseMap();
    };
    run.Run(steps);
    EXPECT_EQ(chooserShown, 1);
    EXPECT_TRUE(closed);
    // Without vertices to look for, the counts below would prove nothing.
    ASSERT_FALSE(moved.empty());

    // The map read back as the program opens it.
    {
        TMap& map = run.Reopen();
        const std::vector<Points> buildings = Content(map.FindByName("Здания"));
        const std::vector<Points> parcels = Content(map.FindByName("Участки"));
        // Sizes and matches are needed together: a copy instead of a move would leave the
        // buildings at DEMO_BUILDINGS, while a wrong object moved would pass the sizes but fail
        // the matches.
        EXPECT_EQ(buildings.size(), size_t(DEMO_BUILDINGS - 1));
        EXPECT_EQ(CountOf(buildings, moved), 0);
        EXPECT_EQ(parcels.size(), size_t(DEMO_PARCELS + 1));
        EXPECT_EQ(CountOf(parcels, moved), 1);
    }
}

} // namespace
