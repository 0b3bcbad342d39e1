// The search-settings dialog over a list of settings, with the sample
// parcels (own format, "Участки") and a second dBASE table open.

#include "database/search/TfmSetFind.h"

#include "database/search/TDBFindList.h"
#include "database/tree/TListSelect.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"

#include "ui_TfmSetFind.h"

#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// toStdString gives UTF-8, which is what the Cyrillic literals in the expectations are compared
// with.
std::string Text(const QString& text)
{
    return text.toStdString();
}

// The texts come in row order, so a comparison with the result checks the order of the lines as
// well as their wording.
std::vector<std::string> Lines(const QListWidget* box)
{
    std::vector<std::string> lines;
    for (int i = 0; i < box->count(); ++i)
        lines.push_back(Text(box->item(i)->text()));
    return lines;
}

// The form works on the list by pointer, so a test fills List first and then calls FormActivate,
// which brings the settings into the widgets. After that the test acts through widget signals or
// the click handlers and checks both sides: what the widgets show and what the list holds.
class SetFind : public testing::Test {
protected:
    void SetUp() override
    {
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), TABLE_KIND_OWN);
        // The second table goes into a folder of its own, so its files cannot meet those of the
        // first one in the root of Dir.
        std::filesystem::create_directory(Dir.File("other"));
        Other = MakeParcelTable(Dir.File("other"), TABLE_KIND_DBASE, SampleParcels());
        OtherSet = Parcels->Registry.AcquireSet(Other.FileName, nullptr);
        // This gives a path and writes nothing; the OK test depends on the file being absent until
        // the dialog saves.
        List.SetFileName(Dir.File("DBFindSet.bin"));
        Form = std::make_unique<TfmSetFind>(&List);
    }

    // Goes straight to the list and not through the form, so it has to run before FormActivate for
    // the setting to be shown. The item is filled while still held here and then handed over; the
    // returned pointer is the list's to free.
    TDBFindItem* Add(const std::string& name, const std::string& setName, std::vector<std::string> search = {},
                     std::vector<std::string> visible = {})
    {
        auto item = std::make_unique<TDBFindItem>(&List);
        item->SetName(name);
        item->SetDataSetName(setName);
        item->SearchFields() = std::move(search);
        item->VisibleFields() = std::move(visible);
        return List.AddItem(std::move(item));
    }

    // The name, the set chooser, both field panels and the default label switch together,
    // depending on whether there is a current setting.
    void ExpectEditingEnabled(bool enabled)
    {
        EXPECT_EQ(Form->ui->edNameItem->isEnabled(), enabled);
        EXPECT_EQ(Form->ui->cbxDBSet->isEnabled(), enabled);
        EXPECT_EQ(Form->ui->pnPoleFind->isEnabled(), enabled);
        EXPECT_EQ(Form->ui->pnPoleView->isEnabled(), enabled);
        EXPECT_EQ(Form->ui->lbDefault->isEnabled(), enabled);
    }

    // Members are destroyed in reverse order: the form goes before the list it points to, and the
    // tables close before the folder with their files is removed.
    TempDir Dir;
    std::unique_ptr<OpenParcels> Parcels;
    ParcelTable Other;
    TDataBaseSet* OtherSet = nullptr;
    TDBFindList List;
    std::unique_ptr<TfmSetFind> Form;
    // Stands in for the user: it records questions and messages, and takes replies from Answers.
    // With no reply queued a question counts as accepted, which the delete tests rely on.
    RecordingUi Ui;
};

TEST_F(SetFind, EmptyListShowsNothingToEdit)
{
    Form->FormActivate();
    EXPECT_EQ(Text(Form->windowTitle()), "Настройка поиска по карте");
    EXPECT_EQ(Form->CurrentItem(), nullptr);
    EXPECT_EQ(Form->ui->lbxDBFindItem->count(), 0);
    EXPECT_EQ(Lines(Form->ui->lbxDBFindItem), std::vector<std::string>{});
    ExpectEditingEnabled(false);
    // The chooser is filled from the open sets even when there is no setting. The assertion stops
    // the test here if a line is missing, before the lines are read by index.
    ASSERT_EQ(Form->ui->cbxDBSet->count(), 2);
    EXPECT_EQ(Text(Form->ui->cbxDBSet->itemText(0)), "Участки / " + Parcels->Set->DataFileName());
    EXPECT_EQ(Text(Form->ui->cbxDBSet->itemText(1)), OtherSet->DisplayNameText() + " / " + Other.FileName);
    // Nothing to act on: the actions do nothing.
    Form->sbFindDelClick();
    Form->sbPoleFindAddClick();
    Form->sbPoleViewDelClick();
    // A delete that went ahead would have asked first, so an empty record shows that the handlers
    // returned early.
    EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(SetFind, ActivationShowsTheFirstSetting)
{
    // The two settings name different sets, so a change of the current line must also move the
    // chooser, from 0 to 1.
    Add("по виду", "Участки", {"KIND"}, {"KIND", "AREA"});
    Add("второй", OtherSet->DisplayNameText());
    Form->FormActivate();
    EXPECT_EQ(Lines(Form->ui->lbxDBFindItem), (std::vector<std::string>{"по виду", "второй"}));
    EXPECT_EQ(Form->ui->lbxDBFindItem->currentRow(), 0);
    ASSERT_EQ(Form->CurrentItem(), List.GetItem(0));
    EXPECT_EQ(Text(Form->ui->edNameItem->text()), "по виду");
    EXPECT_EQ(Form->ui->cbxDBSet->currentIndex(), 0);
    EXPECT_EQ(Lines(Form->ui->lbxPoleFind), std::vector<std::string>{"KIND"});
    EXPECT_EQ(Lines(Form->ui->lbxPoleView), (std::vector<std::string>{"KIND", "AREA"}));
    // The item stores a set name only; Set() has to resolve it to the open set with that name.
    EXPECT_EQ(List.GetItem(0)->Set(), Parcels->Set);
    ExpectEditingEnabled(true);

    // Changing the row from code emits the same signal as a click in the list, so the form refills
    // without a further call.
    Form->ui->lbxDBFindItem->setCurrentRow(1);
    EXPECT_EQ(Form->CurrentItem(), List.GetItem(1));
    EXPECT_EQ(Form->ui->cbxDBSet->currentIndex(), 1);
    EXPECT_EQ(List.GetItem(0)->Name(), "по виду"); // filling did not write back
}

TEST_F(SetFind, SettingOfAClosedSetKeepsItsNameWithNoChoice)
{
    Add("закрытый", "Нет такой", {"KIND"});
    Form->FormActivate();
    // No open set has this name, so nothing is chosen. The next check matters because an empty
    // choice written back while filling would wipe the stored name.
    EXPECT_EQ(Form->ui->cbxDBSet->currentIndex(), -1);
    EXPECT_EQ(List.GetItem(0)->DataSetName(), "Нет такой");
    EXPECT_EQ(List.GetItem(0)->Set(), nullptr);
    // Without a set no field can be picked.
    bool shown = false;
    // Takes the place of running the dialog. It would accept at once, so an unwanted picker shows
    // up in the flag and does not block the test.
    Form->ShowDialog = [&](QDialog&) {
        shown = true;
        return int(QDialog::Accepted);
    };
    Form->sbPoleFindAddClick();
    EXPECT_FALSE(shown);
}

TEST_F(SetFind, AddAppendsANewSettingAndMakesItCurrent)
{
    Add("a", "Участки");
    Form->FormActivate();
    Form->sbFindAddClick();
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.GetItem(1)->Name(), "Новый элемент");
    EXPECT_EQ(Form->CurrentItem(), List.GetItem(1));
    EXPECT_EQ(Form->ui->lbxDBFindItem->currentRow(), 1);
    EXPECT_EQ(Text(Form->ui->edNameItem->text()), "Новый элемент");
    // A new setting names no set yet. Editing is still enabled, since that depends on having a
    // current setting and not on its set being open.
    EXPECT_EQ(Form->ui->cbxDBSet->currentIndex(), -1);
    EXPECT_EQ(Form->ui->lbxPoleFind->count(), 0);
    ExpectEditingEnabled(true);
}

// One deletion: Count settings are made, Row is made current and deleted. Name becomes part of the
// test name.
struct DeleteCase {
    const char* Name;
    int Count;
    int Row;
    // The line selected afterwards, -1 for none.
    int Selected;
};

// Joins the dialog fixture with a parameter, so the test body can use both the form and
// GetParam().
class DeleteSetting : public SetFind, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSetting, SelectsTheNeighbour)
{
    const DeleteCase& c = GetParam();
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < c.Count; ++i)
        Add(names[i], "Участки");
    Form->FormActivate();
    Form->ui->lbxDBFindItem->setCurrentRow(c.Row);
    // Taken from the local array, because the item itself is gone once the delete has run.
    const std::string removed = names[c.Row];
    Form->sbFindDelClick();
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Удалить " + removed + "?"});
    ASSERT_EQ(List.Count(), c.Count - 1);
    // The right count alone would also be met by deleting the wrong setting, so the names left are
    // checked as well.
    for (int i = 0; i < List.Count(); ++i)
        EXPECT_NE(List.GetItem(i)->Name(), removed);
    EXPECT_EQ(Form->ui->lbxDBFindItem->count(), c.Count - 1);
    EXPECT_EQ(Form->ui->lbxDBFindItem->currentRow(), c.Selected);
    if (c.Selected < 0) {
        EXPECT_EQ(Form->CurrentItem(), nullptr);
        EXPECT_TRUE(Form->ui->edNameItem->text().isEmpty());
        ExpectEditingEnabled(false);
    } else {
        ASSERT_EQ(Form->CurrentItem(), List.GetItem(c.Selected));
        EXPECT_EQ(Form->ui->edNameItem->text(), QString::fromStdString(List.GetItem(c.Selected)->Name()));
        ExpectEditingEnabled(true);
    }
}

// The selection keeps its row unless that row no longer exists, so it is the smaller of Row and
// Count - 2. Middle: min(1, 1) = 1, the line that moved up. Last: min(2, 1) = 1, the new last
// line. Only: min(0, -1) = -1, nothing selected.
const DeleteCase DELETES[] = {
    {"Middle", 3, 1, 1},
    {"First", 3, 0, 0},
    {"Last", 3, 2, 1},
    {"Only", 1, 0, -1},
};

INSTANTIATE_TEST_SUITE_P(Lines, DeleteSetting, testing::ValuesIn(DELETES),
                         [](const testing::TestParamInfo<DeleteCase>& info) { return info.param.Name; });

TEST_F(SetFind, CancelledDeleteKeepsTheSetting)
{
    Add("a", "Участки");
    Form->FormActivate();
    // The queued reply answers the next question, here the one asked by the delete.
    Ui.Answers.push_back(DialogResult::Cancel);
    Form->sbFindDelClick();
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(Form->CurrentItem(), List.GetItem(0));
}

TEST_F(SetFind, NameEditRenamesSettingAndLine)
{
    Add("a", "Участки");
    Add("b", "Участки");
    Form->FormActivate();
    Form->ui->lbxDBFindItem->setCurrentRow(1);
    // setText emits the change signal, so the rename reaches the setting and its line at once,
    // without OK.
    Form->ui->edNameItem->setText(QString::fromUtf8("Дома"));
    EXPECT_EQ(List.GetItem(1)->Name(), "Дома");
    EXPECT_EQ(Lines(Form->ui->lbxDBFindItem), (std::vector<std::string>{"a", "Дома"}));
    EXPECT_EQ(List.GetItem(0)->Name(), "a");
}

TEST_F(SetFind, ChooserNamesAndResolvesTheSet)
{
    Add("a", "Участки");
    Form->FormActivate();
    Form->ui->cbxDBSet->setCurrentIndex(1);
    // The setting gets the bare display name, not the chooser line, which also carries the data
    // file name.
    EXPECT_EQ(List.GetItem(0)->DataSetName(), OtherSet->DisplayNameText());
    EXPECT_EQ(List.GetItem(0)->Set(), OtherSet);
}

TEST_F(SetFind, PickedFieldGoesAfterTheSelectedLine)
{
    Add("a", "Участки", {}, {});
    Form->FormActivate();
    std::vector<std::string> offered;
    std::string title;
    int pick = 0;
    // Plays the user in the field picker: notes the title and the offered lines, then accepts row
    // pick. pick is captured by reference, so assigning it between clicks changes the next choice.
    Form->ShowDialog = [&](QDialog& dialog) {
        // A cast to a reference throws if some other dialog is opened, and that fails the test.
        auto& select = dynamic_cast<TListSelect&>(dialog);
        title = Text(select.lbTitle()->text());
        offered.clear();
        for (int i = 0; i < select.lbSelect()->count(); ++i)
            offered.push_back(Text(select.lbSelect()->item(i)->text()));
        select.lbSelect()->setCurrentRow(pick);
        return int(QDialog::Accepted);
    };
    // The picker has to offer the fields in the order of the set, so row i of the picker stands
    // for fields[i].
    std::vector<std::string> fields;
    for (int i = 0; i < Parcels->Set->GetFieldCount(); ++i)
        fields.push_back(Parcels->Set->GetFieldName(i));
    ASSERT_GE(fields.size(), 2u);

    // None selected: at the top.
    pick = 0;
    Form->sbPoleFindAddClick();
    pick = 1;
    Form->ui->lbxPoleFind->clearSelection();
    Form->sbPoleFindAddClick();
    EXPECT_EQ(offered, fields);
    EXPECT_EQ(title, "Поля для поиска");
    EXPECT_EQ(List.GetItem(0)->SearchFields(), (std::vector<std::string>{fields[1], fields[0]}));
    EXPECT_EQ(Lines(Form->ui->lbxPoleFind), List.GetItem(0)->SearchFields());
    EXPECT_EQ(Form->ui->lbxPoleFind->currentRow(), 0);
    // The first line selected: right after it.
    Form->ui->lbxPoleFind->setCurrentRow(0);
    pick = 0;
    Form->sbPoleFindAddClick();
    // Field 0 went in at index 1, between the two lines there, giving {1, 0, 0}. The same field
    // may therefore stand in the list twice.
    EXPECT_EQ(List.GetItem(0)->SearchFields(), (std::vector<std::string>{fields[1], fields[0], fields[0]}));
    EXPECT_EQ(Form->ui->lbxPoleFind->currentRow(), 1);

    Form->sbPoleViewAddClick();
    EXPECT_EQ(List.GetItem(0)->VisibleFields(), std::vector<std::string>{fields[0]});
    EXPECT_EQ(Lines(Form->ui->lbxPoleView), List.GetItem(0)->VisibleFields());

    // A cancelled pick adds nothing.
    Form->ShowDialog = [](QDialog&) { return int(QDialog::Rejected); };
    Form->sbPoleViewAddClick();
    EXPECT_EQ(List.GetItem(0)->VisibleFields().size(), 1u);
}

TEST_F(SetFind, FieldDeleteAsksAndRemoves)
{
    Add("a", "Участки", {"KIND", "AREA"}, {"AREA"});
    Form->FormActivate();
    Form->sbPoleFindDelClick(); // no line selected
    EXPECT_TRUE(Ui.Questions.empty());
    Form->ui->lbxPoleFind->setCurrentRow(1);
    // One reply for two deletes: the first is cancelled, the second finds the queue empty and goes
    // through.
    Ui.Answers.push_back(DialogResult::Cancel);
    Form->sbPoleFindDelClick();
    EXPECT_EQ(List.GetItem(0)->SearchFields().size(), 2u);
    Form->sbPoleFindDelClick();
    // Both attempts asked, so the question is recorded twice although one field was removed.
    EXPECT_EQ(Ui.Questions, (std::vector<std::string>{"Удалить AREA", "Удалить AREA"}));
    EXPECT_EQ(List.GetItem(0)->SearchFields(), std::vector<std::string>{"KIND"});
    EXPECT_EQ(Lines(Form->ui->lbxPoleFind), std::vector<std::string>{"KIND"});
    Form->ui->lbxPoleView->setCurrentRow(0);
    Form->sbPoleViewDelClick();
    EXPECT_TRUE(List.GetItem(0)->VisibleFields().empty());
    EXPECT_EQ(Form->ui->lbxPoleView->count(), 0);
}

// Cancel comes first, while the file does not exist yet; after an OK its absence could no longer
// be checked. The dialog is never run, so result() tells how it was closed.
TEST_F(SetFind, OkWritesTheListAndCancelDoesNot)
{
    Add("a", "Участки", {"KIND"});
    Form->FormActivate();
    Form->ui->btCancel->click();
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(Dir.File("DBFindSet.bin")));

    Form->ui->btOk->click();
    EXPECT_EQ(Form->result(), QDialog::Accepted);
    // A separate list read from disk, so the values can only come from the file and not from the
    // memory of List.
    TDBFindList loaded;
    loaded.LoadFromFile(Dir.File("DBFindSet.bin"));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.GetItem(0)->Name(), "a");
    EXPECT_EQ(loaded.GetItem(0)->SearchFields(), std::vector<std::string>{"KIND"});
}

// A write that fails is told and the dialog stays open, the settings still
// in memory for the next OK.
TEST_F(SetFind, FailedWriteKeepsTheDialogOpen)
{
    Add("a", "Участки");
    // The folder does not exist, so the file cannot be created. The form was built before this
    // change and must use the path the list has at the time of OK.
    List.SetFileName(Dir.File("no-such-folder/DBFindSet.bin"));
    Form->FormActivate();
    // Sets a known starting value: an OK that closed the dialog would turn it into Accepted.
    Form->setResult(QDialog::Rejected);
    Form->btOkClick();
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(List.Count(), 1);
}

} // namespace
