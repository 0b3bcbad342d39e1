// "Тест структуры" on the parcels of the demo map, loaded through the real
// main window: the form shows the layer, runs with "Пуск" and keeps the old
// files as ".bak"; while the run goes on the form cannot be closed and
// "Прервать" stops it with the files untouched; the remembered options
// come back on the next form; file mode keeps "Пуск" disabled and logs each
// file; a user who may not edit is refused.

#include "tools/maintenance/TfmMapTest.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/maintenance/StoreRebuild.h"

#include "ui_TfmMapTest.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Opens the demo map in a real main window and notes the bytes of the parcels' two store files and
// the object count before any form touches them. The tests compare against these to tell a rebuilt
// store from an untouched one. Most of them drive the form through ShowDialog, where a lambda
// plays the user in place of a modal dialog that would block the test.
class DemoMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Files = WriteDemoMap(Dir.File("demo"));
        Window = WindowOnMapFile(Dir.File("vorlan"), Dir.File("users.bin"), Files.Map, 1);
        Parcels = dynamic_cast<TCADPolyLayer*>(Window->Map()->FindByName("Участки"));
        ASSERT_NE(Parcels, nullptr);
        // The store has to be open before its file names and the object count are asked for.
        ASSERT_TRUE(Parcels->EnsureStoreOpen());
        DataFile = Parcels->Store()->DataFileName();
        DirectoryFile = Parcels->Store()->DirectoryFileName();
        Before = ReadFileBytes(DataFile);
        BeforeDirectory = ReadFileBytes(DirectoryFile);
        Objects = Parcels->GetObjectCount();
        // What the opening of the map told the user is no concern here.
        Ui.Messages.clear();
    }
    void TearDown() override
    {
        // Destroys the map together with the layer, so Parcels is dangling from here on; the
        // program state is released after the window that used it.
        Window.reset();
        ReleaseProgramState();
    }

    // Sets what the main program would hand over. With level 1 the rebuild is allowed, with 0 it
    // is refused.
    std::unique_ptr<TfmMapTest> NewForm(int level)
    {
        auto form = std::make_unique<TfmMapTest>();
        form->Layer = Parcels;
        form->Map = Window->Map();
        form->UserLevel = level;
        return form;
    }

    TempDir Dir;
    RecordingUi Ui;
    DemoFiles Files;
    std::unique_ptr<TMapWindow> Window;
    TCADPolyLayer* Parcels = nullptr;
    std::string DataFile;
    std::string DirectoryFile;
    std::string Before;
    std::string BeforeDirectory;
    int Objects = 0;
};

TEST_F(DemoMapTest, RunRebuildsTheLayerAndKeepsTheOldFilesAsBackups)
{
    auto form = NewForm(1);
    bool shown = false;
    // TestLayer calls this instead of running the dialog itself, so everything the user would do
    // happens inside it, and the dialog's result is handed back.
    form->ShowDialog = [&](QDialog& dialog) {
        shown = true;
        EXPECT_EQ(&dialog, form.get());
        dialog.show();
        Ui::TfmMapTest& f = *form->ui;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Тест структуры");
        EXPECT_EQ(f.lbLayerName->text().toStdString(), "Участки");
        EXPECT_EQ(f.lbLayerFile->text().toStdString(), Parcels->FileName());
        EXPECT_EQ(f.lbObjectType->text().toStdString(), Parcels->GetKindName());
        EXPECT_TRUE(f.btRun->isEnabled());
        EXPECT_FALSE(f.btStop->isEnabled());
        f.cbxFindDoubles->setChecked(true);
        // Not the default choice: the second form below must come up with this box checked.
        f.cbxDBClear->setChecked(true);
        // The rebuild runs to its end inside this click, so the labels can be checked right after
        // it.
        f.btRun->click();
        // No reference file named: the box is unchecked, nothing is a double.
        EXPECT_FALSE(f.cbxFindDoubles->isChecked());
        EXPECT_EQ(f.lbObjCount->text().toInt(), Objects);
        EXPECT_EQ(f.lbError->text().toStdString(), "0");
        EXPECT_EQ(f.lbDoubles->text().toStdString(), "0");
        EXPECT_TRUE(f.btClose->isEnabled());
        f.btClose->click();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    };
    form->TestLayer();
    EXPECT_TRUE(shown);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages.front().Text;
    // The suffix is added to the whole name, extension included, and the backup holds the bytes
    // read in SetUp.
    EXPECT_EQ(ReadFileBytes(DataFile + ".bak"), Before);
    EXPECT_EQ(ReadFileBytes(DirectoryFile + ".bak"), BeforeDirectory);
    EXPECT_EQ(form->RewrittenLayers(), std::vector<TMapLayer*>{Parcels});
    // After its files were replaced the layer must be usable again through the same pointer: the
    // same count, and an object can be found.
    EXPECT_EQ(Parcels->GetObjectCount(), Objects);
    auto found = Parcels->FindFirstObject();
    ASSERT_TRUE(found);

    // The choice is remembered for the next form.
    auto next = NewForm(1);
    next->ShowDialog = [&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(next->ui->cbxDBClear->isChecked());
        EXPECT_FALSE(next->ui->cbxtestVynos->isChecked());
        // The remembered choice outlives this form and the fixture does not reset it, so the box
        // is put back before the form goes.
        next->ui->cbxDBClear->setChecked(false);
        dialog.reject();
        return dialog.result();
    };
    next->TestLayer();
}

TEST_F(DemoMapTest, WhileRunningTheFormStaysOpenAndAStopLeavesTheFilesAlone)
{
    auto form = NewForm(1);
    bool tried = false;
    UiHooks hooks = CurrentUiHooks();
    // Called from within the run whenever it lets events through, so the checks inside see the
    // form in the middle of its work.
    hooks.ProcessMessages = [&] {
        if (tried)
            return;
        // Set before anything else, so that a nested call during the close, the reject or the
        // click below returns at once and the question is asked only once.
        tried = true;
        EXPECT_TRUE(form->Running());
        EXPECT_FALSE(form->ui->btClose->isEnabled());
        EXPECT_FALSE(form->ui->btRun->isEnabled());
        // Two separate ways out: close() sends a close event, while reject() is what Esc calls.
        // Both must be refused during the run.
        form->close();
        form->reject();
        EXPECT_TRUE(form->isVisible());
        // "Прервать" asks first; OK stops after this block.
        form->ui->btStop->click();
    };
    // The former hooks are kept and put back after TestLayer, because the lambda refers to locals
    // of this test.
    UiHooks old = InstallUiHooks(hooks);
    form->ShowDialog = [&](QDialog& dialog) {
        dialog.show();
        form->ui->btRun->click();
        // The request is still set after the run has ended, while the buttons are already back in
        // their idle state.
        EXPECT_TRUE(form->StopRequested);
        EXPECT_TRUE(form->ui->btClose->isEnabled());
        EXPECT_FALSE(form->ui->btStop->isEnabled());
        // The same call that was refused during the run must close the form now.
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    };
    form->TestLayer();
    InstallUiHooks(old);
    // Had the hook never been called, the checks inside it would have been passed over in silence.
    EXPECT_TRUE(tried);
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Прервать операцию?"});
    EXPECT_EQ(ReadFileBytes(DataFile), Before);
    EXPECT_EQ(ReadFileBytes(DirectoryFile), BeforeDirectory);
    // The stop came before the old files were set aside, so there is no backup and no layer to
    // report.
    EXPECT_FALSE(FileExists(DataFile + ".bak"));
    EXPECT_TRUE(form->RewrittenLayers().empty());
    EXPECT_EQ(Parcels->GetObjectCount(), Objects);
}

TEST_F(DemoMapTest, FileModeLogsEachFileAndKeepsRunDisabled)
{
    auto form = NewForm(1);
    // In file mode the files come from the file dialog and not from a layer, but Map stays set so
    // that a layer using a chosen file can be found.
    form->Layer = nullptr;
    form->FileMode = true;
    // Takes the place of the file dialog: it selects the parcels' data file, and true means the
    // user confirmed.
    form->ShowFileDialog = [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        dialog.selectFile(QString::fromStdString(DataFile));
        return true;
    };
    // Shown directly and not through TestLayer, which also makes the isVisible() check on the
    // caption meaningful.
    form->show();
    EXPECT_FALSE(form->ui->btRun->isEnabled());
    form->ui->btFileOpen->click();
    EXPECT_FALSE(form->ui->lbLayerCaption->isVisible());
    EXPECT_EQ(form->ui->lbLayerName->text().toStdString(), "Обработка файлов");
    ASSERT_EQ(form->ui->lbxLog->count(), 1);
    // One line for each file, with its full name, the number of objects and the number of errors;
    // one file was chosen, so the log has one line.
    EXPECT_EQ(form->ui->lbxLog->item(0)->text().toStdString(),
              "Обработан файл " + DataFile + " - объектов " + std::to_string(Objects) + " - ошибок 0");
    EXPECT_EQ(form->ui->lbxLog->currentRow(), 0);
    // Checked again after the run, since finishing a run re-enables buttons and must leave this
    // one off in file mode.
    EXPECT_FALSE(form->ui->btRun->isEnabled());
    EXPECT_TRUE(form->ui->btClose->isEnabled());
    EXPECT_EQ(ReadFileBytes(DataFile + ".bak"), Before);
    // The map's layer on that store was closed around the run and is
    // reported.
    EXPECT_EQ(form->RewrittenLayers(), std::vector<TMapLayer*>{Parcels});
    // The layer was closed for the run, so a right count shows that it can be read again.
    EXPECT_EQ(Parcels->GetObjectCount(), Objects);
}

TEST_F(DemoMapTest, AUserWhoMayNotEditIsRefused)
{
    auto form = NewForm(0);
    form->ShowDialog = [&](QDialog& dialog) {
        dialog.show();
        // The button is pressed as usual; the refusal comes as a single message, and neither the
        // data file nor a backup shows any trace of a run.
        form->ui->btRun->click();
        dialog.reject();
        return dialog.result();
    };
    form->TestLayer();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, MSG_REBUILD_NOT_ALLOWED);
    EXPECT_EQ(ReadFileBytes(DataFile), Before);
    EXPECT_FALSE(FileExists(DataFile + ".bak"));
}

} // namespace
