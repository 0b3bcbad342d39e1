#include "foundation/styleitems/TConturItem.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformItem.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TDBPoleMap.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TMapViewSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/db/Table.h"
#include "platform/db/TableEngines.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/layers/LayerDrawTestSupport.h"
#include "tests/mapmodel/tables/ThematicTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint8_t OP_EQUAL = 2;
constexpr uint8_t OP_CONTAINS = 9;

std::string KindName(const testing::TestParamInfo<uint8_t>& info)
{
    return TableKindName(info.param);
}

void AddRule(TDBOformLayer& layer, int32_t style, int32_t color, const std::string& table, const std::string& field,
             uint8_t op, const std::string& text)
{
    auto rule = std::make_unique<TDBOformItem>();
    rule->Style = style;
    rule->Color = color;
    rule->Condition.TableName = table;
    rule->Condition.FieldName = field;
    rule->Condition.Operator = op;
    rule->Condition.CompareText = text;
    layer.Add(std::move(rule));
}

// --- rules and modes over a table ---------------------------------------------

class ThematicRules : public testing::TestWithParam<uint8_t> {
protected:
    ThematicRules() : Layer(nullptr) { Layer.Mode = DBOFORM_RULES; }

    TempDir Dir;
    OpenParcels Parcels{Dir.Path(), GetParam()};
    ParcelTable& Table = Parcels.Table;
    TDataBaseSet* Set = Parcels.Set;
    TDBOformLayer Layer;
};

TEST_P(ThematicRules, MatchingRulesOverrideAttributeByAttribute)
{
    // Compare texts are upper-cased with the value, so "ЛЕС" finds "лес".
    AddRule(Layer, 5, -1, Table.Name, "KIND", OP_EQUAL, "ЛЕС");
    AddRule(Layer, 0, 255, Table.Name, "AREA", OP_EQUAL, "10");
    AddRule(Layer, 7, 0xFF00, Table.Name, "KIND", OP_CONTAINS, "а");
    struct Case {
        int32_t Record;
        bool Shown;
        int32_t Style;
        int32_t Color;
    } cases[] = {
        {1, true, 5, 255},       // the first two rules, each giving one part
        {2, false, 401, 0x123},  // no rule: nothing changed
        {3, false, 401, 0x123},
        {4, true, 7, 0xFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        Set->GotoRecord(c.Record);
        int32_t style = 401;
        int32_t color = 0x123;
        EXPECT_EQ(Layer.GetObjectStyle(style, color), c.Shown);
        EXPECT_EQ(style, c.Style);
        EXPECT_EQ(color, c.Color);
    }
}

TEST_P(ThematicRules, EmptyRulesGradientAndUnknownModes)
{
    Set->GotoRecord(2);
    int32_t style = 401;
    int32_t color = 0x123;
    EXPECT_FALSE(Layer.GetObjectStyle(style, color));

    Layer.Mode = DBOFORM_GRADIENT;
    Layer.Gradient.TableName = Table.Name;
    Layer.Gradient.FieldName = "AREA";
    Layer.Gradient.MaxValue = 100;
    EXPECT_TRUE(Layer.GetObjectStyle(style, color));
    EXPECT_EQ(style, 401);
    EXPECT_EQ(color, 0xC08000);

    // Rules are not asked in gradient mode, nor in a mode of no meaning.
    AddRule(Layer, 9, 9, Table.Name, "KIND", OP_EQUAL, "ЛУГ");
    Layer.Mode = 2;
    color = 0x123;
    EXPECT_FALSE(Layer.GetObjectStyle(style, color));
    EXPECT_EQ(style, 401);
    EXPECT_EQ(color, 0x123);
}

TEST_P(ThematicRules, EachConditionReadsItsOwnTableAndFieldOfTheRecord)
{
    // A field the table does not have reads empty, and so does a table that
    // is not open: neither takes the value another rule read.
    AddRule(Layer, 0, 0x77, Table.Name, "NOFIELD", CHECK_OPERATOR_NIL, "");
    AddRule(Layer, 3, -1, Table.Name, "KIND", OP_EQUAL, "ЛУГ");
    AddRule(Layer, 0, 0x50, Table.Name, "AREA", OP_EQUAL, "50");
    AddRule(Layer, 9, 9, "Нет такой", "KIND", OP_EQUAL, "ЛУГ");
    // "сад" and 100: a chain reading both fields.
    auto chained = std::make_unique<TDBOformItem>();
    chained->Style = 8;
    chained->Color = -1;
    chained->Condition.TableName = Table.Name;
    chained->Condition.FieldName = "KIND";
    chained->Condition.Operator = OP_EQUAL;
    chained->Condition.CompareText = "сад";
    auto area = std::make_unique<TCheckItem>();
    area->TableName = Table.Name;
    area->FieldName = "AREA";
    area->Operator = OP_EQUAL;
    area->CompareText = "100";
    area->Combinator = 1; // "and"
    chained->Condition.SetNext(std::move(area));
    Layer.Add(std::move(chained));
    struct Case {
        int32_t Record;
        int32_t Style;
        int32_t Color;
    } cases[] = {
        // Back and forth over the records: nothing read for one object is
        // taken for the next.
        {2, 3, 0x50}, {1, 401, 0x77}, {4, 8, 0x77}, {3, 401, 0x77}, {2, 3, 0x50}, {4, 8, 0x77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        Set->GotoRecord(c.Record);
        int32_t style = 401;
        int32_t color = 0x123;
        EXPECT_TRUE(Layer.GetObjectStyle(style, color));
        EXPECT_EQ(style, c.Style);
        EXPECT_EQ(color, c.Color);
    }
}

TEST_P(ThematicRules, FieldsReadWithinADrawFollowTheRecordsAndTheColumns)
{
    auto record = [&](int number) {
        Set->GotoRecord(number);
        return Trim(GetTableFieldValue(Table.Name, "KIND")) + "/" + Trim(GetTableFieldValue(Table.Name, "AREA"));
    };
    // Another program replaces the table file by one of other records with
    // the columns the other way round (or back again), saved later.
    auto replace = [&](const std::vector<ParcelRow>& rows, bool areaFirst) {
        TempDir other;
        ParcelTable written = MakeParcelTable(other.Path(), GetParam(), rows, areaFirst);
        std::optional<double> time = FileModTime(Table.FileName);
        ASSERT_TRUE(time);
        std::filesystem::copy_file(written.FileName, Table.FileName, std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(SetFileModTime(Table.FileName, *time + 10));
    };
    Set->BeginDrawReads();
    EXPECT_EQ(record(1), "лес/10");
    EXPECT_EQ(record(4), "сад/100");
    EXPECT_EQ(record(3), "/");
    EXPECT_EQ(record(1), "лес/10");
    // The set's own write within the draw.
    Set->Edit();
    Set->SetFieldTextByName("KIND", "луг");
    Set->Post();
    EXPECT_EQ(record(1), "луг/10");
    EXPECT_EQ(record(2), "луг/50");
    // Closed and opened again, even in the middle of a draw.
    replace({{"пашня", "7"}, {"болото", "8"}}, true);
    Set->SetActive(false);
    EXPECT_EQ(record(1), "пашня/7");
    EXPECT_EQ(record(2), "болото/8");
    Set->EndDrawReads();

    Set->BeginDrawReads();
    EXPECT_EQ(record(1), "пашня/7");
    if (GetParam() == TABLE_KIND_OWN) {
        // The own format opens a table another program changed again when
        // it counts the records, a draw under way or not.
        replace({{"луг", "3"}, {"сад", "4"}, {"лес", "5"}}, false);
        EXPECT_EQ(Set->GetRecordCount(), 3);
        EXPECT_EQ(record(2), "сад/4");
    }
    Set->EndDrawReads();
}

INSTANTIATE_TEST_SUITE_P(TableKinds, ThematicRules,
                         testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX), KindName);

// --- a contour layer linked to a table ----------------------------------------

constexpr uint32_t RULE_RED = 0x0000FF;
// Half side of the squares: 10 pixels.
constexpr int32_t HALF = 500;

// Lets every area element of the styles take the drawing colour as its
// fill, as a style made for thematic colouring does.
void FillsTakeTheDrawingColor(TObjectList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        TObject* item = list.Items(i);
        if (auto* element = dynamic_cast<TConturItem*>(item))
            element->SetOverrideTarget(1);
        else if (auto* inner = dynamic_cast<TObjectList*>(item))
            FillsTakeTheDrawingColor(*inner);
    }
}

class LinkedThematicDraw : public LayerDrawTest, public testing::WithParamInterface<uint8_t> {
protected:
    LinkedThematicDraw()
    {
        FillsTakeTheDrawingColor(Map.GetStyleFile()->Root());
        Switches().TableSets = &Registry;
        TDBOformLayer::InstallStyleAnswer();
        Table = MakeParcelTable(Dir.Path(), GetParam(), SampleParcels());
        // Codes 1 to 4 are the records, 0 no link, 9 past the table's end;
        // the squares stand in a row at y = 100, x = 20, 50, ... 170.
        std::vector<TAMObject> squares;
        int32_t codes[] = {1, 2, 3, 4, 0, 9};
        for (int i = 0; i < 6; ++i)
            squares.push_back(Square(5000, 1000 + 1500 * i, HALF, codes[i]));
        Layer = AddLayer<TCADPolyLayer>(MakeStore("c", STORE_OUTLINE, squares), AREA_CODE);
        // No colour of the layer's own: objects no rule colours keep their
        // styles' colours.
        Layer->SetLayerColor(0xFFFFFFFF);
        auto link = std::make_unique<TDBLink>(Layer);
        link->SetFileName(Table.FileName);
        // Loading binds the link to its set, as a map load does.
        MemoryStream bytes;
        link->SaveToStream(bytes);
        bytes.SetPosition(0);
        link->LoadFromStream(bytes);
        link->TakeSetName();
        Layer->Links().Add(std::move(link));
        Set = Registry.FindByFileName(Table.FileName);
        auto child = std::make_unique<TDBOformLayer>(Layer);
        Thematic = child.get();
        Thematic->Mode = DBOFORM_RULES;
        Layer->Add(std::move(child));
        AddRule(*Thematic, 0, int32_t(RULE_RED), Table.Name, "KIND", OP_EQUAL, "лес");
        AddRule(*Thematic, OTHER_AREA_CODE, -1, Table.Name, "KIND", OP_EQUAL, "сад");
    }
    ~LinkedThematicDraw() override
    {
        // The layer's link releases its set before the registry goes.
        Map.FreeItems();
        ClearTableFieldCache();
    }

    std::vector<uint32_t> Centres(const QImage& image)
    {
        std::vector<uint32_t> centres;
        for (int i = 0; i < 6; ++i)
            centres.push_back(Pixel(image, 20 + 30 * i, 100));
        return centres;
    }

    TDBSetList Registry;
    ParcelTable Table;
    TCADPolyLayer* Layer = nullptr;
    TDBOformLayer* Thematic = nullptr;
    TDataBaseSet* Set = nullptr;
};

TEST_P(LinkedThematicDraw, RulesChooseAndColourTheLinkedObjects)
{
    ASSERT_NE(Set, nullptr);
    ASSERT_EQ(Layer->Links().GetCurrentLink()->Set(), Set);
    // Record 1 in the rule's colour, 4 in the other style, 2 and 3 match no
    // rule; the unlinked object and the one past the table's end are not
    // drawn.
    EXPECT_EQ(Centres(Render(*Layer)), (std::vector<uint32_t>{RULE_RED, WHITE, WHITE, OTHER_FILL, WHITE, WHITE}));
    Thematic->SetShowUnlinked(true);
    EXPECT_EQ(Centres(Render(*Layer))[4], AREA_FILL);
    Thematic->SetVisible(false);
    EXPECT_EQ(Centres(Render(*Layer)),
              (std::vector<uint32_t>{AREA_FILL, AREA_FILL, AREA_FILL, AREA_FILL, AREA_FILL, AREA_FILL}));
}

TEST_P(LinkedThematicDraw, GradientColoursByTheFieldValue)
{
    Thematic->Mode = DBOFORM_GRADIENT;
    Thematic->Gradient.TableName = Table.Name;
    Thematic->Gradient.FieldName = "AREA";
    Thematic->Gradient.MaxValue = 100;
    std::vector<uint32_t> centres = Centres(Render(*Layer));
    EXPECT_EQ(centres[0], Thematic->Gradient.ValueToColor(10));
    EXPECT_EQ(centres[1], 0xC08000u);
    EXPECT_EQ(centres[2], 0xFFFFFFu); // EmptyColor
    EXPECT_EQ(centres[3], 0xFFFF00u);
    EXPECT_EQ(centres[5], WHITE);
}

TEST_P(LinkedThematicDraw, RecordNumbersAndLabelsOfShownObjects)
{
    Set->NumberOffsetX = 2.54; // 10 pixels at 96 dpi
    TDBDataForm* form = Set->GetCurrentForm();
    ASSERT_NE(form, nullptr);
    auto label = std::make_unique<TDBPoleMap>();
    label->FieldName = "KIND";
    label->LabelText = "Вид:";
    label->Flags = POLE_MAP_DATA_VISIBLE;
    form->MapView().Add(std::move(label));
    Layer->SetDBActive(true);
    Layer->SetDataView(true);
    Thematic->SetShowUnlinked(true);
    RecordingCanvas dc(200, 200, 96);
    TMapDrawParams p = Params(&dc, 0);
    Layer->Draw(p);
    std::vector<std::string> texts;
    for (const CanvasCall& call : dc.CallsNamed("TextOut"))
        texts.push_back(call.Text + "@" + std::to_string(call.Args[0]));
    // Numbers beside the shown linked objects (1 and 4), 10 pixels right of
    // the box centre; the field values of the same objects at the centre.
    EXPECT_EQ(texts, (std::vector<std::string>{"1@30", "4@120", "лес@20", "сад@110"}));
    // The set stands where it stood before the labels.
    EXPECT_EQ(Set->GetRecNo(), 4);
}

TEST_P(LinkedThematicDraw, EachDrawReadsTheRecordsAnew)
{
    ASSERT_NE(Set, nullptr);
    ASSERT_EQ(Centres(Render(*Layer))[1], WHITE);
    // Record 2 becomes a forest between two draws, written past the set as
    // another program would: the next draw shows it.
    TDBPole* kind = Set->FindField("KIND");
    ASSERT_NE(kind, nullptr);
    if (GetParam() == TABLE_KIND_OWN) {
        TDataFile other(Table.FileName);
        other.Open(false);
        other.ReadRecord(2);
        other.SetValueByName(kind->ColumnName, "лес");
        other.Post();
    } else {
        std::unique_ptr<::Table> other = MakeTable(Table.FileName);
        other->Open();
        other->GotoRecord(2);
        other->Edit();
        other->SetFieldTextByName(kind->ColumnName, "лес");
        other->Post();
    }
    EXPECT_EQ(Centres(Render(*Layer)), (std::vector<uint32_t>{RULE_RED, RULE_RED, WHITE, OTHER_FILL, WHITE, WHITE}));
    // The table file is read once per draw (its four records are one run of
    // records or one block), whatever number of objects and rules asks for
    // them, and nothing stays held after the draw.
    TDataFile* file = Set->DataFile();
    ::Table* engine = Set->GetTable();
    ASSERT_TRUE(GetParam() == TABLE_KIND_OWN ? file != nullptr : engine != nullptr);
    auto reads = [&] { return file ? file->RecordFileReads() : engine->RecordFileReads(); };
    for (int draw = 0; draw < 2; ++draw) {
        long before = reads();
        Render(*Layer);
        EXPECT_EQ(reads() - before, 1);
        EXPECT_FALSE(file ? file->ReadsHeld() : engine->ReadsHeld());
    }
}

INSTANTIATE_TEST_SUITE_P(TableKinds, LinkedThematicDraw,
                         testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX), KindName);

} // namespace
