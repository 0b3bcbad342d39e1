// The program started on the demo, a strip built along a street axis
// through the dialog as the user does it (preview on, centred, the strip
// rather than its outline), stored in the parcels layer, the map closed and
// the store read back from its file.

#include "tests/samples/DemoProgramRun.h"

#include "app/mainwindow/TMapWindow.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "tools/objecttools/TCntPoly.h"
#include "tools/styleeditor/TLayerSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<long, long>>;

// The strip `width` wide centred on the segment p -> q: the right side
// forward, the left side back.
Points CentredStrip(double px, double py, double qx, double qy, double width)
{
    const double length = std::hypot(qx - px, qy - py);
    // To the right of the direction (X north, Y east).
    const double rx = -(qy - py) / length * width / 2;
    const double ry = (qx - px) / length * width / 2;
    auto at = [](double x, double y) { return std::pair<long, long>(std::lround(x * 100), std::lround(y * 100)); };
    return {at(px + rx, py + ry), at(qx + rx, qy + ry), at(qx - rx, qy - ry), at(px - rx, py - ry)};
}

TEST(DemoLineContour, AStripAlongAStreetAxisIsStoredInTheParcelsLayer)
{
    DemoProgramRun run;

    constexpr double WIDTH = 12;
    Points expected;
    Points previewed;
    int dialogShown = 0;
    int chooserShown = 0;
    bool closed = false;
    ProgramSteps steps;
    steps.ServerName = "vorlan-demo-linecontour-test-" + std::to_string(QCoreApplication::applicationPid());
    steps.MessageLoop = [&](TMapWindow& window) {
        window.resize(900, 700);
        window.show();
        window.FormActivate();
        ASSERT_NE(window.Map(), nullptr);
        auto* axes = dynamic_cast<TCADLineLayer*>(window.Map()->FindByName("Оси улиц"));
        TMapObj* parcels = window.Map()->FindByName("Участки");
        ASSERT_NE(axes, nullptr);
        ASSERT_NE(parcels, nullptr);

        TEditObjPtr axis = axes->FindFirstObject();
        ASSERT_NE(axis, nullptr);
        ASSERT_EQ(axis->Count(), 2);
        expected = CentredStrip(axis->GetX(0), axis->GetY(0), axis->GetX(1), axis->GetY(1), WIDTH);
        axis->SetView(window.DMMapView);
        window.SetEditorOn(true);
        window.SetEditObj(std::move(axis));

        // The user sets the width, the centred strip and the whole strip in
        // the dialog, watches the preview and confirms, then picks the
        // parcels layer.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = dynamic_cast<TCntPoly*>(modal)) {
                ++dialogShown;
                dialog->edWidth->setValue(WIDTH);
                dialog->rgTypeLine->button(0)->click();
                dialog->cbContur->setChecked(false);
                if (window.EditObj())
                    previewed = HundredthsOf(*window.EditObj());
                dialog->btOk->click();
            } else if (auto* chooser = dynamic_cast<TLayerSetup*>(modal)) {
                ++chooserShown;
                AnswerLayerChooser(*chooser, parcels);
            }
        });
        answer.start(5);
        window.BuildLineContour(false);
        answer.stop();
        window.WaitForDrawEnd();
        closed = window.CloseMap();
    };
    run.Run(steps);
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(chooserShown, 1);
    EXPECT_TRUE(closed);
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(previewed, expected);

    TMap& map = run.Reopen();
    auto* parcels = dynamic_cast<TCADPolyLayer*>(map.FindByName("Участки"));
    ASSERT_NE(parcels, nullptr);
    std::vector<Points> stored;
    for (TEditObjPtr obj = parcels->FindFirstObject(); obj; obj = parcels->FindNextObject())
        stored.push_back(HundredthsOf(*obj));
    EXPECT_EQ(stored.size(), size_t(DEMO_PARCELS + 1));
    EXPECT_EQ(std::count(stored.begin(), stored.end(), expected), 1);
    auto* axes = dynamic_cast<TCADLineLayer*>(map.FindByName("Оси улиц"));
    ASSERT_NE(axes, nullptr);
    int axisCount = 0;
    for (TEditObjPtr obj = axes->FindFirstObject(); obj; obj = axes->FindNextObject())
        ++axisCount;
    EXPECT_EQ(axisCount, DEMO_STREETS);
}

} // namespace
