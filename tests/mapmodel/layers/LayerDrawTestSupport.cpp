/*
 * Sets up what the layer drawing tests draw and reads the result back as pixel colours. A test
 * writes a store through MakeStore or WriteStore, puts a layer on it with the fixture's AddLayer,
 * and Render draws that layer into a white 200 × 200 image. The table registry and the fixture
 * both change the global switches, so the fixture keeps a copy taken at construction and its
 * destructor puts it back for the next test.
 */
#include "tests/mapmodel/layers/LayerDrawTestSupport.h"

#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"

#include <QPainter>

namespace {

// Fill and outline get the same colour, so a sampled edge pixel shows no third colour. The raw
// variant pointer given to the element stays valid through the moves below, which pass on
// ownership and leave the object where it is.
void AddArea(TStyleFile& file, int32_t code, uint32_t fill)
{
    auto style = std::make_unique<TFSContur>();
    style->SetCod(code);
    auto variant = std::make_unique<TFSSymContur>();
    variant->SetScale(VIEW_SCALE);
    auto element = std::make_unique<TCINorm>(variant.get());
    element->SetColor(int32_t(fill));
    element->BrushStyle = 0;
    element->OutlineWidth = 0;
    element->OutlineColor = int32_t(fill);
    variant->Add(std::move(element));
    style->Add(std::move(variant));
    file.Root().Add(std::move(style));
}

} // namespace

std::shared_ptr<TStyleFile> MakeDrawStyles()
{
    auto file = std::make_shared<TStyleFile>();
    AddArea(*file, AREA_CODE, AREA_FILL);
    AddArea(*file, OTHER_AREA_CODE, OTHER_FILL);
    auto line = std::make_unique<TFSLine>();
    line->SetCod(LINE_CODE);
    auto variant = std::make_unique<TFSSymbolLine>();
    variant->SetScale(VIEW_SCALE);
    auto element = std::make_unique<TLINormLine>(variant.get());
    element->SetLineColor(int32_t(LINE_COLOR));
    element->SetLineWidth(1.0);
    variant->Add(std::move(element));
    line->Add(std::move(variant));
    file->Root().Add(std::move(line));
    return file;
}

std::vector<std::pair<int32_t, int32_t>> SquarePoints(int32_t x, int32_t y, int32_t h)
{
    // The corners run around the square without repeating the first: (5000, 5000) with h 1000
    // gives (4000, 4000), (4000, 6000), (6000, 6000), (6000, 4000).
    return {{x - h, y - h}, {x - h, y + h}, {x + h, y + h}, {x + h, y - h}};
}

TAMObject Square(int32_t x, int32_t y, int32_t h, int32_t code)
{
    std::vector<PointSpec> points;
    for (auto [px, py] : SquarePoints(x, y, h))
        points.push_back({double(px), double(py)});
    return MakeOutline(points, code);
}

std::vector<int32_t> OutlineWords(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t code,
                                  const std::vector<RealSpec>& reals)
{
    // The bounds start from the first point, so the list must not be empty.
    int32_t xMin = points[0].first, xMax = xMin, yMin = points[0].second, yMax = yMin;
    for (auto [x, y] : points) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    int32_t count = int32_t(points.size());
    // The first word is the record's length in words: a square with one real triple has 8 + 2 * 4
    // + 3 = 19. The bounds put Y before X, as the points do.
    std::vector<int32_t> words{8 + 2 * count + 3 * int32_t(reals.size()), code, count, yMin, xMin, yMax, xMax, 0};
    for (auto [x, y] : points) {
        words.push_back(y);
        words.push_back(x);
    }
    for (const RealSpec& r : reals) {
        words.push_back(r.Index);
        // A radius takes two words, copied bit for bit in the machine's own order.
        int32_t halves[2];
        std::memcpy(halves, &r.Radius, sizeof halves);
        words.push_back(halves[0]);
        words.push_back(halves[1]);
    }
    return words;
}

std::string BlockOf(const std::vector<std::vector<int32_t>>& records)
{
    std::vector<int32_t> words{int32_t(records.size())};
    for (const auto& record : records)
        words.insert(words.end(), record.begin(), record.end());
    return BlockBytes(WordBytes(words));
}

void DrawTableSet::GotoRecord(int32_t recordNumber)
{
    // A number without a row leaves RecNo as it was.
    FakeTableSet::GotoRecord(recordNumber);
    // Records exist for the rows given, as a table of that many rows would.
    RecNo = Rows.count(recordNumber) ? recordNumber : RecNo;
}

std::vector<const TDBPoleMap*> DrawTableSet::CurrentFormMapLabels()
{
    // The pointers stay owned by Labels and hold until a label is removed there.
    std::vector<const TDBPoleMap*> labels;
    for (const auto& label : Labels)
        labels.push_back(label.get());
    return labels;
}

DrawTableRegistry::DrawTableRegistry()
{
    Switches().TableSets = this;
}

DrawTableRegistry::~DrawTableRegistry()
{
    // Leaves no registry set instead of an earlier one, so the lifetimes of two registries must
    // not overlap.
    Switches().TableSets = nullptr;
}

LinkedTableSet* DrawTableRegistry::AcquireSet(const std::string&, TMapLayer*)
{
    return &Set;
}

void ExpectPasses(TMapLayer& layer, const std::vector<PassCase>& cases)
{
    for (const PassCase& c : cases) {
        SCOPED_TRACE("own pass " + std::to_string(c.OwnPass) + ", data view " + std::to_string(c.DataView) +
                     ", pass " + std::to_string(c.Pass));
        // The settings of the last case stay on the layer after the return.
        layer.SetDrawPass(c.OwnPass);
        layer.SetDataView(c.DataView);
        TMapDrawParams p;
        p.Pass = c.Pass;
        EXPECT_EQ(layer.DrawsInPass(p), c.Draws);
    }
}

LayerDrawTest::LayerDrawTest()
{
    Map.SetStyleFile(MakeDrawStyles());
}

LayerDrawTest::~LayerDrawTest()
{
    // Members of a derived test are already destroyed here, so this assignment has the last word
    // on the switches.
    Switches() = Saved;
    StopRequest() = false;
    LetMessagesRun() = false;
    ThematicObjectStyle() = nullptr;
}

std::string LayerDrawTest::MakeStore(const std::string& name, uint16_t kind, std::vector<TAMObject> objects)
{
    TTalvLayer store;
    store.CreateFiles(Dir.File(name + ".map"), kind);
    for (TAMObject& object : objects)
        store.AddObject(object, false);
    store.Close();
    return Dir.File(name + ".&qz");
}

std::string LayerDrawTest::WriteStore(const std::string& name, uint16_t kind,
                                      const std::vector<DirectoryEntry>& entries,
                                      const std::vector<std::string>& blocks)
{
    // Entries and blocks are written as given, with no check of one against the other. The blocks
    // follow each other without a gap, so the entries of a readable store must describe that
    // layout.
    WriteFileBytes(Dir.File(name + ".&qz"), DirectoryBytes(kind, entries));
    std::string data;
    for (const std::string& block : blocks)
        data += block;
    WriteFileBytes(Dir.File(name + ".q&z"), data);
    return Dir.File(name + ".&qz");
}

void LayerDrawTest::Link(TMapLayer& layer)
{
    AddLoadedLink(layer, "Участки", "plots.qz&");
}

TMapDrawParams LayerDrawTest::Params(Canvas* dc, int pass) const
{
    TMapDrawParams p = SquareViewParams(dc, ViewScale, pass);
    p.PixelsPerInchX = 96;
    p.PixelsPerInchY = 96;
    return p;
}

QImage LayerDrawTest::Render(TMapLayer& layer, int pass, uint8_t flags)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The canvas has to go before painter.end(), and painting has to end before the image is
        // returned.
        QtCanvas canvas(painter);
        TMapDrawParams p = Params(&canvas, pass);
        p.DrawFlags = flags;
        layer.Draw(p);
    }
    painter.end();
    return image;
}

uint32_t LayerDrawTest::Pixel(const QImage& image, int x, int y)
{
    // QRgb holds red above green and blue, so the channels are swapped: pure red 0xFFFF0000
    // becomes 0x0000FF, comparable with LINE_COLOR.
    QRgb c = image.pixel(x, y);
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

int LayerDrawTest::CountInRow(const QImage& image, int y, int x1, int x2, uint32_t color)
{
    int n = 0;
    for (int x = x1; x <= x2; ++x)
        if (Pixel(image, x, y) == color)
            ++n;
    return n;
}
