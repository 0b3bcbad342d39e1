// "Запрос..." on the demo plan as a user drives it: the builder composes a
// query over the parcels' table, "Выполнить" runs it in the result window,
// and a row's parcel is found on the map. The map keeps the query between
// uses of the command, whether the builder closed with OK or not.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "database/query/TQStruct.h"
#include "database/query/TQVData.h"
#include "database/query/TQueryForm.h"
#include "database/query/TQueryView.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui_TQueryForm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DemoQuery : public ::testing::Test {
protected:
    // The settings are on disk before the window is created, and the user is logged on before the
    // map is opened. If an ASSERT fails here, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        Files = WriteDemoMap(Dir.File("demo"));
        SetProgramFileName(Program.File("vorlan"));
        WriteDemoSettings(Files, Program.File("vorlan.ini"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        LogOnTestUser(Program.File("users.bin"), 3);
        Window->resize(900, 700);
        ASSERT_TRUE(Window->OpenMapFile(Files.Map));
        // Grabbing paints the view once even though the window is not shown; the picture itself is
        // not used.
        Window->DMMapView->grab();
        // Drops whatever the start reported, so that the tests see only messages of their own
        // steps.
        Ui.Messages.clear();
    }

    // Undoes the set-up from the inside out: the map, the window, the program's state, then the
    // saved switches. The checks cover a set-up that stopped before there was a window or a map.
    void TearDown() override
    {
        if (Window && Window->Map())
            Window->CloseMap();
        Window.reset();
        ReleaseProgramState();
        Switches() = Saved;
        ClearTableFieldCache();
    }

    // Picks the line of the list with that text.
    static void PickLine(QListWidget* list, const char* text)
    {
        // Anything but one exact match fails, but the ASSERT leaves only this helper; the caller
        // goes on with the old selection.
        const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found[0]);
    }

    TempDir Dir;
    TempDir Program;
    DemoFiles Files;
    MapSwitches Saved = Switches();
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
};

TEST_F(DemoQuery, ARowOfAQueryIsFoundOnTheMap)
{
    int shown = 0;
    // The callback takes the place of the user at the form, and the value it returns is the
    // dialog's result.
    Window->OnShowQueryForm = [&](TQueryForm& form) {
        ++shown;
        form.FormActivate();
        Ui::TQueryForm& f = *form.ui;
        // The table is chosen first because the field names picked below are those of this table.
        f.cbDBaseList->setCurrentIndex(f.cbDBaseList->findText("Участки", Qt::MatchExactly));
        EXPECT_EQ(form.Query()->ConditionCount(), 0);
        f.QName->setText("участок 12");
        PickLine(f.lbDBPole, "NUMBER");
        form.sbAddPoleClick();
        PickLine(f.lbDBPole, "OWNER");
        form.sbAddPoleClick();
        // Row 0 is NUMBER, the field added first, so the value 12 filters by number. OWNER gets no
        // value and only adds a column, which is why two conditions lead to one row of two cells.
        f.lbQPole->setCurrentRow(0);
        form.lbQPoleClick();
        f.cbFiltr->click();
        f.edTestStr->setText("12");
        return int(QDialog::Accepted);
    };
    Window->acDataQuery->trigger();
    ASSERT_EQ(shown, 1);
    for (const RecordingUi::Message& m : Ui.Messages)
        ADD_FAILURE() << m.Text;

    // The map holds the query the builder made.
    auto* query = dynamic_cast<TQStruct*>(Window->Map()->Query());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->Name(), "участок 12");
    ASSERT_EQ(query->ConditionCount(), 2);
    EXPECT_EQ(query->GetCondition(0)->Value(), "12");

    TQueryView& view = Window->QueryView();
    EXPECT_TRUE(view.isVisible());
    ASSERT_NE(view.Data(), nullptr);
    ASSERT_EQ(view.Data()->RowCount(), 1);
    const TQVRecord& row = view.Data()->Rows()[0];
    // The record number is also the parcel's object code, which the find on the map relies on
    // below.
    EXPECT_EQ(row.RecNo, 12);
    ASSERT_EQ(row.Cells.size(), 2u);
    EXPECT_EQ(row.Cells[0], "12");
    EXPECT_EQ(row.Cells[1], "Кузнецова Е.Н.");

    // The find works from the grid's current row, so a cell of it is made current first.
    view.Grid()->setCurrentIndex(view.Model()->index(0, 1));
    view.FindOnMap();
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->EditObj()->GetObjectCode(), 12);
    for (const RecordingUi::Message& m : Ui.Messages)
        ADD_FAILURE() << m.Text;
    view.close();
}

// Pointers are compared, not contents, to show that the map holds the very query the builder
// edited and not a copy.
TEST_F(DemoQuery, TheMapKeepsItsQueryWhateverTheBuildersResult)
{
    TQStruct* first = nullptr;
    Window->OnShowQueryForm = [&](TQueryForm& form) {
        form.FormActivate();
        first = form.Query();
        // Typed without OK, yet the name must be in the query afterwards: the builder writes into
        // the map's query directly.
        form.ui->QName->setText("отменённый");
        return int(QDialog::Rejected);
    };
    Window->acDataQuery->trigger();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Window->Map()->Query(), first);
    EXPECT_EQ(first->Name(), "отменённый");
    EXPECT_FALSE(Window->QueryView().isVisible()) << "a cancelled builder runs nothing";

    // The next use of the command gets the same query.
    TQStruct* second = nullptr;
    // Replaces the first callback. The query is fetched before the form is activated, and the form
    // must then show the name left by the rejected use.
    Window->OnShowQueryForm = [&](TQueryForm& form) {
        second = form.Query();
        form.FormActivate();
        EXPECT_EQ(form.ui->QName->text().toStdString(), "отменённый");
        return int(QDialog::Rejected);
    };
    Window->acDataQuery->trigger();
    EXPECT_EQ(second, first);
    EXPECT_EQ(Window->Map()->Query(), first);
}

} // namespace
