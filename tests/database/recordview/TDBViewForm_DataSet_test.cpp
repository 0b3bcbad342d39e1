// The record view on a dataset of the database tree: the generated view and
// find forms, the record label by record code, locating a record, and the
// buttons of a dataset that cannot be changed.
#include "database/recordview/DataViewHost.h"
#include "database/recordview/TDBViewForm.h"
#include "database/controls/TLabel.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "tests/database/tree/DataSetFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

namespace {

// A host that remembers nothing and draws nothing. The one thing a test could vary is Level, which
// feeds UserLevel, UserMayEdit and MayWriteObject. It stays at 1 here, so a disabled button in
// these tests comes from the dataset and not from the user's rights.
class QuietHost : public DataViewHost {
public:
    TEditObj* EditObj() const override { return nullptr; }
    void SetEditObj(TEditObjPtr) override {}
    void ShowEditObj() override {}
    void StartObjectEdit() override {}
    void RedrawMap() override {}
    double GetViewScale() const override { return 1000; }
    void SetViewScale(double) override {}
    bool GetAutoRedraw() const override { return false; }
    void SetAutoRedraw(bool) override {}
    int UserLevel() const override { return Level; }
    bool UserMayEdit() const override { return Level > 0; }
    bool MayWriteObject(TEditObj&, bool) override { return Level > 0; }
    DataViewPlacement GetDataViewPlacement() const override { return {}; }
    void SetDataViewPlacement(const DataViewPlacement&) override {}
    bool AfterLinkOnEdit() const override { return false; }
    int Level = 1;
};

// Looks the button up by its Qt object name. findChild gives null when no QToolButton child
// carries that name, so the strings passed here must match the names in the form's design.
QToolButton* Button(const TDBViewForm& view, const char* name)
{
    return view.findChild<QToolButton*>(name);
}

} // namespace

// Runs each test once per database backend given by GetParam. The view starts unbound, so a test
// can change field flags or filter texts first and bind afterwards; the generated form reflects
// the flags as they were at binding.
class DataSetView : public ParcelData {
protected:
    void SetUp() override
    {
        ParcelData::SetUp();
        View = std::make_unique<TDBViewForm>(nullptr, &Host);
        View->resize(600, 400);
    }
    // The view goes first because it may still be bound to the table and have its handler in
    // OnFieldChange; closing the table under a living view would call into it.
    void TearDown() override
    {
        View.reset();
        table->Close();
    }
    // Finds the controls placed for a field by the field's name. The result refers into the view's
    // own list, so it must be fetched again after a new binding or a newly generated form. An
    // unknown name records a failure but lets the test run on.
    const TDBViewForm::PlacedControls& Placed(const std::string& name)
    {
        for (const auto& placed : View->Placed())
            if (placed.Pole && placed.Pole->FieldName == name)
                return placed;
        // Static because the function returns a reference; an ordinary local would be gone by the
        // time the caller reads it.
        static TDBViewForm::PlacedControls none;
        ADD_FAILURE() << name;
        return none;
    }

    QuietHost Host;
    std::unique_ptr<TDBViewForm> View;
};

TEST_P(DataSetView, GeneratedFormPlacesTheFieldsShownOnForms)
{
    // Must precede the binding, which generates the form. One of the five fields drops out and
    // four are expected below.
    table->FieldByName("Улица")->SetViewOnForm(false);
    View->BindDataSet(table);

    EXPECT_EQ(View->windowTitle().toStdString(), "Просмотр: База.Участки");
    TDBDataForm* form = View->CurrentForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name, "Обычная форма");
    ASSERT_EQ(form->Count(), 4);
    const char* names[] = {"Код", "Имя", "Связь", "Документ"};
    // Rows 23 apart; a memo that is no link is two rows high and takes 22
    // more (SQLite's texts are memos).
    int top = 0;
    for (int i = 0; i < 4; ++i) {
        TDBPoleForm* pole = form->GetPoleForm(i);
        TMField* field = table->FieldByName(names[i]);
        // Mirrors the rule for tall rows: types 16 and 18 count as memos unless the field is a
        // link. With a plain first field and a memo second, the tops run 0, 23, 68, so the third
        // caption sits at 8 + 68 = 76.
        const bool memo = (field->FieldType() == 16 || field->FieldType() == 18) && !field->IsLink();
        EXPECT_EQ(pole->FieldName, names[i]);
        EXPECT_EQ(pole->Caption.Y, 8 + top);
        EXPECT_EQ(pole->Value.Y, 5 + top);
        EXPECT_EQ(pole->Caption.Width, 153);
        EXPECT_EQ(pole->Value.X, 160);
        EXPECT_EQ(pole->Value.Height, memo ? 44 : 21) << names[i];
        EXPECT_EQ(pole->Value.FontName, "Arial");
        top += memo ? 45 : 23;
    }
    // Pins the assumption behind the loop: SQLite really exercises the memo branch for this field,
    // and the other backend does not report type 16 for it.
    EXPECT_EQ(table->FieldByName("Имя")->FieldType() == 16, GetParam() == Backend::Sqlite);
    // The first record is shown, its code in the record label.
    EXPECT_EQ(View->RecordLabelText(), "5");
    EXPECT_EQ(TDBViewForm::ControlText(Placed("Имя").Value), "Иванов");
}

TEST_P(DataSetView, LinkFieldShownByALabelBecomesAFileGroup)
{
    // The column's type decides: a text memo (SQLite's texts) that links
    // to a file is shown by a label, a character column by an edit.
    View->BindDataSet(table);
    TMField* field = table->FieldByName("Документ");
    const bool byLabel = field->GetControlClass() == DataControlRole::Label;
    EXPECT_EQ(byLabel, GetParam() == Backend::Sqlite);
    const auto& doc = Placed("Документ");
    // An assertion that stops the test, since the lines after it dereference the label. For a
    // backend that shows an edit the test ends at the return below.
    ASSERT_EQ(doc.FileLabel != nullptr, byLabel);
    if (!byLabel)
        return;
    EXPECT_EQ(doc.FileLabel->text().toStdString(), field->GetLinkText());
    EXPECT_EQ(doc.FileLabel->toolTip().toStdString(), field->GetLinkAddress());
    // A memo that links keeps one row.
    EXPECT_EQ(doc.Pole->Value.Height, 21);
    // On a dataset form: view, the label, select, clear.
    EXPECT_LT(doc.ViewButton->x(), doc.FileLabel->x());
    EXPECT_LT(doc.FileLabel->x(), doc.SelectButton->x());
    EXPECT_LT(doc.SelectButton->x(), doc.ClearButton->x());
}

TEST_P(DataSetView, FindLayoutHoldsTheFieldsFilterTexts)
{
    // Sets the flag on all five fields explicitly, so the count of four does not depend on what
    // the flags were before.
    for (const char* name : {"Код", "Имя", "Улица", "Связь", "Документ"})
        table->FieldByName(name)->SetViewOnFind(std::string(name) != "Связь");
    table->FieldByName("Имя")->FilterText = "Пет";
    View->BindDataSet(table);
    View->GenerateFindForm();

    TDBDataForm* form = View->CurrentForm();
    ASSERT_EQ(form->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->GetPoleForm(i)->Caption.Height, 18);
        EXPECT_EQ(form->GetPoleForm(i)->Value.Height, 19);
        // Find rows are a uniform 22 apart, giving 5, 27, 49 and 71. Memos get no extra height
        // here, unlike on the view form.
        EXPECT_EQ(form->GetPoleForm(i)->Value.Y, 5 + 22 * i);
    }
    // The find form offers a one-line edit even where the column is a memo, as on SQLite, so the
    // cast has to succeed for both backends.
    auto* edit = qobject_cast<QLineEdit*>(Placed("Имя").Value);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "Пет");

    // The view form goes by the separate on-form flag, which this test leaves alone, so all five
    // fields return.
    View->GenerateViewForm();
    EXPECT_EQ(View->CurrentForm()->Count(), 5);
}

TEST_P(DataSetView, RecordCodesShowAndHideTheRecord)
{
    View->BindDataSet(table);
    // The argument is a record code and not a position: the table has four records, and code 9
    // belongs to the last one.
    View->ShowRecord(9);
    EXPECT_EQ(View->RecordLabelText(), "9");
    EXPECT_EQ(TDBViewForm::ControlText(Placed("Имя").Value), "Кузнецов");
    EXPECT_TRUE(Button(*View, "sbUnlinkObject")->isEnabled());
    // Copied by value before the record is hidden, because the same caption changes its colour
    // below.
    const QColor black = Placed("Имя").Caption->palette().color(QPalette::WindowText);

    // Code 0 stands for no record. The values empty, the captions turn teal and unlinking is
    // disabled, while the controls themselves remain.
    View->ShowRecord(0);
    EXPECT_EQ(View->RecordLabelText(), "Не задан");
    EXPECT_EQ(TDBViewForm::ControlText(Placed("Имя").Value), "");
    EXPECT_FALSE(Button(*View, "sbUnlinkObject")->isEnabled());
    EXPECT_EQ(Placed("Имя").Caption->palette().color(QPalette::WindowText), QColor(0, 0x80, 0x80));
    EXPECT_EQ(black, QColor(0, 0, 0));
}

TEST_P(DataSetView, NavigationAndLocatingFollowTheDataset)
{
    View->BindDataSet(table);
    View->sbNextClick();
    EXPECT_EQ(View->RecordLabelText(), "7");
    View->sbLastClick();
    EXPECT_EQ(View->RecordLabelText(), "9");
    // A successful search also moves the view, here back from code 9 to code 7. A search without a
    // match just returns false.
    EXPECT_TRUE(View->LocateRecord("Имя", "Петров"));
    EXPECT_EQ(View->RecordLabelText(), "7");
    EXPECT_FALSE(View->LocateRecord("Имя", "Никто"));
    EXPECT_EQ(View->GetRecordCount(), 4);
}

TEST_P(DataSetView, ButtonsFollowTheDatasetsFlags)
{
    // The first three fields are what is set on the table, the last three the expected state of
    // the buttons. The last row shows that read-only alone disables all three, though inserting
    // and deleting are not forbidden separately.
    struct Case {
        bool ReadOnly, NoInsert, NoDelete;
        bool Edit, Add, Delete;
    } cases[] = {
        {false, false, false, true, true, true},
        {false, true, false, true, false, true},
        {false, false, true, true, true, false},
        {true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The flags are changed while the table is unbound and closed, so each case gets its
        // button states from a fresh binding and nothing carries over from the previous one.
        View->BindDataSet(nullptr);
        table->Close();
        table->SetReadOnly(c.ReadOnly);
        table->SetNoInsert(c.NoInsert);
        table->SetNoDelete(c.NoDelete);
        View->BindDataSet(table);
        EXPECT_EQ(Button(*View, "sbEditOn")->isEnabled(), c.Edit);
        EXPECT_EQ(Button(*View, "sbAddRec")->isEnabled(), c.Add);
        EXPECT_EQ(Button(*View, "sbDelRec")->isEnabled(), c.Delete);
    }
}

TEST_P(DataSetView, AQueryIsShownButNotChanged)
{
    // Outside SQLite the table has a generated name, which is put in double quotes so that the SQL
    // takes it literally.
    TMQuery* query = AddQuery("SELECT KOD, NAME FROM " + std::string(GetParam() == Backend::Sqlite ? "parcels" : "\"" + tableName + "\""));
    View->BindDataSet(query);
    EXPECT_FALSE(Button(*View, "sbEditOn")->isEnabled());
    EXPECT_FALSE(Button(*View, "sbAddRec")->isEnabled());
    EXPECT_EQ(View->RecordLabelText(), "5");
    // TearDown closes just the table, so the query has to be closed here.
    query->Close();
}

TEST_P(DataSetView, UnbindingReleasesTheFieldChangeEvent)
{
    View->BindDataSet(table);
    // The handler is a callable held by the dataset, tested for being set. The dataset outlives
    // the view, so a handler left behind after unbinding would still point at the view.
    EXPECT_TRUE(bool(table->OnFieldChange));
    View->BindDataSet(nullptr);
    EXPECT_FALSE(bool(table->OnFieldChange));
    EXPECT_EQ(View->windowTitle().toStdString(), "Нет связанных данных");
    EXPECT_TRUE(View->GeneratedControls().empty());
}

INSTANTIATE_PARCELS(DataSetView);
