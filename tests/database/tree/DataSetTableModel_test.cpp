// The table model over a dataset, its navigator and a grid bound to both.

#include "database/tree/DataSetTableModel.h"

#include "platform/db/DataSource.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Six streets in a dBASE table, more than one screen of a small grid.
class StreetTable : public ::testing::Test {
protected:
    // Record n holds code n * 10 and the name "Улица n", so a cell tells which record it came
    // from. The final First puts each test on record 1.
    void SetUp() override
    {
        CreateTable(dir.File("streets.dbf"), {{"KOD", FieldKind::Integer, 6, 0}, {"NAME", FieldKind::String, 30, 0}});
        data.SetTableName(dir.File("streets.dbf"));
        data.Open();
        for (int i = 1; i <= 6; ++i) {
            data.Append();
            data.Fields(0).SetAsInteger(i * 10);
            data.Fields(1).SetAsText("Улица " + std::to_string(i));
            data.Post();
        }
        data.First();
    }

    // Reads what a view would show, through the same role, without needing a view.
    QString Cell(const DataSetTableModel& model, int row, int column)
    {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }

    // The source points to data and is declared after it, so it is destroyed first.
    TempDir dir;
    TableDataSet data;
    DataSource source{&data};
};

TEST_F(StreetTable, RowsAreReadWithoutMovingTheCurrentRecord)
{
    DataSetTableModel model;
    model.SetDataSource(&source);
    // Records count from 1 and model rows from 0: record 3 is row 2, which CurrentRow must give
    // below.
    data.MoveTo(3);
    int moves = 0;
    // Adds 1 for a move of the record and 0 for other notices. Reading cells of other rows must
    // not produce a move, or bound controls would jump while a grid paints.
    const int listener = source.Subscribe([&](const DataChangeNotice& notice) {
        moves += notice.Reason == DataChangeReason::RecordMoved;
    });
    ASSERT_EQ(model.rowCount(), 6);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("NAME"));
    EXPECT_EQ(Cell(model, 0, 1), QString::fromUtf8("Улица 1"));
    EXPECT_EQ(Cell(model, 5, 0), QString("60"));
    EXPECT_EQ(Cell(model, 2, 1), QString::fromUtf8("Улица 3"));
    EXPECT_EQ(data.RecNo(), 3);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(model.CurrentRow(), 2);
    // The column is NAME, so the match does not depend on case.
    EXPECT_EQ(model.ColumnOfField("name"), 1);
    EXPECT_EQ(model.ColumnOfField("none"), -1);
    // The listener refers to a local variable and has to go before that variable does.
    source.Unsubscribe(listener);
}

TEST_F(StreetTable, TheCurrentRowShowsTheEditBufferAndOtherRowsWaitForThePost)
{
    DataSetTableModel model;
    model.SetDataSource(&source);
    // Record 2 is model row 1, the row whose unsaved text is checked next.
    data.MoveTo(2);
    data.Edit();
    data.Fields(1).SetAsText("Новая");
    EXPECT_EQ(Cell(model, 1, 1), QString::fromUtf8("Новая"));
    // No walk in the edit state: the edit is neither posted nor lost.
    Cell(model, 4, 1);
    EXPECT_EQ(data.State(), DataSetState::Edit);
    data.Post();
    // Leaving the record makes row 1 an ordinary row, so its text now has to come from the table
    // and not from the edit buffer.
    data.First();
    EXPECT_EQ(Cell(model, 1, 1), QString::fromUtf8("Новая"));
    data.Append();
    data.Fields(0).SetAsInteger(70);
    data.Post();
    EXPECT_EQ(model.rowCount(), 7);
    data.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(StreetTable, TheGridAndTheDataSetFollowEachOther)
{
    DataSetTableModel model;
    model.SetDataSource(&source);
    QTableView view;
    BindTableView(view, model);
    EXPECT_EQ(view.currentIndex().row(), 0);
    data.MoveTo(4);
    EXPECT_EQ(view.currentIndex().row(), 3);
    // The other direction: row 5 chosen in the grid moves the dataset to record 6, and the notice
    // that follows must leave the grid on that row.
    view.setCurrentIndex(model.index(5, 1));
    EXPECT_EQ(data.RecNo(), 6);
    EXPECT_EQ(view.currentIndex().row(), 5);
}

TEST_F(StreetTable, TheNavigatorMovesAndEnablesItsButtonsByPosition)
{
    DataSetNavigator navigator;
    navigator.SetDataSource(&source);
    auto enabled = [&](DataSetNavigator::Button button) { return navigator.GetButton(button)->isEnabled(); };
    EXPECT_FALSE(enabled(DataSetNavigator::nbFirst));
    EXPECT_FALSE(enabled(DataSetNavigator::nbPrior));
    EXPECT_TRUE(enabled(DataSetNavigator::nbNext));
    navigator.GetButton(DataSetNavigator::nbLast)->click();
    EXPECT_EQ(data.RecNo(), 6);
    // Next goes off on reaching record 6 of 6 and does not wait for a failed step past the end.
    EXPECT_FALSE(enabled(DataSetNavigator::nbNext));
    EXPECT_TRUE(enabled(DataSetNavigator::nbPrior));
    navigator.GetButton(DataSetNavigator::nbPrior)->click();
    EXPECT_EQ(data.RecNo(), 5);
    // A move made outside the navigator has to update its buttons too.
    data.First();
    EXPECT_FALSE(enabled(DataSetNavigator::nbFirst));
    data.Close();
    for (int b = 0; b < DataSetNavigator::ButtonCount; ++b)
        EXPECT_FALSE(enabled(DataSetNavigator::Button(b)));
}

} // namespace
