// The search window over the demo map with a fake main window: streets
// listed by the beginning of their name, houses listed and found where the
// demo writer put their texts, the warnings of an incomplete address, layers
// closed to the user's level passed over, the keys, the attribute pages of
// the search settings (the first result entry included) and the pages made
// again after the settings dialog, even a cancelled one.

#include "tests/samples/DemoMapSuite.h"

#include "database/search/SearchHost.h"
#include "database/search/TDBFindList.h"
#include "database/search/TFindAdress.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "samples/DemoAddresses.h"
#include "ui_TFindAdress.h"

#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <string>
#include <vector>

namespace {

// The search window reaches its main window through SearchHost, so FakeHost notes the requests to
// move, mark and edit in Calls, and the tests read from there what was asked, in which order and
// where. The fixture opens the demo map, fills the list with one setting over a demo table and one
// whose set is not open, then connects and shows the window. Tests change the widgets, send keys
// or call the click handlers directly, and find the warnings in Ui.Messages. Both records are
// cleared between the steps of a test where a count must cover the last step alone.
struct Call {
    std::string What;
    double X = 0;
    double Y = 0;
    // The object's code in a SetEditObj call, -1 if the window passed no object, and 0 in the
    // other calls.
    int32_t Code = 0;
};

class FakeHost : public SearchHost {
public:
    void CenterMap(double x, double y) override { Calls.push_back({"CenterMap", x, y}); }
    void DrawFoundMarker(int kind, double x, double y) override
    {
        // The kind goes into the name, so a marker of kind 0 is noted as "Marker0".
        Calls.push_back({"Marker" + std::to_string(kind), x, y});
    }
    void SetEditObj(TEditObjPtr obj) override
    {
        // The code is read before the next line moves the object away.
        Calls.push_back({"SetEditObj", 0, 0, obj ? obj->GetObjectCode() : -1});
        EditObj = std::move(obj);
    }
    void ShowEditObj() override { Calls.push_back({"ShowEditObj"}); }
    TDBFindList* FindList() override { return List; }
    // Without a Settings function the dialog counts as cancelled. A test supplies one to change
    // the list as a user of the dialog would.
    bool EditFindSettings() override { return Settings ? Settings() : false; }

    std::vector<Call> Calls;
    TEditObjPtr EditObj;
    // Not owned; the fixture's list is put in here.
    TDBFindList* List = nullptr;
    std::function<bool()> Settings;
};

// No table under this name is open, so the setting that uses it cannot find its set.
const char* const CLOSED_SET = "Нет такого набора";

class FindAdressTest : public DemoMapSuite {
protected:
    // The map is opened first because its address data goes to the window, and the list is filled
    // before the window gets its host. Messages from these steps are dropped, so that a test sees
    // its own.
    void SetUp() override
    {
        OpenMap();
        auto parcels = std::make_unique<TDBFindItem>();
        parcels->SetName(DEMO_FIND_SETTING);
        parcels->SetDataSetName(DEMO_FIND_SET);
        parcels->VisibleFields().assign(std::begin(DEMO_FIND_VISIBLE), std::end(DEMO_FIND_VISIBLE));
        parcels->SearchFields().assign(std::begin(DEMO_FIND_SEARCH), std::end(DEMO_FIND_SEARCH));
        // Tab 0 is the address page, so this setting, number 0 in the list, is shown on tab 1 and
        // the next one on tab 2.
        List.AddItem(std::move(parcels));
        auto closed = std::make_unique<TDBFindItem>();
        closed->SetName("Закрытый");
        closed->SetDataSetName(CLOSED_SET);
        closed->SearchFields() = {"NAME"};
        List.AddItem(std::move(closed));
        Host.List = &List;
        Window.SetHost(&Host);
        Window.SetAdressData(&Map->AddressData());
        Window.show();
        Ui.Messages.clear();
    }
    void TearDown() override
    {
        // The address data belongs to the map, so the window lets go of it while the map still
        // exists.
        Window.SetAdressData(nullptr);
        Window.close();
    }

    Ui::TFindAdress& Form() { return *Window.ui; }
    std::vector<std::string> Texts(QListWidget* list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }
    std::vector<std::string> Warnings()
    {
        std::vector<std::string> texts;
        for (const RecordingUi::Message& m : Ui.Messages)
            texts.push_back(m.Text);
        return texts;
    }
    // sendEvent delivers the key before it returns, straight to the target, with or without focus.
    // The text is what a line edit would insert; keys such as Enter need none.
    void Key(QWidget* target, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
    // Setting the text lists the matching streets, and the first of them is chosen. A failed
    // ASSERT leaves this helper but not the test that called it.
    void ChooseStreet(const std::string& prefix)
    {
        Form().edStreet->setText(QString::fromStdString(prefix));
        ASSERT_GE(Form().lbxStreet->count(), 1) << prefix;
        Form().lbxStreet->setCurrentRow(0);
    }

    RecordingUi Ui;
    FakeHost Host;
    TDBFindList List;
    // Declared last so that it is destroyed first, while the Host and List it was given still
    // exist.
    TFindAdress Window;
};

TEST_F(FindAdressTest, ListsStreetsByTheBeginningOfTheirName)
{
    // Nothing has been typed yet, and an empty beginning matches the whole street list.
    std::vector<std::string> all = Texts(Form().lbxStreet);
    ASSERT_EQ(all.size(), size_t(DEMO_STREET_COUNT));
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all[0], std::string("ЛЕСНАЯ УЛ.  (") + DEMO_STREET_SECOND + ")");

    Form().edStreet->setText("ЛЕ");
    EXPECT_EQ(Texts(Form().lbxStreet), std::vector<std::string>{std::string("ЛЕСНАЯ УЛ.  (") + DEMO_STREET_SECOND + ")"});
    Form().edStreet->setText("П");
    EXPECT_EQ(Form().lbxStreet->count(), 1);
    // The names compare as stored; what is typed becomes upper case.
    Form().edStreet->setText("садовая");
    EXPECT_EQ(Form().lbxStreet->count(), 0);
    Form().edStreet->clear();
    // setText goes past the key handling, which is why the small letters above stayed small. A key
    // press goes through it and "с" becomes "С"; the text decides what is typed, not Key_Z.
    Key(Form().edStreet, Qt::Key_Z, "с");
    EXPECT_EQ(Form().edStreet->text(), "С");
    EXPECT_EQ(Texts(Form().lbxStreet), std::vector<std::string>{std::string("САДОВАЯ УЛ.  (") + DEMO_STREET_SECOND + ")"});
}

TEST_F(FindAdressTest, FindsEveryHouseWhereItsTextStands)
{
    for (const DemoHouse& house : DEMO_HOUSES) {
        SCOPED_TRACE(std::string(DEMO_STREET_NAMES[house.StreetCode - 1]) + " " + house.Number);
        // Cleared for each house, so that the two calls expected below belong to this search.
        Host.Calls.clear();
        // Street codes start at 1 and the array at 0: code 1 is DEMO_STREET_NAMES[0].
        ChooseStreet(DEMO_STREET_NAMES[house.StreetCode - 1]);
        Form().edHouseNom->setText(house.Number);
        Window.btFindMapClick();
        ASSERT_EQ(Host.Calls.size(), 2u);
        // The order matters: the map is centred first and the marker is then drawn at the same
        // point.
        EXPECT_EQ(Host.Calls[0].What, "CenterMap");
        EXPECT_DOUBLE_EQ(Host.Calls[0].X, house.X);
        EXPECT_DOUBLE_EQ(Host.Calls[0].Y, house.Y);
        EXPECT_EQ(Host.Calls[1].What, "Marker0");
        EXPECT_DOUBLE_EQ(Host.Calls[1].X, house.X);
        EXPECT_DOUBLE_EQ(Host.Calls[1].Y, house.Y);
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(FindAdressTest, ListsTheHousesOfTheStreetAndFindsTheOneDoubleClicked)
{
    // No street chosen: the first listed one is taken.
    Form().edStreet->setText("ЛЕСНАЯ УЛ.");
    Window.btSetNomHouseClick();
    EXPECT_EQ(Form().lbxStreet->currentRow(), 0);
    EXPECT_EQ(Texts(Form().lbxHouseNom), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

    // Row 2 is house "3". The double click copies the number into the edit and starts the search
    // itself, so no button is pressed here.
    Form().lbxHouseNom->setCurrentRow(2);
    Window.lbxHouseNomDblClick();
    EXPECT_EQ(Form().edHouseNom->text(), "3");
    ASSERT_FALSE(Host.Calls.empty());
    EXPECT_DOUBLE_EQ(Host.Calls[0].X, 12236);
    EXPECT_DOUBLE_EQ(Host.Calls[0].Y, 8193);
}

TEST_F(FindAdressTest, AnIncompleteAddressIsTold)
{
    // No street listed.
    Form().edStreet->setText("ПРОСПЕКТ");
    // Both buttons need a street, so each gives the warning once.
    Window.btFindMapClick();
    Window.btSetNomHouseClick();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Улица не выбрана!", "Улица не выбрана!"}));
    // The window's own focusWidget names the child last given focus even if the window is not
    // active, so the check does not depend on the desktop.
    EXPECT_EQ(Window.focusWidget(), Form().edStreet);

    Ui.Messages.clear();
    ChooseStreet("МИРА УЛ.");
    // Blanks count as no number and get a warning of their own, while 99 is a number that no house
    // of this street has.
    Form().edHouseNom->setText("   ");
    Window.btFindMapClick();
    Form().edHouseNom->setText("99");
    Window.btFindMapClick();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Не указан номер дома!", "Указанный номер дома не найден!"}));
    EXPECT_EQ(Window.focusWidget(), Form().edHouseNom);
    EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(FindAdressTest, PassesOverAHouseLayerClosedToTheUser)
{
    TMapObj* layer = Map->FindByName(DEMO_HOUSE_LAYER);
    ASSERT_NE(layer, nullptr);
    // The level is set above that of the user, which takes the layer's houses out of both the list
    // and the search.
    layer->SetAccessLevel(5);
    ChooseStreet("САДОВАЯ УЛ.");
    Window.btSetNomHouseClick();
    EXPECT_EQ(Form().lbxHouseNom->count(), 0);
    Form().edHouseNom->setText("1");
    Window.btFindMapClick();
    // The user is told the same as for a number that does not exist.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Указанный номер дома не найден!"});
    EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(FindAdressTest, EnterMovesThroughTheAddressAndSearchesEscCloses)
{
    Form().edStreet->setText("ШКОЛЬНАЯ УЛ.");
    // Each press goes one step on: street edit, street list, number edit, search. Return is the
    // main key and Enter the one on the keypad, and the steps use both.
    Key(Form().edStreet, Qt::Key_Return);
    EXPECT_EQ(Window.focusWidget(), Form().lbxStreet);
    Key(Form().lbxStreet, Qt::Key_Enter);
    EXPECT_EQ(Window.focusWidget(), Form().edHouseNom);
    Form().edHouseNom->setText("6");
    Key(Form().edHouseNom, Qt::Key_Return);
    ASSERT_FALSE(Host.Calls.empty());
    EXPECT_DOUBLE_EQ(Host.Calls[0].X, 12451);
    EXPECT_DOUBLE_EQ(Host.Calls[0].Y, 8343);

    Key(Form().edHouseNom, Qt::Key_Escape);
    EXPECT_FALSE(Window.isVisible());
}

TEST_F(FindAdressTest, AnAttributePageFindsTheFirstEntrysObject)
{
    QTabBar* tabs = Form().tbcFindPages;
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Адрес");
    EXPECT_EQ(tabs->tabText(1), DEMO_FIND_SETTING);
    EXPECT_FALSE(Form().pnDataBase->isVisible());

    // Changing the tab does the whole preparation: it swaps the panels, offers the search fields,
    // makes the first of them current and loads the records.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(Form().pnDataBase->isVisible());
    EXPECT_FALSE(Form().pnAdress->isVisible());
    ASSERT_EQ(Form().cbxPoleFind->count(), 2);
    EXPECT_EQ(Form().cbxPoleFind->currentText(), DEMO_FIND_SEARCH[0]);
    TDBFindItem* setting = List.GetItem(0);
    EXPECT_EQ(setting->CurrentSearchField(), DEMO_FIND_SEARCH[0]);
    ASSERT_EQ(setting->Records().size(), size_t(DEMO_PARCELS));
    EXPECT_EQ(Form().lbCount->text(), QString::number(DEMO_PARCELS));

    // Another field, then the beginning of its text in any case.
    Form().cbxPoleFind->setCurrentIndex(1);
    EXPECT_EQ(setting->CurrentSearchField(), DEMO_FIND_SEARCH[1]);
    // Read after the field was changed, because Key holds the text of the current search field.
    const std::string key = setting->Records()[0].Key;
    ASSERT_FALSE(key.empty());
    // The first character in lower case, so a match needs a comparison that ignores case, unlike
    // the street list.
    const QString typed = QString::fromStdString(key).left(1).toLower();
    Form().edFindStr->setText(typed);
    // Counted here from the records, so that the length of the list is not checked against the
    // window's own figure.
    size_t expected = 0;
    for (const TDBFindData& record : setting->Records())
        expected += QString::fromStdString(record.Key).toUpper().startsWith(typed.toUpper().trimmed());
    ASSERT_EQ(size_t(Form().lbxFindStr->count()), expected);
    EXPECT_EQ(Form().lbCount->text(), QString::number(expected));
    // Narrowing the list chooses no entry, so no record number is shown yet.
    EXPECT_TRUE(Form().lbRecNo->text().isEmpty());

    // The first entry is a choice like any other.
    Form().lbxFindStr->setCurrentRow(0);
    const std::string first = Form().lbxFindStr->item(0)->text().toStdString();
    // Records may share a key, so the shown record number tells which one is meant. The pointer
    // leads into the setting's vector and is good until the records are loaded again.
    const TDBFindData* record = nullptr;
    for (const TDBFindData& r : setting->Records())
        if (r.Key == first && QString::number(r.RecNo) == Form().lbRecNo->text())
            record = &r;
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->Values.size(), 4u);
    EXPECT_EQ(Form().lbValue1->text().toStdString(), record->Values[0]);
    EXPECT_EQ(Form().lbValue4->text().toStdString(), record->Values[3]);
    // The setting shows four fields, Values[0] to Values[3], and the label after them must stay
    // blank.
    EXPECT_TRUE(Form().lbValue5->text().isEmpty());

    Window.btFindMapClick();
    ASSERT_EQ(Host.Calls.size(), 2u);
    EXPECT_EQ(Host.Calls[0].What, "SetEditObj");
    // This is the link from table to map: the object found has the record number as its code.
    EXPECT_EQ(Host.Calls[0].Code, record->RecNo);
    EXPECT_EQ(Host.Calls[1].What, "ShowEditObj");
    EXPECT_TRUE(Ui.Messages.empty());

    // The parcels closed to the user: nothing is found.
    Host.Calls.clear();
    // The map layer is found under the same name as the set.
    Map->FindByName(DEMO_FIND_SET)->SetAccessLevel(5);
    Window.btFindMapClick();
    // SetEditObj is not called with an empty object either, so a failed search leaves the host's
    // object alone.
    EXPECT_TRUE(Host.Calls.empty());
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Объект на карте не найден!"});
}

TEST_F(FindAdressTest, ASettingWhoseSetIsNotOpenListsNothing)
{
    Form().tbcFindPages->setCurrentIndex(2);
    // The page still has its setting; what is missing is the records.
    EXPECT_EQ(Window.CurrentFindItem(), List.GetItem(1));
    EXPECT_EQ(Form().lbxFindStr->count(), 0);
    EXPECT_EQ(Form().lbCount->text(), "0");
    // With no entry chosen the search ends silently, without the warning for an object that is not
    // found.
    Window.btFindMapClick();
    EXPECT_TRUE(Host.Calls.empty());
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(FindAdressTest, PagesAreMadeAgainAfterTheSettingsDialog)
{
    Form().tbcFindPages->setCurrentIndex(2);
    // Cancelled, but the shown setting was deleted meanwhile.
    Host.Settings = [this] {
        // This is the setting on the shown tab 2, so it is gone by the time the dialog returns. If
        // the pages were remade on true alone, the window would go on using a deleted item.
        List.DeleteItem(1);
        return false;
    };
    Window.sbSetFindClick();
    EXPECT_EQ(Form().tbcFindPages->count(), 2);
    // The page that was shown no longer exists, so the address page is chosen and there is no
    // current setting.
    EXPECT_EQ(Form().tbcFindPages->currentIndex(), 0);
    EXPECT_EQ(Window.CurrentFindItem(), nullptr);
    EXPECT_FALSE(Form().pnDataBase->isVisible());

    Host.Settings = [this] {
        auto added = std::make_unique<TDBFindItem>();
        added->SetName(TDBFindItem::NEW_ITEM_NAME);
        List.AddItem(std::move(added));
        return true;
    };
    Window.sbSetFindClick();
    // The address page, the parcels and the added setting, which goes to the end of the list and
    // so to tab 2.
    ASSERT_EQ(Form().tbcFindPages->count(), 3);
    EXPECT_EQ(Form().tbcFindPages->tabText(2), TDBFindItem::NEW_ITEM_NAME);
}

} // namespace
