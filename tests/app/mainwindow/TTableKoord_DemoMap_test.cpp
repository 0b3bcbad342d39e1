// The coordinate catalogue on the demo map, as a user goes through it: a
// parcel picked, its catalogue opened, a length typed, a traverse run, the
// vertices saved to an .akt file and read back, the object finished, and
// the map opened again.

#include "app/mainwindow/TMapWindow.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/TextUtils.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/samples/DemoMapSuite.h"
#include "tests/support/TestSupport.h"
#include "tools/coordinates/TTableKoord.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileDialog>
#include <QTableView>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Vertex {
    double X;
    double Y;
};

std::vector<Vertex> Vertices(const TEditObj& obj)
{
    std::vector<Vertex> v;
    for (int i = 0; i < obj.Count(); ++i)
        v.push_back({obj.GetX(i), obj.GetY(i)});
    return v;
}

class CatalogueOnDemoMap : public DemoMapSuite {
protected:
    void SetUp() override
    {
        LogOnTestUser(Files->Users, 3);
        UseDemoTables();
        SetProgramFileName(Work.File("vorlan"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        Window->DMMapView->resize(400, 300);
        ASSERT_TRUE(Window->OpenMapFile(Files->Map));
        Ui.Messages.clear();
    }
    void TearDown() override
    {
        Window.reset();
        ReleaseProgramState();
    }

    TMapLayer& Parcels()
    {
        auto* layer = dynamic_cast<TMapLayer*>(Window->Map()->FindByName("Участки"));
        EXPECT_NE(layer, nullptr);
        return *layer;
    }

    RecordingUi Ui;
    TempDir Work;
    std::unique_ptr<TMapWindow> Window;
};

TEST_F(CatalogueOnDemoMap, EditsRunsSavesAndStoresAParcel)
{
    // Parcel 1, a square running counter-clockwise from its south-west
    // corner: v0 south-west, v1 south-east, v2 north-east, v3 north-west.
    TEditObjPtr picked = Parcels().FindFirstObject();
    Parcels().EndFind();
    ASSERT_NE(picked, nullptr);
    ASSERT_EQ(picked->Count(), 4);
    picked->SetView(Window->DMMapView);
    const std::vector<Vertex> original = Vertices(*picked);
    const double side = original[1].Y - original[0].Y;
    Window->SetEditObj(std::move(picked));
    Window->StartObjectEdit();
    ASSERT_TRUE(Window->EditorOn());
    Window->ShowKoordTable();
    TTableKoord* table = Window->TableKoord();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->EditObj(), Window->EditObj());
    QAbstractItemModel& grid = *table->sgKoord->model();
    ASSERT_EQ(grid.rowCount(), 4);

    // The south side 3 m longer: v1 moves east.
    grid.setData(grid.index(0, 3), QString::fromStdString(Format("%.2f", side + 3)), Qt::EditRole);
    TEditObj& obj = *Window->EditObj();
    EXPECT_NEAR(obj.GetY(1), original[0].Y + side + 3, 1e-6);

    // From v1 a bend 2 m east of the east side's middle, then v2 again:
    // the traverse takes the place of the side v1 -> v2.
    const Vertex bend{(original[1].X + original[2].X) / 2, original[1].Y + 5};
    obj.SetCurrent(1);
    table->edCommand->setCurrentText(QString::fromStdString(
        Format("x%.2f y%.2f * x%.2f y%.2f *", bend.X, bend.Y, original[2].X, original[2].Y)));
    table->brRunClick();
    ASSERT_EQ(obj.Count(), 5);
    EXPECT_NEAR(obj.GetX(2), bend.X, 1e-6);
    EXPECT_NEAR(obj.GetY(2), bend.Y, 1e-6);
    EXPECT_EQ(grid.rowCount(), 5);
    const std::vector<Vertex> edited = Vertices(obj);

    // Saved to an .akt file, spoilt, and read back.
    const std::string akt = Work.File("parcel.akt");
    table->Services().ShowFileDialog = [&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(akt));
        return true;
    };
    table->miSaveAktClick();
    grid.setData(grid.index(0, 1), "1", Qt::EditRole);
    EXPECT_DOUBLE_EQ(obj.GetX(0), 1);
    table->miLoadAktClick();
    ASSERT_EQ(obj.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(obj.GetX(i), edited[i].X, 0.005) << i;
        EXPECT_NEAR(obj.GetY(i), edited[i].Y, 0.005) << i;
    }
    EXPECT_EQ(grid.data(grid.index(4, 0)).toString(), "5");

    Window->FinishInput();
    EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages[0].Text;

    // The map opened again holds the new contour.
    ASSERT_TRUE(Window->OpenMapFile(Files->Map));
    // The bend lies over the neighbouring parcel: the stored parcel is the
    // one whose first vertex is the picked parcel's.
    TEditObjPtr stored;
    int parcels = 0;
    for (TEditObjPtr o = Parcels().FindFirstObject(); o; o = Parcels().FindNextObject()) {
        ++parcels;
        if (std::fabs(o->GetX(0) - edited[0].X) < 0.01 && std::fabs(o->GetY(0) - edited[0].Y) < 0.01)
            stored = std::move(o);
    }
    Parcels().EndFind();
    EXPECT_EQ(parcels, DEMO_PARCELS);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(stored->GetX(i), edited[i].X, 0.006) << i;
        EXPECT_NEAR(stored->GetY(i), edited[i].Y, 0.006) << i;
    }
}

} // namespace
