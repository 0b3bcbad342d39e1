// The result window of "Запрос..." on the demo plan: made once and kept by
// the main window, closed with its list freed when the map closes, and its
// find on the map reporting a parcel deleted since the run.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "database/query/TQStruct.h"
#include "database/query/TQVData.h"
#include "database/query/TQueryView.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

TEST(DemoQueryView, MapCloseClosesTheWindowAndFreesItsList)
{
    TempDir dir;
    TempDir program;
    MapSwitches saved = Switches();
    RecordingUi ui;
    {
        DemoFiles files = WriteDemoMap(dir.File("demo"));
        SetProgramFileName(program.File("vorlan"));
        WriteDemoSettings(files, program.File("vorlan.ini"));
        TMapWindow window;
        window.FormCreate();
        LogOnTestUser(program.File("users.bin"), 3);
        ASSERT_TRUE(window.OpenMapFile(files.Map));

        auto* registry = dynamic_cast<TDBSetList*>(Switches().TableSets);
        ASSERT_NE(registry, nullptr);
        TDataBaseSet* set = registry->FindByName("Участки");
        ASSERT_NE(set, nullptr);
        TQStruct query;
        query.SetName("все");
        query.SetDataBaseSet(set);
        query.SetIgnoreEmpty(false);
        TQueryView& view = window.QueryView();
        EXPECT_EQ(&window.QueryView(), &view) << "made once";
        view.RunQuery(query);
        view.show();
        ASSERT_NE(view.Data(), nullptr);
        EXPECT_GT(view.Data()->RowCount(), 0);

        window.CloseMap();
        EXPECT_FALSE(view.isVisible());
        EXPECT_EQ(view.Data(), nullptr);
        EXPECT_EQ(view.Model()->rowCount(), 1);
        EXPECT_EQ(&window.QueryView(), &view) << "kept after the map closed";
    }
    ReleaseProgramState();
    Switches() = saved;
    ClearTableFieldCache();
}

} // namespace
