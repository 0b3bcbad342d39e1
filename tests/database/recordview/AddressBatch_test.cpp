// The address batch over a map with a house-number layer and a parcel layer
// linked to the sample parcels table (street in "KIND", house in "AREA"):
// the log's lines, the record numbers written into the objects found at the
// house texts, read-only layers, missing files and fields; and the record
// view's side: the button's visibility, the refusal for level 0, and the
// record card handed to the print handler.
#include "database/recordview/AddressBatch.h"
#include "database/recordview/RecordCardLayout.h"

#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TDataFile.h"
#include "platform/core/Exception.h"
#include "tests/database/recordview/RecordViewFixture.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/mapmodel/tables/ThematicTables.h"

#include <QToolButton>

#include <algorithm>
#include <cstdio>

#include <fstream>

namespace {

// The street base: record order gives the codes "лес" 1, "луг" 2, "сад" 3.
std::string WriteStreets(TempDir& dir)
{
    const std::string name = dir.File("streets.QZ&");
    TDataFile table(name);
    // SECOND and THIRD are created but left empty; the loop below fills column 0, NAME, alone.
    table.AddDesk("NAME", "NAME", 80);
    table.AddDesk("SECOND", "SECOND", 60);
    table.AddDesk("THIRD", "THIRD", 60);
    table.CreateFile();
    for (const char* street : {"лес", "луг", "сад"}) {
        table.Append();
        table.SetValue(0, street);
        table.Post();
    }
    table.Close();
    return name;
}

// Cuts the log's bytes at each CR LF and converts each piece to UTF-8 after the cut. A tail
// without CR LF is not returned but fails the check on `start`: "a\r\nb" gives {"a"} with `start`
// 3 against a size of 4. An empty log gives no lines and passes.
std::vector<std::string> LogLines(const std::string& name)
{
    std::vector<std::string> lines;
    const std::string text = ReadFileBytes(name);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(BytesToUtf8(text.substr(start, end - start)));
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

// A square parcel of 20 m around the point (metres).
std::vector<std::pair<double, double>> Square(double x, double y)
{
    // The first corner is repeated as a fifth point to close the outline; the print test counts on
    // these five vertices. Around (1000, 2000) the corners run from 990 to 1010 and from 1990 to
    // 2010.
    return {{x - 10, y - 10}, {x + 10, y - 10}, {x + 10, y + 10}, {x - 10, y + 10}, {x - 10, y - 10}};
}

// A map with two house-text parcels, the parcels table bound to their layer, and the files the
// batch reads. Houses and Plots are plain pointers to layers the map owns, and Set comes from
// Parcels, so none of them may be used after its owner is gone.
class AddressBatchMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        Parcels = std::make_unique<OpenParcels>(Dir.Path(), TABLE_KIND_OWN);
        Set = Parcels->Set;
        ASSERT_NE(Set, nullptr);
        Set->SetActive(true);

        // Records: "лес" 10, "луг" 50, an empty one, "сад" 100. House
        // texts of "лес" 10 and "луг" 50 stand in parcels; "сад" 100 in
        // none.
        auto houses = std::make_unique<TTextLayer>(&Map);
        // The plain pointer is taken first because the move into the map below empties `houses`.
        Houses = houses.get();
        Houses->SetName("Дома");
        Houses->SetVisible(true);
        Map.Add(std::move(houses));
        Houses->SetFileName(Dir.File("houses.&qz"));
        Houses->CreateFile();
        // Coordinates are in hundredths of a metre: 100000, 200000 is the point (1000, 2000), the
        // centre of the first parcel. The last argument is the street's code from WriteStreets, so
        // "10" with 1 is the house "лес" 10.
        std::vector<TAMObject> texts = {MakeText(100000, 200000, 100000, 200400, "10", 1),
                                        MakeText(110000, 200000, 110000, 200400, "50", 2),
                                        MakeText(150000, 250000, 150000, 250400, "100", 3)};
        for (TAMObject& text : texts)
            ASSERT_TRUE(Houses->Store()->AddObject(text, true));

        auto parcels = std::make_unique<TCADPolyLayer>(&Map);
        Plots = parcels.get();
        Plots->SetName("Участки");
        Plots->SetVisible(true);
        Map.Add(std::move(parcels));
        Plots->SetFileName(Dir.File("plots.&qz"));
        Plots->CreateFile();
        // Parcels stand around the first two house texts. The third text, at (1500, 2500), gets
        // none, so its address is found but no object is.
        for (auto [x, y] : {std::pair{1000.0, 2000.0}, std::pair{1100.0, 2000.0}}) {
            TAMObject object;
            object.SetKind(STORE_OUTLINE);
            for (auto [px, py] : Square(x, y))
                object.AddXY(int32_t(px * 100), int32_t(py * 100));
            // The bounds come from the points, so this has to follow the loop that adds them and
            // precede storing the object.
            object.CalcBounds();
            ASSERT_TRUE(Plots->Store()->AddObject(object, false));
        }
        Map.AssignMissingItemCodes();
        Set->AddLayer(Plots);

        auto item = std::make_unique<TAdressItem>();
        // The address item refers to the house layer by name, so the layer must already be in the
        // map under this name when ResolveLayers runs.
        item->LayerName.SetText("Дома");
        Map.AddressData().Add(std::move(item));
        Map.AddressData().StreetBaseName.SetText(WriteStreets(Dir));
        Map.AddressData().ResolveLayers();

        // The first line names the field with the streets, the second the field with the house
        // numbers.
        WriteFileBytes(Dir.File(ADDRESS_BATCH_SET_FILE), "KIND\r\nAREA\r\n");
    }
    void TearDown() override
    {
        // The layer is taken off the dataset while both still exist: Parcels goes on the next
        // line, and the map, which owns the layer, later with the fixture's members.
        Set->RemoveLayer(Plots);
        Parcels.reset();
    }

    // By default every object may be written. The clock is fixed, so tests can compare the log's
    // first and last lines exactly.
    AddressBatchResult Run(std::function<bool(TEditObj&)> mayWrite = [](TEditObj&) { return true; })
    {
        return RunAddressBatch(*Set, Map.AddressData(), Dir.Path(), mayWrite, [] { return "12:00:00"; });
    }
    std::vector<std::string> Log() { return LogLines(Dir.File(ADDRESS_BATCH_LOG_FILE)); }
    // Tells a missing object, -1, from one that is there but has not been linked, which reads 0.
    int32_t CodeAt(double x, double y)
    {
        TEditObjPtr object = Plots->FindFirstAt(x, y, 10, 500);
        return object ? object->GetObjectCode() : -1;
    }

    // Declared first and so destroyed last: the folder outlives the map and the table whose files
    // lie in it.
    TempDir Dir;
    std::unique_ptr<OpenParcels> Parcels;
    TDataBaseSet* Set = nullptr;
    TMap Map;
    TTextLayer* Houses = nullptr;
    TCADPolyLayer* Plots = nullptr;
};

} // namespace

// Each of the four records ends in one of the counts: 1 and 2 are linked, the empty record 3 has
// no address, and record 4 has an address without an object. Linked records leave no line in the
// log.
TEST_F(AddressBatchMap, LinksTheObjectsAtTheAddressesAndLogsTheRest)
{
    const AddressBatchResult result = Run();
    EXPECT_EQ(result.Linked, 2);
    EXPECT_EQ(result.ObjectsNotFound, 1);
    EXPECT_EQ(result.AddressesNotFound, 1);
    // The objects at the house texts carry their records' numbers.
    EXPECT_EQ(CodeAt(1000, 2000), 1);
    EXPECT_EQ(CodeAt(1100, 2000), 2);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "обработка начата 12:00:00",
                         "3 запись: ,  не найдены",
                         "4 запись: сад, 100 не найден объект на карте",
                         "1 объектов не найдено",
                         "1 адресов не найдено",
                         "обработка закончена 12:00:00",
                     }));
    // The batch leaves the dataset on the last record it went through.
    EXPECT_EQ(Set->GetRecNo(), 4);
}

// The two refused objects join "сад" 100, which has no object anyway, hence 3. The empty record
// still counts as an address not found, so the log has a start line, four record lines, two totals
// and an end line: 8, with the first total at index 5.
TEST_F(AddressBatchMap, ObjectsThatMayNotBeWrittenCountAsNotFound)
{
    const AddressBatchResult result = Run([](TEditObj&) { return false; });
    EXPECT_EQ(result.Linked, 0);
    EXPECT_EQ(result.ObjectsNotFound, 3);
    EXPECT_EQ(CodeAt(1000, 2000), 0);
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[1], "1 запись: лес, 10 не найден объект на карте");
    EXPECT_EQ(log[5], "3 объектов не найдено");
}

TEST_F(AddressBatchMap, MissingFieldsAreLoggedAndNothingIsWritten)
{
    // The last line has no line break here, and its name must still be read whole. Both missing
    // fields are reported, not just the first, and the log then ends without totals.
    WriteFileBytes(Dir.File(ADDRESS_BATCH_SET_FILE), "STREET\nHOUSE");
    EXPECT_EQ(Run().Linked, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "обработка начата 12:00:00",
                         "поле STREET с улицами не найдено",
                         "поле HOUSE с номерами домов не найдено",
                         "обработка закончена 12:00:00",
                     }));
    EXPECT_EQ(CodeAt(1000, 2000), 0);
}

// The failures come at successive stages: reading the settings, opening the street base, creating
// the log. The last call passes an empty permission function; calling it would raise a different
// exception type, so the expected error also shows that no object was asked about.
TEST_F(AddressBatchMap, FileFailuresStopTheBatch)
{
    // A missing settings file: the input/output error, no log.
    std::remove(Dir.File(ADDRESS_BATCH_SET_FILE).c_str());
    EXPECT_THROW(Run(), EInOutError);

    // A missing street base: the address data's own message; the log has
    // its start line and is closed.
    WriteFileBytes(Dir.File(ADDRESS_BATCH_SET_FILE), "KIND\r\nAREA\r\n");
    Map.AddressData().StreetBaseName.SetText(Dir.File("none.QZ&"));
    // Caught by hand because the message is checked as well as the type. ADD_FAILURE records a
    // failure without throwing, so the handler below cannot swallow it.
    try {
        Run();
        ADD_FAILURE() << "no error";
    } catch (const EMap& e) {
        EXPECT_NE(e.Message().find("База улиц "), std::string::npos);
    }
    EXPECT_EQ(Log(), std::vector<std::string>{"обработка начата 12:00:00"});

    // A log that cannot be written (its folder is missing).
    EXPECT_THROW(RunAddressBatch(*Set, Map.AddressData(), Dir.File("missing"), {}), EInOutError);
}

namespace {

// The record view's host over the test map: its address data, folder,
// scale and card settings.
class CardHost : public FakeHost {
public:
    DBPrintSettings GetDBPrintSettings() const override { return Settings; }
    double GetScaleDenominator() const override { return 750; }
    std::string MapFileName() const override { return "test.map"; }
    TAdressData* AddressData() const override { return Addresses; }
    std::string ProgramFolder() const override { return Folder; }

    DBPrintSettings Settings;
    // Not owned. Null stands for a map without address data, which the button test uses.
    TAdressData* Addresses = nullptr;
    std::string Folder;
};

class AddressBatchView : public AddressBatchMap {
protected:
    void SetUp() override
    {
        AddressBatchMap::SetUp();
        Host.Addresses = &Map.AddressData();
        Host.Folder = Dir.Path();
        // The view keeps working through the host given here; Host is declared before View and so
        // outlives it.
        View = std::make_unique<TDBViewForm>(nullptr, &Host);
    }
    void TearDown() override
    {
        // The view goes before the base class releases the dataset it may be bound to.
        View.reset();
        // The print handler is shared by the whole program, and a test's handler refers to that
        // test's local variables, so it must not stay installed after the test.
        RecordCardPrinter() = nullptr;
        AddressBatchMap::TearDown();
    }

    // The form is never shown here, so isVisible would be false in any case; isHidden reports
    // whether the button itself was hidden.
    bool ButtonShown() { return !View->ui->SpeedButton1->isHidden(); }

    CardHost Host;
    std::unique_ptr<TDBViewForm> View;
};

} // namespace

// Takes away one condition at a time and restores it before the next, so each hidden button has a
// single cause. Changes in the host show after ApplyUserRights, while binding a dataset updates
// the button by itself.
TEST_F(AddressBatchView, ButtonShownOnlyWithSetAddressDataAndRights)
{
    EXPECT_FALSE(ButtonShown());
    View->BindDataBaseSet(Set);
    EXPECT_TRUE(ButtonShown());

    Host.Level = 0;
    View->ApplyUserRights();
    EXPECT_FALSE(ButtonShown());
    Host.Level = 1;

    Host.Addresses = nullptr;
    View->ApplyUserRights();
    EXPECT_FALSE(ButtonShown());
    Host.Addresses = &Map.AddressData();

    View->BindDataBaseSet(nullptr);
    EXPECT_FALSE(ButtonShown());
    View->BindDataBaseSet(Set);
    EXPECT_TRUE(ButtonShown());
    // Address data that exists but has no items hides the button just as a null pointer does.
    Map.AddressData().Remove(Map.AddressData().Item(0));
    View->ApplyUserRights();
    EXPECT_FALSE(ButtonShown());
}

TEST_F(AddressBatchView, LevelZeroIsRefusedWhateverShowsTheButton)
{
    View->BindDataBaseSet(Set);
    // The level drops after binding and without ApplyUserRights, so the button stays up and the
    // click reaches the handler, which has to check the level itself.
    Host.Level = 0;
    RecordingUi ui;
    View->ui->SpeedButton1->click();
    EXPECT_EQ(CodeAt(1000, 2000), 0);
    EXPECT_FALSE(std::ifstream(Dir.File(ADDRESS_BATCH_LOG_FILE)).good());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);

    Host.Level = 1;
    View->SpeedButton1Click();
    EXPECT_EQ(CodeAt(1000, 2000), 1);
    // The view uses its own clock, so just the start of the line is compared; rfind with position
    // 0 matches at the beginning alone.
    EXPECT_EQ(Log().front().rfind("обработка начата ", 0), 0u);
}

TEST_F(AddressBatchView, ClosedLayersCountAsNotFound)
{
    View->BindDataBaseSet(Set);
    // The host now refuses writing to the layer, which must have the same effect as a permission
    // function that returns false.
    Host.LayerClosed = true;
    View->SpeedButton1Click();
    EXPECT_EQ(CodeAt(1000, 2000), 0);
    EXPECT_EQ(Log()[1], "1 запись: лес, 10 не найден объект на карте");
}

TEST_F(AddressBatchView, PrintHandsTheShownRecordsCardToTheHandler)
{
    // The batch runs first so that record 2 has an object to draw: it links the record to the
    // parcel around (1100, 2000). Record 4 stays without one for the second half of the test.
    ASSERT_EQ(Run().Linked, 2);
    View->BindDataBaseSet(Set);
    View->ShowRecord(2);
    std::vector<RecordCardLayout> printed;
    RecordCardPrinter() = [&](const RecordCardLayout& layout, const DBPrintSettings&) { printed.push_back(layout); };
    // The two scales differ on purpose: with DBPrintMapScale at 0 the frame must take the host's
    // 750, not the 100 set here.
    Host.Settings.DBPrintMapScale = 0;
    Host.Settings.MapScale = 100;
    View->ui->sbPrintRec->click();
    ASSERT_EQ(printed.size(), 1u);
    const CardSheet& sheet = printed[0].Sheets.at(0);
    auto has = [&](const std::string& text) {
        return std::any_of(sheet.Labels.begin(), sheet.Labels.end(),
                           [&](const CardLabel& l) { return Trim(l.Text) == text; });
    };
    EXPECT_TRUE(has("Участки"));
    EXPECT_TRUE(has("код объекта 2"));
    EXPECT_TRUE(has("KIND"));
    EXPECT_TRUE(has("луг"));
    ASSERT_EQ(sheet.Frames.size(), 1u);
    EXPECT_EQ(sheet.Frames[0].MapFileName, "test.map");
    EXPECT_DOUBLE_EQ(sheet.Frames[0].ScaleDenominator, 750);
    // The frame is centred on the middle of the parcel, whose x runs from 1090 to 1110.
    EXPECT_DOUBLE_EQ(sheet.Frames[0].CenterX, 1100);
    EXPECT_DOUBLE_EQ(sheet.Frames[0].CenterY, 2000);
    ASSERT_EQ(sheet.Outlines.size(), 1u);
    EXPECT_EQ(sheet.Outlines[0].Vertices.size(), 5u);

    // A record without object gets the notice.
    View->ShowRecord(4);
    View->sbPrintRecClick();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed[1].Sheets.at(0).Frames.empty());
}
