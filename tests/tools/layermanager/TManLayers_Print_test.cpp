// The manager's structure print on the fixture map and on a map of 200
// elements: rights, the printer dialog's answer, the lines and columns on
// the page, page breaks, what the user may not see, errors of the printer,
// and one real PDF read back by poppler's tools.

#include "tests/tools/layermanager/TManLayersFixture.h"

#include "mapmodel/map/ElementRemoval.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/printing/FakePrinter.h"
#include "platform/printing/QtPrinter.h"
#include "tests/support/ExternalTools.h"

#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

struct PrintedLine {
    int X = 0;
    int Y = 0;
    std::string Text;
    int Weight = 0;
    bool Italic = false;
};

// The texts of one document in call order, with where and how each stands.
std::vector<PrintedLine> Texts(const std::vector<CanvasCall>& calls)
{
    std::vector<PrintedLine> texts;
    for (const CanvasCall& c : calls)
        if (c.Name == "TextOut")
            texts.push_back({int(c.Args[0]), int(c.Args[1]), c.Text, c.Font->Description().Weight,
                             c.Font->Description().Italic != 0});
    return texts;
}

// A field of pdfinfo's output ("Title", "Pages"), blanks trimmed.
std::string PdfInfoField(const std::string& info, const std::string& field)
{
    const size_t at = info.find(field + ":");
    if (at == std::string::npos)
        return {};
    const size_t end = info.find('\n', at);
    const std::string value = info.substr(at + field.size() + 1, end - at - field.size() - 1);
    const size_t first = value.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : value.substr(first);
}

class StructurePrint : public LayerManagerWindow {
protected:
    void SetUp() override
    {
        LayerManagerWindow::SetUp();
        auto fake = std::make_unique<FakePrinter>(std::vector<std::string>{"Лазерный", "PDF"});
        Fake = fake.get();
        Previous = SetPrinter(std::move(fake));
    }

    void TearDown() override
    {
        SetPrinter(std::move(Previous));
        LayerManagerWindow::TearDown();
    }

    // The window on the element at the level; the printer dialog answers
    // `ok` and counts its showings.
    std::unique_ptr<TManLayers> OpenOn(int level, TMapObj* element, bool ok = true)
    {
        auto window = Open(level);
        LayerManagerServices services = window->Services();
        services.AskStructPrint = [this, ok] {
            ++Asked;
            return ok;
        };
        window->SetServices(std::move(services));
        window->ui->tvLayers->setCurrentItem(element == &Map ? window->RootNode() : window->NodeOf(element));
        return window;
    }

    FakePrinter* Fake = nullptr;
    std::unique_ptr<Printer> Previous;
    int Asked = 0;
};

// The fake page: A4 at 600 dpi less 4 mm strips, 4772 × 6828. The 9-point
// font is 75 pixels high there; the recording canvas makes "W" 46 wide and
// 93 high. The kind column stands at 4772 / 2 − 5·46, the file column 12·46
// to its right.
constexpr int W = 46;
constexpr int H = 93;
constexpr int KIND_X = 4772 / 2 - 5 * W;
constexpr int FILE_X = KIND_X + 12 * W;

TEST_F(StructurePrint, PrintsTheOpenElementsInTreeOrderInThreeColumns)
{
    auto window = OpenOn(2, &Map);
    window->ui->btLayerPrn->click();
    ASSERT_EQ(Asked, 1);
    ASSERT_EQ(Fake->Documents.size(), 1u);
    const FakePrinter::Document& doc = Fake->Documents[0];
    EXPECT_EQ(doc.Title, "Структура карты План");
    EXPECT_EQ(doc.Pages, 1);
    EXPECT_FALSE(doc.Aborted);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // "Архив" is closed to the user and left out.
    const struct {
        TMapObj* Element;
        int Depth;
        int Weight;
        bool Italic;
    } expected[] = {
        {&Map, 1, FW_BOLD, true},      {Cadastre, 2, FW_NORMAL, true}, {Plots, 3, FW_NORMAL, false},
        {Fences, 3, FW_NORMAL, false}, {Labels, 2, FW_NORMAL, false},
    };
    const std::vector<PrintedLine> texts = Texts(doc.Calls);
    ASSERT_EQ(texts.size(), 3 * std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.Element->Name());
        const int y = H * int(i + 1);
        const std::string columns[] = {e.Element->Name(), e.Element->GetKindName(), e.Element->GetFileName()};
        const int xs[] = {W * e.Depth, KIND_X, FILE_X};
        for (int c = 0; c < 3; ++c) {
            const PrintedLine& t = texts[3 * i + size_t(c)];
            EXPECT_EQ(t.Text, columns[c]);
            EXPECT_EQ(t.X, xs[c]);
            EXPECT_EQ(t.Y, y);
            EXPECT_EQ(t.Weight, e.Weight);
            EXPECT_EQ(t.Italic, e.Italic);
        }
    }
    for (const CanvasCall& c : doc.Calls)
        if (c.Name == "TextOut") {
            EXPECT_EQ(c.Font->Description().FaceName, "Arial");
            EXPECT_EQ(c.Font->Description().Height, -75);
            EXPECT_EQ(c.TextColor, 0u);
        }

    // From a group: the group and what is below it, indented from the left.
    Fake->Documents.clear();
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Cadastre));
    window->btLayerPrnClick();
    ASSERT_EQ(Fake->Documents.size(), 1u);
    const std::vector<PrintedLine> group = Texts(Fake->Documents[0].Calls);
    ASSERT_EQ(group.size(), 9u);
    EXPECT_EQ(group[0].Text, "Кадастр");
    EXPECT_EQ(group[0].X, W);
    EXPECT_EQ(group[6].Text, "Заборы");
    EXPECT_EQ(group[6].X, 2 * W);
    EXPECT_EQ(group[6].Y, 3 * H);
}

TEST_F(StructurePrint, NothingIsPrintedWithoutTheRightOrTheDialogsOk)
{
    const struct {
        int Level;
        bool Ok;
        bool HasAsk;
        int Asked;
        size_t Messages;
    } cases[] = {
        {NoUserLevel, true, true, 0, 1}, {1, true, true, 0, 1}, {2, false, true, 1, 0}, {3, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        Asked = 0;
        Ui.Messages.clear();
        auto window = OpenOn(c.Level, Cadastre, c.Ok);
        if (!c.HasAsk) {
            LayerManagerServices services = window->Services();
            services.AskStructPrint = nullptr;
            window->SetServices(std::move(services));
        }
        window->btLayerPrnClick();
        EXPECT_EQ(Asked, c.Asked);
        EXPECT_TRUE(Fake->Documents.empty());
        ASSERT_EQ(Ui.Messages.size(), c.Messages);
        if (c.Messages)
            EXPECT_EQ(Ui.Messages[0].Text, "Операция не допустима!");
    }
}

TEST_F(StructurePrint, AbortsARunningJobAndReportsAFailingPrinter)
{
    auto window = OpenOn(2, Plots);
    Fake->Title = "чужое задание";
    ASSERT_TRUE(Fake->BeginDoc());
    window->btLayerPrnClick();
    ASSERT_EQ(Fake->Documents.size(), 2u);
    EXPECT_TRUE(Fake->Documents[0].Aborted);
    EXPECT_EQ(Fake->Documents[0].Title, "чужое задание");
    EXPECT_FALSE(Fake->Documents[1].Aborted);
    EXPECT_EQ(Texts(Fake->Documents[1].Calls).size(), 3u);

    // A document that cannot begin: the printer's message, the cursor back,
    // nothing left running.
    Fake->Documents.clear();
    Fake->FailBegin = true;
    window->btLayerPrnClick();
    EXPECT_TRUE(Fake->Documents.empty());
    EXPECT_FALSE(Fake->Printing());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Не удалось начать печать на принтере \"Лазерный\"");

    // A printer that writes a file and whose file choice is cancelled.
    Ui.Messages.clear();
    Fake->FailBegin = false;
    Fake->FWritesFile = true;
    window->btLayerPrnClick();
    EXPECT_TRUE(Fake->Documents.empty());
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A map "Большая" of ten groups "Группа NN" with nineteen contour layers
// "Слой NNN" each, on files "sNNN.q&z": 201 lines with the map.
class BigStructurePrint : public StructurePrint {
protected:
    void SetUp() override
    {
        StructurePrint::SetUp();
        while (Map.Count() > 0)
            RemoveMapElement(*dynamic_cast<TMapItem*>(Map.Child(0)));
        Map.SetName("Большая");
        int layer = 0;
        for (int g = 0; g < 10; ++g) {
            TMapItem* group = AddElement(Map, IT_GROUP, Numbered("Группа ", g, 2));
            for (int i = 0; i < 19; ++i, ++layer) {
                TMapItem* item = AddElement(*group, IT_CONTOUR, Numbered("Слой ", layer, 3));
                item->SetFileName(Numbered("s", layer, 3) + ".q&z");
            }
        }
        Order.push_back(&Map);
        for (int g = 0; g < Map.Count(); ++g) {
            Order.push_back(Map.Child(g));
            for (int i = 0; i < Map.Child(g)->Count(); ++i)
                Order.push_back(Map.Child(g)->Child(i));
        }
    }

    static std::string Numbered(const std::string& prefix, int n, int digits)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%0*d", digits, n);
        return prefix + buffer;
    }

    std::vector<TMapObj*> Order;
};

TEST_F(BigStructurePrint, BreaksPagesWhenTheNextLineWouldNotFit)
{
    auto window = OpenOn(2, &Map);
    window->btLayerPrnClick();
    ASSERT_EQ(Fake->Documents.size(), 1u);
    const FakePrinter::Document& doc = Fake->Documents[0];
    // Lines stand at y = 93·k while 6828 − y ≥ 93: 72 lines a page, so 201
    // lines take three pages.
    EXPECT_EQ(doc.Pages, 3);
    ASSERT_EQ(doc.PageStarts.size(), 2u);
    const std::vector<PrintedLine> texts = Texts(doc.Calls);
    ASSERT_EQ(texts.size(), 3 * Order.size());
    size_t textIndex = 0;
    size_t page = 0;
    int lastY = 0;
    for (size_t call = 0; call < doc.Calls.size(); ++call) {
        if (page < doc.PageStarts.size() && call == doc.PageStarts[page]) {
            ++page;
            lastY = 0;
        }
        if (doc.Calls[call].Name != "TextOut")
            continue;
        const size_t line = textIndex / 3;
        const PrintedLine& t = texts[textIndex++];
        EXPECT_GE(t.Y, lastY);
        EXPECT_LE(t.Y + H, 6828);
        lastY = t.Y;
        if (line == 72 || line == 144)
            EXPECT_EQ(t.Y, H) << "line " << line << " starts page " << page + 1;
        if (textIndex % 3 == 1)
            EXPECT_EQ(t.Text, Order[line]->Name());
    }
    EXPECT_EQ(page, 2u);
}

TEST_F(BigStructurePrint, APdfOfTheStructureReadsBackWithTitlePagesAndLinesInOrder)
{
    auto pdf = std::make_unique<QtPrinter>();
    pdf->SetPrinterIndex(int(pdf->Printers().size()) - 1);
    const std::string file = Dir.File("structure.pdf");
    pdf->SetOutputFile(file);
    SetPrinter(std::move(pdf));
    auto window = OpenOn(2, &Map);
    window->btLayerPrnClick();
    EXPECT_TRUE(Ui.Messages.empty());

    std::string info;
    std::string error;
    ASSERT_TRUE(RunProgramOutput("pdfinfo", {file}, info, error)) << error << " (poppler-utils is a test package)";
    EXPECT_EQ(PdfInfoField(info, "Title"), "Структура карты Большая") << info;
    EXPECT_GT(std::atoi(PdfInfoField(info, "Pages").c_str()), 1) << info;

    std::string text;
    ASSERT_TRUE(RunProgramOutput("pdftotext", {"-layout", file, "-"}, text, error)) << error;
    // Each element's line holds its name, kind name and file name in that
    // order, and the lines follow the tree.
    size_t at = 0;
    for (TMapObj* element : Order) {
        SCOPED_TRACE(element->Name());
        const size_t name = text.find(element->Name(), at);
        ASSERT_NE(name, std::string::npos);
        const size_t end = text.find('\n', name);
        const std::string line = text.substr(name, end - name);
        const size_t kind = line.find(element->GetKindName());
        ASSERT_NE(kind, std::string::npos) << line;
        if (!element->GetFileName().empty())
            EXPECT_NE(line.find(element->GetFileName(), kind), std::string::npos) << line;
        at = end;
    }
}

} // namespace
