// The sign layer without drawing: its settings record, edits through objects
// under edit, finds and iteration, selection, transforms and transfers, the
// two text imports and the sign list.

#include "mapmodel/layers/TSymLayer.h"

#include "mapmodel/layers/TSym.h"
#include "mapmodel/layers/TSymList.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using SignLayer = LayerOnStore<TSymLayer>;

// One stored sign as the layer's iteration hands it out.
struct Sign {
    int32_t Code = 0;
    double X = 0;
    double Y = 0;
    int32_t Number = 0;
    double Angle = 0;
    // Coordinates and angles are compared exactly, so an expected sign must give the very doubles
    // the layer hands out, such as Y 200.01 for a sign added at 200.006.
    friend bool operator==(const Sign&, const Sign&) = default;
};

// Test failures print signs through this operator; it stands in the same namespace as Sign because
// gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Sign& s)
{
    return out << "{code " << s.Code << " at " << s.X << "," << s.Y << " №" << s.Number << " ∠" << s.Angle << "}";
}

// Only the base point is read. The direction point is left out because its distance from the sign
// depends on which find call produced the object.
Sign SignOf(const TEditObj& obj)
{
    return Sign{obj.GetObjectCode(), obj.Points().Base.X, obj.Points().Base.Y, obj.SignNumber(), obj.SignAngle()};
}

// The result keeps the order of the layer's iteration, so comparing it with a list checks the
// order of the records too. The call restarts that iteration.
std::vector<Sign> SignsOf(TSymLayer& layer)
{
    std::vector<Sign> signs;
    for (TEditObjPtr obj = layer.FindFirstObject(); obj; obj = layer.FindNextObject())
        signs.push_back(SignOf(*obj));
    return signs;
}

// A new sign under edit; a code above 0 travels in a locator of no layer.
std::unique_ptr<TEditObj> NewSign(double x, double y, int32_t number, double angle = 0, int32_t code = 0)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(EDIT_CONV_SIGN);
    obj->Points().Base = TDblPoint{x, y};
    obj->SetSignNumber(number);
    obj->SetSignAngle(angle);
    // With code 0 the object gets no locator at all, and the tests read such signs back with code
    // 0.
    if (code > 0) {
        // Only the code of this record matters. Position, number and angle of the stored sign come
        // from the object itself, so zeros do here.
        TAMObject record = MakeSign(0, 0, 0, 0, code);
        obj->SetLocator(std::make_unique<TFindPolyData>(record, -1, -1, nullptr));
    }
    return obj;
}

// The words of one sign record (hundredths; angle 0 unless given).
std::vector<int32_t> SignWords(int32_t x, int32_t y, int32_t number, int32_t code = 0)
{
    // Y stands before X in the record: SignWords(100, 200, 501, 1) gives 200, 100, 0, 0, 501, 1, 0
    // and is read back as X 1, Y 2.
    return {y, x, 0, 0, number, code, 0};
}

std::string BlockOfSigns(const std::vector<std::vector<int32_t>>& signs)
{
    // A block starts with its record count, followed by seven words for each sign, so two signs
    // take 1 + 2 * 7 = 15 words.
    std::vector<int32_t> words{int32_t(signs.size())};
    for (const auto& s : signs)
        words.insert(words.end(), s.begin(), s.end());
    return BlockBytes(WordBytes(words));
}

// A sign store written word by word: one entry and block per given block.
std::string WriteSignStore(const TempDir& dir, const std::string& name,
                           const std::vector<std::vector<std::vector<int32_t>>>& blocks)
{
    std::vector<DirectoryEntry> entries;
    std::string data;
    for (const auto& block : blocks) {
        DirectoryEntry e;
        // The X range of each entry is wide enough to hold the signs of these tests wherever they
        // lie, so the blocks need not be sorted by X.
        e.XMin = -2000000000;
        e.XMax = 2000000000;
        entries.push_back(e);
        // Entries and blocks grow in step, so entry i describes block i. An empty block still adds
        // its count word of 0.
        data += BlockOfSigns(block);
    }
    WriteFileBytes(dir.File(name + ".&qz"), DirectoryBytes(STORE_SIGN, entries));
    WriteFileBytes(dir.File(name + ".q&z"), data);
    // The directory's name is returned, not that of the data file, because it is the one a layer
    // is given.
    return dir.File(name + ".&qz");
}

TEST(TSymLayer, SettingsRecordRoundTripsAndOpensTheStore)
{
    SignLayer s("signs");
    s.layer->AddObject(*NewSign(10, 20, 501));
    s.layer->LayerSign = 5012;
    s.layer->Reserved = 7;
    MemoryStream bytes;
    s.layer->SaveHeader(bytes);

    // This layer gets neither a file name nor an Open call, so the open store seen below can only
    // come from the loaded record.
    TSymLayer loaded(nullptr);
    bytes.SetPosition(0);
    loaded.LoadHeader(bytes);
    // Loading has to use up exactly the bytes that saving wrote.
    EXPECT_EQ(bytes.Position(), bytes.Size());
    EXPECT_EQ(loaded.LayerSign, 5012);
    EXPECT_EQ(loaded.GetLayerStyleCode(), 5012);
    EXPECT_EQ(loaded.Reserved, 7);
    // Open as soon as the record is read, before any use.
    EXPECT_TRUE(loaded.HasOpenStore());
    EXPECT_EQ(SignsOf(loaded), (std::vector<Sign>{{0, 10, 20, 501, 0}}));

    // The record ends the header: reserved word, 128-byte name, sign.
    bytes.SetPosition(bytes.Size() - 134);
    EXPECT_EQ(bytes.ReadU16(), 7);
    // The name field begins with a length byte, which leaves 127 of its 128 bytes for the name.
    // The 134 bytes stepped back are 2 + 128 + 4.
    EXPECT_EQ(bytes.ReadU8(), s.layer->GetFileName().size());
    bytes.SetPosition(bytes.Size() - 4);
    EXPECT_EQ(bytes.ReadI32(), 5012);

    // A missing store leaves the layer closed without a message.
    RecordingUi ui;
    TSymLayer missing(nullptr);
    missing.SetFileName(s.dir.File("none.&qz"));
    MemoryStream other;
    missing.SaveHeader(other);
    other.SetPosition(0);
    TSymLayer again(nullptr);
    again.LoadHeader(other);
    EXPECT_FALSE(again.HasOpenStore());
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(TSymLayer, AddFindReplaceDeleteKeepTheStoreConsistent)
{
    SignLayer s;
    TSymLayer& layer = *s.layer;
    // The two coordinates round in different directions: 10000.4 hundredths go down to 10000 and
    // 20000.6 go up to 20001. Cutting off the fraction would give 200.00 and fail below.
    auto first = NewSign(100.004, 200.006, 501, 0.5, 17);
    layer.AddObject(*first);
    // The object came with a locator of no layer; after the add it must name the stored record.
    ASSERT_NE(first->Locator(), nullptr);
    EXPECT_EQ(first->Locator()->Layer, &layer);
    EXPECT_EQ(first->Locator()->Index, 0);
    // This sign lies within the search distance of the first, so one search has to return both,
    // one after the other.
    layer.AddObject(*NewSign(100, 200, 502, 0, 18));
    EXPECT_EQ(layer.GetObjectCount(), 2);

    // Rounded to hundredths; code and angle kept; direction point 10 units
    // from the sign on the first find, 3 on the next.
    TEditObjPtr found = layer.FindFirstAt(100, 200, 1, 500);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Kind(), EDIT_CONV_SIGN);
    EXPECT_EQ(SignOf(*found), (Sign{17, 100.0, 200.01, 501, 0.5}));
    // The direction point lies opposite to the sign's angle. For 0.5 the cosine of a is about
    // -0.878, which puts the point near X 91.22, Y 195.22.
    double a = 0.5 - std::numbers::pi;
    EXPECT_NEAR(found->Points().Direction.X, 100 + 10 * std::cos(a), 1e-9);
    EXPECT_NEAR(found->Points().Direction.Y, 200.01 + 10 * std::sin(a), 1e-9);
    TEditObjPtr next = layer.FindNextAt();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->SignNumber(), 502);
    // At angle 0 the direction is a half turn, so the point lies 3 units below the sign in X, at
    // 97.
    EXPECT_NEAR(next->Points().Direction.X, 100 - 3, 1e-9);
    EXPECT_EQ(layer.FindNextAt(), nullptr);

    // Replace moves the sign and keeps its code and flags.
    found->Points().Base = TDblPoint{300, 400};
    found->SetSignNumber(503);
    layer.ReplaceObject(*found);
    // The replaced sign now comes last, so index 0, which the locator of the first object still
    // names, holds the sign with code 18.
    EXPECT_EQ(SignsOf(layer), (std::vector<Sign>{{18, 100, 200, 502, 0}, {17, 300, 400, 503, 0.5}}));
    TEditObjPtr byCode = layer.FindByCode(17);
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->Locator()->GetObjectCode(), 17);

    // The old locator names a record that is gone: refused, nothing lost.
    EXPECT_NE(MessageOf([&] { layer.DeleteObject(*first); }), "");
    EXPECT_EQ(layer.GetObjectCount(), 2);
    layer.DeleteObject(*found);
    EXPECT_EQ(SignsOf(layer), (std::vector<Sign>{{18, 100, 200, 502, 0}}));
    EXPECT_EQ(layer.FindByCode(17), nullptr);

    // A point outside the store's range is refused before anything changes.
    EXPECT_NE(MessageOf([&] { layer.AddObject(*NewSign(3e7, 0, 1)); }), "");
    // 3e7 units are 3e9 hundredths, more than a 32-bit word can hold.
    EXPECT_EQ(layer.GetObjectCount(), 1);
}

TEST(TSymLayer, EditsOfAClosedLayerAreRefusedWithTheTextLayerMessages)
{
    // The two refusals differ in their cause: first the layer has no file name, then it has one
    // that cannot be opened.
    TSymLayer layer(nullptr);
    layer.SetName("Знаки");
    EXPECT_EQ(MessageOf([&] { layer.AddObject(*NewSign(1, 2, 3)); }), "Файл для слоя Знаки не задан!");
    layer.SetFileName("/nonexistent/folder/signs.&qz");
    EXPECT_EQ(MessageOf([&] { layer.AddObject(*NewSign(1, 2, 3)); }), "Файл для слоя Знаки не открыт!");
}

TEST(TSymLayer, IterationSkipsEmptyBlocksFromTheFirstOn)
{
    TempDir dir;
    // Block 0 empty, block 1 two signs, block 2 empty, block 3 one sign.
    std::string file = WriteSignStore(
        dir, "iter", {{}, {SignWords(100, 200, 501, 1), SignWords(300, 400, 502, 2)}, {}, {SignWords(500, 600, 503, 3)}});
    TSymLayer layer(nullptr);
    layer.SetFileName(file);
    // Open is not called here; the file name alone must be enough for the iteration to reach the
    // store.
    EXPECT_EQ(SignsOf(layer), (std::vector<Sign>{{1, 1, 2, 501, 0}, {2, 3, 4, 502, 0}, {3, 5, 6, 503, 0}}));

    TempDir empty;
    TSymLayer none(nullptr);
    none.SetFileName(WriteSignStore(empty, "e", {{}, {}}));
    EXPECT_EQ(none.FindFirstObject(), nullptr);
    // Asking for the next sign after a search that found none must give null again.
    EXPECT_EQ(none.FindNextObject(), nullptr);
}

TEST(TSymLayer, NearestVertexGivesThePointAndReleasesTheCallersObject)
{
    SignLayer s;
    s.layer->AddObject(*NewSign(50, 60, 501));
    TEditObjPtr obj = NewSign(1, 1, 1);
    // The object is passed as the owning pointer itself, so a hit can empty it in the caller. The
    // sign lies 0.5 units from the point, within the distance of 2.
    std::optional<TDblPoint> p = s.layer->FindNearestVertex(obj, 50.5, 60, 2, 500);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(obj, nullptr);

    // A miss leaves the caller's object alone.
    obj = NewSign(1, 1, 1);
    EXPECT_FALSE(s.layer->FindNearestVertex(obj, 500, 600, 2, 500).has_value());
    EXPECT_NE(obj, nullptr);
}

TEST(TSymLayer, SelectionByRectangleAndItsDeletion)
{
    SignLayer s;
    TSymLayer& layer = *s.layer;
    // On the border, inside, outside.
    layer.AddObject(*NewSign(10, 20, 1, 0, 1));
    layer.AddObject(*NewSign(15, 25, 2, 0, 2));
    layer.AddObject(*NewSign(50, 50, 3, 0, 3));
    // The rectangle spans X 10 to 20 and Y 20 to 30, which puts the first sign exactly on its
    // corner.
    TRectDouble rect{20, 10, 30, 20};
    // Mode 1 takes only the sign strictly inside; mode 0 below also takes the one on the border.
    EXPECT_EQ(layer.SelectInRect(rect, 1), 1);
    layer.ClearSelection();
    EXPECT_EQ(layer.SelectInRect(rect, 0), 2);
    EXPECT_EQ(layer.SelectedCount(), 2);

    // Any change of the store forgets the selection: its record indexes
    // would name other signs afterwards.
    layer.AddObject(*NewSign(90, 90, 4, 0, 4));
    EXPECT_EQ(layer.SelectedCount(), 0);
    layer.ImportCatalog(s.dir.File("none.txt"), 1);
    // The missing catalogue added nothing, so the rectangle selects the same two signs again.
    EXPECT_EQ(layer.SelectInRect(rect, 0), 2);
    std::string catalogue = s.dir.File("one.txt");
    // The imported point lies outside the rectangle, so the next selection still holds only the
    // two signs meant for deletion.
    WriteFileBytes(catalogue, "95 95\r\n");
    layer.ImportCatalog(catalogue, 5);
    EXPECT_EQ(layer.SelectedCount(), 0);
    layer.SelectInRect(rect, 0);

    layer.DeleteSelected();
    EXPECT_EQ(SignsOf(layer), (std::vector<Sign>{{3, 50, 50, 3, 0}, {4, 90, 90, 4, 0}, {0, 95, 95, 5, 0}}));
    // The selection named records of the store as it was.
    EXPECT_EQ(layer.SelectedCount(), 0);
    // Deleting with an empty selection must leave the store as it is.
    layer.DeleteSelected();
    EXPECT_EQ(layer.GetObjectCount(), 3);
}

TEST(TSymLayer, TransformMovesThePointsAndKeepsAngleAndNumber)
{
    SignLayer s("from");
    s.layer->AddObject(*NewSign(10, 20, 501, 1.25, 4));
    TSymLayer target(nullptr);
    // The target is given only a file name; the transform has to fill the store behind it.
    target.SetFileName(s.dir.File("to.&qz"));
    // X' = 2X + 1, Y' = Y - 3.
    s.layer->TransformAffine(target, 2, 0, 0, 1, 1, -3);
    // The point (10, 20) becomes 2 * 10 + 1 = 21 and 20 - 3 = 17. The angle stays 1.25 although X
    // is stretched.
    EXPECT_EQ(SignsOf(target), (std::vector<Sign>{{4, 21, 17, 501, 1.25}}));
    EXPECT_EQ(MessageOf([&] { s.layer->TransformAffine(*s.layer, 1, 0, 0, 1, 0, 0); }), MSG_TRANSFORM_ONTO_ITSELF);
}

TEST(TSymLayer, AppendWithSignRenumbersEveryAppendedSign)
{
    // This method reports through the user interface instead of raising an error, so the recorder
    // must exist before the calls.
    RecordingUi ui;
    SignLayer s("target");
    s.layer->AddObject(*NewSign(1, 1, 501, 0, 1));
    TempDir other;
    std::string file = WriteSignStore(other, "src", {{SignWords(200, 300, 7, 2), SignWords(400, 500, 8, 3)}});
    // The numbers 7 and 8 of the source are both replaced by 999, while the codes 2 and 3 are
    // kept.
    s.layer->AppendFileWithSign(file, 999);
    EXPECT_EQ(SignsOf(*s.layer),
              (std::vector<Sign>{{1, 1, 1, 501, 0}, {2, 2, 3, 999, 0}, {3, 4, 5, 999, 0}}));

    // A layer's own file is refused with a message, and the count stays at 3 instead of doubling.
    s.layer->AppendFileWithSign(s.layer->LocalFileName(), 1);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, MSG_APPEND_ONTO_ITSELF);
    EXPECT_EQ(s.layer->GetObjectCount(), 3);

    TSymLayer closed(nullptr);
    closed.SetName("Знаки");
    closed.AppendFileWithSign(file, 1);
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[1].Text, "Нельзя открыть слой Знаки!");
}

TEST(TSymLayer, ImportedExchangeOutlinePointsBecomeSignsOfTheLayerSign)
{
    // The switches are shared by the whole program, so they are copied here and put back before
    // the checks at the end.
    MapSwitches saved = Switches();
    SignLayer s;
    s.layer->LayerSign = 777;
    std::string file = s.dir.File("points.txt");
    WriteFileBytes(file, "255\r\n240 0\r\n230 5\r\n260 0\r\n100       12.50       34.25\r\n0\r\n");
    s.layer->ImportFile(file);
    // With fLineToSymbol off the point is not imported. The check relies on the switch being off
    // when the test starts.
    EXPECT_EQ(s.layer->GetObjectCount(), 0);
    Switches().fLineToSymbol = true;
    s.layer->ImportFile(file);
    Switches() = saved;
    // The store turns an imported point sign by a half turn.
    EXPECT_EQ(SignsOf(*s.layer), (std::vector<Sign>{{5, 12.5, 34.25, 777, std::numbers::pi}}));
}

TEST(TSymLayer, CatalogueLinesBecomeSigns)
{
    SignLayer s;
    std::string file = s.dir.File("catalog.txt");
    // The text after the two numbers is ignored, blank lines are passed over, leading spaces are
    // allowed, and lines may end in either style.
    WriteFileBytes(file, "6012345.10 3456789.20 пункт 1\r\n\r\n  12 -3.5\n\n");
    s.layer->ImportCatalog(file, 42);
    std::vector<Sign> signs = SignsOf(*s.layer);
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_EQ(signs[1], (Sign{0, 12, -3.5, 42, 0}));
    // In hundredths exactly.
    TEditObjPtr far = s.layer->FindFirstAt(6012345.10, 3456789.20, 0.5, 500);
    ASSERT_NE(far, nullptr);
    // 6012345.10 has no exact double, so cutting instead of rounding could lose a hundredth.
    // Comparing the stored words shows this without converting back.
    EXPECT_EQ(far->Locator()->Image.Word(SIGN_X), 601234510);
    EXPECT_EQ(far->Locator()->Image.Word(SIGN_Y), 345678920);
    EXPECT_EQ(far->SignNumber(), 42);
}

TEST(TSymLayer, ImportsRejectALineThatIsNotNumbersNamingIt)
{
    struct Case {
        const char* Name;
        bool Old;
        const char* Text;
        const char* Message; // "" for none
        size_t Signs;
    } cases[] = {
        {"catalogue word", false, "1 2\r\nX Y\r\n3 4\r\n", "Нарушение структуры файла в строке 2", 1},
        {"catalogue one number", false, "1 2\r\n3\r\n", "Нарушение структуры файла в строке 2", 1},
        {"catalogue empty file", false, "", "", 0},
        {"old kind line", true, "255\r\n240 x\r\n", "Нарушение структуры файла в строке 2", 0},
        {"old not an object", true, "254\r\n", "Нарушение структуры файла в строке 1", 0},
        {"old point line", true, "255\r\n240 3\r\n230 1\r\n100 a b\r\n", "Нарушение структуры файла в строке 4", 0},
        {"old cut after the object", true, "255\r\n240 3\r\n230 1\r\n100 1 2\r\n", "", 1},
        {"old cut inside the object", true, "255\r\n240 3\r\n", "Нарушение структуры файла в строке 2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts on a new layer, so signs of an earlier case cannot add to its count.
        SignLayer s;
        std::string file = s.dir.File("in.txt");
        WriteFileBytes(file, c.Text);
        std::string message = MessageOf([&] {
            if (c.Old)
                s.layer->ImportOldSymbols(file, 9);
            else
                s.layer->ImportCatalog(file, 9);
        });
        // A file that ends after its point line is accepted without the closing 0, but one that
        // ends before it is refused, naming the last line read.
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(SignsOf(*s.layer).size(), c.Signs);
    }
}

TEST(TSymLayer, OldSignFileAddsThePointObjects)
{
    SignLayer s;
    std::string file = s.dir.File("old.txt");
    WriteFileBytes(file,
                   "255\r\n240 3\r\n230 11\r\n100 10.5 20.25\r\n0\r\n"
                   // Another kind: passed over up to its closing 0.
                   "255\r\n240 0\r\n230 12\r\n100 1 1\r\n100 2 2\r\n0\r\n"
                   // A point whose tag is not 100 adds nothing.
                   "255\r\n240 3\r\n230 13\r\n101 5 5\r\n0\r\n"
                   "255\r\n240 3\r\n230 14\r\n100 -1 -2\r\n7\r\n0\r\n");
    s.layer->ImportOldSymbols(file, 33);
    EXPECT_EQ(SignsOf(*s.layer), (std::vector<Sign>{{11, 10.5, 20.25, 33, 0}, {14, -1, -2, 33, 0}}));

    // A closed layer or a missing file: nothing, no message.
    RecordingUi ui;
    s.layer->ImportOldSymbols(s.dir.File("missing.txt"), 1);
    TSymLayer closed(nullptr);
    closed.ImportOldSymbols(file, 1);
    closed.ImportCatalog(file, 1);
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(TSymLayer, SignListHoldsEveryRecordWithItsPlace)
{
    TempDir dir;
    std::string file =
        WriteSignStore(dir, "list", {{SignWords(100, 200, 501, 1), SignWords(300, 400, 502, 2)}, {}, {SignWords(5, 6, 7, 3)}});
    TSymLayer layer(nullptr);
    layer.SetFileName(file);
    layer.LoadSymList();
    ASSERT_NE(layer.SymList(), nullptr);
    TSymList& list = *layer.SymList();
    ASSERT_EQ(list.GetCount(), 3);
    struct Expected {
        // Offsets count words within a block: the first record follows the count word at 1, the
        // next is seven words on at 8, and block 2 starts at 1 again.
        int32_t Block, Offset, X, Code;
    } expected[] = {{0, 1, 100, 1}, {0, 8, 300, 2}, {2, 1, 5, 3}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Sym(i)->Block, expected[i].Block);
        EXPECT_EQ(list.Sym(i)->Offset, expected[i].Offset);
        EXPECT_EQ(list.Sym(i)->Reserved, 0);
        // The list holds the raw record, so X is in hundredths here and not in map units.
        EXPECT_EQ(list.Sym(i)->Record.Word(SIGN_X), expected[i].X);
        EXPECT_EQ(list.Sym(i)->Record.Word(SIGN_CODE), expected[i].Code);
    }
    // Loaded again: emptied first.
    layer.LoadSymList();
    EXPECT_EQ(layer.SymList()->GetCount(), 3);

    TSymLayer none(nullptr);
    none.LoadSymList();
    // Without a store no list is made, so callers have to be ready for null.
    EXPECT_EQ(none.SymList(), nullptr);
}

} // namespace
