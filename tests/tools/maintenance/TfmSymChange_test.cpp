// "Замена знаков" on the sign layer of the demo map, loaded through the real
// main window: the grid of the three signs with their style names, the sign
// picker, the angle edit and its buttons, and OK and Cancel against the
// layer's store; a user who may not edit is refused.

#include "tools/maintenance/TfmSymChange.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TTalvLayer.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"
#include "tools/styleeditor/TStyleSelect.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t WELL = 501;
constexpr int32_t TREE = 502;
constexpr int32_t STATION = 503;

// Each test gets its own demo map and main window, with the form already set on the sign layer.
// Form was given a layer found in the window's map, so the two must be taken down in that order.
// Tests that must leave the store alone compare the data file with the bytes in Before.
class DemoSymChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        Files = WriteDemoMap(Dir.File("demo"));
        Window = WindowOnMapFile(Dir.File("vorlan"), Dir.File("users.bin"), Files.Map, 1);
        Signs = dynamic_cast<TSymLayer*>(Window->Map()->FindByName("Условные знаки"));
        // A failure here ends SetUp, and gtest then skips the test body but still runs TearDown,
        // with Form empty. No test therefore works on a null Signs.
        ASSERT_NE(Signs, nullptr);
        Form = std::make_unique<TfmSymChange>();
        Form->SetLayer(Signs);
        DataFile = Signs->Store()->DataFileName();
        // Read after SetLayer, so the snapshot is the state the form starts from, and a later
        // difference comes from what the test did.
        Before = ReadFileBytes(DataFile);
    }
    void TearDown() override
    {
        // The form goes before the window because its layer stands in the window's map; the
        // program state is released last, when neither of them is left.
        Form.reset();
        Window.reset();
        ReleaseProgramState();
    }

    // (sign number, angle) of every sign of the store, in store order.
    std::vector<std::pair<int32_t, double>> StoredSigns()
    {
        std::vector<std::pair<int32_t, double>> out;
        TTalvLayer& store = *Signs->Store();
        // The data stays open for the whole walk, since every record is read through the store,
        // and is closed again so that the form's own work starts from a closed store.
        store.SetDataOpen(true);
        for (int b = 0; b < store.Count(); ++b) {
            store.SelectBlock(b);
            for (int32_t r = 0; r < store.CurrentCount(); ++r) {
                RecordImage record = store.ReadSymbolAt(r);
                // Word takes the position as a word index while DoubleAt takes a byte offset,
                // hence the factor 4 on SIGN_ANGLE only.
                out.emplace_back(record.Word(SIGN_NUMBER), record.DoubleAt(SIGN_ANGLE * 4));
            }
        }
        store.SetDataOpen(false);
        return out;
    }

    // The current row decides which sign the double click, the angle edit and the buttons work on.
    void SelectRow(int row) { Form->dgSymTable()->setCurrentCell(row, 1); }

    TempDir Dir;
    RecordingUi Ui;
    DemoFiles Files;
    std::unique_ptr<TMapWindow> Window;
    TSymLayer* Signs = nullptr;
    std::unique_ptr<TfmSymChange> Form;
    std::string DataFile;
    std::string Before;
};

TEST_F(DemoSymChange, TheGridListsTheThreeSignsInOrderOfFirstUseWithTheirStyles)
{
    TfmSymChange& f = *Form;
    EXPECT_EQ(f.windowTitle().toStdString(), "Замена знаков");
    EXPECT_EQ(f.lbLayerName()->text().toStdString(), "Условные знаки");
    EXPECT_EQ(f.lbLayerFile()->text().toStdString(), Signs->GetFileName());
    EXPECT_EQ(f.StyleFile(), Signs->GetStyleFile());
    QTableWidget* grid = f.dgSymTable();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(grid->isEnabled());
    const char* headers[] = {"№", "старый знак", "новый знак", "угол знака"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text().toStdString(), headers[c]);
    EXPECT_EQ(f.CellText(0, 0), "1 ");
    EXPECT_EQ(f.CellText(0, 1), "501 : Колодец");
    // Before any choice the new sign column repeats the old sign.
    EXPECT_EQ(f.CellText(1, 2), "502 : Дерево");
    EXPECT_EQ(f.CellText(2, 1), "503 : Пункт съёмочной сети");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid->rowHeight(r), TfmSymChange::ROW_HEIGHT);

    f.resize(700, 500);
    f.show();
    EXPECT_EQ(grid->columnWidth(0), 45);
    EXPECT_EQ(grid->columnWidth(3), 90);
    // The number and angle columns take 45 + 90 = 135 pixels, but 180 are held back, so the four
    // columns together stay 45 or 46 pixels narrower than the viewport, depending on how the
    // halving rounds.
    EXPECT_EQ(grid->columnWidth(1), (grid->viewport()->width() - 180) / 2);
    EXPECT_EQ(grid->columnWidth(2), grid->columnWidth(1));

    // The preview of a sign draws inside the square left of its text.
    QImage image(300, TfmSymChange::ROW_HEIGHT, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        f.dgSymTableDrawCell(painter, 0, 1, image.rect());
    }
    int inked = 0;
    // x stops at ROW_HEIGHT, so the text to the right of the square cannot pass for a drawn sign.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < TfmSymChange::ROW_HEIGHT; ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 0);
    f.hide();
}

TEST_F(DemoSymChange, ThePickerTheAngleButtonsAndOkRewriteTheStore)
{
    TfmSymChange& f = *Form;
    f.UserLevel = 1;
    TStyleFile* styles = f.StyleFile();
    ASSERT_NE(styles, nullptr);
    // Wells become stations: the picker is offered groups and signs and
    // starts on the well.
    f.ShowDialog = [&](QDialog& dialog) {
        auto* picker = dynamic_cast<TStyleSelect*>(&dialog);
        // The ASSERT macros return nothing and cannot stand in a lambda that returns int, so the
        // null case is left by hand as a rejected dialog.
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->KindSet, 7);
        EXPECT_EQ(picker->Root, &styles->Root());
        EXPECT_EQ(picker->GetStyleCode(), WELL);
        picker->Selected = styles->FindPoint(STATION);
        return int(QDialog::Accepted);
    };
    SelectRow(0);
    f.dgSymTableDblClick();
    EXPECT_EQ(f.Items().Item(0).NewSign, STATION);
    EXPECT_EQ(f.CellText(0, 2), "503 : Пункт съёмочной сети");
    EXPECT_EQ(f.CellText(0, 1), "501 : Колодец");

    // The order matters: each click meets the text of the one before. After "270" the left
    // rotation gives "-90" and the next one "+90", so the rotate buttons replace the text with a
    // signed turn and do not add to the number shown.
    const struct {
        const char* Button;
        const char* Text;
    } buttons[] = {{"sbAngleUp", "0"},         {"sbAngleRight", "90"},    {"sbAngleDown", "180"},
                   {"sbAngleLeft", "270"},     {"sbRotateLeft90", "-90"}, {"sbRotateRight", "+90"},
                   {"sbRotate180", "+180"},    {"sbAngleClear", ""}};
    SelectRow(1);
    for (const auto& b : buttons) {
        QToolButton* button = f.AngleButton(b.Button);
        ASSERT_NE(button, nullptr) << b.Button;
        button->click();
        EXPECT_EQ(f.edSymAngle()->text().toStdString(), b.Text);
        EXPECT_EQ(f.CellText(1, 3), b.Text);
    }
    EXPECT_EQ(f.AngleButton("sbRotate180")->toolTip().toStdString(), "перевернуть");
    f.edSymAngle()->setText("abc");
    EXPECT_TRUE(f.CellRed(1, 3));
    // Another row current: the edit keeps its text and the row its own.
    SelectRow(2);
    EXPECT_EQ(f.edSymAngle()->text().toStdString(), "abc");
    // The click writes to row 2 only: its "90" is readable and not red, while row 1 keeps "abc" up
    // to OK.
    f.AngleButton("sbAngleRight")->click();
    EXPECT_EQ(f.CellText(1, 3), "abc");
    EXPECT_FALSE(f.CellRed(2, 3));

    const auto before = StoredSigns();
    TestProgress progress;
    {
        TestProgressScope scope(progress);
        f.btOkClick();
    }
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(progress.Caption, "Замена знаков");
    EXPECT_EQ(progress.Text, "Слой Условные знаки");
    EXPECT_EQ(f.RewrittenLayers(), std::vector<TMapLayer*>{Signs});
    const auto after = StoredSigns();
    // The signs are compared index by index, so the rewrite must keep both their number and their
    // order; the size check also keeps after[i] in range.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const int32_t number = before[i].first;
        // Wells become stations and then follow the stations' row.
        if (number == WELL || number == STATION) {
            EXPECT_EQ(after[i].first, STATION);
            // Row 2 holds "90", and the stored angle is a half turn more: 90° + 180° = 270°, or
            // 3π/2.
            EXPECT_DOUBLE_EQ(after[i].second, std::numbers::pi / 2 + std::numbers::pi);
        } else {
            // Trees are the row with "abc": a text that is no angle leaves number and angle
            // exactly as they were.
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

TEST_F(DemoSymChange, CancelAndAUserWhoMayNotEditLeaveTheLayerUntouched)
{
    TfmSymChange& f = *Form;
    // The changes are set in the items directly, past the picker and the edit, so Cancel has
    // pending work to drop.
    f.Items().Item(0).NewSign = TREE;
    f.Items().Item(1).SetAngleText("+90");
    f.btCancel()->click();
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    EXPECT_EQ(ReadFileBytes(DataFile), Before);

    f.UserLevel = 0;
    // The form is shown first so that a refused OK can be told from an accepted one, which would
    // close it.
    f.show();
    f.btOkClick();
    EXPECT_TRUE(f.isVisible());
    // back() on an empty list is undefined, so the test must stop here if no message came.
    ASSERT_FALSE(Ui.Messages.empty());
    EXPECT_EQ(Ui.Messages.back().Text, "Операция не допустима!");
    EXPECT_TRUE(f.RewrittenLayers().empty());
    EXPECT_EQ(ReadFileBytes(DataFile), Before);
    f.hide();
}

TEST_F(DemoSymChange, ASignWithoutStyleIsShownNotFoundButCanBeReplaced)
{
    TfmSymChange& f = *Form;
    f.Items().StyleFile = f.StyleFile();
    // The reference is used again after RebuildGrid, so the rebuild has to leave the items where
    // they are.
    TSymChangeItem& unknown = f.Items().FindOrAdd(999);
    f.RebuildGrid();
    EXPECT_EQ(f.dgSymTable()->rowCount(), 4);
    EXPECT_EQ(f.CellText(3, 1), "999 : символ не найден!");
    unknown.NewSign = WELL;
    unknown.NewStyle = f.StyleFile()->FindPoint(WELL);
    // The grid is not rebuilt after the change: CellText takes its text from the item as it stands
    // now.
    EXPECT_EQ(f.CellText(3, 2), "501 : Колодец");

    // A form without a layer: one empty row, the grid disabled.
    TfmSymChange empty;
    EXPECT_EQ(empty.dgSymTable()->rowCount(), 1);
    EXPECT_FALSE(empty.dgSymTable()->isEnabled());
    EXPECT_EQ(empty.CellText(0, 1), "");
    empty.btOkClick();
    EXPECT_TRUE(empty.RewrittenLayers().empty());
}

} // namespace
