// The record view's commands on linked-table sets of the three table kinds:
// editing and saving into the table, adding (the record made only when it
// is saved), deleting, blanks, the searches, finding the object on the map,
// linking and unlinking, and the refusals for a user who may not edit.

#include "tests/database/recordview/SetViewFixture.h"

#include "database/recordview/TfmGraphView.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "platform/core/CodePage.h"
#include "tests/platform/db/DbfCrossCheck.h"
#ifdef VORLAN_HAVE_PXLIB
#include "tests/platform/db/PxDoc.h"
#endif

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace {

// Drives the view's click handlers directly on a real four-record table and compares what the view
// shows with what the file holds. Typed values stay in the controls until sbUpdateRecClick, so the
// tests reread the table through a second set (Stored, StoredCount) to tell a pending edit from a
// saved one. Successful saves are also checked by a separate dBASE or Paradox reader. RecordingUi
// collects questions and messages and plays back queued answers, while Layer.Writes and Host show
// what reached the map object. The last test builds its own set with a picture field outside the
// fixture.
class SetCommands : public SetView {
protected:
    // The table file as an independent reader sees it: the record count and
    // one record's kind and area (record numbers from 1).
    void ExpectReadBack(int count, int record, const std::string& kind, long area)
    {
        const std::string& file = Parcels->Table.FileName;
        // The own format has no branch here, so for that kind the helper checks nothing and the
        // test relies on Stored alone.
        if (GetParam() == TABLE_KIND_DBASE) {
            const std::string dump = DbfreadDump(file);
            // The closing newline is part of the searched text, so "records 4" cannot match
            // "records 40", nor an area of 7 match 75.
            EXPECT_NE(dump.find("records " + std::to_string(count) + "\n"), std::string::npos) << dump;
            EXPECT_NE(dump.find(std::to_string(record) + ": " + kind + "|" + std::to_string(area) + "\n"),
                      std::string::npos)
                << dump;
        } else if (GetParam() == TABLE_KIND_PARADOX) {
#ifdef VORLAN_HAVE_PXLIB
            PxDoc px;
            // A failed ASSERT leaves only this helper; the calling test runs on and is still
            // marked as failed.
            ASSERT_EQ(PX_open_file(px.Doc, file.c_str()), 0);
            ASSERT_EQ(PX_get_num_records(px.Doc), count);
            std::vector<char> rec(size_t(PX_get_recordsize(px.Doc)));
            // pxlib counts records from 0, so record 2 of the table is asked for as 1.
            ASSERT_NE(PX_get_record(px.Doc, record - 1, rec.data()), nullptr);
            char* text = nullptr;
            // The raw record holds the kind in bytes 0 to 9 and the area as a 4-byte long at
            // offset 10. A result of 1 means a value is present; a null field would give 0.
            ASSERT_EQ(PX_get_data_alpha(px.Doc, rec.data(), 10, &text), 1);
            // The Paradox file keeps the text in the ANSI code page, so the expected UTF-8 is
            // converted first; the dBASE dump above is matched without conversion.
            EXPECT_EQ(std::string(text), Utf8ToBytes(kind, CodePage::Ansi));
            // The string came from the document's allocator and has to go back through its own
            // free function. The check before it is an EXPECT, so a mismatch does not skip the
            // release.
            px.Doc->free(px.Doc, text);
            long stored = 0;
            ASSERT_EQ(PX_get_data_long(px.Doc, rec.data() + 10, 4, &stored), 1);
            EXPECT_EQ(stored, area);
#else
            // A build without pxlib fails the Paradox runs instead of letting them pass unchecked.
            ADD_FAILURE() << "pxlib is missing: the Paradox table cannot be cross-checked";
#endif
        }
    }
};

TEST_P(SetCommands, EditAndSaveWritesTheTable)
{
    RecordingUi ui;
    Show(2);
    // Shows that the controls were loaded from record 2 before they are overwritten.
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "луг");
    View->sbEditOnClick();
    ASSERT_TRUE(View->GetEditMode());
    TDBViewForm::SetControlText(ValueOf(*View, "KIND"), "пашня");
    TDBViewForm::SetControlText(ValueOf(*View, "AREA"), "75");
    View->sbUpdateRecClick();
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_TRUE(ui.Questions.empty()); // no object under edit: nothing to link
    EXPECT_EQ(Stored(2, "KIND"), "пашня");
    EXPECT_EQ(Stored(2, "AREA"), "75");
    // The neighbour and the count catch a save that hits the wrong record or appends one instead
    // of replacing.
    EXPECT_EQ(Stored(1, "KIND"), "лес");
    EXPECT_EQ(StoredCount(), 4);
    ExpectReadBack(4, 2, "пашня", 75);
}

TEST_P(SetCommands, CancelledAddLeavesNoRecord)
{
    RecordingUi ui;
    Show(2);
    View->sbAddRecClick();
    ASSERT_TRUE(View->GetEditMode());
    // The label already shows the number the record would get, 4 stored + 1 = 5, although the
    // table still holds four.
    EXPECT_EQ(View->RecordLabelText(), "5");
    EXPECT_EQ(ValueTexts(*View), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(StoredCount(), 4);
    TDBViewForm::SetControlText(ValueOf(*View, "KIND"), "выгон");
    View->sbCancelEditClick();
    // No answer is queued, yet the cancel goes through: without one the recorder answers in
    // agreement. A refusal has to be queued, as in CancelAnswerNoKeepsEditing.
    ASSERT_EQ(ui.Questions, (std::vector<std::string>{"Отменить изменения?"}));
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(StoredCount(), 4);
    // The view goes back to record 2, where the add began, and reloads its values over the typed
    // ones.
    EXPECT_EQ(View->ShownRecNo(), 2);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "луг");
}

TEST_P(SetCommands, AddIsAppendedWhenSaved)
{
    RecordingUi ui;
    // Starting at record 1 makes an overwrite visible: the new values must land in record 5 while
    // record 1 keeps "лес".
    Show(1);
    View->sbAddRecClick();
    TDBViewForm::SetControlText(ValueOf(*View, "KIND"), "выгон");
    TDBViewForm::SetControlText(ValueOf(*View, "AREA"), "7");
    View->sbUpdateRecClick();
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_EQ(StoredCount(), 5);
    EXPECT_EQ(Stored(5, "KIND"), "выгон");
    EXPECT_EQ(Stored(5, "AREA"), "7");
    EXPECT_EQ(Stored(1, "KIND"), "лес");
    // After the save the view stays on the appended record rather than returning to the one shown
    // before.
    EXPECT_EQ(View->ShownRecNo(), 5);
    ExpectReadBack(5, 5, "выгон", 7);
}

TEST_P(SetCommands, CancelAnswerNoKeepsEditing)
{
    RecordingUi ui;
    ui.Answers.push_back(DialogResult::Cancel);
    Show(1);
    View->sbEditOnClick();
    // No control was changed, so the question comes up even for an untouched record, and the
    // queued Cancel keeps the edit open.
    View->sbCancelEditClick();
    EXPECT_TRUE(View->GetEditMode());
}

TEST_P(SetCommands, DeleteIsNotSupportedOnASet)
{
    RecordingUi ui;
    Show(1);
    View->sbDelRecClick();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Операция не поддерживается!");
    // The refusal must come before any change to the table, so the count is read from the file
    // again.
    EXPECT_EQ(StoredCount(), 4);
}

TEST_P(SetCommands, BlankFillsTheControlsOfANewRecord)
{
    RecordingUi ui;
    Show(4);
    // The blank is taken from the shown record 4 before the add, because adding empties the
    // controls and there would be nothing left to copy.
    View->sbSetBlankClick();
    View->sbAddRecClick();
    View->sbGetBlankClick();
    EXPECT_EQ(ValueTexts(*View), (std::vector<std::string>{"сад", "100"}));
    // Filling from the blank writes no record of its own.
    EXPECT_EQ(StoredCount(), 4);
    // Only this save creates the record, and the count goes from 4 to 5.
    View->sbUpdateRecClick();
    EXPECT_EQ(StoredCount(), 5);
    EXPECT_EQ(Stored(5, "KIND"), "сад");
}

TEST_P(SetCommands, SearchByExampleStartsAtTheFirstRecord)
{
    RecordingUi ui;
    // The search begins while record 3 is shown. Had it started from there, record 1 would be
    // missed, so finding "лес" proves that it starts from the top.
    Show(3);
    View->sbFindOnClick();
    ASSERT_TRUE(View->GetFindMode());
    // The number box is filled with the shown record, but its check box is off, so the search goes
    // by the field values.
    EXPECT_EQ(View->ui->edNomRec->text().toStdString(), "3");
    EXPECT_FALSE(View->ui->cbFindNom->isChecked());
    // Letter case is ignored; the first record is included.
    TDBViewForm::SetControlText(ValueOf(*View, "KIND"), "Л");
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(View->ShownRecNo(), 1);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "лес");
    // Find next starts after the current record and keeps the criteria.
    View->sbFindOnMouseDown();
    // "Л" fits records 1 and 2 only. The first step moves from 1 to 2; the next finds nothing in 3
    // and 4, does not wrap round to 1, and reports it.
    EXPECT_EQ(View->ShownRecNo(), 2);
    EXPECT_TRUE(ui.Messages.empty());
    View->sbFindOnMouseDown();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Ни одной записи не найдено!");
    // A search without a match leaves the view on the record it showed before.
    EXPECT_EQ(View->ShownRecNo(), 2);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "луг");
}

TEST_P(SetCommands, SearchFindsTheLastRecordAndReportsNoMatch)
{
    RecordingUi ui;
    Show(2);
    View->sbFindOnClick();
    // Only record 4 has area 100, so a scan that stopped one short of the end would fail here.
    TDBViewForm::SetControlText(ValueOf(*View, "AREA"), "100");
    View->sbFindRecClick();
    EXPECT_EQ(View->ShownRecNo(), 4);
    EXPECT_TRUE(ui.Messages.empty());

    View->sbFindOnClick();
    // The kept criteria come back into the controls.
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "AREA")), "100");
    TDBViewForm::SetControlText(ValueOf(*View, "AREA"), "999");
    View->sbFindRecClick();
    // One message in all: the successful search added none, and the failed one reports once and
    // still leaves find mode.
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Ни одной записи не найдено!");
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_EQ(View->ShownRecNo(), 4);
}

TEST_P(SetCommands, SearchByNumber)
{
    RecordingUi ui;
    Show(1);
    View->sbFindOnClick();
    View->ui->edNomRec->setText("abc");
    // The check box switches the search from field values to the record number, which makes the
    // text "abc" matter.
    View->ui->cbFindNom->setChecked(true);
    View->sbFindRecClick();
    // Not a number: the error, and the window stays in find mode.
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_TRUE(View->GetFindMode());

    View->ui->edNomRec->setText("3");
    View->sbNomRecUpClick();
    // The first step goes from 3 to 4, the record count, and the second must not reach 5.
    EXPECT_EQ(View->ui->edNomRec->text().toStdString(), "4");
    View->sbNomRecUpClick(); // the record count stops it
    EXPECT_EQ(View->ui->edNomRec->text().toStdString(), "4");
    // The failed attempt leaves the box checked, so the corrected number can be searched at once.
    // The successful search clears it, and the next one goes by fields again.
    EXPECT_TRUE(View->ui->cbFindNom->isChecked());
    View->sbFindRecClick();
    EXPECT_FALSE(View->GetFindMode());
    EXPECT_FALSE(View->ui->cbFindNom->isChecked());
    EXPECT_EQ(View->ShownRecNo(), 4);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "сад");
}

TEST_P(SetCommands, NumberSpinStopsAtOne)
{
    Show(1);
    View->sbFindOnClick();
    View->ui->edNomRec->setText("2");
    // From 2 the first step gives 1 and the second must stay there, as record numbers start at 1.
    View->sbNomRecDownClick();
    View->sbNomRecDownClick();
    EXPECT_EQ(View->ui->edNomRec->text().toStdString(), "1");
}

TEST_P(SetCommands, CancelFindAndClearForm)
{
    Show(2);
    View->sbFindOnClick();
    TDBViewForm::SetControlText(ValueOf(*View, "KIND"), "сад");
    View->ui->cbFindNom->setChecked(true);
    View->sbClearClick();
    EXPECT_FALSE(View->ui->cbFindNom->isChecked());
    // Clearing empties the criteria but does not end find mode; that takes the cancel below.
    EXPECT_EQ(ValueTexts(*View), (std::vector<std::string>{"", ""}));
    View->sbCancelFindClick();
    EXPECT_FALSE(View->GetFindMode());
    // The controls were empty, so "луг" can only come from the view loading record 2 again.
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "луг");
}

TEST_P(SetCommands, FindOnTheMap)
{
    RecordingUi ui;
    // The matching object is deliberately not the first, so picking the layer's first object
    // instead of comparing codes would give 4.
    Layer.Codes = {4, 2};
    Show(2);
    View->sbFindPlanClick();
    ASSERT_NE(Host.Obj, nullptr);
    EXPECT_EQ(Host.Obj->GetObjectCode(), 2);
    EXPECT_EQ(Host.Shown, 1);

    Show(1);
    View->sbFindPlanClick();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Объект на карте не найден!");
    // A failed search keeps the object found earlier as the current one.
    EXPECT_EQ(Host.Obj->GetObjectCode(), 2);
}

TEST_P(SetCommands, FindOnTheMapSkipsLayersClosedToTheUser)
{
    RecordingUi ui;
    Layer.Codes = {2};
    Layer.SetAccessLevel(3);
    // Level 3 is closed under mask 1, although the layer does hold an object with code 2. TearDown
    // puts the mask back to 3 even if an assertion ends the test early.
    SetAccessMask(1);
    Show(2);
    View->sbFindPlanClick();
    EXPECT_EQ(Host.Obj, nullptr);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Объект на карте не найден!");
}

TEST_P(SetCommands, LinkWritesTheRecordNumberIntoTheObject)
{
    RecordingUi ui;
    // Code 0 stands for an object without a record; linking replaces it with the record number.
    Host.Obj = Layer.MakeObject(0);
    Show(3);
    View->sbLinkObjectClick();
    EXPECT_EQ(Layer.Writes, (std::vector<int32_t>{3}));
    EXPECT_EQ(Host.Obj->GetObjectCode(), 3);
    EXPECT_EQ(Host.Redraws, 1);
    // Already linked: nothing is written again.
    View->sbLinkObjectClick();
    // The object already carries code 3, so the second click is a silent no-op and the write list
    // keeps its single entry.
    EXPECT_EQ(Layer.Writes.size(), 1u);

    // Unlinking asks and writes code 0 into the object.
    View->sbUnlinkObjectClick();
    EXPECT_EQ(ui.Questions, (std::vector<std::string>{"Разорвать связь с объектом?"}));
    EXPECT_EQ(Layer.Writes, (std::vector<int32_t>{3, 0}));
    // Nothing left to unlink.
    View->sbUnlinkObjectClick();
    // With code 0 there is no link to break, so the handler returns before asking.
    EXPECT_EQ(ui.Questions.size(), 1u);
    EXPECT_TRUE(ui.Messages.empty());
}

TEST_P(SetCommands, LinkWarnings)
{
    RecordingUi ui;
    Show(1);
    View->sbLinkObjectClick();
    // The set is linked to Layer only, so an object made by this second layer cannot take its
    // record numbers.
    FakeLayer other;
    Host.Obj = other.MakeObject(0);
    View->sbLinkObjectClick();
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Text, "Объект карты не выбран!");
    EXPECT_EQ(ui.Messages[1].Text, "База не связана со слоем выбранного объекта!");
    EXPECT_TRUE(other.Writes.empty());
    // Host outlives the local layer, so it gives up the object before that layer is destroyed.
    Host.Obj.reset();
}

TEST_P(SetCommands, ObjectOfAClosedLayerIsNeitherLinkedNorUnlinked)
{
    RecordingUi ui;
    // This answer must stay unused: the refusal comes before any question, so a Yes must not lead
    // to a write.
    ui.Answers = {DialogResult::Yes};
    Host.Obj = Layer.MakeObject(2);
    Host.LayerClosed = true;
    Show(3);
    View->sbLinkObjectClick();
    // The object's code is 2, so on record 2 there is a real link to break and only the closed
    // layer stops it.
    Show(2);
    View->sbUnlinkObjectClick();
    View->sbEditOnClick();
    View->sbUpdateRecClick();
    EXPECT_TRUE(Layer.Writes.empty());
    EXPECT_EQ(Host.Obj->GetObjectCode(), 2);
    EXPECT_TRUE(ui.Questions.empty());
    // One refusal each for the link, the unlink and the link attempt made by the save. The last
    // does not hold back the record itself.
    ASSERT_EQ(ui.Messages.size(), 3u);
    for (const RecordingUi::Message& m : ui.Messages)
        EXPECT_EQ(m.Text, FakeHost::REFUSAL);
    // The record itself was saved.
    EXPECT_FALSE(View->GetEditMode());
}

TEST_P(SetCommands, SaveOffersTheLink)
{
    RecordingUi ui;
    ui.Answers = {DialogResult::Yes};
    Host.Obj = Layer.MakeObject(0);
    Show(2);
    View->sbEditOnClick();
    TDBViewForm::SetControlText(ValueOf(*View, "AREA"), "55");
    View->sbUpdateRecClick();
    // The offer comes as part of the save. Yes links record 2 to the object, and the edited area
    // is stored as well.
    EXPECT_EQ(ui.Questions, (std::vector<std::string>{"Связать запись с выбранным объектом?"}));
    EXPECT_EQ(Layer.Writes, (std::vector<int32_t>{2}));
    EXPECT_EQ(Stored(2, "AREA"), "55");
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_GE(Host.Redraws, 1);
}

TEST_P(SetCommands, SaveWithAnObjectOfAnotherLayerWarnsAndKeepsEditing)
{
    RecordingUi ui;
    FakeLayer other;
    Host.Obj = other.MakeObject(0);
    Show(2);
    View->sbEditOnClick();
    View->sbUpdateRecClick();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "База не связана со слоем выбранного объекта!");
    // An object of a foreign layer holds the save back, while one of a closed layer, tested above,
    // lets it finish.
    EXPECT_TRUE(View->GetEditMode());
    Host.Obj.reset();
}

TEST_P(SetCommands, LevelZeroChangesNothing)
{
    RecordingUi ui;
    Host.Level = 0;
    Host.Obj = Layer.MakeObject(1);
    Layer.Codes = {2};
    // SetUp bound the set before the level was lowered, so it is unbound and bound again to set
    // the view up under level 0.
    View->BindDataBaseSet(nullptr);
    View->BindDataBaseSet(Set);
    Show(2);
    // Whatever enabled the buttons, the handlers refuse.
    View->ui->sbEditOn->setEnabled(true);
    View->ui->sbAddRec->setEnabled(true);
    View->ui->sbDelRec->setEnabled(true);
    View->sbEditOnClick();
    EXPECT_FALSE(View->GetEditMode());
    View->sbAddRecClick();
    EXPECT_FALSE(View->GetEditMode());
    View->sbDelRecClick();
    // The object has code 1 and record 2 is shown, so a link let through would write 2 and an
    // unlink 0.
    View->sbLinkObjectClick();
    View->sbUnlinkObjectClick();
    const bool hidden = Host.Obj->GetCardHidden();
    View->miViewMapDBFormClick();
    View->miViewDBLinkClick();
    EXPECT_EQ(Host.Obj->GetCardHidden(), hidden);
    EXPECT_FALSE(Host.Obj->GetShowLinkLine());
    EXPECT_TRUE(Layer.Writes.empty());
    EXPECT_EQ(StoredCount(), 4);
    EXPECT_TRUE(ui.Questions.empty());
    // Browsing, searching and finding on the map stay.
    View->sbFindPlanClick();
    // The search on the map still replaces the current object: the one with code 1 gives way to
    // the layer's object with code 2.
    EXPECT_EQ(Host.Obj->GetObjectCode(), 2);
    View->sbFindOnClick();
    EXPECT_TRUE(View->GetFindMode());
}

TEST_P(SetCommands, PopupSwitchesToggleTheObjectUnderEdit)
{
    Host.Obj = Layer.MakeObject(1);
    Show(1);
    View->pmDBViewPopup();
    // The check mark is the opposite of GetCardHidden: a visible card is checked, a hidden one is
    // not.
    EXPECT_TRUE(View->miViewMapDBForm->isChecked());
    EXPECT_FALSE(View->miViewDBLink->isChecked());
    EXPECT_FALSE(View->miUndo->isVisible());
    View->miViewMapDBFormClick();
    EXPECT_TRUE(Host.Obj->GetCardHidden());
    View->miViewDBLinkClick();
    EXPECT_TRUE(Host.Obj->GetShowLinkLine());
    // The popup handler runs again before the marks are read, since it brings them in line with
    // the object's state.
    View->pmDBViewPopup();
    EXPECT_FALSE(View->miViewMapDBForm->isChecked());
    EXPECT_TRUE(View->miViewDBLink->isChecked());
    View->miViewMapDBFormClick();
    EXPECT_FALSE(Host.Obj->GetCardHidden());
}

INSTANTIATE_SET_KINDS(SetCommands);

// A set of the own format with a picture field: its file group chooses a
// file into the label (path as hint), the save writes the path, and the
// viewer gets the record's pictures; the set returns to its record.
TEST(SetPictureField, SelectSaveAndView)
{
    RecordingUi ui;
    TempDir dir;
    TDataBaseSet set;
    set.ChangeDataFile(dir.File("sites.qz&"));
    // The order matters: NAME becomes control group 0 and PHOTO group 1, the index used below for
    // Placed and sbViewClick.
    for (auto [name, kind] : {std::pair<const char*, uint8_t>{"NAME", POLE_STRING}, {"PHOTO", POLE_PICTURE}}) {
        auto field = std::make_unique<TDBPole>();
        field->Name = name;
        field->ColumnName = name;
        field->Kind = kind;
        field->Size = 60;
        set.Add(std::move(field));
    }
    // The table is created from the fields added above, so they have to be complete before this
    // call and before the first Append.
    set.CreateTable();
    for (const char* name : {"первый", "второй"}) {
        set.Append();
        set.SetFieldTextByName("NAME", name);
        set.Post();
    }
    set.CreateDefaultForm();
    const std::string photo = dir.File("photo.txt");
    WriteFileBytes(photo, "снимок");

    FakeHost host;
    TDBViewForm view(nullptr, &host);
    view.ChooseFile = [&](const std::string&) -> std::optional<std::string> { return photo; };
    std::vector<std::string> viewed;
    std::vector<std::string> names;
    // The runner stands in for the modal window, which would otherwise wait for a user, and notes
    // what the viewer was given.
    TfmGraphView::SetModalRunner([&](TfmGraphView& viewer) {
        viewed.push_back(viewer.FileName());
        names = viewer.FileNames();
    });
    view.BindDataBaseSet(&set);
    view.ShowRecord(2);
    ASSERT_EQ(view.Placed().size(), 2u);
    const TDBViewForm::PlacedControls& group = view.Placed()[1];
    ASSERT_NE(group.FileLabel, nullptr);
    ASSERT_TRUE(group.SelectButton->isEnabled());

    // No file yet: viewing selects one.
    view.sbViewClick(1);
    ASSERT_TRUE(view.GetEditMode());
    EXPECT_EQ(group.FileLabel->toolTip().toStdString(), photo);
    EXPECT_EQ(group.FileLabel->text().toStdString(), "photo.txt");
    view.sbUpdateRecClick();
    EXPECT_FALSE(view.GetEditMode());
    // The save is checked through the set itself, moved explicitly to record 2, and NAME must have
    // survived the change to PHOTO.
    set.GotoRecord(2);
    EXPECT_EQ(Trim(set.GetFieldTextByName("PHOTO")), photo);
    EXPECT_EQ(Trim(set.GetFieldTextByName("NAME")), "второй");

    view.ShowRecord(2);
    const TDBViewForm::PlacedControls& shown = view.Placed()[1];
    EXPECT_EQ(shown.FileLabel->toolTip().toStdString(), photo);
    // The set is moved away while the view still shows record 2. The viewer must get the picture
    // of record 2, and the set must be back on record 1 afterwards.
    set.GotoRecord(1);
    view.sbViewClick(1);
    // A single entry: the earlier click on the empty field chose a file and opened no viewer.
    EXPECT_EQ(viewed, (std::vector<std::string>{photo}));
    EXPECT_EQ(names, (std::vector<std::string>{"PHOTO"}));
    EXPECT_EQ(set.GetRecNo(), 1);
    // The runner belongs to the class and captures locals of this test by reference, so it must be
    // removed before they go out of scope.
    TfmGraphView::SetModalRunner({});
    view.BindDataBaseSet(nullptr);
}

} // namespace
