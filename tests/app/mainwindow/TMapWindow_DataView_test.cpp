// The main window as the record view's host: the record view follows the
// current layer, the layer manager takes it off the data, and the host
// answers for the user, the object's layer and the window's settings.
#include "app/mainwindow/TMapWindow.h"

#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "database/recordview/TDBViewForm.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture with a level 1 user and a window on an empty map that holds two writable contour layers,
// the first one current. The record view is not opened here: each test calls ToggleDataView when
// it needs it.
class DataViewHosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFileName(Dir.File("vorlan"));
        LogOnTestUser(Dir.File("users.bin"), 1);
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
        First = AddLayer("Участки");
        Second = AddLayer("Дома");
        Window->Map()->SetCurrentLayer(First);
        // Drops what the set-up may have reported, so that a test counts its own messages alone.
        Ui.Messages.clear();
    }
    void TearDown() override
    {
        // The window goes before the program state it was built on.
        Window.reset();
        ReleaseProgramState();
    }

    TMapLayer* AddLayer(const char* name)
    {
        auto layer = std::make_unique<TMapLayer>(Window->Map());
        layer->SetItemType(IT_CONTOUR);
        layer->SetName(name);
        layer->SetReadOnly(false);
        // Taken before the move, which hands the layer to the map and leaves the local pointer
        // empty.
        TMapLayer* raw = layer.get();
        Window->Map()->Add(std::move(layer));
        return raw;
    }

    // A stored contour of the layer.
    static std::unique_ptr<TEditObj> StoredObject(TMapLayer* layer)
    {
        auto obj = std::make_unique<TEditObj>();
        obj->SetKind(EDIT_CONTOUR);
        // The locator is what makes the object count as stored: MayWriteObject finds the layer to
        // ask through it.
        auto locator = std::make_unique<TFindPolyData>();
        locator->Kind = STORE_OUTLINE;
        locator->Layer = layer;
        obj->SetLocator(std::move(locator));
        return obj;
    }

    // Needs the record view to exist, so ToggleDataView comes first; neither pointer is checked
    // here.
    DataViewHost& Host() { return *Window->DBViewForm()->Host(); }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    TMapLayer* First = nullptr;
    TMapLayer* Second = nullptr;
};

} // namespace

TEST_F(DataViewHosting, VisibleRecordViewFollowsTheCurrentLayer)
{
    Window->ToggleDataView();
    TDBViewForm* view = Window->DBViewForm();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Host(), nullptr);
    EXPECT_EQ(view->LinkList(), &First->Links());

    Window->Map()->SetCurrentLayer(Second);
    Window->CurrentLayerChanged();
    EXPECT_EQ(view->LinkList(), &Second->Links());

    // A hidden view stays where it was.
    view->hide();
    Window->Map()->SetCurrentLayer(First);
    Window->CurrentLayerChanged();
    EXPECT_EQ(view->LinkList(), &Second->Links());
}

TEST_F(DataViewHosting, HostAnswersForTheUserAndTheObjectsLayer)
{
    Window->ToggleDataView();
    auto obj = StoredObject(First);
    EXPECT_EQ(Host().UserLevel(), 1);
    EXPECT_TRUE(Host().UserMayEdit());
    EXPECT_TRUE(Host().MayWriteObject(*obj, true));

    First->SetReadOnly(true);
    // The second argument decides whether a refusal is reported: false answers silently, true adds
    // one warning.
    EXPECT_FALSE(Host().MayWriteObject(*obj, false));
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_FALSE(Host().MayWriteObject(*obj, true));
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);

    // A layer of a level closed to the user.
    First->SetReadOnly(false);
    // Level 3 lies above the user's level 1, so the layer is refused although it is no longer
    // read-only.
    First->SetAccessLevel(3);
    EXPECT_FALSE(Host().MayWriteObject(*obj, false));
    // An object never stored has no layer to write to.
    auto fresh = std::make_unique<TEditObj>();
    EXPECT_FALSE(Host().MayWriteObject(*fresh, false));
}

TEST_F(DataViewHosting, LevelZeroUserMayWriteNothing)
{
    // The set-up window was built for the level 1 user, so it is dropped and built again after the
    // new log-on. First and Second belonged to its map and must not be used from here on.
    Window.reset();
    LogOnTestUser(Dir.File("users0.bin"), 0);
    Window = std::make_unique<TMapWindow>();
    Window->FormCreate();
    Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    TMapLayer* layer = AddLayer("Участки");
    Window->Map()->SetCurrentLayer(layer);
    Window->ToggleDataView();
    EXPECT_EQ(Host().UserLevel(), 0);
    EXPECT_FALSE(Host().UserMayEdit());
    EXPECT_FALSE(Host().MayWriteObject(*StoredObject(layer), false));
}

TEST_F(DataViewHosting, PlacementAndLinkOptionComeFromTheSettings)
{
    // The settings are filled before the toggle, because opening the view is what places it at 30,
    // 40.
    Globals().Cfg = std::make_unique<TVorlanCfg>();
    Globals().Cfg->DataViewX = 30;
    Globals().Cfg->DataViewY = 40;
    Globals().Cfg->fAfterLinkOnEdit = true;
    Window->ToggleDataView();
    EXPECT_EQ(Window->DBViewForm()->x(), 30);
    EXPECT_EQ(Window->DBViewForm()->y(), 40);
    EXPECT_TRUE(Host().AfterLinkOnEdit());

    // The values stand for X, Y, W and H. Writing them reaches the settings, W being 300, and
    // reading them back through the host gives H as 200.
    Host().SetDataViewPlacement({1, 2, 300, 200});
    EXPECT_EQ(Globals().Cfg->DataViewW, 300);
    EXPECT_EQ(Host().GetDataViewPlacement().H, 200);
}

TEST_F(DataViewHosting, HostHandsTheObjectUnderEditAndTheViewScale)
{
    Window->ToggleDataView();
    // Ownership passes through the host to the window, and both then answer with the same pointer.
    Host().SetEditObj(StoredObject(First));
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Host().EditObj(), Window->EditObj());

    Host().SetAutoRedraw(false);
    EXPECT_FALSE(Host().GetAutoRedraw());
    const double scale = Host().GetViewScale();
    Host().SetViewScale(scale * 2);
    EXPECT_DOUBLE_EQ(Host().GetViewScale(), scale * 2);
}
