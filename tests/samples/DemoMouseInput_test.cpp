// A contour entered with the mouse on the demo plan, as a user of level 3
// would: real presses, moves and releases on the map view, Enter's
// FinishInput, and the map closed and opened again with the contour stored.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Delivers one mouse event to the view. sendEvent runs the handlers before it returns, so the
// caller sees the effect of one event before it sends the next. The position is in the view's own
// pixels; the global one is derived from it.
void SendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // Qt reports the buttons held after the event: a press includes its own button, a release no
    // longer does. A move sent with NoButton is a plain hover, not a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Null when the map has no object of that name or it is of another type, so callers check the
// result before use.
TCADPolyLayer* BuildingsLayer(TMap& map)
{
    return dynamic_cast<TCADPolyLayer*>(map.FindByName("Здания"));
}

// The stored contours of the layer, read back from its store.
std::vector<TEditObjPtr> StoredObjects(TMapObj& layer)
{
    // The search position is kept by the layer, so a second walk over the same layer must not be
    // started inside this loop. A null object ends it.
    std::vector<TEditObjPtr> objects;
    for (TEditObjPtr obj = layer.FindFirstObject(); obj; obj = layer.FindNextObject())
        objects.push_back(std::move(obj));
    return objects;
}

TEST(DemoMouseInput, AContourClickedOnTheMapIsStoredAndFoundAfterReopening)
{
    TempDir dir;
    const DemoFiles files = WriteDemoMap(dir.Path());
    const MapSwitches saved = Switches();
    SetProgramFileName(dir.File("vorlan"));
    WriteDemoSettings(files, dir.File("vorlan.ini"));
    RecordingUi ui;
    std::vector<TDblPoint> clicked;
    size_t storedBefore = 0;
    bool found = false;
    {
        // The inner block destroys the window before the program state is released and the
        // switches are put back below.
        TMapWindow window;
        window.FormCreate();
        LogOnTestUser(dir.File("users.bin"), 3);
        window.resize(900, 700);
        ASSERT_TRUE(window.OpenMapFile(files.Map));
        TDMMapView* view = window.DMMapView;
        view->grab(); // lays the window out: the view takes its size

        TCADPolyLayer* layer = BuildingsLayer(*window.Map());
        ASSERT_NE(layer, nullptr);
        layer->SetVisible(true);
        layer->SetActive(true);
        window.Map()->SetCurrentLayer(layer);
        window.CurrentLayerChanged();
        storedBefore = StoredObjects(*layer).size();
        ASSERT_EQ(storedBefore, size_t(DEMO_BUILDINGS));

        window.SetEditorOn(true);
        window.SetEditMode(emContour);
        ASSERT_EQ(window.EditMode(), emContour);

        // A square of 60 pixels about the view's centre. Rows grow downwards, so the clicks run
        // lower left, lower right, upper right, upper left.
        const int cx = view->width() / 2;
        const int cy = view->height() / 2;
        for (QPoint at : {QPoint(cx - 30, cy + 30), QPoint(cx + 30, cy + 30), QPoint(cx + 30, cy - 30),
                          QPoint(cx - 30, cy - 30)}) {
            SendMouse(view, QEvent::MouseMove, at, Qt::NoButton);
            SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
            SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton);
            // Map X comes from the row and Y from the column, since X points north. For the first
            // corner that is row cy + 30 and column cx - 30.
            clicked.push_back(TDblPoint{view->RowToMapX(at.y()), view->ColToMapY(at.x())});
        }
        ASSERT_EQ(window.EditObj()->Count(), 4);

        window.FinishInput();
        // The buffer is left empty for the next contour.
        EXPECT_EQ(window.EditObj()->Count(), 0);
        ASSERT_TRUE(window.CloseMap());

        ASSERT_TRUE(window.OpenMapFile(files.Map));
        // The layer is looked up again because the earlier pointer belonged to the map just
        // closed.
        layer = BuildingsLayer(*window.Map());
        ASSERT_NE(layer, nullptr);
        const std::vector<TEditObjPtr> stored = StoredObjects(*layer);
        EXPECT_EQ(stored.size(), storedBefore + 1);
        // Stores keep hundredths of the map unit.
        for (const TEditObjPtr& obj : stored) {
            // Existing buildings with four points pass this filter too; the coordinates below tell
            // them apart.
            if (obj->Count() != int(clicked.size()))
                continue;
            bool same = true;
            // Points are compared index by index, so the contour must keep its starting point and
            // direction. A clicked 10.004 stored as 10.00 differs by 0.004 and matches.
            for (int i = 0; i < obj->Count(); ++i)
                same = same && std::fabs(obj->GetX(i) - clicked[size_t(i)].X) <= 0.01 &&
                       std::fabs(obj->GetY(i) - clicked[size_t(i)].Y) <= 0.01;
            found = found || same;
        }
        window.CloseMap();
    }
    ReleaseProgramState();
    Switches() = saved;

    EXPECT_TRUE(found);
    // Messages of other kinds do not fail the test.
    for (const RecordingUi::Message& m : ui.Messages)
        if (m.Kind == MessageKind::Error)
            ADD_FAILURE() << m.Text;
}

} // namespace
