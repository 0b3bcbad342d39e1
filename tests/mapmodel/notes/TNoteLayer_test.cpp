// The callout-note layer's model: notes through objects under edit (add,
// find, replace, delete), the laid-out box, selection, deletion of the
// selection and transforms on note records, template expansion, texts from
// a linked dBASE table, generation from contour and line layers and the
// refreshing of the texts.

#include "tests/mapmodel/notes/NoteLayerTestSupport.h"

#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/CodePage.h"
#include "platform/db/TableEngines.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A note under edit: anchor (60, 20), target (40, 10), map units.
TEditObjPtr NewNote(const std::string& text, double height = 3, double angle = 0, int32_t code = 0,
                    int32_t kept = 0)
{
    // Coordinates and heights here are in map units. The store keeps hundredths of them as whole
    // numbers, so the anchor (60, 20) is read back from a stored record as (6000, 2000) and a
    // height of 3 as 300.
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(EDIT_NOTE);
    obj->SetText(text);
    TEditObj::NoteData& n = obj->Note();
    n.Anchor = TDblPoint{60, 20};
    n.Target = TDblPoint{40, 10};
    n.Attach = 5;
    n.TextHeight = height;
    n.TextAngle = angle;
    n.HAlign = 6;
    n.VAlign = 8;
    // Without a code no locator is attached, so a `kept` value passed together with code 0 is
    // dropped. A caller that wants to follow the carried value has to pass a positive code as
    // well.
    if (code > 0) {
        auto locator = std::make_unique<TFindPolyData>();
        locator->Kind = STORE_NOTE;
        locator->SetObjectCode(code);
        // The carried value has no field in NoteData. It travels in the locator's record image at
        // NOTE_KEPT, and the layer takes it from there when it writes the note.
        locator->Image.SetI32At(NOTE_KEPT, kept);
        obj->SetLocator(std::move(locator));
    }
    return obj;
}

// Builds a stored record directly in hundredths of a map unit, passing by the layer's own layout.
// The box is therefore made up and does not follow the text or height.
NoteValues NoteAt(int32_t code, const std::string& text, int32_t x, int32_t y, int32_t kept = 0)
{
    NoteValues n;
    n.Code = code;
    n.Text = text;
    n.AnchorX = x;
    n.AnchorY = y;
    n.TargetX = x - 500;
    n.TargetY = y - 500;
    n.Attach = 5;
    n.Height = 300;
    n.Angle = 0.25;
    n.HAlign = 2;
    n.VAlign = 0;
    // The box's lower corner is the target and its upper corner lies 300 and 1500 past the anchor.
    // An anchor of (5000, 5000) gives 4500..5300 by 4500..6500, which the selection tests below
    // rely on.
    n.XMin = x - 500;
    n.YMin = y - 500;
    n.XMax = x + 300;
    n.YMax = y + 1500;
    n.Kept = kept;
    return n;
}

} // namespace

// --- editing -------------------------------------------------------------------------

TEST(TNoteLayer, AddedNoteIsStoredWithItsLaidOutBoxAndFoundAgain)
{
    NoteStyleScope style;
    NoteLayerOn on;
    // The carried value 0x12345 is 74565, more than 16 bits can hold, so cutting it to a short
    // word anywhere on the way would show.
    TEditObjPtr obj = NewNote("Уч. 5\r\nПашня", 3, 0, 7, 0x12345);
    on.layer->AddObject(*obj);

    std::vector<NoteValues> notes = StoredNotes(*on.layer->Store());
    ASSERT_EQ(notes.size(), 1u);
    const NoteValues& n = notes[0];
    EXPECT_EQ(n.Code, 7);
    EXPECT_EQ(n.Kept, 0x12345);
    EXPECT_EQ(n.Text, "Уч. 5\r\nПашня");
    EXPECT_EQ((std::vector<int32_t>{n.AnchorX, n.AnchorY, n.TargetX, n.TargetY, n.Attach, n.Height}),
              (std::vector<int32_t>{6000, 2000, 4000, 1000, 5, 300}));
    EXPECT_EQ(n.Angle, 0);
    EXPECT_EQ(n.HAlign, 6);
    EXPECT_EQ(n.VAlign, 8);
    // Two lines of 3 units: the last line's origin at X 57, the text's top
    // 6 above it; the target widens the box down and left.
    EXPECT_EQ(n.XMin, 4000);
    EXPECT_EQ(n.XMax, 6300);
    EXPECT_EQ(n.YMin, 1000);
    // The text's width depends on how the font measures, so only a lower bound is checked: the
    // text must reach more than 3 units east of the anchor at Y 20.
    EXPECT_GT(n.YMax, 2000 + 300);
    EXPECT_EQ(obj->XMax(), 63);
    // Adding also fills in the caller's object: it gets the box just laid out and a locator naming
    // the block and index where the record landed, both 0 for the first note of an empty store.
    ASSERT_NE(obj->Locator(), nullptr);
    EXPECT_EQ(obj->Locator()->Block, 0);
    EXPECT_EQ(obj->Locator()->Index, 0);

    // The search rebuilds an edit object from the stored whole numbers, so the values compared
    // below have gone from map units to hundredths and back.
    TEditObjPtr found = on.layer->FindFirstAt(60, 20, 1, 500);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Kind(), EDIT_NOTE);
    EXPECT_EQ(found->Text(), "Уч. 5\r\nПашня");
    EXPECT_EQ(found->GetObjectCode(), 7);
    const TEditObj::NoteData& f = found->Note();
    EXPECT_EQ(f.Anchor.X, 60);
    EXPECT_EQ(f.Anchor.Y, 20);
    EXPECT_EQ(f.Target.X, 40);
    EXPECT_EQ(f.Target.Y, 10);
    EXPECT_EQ(f.Attach, 5);
    EXPECT_EQ(f.TextHeight, 3);
    EXPECT_EQ(f.HAlign, 6);
    EXPECT_EQ(f.VAlign, 8);
    EXPECT_EQ(found->XMin(), 40);
    EXPECT_EQ(found->XMax(), 63);
    // FindNextAt carries on from the FindFirstAt above. With one note in the store there is
    // nothing further to return.
    EXPECT_FALSE(on.layer->FindNextAt());

    // The same-height flag hands out the layer's height, except to
    // FindByCode, which keeps the stored one and gives no box.
    on.layer->SameHeight = true;
    on.layer->SetTextHeight(5);
    EXPECT_EQ(on.layer->FindFirstAt(60, 20, 1, 500)->Note().TextHeight, 5);
    TEditObjPtr byCode = on.layer->FindByCode(7);
    ASSERT_TRUE(byCode);
    EXPECT_EQ(byCode->Note().TextHeight, 3);
    // A minimum above the maximum is how an object without a box shows itself, so code that uses
    // the result of FindByCode must not take these limits for an extent.
    EXPECT_GT(byCode->XMin(), byCode->XMax());
}

// Needs no store: ComputeNoteBox works on the object alone, so a layer that was never opened can
// lay the text out.
TEST(TNoteLayer, BoxFollowsTheUnroundedHeightAndTheAngle)
{
    NoteStyleScope style;
    TNoteLayer layer(nullptr);
    auto boxOf = [&](double height, double angle) {
        TEditObjPtr obj = NewNote("Участок", height, angle);
        // With the target placed on the anchor the box holds the text alone. Otherwise the target
        // at (40, 10) would widen it and hide the limits being measured.
        obj->Note().Target = obj->Note().Anchor;
        layer.ComputeNoteBox(*obj);
        return std::vector<double>{obj->XMin(), obj->YMin(), obj->XMax(), obj->YMax()};
    };
    std::vector<double> big = boxOf(4, 0);
    std::vector<double> small = boxOf(0.4, 0);
    // At angle 0 the text runs along Y, so its width is the upper Y limit less the anchor's Y of
    // 20, and the height shows along X, from 60 to 64.
    const double bigWidth = big[3] - 20, smallWidth = small[3] - 20;
    EXPECT_GT(bigWidth, 4);
    // A tenth of the height, a tenth of the width: a height under one unit
    // is not rounded away.
    EXPECT_NEAR(smallWidth / bigWidth, 0.1, 0.005);
    EXPECT_NEAR(big[0], 60, 1e-9);
    EXPECT_NEAR(big[2], 64, 1e-9);
    EXPECT_NEAR(small[2], 60.4, 1e-9);

    // Turned a quarter counter-clockwise the text runs north and its height
    // stands west of the anchor.
    std::vector<double> turned = boxOf(4, std::numbers::pi / 2);
    EXPECT_NEAR(turned[0], 60, 1e-9);
    EXPECT_NEAR(turned[1], 16, 1e-9);
    EXPECT_NEAR(turned[2] - 60, bigWidth, 1e-6);
    EXPECT_NEAR(turned[3], 20, 1e-9);
}

// FindByCode returns an object whose locator ties it to its record. Replacing writes through that
// locator, which is how the code and the carried 99 survive though only the text was changed.
TEST(TNoteLayer, ReplaceKeepsCodeAndCarriedValueAndLaysTheBoxOutAgain)
{
    NoteStyleScope style;
    NoteLayerOn on;
    on.layer->AddObject(*NewNote("Уч.", 3, 0, 7, 99));
    TEditObjPtr found = on.layer->FindByCode(7);
    ASSERT_TRUE(found);
    // Taken before the replacement, as the old record is gone afterwards. The longer text must
    // push the upper Y limit past this one.
    const int32_t shortEnd = StoredNotes(*on.layer->Store())[0].YMax;
    found->SetText("Участок номер семь");
    on.layer->ReplaceObject(*found);

    std::vector<NoteValues> notes = StoredNotes(*on.layer->Store());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Text, "Участок номер семь");
    EXPECT_EQ(notes[0].Code, 7);
    EXPECT_EQ(notes[0].Kept, 99);
    EXPECT_GT(notes[0].YMax, shortEnd);

    // The same object serves for the deletion, so its locator must still point at the record after
    // ReplaceObject has rewritten it.
    on.layer->DeleteObject(*found);
    EXPECT_TRUE(StoredNotes(*on.layer->Store()).empty());
}

TEST(TNoteLayer, EditsAreRefusedWithTheTextLayerMessages)
{
    NoteStyleScope style;
    TNoteLayer unnamed(nullptr);
    unnamed.SetName("Сноски");
    // The message contains the layer's name, so the name has to be set before the refused call.
    EXPECT_EQ(MessageOf([&] { unnamed.AddObject(*NewNote("a")); }), "Файл для слоя Сноски не задан!");

    NoteLayerOn on;
    NoteLayerOn other;
    other.layer->AddObject(*NewNote("a"));
    TEditObjPtr foreign = other.layer->FindFirstAt(60, 20, 1, 500);
    ASSERT_TRUE(foreign);
    // The object's locator was handed out by the other layer's store. Its block and index would
    // mean some unrelated record here, or none, so the layer refuses it.
    EXPECT_EQ(MessageOf([&] { on.layer->DeleteObject(*foreign); }), "Несовпадение слоя объекта");
    TEditObjPtr far = NewNote("a");
    // 3e7 map units are 3e9 hundredths, above the 2147483647 that a 32-bit coordinate can hold.
    // The target counts towards the range check as much as the anchor does.
    far->Note().Target = TDblPoint{3e7, 0};
    EXPECT_EQ(MessageOf([&] { on.layer->AddObject(*far); }), MSG_COORDINATE_RANGE);
    // The range check comes before anything is kept: a refused note leaves no partial record
    // behind.
    EXPECT_TRUE(StoredNotes(*on.layer->Store()).empty());
}

TEST(TNoteLayer, NearestVertexLeavesTheCallersObjectWithTheCaller)
{
    // The note's anchor lies exactly on the point searched below, so a miss there is due to its
    // kind and not to distance.
    NoteLayerOn on({NoteAt(1, "a", 6000, 2000)});
    TEditObjPtr obj = NewNote("mine");
    TEditObj* mine = obj.get();
    // The store's vertex search passes notes by: nothing is found.
    EXPECT_FALSE(on.layer->FindNearestVertex(obj, 60, 20, 5, 500));
    EXPECT_EQ(obj.get(), mine);
    EXPECT_EQ(obj->Text(), "mine");
}

// --- selection and transforms ----------------------------------------------------------

TEST(TNoteLayer, SelectionAndItsDeletionKeepWholeNoteRecords)
{
    // The texts hold bare carriage returns and each note has its own carried value, so comparing
    // whole records after the deletion also shows a neighbour damaged while the middle record was
    // taken out.
    const std::vector<NoteValues> notes = {NoteAt(1, "Первая\rстрока", 2000, 2000, 11),
                                         NoteAt(2, "Вторая", 5000, 5000, 22),
                                         NoteAt(3, "Третья\rи\rещё", 8000, 8000, 33)};
    NoteLayerOn on(notes);
    // Mode 0: boxes wholly inside; the middle note's box is 45..53 × 45..65.
    EXPECT_EQ(on.layer->SelectInRect(TRectDouble{60, 40, 70, 40}, 0), 1);
    EXPECT_EQ(on.layer->SelectedCount(), 1);
    on.layer->DeleteSelected();
    EXPECT_EQ(StoredNotes(*on.layer->Store()), (std::vector<NoteValues>{notes[0], notes[2]}));
    EXPECT_EQ(on.layer->SelectedCount(), 0);

    // Mode 1: a corner strictly inside.
    EXPECT_EQ(on.layer->SelectInRect(TRectDouble{76, 74, 76, 74}, 1), 1);
    // Reopening forgets the selection: its indexes belong to the store as
    // it was.
    on.layer->Close();
    on.layer->Open();
    EXPECT_EQ(on.layer->SelectedCount(), 0);
    // With nothing selected this is a no-op. Had the old index survived the reopening, a note
    // would vanish here.
    on.layer->DeleteSelected();
    EXPECT_EQ(StoredNotes(*on.layer->Store()).size(), 2u);
}

TEST(TNoteLayer, ReadOnlyStoreRefusesToDeleteTheSelection)
{
    NoteLayerOn on({NoteAt(1, "a", 2000, 2000)});
    // The file names are taken while the store is open, and the layer is closed before the files
    // are made unwritable, so that the next Open meets them in that state and falls back to
    // read-only.
    const std::string directoryFile = on.layer->Store()->DirectoryFileName();
    const std::string dataFile = on.layer->Store()->DataFileName();
    on.layer->Close();
    UnwritableFile directory(directoryFile);
    UnwritableFile data(dataFile);
    // Where the files stay writable in spite of the change, the layer would open for editing and
    // the checks below would mean nothing, so the test is skipped.
    if (!directory.Ok() || !data.Ok())
        GTEST_SKIP() << "the file system keeps the store writable";
    on.layer->Open();
    ASSERT_TRUE(on.layer->IsReadOnly());
    // Selecting changes no record and still works on a read-only layer. The refusal comes at the
    // deletion.
    EXPECT_EQ(on.layer->SelectInRect(TRectDouble{100, 0, 100, 0}, 0), 1);
    EXPECT_EQ(MessageOf([&] { on.layer->DeleteSelected(); }), MSG_LAYER_READ_ONLY);
    EXPECT_EQ(StoredNotes(*on.layer->Store()).size(), 1u);
}

TEST(TNoteLayer, TransformMovesAnchorTargetAndBox)
{
    const std::vector<NoteValues> notes = {NoteAt(1, "Первая", 2000, 2000, 11),
                                           NoteAt(2, "Вторая\rстрока", 5000, 6000, 22)};
    NoteLayerOn on(notes);
    NoteLayerOn target;
    // X' = 2X + 10, Y' = 2Y - 5 (map units).
    on.layer->TransformAffine(*target.layer, 2, 0, 0, 2, 10, -5);
    std::vector<NoteValues> moved = StoredNotes(*target.layer->Store());
    ASSERT_EQ(moved.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Starts from the source record, so each field not reassigned below must pass unchanged.
        // The text height stays 300 though the coordinates double, and so do the code, the angle
        // and the carried value.
        NoteValues want = notes[i];
        // The shift is given in map units, so 10 becomes 1000 in stored hundredths: an anchor X of
        // 2000 goes to 2 * 2000 + 1000 = 5000.
        want.AnchorX = 2 * want.AnchorX + 1000;
        want.TargetX = 2 * want.TargetX + 1000;
        want.XMin = 2 * want.XMin + 1000;
        want.XMax = 2 * want.XMax + 1000;
        want.AnchorY = 2 * want.AnchorY - 500;
        want.TargetY = 2 * want.TargetY - 500;
        want.YMin = 2 * want.YMin - 500;
        want.YMax = 2 * want.YMax - 500;
        EXPECT_EQ(moved[i], want);
    }
    // Turned a quarter, the box is the box of its turned corners.
    NoteLayerOn turned;
    // The first and third numbers multiply X and Y for the new X, the second and fourth for the
    // new Y, so here X' = -Y and Y' = X. The box 1500..2300 by 1500..3500 becomes -3500..-1500 by
    // 1500..2300, with the limits put in order again.
    on.layer->TransformAffine(*turned.layer, 0, 1, -1, 0, 0, 0);
    NoteValues first = StoredNotes(*turned.layer->Store())[0];
    EXPECT_EQ((std::vector<int32_t>{first.XMin, first.XMax, first.YMin, first.YMax}),
              (std::vector<int32_t>{-3500, -1500, 1500, 2300}));
}

// --- texts from cards ----------------------------------------------------------------------

TEST(ExpandNoteTemplate, FieldsReplacedLiteralsKept)
{
    const std::map<std::string, std::string> fields = {{"Номер", "12"}, {"Угодье", "пашня"}, {"Пусто", ""}};
    // Stands in for the card lookup: a known field gives its value, possibly empty, and an unknown
    // name gives "?", so the cases can tell an empty field from a failed lookup.
    auto text = [&](const std::string& name) {
        auto it = fields.find(name);
        return it == fields.end() ? std::string("?") : it->second;
    };
    struct Case {
        const char* Pattern;
        const char* Expected;
    };
    // The last two cases fix the bracket rules. An opening bracket without its partner takes the
    // rest of the pattern as the name, a lone closing bracket is plain text, and "[]" is looked up
    // under an empty name.
    const Case cases[] = {{"уч. [Номер]", "уч. 12"},
                          {"[Номер] уч.", "12 уч."},
                          {"[Номер]/[Угодье]", "12/пашня"},
                          {"уч. [Пусто]", "уч. "},
                          {"", ""},
                          {"[Пусто]", ""},
                          {"№ [Номер", "№ 12"},
                          {"a]b[]c", "a]b?c"}};
    for (const Case& c : cases)
        EXPECT_EQ(ExpandNoteTemplate(c.Pattern, text), c.Expected) << c.Pattern;

    // Cut at the 255 characters a note keeps (one code-page byte each).
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += "ж";
    // The letter and 300 more make 301 characters, cut to 255. Each of these letters takes two
    // bytes in UTF-8, so the limit has to count characters: cutting at 255 bytes would keep 127
    // and split one.
    std::string expanded = ExpandNoteTemplate("Ф[Длинное]", [&](const std::string&) { return longText; });
    EXPECT_EQ(Utf8Length(expanded), 255u);
    EXPECT_EQ(expanded, "Ф" + Utf8Left(longText, 254));
}

namespace {

// A dBASE table of 12 cards ("Участок 1" .. "Участок 12", the even ones
// with a land use) behind the program's linked-table registry.
class NoteCards : public ::testing::Test {
protected:
    NoteCards()
    {
        // Switches() is shared by the whole program. Saved is initialised before this body runs,
        // so it still holds the earlier settings for the destructor to put back.
        Switches().TableSets = &Registry;
        TableFile = Dir.File("cards.dbf");
        CreateTable(TableFile, {{"NAME", FieldKind::String, 20, 0}, {"USE", FieldKind::String, 20, 0}});
        TDataBaseSet set;
        set.AttachDataFile(TableFile);
        // The table has no code column, so the order of appending is what ties object code i to
        // "Участок i".
        for (int i = 1; i <= 12; ++i) {
            set.Append();
            set.SetFieldTextByName("NAME", "Участок " + std::to_string(i));
            set.SetFieldTextByName("USE", i % 2 == 0 ? "пашня" : "");
            set.Post();
        }
        // The table is closed here, so that the links made later open the finished file
        // themselves.
        set.SetActive(false);
    }
    // Runs before the members are destroyed, so the shared switches stop pointing at Registry
    // while it still exists.
    ~NoteCards() override { Switches() = Saved; }

    void LinkCards(TMapLayer& layer)
    {
        AddLoadedLink(layer, "Паспорта", TableFile);
    }

    // Runs the card lookup on a loose note record that belongs to no store. Only its code matters,
    // as its text starts empty.
    std::string TextFor(TNoteLayer& layer, int32_t code)
    {
        TAMObject note = MakeNote(NoteAt(code, "", 0, 0));
        layer.FillNoteTextFromCard(note);
        return note.Text();
    }

    // Members are destroyed in reverse order, so the registry goes before the directory that holds
    // its table. Keep Dir declared above Registry.
    MapSwitches Saved = Switches();
    TempDir Dir;
    TDBSetList Registry;
    std::string TableFile;
    NoteStyleScope Style;
};

} // namespace

TEST_F(NoteCards, TextFromTheCardOfTheObjectCode)
{
    NoteLayerOn on;
    // Has to come before LinkCards, as the layer has no table to ask only until then.
    EXPECT_EQ(TextFor(*on.layer, 3), NOTE_NO_DATA) << "no linked table";
    LinkCards(*on.layer);
    on.layer->TextTemplate.SetText("[NAME], [USE]");
    struct Case {
        int32_t Code;
        const char* Text;
    };
    // Card 1 has no land use, yet its literal ", " remains and counts as text. Code 13 lies past
    // the last of the 12 cards, and zero or negative codes name no card.
    for (const Case& c : {Case{12, "Участок 12, пашня"}, Case{1, "Участок 1, "}, Case{13, NOTE_NO_DATA},
                          Case{0, NOTE_NO_DATA}, Case{-4, NOTE_NO_DATA}})
        EXPECT_EQ(TextFor(*on.layer, c.Code), c.Text) << c.Code;
    on.layer->TextTemplate.SetText("[USE]");
    // An expansion that comes out wholly empty is replaced by the no-data text, so a note is not
    // left blank.
    EXPECT_EQ(TextFor(*on.layer, 1), NOTE_NO_DATA) << "empty expansion";
    on.layer->TextTemplate.SetText("");
    EXPECT_EQ(TextFor(*on.layer, 2), NOTE_NO_DATA) << "empty template";
}

namespace {

struct GeneratedNote {
    int32_t Code;
    std::string Text;
    friend bool operator==(const GeneratedNote&, const GeneratedNote&) = default;
};

// GoogleTest prints mismatches with this operator. It finds it by the argument's type, so the
// operator has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& os, const GeneratedNote& n)
{
    return os << n.Code << " '" << n.Text << "'";
}

// Reduces the stored notes to code and text, in store order. That order follows the boxes, so
// callers with several notes sort before comparing.
std::vector<GeneratedNote> Generated(TNoteLayer& layer)
{
    std::vector<GeneratedNote> out;
    for (const NoteValues& n : StoredNotes(*layer.Store()))
        out.push_back({n.Code, n.Text});
    return out;
}

// Squares of side 4 map units around (10i, 10i), in the order of the codes.
void AddSquares(TCADPolyLayer& layer, const std::vector<int32_t>& codes)
{
    for (size_t i = 0; i < codes.size(); ++i) {
        // The codes 1, 1, 0, 2 put outlines around 10, 20, 30 and 40, the first with corners at 8
        // and 12. Repeated and zero codes are allowed and give the generator its special cases.
        double c = 10.0 * double(i + 1);
        layer.AddObject(*NewObj(EDIT_CONTOUR, {{c - 2, c - 2}, {c + 2, c - 2}, {c + 2, c + 2}, {c - 2, c + 2}},
                                codes[i]));
    }
}

} // namespace

TEST_F(NoteCards, GeneratingForAContourLayerFollowsTheOptions)
{
    LayerOnStore<TCADPolyLayer> plots;
    // The second outline repeats card 1 and the third has no card, so each option below decides
    // the fate of one known outline.
    AddSquares(*plots.layer, {1, 1, 0, 2});
    using Notes = std::vector<GeneratedNote>;
    const GeneratedNote one{1, "Участок 1"}, two{2, "Участок 2"};
    struct Case {
        const char* Name;
        bool Recreate, NoCard, Repeated;
        Notes Expected;
    };
    // With re-creation the old note goes and each flag adds its own warning note. Into an existing
    // layer only codes without a note get one: code 1 keeps its old text, code 2 is added, and no
    // warnings appear though both flags are on.
    const Case cases[] = {
        {"re-create, repeated cards", true, false, true, {one, {1, NOTE_REPEATED_CARD}, two}},
        {"re-create, no card", true, true, false, {one, {0, NOTE_NO_CARD}, two}},
        {"re-create, both", true, true, true, {one, {1, NOTE_REPEATED_CARD}, {0, NOTE_NO_CARD}, two}},
        {"into an existing layer", false, true, true, {{1, "старая"}, two}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh layer with one old note for code 1, so a case cannot see
        // the notes of the case before.
        NoteLayerOn on({NoteAt(1, "старая", 9000, 9000)});
        LinkCards(*on.layer);
        on.layer->TextTemplate.SetText("[NAME]");
        on.layer->SourceLayer = plots.layer.get();
        on.layer->CreateNotes(c.Recreate, c.NoCard, c.Repeated);
        Notes got = Generated(*on.layer);
        // Notes land in the stripe of their box: compare regardless of order.
        auto byCode = [](const GeneratedNote& a, const GeneratedNote& b) {
            return a.Code != b.Code ? a.Code < b.Code : a.Text < b.Text;
        };
        Notes expected = c.Expected;
        std::sort(got.begin(), got.end(), byCode);
        std::sort(expected.begin(), expected.end(), byCode);
        EXPECT_EQ(got, expected) << c.Name;
        EXPECT_EQ(on.layer->SourceLayerName.Text(), "Участки") << c.Name;
    }
}

TEST_F(NoteCards, DamagedSourceBlockEndsThere)
{
    LayerOnStore<TCADPolyLayer> plots;
    AddSquares(*plots.layer, {1, 2, 3});
    // The second outline's size word below a header: its block ends there.
    TTalvLayer& source = *plots.layer->Store();
    source.SetDataOpen(true);
    source.SelectBlock(0);
    BlockRecord& block = *source.CurrentBlock();
    // Word 1 is the first outline's size and the next record follows straight after it, so 1 plus
    // that size is the index of the second outline's size word.
    block.Words[size_t(1 + block.Words[1])] = 3;
    NoteLayerOn on;
    on.layer->SourceLayer = plots.layer.get();
    // The damage sits in the block held in memory, so the notes are generated while the source's
    // data is still open.
    on.layer->CreateNotes(true, false, false);
    source.SetDataOpen(false);
    // The third outline is lost too, since its place can only be reckoned from the second one's
    // size. The first still gets its note, with the no-data text because no table is linked.
    EXPECT_EQ(Generated(*on.layer), (std::vector<GeneratedNote>{{1, NOTE_NO_DATA}}));
}

TEST_F(NoteCards, GeneratedNoteStandsOffItsTargetWithTheLayersSettings)
{
    LayerOnStore<TCADPolyLayer> plots;
    plots.layer->AddObject(*NewObj(EDIT_CONTOUR, {{10, 20}, {13, 20}, {13, 25}, {10, 25}}, 5));
    NoteLayerOn on;
    on.layer->SourceLayer = plots.layer.get();
    // StemHeight is added along X and StemWidth along Y, and a negative value turns the stem the
    // other way: 11.5 + 2.5 = 14 and 22.5 - 1 = 21.5.
    on.layer->StemHeight = 2.5;
    on.layer->StemWidth = -1;
    on.layer->SetTextHeight(1.5);
    on.layer->TextAngle = 0.5;
    on.layer->HorzAlign = 6;
    on.layer->VertAlign = 8;
    on.layer->CreateNotes(true, false, false);
    std::vector<NoteValues> notes = StoredNotes(*on.layer->Store());
    ASSERT_EQ(notes.size(), 1u);
    const NoteValues& n = notes[0];
    // The box centre (11.5, 22.5), the anchor 2.5 north and 1 west of it.
    EXPECT_EQ((std::vector<int32_t>{n.TargetX, n.TargetY, n.AnchorX, n.AnchorY, n.Attach, n.Height}),
              (std::vector<int32_t>{1150, 2250, 1400, 2150, 0, 150}));
    EXPECT_EQ(n.Angle, 0.5);
    EXPECT_EQ(n.HAlign, 6);
    EXPECT_EQ(n.VAlign, 8);
    EXPECT_EQ(n.Text, NOTE_NO_DATA) << "no linked table";
    // The box takes in the target as well as the text, so it must reach down to the target's X
    // although the anchor stands above it.
    EXPECT_LE(n.XMin, n.TargetX);
}

TEST_F(NoteCards, GeneratingForALineLayerTargetsTheMiddleVertexOrSegment)
{
    struct Case {
        bool Segments;
        std::vector<std::pair<int32_t, int32_t>> Targets;
    };
    // Five vertices: vertex 2; four: vertex 1; as segments, each midpoint.
    const Points five = {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}};
    const Points four = {{10, 60}, {20, 61}, {30, 62}, {40, 63}};
    const Case cases[] = {{false, {{3000, 1000}, {2000, 6100}}},
                          {true, {{1500, 1000}, {2500, 1000}, {3500, 1000}, {4500, 1000}, {1500, 6050},
                                  {2500, 6150}, {3500, 6250}}}};
    for (const Case& c : cases) {
        LayerOnStore<TCADLineLayer> roads("roads", c.Segments);
        roads.layer->AddObject(*NewObj(EDIT_LINE, five, 1));
        roads.layer->AddObject(*NewObj(EDIT_LINE, four, 2));
        NoteLayerOn on;
        on.layer->SourceLayer = roads.layer.get();
        // The repeated flag is on, so objects that share a code would still each get a note and no
        // target would be missing from the list.
        on.layer->CreateNotes(true, false, true);
        std::vector<std::pair<int32_t, int32_t>> targets;
        for (const NoteValues& n : StoredNotes(*on.layer->Store()))
            targets.emplace_back(n.TargetX, n.TargetY);
        std::sort(targets.begin(), targets.end());
        std::vector<std::pair<int32_t, int32_t>> expected = c.Targets;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(targets, expected) << c.Segments;
    }
}

TEST_F(NoteCards, NothingWithoutASourceLayerOrForOtherKinds)
{
    NoteLayerOn on({NoteAt(1, "старая", 9000, 9000)});
    // Without a source layer the call returns before the clearing that re-creation implies, so the
    // old note survives even with every flag set.
    on.layer->CreateNotes(true, true, true);
    on.layer->UpdateTexts();
    EXPECT_EQ(Generated(*on.layer), (std::vector<GeneratedNote>{{1, "старая"}}));
    NoteLayerOn notes;
    on.layer->SourceLayer = notes.layer.get();
    // A source of an unsuitable kind is a different matter: the old notes are cleared first, and
    // then nothing is generated, which leaves the layer empty.
    on.layer->CreateNotes(true, true, true);
    EXPECT_TRUE(Generated(*on.layer).empty());
}

TEST_F(NoteCards, UpdatingRefillsEachCardsNoteAndLeavesTheWarnings)
{
    LayerOnStore<TCADPolyLayer> plots;
    AddSquares(*plots.layer, {1, 1, 0, 2});
    NoteLayerOn on;
    LinkCards(*on.layer);
    on.layer->TextTemplate.SetText("[NAME]");
    on.layer->SourceLayer = plots.layer.get();
    on.layer->CreateNotes(true, true, true);

    // Changing the template alone leaves the stored texts as they are. UpdateTexts expands it
    // again for each card's note.
    on.layer->TextTemplate.SetText("[NAME] ([USE])");
    on.layer->UpdateTexts();
    std::vector<GeneratedNote> got = Generated(*on.layer);
    // Counts each code and text pair, which makes the order irrelevant and still shows a note that
    // was doubled. Code 1 has two notes, its card's and the repeated-card warning, and only the
    // first may be refilled.
    std::map<std::string, int> texts;
    for (const GeneratedNote& n : got)
        ++texts[std::to_string(n.Code) + " " + n.Text];
    EXPECT_EQ(texts, (std::map<std::string, int>{{"1 Участок 1 ()", 1},
                                                 {"1 " + std::string(NOTE_REPEATED_CARD), 1},
                                                 {"0 " + std::string(NOTE_NO_CARD), 1},
                                                 {"2 Участок 2 (пашня)", 1}}));
}
