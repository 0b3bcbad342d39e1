// The structure editor of a linked table: the field grid and the field's
// controls, the field list commands, system fields, input forms, loading a
// description, and OK applying the working copy to the set — without
// conversion, with a confirmed or declined conversion, for a new table, and
// refused for a user of level 0 with every file left as it was.

#include "database/query/TDBStruct.h"

#include "foundation/drawing/TFontDesc.h"
#include "foundation/ui/FileChoice.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TFormList.h"
#include "platform/db/ParadoxTable.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"
#include "ui_TDBStruct.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the structure editor on an opened sample table in three formats and checks what it does to
// its working copy, to the set and to the files on disk. Open makes an editor on the set; edits go
// to the working copy, and OK carries them over, converting the table after a question when its
// stored columns change. Tests set widgets by program and, where needed, call the matching slot
// themselves. Snapshots of the folder and of column texts, taken before and after, show what was
// kept. The tests after this fixture cover a new table, the number font, a refused key change and
// the open hook.
class DBStruct : public testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override
    {
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), GetParam());
        // Borrowed: the set belongs to Parcels.
        Set = Parcels->Set;
        // A failure here ends SetUp before an editor is made on a null set, and the test body is
        // then not run.
        ASSERT_NE(Set, nullptr);
        Open();
    }
    void TearDown() override
    {
        // The editor points to the set that Parcels owns, so it has to go first.
        Editor.reset();
        Parcels.reset();
    }

    // A second call replaces the editor with a fresh one on the same set, for example with level 0
    // to have OK refused.
    void Open(int level = 3)
    {
        Editor = std::make_unique<TDBStruct>();
        Editor->SetDataBaseSet(Set);
        Editor->UserLevel = level;
        // Stands in for the form editor's window: the form and caption are noted and nothing waits
        // for a user.
        Editor->EditForm = [this](TDBDataForm& form, const QString& caption) {
            Edited.push_back({&form, caption.toStdString()});
        };
        Editor->FormActivate();
        // Cleared so that a test counts just the messages and questions its own steps cause.
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    // Before "::" only namespaces and types are looked up, so Ui means the namespace of the
    // generated form here and not the member of that name.
    Ui::TDBStruct& F() const { return *Editor->ui; }
    // Row 0 of this grid holds the captions as ordinary cells, so field i stands in row i + 1.
    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = F().sgPoleList->item(row, column);
        return item ? item->text() : QString();
    }
    // The reference follows the field object, not the position: after the field is moved, the same
    // object is found under another index.
    TDBPole& Work(int index) const { return *Editor->WorkingCopy()->GetField(index); }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Folder() const
    {
        // Keyed by file name, so comparing two snapshots catches added, missing and changed files
        // alike.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        return files;
    }

    // The texts of the set's field over the column, every record in order.
    std::vector<std::string> Column(const std::string& column) const
    {
        std::vector<std::string> texts;
        TDBPole* field = Set->FindFieldByColumnName(column);
        EXPECT_NE(field, nullptr) << column;
        // ASSERT cannot be used in a function that returns a value, so the failure is noted above
        // and the list stays empty.
        if (!field)
            return texts;
        // Leaves the table open; a test that reads the files of a closed table has to deactivate
        // the set first.
        Set->SetActive(true);
        const int count = Set->GetRecordCount();
        // Records are numbered from 1 to the count, both included.
        for (int r = 1; r <= count; ++r) {
            Set->GotoRecord(r);
            texts.push_back(Set->GetFieldText(field));
        }
        return texts;
    }

    // Entries used by the tests: 0 is a string, 5 a system field, 9 a picture. The slot is called
    // here, so a test sees its effect at once.
    void ChooseType(int entry)
    {
        F().cbTypeData->setCurrentIndex(entry);
        Editor->cbTypeDataChange();
    }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<OpenParcels> Parcels;
    TDataBaseSet* Set = nullptr;
    std::unique_ptr<TDBStruct> Editor;
    // The form pointers lead into the editor's working copy and are good only while that copy
    // keeps the forms.
    std::vector<std::pair<TDBDataForm*, std::string>> Edited;
};

TEST_P(DBStruct, GridShowsTheFieldsAndTheFirstIsCurrent)
{
    EXPECT_EQ(Cell(0, 0), "No");
    EXPECT_EQ(Cell(0, 1), "Название в форме,");
    EXPECT_EQ(Cell(0, 2), "в базе данных");
    EXPECT_EQ(Cell(0, 3), "тип");
    ASSERT_EQ(F().sgPoleList->rowCount(), Set->GetFieldCount() + 1);
    EXPECT_TRUE(F().sgPoleList->isEnabled());
    for (int i = 0; i < Set->GetFieldCount(); ++i) {
        // The number column counts from 0 while the rows start after the captions, so row 1 shows
        // "0".
        EXPECT_EQ(Cell(i + 1, 0), QString::number(i));
        EXPECT_EQ(Cell(i + 1, 2).toStdString(), Set->GetField(i)->ColumnName);
    }
    ASSERT_EQ(Editor->CurrentField(), &Work(0));
    EXPECT_EQ(F().edNamePole->text().toStdString(), Work(0).Name);
    EXPECT_EQ(F().edNameBase->text().toStdString(), Set->DisplayNameText());
    EXPECT_FALSE(Editor->WorkModified());

    // A click on a row shows that field.
    Editor->sgPoleListClick(2);
    // Row 2 is the second field, index 1.
    EXPECT_EQ(Editor->CurrentField(), &Work(1));
    EXPECT_EQ(F().edBaseName->text().toStdString(), Work(1).ColumnName);

    // A working copy without fields: two rows, disabled.
    TDBStruct empty;
    TDataBaseSet none;
    empty.SetDataBaseSet(&none);
    empty.FormActivate();
    // The caption row and one more stay even without fields.
    EXPECT_EQ(empty.ui->sgPoleList->rowCount(), 2);
    EXPECT_FALSE(empty.ui->sgPoleList->isEnabled());
    EXPECT_EQ(empty.CurrentField(), nullptr);
}

TEST_P(DBStruct, NewFieldTakesItsDefaultsAfterTheCurrentRow)
{
    const int count = Set->GetFieldCount();
    Editor->sgPoleListClick(1);
    Editor->sbAddPoleClick();
    TDBPole& added = Work(1);
    EXPECT_EQ(Editor->CurrentField(), &added);
    // The number is the new count of fields: with 4 fields before, the names are "Поле 5" and
    // "Pole5".
    EXPECT_EQ(added.Name, "Поле " + std::to_string(count + 1));
    EXPECT_EQ(added.ColumnName, "Pole" + std::to_string(count + 1));
    EXPECT_EQ(added.Kind, POLE_STRING);
    EXPECT_EQ(added.Size, 20);
    EXPECT_EQ(added.Decimals, 0);
    EXPECT_EQ(added.Flags, 0);
    // One row for each of the count + 1 fields and one for the captions.
    EXPECT_EQ(F().sgPoleList->rowCount(), count + 2);
    EXPECT_EQ(Cell(2, 1).toStdString(), added.Name);
    EXPECT_EQ(Cell(2, 3), "стр");
    EXPECT_EQ(F().seSize->value(), 20);
    EXPECT_TRUE(Editor->WorkModified());
    // The set itself has not changed.
    EXPECT_EQ(Set->GetFieldCount(), count);

    // Up and down move the current field, not past the ends.
    Editor->sbUpPoleClick();
    // Moving reorders the fields but keeps the objects, so the address tells where the new field
    // went.
    EXPECT_EQ(&Work(0), &added);
    Editor->sbUpPoleClick();
    // Already at the top, so the second step up changes nothing.
    EXPECT_EQ(&Work(0), &added);
    Editor->sbDownPoleClick();
    EXPECT_EQ(&Work(1), &added);
    EXPECT_EQ(Cell(2, 1).toStdString(), added.Name);
}

TEST_P(DBStruct, TypeChoicesAndSystemFields)
{
    // An ordinary field made system becomes "ObjSquare" named "Площадь".
    Editor->sgPoleListClick(1);
    // Not a system name, so the change of type below has to choose one itself.
    F().edBaseName->setText("Pole3");
    Editor->edBaseNameChange();
    ChooseType(5);
    EXPECT_EQ(Work(0).Kind, POLE_SYSTEM);
    EXPECT_EQ(Work(0).ColumnName, "ObjSquare");
    EXPECT_EQ(Work(0).Name, "Площадь");
    EXPECT_EQ(Cell(1, 1), "Площадь");
    EXPECT_EQ(Cell(1, 2), "ObjSquare");
    EXPECT_EQ(Cell(1, 3), "сис");
    // The editor is never shown, so isVisible would be false throughout; isVisibleTo tells whether
    // the control would appear along with the editor.
    EXPECT_TRUE(F().SquareSet->isVisibleTo(Editor.get()));
    EXPECT_TRUE(F().cbSystemName->isVisibleTo(Editor.get()));
    EXPECT_FALSE(F().edNamePole->isVisibleTo(Editor.get()));
    EXPECT_FALSE(F().edBaseName->isEnabled());
    EXPECT_FALSE(F().cbAutoInput->isVisibleTo(Editor.get()));

    // "гектар" sets the area flag.
    F().rbHectares->setChecked(true);
    Editor->SquareSetClick();
    // Masked, so only the area bit is checked.
    EXPECT_EQ(Work(0).Flags & POLE_FLAG_HECTARES, POLE_FLAG_HECTARES);

    // Another system name: display and column names follow; no area units.
    F().cbSystemName->setCurrentIndex(4);
    Editor->cbSystemNameChange();
    EXPECT_EQ(Work(0).ColumnName, "ObjLayer");
    EXPECT_EQ(Work(0).Name, "Слой");
    EXPECT_EQ(F().edBaseName->text(), "ObjLayer");
    EXPECT_FALSE(F().SquareSet->isVisibleTo(Editor.get()));

    // Choosing "Внутренний" again keeps "ObjLayer".
    ChooseType(5);
    // Unlike "Pole3" above, this is already a system name, so it is not reset to "ObjSquare".
    EXPECT_EQ(Work(0).ColumnName, "ObjLayer");
    EXPECT_EQ(F().cbSystemName->currentIndex(), 4);

    // Back to a string: the ordinary controls return; "Картинка" sets 250.
    ChooseType(0);
    EXPECT_TRUE(F().edNamePole->isVisibleTo(Editor.get()));
    EXPECT_TRUE(F().edBaseName->isEnabled());
    EXPECT_EQ(Cell(1, 3), "стр");
    ChooseType(9);
    EXPECT_EQ(Work(0).Kind, POLE_PICTURE);
    // The picture type brings its own size in place of the one the field had.
    EXPECT_EQ(Work(0).Size, 250);
    EXPECT_EQ(F().seSize->value(), 250);
    EXPECT_EQ(Cell(1, 3), "рис");
}

TEST_P(DBStruct, FlagsAndTextsOfTheField)
{
    Editor->sgPoleListClick(1);
    F().cbAutoInput->setChecked(true);
    // setChecked does not emit clicked, so the click slot is called by hand.
    Editor->cbAutoInputClick();
    EXPECT_TRUE(F().edAutoInput->isEnabled());
    F().edAutoInput->setText("луг");
    Editor->edAutoInputChange();
    F().cbMin->setChecked(true);
    Editor->cbMinClick();
    // Only typed into the box; the value is not kept in the field, as the empty box further down
    // shows.
    F().edMin->setText("5");
    F().cbMax->setChecked(true);
    Editor->cbMaxClick();
    // Switched on and off again, so the flags must end without the maximum's bit.
    F().cbMax->setChecked(false);
    Editor->cbMaxClick();
    // Compared as a whole: the two switches left on and no other bit.
    EXPECT_EQ(Work(0).Flags, POLE_FLAG_AUTO_INPUT | POLE_FLAG_MIN_CHECK);
    EXPECT_EQ(Work(0).AutoInputText, "луг");
    EXPECT_FALSE(F().edMax->isEnabled());

    // Shown again: the switches come back, the minimum's value does not.
    Editor->sgPoleListClick(2);
    // Leaving the row and coming back reloads the controls from the field, so they show what was
    // stored and not what was left in them.
    Editor->sgPoleListClick(1);
    EXPECT_TRUE(F().cbMin->isChecked());
    EXPECT_TRUE(F().edMin->isEnabled());
    EXPECT_EQ(F().edMin->text(), "");
    EXPECT_EQ(F().edAutoInput->text(), "луг");

    // Names go to the working copy's field and its grid row.
    F().edNamePole->setText("Угодье");
    Editor->edNamePoleChange();
    EXPECT_EQ(Work(0).Name, "Угодье");
    EXPECT_EQ(Cell(1, 1), "Угодье");
    // No slot is called here: the spin box passes the change on by itself.
    F().sePrec->setValue(3);
    EXPECT_EQ(Work(0).Decimals, 3);
    // The set keeps its old name, since OK was not pressed.
    EXPECT_NE(Set->GetField(0)->Name, "Угодье");
}

TEST_P(DBStruct, DeletingAFieldAsksAndKeepsTheLast)
{
    const int count = Set->GetFieldCount();
    Editor->sgPoleListClick(1);
    const std::string name = Work(0).Name;
    // Answers the first question only; later ones find no answer queued and count as agreed.
    Ui.Answers.push_back(DialogResult::Cancel);
    Editor->sbDelPoleClick();
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Questions[0], "Удалить поле " + name + "?");
    EXPECT_EQ(Editor->WorkingCopy()->GetFieldCount(), count);

    Editor->sbDelPoleClick();
    EXPECT_EQ(Editor->WorkingCopy()->GetFieldCount(), count - 1);
    // The next field has moved into the deleted one's place and becomes current.
    EXPECT_EQ(Editor->CurrentField(), &Work(0));
    while (Editor->WorkingCopy()->GetFieldCount() > 1)
        Editor->sbDelPoleClick();
    // Emptied so that the next check shows the last field is refused without even a question.
    Ui.Questions.clear();
    Editor->sbDelPoleClick();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(Editor->WorkingCopy()->GetFieldCount(), 1);
}

TEST_P(DBStruct, InputForms)
{
    const int forms = Editor->WorkingCopy()->Forms().Count();
    ASSERT_EQ(F().lbForm->count(), forms);
    // Nothing without a current form.
    Editor->sbFormPropertyClick();
    EXPECT_TRUE(Edited.empty());

    // An empty name adds nothing; a name adds the form and opens its editor.
    Editor->AskFormName = [] { return std::optional<QString>(QString()); };
    Editor->sbAddFormClick();
    EXPECT_EQ(F().lbForm->count(), forms);
    Editor->AskFormName = [] { return std::optional<QString>(QString::fromUtf8("Краткая")); };
    Editor->sbAddFormClick();
    ASSERT_EQ(F().lbForm->count(), forms + 1);
    // List rows count from 0, so the row after the earlier forms has their old count as its index.
    EXPECT_EQ(F().lbForm->currentRow(), forms);
    ASSERT_EQ(Edited.size(), 1u);
    EXPECT_EQ(Edited[0].first->Name, "Краткая");
    EXPECT_EQ(Edited[0].second, "Краткая - редактирование формы");
    EXPECT_EQ(Editor->CurrentForm(), Edited[0].first);

    // Deleting asks with the form's name; the line at the place (else the
    // last) is selected and no form is current.
    F().lbForm->setCurrentRow(forms);
    Ui.Answers.push_back(DialogResult::Cancel);
    Editor->sbDelFormClick();
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Questions[0], "Удалить форму Краткая");
    EXPECT_EQ(F().lbForm->count(), forms + 1);
    Editor->sbDelFormClick();
    EXPECT_EQ(F().lbForm->count(), forms);
    EXPECT_EQ(Editor->WorkingCopy()->Forms().Count(), forms);
    EXPECT_EQ(Editor->CurrentForm(), nullptr);
    // The deleted line was the last, so its place no longer exists and the line before it is
    // selected.
    EXPECT_EQ(F().lbForm->currentRow(), forms - 1);

    // A clicked form opens in the editor with its caption.
    F().lbForm->setCurrentRow(0);
    // Selecting a row does not make its form current; the click does, and the property button
    // needs a current form.
    Editor->lbFormClick();
    Editor->sbFormPropertyClick();
    ASSERT_EQ(Edited.size(), 2u);
    EXPECT_EQ(Edited[1].first, Editor->WorkingCopy()->Forms().GetForm(0));
}

TEST_P(DBStruct, CancelLeavesTheSetAndItsFiles)
{
    // Taken before any edit, so that even a file written while editing would show.
    const auto before = Folder();
    const int count = Set->GetFieldCount();
    Editor->sbAddPoleClick();
    F().edNameBase->setText("Другое");
    Editor->edNameBaseChange();
    Editor->reject();
    EXPECT_EQ(Set->GetFieldCount(), count);
    EXPECT_NE(Set->DisplayNameText(), "Другое");
    EXPECT_EQ(Folder(), before);
}

TEST_P(DBStruct, ChangesWithoutConversionKeepTheTable)
{
    const std::string table = Set->DataFileName();
    const std::string tableBytes = ReadFileBytes(table);
    // Read through the set before the change, to be compared with what it gives afterwards.
    const std::vector<std::string> kinds = Column("KIND");
    // Decimals, a display name and the order need no conversion.
    Editor->sgPoleListClick(1);
    F().sePrec->setValue(4);
    F().edNamePole->setText("Угодье");
    Editor->edNamePoleChange();
    // Moves the edited field from index 0 to 1. The order belongs to the description, so the
    // table's columns stay where they are.
    Editor->sbDownPoleClick();
    F().cbViewNumber->setChecked(true);
    Editor->cbViewNumberClick();
    Editor->btOkClick();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(Editor->result(), QDialog::Accepted);
    ASSERT_NE(Set->FindField("Угодье"), nullptr);
    EXPECT_EQ(Set->FindField("Угодье")->Decimals, 4);
    EXPECT_EQ(Set->IndexOf(Set->FindField("Угодье")), 1);
    EXPECT_EQ(Set->ShowRecordNumbers, 1);
    // The same bytes, so the table was not rewritten even with equal content in another layout.
    EXPECT_EQ(ReadFileBytes(table), tableBytes);
    EXPECT_EQ(Column("KIND"), kinds);

    // The description was saved: a fresh set reads the new names.
    TDataBaseSet reread;
    // A second set has nothing in memory and can know the new name only from the saved
    // description.
    reread.AttachDataFile(table);
    EXPECT_NE(reread.FindField("Угодье"), nullptr);
}

TEST_P(DBStruct, AddingAFieldConvertsTheTableKeepingItsRecords)
{
    const std::string table = Set->DataFileName();
    // Kept to be compared with the backup that the conversion leaves.
    const std::string tableBytes = ReadFileBytes(table);
    const std::vector<std::string> kinds = Column("KIND");
    const std::vector<std::string> areas = Column("AREA");
    // The KIND column renamed ("в базе:") still takes its values from KIND.
    Editor->sgPoleListClick(1);
    // The rest relies on KIND being the first field, so the test stops here if the sample differs.
    ASSERT_EQ(Work(0).ColumnName, "KIND");
    F().edBaseName->setText("SORT");
    Editor->edBaseNameChange();
    Editor->sbAddPoleClick();
    // Copied as text for the lookups in the set after OK.
    const std::string added = Editor->CurrentField()->ColumnName;
    const std::string name = Set->DisplayNameText();
    TestProgress progress;
    {
        // The scope ends right after OK, so progress receives the steps of the conversion alone.
        TestProgressScope scope(progress);
        Editor->btOkClick();
    }
    EXPECT_EQ(progress.Caption, "Преобразование базы данных");
    EXPECT_EQ(progress.Text, "обработано записей из базы " + name);
    EXPECT_EQ(progress.Max, int(kinds.size()));
    // One step for each record.
    EXPECT_EQ(progress.Positions.size(), kinds.size());
    EXPECT_EQ(progress.Ends, 1);
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Questions[0], "Необходимо изменить структуру базы данных\nВыполнить операцию преобразования?");
    EXPECT_EQ(Editor->result(), QDialog::Accepted);
    EXPECT_EQ(Set->FindFieldByColumnName("KIND"), nullptr);
    ASSERT_NE(Set->FindFieldByColumnName(added), nullptr);
    EXPECT_EQ(Column("SORT"), kinds);
    EXPECT_EQ(Column("AREA"), areas);
    // The new column has no source, so each record gives an empty text: as many empty strings as
    // there are records.
    EXPECT_EQ(Column(added), std::vector<std::string>(kinds.size()));
    // Column left the table open; it is closed before the files are read.
    Set->SetActive(false);
    // The old table is kept beside the new one with its extension changed to .bak, byte for byte.
    EXPECT_EQ(ReadFileBytes(ChangeExtension(table, ".bak")), tableBytes);
}

TEST_P(DBStruct, DecliningTheConversionKeepsTheFieldsButAppliesTheRest)
{
    const auto before = Folder();
    const int count = Set->GetFieldCount();
    Editor->sbAddPoleClick();
    F().edNameBase->setText("Другое");
    Editor->edNameBaseChange();
    // Declines the conversion, not the dialog: OK still accepts and applies what needs no new
    // columns.
    Ui.Answers.push_back(DialogResult::Cancel);
    Editor->btOkClick();
    EXPECT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Editor->result(), QDialog::Accepted);
    EXPECT_EQ(Set->GetFieldCount(), count);
    EXPECT_EQ(Set->DisplayNameText(), "Другое");
    // The table stays as it was; only the description changed.
    auto after = Folder();
    const std::string setFile = FileNamePart(Set->SetFileName());
    // The description is meant to change, so it is taken out of both snapshots; the others must
    // match exactly, which also rules out a backup file.
    after.erase(setFile);
    auto kept = before;
    kept.erase(setFile);
    EXPECT_EQ(after, kept);
}

TEST_P(DBStruct, LevelZeroChangesNothing)
{
    Open(0);
    const auto before = Folder();
    const int count = Set->GetFieldCount();
    // Editing the working copy is still allowed at level 0; the refusal comes with OK.
    Editor->sbAddPoleClick();
    Editor->btOkClick();
    EXPECT_NE(Editor->result(), QDialog::Accepted);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Операция не допустима!");
    // The level is checked before the question about conversion is asked.
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(Set->GetFieldCount(), count);
    EXPECT_EQ(Folder(), before);
}

TEST_P(DBStruct, LoadingADescriptionReplacesTheWorkingCopy)
{
    // Built in memory and saved, so the loaded file differs from the sample in both its name and
    // its single field.
    TDataBaseSet other;
    auto field = std::make_unique<TDBPole>();
    field->Name = "Из файла";
    field->ColumnName = "KIND";
    field->Kind = POLE_STRING;
    field->Size = 10;
    other.Add(std::move(field));
    other.SetDisplayName("Загруженная");
    const std::string file = Dir.File("other.set");
    other.SaveToFile(file);

    FileDialogRequest asked;
    const FileChoiceHook old = SetFileChoiceHook([&](const FileDialogRequest& request) {
        asked = request;
        return std::optional<QString>(QString::fromStdString(file));
    });
    Editor->btFromSetClick();
    // Restored before any ASSERT can leave the test, because the hook refers to local variables.
    SetFileChoiceHook(old);
    EXPECT_EQ(asked.Title, "Загрузить структуру базы данных");
    EXPECT_EQ(asked.DefaultExt, "set");
    EXPECT_EQ(asked.Filter, "файлы описания структуры базы (*.set)|*.set|все файлы (*.*)|*.*");
    EXPECT_TRUE(asked.MustExist);
    // One field: the loaded description replaces the fields instead of being added to them.
    ASSERT_EQ(Editor->WorkingCopy()->GetFieldCount(), 1);
    EXPECT_EQ(Cell(1, 1), "Из файла");
    EXPECT_EQ(F().edNameBase->text(), "Загруженная");
    EXPECT_EQ(F().sgPoleList->rowCount(), 2);
}

// The generator names each run after its table kind, so a failure shows the format.
INSTANTIATE_TEST_SUITE_P(Kinds, DBStruct, testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX),
                         [](const testing::TestParamInfo<uint8_t>& info) { return TableKindName(info.param); });

// A set whose table is still to be made: OK creates it from the fields.
class DBStructNewTable : public testing::TestWithParam<const char*> {};

TEST_P(DBStructNewTable, OkCreatesTheTable)
{
    TempDir dir;
    RecordingUi ui;
    const std::string table = dir.File(std::string("new") + GetParam());
    TDataBaseSet set;
    // The file does not exist yet; the set only takes its name and kind from the path.
    set.ChangeDataFile(table);
    TDBStruct editor;
    editor.SetDataBaseSet(&set);
    editor.NewTable = true;
    // Level 1 is enough to create a table.
    editor.UserLevel = 1;
    editor.FormActivate();
    editor.sbAddPoleClick();
    // The field added last is current, so the type chosen next goes to the second field.
    editor.sbAddPoleClick();
    editor.ui->cbTypeData->setCurrentIndex(1);
    editor.cbTypeDataChange();
    editor.btOkClick();
    // Each message becomes a failure with its text, so a failed creation shows its reason.
    for (const RecordingUi::Message& m : ui.Messages)
        ADD_FAILURE() << m.Text;
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_TRUE(FileExists(table));
    ASSERT_TRUE(FileExists(ChangeExtension(table, ".set")));
    TDataBaseSet reread;
    reread.AttachDataFile(table);
    ASSERT_EQ(reread.GetFieldCount(), 2);
    EXPECT_EQ(reread.GetField(1)->Kind, POLE_NUMBER);
    // No form was added in this test, so the one found here was made along with the table.
    EXPECT_GE(reread.Forms().Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DBStructNewTable, testing::Values(".qz&", ".dbf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may hold no dots or "&", so the extension is turned into
                             // a word: ".qz&" has 'q' at index 1 and gives "Own", ".dbf" gives
                             // "Dbase".
                             return std::string(info.param[1] == 'q' ? "Own" : "Dbase");
                         });

// The record numbers' text style goes to the working copy only on OK of
// its dialog.
TEST(DBStructNumberFont, StyleDialogEditsTheWorkingCopy)
{
    TDataBaseSet set;
    TDBStruct editor;
    editor.SetDataBaseSet(&set);
    bool accept = false;
    editor.EditNumberFont = [&](TFontDesc& font) {
        // Changed even when the dialog is then cancelled, so the editor must hand over a copy and
        // keep it only on true.
        font.FontHeight = 17;
        return accept;
    };
    editor.btNumberFontClick();
    EXPECT_NE(editor.WorkingCopy()->NumberFont.Font.FontHeight, 17);
    EXPECT_FALSE(editor.WorkModified());
    accept = true;
    editor.btNumberFontClick();
    EXPECT_EQ(editor.WorkingCopy()->NumberFont.Font.FontHeight, 17);
    EXPECT_TRUE(editor.WorkModified());
}

// A keyed Paradox table whose key column would change: the warning of the
// conversion comes before any question, nothing is written and the editor
// stays open.
TEST(DBStructParadoxKey, KeyChangeIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    RecordingUi ui;
    const std::string name = dir.File("keyed.db");
    ParadoxTable::Create(name, {{"ID", FieldKind::Integer, 4, 0}, {"KIND", FieldKind::String, 10, 0}}, 1);
    {
        // The block ends with the table closed and destroyed before the set opens the same file.
        std::unique_ptr<Table> table = MakeTable(name);
        table->Open();
        table->Append();
        table->SetFieldText(0, "1");
        table->SetFieldText(1, "лес");
        table->Post();
        table->Close();
    }
    TDataBaseSet set;
    set.AttachDataFile(name);
    ASSERT_EQ(set.GetFieldCount(), 2);
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        before[entry.path().filename().string()] = ReadFileBytes(entry.path().string());

    TDBStruct editor;
    editor.SetDataBaseSet(&set);
    editor.UserLevel = 3;
    editor.FormActivate();
    // Row 1 is the first field, the key column ID.
    editor.sgPoleListClick(1);
    editor.ui->edBaseName->setText("CODE");
    editor.edBaseNameChange();
    editor.btOkClick();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    // The refusal comes first: the user is not asked to confirm a conversion that cannot be done.
    EXPECT_TRUE(ui.Questions.empty());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(set.GetField(0)->ColumnName, "ID");
    // Closed before the files are read for the comparison.
    set.SetActive(false);
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        after[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    EXPECT_EQ(after, before);
}

// With an open hook the editor runs it in place of its modal loop.
TEST(DBStructHook, ExecRunsTheHookAndGivesItsResult)
{
    int runs = 0;
    const TDBStruct::OpenHook old = TDBStruct::SetOpenHook([&](TDBStruct& editor) {
        ++runs;
        // The first run leaves the dialog untouched, which gives Rejected; the second accepts it,
        // and exec must return that.
        if (runs == 2)
            editor.accept();
    });
    TDBStruct editor;
    EXPECT_EQ(editor.exec(), QDialog::Rejected);
    EXPECT_EQ(editor.exec(), QDialog::Accepted);
    // Put back before runs goes out of scope, since the hook refers to it.
    TDBStruct::SetOpenHook(old);
    EXPECT_EQ(runs, 2);
}

} // namespace
