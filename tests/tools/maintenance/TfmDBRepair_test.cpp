// The dialog "Оптимизация базы данных" on the demo map, loaded through the
// real main window: the parcels layer's table optimised when the dialog is
// first shown, its labels at the end, a stop through "Прервать!" while the
// run lets events through, and the dialog without a link.

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/maintenance/TableOptimise.h"
#include "tools/maintenance/TfmDBRepair.h"
#include "ui_TfmDBRepair.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Opens the demo map in a real main window and picks out the parcels layer with its table link;
// each test then builds its own dialog. Parcels and Link are plain pointers into the window's map
// and are valid only until TearDown resets Window.
class DemoDBRepair : public ::testing::Test {
protected:
    void SetUp() override
    {
        Files = WriteDemoMap(Dir.File("demo"));
        Window = WindowOnMapFile(Dir.File("vorlan"), Dir.File("users.bin"), Files.Map, 1);
        Parcels = dynamic_cast<TMapLayer*>(Window->Map()->FindByName("Участки"));
        ASSERT_NE(Parcels, nullptr);
        // The parcels' table link (their first link is the dataset's).
        Link = Parcels->Links().FindByName("Участки");
        // A fatal failure in SetUp skips the test body, so the tests may use Parcels and Link
        // without checking them again. TearDown still runs.
        ASSERT_NE(Link, nullptr);
        // What the window told on opening the map is not the dialog's.
        Ui.Messages.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the program state it was opened with still exists.
        Window.reset();
        ReleaseProgramState();
    }

    static std::string Text(QLabel* label) { return label->text().toStdString(); }

    TempDir Dir;
    RecordingUi Ui;
    DemoFiles Files;
    std::unique_ptr<TMapWindow> Window;
    TMapLayer* Parcels = nullptr;
    TDBLink* Link = nullptr;
};

TEST_F(DemoDBRepair, RunsOnceWhenFirstShownAndEndsWithClose)
{
    TfmDBRepair form;
    form.Link = Link;
    form.Map = Window->Map();
    form.UserLevel = 1;
    EXPECT_EQ(form.windowTitle().toStdString(), "Оптимизация базы данных");
    // The test does not call FormActivate itself here: showing the dialog and letting the events
    // through must be enough to start the run.
    form.show();
    QApplication::processEvents();

    Ui::TfmDBRepair& f = *form.ui;
    // The blanks are part of the texts: names and messages carry one in front, the counters one
    // behind, as in "0 ".
    EXPECT_EQ(Text(f.lbDBName), " Участки");
    EXPECT_EQ(Text(f.lbDBFile), " " + Link->FileName());
    ASSERT_GE(f.lbxMapLayers->count(), 1);
    EXPECT_EQ(f.lbxMapLayers->item(0)->text().toStdString(), "Участки");
    EXPECT_EQ(Text(f.lbCurOper), " процесс оптимизации завершён нормально");
    EXPECT_EQ(Text(f.lbDelRecord), "0 ");
    EXPECT_EQ(Text(f.lbAllRecord), Text(f.lbWorkRecord));
    // Without this the equality above would also hold for a run that read no records, with both
    // labels at "0 ".
    EXPECT_NE(Text(f.lbAllRecord), "0 ");
    EXPECT_TRUE(f.btClose->isVisible());
    EXPECT_FALSE(f.btAbort->isVisible());
    EXPECT_EQ(f.Gauge->value(), f.Gauge->maximum());
    EXPECT_EQ(form.RewrittenLayers(), std::vector<TMapLayer*>{Parcels});
    // The record map file serves as the trace of a run. It must exist now, and it is removed below
    // so that a second run would show by creating it again.
    const std::string map = RecordMapName(Files.Table);
    ASSERT_TRUE(std::filesystem::exists(map));

    // Another activation does not run again.
    std::filesystem::remove(map);
    form.FormActivate();
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(map));
    f.btClose->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    // Each unexpected message becomes a failure of its own, so the report shows its text and not
    // just a count.
    for (const auto& m : Ui.Messages)
        ADD_FAILURE() << m.Text;
}

TEST_F(DemoDBRepair, AbortStopsTheRunAndChangesNothing)
{
    const std::string table = ReadFileBytes(Files.Table);
    TfmDBRepair form;
    form.Link = Link;
    form.Map = Window->Map();
    form.UserLevel = 1;
    // A copy of the hooks now in force, with only ProcessMessages replaced, so the others go on
    // working as before.
    UiHooks hooks = CurrentUiHooks();
    int passes = 0;
    hooks.ProcessMessages = [&] {
        // The && keeps calls outside the run from being counted. Passes 1 and 2 go by, the third
        // clicks, and since the test is for equality later passes do not click again.
        if (form.Running() && ++passes == 3)
            form.ui->btAbort->click();
    };
    UiHooks old = InstallUiHooks(hooks);
    form.FormActivate();
    // Restored before the checks, as the lambda refers to form and passes, which end with this
    // test.
    InstallUiHooks(old);
    EXPECT_EQ(form.ui->lbCurOper->text().toStdString(), " процесс оптимизации прерван пользователем!");
    EXPECT_TRUE(form.ui->btClose->isVisibleTo(&form));
    // A stopped run reports no layer, leaves the table the same byte for byte and leaves no record
    // map behind.
    EXPECT_TRUE(form.RewrittenLayers().empty());
    EXPECT_EQ(ReadFileBytes(Files.Table), table);
    EXPECT_FALSE(std::filesystem::exists(RecordMapName(Files.Table)));
}

TEST_F(DemoDBRepair, WithoutALinkOnlyTellsSo)
{
    TfmDBRepair form;
    form.FormActivate();
    EXPECT_EQ(form.ui->lbDBName->text().toStdString(), " База данных для обработки не задана!!!");
    EXPECT_TRUE(form.ui->lbDBFile->text().isEmpty());
    // The form is never shown, so isVisible() would be false for every child and prove nothing.
    // isVisibleTo() tells whether the gauge would appear if the form were shown.
    EXPECT_FALSE(form.ui->GaugeObj->isVisibleTo(&form));
}

} // namespace
