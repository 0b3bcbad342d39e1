// The dataset's notice before it writes or leaves an edited record, and how
// a data source passes it on: what data links rely on to collect typed text.

#include "platform/db/DataSource.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

TEST(UpdateRecordEvent, RunsBeforeEveryWriteOrLeaveEvenWhileControlsAreDisabled)
{
    TempDir dir;
    const std::string file = dir.File("t.dbf");
    CreateTable(file, {{"NAME", FieldKind::String, 10, 0}});
    TableDataSet ds(file);
    ds.Open();
    for (const char* name : {"a", "b"}) {
        ds.Append();
        ds.FieldByName("NAME").SetAsText(name);
        ds.Post();
    }
    ds.First();

    // The handler sets a field of an edit begun with nothing set: the move
    // posts it rather than dropping it.
    int runs = 0;
    std::string typed;
    ds.AddHandler(DataSetEvent::UpdateRecord, [&](DataSet& d) {
        ++runs;
        if (!typed.empty())
            d.FieldByName("NAME").SetAsText(typed);
    });
    DataSource source(&ds);
    std::vector<DataChangeReason> forwarded;
    source.Subscribe([&](const DataChangeNotice& n) { forwarded.push_back(n.Reason); });
    std::vector<DataChangeReason> direct;
    ds.Subscribe([&](const DataChangeNotice& n) { direct.push_back(n.Reason); });

    ds.Next(); // browse: nothing to collect
    EXPECT_EQ(runs, 0);
    typed = "b2";
    ds.Edit();
    ds.First();
    EXPECT_EQ(runs, 1);
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "b2");

    // Once per post, also while controls are disabled and through a
    // disabled source; plain subscribers of the dataset never see it.
    source.SetEnabled(false);
    ds.DisableControls();
    typed = "b3";
    ds.Edit();
    ds.Post();
    ds.EnableControls();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "b3");
    EXPECT_EQ(std::count(forwarded.begin(), forwarded.end(), DataChangeReason::UpdateRecord), 2);
    EXPECT_EQ(std::count(direct.begin(), direct.end(), DataChangeReason::UpdateRecord), 0);

    // Pointed elsewhere, the source passes on no more of the old dataset's.
    source.SetDataSet(nullptr);
    ds.Edit();
    ds.Post();
    EXPECT_EQ(std::count(forwarded.begin(), forwarded.end(), DataChangeReason::UpdateRecord), 2);
}
