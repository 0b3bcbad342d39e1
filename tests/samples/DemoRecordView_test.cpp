// The record view on the demo plan as a user drives it from the main
// window: a parcel selected on the map shows its record of the parcels'
// dBASE dataset, edits land in the table file (read back by dbfread), a
// cancelled add leaves no record, links and unlinks land in the parcels'
// store, searches find records, the map finds the record's parcel, a user
// of level 0 changes nothing, and the command line's data requests open the
// window on a table.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/StartupRequests.h"
#include "database/recordview/RecordCardLayout.h"
#include "database/recordview/TDBViewForm.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const PARCELS = "Участки";

class DemoRecordView : public ::testing::Test {
protected:
    // The demo written afresh, the program started on it with a user of the
    // level, the parcels layer current and the record view open on it.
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
        Window->DMMapView->grab();
        Parcels = dynamic_cast<TCADPolyLayer*>(Window->Map()->FindByName(PARCELS));
        ASSERT_NE(Parcels, nullptr);
        Window->Map()->SetCurrentLayer(Parcels);
        Window->CurrentLayerChanged();
        Window->ToggleDataView();
        View = Window->DBViewForm();
        ASSERT_NE(View, nullptr);
        ASSERT_TRUE(View->isVisible());
        // Start-up's own reports are not what these tests look at.
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    void TearDown() override
    {
        if (Window && Window->Map())
            Window->CloseMap();
        Window.reset();
        ReleaseProgramState();
        Switches() = Saved;
        ClearTableFieldCache();
    }

    // The parcel with the object code, read from its store.
    TEditObjPtr Parcel(int code, TMapObj* layer = nullptr)
    {
        TMapObj* from = layer ? layer : Parcels;
        for (TEditObjPtr obj = from->FindFirstObject(); obj; obj = from->FindNextObject())
            if (obj->GetObjectCode() == code)
                return obj;
        return nullptr;
    }

    // What a pick on the map does: the parcel becomes the object under edit
    // and the visible record view is told its code.
    void Select(int code)
    {
        TEditObjPtr obj = Parcel(code);
        ASSERT_NE(obj, nullptr) << code;
        obj->SetView(Window->DMMapView);
        Window->SetEditObj(std::move(obj));
        View->ShowRecord(code);
    }

    // The value control of the placed field with the name.
    QWidget* ValueControl(const std::string& name) const
    {
        for (const TDBViewForm::PlacedControls& p : View->Placed())
            if ((p.Field && p.Field->GetName() == name) || (p.Pole && p.Pole->FieldName == name))
                return p.Value;
        return nullptr;
    }

    std::string ValueText(const std::string& name) const
    {
        QWidget* control = ValueControl(name);
        EXPECT_NE(control, nullptr) << name;
        return control ? TDBViewForm::ControlText(control) : std::string();
    }

    void SetValueText(const std::string& name, const std::string& text)
    {
        QWidget* control = ValueControl(name);
        ASSERT_NE(control, nullptr) << name;
        TDBViewForm::SetControlText(control, text);
    }

    // What a user's typing does: the control's text is selected and
    // replaced by keys, so data-aware controls learn of the change.
    void Type(const std::string& name, const std::string& text)
    {
        QWidget* control = ValueControl(name);
        ASSERT_NE(control, nullptr) << name;
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdString(text));
        QApplication::sendEvent(control, &key);
        ASSERT_EQ(TDBViewForm::ControlText(control), text);
    }

    template <class T = QWidget>
    T* Part(const char* name) const
    {
        return View->findChild<T*>(QString::fromLatin1(name));
    }

    // The parcels' dBASE table as dbfread reads it: the record lines by
    // record number, and the count.
    std::vector<std::string> DbfRecords(int& count) const
    {
        std::istringstream out(
            RunPythonTool(std::string(VORLAN_CHECKS_DIR) + "/dbf_dump.py", "'" + Files.DataTable + "'"));
        std::vector<std::string> records;
        count = -1;
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("records ", 0) == 0)
                count = std::stoi(line.substr(8));
            else if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
                records.push_back(line.substr(line.find(": ") + 2));
        }
        return records;
    }

    // The object codes of the parcels' store after the map is closed and
    // opened again, in store order.
    std::vector<int32_t> StoredCodesAfterReopening()
    {
        std::vector<int32_t> codes;
        EXPECT_TRUE(Window->CloseMap());
        EXPECT_TRUE(Window->OpenMapFile(Files.Map));
        TMapObj* layer = Window->Map()->FindByName(PARCELS);
        for (TEditObjPtr obj = layer->FindFirstObject(); obj; obj = layer->FindNextObject())
            codes.push_back(obj->GetObjectCode());
        return codes;
    }

    TempDir Dir;
    TempDir Program;
    DemoFiles Files;
    RecordingUi Ui;
    MapSwitches Saved = Switches();
    std::unique_ptr<TMapWindow> Window;
    TCADPolyLayer* Parcels = nullptr;
    TDBViewForm* View = nullptr;
};

TEST_F(DemoRecordView, ASelectedParcelShowsItsRecord)
{
    Start(3);
    ASSERT_NE(View->DataSet(), nullptr);
    Select(7);
    EXPECT_EQ(View->RecordLabelText(), "7");
    EXPECT_EQ(ValueText("Номер"), "7");
    EXPECT_EQ(ValueText("Владелец"), "Фёдоров С.К.");
    EXPECT_EQ(View->GetObjectLink(), 7);

    // An object without a code clears the display.
    View->ShowRecord(0);
    EXPECT_EQ(View->RecordLabelText(), DATA_VIEW_NO_RECORD);
    EXPECT_EQ(ValueText("Владелец"), "");
}

TEST_F(DemoRecordView, AnEditedRecordIsSavedIntoTheTableFile)
{
    Start(3);
    Select(7);
    View->sbEditOnClick();
    ASSERT_TRUE(View->GetEditMode());
    Type("Владелец", "Орлов В.В.");
    View->sbUpdateRecClick();
    EXPECT_FALSE(View->GetEditMode());

    int count = 0;
    const std::vector<std::string> records = DbfRecords(count);
    EXPECT_EQ(count, DEMO_PARCELS);
    ASSERT_GE(records.size(), 8u);
    EXPECT_NE(records[6].find("|Орлов В.В.|"), std::string::npos) << records[6];
    EXPECT_EQ(records[7].find("Орлов"), std::string::npos) << records[7];
}

TEST_F(DemoRecordView, ACancelledAddLeavesNoRecordInTheDataset)
{
    Start(3);
    Select(7);
    View->sbAddRecClick();
    ASSERT_TRUE(View->GetEditMode());
    Type("Владелец", "Никто");
    Ui.Answers.push_back(DialogResult::Ok);
    View->sbCancelEditClick();
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Отменить изменения?"});

    int count = 0;
    DbfRecords(count);
    EXPECT_EQ(count, DEMO_PARCELS);
}

TEST_F(DemoRecordView, ACancelledAddLeavesNoRecordInTheSet)
{
    Start(3);
    View->SelectDataBase(PARCELS);
    ASSERT_NE(View->DataBaseSet(), nullptr);
    Select(7);
    ASSERT_EQ(View->DataBaseSet()->GetRecordCount(), DEMO_PARCELS);
    View->sbAddRecClick();
    ASSERT_TRUE(View->GetEditMode());
    // The new record's number is shown before anything is appended.
    EXPECT_EQ(View->ShownRecNo(), DEMO_PARCELS + 1);
    Type("OWNER", "Никто");
    Ui.Answers.push_back(DialogResult::Ok);
    View->sbCancelEditClick();
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(View->DataBaseSet()->GetRecordCount(), DEMO_PARCELS);
    // The window is closed before the map, whose link holds the set.
    Window->ToggleDataView();
    View = nullptr;
    ASSERT_TRUE(Window->CloseMap());

    TDataBaseSet set;
    set.ChangeDataFile(Files.Table);
    set.Load();
    set.SetActive(true);
    EXPECT_EQ(set.GetRecordCount(), DEMO_PARCELS);
    set.SetActive(false);
}

TEST_F(DemoRecordView, TheMapClosesUnderAnOpenRecordViewOnlyWhenNoRecordIsBeingEdited)
{
    Start(3);
    View->SelectDataBase(PARCELS);
    ASSERT_NE(View->DataBaseSet(), nullptr);
    Select(7);
    View->sbEditOnClick();
    ASSERT_TRUE(View->GetEditMode());
    EXPECT_FALSE(Window->CloseMap()) << "a record is being edited";
    ASSERT_FALSE(Ui.Messages.empty());
    EXPECT_EQ(Ui.Messages.back().Text, "Редактирование базы данных не закончено!");
    ASSERT_NE(Window->Map(), nullptr);

    Ui.Answers.push_back(DialogResult::Ok);
    View->sbCancelEditClick();
    ASSERT_FALSE(View->GetEditMode());
    // The view stays open and lets the map's set, its form and the layer's
    // links go with the map (the sanitizer build catches a freed set read
    // when the window goes).
    ASSERT_TRUE(Window->CloseMap());
    EXPECT_EQ(View->DataBaseSet(), nullptr);
    EXPECT_EQ(View->LinkList(), nullptr);
    EXPECT_TRUE(View->Placed().empty());
    Window.reset();
}

TEST_F(DemoRecordView, UnlinkAndLinkLandInTheStore)
{
    Start(3);
    Select(7);
    Ui.Answers.push_back(DialogResult::Ok);
    View->sbUnlinkObjectClick();
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Разорвать связь с объектом?"});
    std::vector<int32_t> codes = StoredCodesAfterReopening();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 7), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 1);

    // The unlinked parcel, selected again, is linked to record 7.
    Parcels = dynamic_cast<TCADPolyLayer*>(Window->Map()->FindByName(PARCELS));
    Window->Map()->SetCurrentLayer(Parcels);
    Window->CurrentLayerChanged();
    if (!Window->DBViewForm() || !Window->DBViewForm()->isVisible())
        Window->ToggleDataView();
    View = Window->DBViewForm();
    ASSERT_NE(View, nullptr);
    Select(0);
    ASSERT_TRUE(View->LocateRecord("Номер", "7"));
    EXPECT_EQ(View->GetRecordId(), 7);
    View->sbLinkObjectClick();
    codes = StoredCodesAfterReopening();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 7), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
}

TEST_F(DemoRecordView, SearchByExampleAndByNumberOnTheDataset)
{
    Start(3);
    // The demo's fields stay off the find form until the dataset's
    // structure puts them there.
    TMFieldList& fields = View->DataSet()->Fields();
    for (int i = 0; i < fields.GetCount(); ++i)
        fields.GetField(i)->SetViewOnFind(true);
    Select(1);
    View->sbFindOnClick();
    ASSERT_TRUE(View->GetFindMode());
    View->sbClearClick();
    SetValueText("Владелец", "Смирнов О.Л.");
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    // Owners cycle by the parcel number modulo nine: the first is parcel 4.
    EXPECT_EQ(View->GetRecordId(), 4);
    EXPECT_EQ(ValueText("Владелец"), "Смирнов О.Л.");

    View->sbFindOnClick();
    auto* byNumber = Part<QAbstractButton>("cbFindNom");
    ASSERT_NE(byNumber, nullptr);
    byNumber->setChecked(true);
    TDBViewForm::SetControlText(Part("edNomRec"), "30");
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(View->GetRecordId(), 30);
    EXPECT_EQ(ValueText("Номер"), "30");
}

TEST_F(DemoRecordView, SearchByExampleAndByNumberOnTheSet)
{
    Start(3);
    View->SelectDataBase(PARCELS);
    ASSERT_NE(View->DataBaseSet(), nullptr);
    View->ShowRecord(2);
    View->sbFindOnClick();
    ASSERT_TRUE(View->GetFindMode());
    View->sbClearClick();
    // Compared in upper case, as a part of the text.
    SetValueText("OWNER", "кузнецова");
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(View->ShownRecNo(), 3);
    EXPECT_EQ(ValueText("OWNER"), "Кузнецова Е.Н.");

    View->sbFindOnClick();
    Part<QAbstractButton>("cbFindNom")->setChecked(true);
    TDBViewForm::SetControlText(Part("edNomRec"), "17");
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(View->ShownRecNo(), 17);
    EXPECT_EQ(ValueText("NUMBER"), "17");
    // The set is let go before the map that holds it.
    Window->ToggleDataView();
    View = nullptr;
}

TEST_F(DemoRecordView, TheRecordsParcelIsFoundOnTheMap)
{
    Start(3);
    ASSERT_TRUE(View->LocateRecord("Номер", "12"));
    View->sbFindPlanClick();
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->EditObj()->GetObjectCode(), 12);

    // On the set the shown record number is the object code.
    View->SelectDataBase(PARCELS);
    ASSERT_NE(View->DataBaseSet(), nullptr);
    View->ShowRecord(20);
    View->sbFindPlanClick();
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->EditObj()->GetObjectCode(), 20);
    for (const RecordingUi::Message& m : Ui.Messages)
        ADD_FAILURE() << m.Text;
    // The set is let go before the map that holds it.
    Window->ToggleDataView();
    View = nullptr;
}

// A layer closed to the user's level keeps its objects from the search,
// whether the record comes from the dataset or from the set.
TEST_F(DemoRecordView, AParcelOfALayerClosedToTheUserIsNotFoundOnTheMap)
{
    Start(3);
    uint8_t closed = 0;
    while (closed < 7 && IsAccessOpen(closed))
        ++closed;
    ASSERT_FALSE(IsAccessOpen(closed));
    Parcels->SetAccessLevel(closed);
    for (bool set : {false, true}) {
        SCOPED_TRACE(set ? "set" : "dataset");
        Ui.Messages.clear();
        if (set) {
            View->SelectDataBase(PARCELS);
            ASSERT_NE(View->DataBaseSet(), nullptr);
            View->ShowRecord(12);
        } else {
            ASSERT_TRUE(View->LocateRecord("Номер", "12"));
        }
        View->sbFindPlanClick();
        EXPECT_TRUE(Window->EditObj() == nullptr || Window->EditObj()->GetObjectCode() != 12);
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Text, "Объект на карте не найден!");
    }
    // The set is let go before the map that holds it.
    Window->ToggleDataView();
    View = nullptr;
}

TEST_F(DemoRecordView, KeysDriveBrowsingEditingAndFinding)
{
    Start(3);
    Select(5);
    View->FormKeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(View->GetRecordId(), 6);
    View->FormKeyDown(Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(View->GetRecordId(), 1);
    View->FormKeyDown(Qt::Key_End, Qt::NoModifier);
    EXPECT_EQ(View->GetRecordId(), DEMO_PARCELS);
    View->FormKeyDown(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(View->GetRecordId(), DEMO_PARCELS - 1);

    // F4 edits, Esc asks and leaves; F7 finds, Esc leaves.
    View->FormKeyDown(Qt::Key_F4, Qt::NoModifier);
    EXPECT_TRUE(View->GetEditMode());
    Ui.Answers.push_back(DialogResult::Ok);
    View->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Отменить изменения?"});
    View->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(View->GetFindMode());
    View->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(View->GetFindMode());

    // Insert adds, Esc gives the add up; Delete asks first (Cancel keeps).
    View->FormKeyDown(Qt::Key_Insert, Qt::NoModifier);
    EXPECT_TRUE(View->GetEditMode());
    Ui.Answers.push_back(DialogResult::Ok);
    View->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(View->GetEditMode());
    Ui.Questions.clear();
    Ui.Answers.push_back(DialogResult::Cancel);
    View->FormKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Удалить текущую запись?"});
    int count = 0;
    DbfRecords(count);
    EXPECT_EQ(count, DEMO_PARCELS);

    // Page Up and Page Down double and halve the map view's scale.
    const double scale = Window->DMMapView->GetScale();
    View->FormKeyDown(Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(Window->DMMapView->GetScale(), scale * 2);
    View->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(Window->DMMapView->GetScale(), scale);

    // Space finds the record's parcel on the map.
    View->FormKeyDown(Qt::Key_Space, Qt::NoModifier);
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->EditObj()->GetObjectCode(), DEMO_PARCELS - 1);

    // H unlinks the found parcel after asking; Cancel keeps the link.
    Ui.Questions.clear();
    Ui.Answers.push_back(DialogResult::Cancel);
    View->FormKeyDown(Qt::Key_H, Qt::NoModifier);
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Разорвать связь с объектом?"});
    EXPECT_EQ(Window->EditObj()->GetObjectCode(), DEMO_PARCELS - 1);
}

TEST_F(DemoRecordView, ALevelZeroUserNeitherEditsNorLinks)
{
    Start(0);
    Select(7);
    EXPECT_EQ(ValueText("Владелец"), "Фёдоров С.К.");
    EXPECT_FALSE(Part<QAbstractButton>("sbEditOn")->isEnabled());
    EXPECT_FALSE(Part<QAbstractButton>("sbAddRec")->isEnabled());
    EXPECT_FALSE(Part<QAbstractButton>("sbLinkObject")->isEnabled());

    // The handlers refuse as well, whatever starts them.
    View->sbEditOnClick();
    EXPECT_FALSE(View->GetEditMode());
    View->sbAddRecClick();
    EXPECT_FALSE(View->GetEditMode());
    View->FormKeyDown(Qt::Key_F4, Qt::NoModifier);
    EXPECT_FALSE(View->GetEditMode());
    View->sbUnlinkObjectClick();
    View->sbLinkObjectClick();
    EXPECT_TRUE(Ui.Questions.empty());
    const std::vector<int32_t> codes = StoredCodesAfterReopening();
    for (int code = 1; code <= DEMO_PARCELS; ++code)
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;
    int count = 0;
    DbfRecords(count);
    EXPECT_EQ(count, DEMO_PARCELS);
}

TEST_F(DemoRecordView, CommandLineOpensTheTableLocatesTheRecordAndShowsItsObject)
{
    Start(3);
    // The window closed first: the request opens it again.
    Window->ToggleDataView();
    ASSERT_TRUE(Window->DBViewForm() == nullptr || !Window->DBViewForm()->isVisible());
    Requests() = StartupRequests{};
    ParseCommandLine({"-dv:" + std::string(DEMO_DATASET), "-dg:Номер=23", "-do"}, Requests());
    Window->RunDataViewRequest();
    Requests() = StartupRequests{};
    View = Window->DBViewForm();
    ASSERT_NE(View, nullptr);
    ASSERT_TRUE(View->isVisible());
    ASSERT_NE(View->DataSet(), nullptr);
    EXPECT_EQ(View->GetRecordId(), 23);
    EXPECT_EQ(ValueText("Номер"), "23");
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->EditObj()->GetObjectCode(), 23);
}

} // namespace

// card
TEST_F(DemoRecordView, TheRecordCardOfASelectedParcelGoesToThePrintHandler)
{
    Start(3);
    Select(7);
    // The program's own handler is installed with the window.
    EXPECT_TRUE(static_cast<bool>(RecordCardPrinter()));
    std::vector<RecordCardLayout> printed;
    RecordCardPrinter() = [&](const RecordCardLayout& layout, const DBPrintSettings&) { printed.push_back(layout); };
    View->findChild<QAbstractButton*>("sbPrintRec")->click();
    RecordCardPrinter() = nullptr;
    ASSERT_EQ(printed.size(), 1u);
    const CardSheet& sheet = printed[0].Sheets.at(0);
    auto label = [&](const std::string& text) {
        return std::any_of(sheet.Labels.begin(), sheet.Labels.end(),
                           [&](const CardLabel& l) { return l.Text == text; });
    };
    EXPECT_TRUE(label("код объекта 7"));
    EXPECT_TRUE(label("Владелец"));
    EXPECT_TRUE(label("Фёдоров С.К."));
    // The default settings: a map above the fields, fitted to the parcel
    // and never below 1:2000, centred on it, with its outline.
    ASSERT_EQ(sheet.Frames.size(), 1u);
    const CardMapFrame& frame = sheet.Frames[0];
    EXPECT_EQ(frame.MapFileName, Window->Map()->GetFileName());
    EXPECT_GE(frame.ScaleDenominator, 2000);
    TEditObjPtr parcel = Parcel(7);
    parcel->UpdateBounds();
    EXPECT_NEAR(frame.CenterX, parcel->GetCenterX(), 1e-6);
    EXPECT_NEAR(frame.CenterY, parcel->GetCenterY(), 1e-6);
    ASSERT_EQ(sheet.Outlines.size(), 1u);
    EXPECT_EQ(int(sheet.Outlines[0].Vertices.size()), parcel->Count());
    // A dataset is bound: the address batch is not offered.
    EXPECT_TRUE(View->findChild<QAbstractButton*>("SpeedButton1")->isHidden());
}
// end card
