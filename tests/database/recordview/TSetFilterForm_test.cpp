/*
 * Checks how a layer's filters are edited in a dialog, both on its own and opened from the layer
 * manager, and that the range form keeps its four numbers. The dialog edits a working list; clicks
 * and typed text change that list, and OK alone copies it and the chosen index back to the layer.
 * Tests either load the form with Activate and operate its controls, or call Execute with
 * ShowModal replaced by a function that plays the user and returns the dialog's result, so no
 * modal loop runs. Whole lists are compared through their stored bytes, which catches a change in
 * any saved member.
 */
#include "database/recordview/TSetFilterForm.h"
#include "database/recordview/TSetRangeForm.h"

#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TFilters.h"
#include "platform/core/DateTime.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/TManLayersFixture.h"

#include "ui_TSetFilterForm.h"

#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a filter with one text condition per field name. The names are not checked against a
// table, so a test can name a field that the set lacks, and an empty link name is allowed as well.
std::unique_ptr<TFilters> Filter(const std::string& name, const std::string& link,
                                 const std::vector<std::string>& fields)
{
    auto filter = std::make_unique<TFilters>();
    filter->FilterName = name;
    filter->LinkName = link;
    for (const std::string& field : fields) {
        TFilterCondition condition;
        condition.Kind = COND_TEXT;
        condition.Pattern = "л";
        condition.FieldName = field;
        filter->Conditions.push_back(condition);
    }
    return filter;
}

// The stored form of a filter list, to compare lists whole.
std::string Bytes(const TFilterList* filters)
{
    // A missing list and an empty one both give an empty string, so this comparison does not tell
    // them apart.
    MemoryStream stream;
    if (filters)
        for (const auto& filter : *filters)
            filter->SaveToStream(stream);
    return stream.Bytes();
}

// Entries in the order shown, so that a single comparison covers count, order and text.
std::vector<std::string> Texts(const QComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.count(); ++i)
        texts.push_back(box.itemText(i).toStdString());
    return texts;
}

std::vector<std::string> Texts(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

void Choose(QListWidget& list, const std::string& text)
{
    // The match must be exact, and the first of several equal entries is taken. A failed assertion
    // leaves just this helper; the calling test goes on with the old selection. Setting the
    // current item triggers the form's own reaction, as a click would.
    const auto found = list.findItems(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_FALSE(found.empty()) << text;
    list.setCurrentItem(found.front());
}

// Extra fields of the parcels set, one of each kind the filter treats apart.
void AddPole(TDataBaseSet& set, const std::string& name, uint8_t kind)
{
    // Ownership passes to the set, after which the field is listed behind those already there.
    auto pole = std::make_unique<TDBPole>();
    pole->Name = name;
    pole->Kind = kind;
    set.Add(std::move(pole));
}

} // namespace

// A layer linked to the parcels table as "Участки" (fields KIND, AREA and a
// date, a time, a date-and-time and a picture field) and to "Прочее" without
// a file; the form freshly made.
class FilterForm : public ::testing::Test {
protected:
    // The table comes first, then the layer whose link loads it, and the form last. The extra
    // fields are added before activation so that the form lists them after KIND and AREA. The
    // second link has no file and therefore no set to offer fields from.
    void SetUp() override
    {
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), TABLE_KIND_OWN);
        Layer = std::make_unique<TMapLayer>(nullptr);
        TDBLink& parcels = AddLoadedLink(*Layer, "Участки", Parcels->Table.FileName);
        AddLoadedLink(*Layer, "Прочее", "");
        Set = dynamic_cast<TDataBaseSet*>(parcels.Set());
        ASSERT_NE(Set, nullptr);
        AddPole(*Set, "Дата", POLE_DATE);
        AddPole(*Set, "Время", POLE_TIME);
        AddPole(*Set, "Когда", POLE_DATETIME);
        AddPole(*Set, "Фото", POLE_PICTURE);
        Form = std::make_unique<TSetFilterForm>();
    }
    void TearDown() override
    {
        // Taken down in the opposite order: the form refers to the layer, and the layer's link
        // uses the set that the parcels keep open.
        Form.reset();
        Layer.reset();
        Parcels.reset();
    }

    // Loads the form without showing it. The layer has to be set first, since activation fills the
    // lists from it; filters meant to appear must be on the layer before this call.
    void Activate()
    {
        Form->SetLayer(Layer.get(), Layer->CurrentFilter());
        ASSERT_TRUE(Form->FormActivate());
    }
    Ui::TSetFilterForm& F() { return *Form->ui; }
    // A reference into the working list, which deleting or adding a filter can invalidate, so
    // tests ask for it anew after such a step.
    const TFilters& Working(int i) { return *(*Form->WorkingFilters())[size_t(i)]; }

    TempDir Dir;
    std::unique_ptr<OpenParcels> Parcels;
    std::unique_ptr<TMapLayer> Layer;
    TDataBaseSet* Set = nullptr;
    std::unique_ptr<TSetFilterForm> Form;
};

TEST_F(FilterForm, LayerWithoutLinksClosesAtOnceAndKeepsItsFilters)
{
    TMapLayer bare(nullptr);
    // The layer has a filter but no link, which shows that the missing link decides and not the
    // missing filter.
    bare.EnsureFilters().push_back(Filter("Лес", "", {"KIND"}));
    bare.SetCurrentFilter(0);
    const std::string before = Bytes(bare.Filters());
    int shown = 0;
    // Counts its calls and would accept the dialog. If the form were opened by mistake, both the
    // count and the result of Execute would show it.
    Form->ShowModal = [&](QDialog&) {
        ++shown;
        return int(QDialog::Accepted);
    };
    int32_t index = 0;
    EXPECT_FALSE(Form->Execute(bare, index));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Bytes(bare.Filters()), before);
    EXPECT_EQ(bare.CurrentFilter(), 0);
}

TEST_F(FilterForm, ActivationShowsLinksFiltersAndFields)
{
    // The second condition names a field that is not in the set. It must stay in the list of
    // conditions, since dropping it would change the filter just by opening the form.
    Layer->EnsureFilters().push_back(Filter("Лес", "Участки", {"KIND", "Снос"}));
    Layer->EnsureFilters().push_back(Filter("Прочий", "Прочее", {}));
    Layer->SetCurrentFilter(0);
    Activate();
    EXPECT_EQ(Texts(*F().cbDBList), (std::vector<std::string>{"Участки", "Прочее"}));
    EXPECT_EQ(F().cbDBList->currentText().toStdString(), "Участки");
    EXPECT_TRUE(F().cbFilter->isEnabled());
    EXPECT_EQ(Texts(*F().cbFilter), (std::vector<std::string>{"Лес", "Прочий"}));
    EXPECT_EQ(F().cbFilter->currentIndex(), 0);
    EXPECT_EQ(Texts(*F().lvDBField),
              (std::vector<std::string>{"KIND", "AREA", "Дата", "Время", "Когда", "Фото"}));
    EXPECT_EQ(Texts(*F().lvSelDBField), (std::vector<std::string>{"KIND", "Снос"}));
    EXPECT_TRUE(F().pcFilter->isHidden());

    // A condition on a field the set no longer has is listed without values.
    Choose(*F().lvSelDBField, "Снос");
    EXPECT_TRUE(F().pcFilter->isHidden());
    Choose(*F().lvSelDBField, "KIND");
    EXPECT_FALSE(F().pcFilter->isHidden());
    EXPECT_EQ(F().EdMask->text().toStdString(), "л");
    F().lvSelDBField->clearSelection();
    EXPECT_TRUE(F().pcFilter->isHidden());

    // Choosing a filter switches to its link; a link without a set lists no
    // fields, a link the layer lacks selects none.
    F().cbFilter->setCurrentIndex(1);
    // The handler is called directly with the index, as a user's choice would do. The later call
    // with 0 does not touch the combo box beforehand, so the link shown then comes from the
    // handler alone.
    Form->cbFilterChange(1);
    EXPECT_EQ(Form->CurrentLink(), Layer->Links().FindByName("Прочее"));
    EXPECT_EQ(F().cbDBList->currentText().toStdString(), "Прочее");
    EXPECT_EQ(F().lvDBField->count(), 0);
    Form->cbFilterChange(0);
    EXPECT_EQ(F().cbDBList->currentText().toStdString(), "Участки");
    EXPECT_EQ(F().lvSelDBField->count(), 2);
}

TEST_F(FilterForm, FiltersAreNamedFromZeroAndTheLastBecomesCurrentAfterADelete)
{
    Activate();
    EXPECT_FALSE(F().cbFilter->isEnabled());
    // A link is already shown in the chooser, but fields are listed for the current filter, and
    // there is none yet.
    EXPECT_EQ(F().lvDBField->count(), 0);
    // Without a filter nothing is chosen to act on.
    F().sbAdd->click();
    F().sbDelFilter->click();
    EXPECT_TRUE(Form->WorkingFilters()->empty());

    // New filters take the link chosen in the chooser at the time.
    F().sbAddFilter->click();
    // Chosen between the first and the second new filter, so filter 0 keeps the first link and
    // filters 1 and 2 get the other one. Each new filter becomes the current one, hence index 2.
    F().cbDBList->setCurrentIndex(1);
    F().sbAddFilter->click();
    F().sbAddFilter->click();
    EXPECT_TRUE(F().cbFilter->isEnabled());
    EXPECT_EQ(Texts(*F().cbFilter), (std::vector<std::string>{"Фильтр 0", "Фильтр 1", "Фильтр 2"}));
    EXPECT_EQ(Working(0).LinkName, "Участки");
    EXPECT_EQ(Working(2).LinkName, "Прочее");
    EXPECT_EQ(Form->FilterIndex(), 2);

    // Deletes the first of three. The remaining two move down, and the last one, index 1, becomes
    // current rather than the one that took the deleted place.
    Form->cbFilterChange(0);
    F().sbDelFilter->click();
    EXPECT_EQ(Texts(*F().cbFilter), (std::vector<std::string>{"Фильтр 1", "Фильтр 2"}));
    EXPECT_EQ(Form->FilterIndex(), 1);
    EXPECT_EQ(F().cbFilter->currentIndex(), 1);

    // Typing renames the current filter.
    F().cbFilter->lineEdit()->setText("Пашни");
    // Index -1 is what the chooser reports for typed text that is no entry of its list. The
    // handler then renames the current filter instead of switching to another.
    Form->cbFilterChange(-1);
    EXPECT_EQ(Working(1).FilterName, "Пашни");
    EXPECT_EQ(Texts(*F().cbFilter), (std::vector<std::string>{"Фильтр 1", "Пашни"}));

    F().sbDelFilter->click();
    F().sbDelFilter->click();
    EXPECT_EQ(Form->FilterIndex(), -1);
    EXPECT_FALSE(F().cbFilter->isEnabled());
    // With the list empty and the index at -1 a further delete has nothing to remove and must
    // leave everything as it is.
    F().sbDelFilter->click();
    EXPECT_TRUE(Form->WorkingFilters()->empty());
}

TEST_F(FilterForm, ConditionKindComesFromTheFieldTypeAndChoosesThePage)
{
    Layer->EnsureFilters().push_back(Filter("Все", "Участки", {}));
    Layer->SetCurrentFilter(0);
    Activate();
    // Just three field types lead to a condition kind: text, number and date-and-time. A plain
    // date, a plain time and a picture get COND_NONE and are shown on the text page.
    const struct {
        const char* Field;
        uint8_t Kind;
        const char* Page;
    } CASES[] = {
        {"KIND", COND_TEXT, "Текст"},   {"AREA", COND_NUMBER, "Число"}, {"Дата", COND_NONE, "Текст"},
        {"Время", COND_NONE, "Текст"}, {"Когда", COND_DATETIME, "Дата"}, {"Фото", COND_NONE, "Текст"},
    };
    for (const auto& c : CASES) {
        Choose(*F().lvDBField, c.Field);
        F().sbAdd->click();
        // Fetched anew on each pass, since adding a condition can move the stored ones and would
        // leave an older reference dangling.
        const TFilterCondition& added = Working(0).Conditions.back();
        EXPECT_EQ(added.FieldName, c.Field);
        EXPECT_EQ(added.Kind, c.Kind) << c.Field;
        // A new condition starts with -1 for both number limits, 0 for the lower date and an empty
        // pattern.
        EXPECT_EQ(added.MinValue, -1.0);
        EXPECT_EQ(added.MaxValue, -1.0);
        EXPECT_EQ(added.MinDate, 0.0);
        EXPECT_EQ(added.Pattern, "");
        F().lvSelDBField->setCurrentRow(F().lvSelDBField->count() - 1);
        EXPECT_FALSE(F().pcFilter->isHidden()) << c.Field;
        EXPECT_EQ(F().pcFilter->tabText(F().pcFilter->currentIndex()).toStdString(), c.Page) << c.Field;
        // Showing the condition leaves its kind as it is.
        EXPECT_EQ(Working(0).Conditions.back().Kind, c.Kind) << c.Field;
    }

    // Turning the page sets the kind; removing takes condition and entry.
    F().lvSelDBField->setCurrentRow(2);
    F().pcFilter->setCurrentIndex(1);
    EXPECT_EQ(Working(0).Conditions[2].Kind, COND_NUMBER);
    F().pcFilter->setCurrentIndex(2);
    EXPECT_EQ(Working(0).Conditions[2].Kind, COND_DATETIME);
    F().sbDel->click();
    EXPECT_EQ(Texts(*F().lvSelDBField), (std::vector<std::string>{"KIND", "AREA", "Время", "Когда", "Фото"}));
    EXPECT_EQ(Working(0).Conditions.size(), 5u);
    EXPECT_EQ(Working(0).Conditions[2].FieldName, "Время");
    EXPECT_TRUE(F().pcFilter->isHidden());
    // Removing cleared the selection, so the second click finds no chosen condition and the count
    // stays at five.
    F().sbDel->click();
    EXPECT_EQ(Working(0).Conditions.size(), 5u);
}

TEST_F(FilterForm, EditsWriteIntoTheChosenConditionAndTextThatIsNoNumberIsKept)
{
    Layer->EnsureFilters().push_back(Filter("Все", "Участки", {"KIND", "AREA"}));
    Layer->SetCurrentFilter(0);
    Activate();
    F().lvSelDBField->setCurrentRow(1);
    // This reference stays usable through the test because no condition is added or removed in it.
    const TFilterCondition& area = Working(0).Conditions[1];
    F().EdMinValue->setText("12.5");
    F().EdMaxValue->setText("1E3");
    EXPECT_EQ(area.MinValue, 12.5);
    EXPECT_EQ(area.MaxValue, 1000.0);
    // None of these texts replaces 12.5: nothing typed, a lone sign, a comma as decimal mark,
    // trailing letters, and the words for not-a-number and infinity, which common number parsers
    // accept. The value survives while the user is still typing.
    for (const char* half : {"", "-", "12,", "12.5x", "nan", "inf"}) {
        F().EdMinValue->setText(half);
        EXPECT_EQ(area.MinValue, 12.5) << half;
    }
    // The condition was made as a text condition, yet it takes numbers, pattern and dates alike:
    // the edits write to the chosen condition whatever its kind.
    F().EdMask->setText("*ес");
    F().cbUpperCase->click();
    F().cbAccordance->click();
    EXPECT_EQ(area.Pattern, "*ес");
    EXPECT_EQ(area.CaseSensitive, 1);
    EXPECT_EQ(area.MatchFromStart, 1);
    // Date and time of day add up to one value, which is compared below as a floating-point number
    // because of the fraction for 8:30.
    const TDateTime first = EncodeDate(2020, 3, 1) + EncodeTime(8, 30, 0);
    F().deMinDateTime->setDateTime(QDateTime(QDate(2020, 3, 1), QTime(8, 30)));
    F().deMaxDateTime->setDateTime(QDateTime(QDate(2021, 1, 2), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(area.MinDate, first);
    EXPECT_DOUBLE_EQ(area.MaxDate, EncodeDate(2021, 1, 2));

    // The other condition keeps its values and shows them when chosen.
    const TFilterCondition& kind = Working(0).Conditions[0];
    EXPECT_EQ(kind.Pattern, "л");
    EXPECT_EQ(kind.MinValue, -1.0);
    F().lvSelDBField->setCurrentRow(0);
    EXPECT_EQ(F().EdMask->text().toStdString(), "л");
    EXPECT_EQ(F().EdMinValue->text().toStdString(), "-1");
    EXPECT_FALSE(F().cbUpperCase->isChecked());
    // Checked again after the condition was shown: filling the edits also changes their text, and
    // that must not write the previous condition's values into this one.
    EXPECT_EQ(kind.MinValue, -1.0);
    F().lvSelDBField->setCurrentRow(1);
    EXPECT_EQ(F().EdMinValue->text().toStdString(), "12.5");
    EXPECT_EQ(F().deMinDateTime->dateTime(), QDateTime(QDate(2020, 3, 1), QTime(8, 30)));
}

TEST_F(FilterForm, CancelDiscardsEveryChangeAndOkCopiesTheListAndTheIndex)
{
    Layer->EnsureFilters().push_back(Filter("Лес", "Участки", {"KIND"}));
    Layer->EnsureFilters().push_back(Filter("Луг", "Участки", {"AREA"}));
    Layer->SetCurrentFilter(1);
    const std::string before = Bytes(Layer->Filters());
    // Starts from two filters with the second current. It adds a third with one condition, sets a
    // new pattern in the first, then deletes the second, which makes the added one current as the
    // last, and deletes that too. What remains is the first filter with the new pattern at index
    // 0. The returned -1 is not used.
    auto edit = [this](QDialog&) {
        F().sbAddFilter->click();
        Choose(*F().lvDBField, "Когда");
        F().sbAdd->click();
        Form->cbFilterChange(0);
        F().lvSelDBField->setCurrentRow(0);
        F().EdMask->setText("сад");
        Form->cbFilterChange(1);
        F().sbDelFilter->click();
        F().sbDelFilter->click();
        return -1;
    };

    Form->ShowModal = [&](QDialog& dialog) {
        edit(dialog);
        // The button ends the dialog, and its result is handed on as a real modal run would do.
        // Neither the list, the layer's index nor the caller's index may have changed afterwards.
        F().btnCancel->click();
        return Form->result();
    };
    int32_t index = 1;
    EXPECT_FALSE(Form->Execute(*Layer, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Bytes(Layer->Filters()), before);
    EXPECT_EQ(Layer->CurrentFilter(), 1);

    // The next opening starts again from the layer's filters.
    std::string working;
    Form->ShowModal = [&](QDialog& dialog) {
        EXPECT_EQ(Bytes(Form->WorkingFilters()), before);
        EXPECT_EQ(F().cbFilter->currentIndex(), 1);
        edit(dialog);
        // Taken before OK is pressed, to be compared with the layer's list once the form has
        // closed.
        working = Bytes(Form->WorkingFilters());
        F().btnOK->click();
        return Form->result();
    };
    EXPECT_TRUE(Form->Execute(*Layer, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Layer->CurrentFilter(), 0);
    ASSERT_EQ(Layer->Filters()->size(), 1u);
    EXPECT_EQ((*Layer->Filters())[0]->FilterName, "Лес");
    EXPECT_EQ((*Layer->Filters())[0]->Conditions[0].Pattern, "сад");
    EXPECT_EQ(Bytes(Layer->Filters()), working);
    // The layer holds a copy of its own: the form's list is not the layer's.
    EXPECT_NE(Layer->Filters(), Form->WorkingFilters());
}

TEST(SetRangeForm, HoldsTheFourValuesOfASearchArea)
{
    TSetRangeForm form;
    EXPECT_EQ(form.windowTitle().toStdString(), "Область поиска объектов");
    // The extremes fit a 32-bit int but lie far outside a spin box's default range of 0 to 99,
    // which would clamp them. The third value exceeds the fourth, so the form must not put the
    // pair in order.
    const int values[] = {-2000000000, 2000000000, 123, -45};
    QSpinBox* edits[] = {form.edX1(), form.edX2(), form.edY1(), form.edY2()};
    // Four values are set before the first is read back, so an edit that alters another one would
    // be noticed.
    for (int i = 0; i < 4; ++i)
        edits[i]->setValue(values[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(edits[i]->value(), values[i]);
}

// The layer manager's "Настройка фильтра" opening the form on the selected
// layer, as the program wires it.
class FilterFormFromManager : public LayerManagerWindow {
protected:
    // The base fixture provides the two layers. Plots gets a link and Fences none, which is the
    // difference the two tests rely on.
    void SetUp() override
    {
        LayerManagerWindow::SetUp();
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), TABLE_KIND_OWN);
        PlotsLayer = dynamic_cast<TMapLayer*>(Plots);
        FencesLayer = dynamic_cast<TMapLayer*>(Fences);
        ASSERT_TRUE(PlotsLayer && FencesLayer);
        AddLoadedLink(*PlotsLayer, "Участки", Parcels->Table.FileName);
        // Adding the link marks the links as changed; that is cleared so the tests start from an
        // unmodified state.
        PlotsLayer->Links().SetModified(false);
    }
    void TearDown() override
    {
        // The window goes first, as it refers to the layers and to the form. The links are freed
        // while the parcels table is still open, and the base fixture is taken down last.
        Window.reset();
        PlotsLayer->Links().FreeItems();
        Parcels.reset();
        LayerManagerWindow::TearDown();
    }

    void OpenOn(TMapObj* element)
    {
        Window = Open(3);
        // Takes the window's present services, replaces the two concerning filters and hands the
        // whole back, so the others remain. The function holds a pointer to the fixture, whose
        // Form is declared before Window and so outlives it.
        LayerManagerServices services = Window->Services();
        services.FilterForm = &Form;
        services.EditFilter = [this](TMapLayer& layer, int32_t& index) { return Form.Execute(layer, index); };
        Window->SetServices(std::move(services));
        Window->ui->tvLayers->setCurrentItem(Window->NodeOf(element));
        ASSERT_EQ(Window->CurrentElement(), element);
    }

    std::unique_ptr<OpenParcels> Parcels;
    TMapLayer* PlotsLayer = nullptr;
    TMapLayer* FencesLayer = nullptr;
    TSetFilterForm Form;
    std::unique_ptr<TManLayers> Window;
};

TEST_F(FilterFormFromManager, OkStoresFiltersAndIndexAndMarksTheLayer)
{
    OpenOn(Plots);
    Form.ShowModal = [this](QDialog&) {
        Ui::TSetFilterForm& f = *Form.ui;
        // Two filters are added and the condition after them, so it lands in the second, the
        // current one. That explains the index 1 and the single condition expected there.
        f.sbAddFilter->click();
        f.sbAddFilter->click();
        Choose(*f.lvDBField, "KIND");
        f.sbAdd->click();
        f.btnOK->click();
        return Form.result();
    };
    // Cleared right before the command, so the flag found afterwards can come from nothing but the
    // accepted filter change.
    Plots->SetModified(false);
    Window->miFilterClick();
    ASSERT_NE(PlotsLayer->Filters(), nullptr);
    ASSERT_EQ(PlotsLayer->Filters()->size(), 2u);
    EXPECT_EQ((*PlotsLayer->Filters())[1]->Conditions.size(), 1u);
    EXPECT_EQ(PlotsLayer->CurrentFilter(), 1);
    EXPECT_TRUE(Plots->Modified());
    EXPECT_EQ(Texts(*Window->ui->cbFilter), (std::vector<std::string>{"Фильтр 0", "Фильтр 1"}));
    EXPECT_EQ(Window->ui->cbFilter->currentIndex(), 1);
    // The form lets the layer go once it is closed.
    EXPECT_EQ(Form.CurrentLink(), nullptr);
    EXPECT_EQ(Form.ui->lvDBField->count(), 0);
}

TEST_F(FilterFormFromManager, LayerWithoutLinksStaysAsItWas)
{
    FencesLayer->EnsureFilters().push_back(Filter("Старый", "", {"KIND"}));
    FencesLayer->SetCurrentFilter(0);
    const std::string before = Bytes(FencesLayer->Filters());
    OpenOn(Fences);
    int shown = 0;
    Form.ShowModal = [&](QDialog&) {
        ++shown;
        return int(QDialog::Accepted);
    };
    // Cleared after the filter was put on the layer, so that the flag would show whether the
    // refused opening marks the layer as changed.
    Fences->SetModified(false);
    Window->miFilterClick();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Bytes(FencesLayer->Filters()), before);
    EXPECT_EQ(FencesLayer->CurrentFilter(), 0);
    EXPECT_FALSE(Fences->Modified());
}
