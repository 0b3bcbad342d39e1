/*
 * Drives the coordinate table window through its widgets and click handlers and checks what
 * becomes of the edited object, the labels, the history and the clipboards. Bind fills the
 * fixture's object and lends it to the window; a test then acts on the grid or a button and reads
 * the result from the object or the grid model. The object is edited in place, so grid changes
 * need no extra step to reach it. The command history and the print handler live outside the
 * window and are reset in the fixture.
 */
#include "tools/coordinates/TTableKoord.h"

#include "foundation/survey/TGeoObj.h"
#include "mapmodel/store/TEditObj.h"
#include "tests/support/TestSupport.h"
#include "tools/coordinates/KoordCommands.h"
#include "tools/coordinates/KoordLists.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class TTableKoordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives a window, and the history tests count its entries from zero.
        KoordCommandList.Clear();
        Clip.ResetForKind(EDIT_LINE);
        TableKoordServices s;
        s.PointsClipboard = &Clip;
        // Captures the fixture itself, so the window must go before the fixture does; TearDown
        // sees to that.
        s.SelectVertex = [this](int i) { Selected.push_back(i); };
        s.KrdField1 = [] { return std::string(); };
        Window = std::make_unique<TTableKoord>(std::move(s));
    }
    void TearDown() override
    {
        Window.reset();
        // The print test installs a handler that refers to its own local variables, which are gone
        // by now; a later print would write through dead references.
        SetKrdPrintHandler(nullptr);
        KoordCommandList.Clear();
    }
    // `current` is a zero-based vertex index, or -1 for none. It is set after the points it refers
    // to, and the window gets the object last, when it is complete.
    TEditObj& Bind(uint8_t kind, const std::vector<std::pair<double, double>>& points, int current)
    {
        Obj.ResetForKind(kind);
        for (auto [x, y] : points)
            Obj.AddPoint(x, y);
        Obj.SetCurrent(current);
        Window->SetEditObj(&Obj);
        return Obj;
    }
    QAbstractItemModel& Grid() { return *Window->sgKoord->model(); }
    // Column 1 is X, 2 is Y, 3 the length or radius and 4 the direction.
    std::string GridText(int gridRow, int col)
    {
        return Grid().data(Grid().index(gridRow, col)).toString().toStdString();
    }
    void Run(const char* line)
    {
        Window->edCommand->setCurrentText(QString::fromUtf8(line));
        Window->brRunClick();
    }

    RecordingUi Ui;
    TEditObj Clip;
    TEditObj Obj;
    std::vector<int> Selected;
    std::unique_ptr<TTableKoord> Window;
};

TEST_F(TTableKoordTest, ShowsTheObjectAndItsMetricsByKind)
{
    // The perimeter of this square counts the closing side from vertex 3 back to vertex 0, giving
    // 40. The label is one-based, so current vertex 2 shows as "3".
    Bind(EDIT_CONTOUR, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2);
    EXPECT_EQ(Window->GetColumnMode(), KOORD_MODE_LENGTH);
    EXPECT_EQ(Grid().rowCount(), 4);
    EXPECT_EQ(GridText(1, 3), "10.00");
    EXPECT_EQ(Window->lbCurNom->text(), "3");
    EXPECT_EQ(Window->lbCountPoint->text(), "4");
    EXPECT_FALSE(Window->lbSquare->isHidden());
    EXPECT_EQ(Window->Label15->text(), "Периметр:");
    EXPECT_EQ(Window->lbPerim->text(), "40.00");
    EXPECT_EQ(Window->sgKoord->currentIndex().row(), 2);

    // An open line is measured one way only: (0,0) to (3,4) is 5. Without a current vertex the
    // label holds blanks, not a number.
    Bind(EDIT_LINE, {{0, 0}, {3, 4}}, -1);
    EXPECT_TRUE(Window->lbSquare->isHidden());
    EXPECT_EQ(Window->Label15->text(), "Длина:");
    EXPECT_EQ(Window->lbPerim->text(), "5.00");
    EXPECT_EQ(Window->lbCurNom->text(), "    ");

    // The radius mode shows column 3 as radii and hides the direction.
    Window->sbRadius->click();
    EXPECT_EQ(Window->GetColumnMode(), KOORD_MODE_RADIUS);
    EXPECT_EQ(Grid().headerData(3, Qt::Horizontal).toString(), " Радиус");
    EXPECT_TRUE(Window->sgKoord->isColumnHidden(4));
    EXPECT_FALSE(Window->sgKoord->isColumnHidden(3));
    Window->sbKoord->click();
    EXPECT_TRUE(Window->sgKoord->isColumnHidden(3));
}

TEST_F(TTableKoordTest, ACommittedCellChangesTheObject)
{
    Bind(EDIT_CONTOUR, {{0, 0}, {10, 0}, {10, 10}}, 0);
    EXPECT_TRUE(Grid().flags(Grid().index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(Grid().flags(Grid().index(0, 0)) & Qt::ItemIsEditable);
    Grid().setData(Grid().index(1, 1), "20", Qt::EditRole);
    EXPECT_DOUBLE_EQ(Obj.GetX(1), 20);
    // A row shows the side that leaves its vertex: (0,0) to (20,0) is 20, while the side arriving
    // from (10,10) would be 14.14.
    EXPECT_EQ(GridText(0, 3), "20.00");
    // A decimal comma in a cell is not read as 12.5, unlike in pasted text, where "3,25" gives
    // 3.25.
    Grid().setData(Grid().index(1, 2), "12,5", Qt::EditRole);
    EXPECT_DOUBLE_EQ(Obj.GetY(1), 0);
    EXPECT_EQ(GridText(1, 2), "0.00");
}

TEST_F(TTableKoordTest, DeleteTakesTheSelectedRows)
{
    Bind(EDIT_CONTOUR, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0);
    QItemSelectionModel* selection = Window->sgKoord->selectionModel();
    selection->select(QItemSelection(Grid().index(0, 1), Grid().index(2, 2)), QItemSelectionModel::ClearAndSelect);
    Window->miDelPointClick();
    ASSERT_EQ(Obj.Count(), 2);
    EXPECT_DOUBLE_EQ(Obj.GetX(0), 3);
    // Vertices 0 to 2 are gone, and the current one is now the last of the two left.
    EXPECT_EQ(Obj.Current(), 1);
    EXPECT_EQ(Grid().rowCount(), 2);
}

TEST_F(TTableKoordTest, RememberAndPasteGoThroughThePointsClipboard)
{
    Bind(EDIT_LINE, {{1, 1}, {2, 2}, {3, 3}}, 2);
    QItemSelectionModel* selection = Window->sgKoord->selectionModel();
    // One selected cell is not enough to copy; the points clipboard fills only once the selection
    // spans two rows.
    selection->select(QItemSelection(Grid().index(0, 1), Grid().index(0, 1)), QItemSelectionModel::ClearAndSelect);
    Window->miCopyClick();
    EXPECT_EQ(Clip.Count(), 0);
    selection->select(QItemSelection(Grid().index(0, 1), Grid().index(1, 2)), QItemSelectionModel::ClearAndSelect);
    Window->miCopyClick();
    ASSERT_EQ(Clip.Count(), 2);
    // The copied (1,1), (2,2) go in reversed behind vertex 2, so index 3 gets X 2 and index 4 gets
    // X 1.
    Window->miPasteInvertClick();
    ASSERT_EQ(Obj.Count(), 5);
    EXPECT_DOUBLE_EQ(Obj.GetX(3), 2);
    EXPECT_DOUBLE_EQ(Obj.GetX(4), 1);
    EXPECT_EQ(Grid().rowCount(), 5);
}

TEST_F(TTableKoordTest, RunLaysTheTraverseAndKeepsTheHistory)
{
    Bind(EDIT_LINE, {{0, 0}, {10, 0}}, 0);
    // Each pair is a direction in degrees and a distance, with 90 pointing along Y: from vertex 0
    // the path runs to (0,10), then 180 takes it to (-10,10). The old vertex at (10,0) is
    // replaced, so three vertices result, not four.
    Run("  u90 10 u180 10 ");
    ASSERT_EQ(Obj.Count(), 3);
    EXPECT_NEAR(Obj.GetX(1), 0, 1e-9);
    EXPECT_NEAR(Obj.GetY(1), 10, 1e-9);
    EXPECT_NEAR(Obj.GetX(2), -10, 1e-9);
    EXPECT_NEAR(Obj.GetY(2), 10, 1e-9);
    EXPECT_EQ(Grid().rowCount(), 3);
    ASSERT_EQ(Window->edCommand->count(), 1);
    EXPECT_EQ(Window->edCommand->itemText(0), "u90 10 u180 10");

    // A line with an error enters the history and changes nothing.
    Run("u90 q");
    EXPECT_EQ(Obj.Count(), 3);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_NE(Ui.Messages[0].Text.find("Cимвол q не допустим!"), std::string::npos);
    EXPECT_EQ(Window->edCommand->count(), 2);
    EXPECT_EQ(Window->edCommand->itemText(0), "u90 q");
}

TEST_F(TTableKoordTest, RunWithoutAStartVertexOnlyEntersTheHistory)
{
    // No object is bound for this run, and the next two have one without vertices, so none has a
    // place to start from.
    Run("u90 10");
    Bind(EDIT_LINE, {}, -1);
    Run("10 x");
    Run("#");
    EXPECT_EQ(Obj.Count(), 0);
    EXPECT_EQ(KoordCommandList.Count(), 3);
    // Only the line that does not parse says so.
    ASSERT_EQ(Ui.Messages.size(), 1u);
}

TEST_F(TTableKoordTest, PasteWithoutAnObjectMakesOneTheWindowOwns)
{
    // The lines mix tab and blank, point and comma; the line end after the last pair adds no third
    // vertex.
    QGuiApplication::clipboard()->setText("1.5\t2\r\n3,25 4\r\n");
    Window->sbPasteClick();
    TEditObj* obj = Window->EditObj();
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->Count(), 2);
    EXPECT_DOUBLE_EQ(obj->GetX(1), 3.25);
    EXPECT_EQ(Grid().rowCount(), 2);
    EXPECT_EQ(GridText(0, 1), "1.50");
}

TEST_F(TTableKoordTest, PrintHandsTheVerticesToTheInstalledPrint)
{
    Bind(EDIT_LINE, {{1, 2}, {3, 4}, {5, 6}}, 0);
    int printed = -1;
    double lastX = 0;
    SetKrdPrintHandler([&](std::vector<std::unique_ptr<TGeoObj>>& list, TMapObj*) {
        // A failed assertion here leaves only the lambda; `printed` then stays -1 and the check
        // after the click fails as well.
        ASSERT_EQ(list.size(), 1u);
        printed = list[0]->Count();
        lastX = list[0]->GetX(printed - 1);
    });
    Window->sbPrintClick();
    EXPECT_EQ(printed, 3);
    EXPECT_DOUBLE_EQ(lastX, 5);
}

TEST_F(TTableKoordTest, ClipboardExportsNeedVertices)
{
    QGuiApplication::clipboard()->setText("before");
    Bind(EDIT_LINE, {}, -1);
    Window->sbTextToClipClick();
    Window->sbClipExcelClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    Bind(EDIT_LINE, {{1, 2}, {3, 4}}, 0);
    Window->sbClipExcelClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), KrdSpreadsheetText(Obj));
    Window->sbTextToClipClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), KrdCatalogueClipText(Obj));
}

// Keys as the grid gets them: typed text goes into a cell editor that
// refuses letters, Enter commits and moves on, the arrows add and drop the
// new row.
TEST_F(TTableKoordTest, KeysEditCellsAndRows)
{
    Bind(EDIT_LINE, {{1, 1}, {2, 2}}, 0);
    Window->show();
    QApplication::setActiveWindow(Window.get());
    QTableView& view = *Window->sgKoord;
    view.setFocus();
    auto press = [](QWidget* target, int key, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        // Closed editors go as the event loop would let them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Looked up anew each time because a commit closes the editor. One still awaiting deletion
    // would be found too, hence the flush in `press`.
    auto editor = [&] { return view.findChild<QLineEdit*>(); };
    view.setCurrentIndex(Grid().index(0, 1));
    press(&view, Qt::Key_7, "7");
    ASSERT_NE(editor(), nullptr);
    press(editor(), Qt::Key_X, "x");
    press(editor(), Qt::Key_Comma, ",");
    press(editor(), Qt::Key_5, "5");
    EXPECT_EQ(editor()->text(), "7,5");
    // The key filter lets the comma through, but the value is committed with a point; setText does
    // not pass through the filter.
    editor()->setText("7.5");
    press(editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Obj.GetX(0), 7.5);
    // On to Y of the same row, editing again.
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(view.currentIndex().column(), 2);
    ASSERT_NE(editor(), nullptr);
    editor()->setText("9");
    press(editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Obj.GetY(0), 9);
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_EQ(view.currentIndex().column(), 1);

    // Enter from Y of the last row adds a new row and goes there.
    ASSERT_NE(editor(), nullptr);
    press(editor(), Qt::Key_Tab);
    QApplication::processEvents();
    view.setCurrentIndex(Grid().index(1, 2));
    press(&view, Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    editor()->setText("4");
    press(editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Obj.GetY(1), 4);
    EXPECT_EQ(Grid().rowCount(), 3);
    EXPECT_EQ(view.currentIndex().row(), 2);
    ASSERT_NE(editor(), nullptr);
    editor()->setText("6");
    press(editor(), Qt::Key_Return);
    ASSERT_EQ(Obj.Count(), 3);
    EXPECT_DOUBLE_EQ(Obj.GetX(2), 6);
    // X alone is enough to make the new row a vertex; the Y not yet typed reads 0.
    EXPECT_DOUBLE_EQ(Obj.GetY(2), 0);
    QApplication::processEvents();

    // Up on a blank last row drops it; Down on a filled last row adds one.
    view.setFocus();
    view.setCurrentIndex(Grid().index(2, 1));
    press(&view, Qt::Key_Down);
    EXPECT_EQ(Grid().rowCount(), 4);
    view.setCurrentIndex(Grid().index(3, 1));
    press(&view, Qt::Key_Up);
    EXPECT_EQ(Grid().rowCount(), 3);
    // The blank row came and went without leaving a vertex behind.
    EXPECT_EQ(Obj.Count(), 3);
}

} // namespace
