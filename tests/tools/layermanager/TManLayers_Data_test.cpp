/*
 * Drives the database page of the layer manager window, and its maintenance commands, on a map
 * whose contour layer is linked to a real table in a temporary folder. The fixture builds table
 * and links, then opens the window with services that count calls and give prepared answers in
 * place of dialogs. A test selects a tree node first, since page and commands work on the current
 * element, then clicks a control or calls its handler, and checks both the control and the map
 * element behind it. Refusals are read from the recorded messages. Rights are set by the level
 * given on opening, and state shared beyond the window, such as remembered options, has to be
 * reset by the test.
 */
#include "tools/layermanager/TManLayers.h"

#include "tools/maintenance/TfmChangeDirs.h"
#include "tools/maintenance/TfmDBRepair.h"
#include "tools/maintenance/TfmMapTest.h"
#include "ui_TfmChangeDirs.h"
#include "tools/styleeditor/TLayerSetup.h"

#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TFilters.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/tools/layermanager/TManLayersFixture.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds a filter with one text condition for each field. The conditions differ in the field name
// alone, because that is what copying a filter between layers looks at.
std::unique_ptr<TFilters> Filter(const std::string& name, const std::vector<std::string>& fields)
{
    auto filter = std::make_unique<TFilters>();
    filter->FilterName = name;
    for (const std::string& field : fields) {
        TFilterCondition condition;
        condition.Kind = COND_TEXT;
        condition.Pattern = "а";
        condition.FieldName = field;
        filter->Conditions.push_back(condition);
    }
    return filter;
}

// The manager's map with the parcels table (fields KIND and AREA) of its
// folder: "Участки" is linked to it, as "Участки", beside a link "Прочее"
// without a file.
class DataPage : public LayerManagerWindow {
protected:
    // The base goes first, as it loads the map and finds the layers used here. The table must
    // exist before a link to its file name is added. The modified mark is cleared last, so that a
    // test finding it set knows the window did it.
    void SetUp() override
    {
        LayerManagerWindow::SetUp();
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), TABLE_KIND_OWN);
        // Two different values, one of them negative, so that swapped or unfilled offset boxes are
        // noticed.
        Parcels->Set->NumberOffsetX = 1.5;
        Parcels->Set->NumberOffsetY = -2;
        PlotsLayer = dynamic_cast<TMapLayer*>(Plots);
        FencesLayer = dynamic_cast<TMapLayer*>(Fences);
        ASSERT_TRUE(PlotsLayer && FencesLayer);
        AddLoadedLink(*PlotsLayer, "Участки", Parcels->Table.FileName);
        AddLoadedLink(*PlotsLayer, "Прочее", "");
        PlotsLayer->Links().SetCurrentName("Участки");
        PlotsLayer->Links().SetModified(false);
    }

    // The window with the database services answered by the test.
    std::unique_ptr<TManLayers> OpenData(int userLevel)
    {
        // The services of the open window are copied, extended and set again, which keeps the user
        // level and the dialog hooks that Open put in.
        std::unique_ptr<TManLayers> window = Open(userLevel);
        LayerManagerServices services = window->Services();
        // Counts the call even when EditLinks is empty. The hook is looked up at the call, so a
        // test may set it before or after opening the window.
        services.EditDatabaseLinks = [this](TDBLinkList& links) {
            ++LinkDialogs;
            if (EditLinks)
                EditLinks(links);
        };
        // The index is overwritten even on a cancelled form, with -1. The window must therefore go
        // by the returned bool and leave the current filter alone on false.
        services.EditFilter = [this](TMapLayer&, int32_t& index) {
            ++FilterForms;
            index = FilterAnswer;
            return FilterAnswer >= 0;
        };
        window->SetServices(std::move(services));
        return window;
    }

    // Making the node current is what has the window fill the page for that element, so this comes
    // before any click.
    static void Select(TManLayers& window, TMapObj* element)
    {
        window.ui->tvLayers->setCurrentItem(window.NodeOf(element));
    }

    // The message texts in the order shown. Comparing the whole list also proves that nothing else
    // was reported.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> texts;
        for (const auto& m : Ui.Messages)
            texts.push_back(m.Text);
        return texts;
    }

    // Opened in SetUp and kept for the whole test, so the tests can compare the window with the
    // table's own settings in memory.
    std::unique_ptr<OpenParcels> Parcels;
    TMapLayer* PlotsLayer = nullptr;
    TMapLayer* FencesLayer = nullptr;
    int LinkDialogs = 0;
    std::function<void(TDBLinkList&)> EditLinks;
    int FilterForms = 0;
    // The filter index the form ends on; below 0 the form is cancelled.
    int32_t FilterAnswer = -1;
};

TEST_F(DataPage, FilledForALayerAGroupAndTheMap)
{
    // Set before the window opens, to be seen as stored values. The fraction in 25000.4 must
    // vanish on display: the box shows "25000".
    Plots->SetDBActive(true);
    Plots->Extension().DBViewParam.NumberMinScale = 500;
    Plots->Extension().DBViewParam.DataMaxScale = 25000.4;
    std::unique_ptr<TManLayers> window = OpenData(3);
    Ui::TManLayers& f = *window->ui;

    // One row for each kind of node. A layer opens links, display and offsets; a group opens the
    // display part alone; the map closes all of them. Null scale texts mean that the scale boxes
    // are not checked for that row.
    const struct {
        const char* Name;
        TMapObj* Element;
        QStringList Links;
        int LinkIndex;
        bool LinksOpen;
        bool DisplayOpen;
        bool OffsetsOpen;
        bool NumberShown;
        const char* MinNumScale;
        const char* MaxDataScale;
    } CASES[] = {
        {"layer", Plots, {"Участки", "Прочее"}, 0, true, true, true, true, "500", "25000"},
        // The number switch set on the layer is set on the group above.
        {"group", Cadastre, {}, -1, false, true, false, true, "-1", "-1"},
        {"map", &Map, {}, -1, false, false, false, false, nullptr, nullptr},
    };
    for (const auto& c : CASES) {
        Select(*window, c.Element);
        ASSERT_EQ(window->CurrentElement(), c.Element) << c.Name;
        // The box is compared as a whole list, so entries left over from the layer shown before
        // would be found.
        QStringList links;
        for (int i = 0; i < f.cbDBList->count(); ++i)
            links << f.cbDBList->itemText(i);
        EXPECT_EQ(links, c.Links) << c.Name;
        EXPECT_EQ(f.cbDBList->currentIndex(), c.LinkIndex) << c.Name;
        EXPECT_EQ(f.cbDBList->isEnabled(), c.LinksOpen) << c.Name;
        EXPECT_EQ(f.btDBLink->isEnabled(), c.LinksOpen) << c.Name;
        EXPECT_EQ(f.cbxNewBases->isEnabled(), c.LinksOpen) << c.Name;
        EXPECT_EQ(f.gbDataBase->isEnabled(), c.DisplayOpen) << c.Name;
        EXPECT_EQ(f.gbDBFilter->isEnabled(), c.DisplayOpen) << c.Name;
        EXPECT_EQ(f.seDBNumDX->isEnabled(), c.OffsetsOpen) << c.Name;
        EXPECT_EQ(f.btNumFont->isEnabled(), c.OffsetsOpen) << c.Name;
        EXPECT_EQ(f.cbDBAktiv->isChecked(), c.NumberShown) << c.Name;
        if (c.MinNumScale) {
            EXPECT_EQ(f.cbMinNumScale->currentText().toStdString(), c.MinNumScale) << c.Name;
            EXPECT_EQ(f.cbMaxDataScale->currentText().toStdString(), c.MaxDataScale) << c.Name;
        }
    }
    // The loop ends on the map, so the layer is selected again for the values that a layer alone
    // has.
    Select(*window, Plots);
    EXPECT_EQ(f.seDBNumDX->value(), 1.5);
    EXPECT_EQ(f.seDBNumDY->value(), -2);
    EXPECT_FALSE(f.cbxNewBases->isChecked());
    EXPECT_FALSE(f.cbDBList->isHidden());
    EXPECT_TRUE(f.ceSelectDataset->isHidden());
    EXPECT_EQ(f.cbMinNumScale->count(), 14);
    // Filling wrote nothing.
    EXPECT_FALSE(Plots->Modified());
    // Filling sets the same controls the user would, so the handlers must not take it for an edit:
    // neither the layer nor its link list may be marked.
    EXPECT_FALSE(PlotsLayer->Links().Modified());
}

TEST_F(DataPage, DisplaySwitchesAndScalesStoreIntoTheElement)
{
    // Level 0 is enough here: display switches and scales are not structural changes.
    std::unique_ptr<TManLayers> window = OpenData(0);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Fences);
    f.cbDataView->click();
    EXPECT_TRUE(Fences->GetDataView());
    // Setting the bit sets it on the group above.
    EXPECT_TRUE(Cadastre->GetDataView());
    f.cbDBAktiv->click();
    EXPECT_TRUE(Fences->GetDBActive());
    EXPECT_TRUE(Fences->Modified());

    // A reference to the element's own settings, so the checks below see what the handlers store
    // without reading it again.
    TDBViewParam& shown = Fences->Extension().DBViewParam;
    // The text is set from code and the change handler is called by hand, in place of a user
    // typing.
    f.cbMaxNumScale->setEditText("2000");
    window->cbMaxNumScaleChange();
    EXPECT_EQ(shown.NumberMaxScale, 2000);
    // An empty box or a dash counts as no entry, so the 2000 stored before stays and no message
    // appears.
    for (const char* kept : {"", " - "}) {
        f.cbMaxNumScale->setEditText(kept);
        window->cbMaxNumScaleChange();
        EXPECT_EQ(shown.NumberMaxScale, 2000) << kept;
    }
    EXPECT_TRUE(Ui.Messages.empty());
    // Text that is not a number gives one message and does not reach the element: both it and the
    // box end on -1.
    f.cbMinDataScale->setEditText("1:500");
    window->cbMinDataScaleChange();
    EXPECT_EQ(shown.DataMinScale, -1);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(f.cbMinDataScale->currentText().toStdString(), "-1");
}

TEST_F(DataPage, DatasetSwitchForgetsTheCurrentLinkName)
{
    std::unique_ptr<TManLayers> window = OpenData(2);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Plots);
    // Switching to a dataset drops the name of the table link, marks the list modified and swaps
    // the controls: the dataset field appears, the link box and its button go.
    f.cbxNewBases->click();
    TDBLinkList& links = PlotsLayer->Links();
    EXPECT_TRUE(links.IsDataSetLink());
    EXPECT_EQ(links.CurrentName(), "");
    EXPECT_TRUE(links.Modified());
    EXPECT_FALSE(f.ceSelectDataset->isHidden());
    EXPECT_TRUE(f.cbDBList->isHidden());
    EXPECT_TRUE(f.btDBLink->isHidden());
    // Reactivation applies the rights without showing the links button.
    window->FormActivate();
    EXPECT_TRUE(f.btDBLink->isHidden());
    EXPECT_FALSE(f.ceSelectDataset->isHidden());

    // The picker names the dataset; its full name is what the link keeps.
    LayerManagerServices services = window->Services();
    // The services can be replaced on a window already open. No dataset has been chosen yet, so
    // the picker must be given null as the current one.
    services.SelectDataSet = [](MapDataSet* current) -> std::optional<std::string> {
        EXPECT_EQ(current, nullptr);
        return std::string("Кадастр.Владельцы");
    };
    window->SetServices(std::move(services));
    window->ceSelectDatasetButton->trigger();
    EXPECT_EQ(links.GetDataSetName(), "Кадастр.Владельцы");
    EXPECT_EQ(f.ceSelectDataset->text().toStdString(), "Кадастр.Владельцы");

    // Switching back restores the controls but not the link: the name was forgotten on the way in,
    // and the user has to choose again.
    f.cbxNewBases->click();
    EXPECT_FALSE(links.IsDataSetLink());
    EXPECT_EQ(links.CurrentName(), "");
    EXPECT_FALSE(f.cbDBList->isHidden());
    EXPECT_FALSE(f.btDBLink->isHidden());
    EXPECT_TRUE(f.ceSelectDataset->isHidden());
}

TEST_F(DataPage, LinksDialogShowsASingleNewLinkSelected)
{
    EditLinks = [this](TDBLinkList& links) { AddLoadedLink(*dynamic_cast<TMapLayer*>(links.Layer()), "Владельцы", ""); };
    std::unique_ptr<TManLayers> window = OpenData(2);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Fences);
    EXPECT_EQ(f.cbDBList->count(), 0);
    f.btDBLink->click();
    EXPECT_EQ(LinkDialogs, 1);
    // With a single link there is nothing to choose between, so it is shown selected at once. The
    // tree selection must survive the refill.
    ASSERT_EQ(f.cbDBList->count(), 1);
    EXPECT_EQ(f.cbDBList->currentIndex(), 0);
    EXPECT_EQ(window->CurrentElement(), Fences);

    // The current link is chosen from the box.
    Select(*window, Plots);
    // Index 1 is "Прочее", the link without a file. With no table behind the current link there
    // are no offsets to edit, so their boxes close.
    f.cbDBList->setCurrentIndex(1);
    window->cbDBListChange();
    EXPECT_EQ(PlotsLayer->Links().CurrentName(), "Прочее");
    EXPECT_TRUE(PlotsLayer->Links().Modified());
    EXPECT_FALSE(f.seDBNumDX->isEnabled());
}

TEST_F(DataPage, NumberOffsetsGoToTheSettingsFileAtOnce)
{
    std::unique_ptr<TManLayers> window = OpenData(0);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Plots);
    // Offsets belong to the table's settings file, not to the map, so they are written at the
    // change and do not wait for the map to be saved.
    const std::string setFile = Parcels->Set->SetFileName();
    f.seDBNumDX->setValue(2.5);
    f.seDBNumDY->setValue(-0.75);
    EXPECT_EQ(Parcels->Set->NumberOffsetX, 2.5);
    ASSERT_TRUE(window->isVisible());
    // A second settings object reads the file afresh, which separates what is on disk from what
    // the open table holds in memory. The field count of 2 shows that writing the offsets kept the
    // descriptions of KIND and AREA.
    TDataBaseSet reread;
    reread.AttachDataFile(Parcels->Table.FileName);
    EXPECT_EQ(reread.NumberOffsetX, 2.5);
    EXPECT_EQ(reread.NumberOffsetY, -0.75);
    EXPECT_EQ(reread.GetFieldCount(), 2);

    // Selecting another layer and back shows the values without writing.
    const std::string written = ReadFileBytes(setFile);
    Select(*window, Fences);
    Select(*window, Plots);
    EXPECT_EQ(f.seDBNumDX->value(), 2.5);
    EXPECT_EQ(ReadFileBytes(setFile), written);
}

TEST_F(DataPage, FilterSwitchAndFilterForm)
{
    PlotsLayer->EnsureFilters().push_back(Filter("Лес", {"KIND"}));
    PlotsLayer->EnsureFilters().push_back(Filter("Луг", {"KIND"}));
    // A current filter may be chosen while filtering is off. The box then lists both filters but
    // stays closed until the switch is on.
    PlotsLayer->SetCurrentFilter(0);
    std::unique_ptr<TManLayers> window = OpenData(0);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Plots);
    EXPECT_EQ(f.cbFilter->count(), 2);
    EXPECT_FALSE(f.cbFilter->isEnabled());
    f.cbFilterEnable->click();
    EXPECT_TRUE(PlotsLayer->FilterOn());
    EXPECT_TRUE(f.cbFilter->isEnabled());
    f.cbFilter->setCurrentIndex(1);
    window->cbFilterChange();
    EXPECT_EQ(PlotsLayer->CurrentFilter(), 1);

    // The form ends on index 0 while 1 is current, so both layer and box must move back to the
    // first filter.
    FilterAnswer = 0;
    f.btnFilter->click();
    EXPECT_EQ(FilterForms, 1);
    EXPECT_EQ(PlotsLayer->CurrentFilter(), 0);
    EXPECT_EQ(f.cbFilter->currentIndex(), 0);
    // Cancelling keeps filter 0, although the service has put -1 into the index it was handed.
    FilterAnswer = -1;
    f.btnFilter->click();
    EXPECT_EQ(PlotsLayer->CurrentFilter(), 0);

    // Neither the map nor a group has data to filter.
    for (TMapObj* refused : {static_cast<TMapObj*>(&Map), static_cast<TMapObj*>(Cadastre)}) {
        Select(*window, refused);
        window->miFilterClick();
    }
    EXPECT_EQ(FilterForms, 2);
    EXPECT_EQ(Warnings(), (std::vector<std::string>(2, "Операция не допустима!")));
}

TEST_F(DataPage, CopiedFilterKeepsOnlyConditionsOnExistingFields)
{
    // The parcels table has KIND but no Цвет. Copied to Участки, the mixed filter keeps one of its
    // two conditions, the second loses its only one and is dropped whole, and the target's former
    // filter is replaced: 1 filter remains.
    FencesLayer->EnsureFilters().push_back(Filter("Смешанный", {"Цвет", "KIND"}));
    FencesLayer->EnsureFilters().push_back(Filter("Чужой", {"Цвет"}));
    PlotsLayer->EnsureFilters().push_back(Filter("Прежний", {"AREA"}));
    // Captured by reference, so assigning it later changes what the next chooser answers.
    TMapObj* picked = Fences;
    Dialog = [&](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<TLayerSetup*>(&dialog), nullptr);
        // The choice travels through the map's current item. The window must afterwards be back on
        // the layer it was filling, which is checked after the click.
        Map.SetCurrentItem(picked);
        return int(QDialog::Accepted);
    };
    std::unique_ptr<TManLayers> window = OpenData(0);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Plots);
    f.btnCopyFilter->click();
    EXPECT_EQ(window->CurrentElement(), Plots);
    ASSERT_EQ(PlotsLayer->Filters()->size(), 1u);
    const TFilters& copy = *(*PlotsLayer->Filters())[0];
    EXPECT_EQ(copy.FilterName, "Смешанный");
    // The copy is bound to the current link of the target layer, since its conditions now refer to
    // that table.
    EXPECT_EQ(copy.LinkName, "Участки");
    ASSERT_EQ(copy.Conditions.size(), 1u);
    EXPECT_EQ(copy.Conditions[0].FieldName, "KIND");
    ASSERT_EQ(f.cbFilter->count(), 1);
    EXPECT_EQ(f.cbFilter->itemText(0).toStdString(), "Смешанный");
    // The source keeps its filters.
    EXPECT_EQ(FencesLayer->Filters()->size(), 2u);

    // A layer's own filters copied onto itself stay.
    picked = Plots;
    f.btnCopyFilter->click();
    ASSERT_EQ(PlotsLayer->Filters()->size(), 1u);
    EXPECT_EQ((*PlotsLayer->Filters())[0]->Conditions.size(), 1u);

    // A group has no filters to give: one message, and the target keeps what it has.
    picked = Cadastre;
    f.btnCopyFilter->click();
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Не совместимы типы слоев!"});
    EXPECT_EQ(PlotsLayer->Filters()->size(), 1u);
}

TEST_F(DataPage, StructureTestRunsOnALayerAndOnFilesOtherwise)
{
    // File mode without a layer, or the layer in layer mode.
    std::vector<bool> fileModes;
    std::vector<TMapLayer*> layers;
    Dialog = [&](QDialog& dialog) {
        if (auto* test = dynamic_cast<TfmMapTest*>(&dialog)) {
            // True only when file mode is on and no layer is handed over, so a dialog with both
            // set would fail the comparison.
            fileModes.push_back(test->FileMode && !test->Layer);
            layers.push_back(test->Layer);
            EXPECT_EQ(test->Map, &Map);
        }
        return int(QDialog::Rejected);
    };
    std::unique_ptr<TManLayers> window = OpenData(0);
    Select(*window, Plots);
    window->acTestLayer->trigger();
    // Compared before the other two runs, which add null entries to the list.
    EXPECT_EQ(layers, std::vector<TMapLayer*>{PlotsLayer});
    Select(*window, Cadastre);
    window->acTestLayer->trigger();
    Select(*window, &Map);
    window->acTestLayer->trigger();
    EXPECT_EQ(fileModes, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(DataPage, AStructureTestRunReportsTheRebuiltLayer)
{
    // A real, empty store is needed because the dialog actually runs here. It is closed before the
    // layer is pointed at it, so that the run opens the files itself.
    TTalvLayer store;
    store.CreateFiles(Dir.File("plots.q&z"), STORE_OUTLINE);
    store.Close();
    Plots->SetFileName(Dir.File("plots.q&z"));
    // The callback plays the user: it shows the form, starts the run and accepts. The window's
    // level has to arrive in the dialog.
    Dialog = [&](QDialog& dialog) {
        if (auto* test = dynamic_cast<TfmMapTest*>(&dialog)) {
            EXPECT_EQ(test->UserLevel, 1);
            dialog.show();
            test->btRunClick();
            dialog.accept();
        }
        return int(QDialog::Accepted);
    };
    std::unique_ptr<TManLayers> window = OpenData(1);
    Select(*window, Plots);
    window->acTestLayer->trigger();
    // The window keeps a list of layers whose files were rewritten, so that its caller can learn
    // of them. The rebuilt store leaves the old file beside it as .bak.
    EXPECT_EQ(window->RewrittenLayers(), std::vector<TMapLayer*>{PlotsLayer});
    EXPECT_TRUE(FileExists(Dir.File("plots.q&z.bak")));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(DataPage, TableOptimisationAsksAndNamesTheLayerWithoutATable)
{
    std::vector<std::string> shown;
    Dialog = [&](QDialog& dialog) {
        if (auto* repair = dynamic_cast<TfmDBRepair*>(&dialog)) {
            shown.push_back(repair->Link ? repair->Link->Name() : "");
            EXPECT_EQ(repair->Map, &Map);
            // The run checks the level itself.
            EXPECT_EQ(repair->UserLevel, 1);
        }
        return int(QDialog::Rejected);
    };
    std::unique_ptr<TManLayers> window = OpenData(1);
    Select(*window, Plots);
    // No answer is queued for the first click, so the question is taken as agreed and the form
    // opens. The second click is answered with Cancel and must stop before the form, which leaves
    // one entry in the list.
    window->ui->btDBRepair->click();
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Обработать базу данных Участки?"});
    Ui.Answers.push_back(DialogResult::Cancel);
    window->ui->btDBRepair->click();
    EXPECT_EQ(shown, std::vector<std::string>{"Участки"});

    // A layer without a table is told so by name. The form count stays at 1, so the message comes
    // in place of the dialog.
    Select(*window, Fences);
    window->ui->btDBRepair->click();
    EXPECT_EQ(Warnings(), std::vector<std::string>{"У слоя Заборы\n\r база данных отсутствует!"});
    EXPECT_EQ(shown.size(), 1u);
}

// Commands that change links, file names or records, refused below their
// level before anything is shown.
struct RightsCase {
    const char* Name;
    void (TManLayers::*Command)();
    int Level;
    bool Allowed;
};

// Lets the test library print a failing case by its name. It has to stay in the namespace of
// RightsCase to be found.
void PrintTo(const RightsCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DataPageRights : public DataPage, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(DataPageRights, RefusedBelowTheLevel)
{
    const RightsCase& c = GetParam();
    int dialogs = 0;
    Dialog = [&](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    std::unique_ptr<TManLayers> window = OpenData(c.Level);
    Select(*window, Plots);
    (window.get()->*c.Command)();
    // Dialogs come by two routes, the links form through its own service and the others through
    // the general hook, so the sum tells whether anything was shown at all.
    EXPECT_EQ(dialogs + LinkDialogs > 0, c.Allowed);
    EXPECT_EQ(Warnings(), c.Allowed ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Операция не допустима!"});
    // Holds for allowed commands as well: their dialogs are cancelled or change nothing, and
    // opening one must not mark the layer or its links.
    EXPECT_FALSE(Plots->Modified());
    EXPECT_FALSE(PlotsLayer->Links().Modified());
}

// Links and paths open at level 2, table optimisation already at 1. Each command is listed on both
// sides of its limit, and optimisation also without a user.
const RightsCase RIGHTS_CASES[] = {
    {"LinksAtLevel1", &TManLayers::btDBLinkClick, 1, false},
    {"LinksAtLevel2", &TManLayers::btDBLinkClick, 2, true},
    {"ChangeDirsAtLevel1", &TManLayers::miChangeDirsClick, 1, false},
    {"ChangeDirsAtLevel2", &TManLayers::miChangeDirsClick, 2, true},
    {"OptimisationAtLevel0", &TManLayers::btDBRepairClick, 0, false},
    {"OptimisationWithoutUser", &TManLayers::btDBRepairClick, NoUserLevel, false},
    {"OptimisationAtLevel1", &TManLayers::btDBRepairClick, 1, true},
};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Commands, DataPageRights, ::testing::ValuesIn(RIGHTS_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DataPage, DatasetSwitchRefusedBelowLevelTwo)
{
    std::unique_ptr<TManLayers> window = OpenData(1);
    Ui::TManLayers& f = *window->ui;
    Select(*window, Plots);
    EXPECT_TRUE(f.btDBLink->isHidden());
    // The box has already changed when the handler learns of the click, so a refusal must also put
    // the tick back, leaving the link and its name untouched.
    f.cbxNewBases->click();
    EXPECT_FALSE(f.cbxNewBases->isChecked());
    EXPECT_FALSE(PlotsLayer->Links().IsDataSetLink());
    EXPECT_EQ(PlotsLayer->Links().CurrentName(), "Участки");
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Операция не допустима!"});
    // Switching the layer never shows the hidden links button.
    Select(*window, Fences);
    EXPECT_TRUE(f.btDBLink->isHidden());
}

TEST_F(DataPage, ChangeOfPathsListsTheGroupsFilesAndKeepsTheOptions)
{
    // The options are shared by all path dialogs of the program run. They are reset here to start
    // from known values, and again below so that later tests do not inherit them.
    TfmChangeDirs::RememberedOptions() = FileNameOptions{};
    std::vector<std::pair<std::string, int>> listed;
    Dialog = [&](QDialog& dialog) {
        auto* paths = dynamic_cast<TfmChangeDirs*>(&dialog);
        if (!paths)
            return int(QDialog::Rejected);
        // Cleared on each opening, so the list describes the latest dialog alone.
        listed.clear();
        for (int i = 0; i < paths->List().Count(); ++i)
            listed.emplace_back(paths->List().GetItem(i)->OldPath, paths->List().GetItem(i)->Count);
        paths->FormActivate();
        paths->ui->cbxCreateNew->setChecked(true);
        paths->btOkClick();
        return int(QDialog::Accepted);
    };
    std::unique_ptr<TManLayers> window = OpenData(2);
    Select(*window, Cadastre);
    window->acChangeDirs->trigger();
    // The folders of the layer's store and of its linked table.
    TCDList expected;
    expected.AddFile(Plots->GetFileName());
    expected.AddFile(Parcels->Table.FileName);
    std::vector<std::pair<std::string, int>> folders;
    for (int i = 0; i < expected.Count(); ++i)
        folders.emplace_back(expected.GetItem(i)->OldPath, expected.GetItem(i)->Count);
    EXPECT_EQ(listed, folders);
    // If the store and the table lie in one folder, there is a single entry counting 2 files;
    // otherwise the first entry counts 1.
    EXPECT_EQ(listed.front().second, 1 + int(listed.size() == 1));
    // The ticked box is remembered after OK, and the option that was not touched stays off.
    EXPECT_TRUE(TfmChangeDirs::RememberedOptions().CreateMissing);
    EXPECT_FALSE(TfmChangeDirs::RememberedOptions().ChangeDatabasePaths);
    TfmChangeDirs::RememberedOptions() = FileNameOptions{};
    // Names that stay as they were change nothing.
    EXPECT_FALSE(Cadastre->Modified());
    EXPECT_TRUE(Ui.Messages.empty());

    // A layer has no children: nothing to list.
    Select(*window, Plots);
    window->acChangeDirs->trigger();
    EXPECT_TRUE(listed.empty());
}

} // namespace
