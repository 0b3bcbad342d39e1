/*
 * Checks the form that lists a sign layer's objects in a table. The fixture creates a layer in a
 * temporary folder; tests add signs through its store, hand the layer to the form with SetSymLayer
 * and call FormActivate, which copies the signs into the model. A sign added later stays invisible
 * until the next activation, so the order of these calls decides what a test sees.
 */
#include "tools/objecttools/TfmSymKoord.h"

#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/store/TTalvLayer.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

Row DisplayRow(const SymKoordModel& model, int r)
{
    Row row;
    for (int c = 0; c < model.columnCount(); ++c)
        row.push_back(model.data(model.index(r, c), Qt::DisplayRole).toString().toStdString());
    return row;
}

// Starts at column 1 because the row number cannot be edited, so element 0 here is X, while in
// DisplayRow it is the number.
Row EditRow(const SymKoordModel& model, int r)
{
    Row row;
    for (int c = 1; c < model.columnCount(); ++c)
        row.push_back(model.data(model.index(r, c), Qt::EditRole).toString().toStdString());
    return row;
}

class SymCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        Layer = std::make_unique<TSymLayer>(nullptr);
        Layer->SetName("Знаки");
        Layer->SetFileName(Dir.File("signs.&qz"));
        Layer->CreateFile();
    }
    void AddSign(int32_t x, int32_t y, int32_t number, int32_t code)
    {
        // The sign takes its number before its code, but the table shows the code first: number
        // 501 with code 17 reads "17", "501".
        TAMObject sign = MakeSign(x, y, 0, number, code);
        ASSERT_TRUE(Layer->Store()->AddObject(sign, false));
    }

    // Destruction runs in reverse order: the form goes before the layer whose raw pointer it was
    // given, and the folder with the layer's files goes last.
    TempDir Dir;
    std::unique_ptr<TSymLayer> Layer;
    TfmSymKoord Form;
};

TEST_F(SymCatalogue, ListsTheSignsWithTheirCoordinatesAndCodes)
{
    // Stored coordinates are whole hundredths: 123456750 becomes 1 234 567.50.
    AddSign(123456750, 765432101, 501, 17);
    // The minus must survive when the whole part is zero: -5 gives -0.05.
    AddSign(-5, 0, 2, 0);
    Form.SetSymLayer(Layer.get());
    Form.FormActivate();
    const SymKoordModel& model = Form.Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(DisplayRow(model, 0), (Row{"1", "1 234 567.50", "7 654 321.01", "17", "501"}));
    EXPECT_EQ(DisplayRow(model, 1), (Row{"2", "-0.05", "0.00", "0", "2"}));
    // The editor starts from the plain value, and what it commits is lost.
    EXPECT_EQ(EditRow(model, 0), (Row{"1234567.50", "7654321.01", "17", "501"}));
    // The cell counts as editable, yet setData refuses the value and the row keeps its text.
    EXPECT_FALSE(Form.Model().setData(model.index(0, 1), "5", Qt::EditRole));
    EXPECT_EQ(DisplayRow(model, 0)[1], "1 234 567.50");
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);

    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignTop));
    std::vector<std::string> headers;
    for (int c = 0; c < model.columnCount(); ++c) {
        headers.push_back(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        EXPECT_TRUE(model.headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"№", "X, м", "Y, м", "код БД", "символ"}));
    std::vector<int> widths;
    for (int c = 0; c < 5; ++c)
        widths.push_back(Form.dgSymKoord->columnWidth(c));
    EXPECT_EQ(widths, (std::vector<int>{25, 100, 100, 80, 80}));
}

TEST_F(SymCatalogue, EveryActivationReadsTheLayerAgain)
{
    // Not set yet: the grid stays as it is.
    AddSign(100, 200, 1, 0);
    Form.FormActivate();
    EXPECT_EQ(Form.Model().rowCount(), 0);

    Form.SetSymLayer(Layer.get());
    Form.FormActivate();
    EXPECT_EQ(Form.Model().rowCount(), 1);
    AddSign(300, 400, 2, 0);
    EXPECT_EQ(Form.Model().rowCount(), 1);
    Form.FormActivate();
    ASSERT_EQ(Form.Model().rowCount(), 2);
    EXPECT_EQ(DisplayRow(Form.Model(), 1)[1], "3.00");

    // Without a layer, activation leaves the two rows read before instead of clearing them.
    Form.SetSymLayer(nullptr);
    Form.FormActivate();
    EXPECT_EQ(Form.Model().rowCount(), 2);
}

TEST_F(SymCatalogue, AnEmptyOrUnreadableLayerShowsTheHeaderOnly)
{
    Form.SetSymLayer(Layer.get());
    Form.show();
    EXPECT_EQ(Form.Model().rowCount(), 0);
    EXPECT_FALSE(Form.dgSymKoord->horizontalHeader()->isHidden());

    AddSign(100, 200, 1, 0);
    Form.FormActivate();
    ASSERT_EQ(Form.Model().rowCount(), 1);
    // The store's files gone: nothing to list, not the signs read before.
    std::string directory = Layer->Store()->DirectoryFileName();
    Layer->Close();
    std::remove(directory.c_str());
    Form.FormActivate();
    EXPECT_EQ(Form.Model().rowCount(), 0);
}

} // namespace
