// The sign picker over a small style library: the flat list of signs, the
// code search in both uses, the click, the place kept between uses, a tree
// that changes under the list, and one entry list drawn against a
// reference picture.

#include "tools/styleeditor/TSelSymbol.h"

#include "foundation/styleitems/TPIEllipse.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TStyleFile.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/support/ImageCompare.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A point style "name" of the code; with a variant at 1:1000 drawing a
// filled circle of the radius (mm) unless radius is 0.
std::unique_ptr<TFSPoint> Sign(int32_t code, const char* name, double radius = 1.5, int32_t fill = 0x00A000)
{
    auto style = std::make_unique<TFSPoint>();
    style->SetCod(code);
    style->SetName(name);
    if (radius > 0) {
        auto variant = std::make_unique<TFSSymbol>();
        variant->SetScale(1000);
        auto circle = std::make_unique<TPIEllipse>(variant.get());
        circle->r1 = circle->r2 = radius;
        circle->SetLineColor(0x000000);
        circle->SetFonColor(fill);
        circle->SetLineWidth(0.2);
        circle->SetStat(TPointItem::STAT_FILLED);
        variant->Add(std::move(circle));
        style->Add(std::move(variant));
    }
    return style;
}

std::unique_ptr<TFSGroup> Group(const char* name)
{
    auto group = std::make_unique<TFSGroup>();
    group->SetName(name);
    return group;
}

// Root: group "Сети" {501 "Колодец", group "Озеленение" {502 "Дерево"}},
// a line style of code 503, 503 "Пункт", 501 "Колодец старый" (the code
// again), 504 "Без рисунка" (no variant). Tree order of the signs: 501,
// 502, 503, 501, 504.
class SignLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto networks = Group("Сети");
        networks->Add(Sign(501, "Колодец"));
        auto green = Group("Озеленение");
        green->Add(Sign(502, "Дерево"));
        Green = green.get();
        networks->Add(std::move(green));
        File.Root().Add(std::move(networks));
        auto line = std::make_unique<TFSLine>();
        line->SetCod(503);
        line->SetName("Забор");
        File.Root().Add(std::move(line));
        File.Root().Add(Sign(503, "Пункт"));
        File.Root().Add(Sign(501, "Колодец старый"));
        File.Root().Add(Sign(504, "Без рисунка", 0));
    }

    static std::vector<std::string> Names(const TSymGroupList& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list.Item(i)->Name());
        return names;
    }

    // What the list box shows, row by row.
    static std::vector<std::string> Rows(const TSelSymbol& picker)
    {
        std::vector<std::string> rows;
        const QAbstractItemModel* model = picker.lbxSymbol->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back(model->index(row, 0).data().toString().toStdString());
        return rows;
    }

    static int SelectedRow(const TSelSymbol& picker)
    {
        const QModelIndexList rows = picker.lbxSymbol->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    static void Press(QWidget* target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    static void ClickRow(TSelSymbol& picker, int row)
    {
        QListView* list = picker.lbxSymbol;
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &release);
    }

    TStyleFile File;
    TFSGroup* Green = nullptr;
};

TEST_F(SignLibrary, TheListHoldsEveryPointStyleInTreeOrderAndFindsTheFirstOfACode)
{
    TSymGroupList list;
    list.FillFromGroup(File.Root());
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"Колодец", "Дерево", "Пункт", "Колодец старый", "Без рисунка"}));
    struct Case {
        int32_t Code;
        const char* Found; // null: none
    };
    const Case cases[] = {{501, "Колодец"}, {502, "Дерево"}, {503, "Пункт"}, {504, "Без рисунка"}, {777, nullptr}};
    for (const Case& c : cases) {
        const TFSPoint* found = list.FindByCode(c.Code);
        if (!c.Found)
            EXPECT_EQ(found, nullptr) << c.Code;
        else
            EXPECT_TRUE(found && found->Name() == c.Found) << c.Code;
    }

    // A refill replaces the list; a change of the tree is noticed.
    list.FillFromGroup(*Green);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Дерево"});
    EXPECT_FALSE(list.FromTopGroup());
    EXPECT_FALSE(list.OutOfDate());
    File.Root().Add(Sign(505, "Столб"));
    EXPECT_TRUE(list.OutOfDate());
}

TEST_F(SignLibrary, TheListBoxShowsOneEntryPerSignAfterEveryFill)
{
    TSelSymbol picker;
    EXPECT_EQ(picker.lbxSymbol->model()->rowCount(), 0);
    EXPECT_EQ(picker.edCodStyle->text(), "0000000000");
    EXPECT_EQ(picker.GetSymbolCode(), 0);
    picker.FillFromGroup(File.Root());
    picker.show();
    EXPECT_EQ(Rows(picker), Names(picker.Symbols()));
    EXPECT_EQ(Rows(picker).size(), size_t(5));
    picker.FillFromGroup(*Green);
    EXPECT_EQ(Rows(picker), std::vector<std::string>{"Дерево"});
    picker.ClearSymbols();
    EXPECT_TRUE(Rows(picker).empty());
}

TEST_F(SignLibrary, TheCodeSearchSelectsTheFirstSignOfTheCode)
{
    struct Case {
        const char* Typed;
        int ExpectedRow; // -1: none
        std::optional<int32_t> Choice;
        const char* Shown;
    };
    // Each search starts with "Пункт" (503, row 2) selected.
    const Case cases[] = {
        {"501", 0, 501, "501"},
        {"0000000502", 1, 502, "502"},
        {" 504 ", 4, 504, "504"},
        // No sign of the code: nothing selected, no sign; the typed text
        // stays.
        {"777", -1, std::nullopt, "777"},
        // Not a number: ignored.
        {"50x", 2, 503, "50x"},
        {"", 2, 503, ""},
    };
    for (const Case& c : cases) {
        TSelSymbol picker;
        picker.FillFromGroup(File.Root());
        picker.SetPreviewScale(1000);
        picker.SetSymbolCode(503);
        picker.show();
        ASSERT_EQ(SelectedRow(picker), 2);
        picker.edCodStyle->setText(QString::fromUtf8(c.Typed));
        picker.btFindStyle->click();
        EXPECT_EQ(SelectedRow(picker), c.ExpectedRow) << c.Typed;
        EXPECT_EQ(picker.Choice(), c.Choice) << c.Typed;
        EXPECT_EQ(picker.GetSymbolCode(), c.Choice.value_or(0)) << c.Typed;
        EXPECT_EQ(picker.btOk->isEnabled(), c.Choice.has_value()) << c.Typed;
        EXPECT_EQ(picker.edCodStyle->text().toStdString(), c.Shown) << c.Typed;
        // The tool window only selects.
        EXPECT_TRUE(picker.isVisible()) << c.Typed;
    }
}

TEST_F(SignLibrary, AClickMakesTheEntrysSignCurrentAndTheToolWindowIgnoresOkAndEsc)
{
    TSelSymbol picker;
    picker.resize(365, 254);
    picker.FillFromGroup(File.Root());
    picker.show();
    // The second sign of code 501, which a search by code cannot reach.
    ClickRow(picker, 3);
    EXPECT_EQ(SelectedRow(picker), 3);
    EXPECT_EQ(picker.CurrentSymbol(), picker.Symbols().Item(3));
    EXPECT_EQ(picker.edCodStyle->text(), "501");
    EXPECT_EQ(picker.GetSymbolCode(), 501);

    Press(picker.lbxSymbol, Qt::Key_Escape);
    picker.btOk->click();
    picker.btCancel->click();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.GetSymbolCode(), 501);

    picker.lbxSymbol->selectionModel()->clear();
    EXPECT_EQ(picker.Choice(), std::nullopt);
    EXPECT_FALSE(picker.btOk->isEnabled());
}

TEST_F(SignLibrary, ShownModallyEnterClosesWithOkOnlyOnceASignIsFound)
{
    struct Case {
        const char* Typed;
        bool ClosedByEnter;
        std::optional<int32_t> Choice;
    };
    const Case cases[] = {
        {"502", true, 502},
        {"777", false, std::nullopt},
        {"abc", false, std::nullopt},
    };
    for (const Case& c : cases) {
        TSelSymbol picker;
        picker.FillFromGroup(File.Root());
        picker.SetPreviewScale(1000);
        bool closedByEnter = false;
        bool okOffered = true;
        WhenModal<TSelSymbol>([&](TSelSymbol& dialog) {
            dialog.edCodStyle->setFocus();
            dialog.edCodStyle->setText(QString::fromUtf8(c.Typed));
            Press(dialog.edCodStyle, Qt::Key_Return);
            closedByEnter = !dialog.isVisible();
            if (!closedByEnter) {
                okOffered = dialog.btOk->isEnabled();
                dialog.btCancel->click();
            }
        });
        const bool ok = picker.ShowModal();
        EXPECT_EQ(ok, c.ClosedByEnter) << c.Typed;
        EXPECT_EQ(closedByEnter, c.ClosedByEnter) << c.Typed;
        EXPECT_EQ(picker.Choice(), c.Choice) << c.Typed;
        if (!c.ClosedByEnter) {
            EXPECT_FALSE(okOffered) << c.Typed;
        }
    }

    // A sign picked from the list and confirmed with OK.
    TSelSymbol picker;
    picker.FillFromGroup(File.Root());
    WhenModal<TSelSymbol>([&](TSelSymbol& dialog) {
        ClickRow(dialog, 4);
        dialog.btOk->click();
    });
    EXPECT_TRUE(picker.ShowModal());
    EXPECT_EQ(picker.GetSymbolCode(), 504);
}

TEST_F(SignLibrary, ThePickerReopensWhereItWasLastClosed)
{
    int32_t left = -1;
    int32_t top = -1;
    TSelSymbol::PlaceStore place;
    place.Read = [&](int32_t& x, int32_t& y) {
        x = left;
        y = top;
    };
    place.Write = [&](int32_t x, int32_t y) {
        left = x;
        top = y;
    };
    {
        // Made and freed without being shown: the designed place stays.
        TSelSymbol unseen(nullptr, place);
    }
    EXPECT_EQ(left, -1);
    EXPECT_EQ(top, -1);
    {
        TSelSymbol picker(nullptr, place);
        picker.show();
        picker.move(140, 60);
    }
    EXPECT_EQ(left, 140);
    EXPECT_EQ(top, 60);
    TSelSymbol again(nullptr, place);
    EXPECT_EQ(again.pos(), QPoint(140, 60));
}

TEST_F(SignLibrary, APickerFollowsATreeThatChangedUnderIt)
{
    TSelSymbol picker;
    picker.FillFromGroup(File.Root());
    picker.SetSymbolCode(502);
    picker.show();
    // The tree changes (as a reload or an edit changes it): the list is
    // refilled from the top group and keeps the sign by its code.
    File.Root().Insert(0, Sign(506, "Люк"));
    EXPECT_EQ(picker.GetSymbolCode(), 502);
    EXPECT_EQ(Rows(picker).size(), size_t(6));
    EXPECT_EQ(Rows(picker).front(), "Люк");
    EXPECT_EQ(SelectedRow(picker), 2);

    // Filled from a group below the top one, the list cannot tell what
    // became of it and empties.
    picker.FillFromGroup(*Green);
    picker.SetSymbolCode(502);
    File.Root().Add(Sign(507, "Урна"));
    EXPECT_EQ(picker.Choice(), std::nullopt);
    EXPECT_TRUE(Rows(picker).empty());
}

// Three entries at 1:1000 on a fixed font: a green sign, the selected red
// one, and a style without a variant listed by its name alone.
TEST_F(SignLibrary, EntriesMatchTheirReferencePicture)
{
    TStyleFile file;
    file.Root().Add(Sign(601, "Дерево", 1.5, 0x00A000));
    file.Root().Add(Sign(602, "Пожарный гидрант", 2.5, 0x0000FF));
    file.Root().Add(Sign(603, "Без рисунка", 0));
    TSelSymbol picker;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    picker.lbxSymbol->setFont(font);
    picker.lbxSymbol->setFrameShape(QFrame::NoFrame);
    picker.FillFromGroup(file.Root());
    picker.SetPreviewScale(1000);
    picker.SetSymbolCode(602);
    picker.resize(240, 160);
    picker.show();
    QApplication::processEvents();
    const QImage image = picker.lbxSymbol->viewport()->grab(QRect(0, 0, 200, 3 * TSelSymbol::ENTRY_HEIGHT))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(200, 90));

    // Independent of the picture: each sign is centred 15 pixels into its
    // entry and filled with its colour; the third entry has no sign.
    EXPECT_EQ(image.pixel(15, 15), qRgb(0x00, 0xA0, 0x00));
    EXPECT_EQ(image.pixel(15, 30 + 15), qRgb(0xFF, 0x00, 0x00));
    const QRgb base = picker.lbxSymbol->palette().base().color().rgb();
    for (int x = 0; x < 30; ++x)
        for (int y = 60; y < 90; ++y)
            ASSERT_EQ(image.pixel(x, y), base) << x << ", " << y;

    ExpectMatchesReference(image, SYMBOL_PICKER_EXPECTED_DIR "/sign_entries.png", 40, 30);
}

} // namespace
