// The object catalogue and the area balance through the real main window
// on the demo map, loaded from its files (no layer opened yet).

#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/CodePage.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/objecttools/TFormBalance.h"
#include "tools/objecttools/TfmSymKoord.h"

#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives null also when the name belongs to an object of another class, so callers check the result
// before they rely on it.
template <class Layer> Layer* FindLayer(TMapObj& map, const std::string& name)
{
    return dynamic_cast<Layer*>(map.FindByName(name));
}

// Every test loads a freshly written demo map into its own window, with the editor switched on.
// RecordingUi collects the messages, so a test can tell whether the user would have been shown
// one.
class DemoBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        Files = WriteDemoMap(Dir.File("demo"));
        Window = WindowOnMapFile(Dir.File("vorlan"), Dir.File("users.bin"), Files.Map, 1);
        Window->SetEditorOn(true);
    }
    void TearDown() override
    {
        Window.reset();
        ReleaseProgramState();
    }

    TempDir Dir;
    RecordingUi Ui;
    DemoFiles Files;
    std::unique_ptr<TMapWindow> Window;
};

TEST_F(DemoBalance, TheCatalogueListsTheSignLayerOfTheEditingPanelUntilTheMapGoes)
{
    auto* signs = FindLayer<TSymLayer>(*Window->Map(), "Условные знаки");
    ASSERT_NE(signs, nullptr);
    Window->Map()->SetCurrentLayer(signs);
    Window->CurrentLayerChanged();
    // The catalogue belongs to the program globals and not to the window's map, so this pointer
    // stays good after the map is replaced below.
    TfmSymKoord* catalogue = Globals().fmSymKoord.get();
    ASSERT_NE(catalogue, nullptr);

    // The same button opens and closes the catalogue: this click shows it, the second one hides
    // it.
    Window->EditPanel()->sbTableKoord()->click();
    ASSERT_TRUE(catalogue->isVisible());
    EXPECT_EQ(catalogue->SymLayer(), signs);
    const SymKoordModel& model = catalogue->Model();
    ASSERT_EQ(model.rowCount(), DEMO_SIGNS);
    // Five digits with a blank after the thousands and two decimals, such as "12 345.67"; anything
    // from 10 000.00 to 19 999.99 fits.
    const QRegularExpression shown("^1\\d \\d{3}\\.\\d{2}$"); // X about 12 000 m
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_TRUE(shown.match(model.data(model.index(r, 1), Qt::DisplayRole).toString()).hasMatch())
            << model.data(model.index(r, 1), Qt::DisplayRole).toString().toStdString();
    Window->EditPanel()->sbTableKoord()->click();
    EXPECT_FALSE(catalogue->isVisible());

    // Another map shown: the catalogue lets go of the sign layer, which went
    // with the map it stood in.
    Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    EXPECT_EQ(catalogue->SymLayer(), nullptr);
    catalogue->FormActivate();
    // Activating the catalogue without a layer neither fails nor empties it: the rows already
    // listed stay.
    EXPECT_EQ(catalogue->Model().rowCount(), DEMO_SIGNS);
}

TEST_F(DemoBalance, ABlockContourShowsItsParcelsAndBuildingsAndTheReportIsWritten)
{
    // The first block: parcels 1 to 4, its houses on parcels 1 and 3.
    auto* parcels = FindLayer<TCADPolyLayer>(*Window->Map(), "Участки");
    ASSERT_NE(parcels, nullptr);
    // The limits start beyond any coordinate, so the first point replaces all four. X runs north
    // and Y east.
    double south = 1e300, west = 1e300, north = -1e300, east = -1e300;
    TEditObjPtr obj = parcels->FindFirstObject();
    for (int n = 0; n < 4 && obj; ++n, obj = parcels->FindNextObject()) {
        for (int i = 0; i < obj->Count(); ++i) {
            south = std::min(south, obj->GetX(i));
            north = std::max(north, obj->GetX(i));
            west = std::min(west, obj->GetY(i));
            east = std::max(east, obj->GetY(i));
        }
    }
    // Finding the objects opened the layer; closing it lets the balance meet it unopened, as after
    // loading.
    parcels->Close();
    auto contour = std::make_unique<TEditObj>(Window->DMMapView);
    contour->ResetForKind(EDIT_CONTOUR);
    // The corners are given in turn around the rectangle; a crossed order would not enclose its
    // area.
    for (auto [x, y] : {std::pair{south, west}, {south, east}, {north, east}, {north, west}})
        contour->AddPoint(x, y);
    // This is the area of the bounding rectangle. It can stand for the parcels' sum only because
    // the four parcels fill that rectangle.
    const double area = (north - south) * (east - west);
    Window->SetEditObj(std::move(contour));
    Ui.Messages.clear(); // the demo's palette and styles are not beside the program

    Window->ShowAreaBalance();
    TFormBalance* form = Window->BalanceWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    std::vector<std::string> names;
    for (int r = 0; r < form->sgBalance->rowCount(); ++r)
        names.push_back(form->sgBalance->item(r, 0)->text().toStdString());
    // Three blanks of indent for each level below the map. Layers that do not meet the contour,
    // the signs among them, have no row.
    EXPECT_EQ(names, (std::vector<std::string>{"Демонстрационный план", "   Кадастр", "      Участки", "      Здания"}));
    EXPECT_NEAR(parcels->BalanceArea(), area, 0.01);
    // Two houses of 14 × 10 m lie in the block, 280 m² together.
    EXPECT_NEAR(FindLayer<TCADPolyLayer>(*Window->Map(), "Здания")->BalanceArea(), 2 * 14 * 10, 0.01);
    // gtest evaluates the streamed text only on failure, when the list has a message, so front()
    // is not called on an empty one.
    EXPECT_TRUE(Ui.Messages.empty()) << Ui.Messages.front().Text;

    const std::string report = Dir.File("balance.txt");
    form->SaveReport(report);
    // The report is not written in UTF-8, so its bytes are converted before they are compared with
    // the literals here.
    const std::string text = BytesToUtf8(ReadFileBytes(report));
    // rfind with position 0 looks only at the start, so the report must begin with this heading.
    EXPECT_EQ(text.rfind("Расчет баланса площадей\r\nОбщая площадь контура:", 0), 0u) << text;
    // Report rows are numbered from 1, so the third name of the table carries a 3, and its indent
    // is kept.
    EXPECT_NE(text.find("\r\n3;      Участки;"), std::string::npos) << text;
}

} // namespace
