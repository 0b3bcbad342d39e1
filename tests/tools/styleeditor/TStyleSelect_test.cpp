// The library style picker: the tree under the kind set and the name
// filter, the code search, the preselection, the preview grid (its entries
// are the selected node's children, and only cells on screen are drawn), the
// dialog run modally, and a preview cell against a reference picture.

#include "tools/styleeditor/TStyleSelect.h"

#include "tests/tools/styleeditor/StylePickerTestSupport.h"

#include "foundation/styles/TFSSymbol.h"

#include "platform/canvas/CanvasColors.h"

#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/support/ImageCompare.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

constexpr uint16_t KINDS_SIGN = 0b000111;    // groups and sign styles
constexpr uint16_t KINDS_LINE = 0b001011;    // groups and line styles
constexpr uint16_t KINDS_CONTOUR = 0b010011; // groups and area styles
constexpr uint16_t KINDS_ALL = 0b111111;

class StyleSelectTest : public ::testing::Test {
protected:
    std::unique_ptr<TStyleFile> Library = MakeStyleLibrary();
    TFSGroup& Root = Library->Root();
    TStyleSelect Dialog;

    void Open(uint16_t kinds, int32_t code = -1)
    {
        Dialog.Root = &Root;
        Dialog.KindSet = kinds;
        if (code >= 0)
            Dialog.SetStyleCode(code);
        Dialog.show();
    }
    std::string Tree() const { return TreeText(Dialog.tvStyles()->topLevelItem(0)); }
    std::string CurrentText() const
    {
        const QTreeWidgetItem* node = Dialog.tvStyles()->currentItem();
        return node ? node->text(0).toStdString() : "";
    }
    std::vector<std::string> PreviewCaptions() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < Dialog.lbxPreView()->count(); ++i)
            captions.push_back(Dialog.lbxPreView()->item(i)->text().toStdString());
        return captions;
    }
    QTreeWidgetItem* Node(const std::string& name) const
    {
        TFSNameItem* item = FindNamed(Root, name);
        for (QTreeWidgetItemIterator it(Dialog.tvStyles()); *it; ++it)
            if (TStyleSelect::NodeItem(*it) == item)
                return *it;
        return nullptr;
    }
};

struct TreeCase {
    const char* Name;
    uint16_t Kinds;
    const char* Filter; // typed into the name box
    const char* Tree;
};

class StyleSelectTree : public StyleSelectTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(StyleSelectTree, ListsTheKindsAndNamesAsked)
{
    const TreeCase& c = GetParam();
    Open(c.Kinds);
    if (*c.Filter) {
        Dialog.cbNameStyle()->setText(QString::fromUtf8(c.Filter));
        Dialog.sbNameSelect()->click();
    }
    EXPECT_EQ(Tree(), c.Tree);
    EXPECT_TRUE(Dialog.tvStyles()->topLevelItem(0)->isExpanded());
}

const TreeCase TREE_CASES[] = {
    // A group of a nested group of lines stays out of a sign picker; so do
    // the empty group and the groups without signs.
    {"SignLayer", KINDS_SIGN, "",
     "Библиотека[Знаки[1001: Колодец,1002: Столб опоры,Опоры[1003: Опора ЛЭП]],"
     "Деревья[1005: Дерево хвойное,1005: Дерево лиственное],1010: Репер]"},
    {"LineLayer", KINDS_LINE, "", "Библиотека[Знаки[Без знаков[Вложенная[2002: Канава]]],Линии[2001: Забор]]"},
    {"ContourLayer", KINDS_CONTOUR, "", "Библиотека[Площади[3001: Луг]]"},
    {"AllKinds", KINDS_ALL, "",
     "Библиотека[Знаки[1001: Колодец,Без знаков[Вложенная[2002: Канава]],1002: Столб опоры,Опоры[1003: Опора ЛЭП]],"
     "Линии[2001: Забор],Площади[3001: Луг],Деревья[1005: Дерево хвойное,1005: Дерево лиственное],"
     "Тексты[5001: Подпись],1010: Репер]"},
    // Lower case, found in the middle of the name; a group whose signs are
    // all filtered out disappears.
    {"FilterInTheMiddle", KINDS_SIGN, "  лэп ", "Библиотека[Знаки[Опоры[1003: Опора ЛЭП]]]"},
    {"FilterTwoGroups", KINDS_SIGN, "ОПОР", "Библиотека[Знаки[1002: Столб опоры,Опоры[1003: Опора ЛЭП]]]"},
    {"FilterNothing", KINDS_SIGN, "дуб", "Библиотека"},
    {"BlankFilterIsOff", KINDS_CONTOUR, "   ", "Библиотека[Площади[3001: Луг]]"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StyleSelectTree, ::testing::ValuesIn(TREE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StyleSelectTest, NodesShowTheirKindAsStateImage)
{
    Open(KINDS_ALL);
    EXPECT_EQ(TStyleSelect::NodeState(Dialog.tvStyles()->topLevelItem(0)), 0);
    const std::pair<const char*, int> expected[] = {
        {"Знаки", 1}, {"Колодец", 2}, {"Забор", 3}, {"Луг", 4}, {"Подпись", 5}};
    for (auto [name, state] : expected) {
        SCOPED_TRACE(name);
        ASSERT_NE(Node(name), nullptr);
        EXPECT_EQ(TStyleSelect::NodeState(Node(name)), state);
        EXPECT_FALSE(Node(name)->icon(0).isNull());
    }
}

struct CodeCase {
    const char* Name;
    uint16_t Kinds;
    int32_t Code;
    const char* Expected; // name of the chosen style; empty: nothing
};

class StyleSelectCode : public StyleSelectTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(StyleSelectCode, SearchesTheKindsOfTheSet)
{
    const CodeCase& c = GetParam();
    Open(c.Kinds, c.Code);
    if (!*c.Expected) {
        EXPECT_EQ(Dialog.Selected, nullptr);
        EXPECT_EQ(Dialog.GetStyleCode(), -1);
        EXPECT_EQ(Dialog.tvStyles()->currentItem(), nullptr);
        return;
    }
    TFSNameItem* expected = FindNamed(Root, c.Expected);
    EXPECT_EQ(Dialog.Selected, expected);
    EXPECT_EQ(Dialog.GetStyleCode(), c.Code);
    EXPECT_EQ(TStyleSelect::NodeItem(Dialog.tvStyles()->currentItem()), expected);
}

const CodeCase CODE_CASES[] = {
    {"SignInNestedGroup", KINDS_SIGN, 1003, "Опора ЛЭП"},
    {"LineInNestedGroups", KINDS_LINE, 2002, "Канава"},
    {"Contour", KINDS_CONTOUR, 3001, "Луг"},
    // Of two signs of one code the first in the tree's order.
    {"FirstOfTwoOfOneCode", KINDS_SIGN, 1005, "Дерево хвойное"},
    // A sign found is kept when the line and area searches that follow
    // find nothing.
    {"SignUnderAllKinds", KINDS_ALL, 1001, "Колодец"},
    {"LineUnderAllKinds", KINDS_ALL, 2001, "Забор"},
    {"LineCodeInSignPicker", KINDS_SIGN, 2001, ""},
    {"UnknownCode", KINDS_ALL, 9999, ""},
    // Text styles are not searched, and neither are groups.
    {"TextNotSearched", KINDS_ALL, 5001, ""},
    {"GroupNotSearched", KINDS_ALL, 10, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, StyleSelectCode, ::testing::ValuesIn(CODE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StyleSelectTest, WithoutRootNothingIsSelected)
{
    Dialog.Selected = FindNamed(Root, "Луг");
    Dialog.SetStyleCode(3001);
    EXPECT_EQ(Dialog.Selected, nullptr);
    EXPECT_EQ(Dialog.GetStyleCode(), -1);
    Dialog.show();
    EXPECT_EQ(Dialog.tvStyles()->topLevelItemCount(), 0);
}

TEST_F(StyleSelectTest, SelectingAStyleShowsItsVariants)
{
    Open(KINDS_SIGN, 1001);
    EXPECT_EQ(CurrentText(), "1001: Колодец");
    EXPECT_EQ(Dialog.cbxCodStyle()->currentText(), "1001");
    EXPECT_EQ(PreviewCaptions(), (std::vector<std::string>{"1:500", "1:2000"}));
    auto* style = FindNamed(Root, "Колодец");
    EXPECT_EQ(TStyleSelect::EntryItem(*Dialog.lbxPreView(), 1), static_cast<TFSGroup*>(style)->GetItem(1));
}

// Entry i of a group's preview is child node i: a child group left out of
// the tree is left out of the grid too, and a double click opens the child
// shown.
TEST_F(StyleSelectTest, GroupPreviewIsTheNodesChildren)
{
    Open(KINDS_SIGN);
    Dialog.tvStyles()->setCurrentItem(Node("Знаки"));
    EXPECT_EQ(Dialog.GetStyleCode(), 10);
    EXPECT_EQ(PreviewCaptions(), (std::vector<std::string>{"Колодец", "Столб опоры", "Опоры"}));
    const QTreeWidgetItem* node = Node("Знаки");
    for (int i = 0; i < node->childCount(); ++i)
        EXPECT_EQ(TStyleSelect::EntryItem(*Dialog.lbxPreView(), i), TStyleSelect::NodeItem(node->child(i)));

    Dialog.PreviewDoubleClick(2);
    EXPECT_EQ(CurrentText(), "Опоры");
    EXPECT_EQ(PreviewCaptions(), (std::vector<std::string>{"Опора ЛЭП"}));
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(Dialog.isVisible());
}

TEST_F(StyleSelectTest, NameFilterKeepsTheChosenStyle)
{
    Open(KINDS_SIGN, 1003);
    Dialog.cbNameStyle()->setText(QString::fromUtf8("лэп"));
    Dialog.NameSelectClick();
    EXPECT_EQ(Dialog.NameFilterOn, 1);
    EXPECT_EQ(Dialog.NameFilter, "ЛЭП");
    EXPECT_EQ(CurrentText(), "1003: Опора ЛЭП");
    // A filter that hides the chosen style leaves it chosen, without a node.
    Dialog.cbNameStyle()->setText(QString::fromUtf8("колод"));
    Dialog.NameSelectClick();
    EXPECT_EQ(Dialog.GetStyleCode(), 1003);
    EXPECT_EQ(Dialog.tvStyles()->currentItem(), nullptr);
    // The clear button empties the box; selecting then turns the filter off.
    auto* clear = Dialog.cbNameStyle()->findChild<QAction*>("btClearName");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), QString::fromUtf8("очистить"));
    clear->trigger();
    EXPECT_TRUE(Dialog.cbNameStyle()->text().isEmpty());
    Dialog.sbNameSelect()->click();
    EXPECT_EQ(Dialog.NameFilterOn, 0);
    EXPECT_EQ(CurrentText(), "1003: Опора ЛЭП");
}

TEST_F(StyleSelectTest, CodeSearchTakesOnlyNumbers)
{
    Open(KINDS_LINE, 2001);
    const std::pair<const char*, int32_t> typed[] = {
        {" 2002 ", 2002}, {"abc", 2002}, {"-5", 2002}, {"20x", 2002}, {"", 2002}, {"2001", 2001}, {"77", -1}};
    for (auto [text, code] : typed) {
        SCOPED_TRACE(text);
        Dialog.cbxCodStyle()->setEditText(QString::fromUtf8(text));
        Dialog.SpeedButton1()->click();
        EXPECT_EQ(Dialog.GetStyleCode(), code);
    }
    EXPECT_EQ(Dialog.SpeedButton1()->toolTip(), QString::fromUtf8("поиск по коду стиля"));
}

// Counts the previews drawn: the grid must not draw the cells off screen.
class CountingSign : public TFSPoint {
public:
    static inline int Drawn = 0;
    void DrawPreview(TDrawInfo& info, bool framed) override
    {
        ++Drawn;
        TFSPoint::DrawPreview(info, framed);
    }
};

TEST_F(StyleSelectTest, PreviewDrawsOnlyVisibleCells)
{
    auto many = std::make_unique<TFSGroup>();
    many->SetName("Много");
    for (int i = 0; i < 60; ++i) {
        auto sign = std::make_unique<CountingSign>();
        sign->SetCod(7000 + i);
        sign->SetName("Знак " + std::to_string(i));
        many->Add(std::move(sign));
    }
    TFSGroup* group = many.get();
    Root.Add(std::move(many));
    Open(KINDS_SIGN);
    Dialog.resize(790, 582);
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItemIterator it(Dialog.tvStyles()); *it; ++it)
        if (TStyleSelect::NodeItem(*it) == group)
            node = *it;
    ASSERT_NE(node, nullptr);
    Dialog.tvStyles()->setCurrentItem(node);
    ASSERT_EQ(Dialog.lbxPreView()->count(), 60);
    CountingSign::Drawn = 0;
    QImage shot = Dialog.lbxPreView()->grab().toImage();
    EXPECT_GT(CountingSign::Drawn, 0);
    EXPECT_LE(CountingSign::Drawn, 12);
    // Three rows of cells fill the list's height.
    const QSize cell = Dialog.lbxPreView()->gridSize();
    EXPECT_EQ(cell.height(), Dialog.lbxPreView()->height() / 3 - 10);
    EXPECT_GE(cell.width() * 3, Dialog.lbxPreView()->viewport()->width() - 3);
}

TEST_F(StyleSelectTest, ModalPickReturnsTheCodeChosen)
{
    struct Run {
        const char* Name;
        std::function<void(TStyleSelect&)> Act;
        int Result;
        int32_t Code;
    };
    auto node = [this](const char* name) { return Node(name); };
    const Run runs[] = {
        // OK with a group selected gives the group's code.
        {"GroupOk",
         [&](TStyleSelect& d) {
             d.tvStyles()->setCurrentItem(node("Деревья"));
             d.findChild<QPushButton*>("btOK")->click();
         },
         QDialog::Accepted, 40},
        // A double click on a style's variant closes with OK.
        {"VariantDoubleClick",
         [&](TStyleSelect& d) {
             d.tvStyles()->setCurrentItem(node("Колодец"));
             d.PreviewDoubleClick(1);
         },
         QDialog::Accepted, 1001},
        // A double click on a style in the tree closes with OK.
        {"TreeDoubleClick",
         [&](TStyleSelect& d) {
             QTreeWidgetItem* item = node("Опора ЛЭП");
             d.tvStyles()->setCurrentItem(item);
             emit d.tvStyles()->itemDoubleClicked(item, 0);
         },
         QDialog::Accepted, 1003},
        {"Cancel", [](TStyleSelect& d) { d.findChild<QPushButton*>("btCancel")->click(); }, QDialog::Rejected,
         1002},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.Name);
        Dialog.Root = &Root;
        Dialog.KindSet = KINDS_SIGN;
        Dialog.SetStyleCode(1002);
        bool preselected = false;
        WhenModal<TStyleSelect>([&](TStyleSelect& d) {
            preselected = CurrentText() == "1002: Столб опоры";
            run.Act(d);
        });
        EXPECT_EQ(Dialog.exec(), run.Result);
        EXPECT_TRUE(preselected);
        EXPECT_EQ(Dialog.GetStyleCode(), run.Code);
    }
}

TEST(StyleSelectRender, PreviewCellMatchesTheReference)
{
    // A 160 × 120 cell at 4 pixels per mm: the bands and frame, the 1:500
    // variant's segment in the override colour, and its caption.
    auto sign = MakeSign(1001, "Колодец", {500}, 0x000000);
    auto* variant = sign->GetItem(0);
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    LogFont font;
    font.FaceName = "DejaVu Sans";
    font.Height = -12;
    {
        QPainter painter(&image);
        TStyleSelect::PaintCell(painter, QRect(0, 0, 160, 120), *variant, variant->GetCaption(), 4, 0x0000FF,
                                CanvasFont::Create(font));
    }
    // The segment runs through the centre (±3 mm = ±12 px) in the colour
    // handed over, on the grey band.
    EXPECT_EQ(QColorToRgb(image.pixelColor(80, 60)), 0x0000FFu);
    EXPECT_EQ(QColorToRgb(image.pixelColor(20, 50)), 0xC0C0C0u);
    EXPECT_EQ(QColorToRgb(image.pixelColor(80, 10)), 0xFFFFFFu);
    ExpectMatchesReference(image, std::string(STYLE_PICKER_EXPECTED_DIR) + "/style_select_cell.png", 48, 40);
}

} // namespace
