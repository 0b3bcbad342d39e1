// The demo as the program meets it: the map read back by the model with its
// layers and objects, the files the settings name loaded by their own
// readers, the demo user logging on, and the whole map drawn.

#include "samples/DemoMapWriter.h"
#include "samples/DemoAddresses.h"
#include "tests/samples/DemoMapSuite.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/ProgramMain.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "foundation/drawing/Palette.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TStyleFiles.h"
#include "foundation/styles/TTextStyle.h"
#include "database/search/TDBFindList.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformItem.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"
#include "platform/files/IniFile.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class Demo : public DemoMapSuite {};

struct LayerSummary {
    std::string Group;
    std::string Kind;
    int32_t Objects;
    friend bool operator==(const LayerSummary&, const LayerSummary&) = default;
};

std::ostream& operator<<(std::ostream& os, const LayerSummary& s)
{
    return os << s.Group << "/" << s.Kind << ": " << s.Objects;
}

TEST_F(Demo, MapReadsBackWithItsGroupsLayersAndObjects)
{
    TMap& map = OpenMap();
    // The raster layer reads its catalogue when opened (or first drawn).
    map.Open();
    std::vector<LayerSummary> layers;
    for (int g = 0; g < map.Count(); ++g) {
        TMapObj* group = map.Child(g);
        for (int l = 0; l < group->Count(); ++l) {
            TMapObj* layer = group->Child(l);
            layers.push_back({group->Name(), layer->GetKindName(), layer->GetObjectCount()});
        }
    }
    // Each street has two edges and an axis; the raster counts its sheets.
    const std::vector<LayerSummary> expected = {
        {"Растровая основа", "Растр", DEMO_SHEETS},
        {"Улицы", "Линии", 2 * DEMO_STREETS},
        {"Улицы", "Линии", DEMO_STREETS},
        {"Улицы", "Текст", DEMO_STREETS},
        {"Кадастр", "Контура", DEMO_PARCELS},
        {"Кадастр", "Контура", DEMO_BUILDINGS},
        {"Кадастр", "Сноска", DEMO_NOTES},
        {"Кадастр", "Текст", DEMO_HOUSE_COUNT},
        {"Знаки", "Условный знак", DEMO_SIGNS},
    };
    EXPECT_EQ(layers, expected);

    // The parcels are linked to the dataset of the demo's database, which
    // walks one record per parcel coded by the parcel's object code and has
    // a card form; the table link beside it had its set acquired by the
    // load. A rule per parcel kind colours them.
    auto* parcels = dynamic_cast<TMapLayer*>(map.FindByName("Участки"));
    ASSERT_NE(parcels, nullptr);
    ASSERT_EQ(parcels->Links().Count(), 2);
    EXPECT_NE(Registry.FindByFileName(Files->Table), nullptr);
    EXPECT_TRUE(parcels->Links().IsDataSetLink());
    MapDataSet* dataSet = parcels->Links().GetDataSet();
    ASSERT_NE(dataSet, nullptr);
    EXPECT_EQ(dataSet->FullName(), DEMO_DATASET);
    EXPECT_EQ(dataSet->ViewFormCount(), 1);
    EXPECT_TRUE(parcels->HasViewForms());
    dataSet->SetActive(true);
    ASSERT_EQ(dataSet->GetRecordCount(), DEMO_PARCELS);
    std::vector<int32_t> codes;
    for (dataSet->First(); !dataSet->GetEof(); dataSet->Next())
        codes.push_back(dataSet->GetRecordCode());
    ASSERT_EQ(codes.size(), size_t(DEMO_PARCELS));
    for (int n = 1; n <= DEMO_PARCELS; ++n)
        EXPECT_EQ(codes[size_t(n - 1)], n);
    ASSERT_EQ(parcels->Count(), 1);
    auto* thematic = dynamic_cast<TDBOformLayer*>(parcels->Child(0));
    ASSERT_NE(thematic, nullptr);
    EXPECT_EQ(thematic->Mode, DBOFORM_RULES);
    EXPECT_EQ(thematic->Count(), DEMO_PARCEL_KINDS);

    // The map finds its style library beside it and opens on the plan.
    ASSERT_NE(map.GetStyleFile(), nullptr);
    EXPECT_NE(map.GetStyleFile()->FindContur(401), nullptr);
    EXPECT_DOUBLE_EQ(map.SavedView().X, DEMO_SOUTH_X + DEMO_SIDE / 2);
    EXPECT_DOUBLE_EQ(map.SavedView().Y, DEMO_WEST_Y + DEMO_SIDE / 2);
}

TEST_F(Demo, TableHoldsOneRecordPerParcel)
{
    TDataBaseSet* set = Registry.AcquireSet(Files->Table, nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->DisplayName(), "Участки");
    set->SetActive(true);
    EXPECT_EQ(set->GetRecordCount(), DEMO_PARCELS);
    std::set<std::string> kinds;
    for (int n = 1; n <= DEMO_PARCELS; ++n) {
        set->GotoRecord(n);
        EXPECT_EQ(set->GetFieldTextByName("NUMBER"), std::to_string(n));
        kinds.insert(set->GetFieldTextByName("KIND"));
    }
    // Every kind the thematic rules colour occurs.
    EXPECT_EQ(kinds.size(), size_t(DEMO_PARCEL_KINDS));
    Registry.ReleaseSet(set, nullptr);
}

TEST_F(Demo, StylesPaletteAndStyleListLoad)
{
    TStyleFile library;
    library.LoadFromFile(Files->StyleLibrary);
    EXPECT_NE(library.FindContur(401), nullptr);
    EXPECT_NE(library.FindContur(402), nullptr);
    EXPECT_NE(library.FindLine(301), nullptr);
    EXPECT_NE(library.FindLine(302), nullptr);
    for (int32_t sign : {501, 502, 503})
        EXPECT_NE(library.FindPoint(sign), nullptr) << sign;

    TFileStyle simple;
    simple.LoadFromFile(Files->SimpleStyles);
    ASSERT_EQ(simple.Count(), 2);
    for (int32_t code : {300001, 300002})
        EXPECT_NE(dynamic_cast<TTextStyle*>(simple.FindByCode(code)), nullptr) << code;

    PaletteHandle palette = LoadPaletteFile(Files->Palette);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Entry(0), 0x000000u);
    EXPECT_EQ(palette->Entry(215), 0xFFFFFFu);

    // The style list names the library by its full name, so the registry
    // loads it wherever the program starts.
    TStyleFiles list;
    FileStream stream(Files->StyleList, FileMode::OpenRead);
    list.LoadFromStream(stream);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NE(list.GetFile(0)->FindContur(401), nullptr);
}

TEST_F(Demo, DemoUserLogsOnWithTheRightsToWork)
{
    ScriptedLogOn dialog({{"demo", "wrong"}, {DEMO_LOGIN, DEMO_PASSWORD}});
    MUser user(Files->Users);
    ASSERT_TRUE(user.LogOn("Вход"));
    EXPECT_EQ(dialog.Calls, 2);
    EXPECT_EQ(user.Level(), 3);
    EXPECT_TRUE(user.Active());
    for (const char* right : {"Vorlan", "Администрировать", "координаты"})
        EXPECT_TRUE(user.HasRight(right)) << right;
}

TEST_F(Demo, WholeMapDrawsTheThematicPlanOverTheSheets)
{
    TMap& map = OpenMap();
    constexpr int SIDE = 500; // one pixel a metre
    auto render = [&] {
        QImage image(SIDE, SIDE, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TMapDrawParams p;
        p.DC = &canvas;
        p.Frame = TRectDouble{DEMO_SOUTH_X + DEMO_SIDE, DEMO_SOUTH_X, DEMO_WEST_Y + DEMO_SIDE, DEMO_WEST_Y};
        p.x2 = SIDE;
        p.y2 = SIDE;
        p.ViewScale = 2500;
        p.Pass = -1;
        map.Draw(p);
        return image;
    };
    const QImage image = render();
    std::map<QRgb, int> colours;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            ++colours[image.pixel(x, y)];
    // Parcels of several kinds, streets, sheets, texts and signs: far from
    // a blank or one-colour image.
    EXPECT_GT(colours.size(), 8u);
    EXPECT_LT(colours[qRgb(255, 255, 255)], SIDE * SIDE / 2);

    // The middle of parcel 2 (south-west block: 35..100 m north and 100..165
    // m east of the corner; parcel 1 has a note at its middle) in its kind's
    // rule colour, which only the table link and the thematic layer can give
    // it.
    TDataBaseSet* set = Registry.FindByFileName(Files->Table);
    ASSERT_NE(set, nullptr);
    set->GotoRecord(2);
    const std::string kind = set->GetFieldTextByName("KIND");
    auto* thematic = dynamic_cast<TDBOformLayer*>(map.FindByName("Назначение участков"));
    ASSERT_NE(thematic, nullptr);
    int32_t ruleColour = -1;
    for (int i = 0; i < thematic->Count(); ++i)
        if (thematic->Rule(i)->Condition.CompareText == kind)
            ruleColour = thematic->Rule(i)->Color;
    ASSERT_NE(ruleColour, -1) << kind;
    // Near the south-east corner of parcel 2 (its middle is 132, 68 up),
    // clear of its card.
    const QRgb centre = image.pixel(160, SIDE - 40);
    EXPECT_EQ(uint32_t(qRed(centre) | qGreen(centre) << 8 | qBlue(centre) << 16), uint32_t(ruleColour));

    // The cards: the parcels' data view draws text around every parcel's
    // middle that the plan without it does not have.
    auto* parcels = dynamic_cast<TMapLayer*>(map.FindByName("Участки"));
    ASSERT_NE(parcels, nullptr);
    parcels->SetDataView(false);
    const QImage plain = render();
    parcels->SetDataView(true);
    auto differs = [&](int x, int y) {
        int count = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -20; dx <= 20; ++dx)
                count += image.pixel(x + dx, y + dy) != plain.pixel(x + dx, y + dy);
        return count;
    };
    EXPECT_GT(differs(132, SIDE - 68), 20) << "the card of parcel 2";
    EXPECT_EQ(differs(25, 25), 0) << "no card on the north-west street crossing";
}

// What the program has found once it runs: captured inside its message
// loop, before it tears everything down again.
struct StartedProgram {
    std::string MapName;
    int Groups = -1;
    bool MapStyles = false;
    bool Palette = false;
    int SimpleStyles = -1;
    int StyleListEntries = -1;
    std::string User;
    int ViewColours = 0;
    std::string DatabaseGroup;
    bool DemoDatabase = false;
};

TEST_F(Demo, ProgramOnTheDemoSettingsLogsOnTheDemoUserAndOpensThePlan)
{
    TempDir program;
    SetProgramFileName(program.File("vorlan"));
    WriteDemoSettings(*Files, program.File("vorlan.ini"));
    const std::string databaseList = ReadFileBytes(Files->DatabaseList);
    const std::string databaseGroup = ReadFileBytes(Files->DatabaseGroup);
    std::filesystem::remove(Files->Folder + "/Database.bak");
    RecordingUi ui;
    ScriptedLogOn dialog({{DEMO_LOGIN, DEMO_PASSWORD}});
    StartedProgram found;
    ProgramSteps steps;
    // The real log-on against the users file the settings name.
    steps.ServerName = "vorlan-demo-test-" + std::to_string(QCoreApplication::applicationPid());
    steps.MessageLoop = [&](TMapWindow& window) {
        // The start map opens on the window's first activation, which comes
        // after the window is shown at its size.
        window.resize(900, 700);
        window.show();
        window.FormActivate();
        if (TMap* map = window.Map()) {
            found.MapName = map->Name();
            found.Groups = map->Count();
            found.MapStyles = map->GetStyleFile() && map->GetStyleFile()->FindContur(401);
        }
        // The window as the user sees it after the log-on: the map view
        // shows the drawn plan, not an empty area.
        window.RefreshMap();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        window.WaitForDrawEnd();
        // A paint of a stale picture only queues the redraw: paint once,
        // let the redraw run, then take the picture.
        window.DMMapView->grab();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        window.WaitForDrawEnd();
        const QImage shot = window.DMMapView->grab().toImage();
        if (const char* keep = std::getenv("VORLAN_DEMO_SHOT"))
            window.grab().save(QString::fromUtf8(keep));
        std::set<QRgb> shotColours;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                shotColours.insert(shot.pixel(x, y));
        found.ViewColours = int(shotColours.size());
        found.Palette = ProgramPalette() != nullptr;
        found.SimpleStyles = Switches().SimpleStyleFile ? Switches().SimpleStyleFile->Count() : -1;
        found.StyleListEntries = StyleFiles().Count();
        found.User = Globals().CurrentUser ? Globals().CurrentUser->Login() : "";
        if (TMDBGroupList* groups = DatabaseGroups(); groups && groups->GetCount() == 1) {
            found.DatabaseGroup = groups->GetGroup(0)->GetName();
            found.DemoDatabase = groups->FindDatabase("Демо") != nullptr;
            // Marked changed, so that the end of the run writes the tree.
            groups->GetGroup(0)->MarkModified();
        }
    };
    RunProgram(steps);
    Globals().CurrentUser.reset();
    Globals().Cfg.reset();
    FreeDatabaseGroups();
    SetProgramPalette(nullptr);
    StyleFiles().Clear();
    SetProgramFileName("");

    EXPECT_EQ(found.User, DEMO_LOGIN);
    EXPECT_EQ(found.MapName, "Демонстрационный план");
    EXPECT_EQ(found.Groups, 4);
    EXPECT_TRUE(found.MapStyles);
    EXPECT_TRUE(found.Palette);
    EXPECT_EQ(found.SimpleStyles, 2);
    EXPECT_EQ(found.StyleListEntries, 1);
    EXPECT_GT(found.ViewColours, 8);
    // The group list loads at start and is written back unchanged at exit
    // (the replaced list kept as its backup shows that it was written).
    EXPECT_EQ(found.DatabaseGroup, "Демо");
    EXPECT_TRUE(found.DemoDatabase);
    EXPECT_EQ(ReadFileBytes(Files->DatabaseList), databaseList);
    EXPECT_EQ(ReadFileBytes(Files->DatabaseGroup), databaseGroup);
    EXPECT_EQ(ReadFileBytes(Files->Folder + "/Database.bak"), databaseList);
    // Nothing the settings name is missing or unreadable.
    for (const RecordingUi::Message& m : ui.Messages)
        ADD_FAILURE() << m.Text;
}

// Every house of the address table is found by its street's name where the
// writer put its text, and listed under its street.
TEST_F(Demo, AddressDataFindsEveryHouseWhereItsTextStands)
{
    TMap& map = OpenMap();
    TAdressData& data = map.AddressData();
    EXPECT_EQ(data.StreetBaseName.Text(), Files->StreetBase);
    data.LoadStreets();
    ASSERT_EQ(data.Streets().Count(), DEMO_STREET_COUNT);
    for (int i = 0; i < DEMO_STREET_COUNT; ++i) {
        EXPECT_EQ(data.Streets().Item(i).Name, DEMO_STREET_NAMES[i]);
        EXPECT_EQ(data.Streets().Item(i).Code, i + 1);
    }
    std::map<int32_t, std::multiset<std::string>> byStreet;
    for (const DemoHouse& house : DEMO_HOUSES) {
        TDblPoint point;
        ASSERT_TRUE(data.FindAddress(DEMO_STREET_NAMES[house.StreetCode - 1], house.Number, point)) << house.Parcel;
        EXPECT_EQ(point, (TDblPoint{house.X, house.Y})) << house.Parcel;
        byStreet[house.StreetCode].insert(house.Number);
    }
    for (int32_t code = 1; code <= DEMO_STREET_COUNT; ++code) {
        std::vector<std::string> listed;
        data.ListHouses(listed, code);
        EXPECT_EQ(std::multiset<std::string>(listed.begin(), listed.end()), byStreet[code]) << code;
    }
}

TEST_F(Demo, SettingsPutTheParcelSearchBesideThemUnlessOneIsThere)
{
    TempDir dir;
    const std::string ini = dir.File("vorlan.ini");
    const std::string findFile = dir.File(DEMO_FIND_FILE);
    WriteDemoSettings(*Files, ini);
    TDBFindList list;
    list.LoadFromFile(findFile);
    ASSERT_EQ(list.Count(), 1);
    TDBFindItem* item = list.GetItem(0);
    EXPECT_EQ(item->Name(), DEMO_FIND_SETTING);
    EXPECT_EQ(item->DataSetName(), DEMO_FIND_SET);
    EXPECT_EQ(item->VisibleFields(), (std::vector<std::string>{"NUMBER", "KIND", "OWNER", "AREA"}));
    EXPECT_EQ(item->SearchFields(), (std::vector<std::string>{"OWNER", "NUMBER"}));

    // The user's own settings stay.
    WriteFileBytes(findFile, "own");
    WriteDemoSettings(*Files, ini);
    EXPECT_EQ(ReadFileBytes(findFile), "own");
}

TEST(DemoMapWriter, FolderTooLongForTheTableLinkIsRefusedBeforeWriting)
{
    TempDir dir;
    const std::string folder = dir.File(std::string(120, 'd'));
    EXPECT_THROW(WriteDemoMap(folder), Exception);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// --- settings ------------------------------------------------------------------

struct SettingsCase {
    const char* Name;
    // Ini text before (file names "<demo>" and "<real>" are put in).
    std::string Before;
    // Expected values of PaletteFile, DefaultsMap and VorlanOpenState.
    std::string Palette;
    std::string MapName;
    int OpenState;
};

std::ostream& operator<<(std::ostream& os, const SettingsCase& c)
{
    return os << c.Name;
}

class DemoSettings : public Demo, public ::testing::WithParamInterface<SettingsCase> {};

std::string Substitute(std::string text, const std::string& real)
{
    for (size_t at; (at = text.find("<real>")) != std::string::npos;)
        text.replace(at, 6, real);
    return text;
}

TEST_P(DemoSettings, PointOnlyUnusableKeysAtTheDemo)
{
    const SettingsCase& c = GetParam();
    TempDir dir;
    // A palette of the user's that exists, to be kept.
    const std::string real = dir.File("own.pal");
    WriteFileBytes(real, "1 2 3\n");
    const std::string ini = dir.File("vorlan.ini");
    if (!c.Before.empty())
        WriteFileBytes(ini, Substitute(c.Before, real));

    WriteDemoSettings(*Files, ini);

    IniFile read(ini);
    EXPECT_EQ(read.ReadString("Main", "PathUsers", ""), Files->Users);
    EXPECT_EQ(read.ReadString("Main", "DefaultStyle", ""), Files->SimpleStyles);
    EXPECT_EQ(read.ReadString("MapEdit", "StyleList", ""), Files->StyleList);
    EXPECT_EQ(read.ReadString("Main", "PaletteFile", ""), c.Palette == "<real>" ? real : Files->Palette);
    EXPECT_EQ(read.ReadString("MapEdit", "DefaultsMap", ""), c.MapName == "<real>" ? real : Files->Map);
    EXPECT_EQ(read.ReadInteger("MapEdit", "VorlanOpenState", -1), c.OpenState);
    // Keys the demo has nothing to say about stay.
    if (!c.Before.empty()) {
        EXPECT_EQ(read.ReadString("MapEdit", "KrdField1", ""), "NUMBER");
    }
}

// The settings a first program run writes name files that are not there:
// they are pointed at the demo like missing keys; a user's own file stays,
// and so does his open state when his start map is kept.
const SettingsCase SETTINGS_CASES[] = {
    {"NoFile", "", "<demo>", "<demo>", 1},
    {"DefaultsOfAFirstRun",
     "[Main]\r\nPathUsers=\r\nPaletteFile=map.pal\r\nDefaultStyle=\r\n[MapEdit]\r\nStyleList=StyleList.stl\r\n"
     "VorlanOpenState=2\r\nDefaultsMap=\r\nKrdField1=NUMBER\r\n",
     "<demo>", "<demo>", 1},
    {"UsersOwnFilesKept",
     "[Main]\r\nPaletteFile=<real>\r\n[MapEdit]\r\nDefaultsMap=<real>\r\nVorlanOpenState=3\r\nKrdField1=NUMBER\r\n",
     "<real>", "<real>", 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, DemoSettings, ::testing::ValuesIn(SETTINGS_CASES),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.Name; });

} // namespace
