// The structure editor on the demo plan as a user reaches it from the main
// window: the layer manager's database links of the parcels layer, "Поля..."
// on the parcels' own-format table, a field added and OK. The table is
// converted with its records, and the record view shows the new field
// beside the old values once the layer manager has closed.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "database/links/TDBLinkSetup.h"
#include "database/query/TDBStruct.h"
#include "database/recordview/TDBViewForm.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/layermanager/TManLayers.h"
#include "ui_TDBStruct.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const PARCELS = "Участки";
const char* const ADDED = "Кадастровый номер";

class DemoStructure : public ::testing::Test {
protected:
    void Start(int level)
    {
        Files = WriteDemoMap(Dir.File("demo"));
        SetProgramFileName(Program.File("vorlan"));
        WriteDemoSettings(Files, Program.File("vorlan.ini"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        LogOnTestUser(Program.File("users.bin"), level);
        Window->resize(900, 700);
        ASSERT_TRUE(Window->OpenMapFile(Files.Map));
        Parcels = dynamic_cast<TCADPolyLayer*>(Window->Map()->FindByName(PARCELS));
        ASSERT_NE(Parcels, nullptr);
        // The parcels show their own-format table rather than the dataset.
        Parcels->Links().SetDataSetLink(false);
        Parcels->Links().SetCurrentName(PARCELS);
        for (int i = 0; i < Parcels->Links().Count(); ++i)
            if (Parcels->Links().GetLink(i)->Name() == PARCELS)
                TableLinkRow = i;
        ASSERT_GE(TableLinkRow, 0);
        Window->Map()->SetCurrentLayer(Parcels);
        Window->CurrentLayerChanged();
        Window->ToggleDataView();
        View = Window->DBViewForm();
        ASSERT_NE(View, nullptr);
        ASSERT_TRUE(View->isVisible());
        ASSERT_NE(View->DataBaseSet(), nullptr);
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    void TearDown() override
    {
        TDBStruct::SetOpenHook(OldHook);
        if (Window && Window->Map())
            Window->CloseMap();
        Window.reset();
        ReleaseProgramState();
        Switches() = Saved;
        ClearTableFieldCache();
    }

    // The layer manager on the map, its database links of the current
    // layer, "Поля..." there, and both closed again: each modal window is
    // driven from the event loop of the one it runs in.
    void EditStructureThroughTheLayerManager()
    {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            auto* manager = dynamic_cast<TManLayers*>(QApplication::activeModalWidget());
            ASSERT_NE(manager, nullptr);
            QTimer::singleShot(0, [&] {
                auto* links = dynamic_cast<TDBLinkSetup*>(QApplication::activeModalWidget());
                ASSERT_NE(links, nullptr);
                links->findChild<QTableWidget*>("sgDBList")->setCurrentCell(TableLinkRow, 0);
                ASSERT_NE(links->CurrentLink(), nullptr);
                ASSERT_EQ(links->CurrentLink()->Name(), PARCELS);
                links->btSetFieldClick();
                links->accept();
                reached = true;
            });
            manager->btDBLinkClick();
            manager->reject();
        });
        Window->OpenLayerManager(Window->Map());
        ASSERT_TRUE(reached) << "the links dialog was not opened";
    }

    std::string ValueText(const std::string& name) const
    {
        for (const TDBViewForm::PlacedControls& p : View->Placed())
            if (p.Pole && p.Pole->FieldName == name)
                return TDBViewForm::ControlText(p.Value);
        ADD_FAILURE() << "no control for " << name;
        return {};
    }
    bool Placed(const std::string& name) const
    {
        for (const TDBViewForm::PlacedControls& p : View->Placed())
            if (p.Pole && p.Pole->FieldName == name)
                return true;
        return false;
    }

    TempDir Dir;
    TempDir Program;
    DemoFiles Files;
    RecordingUi Ui;
    MapSwitches Saved = Switches();
    TDBStruct::OpenHook OldHook;
    std::unique_ptr<TMapWindow> Window;
    TCADPolyLayer* Parcels = nullptr;
    int TableLinkRow = -1;
    TDBViewForm* View = nullptr;
};

TEST_F(DemoStructure, AFieldAddedInTheEditorShowsInTheRecordView)
{
    Start(3);
    View->ShowRecord(7);
    const std::string owner = ValueText("OWNER");
    ASSERT_FALSE(owner.empty());
    EXPECT_FALSE(Placed(ADDED));

    int editorRuns = 0;
    OldHook = TDBStruct::SetOpenHook([&](TDBStruct& editor) {
        ++editorRuns;
        EXPECT_EQ(editor.UserLevel, 3);
        editor.FormActivate();
        editor.sbAddPoleClick();
        editor.ui->edNamePole->setText(QString::fromUtf8(ADDED));
        editor.edNamePoleChange();
        editor.btOkClick();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    });
    EditStructureThroughTheLayerManager();
    ASSERT_EQ(editorRuns, 1);
    ASSERT_EQ(Ui.Questions.size(), 1u) << "the conversion is asked for";
    for (const RecordingUi::Message& m : Ui.Messages)
        ADD_FAILURE() << m.Text;

    // The table was converted beside its backup, every parcel kept.
    EXPECT_TRUE(FileExists(ChangeExtension(Files.Table, ".bak")));
    ASSERT_EQ(View->DataBaseSet(), Parcels->Links().GetCurrentLink()->Set());
    TDataBaseSet* set = View->DataBaseSet();
    ASSERT_NE(set->FindField(ADDED), nullptr);
    EXPECT_EQ(set->GetRecordCount(), DEMO_PARCELS);

    View->ShowRecord(7);
    EXPECT_TRUE(Placed(ADDED));
    EXPECT_EQ(ValueText(ADDED), "");
    EXPECT_EQ(ValueText("OWNER"), owner);
}

TEST_F(DemoStructure, LevelZeroChangesNoTable)
{
    Start(0);
    const std::string before = ReadFileBytes(Files.Table);
    int editorRuns = 0;
    OldHook = TDBStruct::SetOpenHook([&](TDBStruct& editor) {
        ++editorRuns;
        editor.FormActivate();
        editor.sbAddPoleClick();
        editor.btOkClick();
        EXPECT_NE(editor.result(), QDialog::Accepted);
    });
    // The layer manager hides the links for this user; the links dialog
    // itself hands the level on to the editor.
    TDBLinkSetup links;
    links.SetLinkList(&Parcels->Links());
    links.UserLevel = 0;
    links.FormActivate();
    links.findChild<QTableWidget*>("sgDBList")->setCurrentCell(TableLinkRow, 0);
    links.btSetFieldClick();
    EXPECT_EQ(editorRuns, 1);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Операция не допустима!");
    EXPECT_EQ(ReadFileBytes(Files.Table), before);
    EXPECT_FALSE(FileExists(ChangeExtension(Files.Table, ".bak")));
}

} // namespace
