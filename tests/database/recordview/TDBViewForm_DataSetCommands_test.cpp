// The record view's commands on a dataset of the database tree (dBASE,
// Paradox and SQLite rows, record codes 5, 7, 5, 9): add and cancel, edit
// and save, delete, the search by example and by code, linking by record
// code, and a dataset that cannot be modified.

#include "tests/database/recordview/RecordViewFixture.h"
#include "tests/database/tree/DataSetFixture.h"

#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "database/tree/TMapLinkInfo.h"

#include "database/recordview/TfmGraphView.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Runs the same commands on a dataset whose rows are known by their record code instead of their
// position. Each test binds the view to the table, mostly changes values through the dataset's
// fields, which hold the pending edit, and lets the save or cancel button settle it. StoredNames
// then tells what was kept, and the recorded questions and layer writes tell what was asked and
// linked. DataSetFileGroups reuses the fixture for the file field on SQLite.
class DataSetCommands : public ParcelData {
protected:
    void SetUp() override
    {
        ParcelData::SetUp();
        for (const char* name : {"Код", "Имя", "Улица"}) {
            // The flags decide which fields appear on the form and among the search criteria, so
            // they are set before any test binds the view.
            table->FieldByName(name)->SetViewOnForm(true);
            table->FieldByName(name)->SetViewOnFind(true);
        }
        table->AddLayer(&Layer);
        View = std::make_unique<TDBViewForm>(nullptr, &Host);
    }
    void TearDown() override
    {
        // The view goes first, while the table it is bound to and the layer are still intact.
        View.reset();
        table->RemoveLayer(&Layer);
    }
    // Kept out of SetUp so that a test can first change the link type, the read-only flag, the
    // host level or the visible fields and have the binding take them in.
    void Bind()
    {
        View->BindDataSet(table);
        ASSERT_NE(View->CurrentForm(), nullptr);
    }
    std::string ValueText(const std::string& field) { return TDBViewForm::ControlText(ValueOf(*View, field)); }

    FakeLayer Layer;
    FakeHost Host;
    std::unique_ptr<TDBViewForm> View;
};

TEST_P(DataSetCommands, AddThenCancelLeavesNoRecord)
{
    RecordingUi ui;
    Bind();
    View->sbAddRecClick();
    ASSERT_TRUE(View->GetEditMode());
    table->FieldByName("Имя")->SetAsString("Новый");
    View->sbCancelEditClick();
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(StoredNames().size(), 4u);
    // The cancel also brings the dataset back to the row it stood on, the first one.
    EXPECT_EQ(Text(*table, "Имя"), "Иванов");
}

TEST_P(DataSetCommands, AddThenSaveAddsTheRecord)
{
    RecordingUi ui;
    Bind();
    View->sbAddRecClick();
    table->FieldByName("Код")->SetAsString("12");
    table->FieldByName("Имя")->SetAsString("Новый");
    View->sbUpdateRecClick();
    EXPECT_FALSE(View->GetEditMode());
    const std::vector<std::string> names = StoredNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.back(), "Новый");
    // The label shows the record code 12, not the position 5 that the row has in the table.
    EXPECT_EQ(View->RecordLabelText(), "12");
}

TEST_P(DataSetCommands, EditAndSave)
{
    RecordingUi ui;
    Bind();
    View->ShowRecord(7);
    View->sbEditOnClick();
    ASSERT_TRUE(View->GetEditMode());
    table->FieldByName("Имя")->SetAsString("Петрова");
    View->sbUpdateRecClick();
    EXPECT_FALSE(View->GetEditMode());
    // Code 7 belongs to the second row, hence index 1.
    EXPECT_EQ(StoredNames()[1], "Петрова");
}

TEST_P(DataSetCommands, DeleteAsksFirst)
{
    RecordingUi ui;
    // The answers are used in order: the first click is turned down and keeps four rows, the
    // second is accepted and removes the row with code 7.
    ui.Answers = {DialogResult::Cancel, DialogResult::Ok};
    Bind();
    View->ShowRecord(7);
    View->sbDelRecClick();
    EXPECT_EQ(StoredNames().size(), 4u);
    View->sbDelRecClick();
    EXPECT_EQ(ui.Questions, (std::vector<std::string>{"Удалить текущую запись?", "Удалить текущую запись?"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Иванов", "Сидоров", "Кузнецов"}));
}

TEST_P(DataSetCommands, SearchByExampleAndFindNext)
{
    RecordingUi ui;
    Bind();
    // The search begins from the last row, so finding "Иванов" in the first row shows that it
    // starts again from the top.
    View->ShowRecord(9);
    View->sbFindOnClick();
    ASSERT_TRUE(View->GetFindMode());
    EXPECT_EQ(View->ui->edNomRec->text().toStdString(), "9");
    // Two rows share code 5, the first and the third, so the label cannot tell them apart and the
    // name is compared instead.
    TDBViewForm::SetControlText(ValueOf(*View, "Код"), "5");
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(Text(*table, "Имя"), "Иванов");
    EXPECT_EQ(View->RecordLabelText(), "5");
    // Find next starts after the current record.
    View->sbFindOnMouseDown();
    // Find next passes over the row with code 7 and stops at the third row; after that no row has
    // code 5.
    EXPECT_EQ(Text(*table, "Имя"), "Сидоров");
    EXPECT_TRUE(ui.Messages.empty());
    View->sbFindOnMouseDown();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Ни одной записи не найдено!");

    View->sbFindOnClick();
    TDBViewForm::SetControlText(ValueOf(*View, "Код"), "8");
    View->sbFindRecClick();
    ASSERT_EQ(ui.Messages.size(), 2u);
    // A new search without a match gives a longer text than find next does, and the test fixes its
    // line break as \n followed by \r.
    EXPECT_EQ(ui.Messages[1].Text, "Достигнут конец базы. \n\rНи одной записи не найдено!");
    EXPECT_FALSE(View->GetFindMode());
}

TEST_P(DataSetCommands, SearchByCode)
{
    Bind();
    View->sbFindOnClick();
    // The number is taken as a record code: the table has only four rows, so 9 could not be a
    // position.
    View->ui->edNomRec->setText("9");
    View->ui->cbFindNom->setChecked(true);
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(Text(*table, "Имя"), "Кузнецов");
    EXPECT_EQ(View->RecordLabelText(), "9");
}

TEST_P(DataSetCommands, LinkByRecordCodeMarksTheRecordAndTheObject)
{
    RecordingUi ui;
    // With this set, linking also makes the host start editing the object, counted once in
    // EditStarts.
    Host.AfterLink = true;
    Host.Obj = Layer.MakeObject(0);
    Bind();
    View->ShowRecord(7);
    View->sbLinkObjectClick();
    EXPECT_EQ(Layer.Writes, (std::vector<int32_t>{7}));
    EXPECT_TRUE(Host.Obj->GetCardKept());
    EXPECT_EQ(Host.EditStarts, 1);
    EXPECT_TRUE(View->ui->sbUnlinkObject->isEnabled());
    // Linking has two sides: the object receives code 7 and the row's own mark turns to "True".
    // Unlinking must undo both.
    EXPECT_EQ(Text(*table, "Связь"), "True");

    View->sbUnlinkObjectClick();
    EXPECT_EQ(Layer.Writes, (std::vector<int32_t>{7, 0}));
    EXPECT_EQ(Text(*table, "Связь"), "False");
}

TEST_P(DataSetCommands, NoRecordIdNeverLinks)
{
    RecordingUi ui;
    // Link type 0 leaves the row without an identifier to write, so neither the object nor the
    // row's mark may change.
    table->MapLink().SetLinkType(0);
    Host.Obj = Layer.MakeObject(0);
    Bind();
    View->sbLinkObjectClick();
    EXPECT_TRUE(Layer.Writes.empty());
    EXPECT_FALSE(Host.Obj->GetCardKept());
    EXPECT_EQ(Text(*table, "Связь"), "False");
}

TEST_P(DataSetCommands, FindOnTheMapSkipsClosedLayers)
{
    RecordingUi ui;
    Layer.Codes = {7};
    Bind();
    View->ShowRecord(7);
    View->sbFindPlanClick();
    ASSERT_NE(Host.Obj, nullptr);
    EXPECT_EQ(Host.Obj->GetObjectCode(), 7);
    // The object found by the first search is dropped, otherwise the second search could not be
    // seen to find nothing.
    Host.Obj.reset();
    Layer.SetAccessLevel(2);
    SetAccessMask(0);
    View->sbFindPlanClick();
    // This fixture's TearDown does not restore the mask, so it is put back right after the click,
    // ahead of the assertions that could end the test.
    SetAccessMask(3);
    EXPECT_EQ(Host.Obj, nullptr);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Объект на карте не найден!");
}

TEST_P(DataSetCommands, ReadOnlyDatasetShowsButDoesNotChange)
{
    RecordingUi ui;
    table->SetReadOnly(true);
    Bind();
    View->ShowRecord(7);
    EXPECT_EQ(Text(*table, "Имя"), "Петров");
    EXPECT_FALSE(View->ui->sbEditOn->isEnabled());
    EXPECT_FALSE(View->ui->sbAddRec->isEnabled());
    EXPECT_FALSE(View->ui->sbDelRec->isEnabled());
    // Calling a handler directly bypasses the disabled button, so this checks that each handler
    // refuses by itself; the delete must stop before it asks.
    View->sbEditOnClick();
    View->sbAddRecClick();
    View->sbDelRecClick();
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_TRUE(ui.Questions.empty());
}

// The suite derived below needs its own instantiation: it inherits the fixture, but not the TEST_P
// cases written for this one.
INSTANTIATE_PARCELS(DataSetCommands);

// The link field "Документ" is shown by a label, and so as a file group,
// where its column is a text of unbounded length: the SQLite table's.
class DataSetFileGroups : public DataSetCommands {};

// Choosing a file for an empty value enters edit mode and sets the field;
// viewing hands the viewer the record's files and leaves the dataset on its
// record; clearing empties the field.
TEST_P(DataSetFileGroups, SelectViewAndClear)
{
    RecordingUi ui;
    // The field has to be visible before Bind, or no file group is placed for it.
    table->FieldByName("Документ")->SetViewOnForm(true);
    const std::string file = dir.File("plan.txt");
    WriteFileBytes(file, "план участка");
    std::vector<std::string> asked;
    View->ChooseFile = [&](const std::string& initial) -> std::optional<std::string> {
        asked.push_back(initial);
        return file;
    };
    std::vector<std::string> viewed;
    std::vector<std::string> listed;
    TfmGraphView::SetModalRunner([&](TfmGraphView& viewer) {
        viewed.push_back(viewer.FileName());
        listed = viewer.FilePaths();
    });
    Bind();
    View->ShowRecord(7);
    // The handlers take the index of a placed group, so it is looked up by field name; if the
    // field is not placed, -1 fails the check below.
    int tag = -1;
    for (size_t i = 0; i < View->Placed().size(); ++i)
        if (View->Placed()[i].Pole && View->Placed()[i].Pole->FieldName == "Документ")
            tag = int(i);
    ASSERT_GE(tag, 0);
    const TDBViewForm::PlacedControls& group = View->Placed()[size_t(tag)];
    ASSERT_NE(group.FileLabel, nullptr);

    // No file yet: viewing chooses one.
    View->sbViewClick(tag);
    // The chooser is offered the current value as its starting point, which is empty here.
    EXPECT_EQ(asked, (std::vector<std::string>{""}));
    ASSERT_TRUE(View->GetEditMode());
    EXPECT_EQ(group.FileLabel->toolTip().toStdString(), file);
    EXPECT_EQ(group.FileLabel->text().toStdString(), "plan.txt");
    // While editing the file is not shown.
    View->sbViewClick(tag);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Завершите редактирование записи!");
    View->sbUpdateRecClick();
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(Text(*table, "Документ"), file);

    View->sbViewClick(tag);
    EXPECT_EQ(viewed, (std::vector<std::string>{file}));
    EXPECT_EQ(listed, (std::vector<std::string>{file}));
    EXPECT_EQ(Text(*table, "Имя"), "Петров");

    // Unbinding and binding again sets the view up from the stored value. The same fields are
    // shown, so the index found earlier still fits.
    View->BindDataSet(nullptr);
    Bind();
    View->ShowRecord(7);
    const TDBViewForm::PlacedControls& again = View->Placed()[size_t(tag)];
    View->sbLinkClearClick(tag);
    EXPECT_TRUE(View->GetEditMode());
    EXPECT_TRUE(again.FileLabel->toolTip().isEmpty());
    View->sbUpdateRecClick();
    EXPECT_EQ(Text(*table, "Документ"), "");
    // The runner outlives the test and refers to its local lists, so it is taken out before they
    // are destroyed.
    TfmGraphView::SetModalRunner({});
}

TEST_P(DataSetFileGroups, LevelZeroNeitherSelectsNorClearsFiles)
{
    RecordingUi ui;
    Host.Level = 0;
    table->FieldByName("Документ")->SetViewOnForm(true);
    int chosen = 0;
    View->ChooseFile = [&](const std::string&) -> std::optional<std::string> {
        ++chosen;
        return std::string("/tmp/x.txt");
    };
    Bind();
    View->ShowRecord(5);
    int groups = 0;
    for (size_t i = 0; i < View->Placed().size(); ++i) {
        const TDBViewForm::PlacedControls& placed = View->Placed()[i];
        if (!placed.FileLabel)
            continue;
        ++groups;
        // The buttons are enabled by hand so that only the level check inside the handlers can
        // stop the change.
        placed.SelectButton->setEnabled(true);
        placed.ClearButton->setEnabled(true);
        View->sbSelClick(int(i));
        View->sbLinkClearClick(int(i));
    }
    // Proves that the loop reached a file group; without it the test would pass even if none had
    // been placed.
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(Text(*table, "Документ"), "План#C:\\maps\\plan.bmp#");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DataSetFileGroups, testing::Values(Backend::Sqlite), BackendName);

} // namespace
