// The dialog "Трансформация данных" through the real main window on the
// demo map: opened by the transform action, the whole map added through the
// layer chooser, run with OK; the job outlives the dialog but lets go of the
// map's layers when the map closes.

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/TMap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/transform/TTransform.h"
#include "tools/transform/TfmTransform.h"
#include "tools/transform/TransParamPages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

class DemoTransform : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTransformJob();
        Files = WriteDemoMap(Dir.File("demo"));
        Window = WindowOnMapFile(Dir.File("vorlan"), Dir.File("users.bin"), Files.Map, 1);
        std::filesystem::create_directory(Dir.File("out"));
    }
    void TearDown() override
    {
        Window.reset();
        ReleaseProgramState();
        ResetTransformJob();
    }

    // Triggers the action and runs `work` on the dialog once it shows; the
    // work ends the dialog itself.
    void WithDialog(const std::function<void(TfmTransform&)>& work)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TfmTransform*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            work(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        Window->acTransform->trigger();
        EXPECT_TRUE(ran);
    }

    TempDir Dir;
    RecordingUi Ui;
    DemoFiles Files;
    std::unique_ptr<TMapWindow> Window;
};

TEST_F(DemoTransform, TheWholeMapIsTransformedIntoNewFilesAndTheJobOutlivesTheDialog)
{
    WithDialog([&](TfmTransform& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Трансформация данных");
        EXPECT_EQ(dialog.edNameTrans->text().toStdString(), "трансформация");
        EXPECT_TRUE(dialog.deNewPath->text().isEmpty());
        EXPECT_EQ(dialog.tvLayers->topLevelItemCount(), 0);
        EXPECT_EQ(dialog.pcTransType->currentWidget(), dialog.pcTransType->tsBaseTransfor);
        EXPECT_FALSE(dialog.lbNewFile->isEnabled());

        dialog.deNewPath->setText(QString::fromStdString(Dir.File("out")));
        dialog.ShowDialog = [](QDialog& shown) {
            auto* chooser = dynamic_cast<TLayerSetup*>(&shown);
            EXPECT_NE(chooser, nullptr);
            if (!chooser)
                return int(QDialog::Rejected);
            EXPECT_FALSE(chooser->LayersOnly);
            chooser->tvLayers->setCurrentItem(chooser->MapNode());
            return int(QDialog::Accepted);
        };
        dialog.btAddLayer->click();
        ASSERT_GT(dialog.tvLayers->topLevelItemCount(), 0);
        EXPECT_EQ(dialog.tvLayers->currentItem(), dialog.tvLayers->topLevelItem(0));
        EXPECT_TRUE(dialog.lbNewFile->isEnabled());

        // The save question is declined; the run still happens.
        Ui.Answers.push_back(DialogResult::Cancel);
        dialog.btOk->click();
        EXPECT_FALSE(dialog.isVisible()) << (Ui.Messages.empty() ? "" : Ui.Messages.back().Text);
    });
    ASSERT_FALSE(Ui.Questions.empty());
    EXPECT_EQ(Ui.Questions.front(), "Сохранить описание трансформации?");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";

    // Every store layer of the map got its copy under its own file name.
    int copies = 0;
    TTransform& job = TransformJob();
    std::function<void(TTransLayer&)> check = [&](TTransLayer& e) {
        if (IsTransformedItemType(e.ItemType) && e.Source) {
            EXPECT_TRUE(FileExists(Dir.File("out/" + FileNamePart(e.SourceFile)))) << e.SourceFile;
            ++copies;
        }
        for (int i = 0; i < e.EntryCount(); ++i)
            check(*e.Entry(i));
    };
    for (int i = 0; i < job.EntryCount(); ++i)
        check(*job.Entry(i));
    EXPECT_GT(copies, 2);

    // Opened again, the dialog shows the same job.
    const int nodes = job.EntryCount();
    WithDialog([&](TfmTransform& dialog) { EXPECT_EQ(dialog.tvLayers->topLevelItemCount(), nodes); });

    // A layer deleted from the map is dropped from its entry at once.
    TTransLayer* bound = nullptr;
    std::function<void(TTransLayer&)> findBound = [&](TTransLayer& e) {
        if (!bound && IsTransformedItemType(e.ItemType) && e.Source)
            bound = &e;
        for (int i = 0; i < e.EntryCount(); ++i)
            findBound(*e.Entry(i));
    };
    for (int i = 0; i < job.EntryCount(); ++i)
        findBound(*job.Entry(i));
    ASSERT_NE(bound, nullptr);
    ASSERT_TRUE(RemoveMapElement(*bound->Source));
    EXPECT_EQ(bound->Source, nullptr);

    // Another map: the job keeps its entries but none of the old layers.
    Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    std::function<void(TTransLayer&)> dropped = [&](TTransLayer& e) {
        EXPECT_EQ(e.Source, nullptr) << e.Caption;
        for (int i = 0; i < e.EntryCount(); ++i)
            dropped(*e.Entry(i));
    };
    for (int i = 0; i < job.EntryCount(); ++i)
        dropped(*job.Entry(i));
}

TEST_F(DemoTransform, AddingLayersWithoutAMapIsRefused)
{
    TfmTransform dialog;
    Ui.Messages.clear();
    dialog.btAddLayer->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Ни одной карты не открыто!!!");
    EXPECT_EQ(TransformJob().EntryCount(), 0);
}

} // namespace
