// The record view on linked-table sets of the three table kinds: binding,
// the record display, navigation, the step of ten, the forms' controls,
// the database chooser, closing and placement.
#include "tests/database/recordview/SetViewFixture.h"

#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBLink.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TFormList.h"
#include "platform/core/UiHooks.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace {

// Looks up a button by its Qt object name; the result is null when no QToolButton child is called
// that.
QToolButton* Button(const TDBViewForm& view, const char* name)
{
    return view.findChild<QToolButton*>(name);
}

// A form placing AREA before KIND, and KIND again on a named page.
std::unique_ptr<TDBDataForm> ReorderedForm()
{
    auto form = std::make_unique<TDBDataForm>();
    form->Name = "Обратная";
    // Builds one placed field with caption and value on the same line, the value starting at x =
    // 120. The layouts are initialised first so that the members not set here have defined values,
    // and the form takes ownership of the result.
    auto place = [&](const char* field, int top, const char* page) {
        auto pole = std::make_unique<TDBPoleForm>();
        pole->FieldName = field;
        pole->PageName = page;
        InitControlLayout(pole->Caption);
        InitControlLayout(pole->Value);
        pole->Caption.Y = int16_t(top);
        pole->Value.X = 120;
        pole->Value.Y = int16_t(top);
        form->Add(std::move(pole));
    };
    place("AREA", 5, "");
    place("KIND", 30, "");
    place("KIND", 55, "Страница 2");
    return form;
}

} // namespace

// Gives these tests a suite name of their own. SetView already provides a view bound to Set, so
// the tests start from a bound view and rebind when they change something that is read at binding.
class RecordView : public SetView {};

TEST_P(RecordView, BindingShowsTheFirstRecordOfTheSet)
{
    // Nothing is called before this: title, record number and values are the result of the binding
    // done by the fixture.
    EXPECT_EQ(View->windowTitle().toStdString(), "Просмотр: " + Set->DisplayName());
    EXPECT_EQ(View->ShownRecNo(), 1);
    EXPECT_EQ(View->RecordLabelText(), "1");
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "лес");
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "AREA")), "10");
    EXPECT_TRUE(Button(*View, "sbEditOn")->isEnabled());
    EXPECT_TRUE(Button(*View, "sbAddRec")->isEnabled());
    // Values are shown, not edited, while browsing.
    EXPECT_FALSE(ValueOf(*View, "KIND")->isEnabled());
}

TEST_P(RecordView, DefaultFormTakesTheSystemColoursOfItsStoredLayout)
{
    // The set's own default form keeps button face and window as stored
    // system colours; they are never shown as black.
    ASSERT_FALSE(View->Placed().empty());
    const TDBViewForm::PlacedControls& placed = View->Placed().front();
    ASSERT_NE(placed.Caption, nullptr);
    ASSERT_NE(placed.Value, nullptr);
    // The stored colour is a signed 32-bit number, and the literal with its high bit set needs the
    // cast to compare equal.
    EXPECT_EQ(placed.Pole->Caption.BackColor, int32_t(0xFF00000F));
    EXPECT_EQ(placed.Pole->Value.BackColor, int32_t(0xFF000005));
    // Compared with palette roles instead of fixed colours, because the actual shades depend on
    // the style the tests run under.
    EXPECT_EQ(placed.Caption->palette().color(QPalette::Window), placed.Caption->palette().color(QPalette::Button));
    EXPECT_EQ(placed.Value->palette().color(QPalette::Base), View->palette().color(QPalette::Base));
    EXPECT_NE(placed.Caption->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_NE(placed.Value->palette().color(QPalette::Base), QColor(Qt::black));
}

TEST_P(RecordView, ShowRecordByObjectCodeAndWithoutOne)
{
    // The object code is looked up in the set and leads to record 4 here, since in this set codes
    // and record numbers coincide.
    View->ShowRecord(4);
    EXPECT_EQ(View->ShownRecNo(), 4);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "сад");
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "AREA")), "100");

    View->ShowRecord(0);
    EXPECT_EQ(View->RecordLabelText(), "Не задан");
    // The expected list is as long as the actual one and filled with empty strings, so the check
    // does not depend on how many fields are placed.
    EXPECT_EQ(ValueTexts(*View), std::vector<std::string>(ValueTexts(*View).size(), ""));
}

TEST_P(RecordView, NavigationMovesThroughTheRecords)
{
    // The steps build on each other: from record 1 they lead to 2, 4, 4, 3, 1 and 1. Next on the
    // last record and prior on the first stay where they are. Record 3 has an empty KIND, so an
    // empty text there is its true value.
    struct Step {
        void (TDBViewForm::*Action)();
        int32_t Record;
        const char* Kind;
    } steps[] = {
        {&TDBViewForm::sbNextClick, 2, "луг"},  {&TDBViewForm::sbLastClick, 4, "сад"},
        {&TDBViewForm::sbNextClick, 4, "сад"},  {&TDBViewForm::sbPriorClick, 3, ""},
        {&TDBViewForm::sbFirstClick, 1, "лес"}, {&TDBViewForm::sbPriorClick, 1, "лес"},
    };
    for (const Step& step : steps) {
        (View.get()->*step.Action)();
        EXPECT_EQ(View->ShownRecNo(), step.Record);
        EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), step.Kind) << step.Record;
    }
}

TEST_P(RecordView, NavigationResynchronisesASetMovedElsewhere)
{
    Show(2);
    // Moves the set directly, without telling the view. Next must count from the view's own record
    // 2 and reach 3; counting from the set's position would stay at 4.
    Set->GotoRecord(4);
    View->sbNextClick();
    EXPECT_EQ(View->ShownRecNo(), 3);
}

TEST_P(RecordView, StepOfTenUsesTheSetsRecordCountForEveryKind)
{
    Show(1);
    // Holding the button steps by ten, limited to the existing records: 1 + 10 is cut to 4, and
    // further down 3 - 10 is cut to 1.
    View->sbNextMouseDown();
    EXPECT_EQ(View->ShownRecNo(), 4);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "сад");
    EXPECT_EQ(View->GetRecordCount(), 4);

    Show(3);
    View->sbPriorMouseDown();
    EXPECT_EQ(View->ShownRecNo(), 1);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "лес");
}

TEST_P(RecordView, PlacedFieldsInAnotherOrderShowTheirOwnValues)
{
    // The set takes over the form and is told its name before the rebinding; unbinding and binding
    // again rebuilds the controls from the form chosen there.
    Set->Forms().Add(ReorderedForm());
    Set->CurrentFormName = "Обратная";
    View->BindDataBaseSet(nullptr);
    View->BindDataBaseSet(Set);
    Show(2);

    ASSERT_EQ(View->Placed().size(), 3u);
    // The texts come in the order of placing and not of the table's columns: AREA of record 2,
    // then its KIND twice.
    EXPECT_EQ(ValueTexts(*View), (std::vector<std::string>{"50", "луг", "луг"}));
    // The named page's controls are made but never shown.
    EXPECT_NE(View->Placed()[1].Value->parentWidget(), nullptr);
    // A widget without a parent belongs to no window, which is how the controls of the second page
    // are kept off the form. They still receive values, as the third text above shows.
    EXPECT_EQ(View->Placed()[2].Value->parentWidget(), nullptr);
    EXPECT_EQ(View->Placed()[2].Caption->parentWidget(), nullptr);
    // The form chooser lists the set's forms with the kept one chosen.
    auto* forms = View->findChild<QComboBox*>("cbForms");
    EXPECT_EQ(forms->currentText().toStdString(), "Обратная");
    EXPECT_EQ(forms->count(), Set->Forms().Count());
}

TEST_P(RecordView, ATextFieldLimitsItsEditToTheFieldSize)
{
    auto* edit = qobject_cast<QLineEdit*>(ValueOf(*View, "KIND"));
    ASSERT_NE(edit, nullptr);
    // The limit is the column's size, so the edit accepts no more characters than the table can
    // hold.
    EXPECT_EQ(edit->maxLength(), Set->FindField("KIND")->Size);
}

TEST_P(RecordView, UnboundViewHasNoDataAndNoControls)
{
    // A QPointer turns null once its widget is destroyed. It therefore tells a deleted control
    // from a merely hidden one, which a plain pointer could not.
    QPointer<QWidget> old = ValueOf(*View, "KIND");
    ASSERT_FALSE(old.isNull());

    View->BindDataBaseSet(nullptr);

    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(View->GeneratedControls().empty());
    EXPECT_EQ(View->windowTitle().toStdString(), "Нет связанных данных");
    EXPECT_FALSE(Button(*View, "sbEditOn")->isEnabled());
    // Unbinding also closes the set, so a test that goes on to use it has to bind it again.
    EXPECT_FALSE(Set->GetActive());
}

TEST_P(RecordView, LinkListBindsItsCurrentLinkOrNothing)
{
    // Replaces the fixture's bound view by a fresh one, so that what is shown below comes from the
    // link list alone.
    View = std::make_unique<TDBViewForm>(nullptr, &Host);
    TMapLayer layer(nullptr);
    View->SetLinkList(&layer.Links());
    EXPECT_EQ(View->windowTitle().toStdString(), "Нет связанных данных");
    EXPECT_TRUE(View->GeneratedControls().empty());
    EXPECT_FALSE(Button(*View, "sbEditOn")->isEnabled());

    AddLoadedLink(layer, Set->DisplayName(), Parcels->Table.FileName);
    // The list was already held when the link was added. Letting it go and setting it again makes
    // the view read it anew and bind its current link.
    View->SetLinkList(nullptr);
    View->SetLinkList(&layer.Links());
    EXPECT_EQ(View->DataBaseSet(), Set);
    EXPECT_EQ(View->ShownRecNo(), 1);
    EXPECT_EQ(TDBViewForm::ControlText(ValueOf(*View, "KIND")), "лес");
    // The database chooser lists the open sets with the layer's current one.
    auto* bases = View->findChild<QComboBox*>("cbDataBases");
    EXPECT_EQ(bases->currentText().toStdString(), Set->DisplayName());

    // The list held is ignored while editing.
    View->SetEditMode(true);
    // Ignored because an unfinished edit belongs to the bound set; changing the list now would
    // take that set away from under it.
    View->SetLinkList(nullptr);
    EXPECT_EQ(View->LinkList(), &layer.Links());
    View->SetEditMode(false);
    // Once editing is over the same call unbinds the set. It also has to happen before the end of
    // the test, since the layer owning the list is a local object.
    View->SetLinkList(nullptr);
    EXPECT_EQ(View->DataBaseSet(), nullptr);
}

TEST_P(RecordView, SelectDataBaseChoosesAnOpenSetByName)
{
    View->BindDataBaseSet(nullptr);
    View->FillDataBaseList();
    // A name that no open set carries leaves the view unbound. The known name on the next call
    // binds the set.
    View->SelectDataBase("нет такой");
    EXPECT_EQ(View->DataBaseSet(), nullptr);
    View->SelectDataBase(Set->DisplayName());
    EXPECT_EQ(View->DataBaseSet(), Set);
    EXPECT_FALSE(View->LocateRecord("KIND", "луг")); // sets locate nothing
}

TEST_P(RecordView, LevelZeroUserBrowsesButChangesNothing)
{
    Host.Level = 0;
    // The level is set first and the set bound again, so the button states are worked out for the
    // new level. Finding and moving stay available because they write nothing.
    View->BindDataBaseSet(nullptr);
    View->BindDataBaseSet(Set);
    EXPECT_FALSE(Button(*View, "sbEditOn")->isEnabled());
    EXPECT_FALSE(Button(*View, "sbAddRec")->isEnabled());
    EXPECT_FALSE(Button(*View, "sbDelRec")->isEnabled());
    EXPECT_FALSE(Button(*View, "sbLinkObject")->isEnabled());
    EXPECT_FALSE(Button(*View, "sbUnlinkObject")->isEnabled());
    EXPECT_FALSE(Button(*View, "sbGetBlank")->isEnabled());
    EXPECT_TRUE(Button(*View, "sbFindOn")->isEnabled());
    EXPECT_TRUE(Button(*View, "sbFindPlan")->isEnabled());
    View->sbNextClick();
    EXPECT_EQ(View->ShownRecNo(), 2);
}

TEST_P(RecordView, ClosingWhileEditingIsRefused)
{
    RecordingUi ui;
    View->SetEditMode(true);
    // The query answers false and gives one warning, which RecordingUi collects in place of a
    // message box that would wait for a click.
    EXPECT_FALSE(View->FormCloseQuery());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(ui.Messages[0].Text, "Редактирование базы данных не закончено!");

    View->SetEditMode(false);
    EXPECT_TRUE(View->FormCloseQuery());
}

TEST_P(RecordView, EditModeEnablesInputAndLocksNavigation)
{
    View->SetEditMode(true);
    EXPECT_TRUE(View->GetEditMode());
    EXPECT_TRUE(ValueOf(*View, "KIND")->isEnabled());
    EXPECT_FALSE(Button(*View, "sbNext")->isEnabled());
    EXPECT_FALSE(View->findChild<QComboBox*>("cbDataBases")->isEnabled());
    // The label carries the number of the record being edited, here the first.
    EXPECT_EQ(View->findChild<QLabel*>("lbEditInfo")->text().toStdString(), "1");
    // A second switch on changes nothing; off returns to browsing.
    View->SetEditMode(true);
    View->SetEditMode(false);
    EXPECT_FALSE(View->GetEditMode());
    EXPECT_FALSE(ValueOf(*View, "KIND")->isEnabled());
    EXPECT_TRUE(Button(*View, "sbNext")->isEnabled());
}

INSTANTIATE_SET_KINDS(RecordView);

// --- a set without records and picture fields ---------------------------------

class RecordViewTables : public testing::TestWithParam<uint8_t> {
protected:
    // Called by the tests instead of a SetUp, because each chooses its own rows. Field kinds are
    // changed after it and before the view is bound, since the binding picks a control by the
    // field's kind.
    void Open(const std::vector<ParcelRow>& rows)
    {
        // The switch is a global pointer to the fixture's own registry, through which the sets are
        // acquired and found.
        Switches().TableSets = &Registry;
        Table = MakeParcelTable(Dir.Path(), GetParam(), rows);
        Set = Registry.AcquireSet(Table.FileName, nullptr);
        ASSERT_NE(Set, nullptr);
    }
    void TearDown() override
    {
        // The view lets go of its set while the registry still exists. The global pointer is
        // cleared afterwards, as the registry dies with the fixture and the next test would
        // otherwise find a dangling pointer.
        View.reset();
        Switches().TableSets = nullptr;
    }

    // The order of the members matters: they are destroyed from last to first, so the registry
    // goes before the directory with its files, and the host outlives the view that points to it.
    TempDir Dir;
    TDBSetList Registry;
    ParcelTable Table;
    TDataBaseSet* Set = nullptr;
    FakeHost Host;
    std::unique_ptr<TDBViewForm> View;
};

TEST_P(RecordViewTables, EmptySetDisablesEverythingButAdding)
{
    Open({});
    View = std::make_unique<TDBViewForm>(nullptr, &Host);
    View->BindDataBaseSet(Set);
    // The fields are placed although there is no record; their values are just empty.
    EXPECT_EQ(ValueTexts(*View), std::vector<std::string>(View->Placed().size(), ""));
    for (const char* name : {"sbEditOn", "sbDelRec", "sbCopyRec", "sbFindOn", "sbFindPlan", "sbNext", "sbFirst"})
        EXPECT_FALSE(Button(*View, name)->isEnabled()) << name;
    EXPECT_TRUE(Button(*View, "sbAddRec")->isEnabled());
    // Bringing the view in step with an empty set gives record number 0, the same state as when no
    // record is chosen.
    View->SyncRecNo();
    EXPECT_EQ(View->ShownRecNo(), 0);
    EXPECT_EQ(View->RecordLabelText(), "Не задан");
}

TEST_P(RecordViewTables, PictureFieldBecomesAFileGroup)
{
    // The first row holds a path with a folder, the second none, so one table covers both the
    // filled and the emptied file group.
    Open({{"d\\p.bmp", "1"}, {"", "2"}});
    // Changed before the view is bound, because the binding decides from the kind whether a field
    // gets an edit or a file group.
    Set->FindField("KIND")->Kind = POLE_PICTURE;
    View = std::make_unique<TDBViewForm>(nullptr, &Host);
    View->resize(500, 300);
    View->BindDataBaseSet(Set);

    const TDBViewForm::PlacedControls* group = nullptr;
    for (const auto& placed : View->Placed())
        if (placed.Pole && placed.Pole->FieldName == "KIND")
            group = &placed;
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->FileLabel, nullptr);
    ASSERT_NE(group->ViewButton, nullptr);
    // The label shows the file name alone, while the full stored path is kept in the tool tip.
    EXPECT_EQ(group->FileLabel->text().toStdString(), "p.bmp");
    EXPECT_EQ(group->FileLabel->toolTip().toStdString(), "d\\p.bmp");
    // On a set form: view, select, the label, clear, left to right.
    EXPECT_LT(group->ViewButton->x(), group->SelectButton->x());
    EXPECT_LT(group->SelectButton->x(), group->FileLabel->x());
    EXPECT_LT(group->FileLabel->x(), group->ClearButton->x());
    EXPECT_EQ(group->SelectButton->toolTip().toStdString(), "выбор файла");
    EXPECT_TRUE(group->SelectButton->isEnabled());

    // Moving to another record refills the existing controls, so the group pointer taken above can
    // still be used.
    View->ShowRecord(2);
    EXPECT_EQ(group->FileLabel->text().toStdString(), "");
    EXPECT_EQ(group->FileLabel->toolTip().toStdString(), "");
}

TEST_P(RecordViewTables, TypesEightAndTenGetEditsThatShowNothing)
{
    Open(SampleParcels());
    Set->FindField("KIND")->Kind = POLE_TEXT;
    Set->FindField("AREA")->Kind = POLE_FORMATTED_TEXT;
    View = std::make_unique<TDBViewForm>(nullptr, &Host);
    View->BindDataBaseSet(Set);
    EXPECT_NE(qobject_cast<QLineEdit*>(ValueOf(*View, "KIND")), nullptr);
    // The table does hold values; the empty texts show that these two field kinds are not
    // displayed, even though they get edit controls.
    EXPECT_EQ(ValueTexts(*View), std::vector<std::string>(View->Placed().size(), ""));
}

INSTANTIATE_SET_KINDS(RecordViewTables);

// --- the window itself ------------------------------------------------------------

TEST(RecordViewWindow, PlacementComesFromAndGoesToTheSettings)
{
    FakeHost host;
    // A height of -1 means that none is stored: the window keeps its designed height, while
    // position and width are taken over.
    host.Placement = {40, 50, 600, -1};
    int designedHeight = 0;
    {
        // The view lives in an inner block because its destructor writes the placement back to the
        // host. The checks after the block then find the moved position, and the designed height
        // in place of -1.
        TDBViewForm view(nullptr, &host);
        EXPECT_EQ(view.x(), 40);
        EXPECT_EQ(view.y(), 50);
        EXPECT_EQ(view.width(), 600);
        designedHeight = view.height();
        EXPECT_EQ(view.windowTitle().toStdString(), "Просмотр данных");
        EXPECT_EQ(view.RecordLabelText(), "Не задан");
        view.move(70, 80);
    }
    EXPECT_EQ(host.Placement.X, 70);
    EXPECT_EQ(host.Placement.Y, 80);
    EXPECT_EQ(host.Placement.W, 600);
    EXPECT_EQ(host.Placement.H, designedHeight);
}

TEST(RecordViewWindow, LayoutHasTheNotebookPagesTabsAndHiddenSecondBar)
{
    // Made without a host, so the window must be able to stand on its own with neither settings
    // nor data.
    TDBViewForm view;
    auto* pages = view.findChild<QStackedWidget*>("nbControl");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 3);
    EXPECT_FALSE(view.GetEditMode());
    EXPECT_FALSE(view.GetFindMode());
    auto* tabs = view.findChild<QTabBar*>("tcPagesData");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Страница 1");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Страница 2");
    // Asks isHidden and not isVisible: the window itself is not shown in this test, so isVisible
    // would be false for every child, hidden or not.
    EXPECT_TRUE(view.findChild<QWidget*>("pnAddSet")->isHidden());
    EXPECT_EQ(Button(view, "sbFindPlan")->toolTip().toStdString(), "найти объект на плане");
    EXPECT_EQ(view.sbLinkObject(), Button(view, "sbLinkObject"));
    // The list of actions counts separators too, which leaves twelve commands.
    EXPECT_EQ(view.pmDBView->actions().size(), 15); // three separators

    view.sbShowAddSetClick();
    EXPECT_FALSE(view.findChild<QWidget*>("pnAddSet")->isHidden());
    view.sbHideAddSetClick();
    EXPECT_TRUE(view.findChild<QWidget*>("pnAddSet")->isHidden());
}
