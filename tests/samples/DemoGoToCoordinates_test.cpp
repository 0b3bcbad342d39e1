// The program started on the demo, the coordinate entry opened by a click on
// the coordinate label, a control point typed as latitude and longitude and
// "добавить знак" pressed: the view goes to the point and a sign of the
// chosen style is stored there in the signs layer.

#include "tests/samples/DemoProgramRun.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramMain.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/TextUtils.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tools/coordinates/GeoReference.h"
#include "tools/coordinates/TfmKoordGo.h"
#include "tools/styleeditor/TStyleSelect.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The layer is looked up by name in both the running map and the reopened one, as pointers into
// the first do not outlast it.
const char* const SIGNS_LAYER = "Условные знаки";

// Seconds are folded into decimal minutes: 55 degrees, 30 minutes and 15 seconds become "
// 55o30.250'". Rounding to a thousandth of a minute shifts the point slightly.
QString Typed(const TGeoAngle& angle)
{
    return QString::fromStdString(Format("%3.0fo%6.3f'", angle.Degrees, angle.Minutes + angle.Seconds / 60));
}

struct Sign {
    int32_t Code;
    double X, Y;
};

// Copies the signs into plain values that stay valid after the map closes. Null or an element of
// another type gives an empty list.
std::vector<Sign> Signs(TMapObj* element)
{
    std::vector<Sign> signs;
    auto* layer = dynamic_cast<TSymLayer*>(element);
    if (!layer)
        return signs;
    for (TEditObjPtr obj = layer->FindFirstObject(); obj; obj = layer->FindNextObject())
        signs.push_back({obj->SignNumber(), obj->Points().Base.X, obj->Points().Base.Y});
    return signs;
}

TEST(DemoGoToCoordinates, AddSignAtAGeographicPoint)
{
    DemoProgramRun run;
    // Control point 3 lies near the north-east corner of the plan.
    const TGeoControlPoint point = DefaultGeoReference().Points[2];
    // These are filled inside the message loop and checked after the run, when the window is no
    // longer there to ask.
    std::vector<Sign> before;
    int32_t chosen = -1;
    double centreX = 0, centreY = 0;
    bool editorOff = false;
    ProgramSteps steps;
    // The process number keeps test runs going on at the same time from sharing a server name.
    steps.ServerName = "vorlan-demo-gotocoordinates-test-" + std::to_string(QCoreApplication::applicationPid());
    steps.MessageLoop = [&](TMapWindow& window) {
        window.resize(900, 700);
        window.show();
        window.FormActivate();
        // A failed assertion here leaves only the lambda. The test itself then stops after the
        // run, because chosen is still -1.
        ASSERT_NE(window.Map(), nullptr);
        TMapObj* signs = window.Map()->FindByName(SIGNS_LAYER);
        ASSERT_NE(dynamic_cast<TSymLayer*>(signs), nullptr);
        before = Signs(signs);
        // Answers the question of which layer takes the new object.
        window.OnPickNewObjectLayer = [signs](const std::string&) { return dynamic_cast<TMapLayer*>(signs); };

        // Both handlers are set up before the click, because a modal dialog holds up the calling
        // code until it is closed.
        WhenModal<TfmKoordGo>([&](TfmKoordGo& dialog) {
            dialog.PageControl->setCurrentWidget(dialog.tsGeo);
            dialog.meSh->setText(Typed(point.B));
            dialog.meDl->setText(Typed(point.L));
            dialog.sbAddSymbol->click();
        });
        WhenModal<TStyleSelect>([&](TStyleSelect& picker) {
            // Another sign than the layer's own, which comes preselected.
            const int32_t own = picker.GetStyleCode();
            for (int32_t code : {501, 502, 503}) {
                if (code == own)
                    continue;
                picker.SetStyleCode(code);
                // Reading the code back shows whether the picker took it; a code it did not take
                // is passed over.
                if (picker.GetStyleCode() == code) {
                    chosen = code;
                    break;
                }
            }
            // Accepted even with no code found, so that the dialog closes and the run can end.
            picker.accept();
        });
        window.lbKrdXClick(1);
        // The centre is read only once drawing has finished, and before the map is closed.
        window.WaitForDrawEnd();
        centreX = window.DMMapView->GetCenterX();
        centreY = window.DMMapView->GetCenterY();
        editorOff = !window.EditorOn();
        window.CloseMap();
    };
    run.Run(steps);

    ASSERT_NE(chosen, -1) << "the demo's library has no second sign";
    // The tolerance leaves room for the rounding of the typed angles.
    EXPECT_LT(std::hypot(centreX - point.X, centreY - point.Y), 5.0);
    EXPECT_TRUE(editorOff);

    // Reading the map afresh shows that the sign was stored and not merely displayed.
    TMap& map = run.Reopen();
    const std::vector<Sign> after = Signs(map.FindByName(SIGNS_LAYER));
    ASSERT_EQ(after.size(), before.size() + 1);
    int placed = 0;
    for (const Sign& s : after) {
        // Compared with the view's centre rather than the control point: both come from the same
        // typed text, so a much tighter tolerance holds.
        if (s.Code == chosen && std::hypot(s.X - centreX, s.Y - centreY) < 0.02)
            ++placed;
    }
    EXPECT_EQ(placed, 1);
}

} // namespace
