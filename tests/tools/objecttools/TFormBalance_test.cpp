/*
 * Drives the area balance window through its own buttons and checks the table, the labels, the
 * preview picture, the zoom and the saved report. The fixture builds a small map and hands the map
 * and a contour to the form; a test then calls Calculate and reads the widgets. Questions and
 * messages go through a recording interface, whose answers have to be queued before the click that
 * asks. The units are shared by all windows, so the fixture sets them back around each test.
 */
#include "tools/objecttools/TFormBalance.h"

#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Exception.h"
#include "tests/support/PythonTool.h"
#include "tests/tools/objecttools/BalanceTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Table = std::vector<std::pair<std::string, std::string>>;

Table TableOf(const TFormBalance& form)
{
    // Both cells of a row must exist, as their items are used unchecked. The leading spaces stay
    // in the text, so comparisons also cover the indent of three spaces per level.
    Table rows;
    for (int r = 0; r < form.sgBalance->rowCount(); ++r)
        rows.emplace_back(form.sgBalance->item(r, 0)->text().toStdString(),
                          form.sgBalance->item(r, 1)->text().toStdString());
    return rows;
}

// Pixels of the preview of exactly this colour.
int Count(const QImage& image, QRgb colour)
{
    // Only exact matches count: a blended shade at the edge of a line is left out.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// One group of parcels (four 50 × 50) and houses, the contour across them.
class FormBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        BalanceUnits() = BALANCE_HECTARES;
        TMapGroup* cadastre = M.AddGroup(M.Map(), "Кадастр");
        Parcels = M.AddLayer(*cadastre, "Участки");
        Houses = M.AddLayer(*cadastre, "Здания");
        for (double s : {0.0, 50.0})
            for (double w : {0.0, 50.0})
                M.Store(*Parcels, Rect(s, w, s + 50, w + 50));
        // 10 × 20 m, or 0.02 ha, lying wholly inside both a parcel and the contour below.
        M.Store(*Houses, Rect(10, 10, 20, 30));
        // 60 × 40 m, or 0.24 ha, across two parcels: 45 × 40 m of one and 15 × 40 m of the other.
        Obj = Contour(Rect(5, 5, 65, 45));
        Form.SetMap(&M.Map());
        Form.SetContour(Obj.get());
        Form.show();
    }
    // Form is a member, so it is constructed before SetUp runs; resetting here lets the next
    // test's form start from hectares as well.
    void TearDown() override { BalanceUnits() = BALANCE_HECTARES; }

    RecordingUi Ui;
    // Members are destroyed in reverse order, so the form goes before the contour and the map
    // whose pointers it was given. Keep Form declared last.
    BalanceMap M;
    TCADPolyLayer* Parcels = nullptr;
    TCADPolyLayer* Houses = nullptr;
    std::unique_ptr<TEditObj> Obj;
    TFormBalance Form;
};

TEST_F(FormBalance, CalculationShowsTheTableTheAreasAndThePicture)
{
    Form.Calculate();
    // Layers are summed independently: the house area counts once as parcel and once as house, so
    // the total of 0.26 ha exceeds the contour's own 0.24 ha.
    EXPECT_EQ(TableOf(Form), (Table{{"Карта баланса", "0.2600"},
                                    {"   Кадастр", "0.2600"},
                                    {"      Участки", "0.2400"},
                                    {"      Здания", "0.0200"}}));
    EXPECT_EQ(Form.lbObjSquare->text().toStdString(), "0.2400  га");
    EXPECT_EQ(Form.lbMapSquare->text().toStdString(), "0.2600  га");
    // The result state.
    EXPECT_TRUE(Form.pbAll->isHidden());
    EXPECT_TRUE(Form.lbLayerName->isHidden());
    EXPECT_TRUE(Form.btExit->isVisible());
    EXPECT_TRUE(Form.sbAdjustBalance->isVisible());
    EXPECT_TRUE(Form.rbGa->isChecked());
    EXPECT_TRUE(Ui.Messages.empty());

    // The contour in red, the pieces drawn over it in blue: where the
    // contour leaves the parcels it stays red.
    Obj = Contour(Rect(80, 80, 140, 140));
    // Assigning Obj destroyed the previous contour, so the form needs the new pointer before it
    // calculates again.
    Form.SetContour(Obj.get());
    Form.Calculate();
    ASSERT_EQ(Form.Preview().size(), QSize(918, 1260));
    int red = Count(Form.Preview(), qRgb(255, 0, 0)), blue = Count(Form.Preview(), qRgb(0, 0, 255));
    EXPECT_GT(red, 2000);
    EXPECT_GT(blue, 2000);
    // Only the corner from 80 to 100 on both axes lies on a parcel: 20 × 20 m, or 0.04 ha.
    EXPECT_EQ(TableOf(Form)[2].second, "0.0400");
}

TEST_F(FormBalance, SquareMetresRewriteTheTableWithoutIntersectingAgain)
{
    Form.Calculate();
    // An unchanged counter after the click shows that the rows were rewritten from areas already
    // found.
    int64_t intersections = Form.Balance()->Stats().Intersections;
    Form.rbKWM->click();
    EXPECT_EQ(BalanceUnits(), BALANCE_SQUARE_METRES);
    EXPECT_EQ(Form.Balance()->Stats().Intersections, intersections);
    EXPECT_EQ(TableOf(Form)[2], (std::pair<std::string, std::string>{"      Участки", "2400.00"}));
    EXPECT_EQ(Form.lbMapSquare->text().toStdString(), "2600.00  кв.м");
    Form.rbGa->click();
    EXPECT_EQ(TableOf(Form)[2].second, "0.2400");

    // A new window takes the units the last one left.
    BalanceUnits() = BALANCE_SQUARE_METRES;
    TFormBalance other;
    other.show();
    EXPECT_TRUE(other.rbKWM->isChecked());
}

TEST_F(FormBalance, TheResidualIsSpreadOnlyWhenConfirmed)
{
    Houses->SetVisible(false);
    // The contour covers 100 × 100 m, or 1 ha, but the parcels end at 100, so they fill only 60 ×
    // 60 m of it, or 0.36 ha.
    Obj = Contour(Rect(40, 40, 140, 140));
    Form.SetContour(Obj.get());
    Form.Calculate();
    EXPECT_EQ(Form.lbMapSquare->text().toStdString(), "0.3600  га");
    // The answers are used in turn: the first click is refused and must leave the sum alone, the
    // second is accepted.
    Ui.Answers = {DialogResult::Cancel, DialogResult::Ok};
    Form.sbAdjustBalance->click();
    EXPECT_EQ(Form.lbMapSquare->text().toStdString(), "0.3600  га");
    Form.sbAdjustBalance->click();
    EXPECT_EQ(Ui.Questions, (std::vector<std::string>{"Разнести невязку?", "Разнести невязку?"}));
    EXPECT_EQ(Form.lbMapSquare->text(), Form.lbObjSquare->text());
    // The one visible layer takes the whole residual of 0.64 ha.
    EXPECT_EQ(TableOf(Form)[2].second, "1.0000");
}

TEST_F(FormBalance, ZoomStaysWithinItsLimits)
{
    Form.Calculate();
    EXPECT_DOUBLE_EQ(Form.Zoom(), 1.0 / 3);
    // A third of the 918 × 1260 preview.
    EXPECT_EQ(Form.pbView->size(), QSize(306, 420));
    // Ten clicks are more than enough to reach the limit, so the check does not depend on the zoom
    // step.
    for (int i = 0; i < 10; ++i)
        Form.sbZoomIn->click();
    EXPECT_DOUBLE_EQ(Form.Zoom(), 1.5);
    EXPECT_EQ(Form.pbView->size(), QSize(1377, 1890));
    for (int i = 0; i < 10; ++i)
        Form.sbZoomOut->click();
    // The lower limit is 0.333, not the initial 1/3. The sizes agree only through rounding: 918 *
    // 0.333 = 305.69 gives 306. The last check therefore tells a real reset from a stop at the
    // limit.
    EXPECT_DOUBLE_EQ(Form.Zoom(), 0.333);
    EXPECT_EQ(Form.pbView->size(), QSize(306, 420));
    Form.sbZoomIn->click();
    Form.sbAllView->click();
    EXPECT_DOUBLE_EQ(Form.Zoom(), 1.0 / 3);
}

TEST_F(FormBalance, MissingDataIsSaidInPlaceOfTheArea)
{
    // Two vertices enclose no area, which makes the contour unusable for a balance.
    Obj = Contour({{0, 0}, {10, 10}});
    Form.SetContour(Obj.get());
    Form.Calculate();
    EXPECT_EQ(Form.lbObjSquare->text().toStdString(), "Не все данные определены!!!");
    EXPECT_TRUE(Form.btExit->isVisible());
    EXPECT_EQ(Form.sgBalance->rowCount(), 0);
    // An answer is queued although no question is expected, so the check below rests on the
    // recorded questions alone.
    Ui.Answers = {DialogResult::Ok};
    Form.sbAdjustBalance->click();
    EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(FormBalance, ObjectsThatCouldNotBeCountedAreNamedInOneWarning)
{
    BreakFirstRecord(*Houses);
    Form.Calculate();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(Ui.Messages[0].Text, "Баланс неполон: не учтено объектов: 1\nСлои: Здания");
    // The map, the group and the parcels remain; the only house could not be read, so its layer
    // has no row.
    EXPECT_EQ(TableOf(Form).size(), 3u);
}

TEST_F(FormBalance, TheReportReadsBackAsSemicolonSeparatedCp1251)
{
    Form.Calculate();
    // The units are switched first because the report follows the current choice, in its heading
    // as well as its numbers.
    Form.rbKWM->click();
    std::string file = M.Dir.File("balance.txt");
    Form.SaveReport(file);
    // The script prints each line of the report as a list of its fields, so the comparison covers
    // the separators, the encoding and the kept indents together.
    std::string rows = RunPythonTool(std::string(VORLAN_CHECKS_DIR) + "/area_balance_check.py", "report '" + file + "'");
    EXPECT_EQ(rows, "[\"Расчет баланса площадей\"]\n"
                    "[\"Общая площадь контура:2400.00  кв.м\"]\n"
                    "[\"Сумма площадей вложенных контуров:2600.00  кв.м\"]\n"
                    "[]\n"
                    "[\"№\", \"Слой\", \"площадь, кв.м\"]\n"
                    "[\"1\", \"Карта баланса\", \"2600.00\"]\n"
                    "[\"2\", \"   Кадастр\", \"2600.00\"]\n"
                    "[\"3\", \"      Участки\", \"2400.00\"]\n"
                    "[\"4\", \"      Здания\", \"200.00\"]\n");

    // A report that cannot be written raises the error; nothing is left
    // half-written.
    EXPECT_THROW(Form.SaveReport(M.Dir.File("missing/balance.txt")), Exception);
}

} // namespace
