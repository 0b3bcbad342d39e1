// Style files: the stored form byte for byte, load errors, the tree
// lookups, the variant rule and the lookup index.

#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "foundation/styleitems/TLIPoint.h"
#include "foundation/styleitems/TLIReference.h"
#include "foundation/styleitems/TLIStepLine.h"
#include "foundation/styleitems/TPIReference.h"
#include "foundation/styleitems/TPIText.h"
#include "foundation/styleitems/TTIReference.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymText.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TFSText.h"

#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Works on memory only, so the tests of the stored form need no file on disk.
std::string Save(TStyleFile& file)
{
    MemoryStream stream;
    file.SaveToStream(stream);
    return stream.Bytes();
}

void Load(TStyleFile& file, const std::string& bytes)
{
    MemoryStream stream(bytes);
    file.LoadFromStream(stream);
}

// The header size of 79 is the sum of its fields: code 4, scale 8, kind 2, Stat 4, and a name of
// one length byte and 60 characters. Each list then stores its notes count before its items count;
// the file's own header, 4 bytes of Reserved, stands between the two.
TEST(TStyleFile, EmptyFileHasTheStoredForm)
{
    TStyleFile file;
    std::string expected = HexBytes("80 12"                     // list code
                                    "81 12 4f 00 00 00"         // root group, header size 79
                                    "00 00 00 00"               // Cod
                                    "00 00 00 00 00 00 f0 3f"   // Scale 1.0
                                    "01 00"                     // kind 1
                                    "00 00 00 00") +            // Stat
                           ByteWriter().Short("Новый файл стилей", 60).Bytes +
                           HexBytes("00 00 00 00"    // root notes
                                    "00 00 00 00"    // root items
                                    "00 00 00 00"    // file notes
                                    "04 00 00 00 00 00 00 00" // header: Reserved
                                    "00 00 00 00");  // file items
    EXPECT_EQ(ToHex(Save(file)), ToHex(expected));
    // The support builder must give the same bytes, since the load error cases below are put
    // together with it.
    EXPECT_EQ(ToHex(StyleFileBytes(0, "")), ToHex(expected));
}

TEST(TStyleFile, HandMadeFileWithEveryElementRoundTrips)
{
    std::string bytes = HandMadeStyleFile();
    TStyleFile file;
    Load(file, bytes);
    // Saving is compared before any lookup, so the bytes show what loading alone has produced.
    EXPECT_EQ(ToHex(Save(file)), ToHex(bytes));
    EXPECT_EQ(file.Reserved(), 0x12345678u);

    TFSPoint* sign = file.FindPoint(15);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->Name(), "Колодец");
    ASSERT_EQ(sign->Notes().Count(), 1);
    EXPECT_EQ(sign->Notes()[0], "примечание");
    // The variant lookup takes the map scale; the elements are then reached by their index in the
    // variant.
    TFSSymbol* variant = sign->SymbolForScale(1000);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->Count(), 9);
    EXPECT_TRUE(variant->GetScaleDependent());
    EXPECT_DOUBLE_EQ(variant->OffsetX, 1.5);
    auto* text = dynamic_cast<TPIText*>(variant->GetPrimitive(7));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "Кол");
    EXPECT_EQ(text->TextAttr.FontName, "Arial");
    EXPECT_EQ(dynamic_cast<TPIReference*>(variant->GetPrimitive(8))->Cod, 15);

    TFSSymbolLine* line = file.FindSymbolLine(301, 1000);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Count(), 6);
    auto* step = dynamic_cast<TLIStepLine*>(line->Items(2));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Sign().Count(), 1);
    EXPECT_DOUBLE_EQ(step->SignAngle, 0.5);
    auto* vertex = dynamic_cast<TLIPoint*>(line->Items(3));
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->Mode, 1);
    // A reserved field is checked by value as well, so the reader must keep it in its own place
    // and not merely skip it.
    EXPECT_EQ(vertex->Reserved4, 1);
    EXPECT_EQ(dynamic_cast<TLIReference*>(line->Items(5))->Cod, 301);
    ASSERT_NE(file.FindSymContur(401, 500), nullptr);
    EXPECT_EQ(file.FindSymContur(401, 500)->Count(), 5);
    ASSERT_NE(file.FindText(501), nullptr);
    auto* textVariant = file.FindText(501)->SymTextForScale(1000);
    ASSERT_NE(textVariant, nullptr);
    EXPECT_EQ(dynamic_cast<TTIReference*>(textVariant->GetElement(3))->Cod, 501);
    // Neither the load nor the lookups above may mark the file as changed.
    EXPECT_FALSE(file.GetModified());
}

// Here the tree is made in memory, so there are no hand-made bytes to compare with. Saving,
// loading and saving again must give the same bytes, which shows that the reader understands all
// that the writer puts out.
TEST(TStyleFile, FileMadeByTheWriterRoundTrips)
{
    TStyleFile file;
    file.SetRootName("Условные знаки");
    file.Notes().Add("версия 2");
    // Each object is filled and then moved into its owner; after the Add the local pointer is
    // empty, so names and children have to be set before it.
    auto group = std::make_unique<TFSGroup>();
    group->SetName("Точки");
    group->Add(MakeSignStyle(7, 500));
    auto text = std::make_unique<TFSText>();
    text->Add(std::make_unique<TFSSymText>());
    group->Add(std::move(text));
    file.Root().Add(std::move(group));
    auto line = std::make_unique<TFSLine>();
    line->Add(std::make_unique<TFSSymbolLine>());
    file.Root().Add(std::move(line));
    std::string first = Save(file);

    TStyleFile again;
    Load(again, first);
    EXPECT_EQ(ToHex(Save(again)), ToHex(first));
    EXPECT_EQ(again.Root().Name(), "Условные знаки");
    // The style's one variant was made for scale 500 and is still found for 1, because a single
    // variant serves any scale.
    ASSERT_NE(again.FindSymbol(7, 1), nullptr);
    EXPECT_EQ(again.FindSymbol(7, 1)->FormatByte(), STYLE_FORMAT_BYTE);
}

struct LoadErrorCase {
    const char* Name;
    std::string Bytes;
    int Code; // 0: loads without error
};

// A point style whose only variant holds one element of the given code.
std::string SignWithElement(int32_t code)
{
    ByteWriter variant;
    variant.U16(0x1283).I32(43);
    // The size 43 covers the tree header of 18 bytes (code 4, scale 8, kind 2, Stat 4), three
    // doubles of 8 and one byte. It must change with the fields, or the reader would look for the
    // item count in the wrong place. The stream ends right after the element code, which is all
    // the case needs.
    TreeHeader(variant, 0, 1000, 6, 0).F64(0).F64(0).F64(0).U8(7).I32(1).I32(code);
    std::string style = GroupList(0x1282, 2, 1, "Знак", 1, ByteWriter().I32(6).Bytes + variant.Bytes);
    return StyleFileBytes(1, ByteWriter().I32(2).Bytes + style);
}

// The same for line, area and text variants, which have no doubles after the tree header: 18 + 1 =
// 19 bytes. The class code and kind of a variant are those of its style plus 4, so a line style of
// kind 3 holds variants of kind 7.
std::string VariantWithElement(uint16_t listCode, uint16_t styleCode, uint16_t styleKind, int32_t elementCode)
{
    ByteWriter variant;
    variant.U16(listCode).I32(19);
    TreeHeader(variant, 0, 1000, uint16_t(styleKind + 4), 0).U8(7).I32(1).I32(elementCode);
    std::string style = GroupList(styleCode, styleKind, 1, "Стиль", 1, ByteWriter().I32(styleKind + 4).Bytes + variant.Bytes);
    return StyleFileBytes(1, ByteWriter().I32(styleKind).Bytes + style);
}

// A plain item (class code outside 1..9) with the given item count.
std::string PlainChild(int32_t classCode, int32_t count)
{
    ByteWriter child;
    child.I32(classCode).U16(0).I32(18);
    // The header has no name and no extra fields, so its size is the bare 18. The item count
    // follows directly, and a count other than 0 announces items that a plain item cannot hold.
    TreeHeader(child, 3, 1, 0, 0).I32(count);
    return StyleFileBytes(1, child.Bytes);
}

class StyleFileLoadErrors : public testing::TestWithParam<LoadErrorCase> {};

// Code 1 stands for a wrong list code at the start and 4 for an item that cannot be made. The
// refused element codes 9, 6 and 5 equal the numbers of elements that the hand-made file has in
// its sign, line and area variants. A code of 0 in the table means that loading must succeed.
TEST_P(StyleFileLoadErrors, FailWithTheListLoadCode)
{
    TStyleFile file;
    if (GetParam().Code == 0) {
        EXPECT_NO_THROW(Load(file, GetParam().Bytes));
        return;
    }
    try {
        Load(file, GetParam().Bytes);
        FAIL() << "loaded";
    } catch (const EListStreamLoad& e) {
        EXPECT_EQ(e.Code(), GetParam().Code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StyleFileLoadErrors,
    testing::Values(LoadErrorCase{"OtherFileCode", HexBytes("81 12"), 1},
                    LoadErrorCase{"PlainItemCode0", PlainChild(0, 0), 0},
                    LoadErrorCase{"PlainItemCode10", PlainChild(10, 0), 0},
                    LoadErrorCase{"PlainItemWithItems", PlainChild(10, 1), 4},
                    LoadErrorCase{"SignElementCode9", SignWithElement(9), 4},
                    LoadErrorCase{"LineElementCode6", VariantWithElement(0x1284, 0x1284, 3, 6), 4},
                    LoadErrorCase{"AreaElementCode5", VariantWithElement(0x1287, 0x1286, 4, 5), 4},
                    LoadErrorCase{"TextElementCode4", VariantWithElement(0x1289, 0x1288, 5, 4), 4}),
    [](const testing::TestParamInfo<LoadErrorCase>& info) { return std::string(info.param.Name); });

// A class code of 10 is outside the known ones and gives a plain TFSItem. The number itself is not
// kept: the item is saved with code 0, so the saved bytes equal those of PlainChild(0, 0) and not
// the ones loaded.
TEST(TStyleFile, PlainItemLoadsAndSavesWithCodeZero)
{
    TStyleFile file;
    Load(file, PlainChild(10, 0));
    ASSERT_EQ(file.Root().Count(), 1);
    // Compared by exact type, since a cast would accept the derived styles too.
    EXPECT_EQ(typeid(*file.Root().Items(0)), typeid(TFSItem));
    EXPECT_EQ(file.Root().ItemClassCode(*file.Root().Items(0)), 0);
    EXPECT_EQ(ToHex(Save(file)), ToHex(PlainChild(0, 0)));
}

struct VariantCase {
    const char* Name;
    std::vector<double> Scales;
    double MapScale;
    int Expected; // index of the variant, -1 none
};

class VariantRule : public testing::TestWithParam<VariantCase> {};

// A variant within 0.01 of the map scale is taken at once, otherwise the one with the smallest
// difference, the earlier on a tie. For 1000, the scales 500 and 1500 are both 500 away and the
// first wins; 1000.005 is within the limit and wins over an exact 1000 behind it. For 1900, 2000
// is 100 away and 500 is 1400 away.
TEST_P(VariantRule, ChoosesByScale)
{
    TFSPoint style;
    std::vector<TFSSymbol*> variants;
    for (double scale : GetParam().Scales) {
        auto variant = std::make_unique<TFSSymbol>();
        variant->SetScale(scale);
        // The plain pointers are kept for the comparison because Add takes the ownership; they
        // stay good as long as style lives.
        variants.push_back(variant.get());
        style.Add(std::move(variant));
    }
    TFSSymbol* expected = GetParam().Expected < 0 ? nullptr : variants[size_t(GetParam().Expected)];
    EXPECT_EQ(style.SymbolForScale(GetParam().MapScale), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VariantRule,
                         testing::Values(VariantCase{"EqualDifferencesFirstWins", {500, 1500}, 1000, 0},
                                         VariantCase{"WithinOneHundredth", {500, 1500}, 1499.995, 1},
                                         VariantCase{"Nearest", {500, 2000}, 1900, 1},
                                         VariantCase{"FirstCloseOneWins", {1000.005, 1000}, 1000, 0},
                                         VariantCase{"OnlyVariantAtAnyScale", {500}, 25000, 0},
                                         VariantCase{"NoVariants", {}, 1000, -1}),
                         [](const testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.Name); });

// The search goes down through groups of any depth but stops at a style: code 5 lies two groups
// deep and is found, while code 6 lies inside a line style and is not.
TEST(TFSGroup, FindSearchesGroupsButNotStyles)
{
    TStyleFile file;
    auto outer = std::make_unique<TFSGroup>();
    auto inner = std::make_unique<TFSGroup>();
    auto deep = MakeSignStyle(5);
    TFSPoint* deepStyle = deep.get();
    inner->Add(std::move(deep));
    outer->Add(std::move(inner));
    // A point style stored under a line style is not a style of the tree.
    auto line = std::make_unique<TFSLine>();
    line->Add(MakeSignStyle(6));
    outer->Add(std::move(line));
    file.Root().Add(std::move(outer));

    EXPECT_EQ(file.FindPoint(5), deepStyle);
    EXPECT_EQ(file.Root().WalkFind(typeid(TFSPoint), 5), deepStyle);
    EXPECT_EQ(file.FindPoint(6), nullptr);
    // Code 5 exists, but as a point; the kind has to match as well.
    EXPECT_EQ(file.FindLine(5), nullptr);
    EXPECT_EQ(file.FindSymbol(99, 1000), nullptr);
    TFSItem* found = nullptr;
    EXPECT_TRUE(file.Root().FindByKindAndCode(5, TFSItem::KIND_POINT, found));
    EXPECT_EQ(found, deepStyle);
    // The links upwards are set although the point was added to its group before that group
    // belonged to the file.
    EXPECT_EQ(deepStyle->GetTopItem(), &file.Root());
    EXPECT_EQ(deepStyle->GetStyleFile(), &file);
}

TEST(TFSGroup, ListTextCaptionAndKinds)
{
    TFSGroup root;
    root.SetName("Знаки");
    auto style = MakeSignStyle(15);
    style->SetName("Колодец");
    EXPECT_EQ(style->GetListText(), "15: Колодец");
    EXPECT_EQ(root.GetListText(), "Знаки");
    EXPECT_EQ(style->GetCaption(), "Колодец");
    // A variant has no name of its own and shows its scale as the caption.
    EXPECT_EQ(style->SymbolForScale(1)->GetCaption(), "1:1000");

    auto holder = std::make_unique<TFSGroup>();
    auto inner = std::make_unique<TFSGroup>();
    inner->Add(std::make_unique<TFSLine>());
    holder->Add(std::move(inner));
    root.Add(std::move(holder));
    // The mask has one bit for each kind, at the position of its number: 1 for groups, 2 for
    // points, 3 for lines. The line is found two groups down. An empty group answers false even
    // for a full mask, so a group's own kind does not count.
    EXPECT_TRUE(root.HasKinds(1 << 3));
    EXPECT_FALSE(root.HasKinds(1 << 2));
    EXPECT_TRUE(root.HasKinds(1 << 1));
    EXPECT_FALSE(TFSGroup().HasKinds(0xFFFF));
}

TEST(TStyleFile, RootNameIsCutTo60Characters)
{
    TStyleFile file;
    file.SetRootName(std::string(70, 'x'));
    EXPECT_EQ(file.Root().Name(), std::string(60, 'x'));
}

TEST(TStyleFile, ModifiedCoversTheWholeTree)
{
    TStyleFile file;
    file.Root().Add(MakeSignStyle(1));
    EXPECT_TRUE(file.GetModified());
    // Adding the style has already marked the file, so the flag is cleared to let the next check
    // speak for the line width alone.
    file.ClearModified();
    EXPECT_FALSE(file.GetModified());
    // The change is made on a primitive inside a variant inside a style, three levels below the
    // root, and must still be seen from the file.
    file.FindPoint(1)->SymbolForScale(1)->GetPrimitive(0)->SetLineWidth(0.5);
    EXPECT_TRUE(file.GetModified());
}

// Codes drawn from a small range so that duplicates and nesting occur; the
// index must answer what the walk answers, also after edits.
TEST(TStyleFile, IndexAnswersTheFirstMatchOfTheWalk)
{
    // The fixed seed gives the same tree on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> code(0, 20);
    std::uniform_int_distribution<int> kind(0, 5);
    TStyleFile file;
    std::vector<TFSGroup*> groups{&file.Root()};
    for (int i = 0; i < 300; ++i) {
        // The parent may be a style as well as a group. Items under a style must stay invisible to
        // both the index and the walk.
        TFSGroup* parent = groups[size_t(rng() % groups.size())];
        std::unique_ptr<TFSGroup> item;
        switch (kind(rng)) {
        case 0:
            item = std::make_unique<TFSGroup>();
            break;
        case 1:
            item = std::make_unique<TFSPoint>();
            break;
        case 2:
            item = std::make_unique<TFSLine>();
            break;
        case 3:
            item = std::make_unique<TFSContur>();
            break;
        default:
            item = std::make_unique<TFSText>();
            break;
        }
        item->SetCod(code(rng));
        TFSGroup* added = item.get();
        parent->Add(std::move(item));
        // Points are left out as parents; groups, lines, areas and texts can all receive later
        // items.
        if (typeid(*added) != typeid(TFSPoint))
            groups.push_back(added);
    }
    // The walk is the reference: for a code used several times the index must give the same object
    // and not just one with the same code. The range reaches one past the drawn codes on both
    // sides, so -1 has no match and 21 is there for the code change below.
    auto compareAll = [&](const char* stage) {
        for (int c = -1; c <= 21; ++c) {
            SCOPED_TRACE(std::string(stage) + " code " + std::to_string(c));
            EXPECT_EQ(file.FindPoint(c), file.Root().WalkFind(typeid(TFSPoint), c));
            EXPECT_EQ(file.FindLine(c), file.Root().WalkFind(typeid(TFSLine), c));
            EXPECT_EQ(file.FindContur(c), file.Root().WalkFind(typeid(TFSContur), c));
            EXPECT_EQ(file.FindText(c), file.Root().WalkFind(typeid(TFSText), c));
            EXPECT_EQ(file.Root().FindPoint(c), file.FindPoint(c));
        }
    };
    compareAll("built");

    uint64_t generation = file.Generation();
    TFSPoint* first = nullptr;
    // Takes the first code that has a visible point, so the change below is sure to touch an item
    // the index knows.
    for (int c = 0; c <= 20 && !first; ++c)
        first = file.FindPoint(c);
    ASSERT_NE(first, nullptr);
    // Code 21 was never drawn. The index must now find the point there and, under its old code,
    // the next match or nothing; the generation number has to change with it.
    first->SetCod(21);
    EXPECT_NE(file.Generation(), generation);
    compareAll("code changed");

    // Placed before everything else, this point becomes the first match for code 4, so an index
    // that only appended new items would answer wrongly.
    file.Root().Insert(0, MakeSignStyle(4));
    compareAll("inserted");
    // Ends with the first child of the last filled group below the root; styles are excluded by
    // the exact type, so the deletion happens where the lookups can see it.
    TFSItem* deepChild = nullptr;
    for (TFSGroup* g : groups)
        if (g != &file.Root() && g->Count() > 0 && typeid(*g) == typeid(TFSGroup))
            deepChild = g->GetItem(0);
    ASSERT_NE(deepChild, nullptr);
    auto* owner = dynamic_cast<TFSGroup*>(deepChild->Owner());
    // Deletes the item together with what it holds. The pointers collected in groups may be stale
    // from here on and are not used again.
    owner->DeleteItem(0);
    compareAll("deleted");
    // Delete hands over the ownership, unlike DeleteItem. The item taken is the point inserted
    // above, and once out of the tree it has no top item.
    std::unique_ptr<TObject> taken = file.Root().Delete(0);
    EXPECT_EQ(dynamic_cast<TFSItem*>(taken.get())->GetTopItem(), nullptr);
    compareAll("taken out");

    MemoryStream stream;
    file.SaveToStream(stream);
    // Saving leaves the position at the end, so the stream is set back before it is read.
    stream.SetPosition(0);
    // The same file object loads its own bytes: all items are new, and an index that still pointed
    // to the old ones would differ from the walk.
    file.LoadFromStream(stream);
    compareAll("reloaded");
}

} // namespace
