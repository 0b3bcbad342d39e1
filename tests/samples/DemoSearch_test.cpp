// The search window on the demo plan as a user drives it from the main
// window: "Поиск на карте" opens it on the map's address data, a house of a
// street is found where the demo writer put its number, and a parcel found
// by the demo's attribute-search setting becomes the object under edit with
// the view centred on it. Closing the map takes the address data back.

#include "samples/DemoAddresses.h"
#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "database/search/TDBFindList.h"
#include "database/search/TFindAdress.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_TFindAdress.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs the search window against a freshly written demo map, with real widgets and a recording
// user interface in place of message boxes. SetUp builds the program state in order: files and
// settings, main window, logon, map, then a click on the address button, which yields the search
// window both tests drive. Each test then types into the form, picks a row and compares the main
// window's view centre with the expected place. A failed assertion in SetUp skips the test body
// but not TearDown, so TearDown has to cope with members that were never set.
class DemoSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        Files = WriteDemoMap(Dir.File("demo"));
        SetProgramFileName(Program.File("vorlan"));
        WriteDemoSettings(Files, Program.File("vorlan.ini"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        CreateResidentWindows();
        LogOnTestUser(Program.File("users.bin"), 3);
        Window->resize(900, 700);
        ASSERT_TRUE(Window->OpenMapFile(Files.Map));
        Window->DMMapView->grab();
        ASSERT_NE(Window->sbAdress, nullptr);
        ASSERT_TRUE(Window->sbAdress->isVisibleTo(Window.get())) << "the demo map has address data";
        Window->sbAdress->click();
        Search = Globals().FindAdress.get();
        ASSERT_NE(Search, nullptr);
        ASSERT_TRUE(Search->isVisible());
        // Messages raised while opening are dropped, so the later emptiness checks cover the
        // search alone.
        Ui.Messages.clear();
    }

    void TearDown() override
    {
        if (Window && Window->Map())
            Window->CloseMap();
        // Checked after the map is closed but before the program state is released, because Search
        // is only borrowed from the globals.
        if (Search)
            EXPECT_EQ(Search->AdressData(), nullptr) << "the closed map's address data stay with the window";
        Window.reset();
        ReleaseProgramState();
        Switches() = Saved;
        ClearTableFieldCache();
    }

    TempDir Dir;
    TempDir Program;
    DemoFiles Files;
    // Copied when the fixture is constructed, before SetUp opens a map, so TearDown puts back the
    // values the test started with.
    MapSwitches Saved = Switches();
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    TFindAdress* Search = nullptr;
};

TEST_F(DemoSearch, FindsAHouseThroughTheSearchWindow)
{
    Ui::TFindAdress& form = *Search->ui;
    EXPECT_EQ(Search->AdressData(), &Window->Map()->AddressData());
    ASSERT_EQ(form.lbxStreet->count(), DEMO_STREET_COUNT);

    const DemoHouse& house = DEMO_HOUSES[9];
    // Street codes count from 1 and the name array from 0: code 1 reads element 0.
    form.edStreet->setText(DEMO_STREET_NAMES[house.StreetCode - 1]);
    ASSERT_EQ(form.lbxStreet->count(), 1);
    form.btSetNomHouse->click();
    ASSERT_GT(form.lbxHouseNom->count(), 0);
    // An exact match keeps a number such as 1 from also finding 11.
    const QList<QListWidgetItem*> number = form.lbxHouseNom->findItems(house.Number, Qt::MatchExactly);
    ASSERT_EQ(number.size(), 1);
    form.lbxHouseNom->setCurrentItem(number[0]);
    // The handler takes no argument, so the house has to be made the current item first.
    Search->lbxHouseNomDblClick();

    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_NEAR(Window->GetCenterX(), house.X, 0.01);
    EXPECT_NEAR(Window->GetCenterY(), house.Y, 0.01);
}

TEST_F(DemoSearch, FindsAParcelByAnAttributePageAndCentresTheView)
{
    Ui::TFindAdress& form = *Search->ui;
    TDBFindList* settings = Globals().DBFindList.get();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->Count(), 1) << "the demo's setting in the program folder";
    // Page 0 plus one page for the single setting; that page is therefore index 1.
    ASSERT_EQ(form.tbcFindPages->count(), 2);
    EXPECT_EQ(form.tbcFindPages->tabText(1), DEMO_FIND_SETTING);
    form.tbcFindPages->setCurrentIndex(1);
    ASSERT_EQ(form.lbxFindStr->count(), DEMO_PARCELS);

    // The parcel of the first house, by its number.
    const int parcel = DEMO_HOUSES[0].Parcel;
    form.cbxPoleFind->setCurrentIndex(form.cbxPoleFind->findText("NUMBER"));
    const TDBFindItem* setting = Search->CurrentFindItem();
    ASSERT_NE(setting, nullptr);
    const TDBFindData* wanted = nullptr;
    for (const TDBFindData& record : setting->Records())
        if (record.RecNo == parcel)
            wanted = &record;
    ASSERT_NE(wanted, nullptr);
    // The record's own key, stripped of surrounding blanks, serves as the typed text.
    form.edFindStr->setText(QString::fromStdString(wanted->Key).trimmed());
    ASSERT_GE(form.lbxFindStr->count(), 1);
    // Several rows may match the text, so rows are selected in turn until the record number shown
    // is the parcel's. If none fits, the last row stays selected and the assertion below fails.
    for (int row = 0; row < form.lbxFindStr->count(); ++row) {
        form.lbxFindStr->setCurrentRow(row);
        if (form.lbRecNo->text() == QString::number(parcel))
            break;
    }
    ASSERT_EQ(form.lbRecNo->text(), QString::number(parcel));
    // Taken before the click, so the last check can tell a moved view from one that already stood
    // there.
    const double before = Window->GetCenterX();
    form.btFindMap->click();

    EXPECT_TRUE(Ui.Messages.empty());
    TEditObj* found = Window->EditObj();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetObjectCode(), parcel);
    found->UpdateBounds();
    EXPECT_NEAR(Window->GetCenterX(), found->GetCenterX(), 0.01);
    EXPECT_NEAR(Window->GetCenterY(), found->GetCenterY(), 0.01);
    EXPECT_NE(Window->GetCenterX(), before);
}

} // namespace
