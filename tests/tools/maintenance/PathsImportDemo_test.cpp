// The change of file paths and the group import through the real program
// on the demo map: the main window opens the layer manager, whose commands
// open the dialogs in their own modal loops.

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/layermanager/TManLayers.h"
#include "tools/maintenance/TfmChangeDirs.h"
#include "tools/maintenance/TfmGroupImport.h"

#include "ui_TfmChangeDirs.h"
#include "ui_TfmGroupImport.h"

#include <QFileDialog>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class DemoPathsImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo map is written anew for each test, so a test may change its files freely.
        Files = WriteDemoMap(Dir.File("demo"));
        Window = WindowOnMapFile(Dir.File("vorlan"), Dir.File("users.bin"), Files.Map, 2);
        Streets = Window->Map()->FindByName("Улицы");
        Axes = dynamic_cast<TMapLayer*>(Window->Map()->FindByName("Оси улиц"));
        ASSERT_TRUE(Streets && Axes);
        // What the program said while opening the demo is not the tools' own.
        Ui.Messages.clear();
    }
    // The window goes first, before the program state it runs on is released. The remembered
    // options outlast the dialog, so they are reset to keep one test's choices from the next.
    void TearDown() override
    {
        Window.reset();
        ReleaseProgramState();
        TfmChangeDirs::RememberedOptions() = FileNameOptions{};
    }

    // Opens the layer manager with the streets group selected and runs
    // `work` in it; the manager is closed after.
    void InManager(const std::function<void(TManLayers&)>& work)
    {
        bool ran = false;
        // Registered before the manager opens, because OpenLayerManager stays in its modal loop
        // until reject() ends it. If the manager did not open, work would be skipped unnoticed;
        // ran catches that.
        WhenModal<TManLayers>([&](TManLayers& manager) {
            ran = true;
            // Selected before work runs, since the commands act on the selected group.
            manager.findChild<QTreeWidget*>("tvLayers")->setCurrentItem(manager.NodeOf(Streets));
            work(manager);
            manager.reject();
        });
        Window->OpenLayerManager(Window->Map());
        EXPECT_TRUE(ran);
    }

    TempDir Dir;
    RecordingUi Ui;
    DemoFiles Files;
    std::unique_ptr<TMapWindow> Window;
    // Owned by the window's map, like Axes; not valid after TearDown resets the window.
    TMapObj* Streets = nullptr;
    TMapLayer* Axes = nullptr;
};

TEST_F(DemoPathsImport, TheStreetFilesMoveToANewFolder)
{
    const std::string oldName = Axes->GetFileName();
    InManager([&](TManLayers& manager) {
        std::vector<std::string> folders;
        WhenModal<TfmChangeDirs>([&](TfmChangeDirs& dialog) {
            for (int i = 0; i < dialog.PathList.Count(); ++i)
                folders.push_back(dialog.PathList.GetItem(i)->OldPath);
            ASSERT_NE(dialog.CurrentItem(), nullptr);
            dialog.ui->deNewPath->setText("улицы");
            dialog.ui->btOk->click();
        });
        manager.acChangeDirs->trigger();
        // One empty entry: the files of the group have bare names, all in the map's own folder.
        EXPECT_EQ(folders, std::vector<std::string>{""});
    });
    // The name grows by the folder typed in, so lines.q&z would become улицы\lines.q&z.
    EXPECT_EQ(Axes->GetFileName(), "улицы\\" + oldName);
}

TEST_F(DemoPathsImport, AGroupImportAddsToTheAxesAndMakesANewLayer)
{
    const int axesBefore = Axes->GetObjectCount();
    // Counting leaves the layer open; it is closed so that the import can write its store.
    Axes->Close();
    const std::string axes = Dir.File("Оси улиц.imp");
    const std::string squares = Dir.File("Площади.imp");
    WriteFileBytes(axes, "255\n240 1\n230 0\n260 0\n100 10.00 20.00\n100 30.00 40.00\n0\n");
    WriteFileBytes(squares, "255\n240 0\n230 0\n260 0\n100 1.00 2.00\n100 3.00 4.00\n100 1.00 4.00\n0\n");
    std::vector<TMapLayer*> rewritten;
    InManager([&](TManLayers& manager) {
        // A copy of the manager's services with one function replaced, so the rest keep working as
        // before.
        LayerManagerServices services = manager.Services();
        services.ShowFileDialog = [&](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(axes));
            return true;
        };
        manager.SetServices(std::move(services));
        WhenModal<TfmGroupImport>([&](TfmGroupImport& dialog) {
            EXPECT_EQ(dialog.Files(), std::vector<std::string>{axes});
            // The file dialog selects one file; the list is then set to both, one for the layer
            // that exists and one for a new layer.
            dialog.SetFiles({axes, squares});
            dialog.ui->btRunLinks->click();
            dialog.ui->brCancel->click();
        });
        manager.acPacketImport->trigger();
        rewritten = manager.RewrittenLayers();
    });
    // A run that goes well says nothing, so any message fails the test with its text.
    for (const auto& message : Ui.Messages)
        ADD_FAILURE() << message.Text;
    // Оси улиц.imp holds one line, hence one object more.
    EXPECT_EQ(Axes->GetObjectCount(), axesBefore + 1);
    auto* created = dynamic_cast<TMapLayer*>(Window->Map()->FindByName("Площади"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Parent(), Streets);
    EXPECT_EQ(created->GetObjectCount(), 1);
    EXPECT_NE(std::find(rewritten.begin(), rewritten.end(), Axes), rewritten.end());
}

} // namespace
