/*
 * Tests attribute filters at three levels: one condition against one text value, a whole filter
 * deciding whether a layer's object is displayed, and the copying of filter lists. For the display
 * tests a fake table set stands in for the linked table, so a record number leads through the link
 * to a row, and the row's fields to the conditions. The copying tests go through the binary stream
 * form or from one layer's filters to another layer, where field names decide what survives.
 */
#include "tests/mapmodel/map/MapTestSupport.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TFilters.h"
#include "platform/core/DateTime.h"
#include "platform/files/MemoryStream.h"

#include <gtest/gtest.h>

namespace {

struct ConditionCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    TFilterCondition Condition;
    const char* Value;
    bool Passes;
};

// Both limits are exclusive: with 10 and 20, 15 passes and 20 fails. A maximum of -1 means no
// upper limit, so Number(10, -1) lets 10.5 through.
TFilterCondition Number(double min, double max)
{
    TFilterCondition c;
    c.Kind = COND_NUMBER;
    c.MinValue = min;
    c.MaxValue = max;
    return c;
}

// From the start, the pattern is a mask: "AB*D" accepts "ABXDE", with `*` standing for X and the
// tail ignored, and case counts even when caseSensitive is false. Otherwise it is a plain
// substring search in which `*` is an ordinary character and caseSensitive is obeyed.
TFilterCondition Text(const char* pattern, bool fromStart, bool caseSensitive)
{
    TFilterCondition c;
    c.Kind = COND_TEXT;
    c.Pattern = pattern;
    c.MatchFromStart = fromStart;
    c.CaseSensitive = caseSensitive;
    return c;
}

// A limit of 0 is no limit, and a value equal to a limit fails. With DAY as the latest, one second
// before midnight of the previous day still passes.
TFilterCondition Date(double earliest, double latest)
{
    TFilterCondition c;
    c.Kind = COND_DATETIME;
    c.MinDate = earliest;
    c.MaxDate = latest;
    return c;
}

// 10.05.2020 as a stored date-time (days since 30.12.1899); a literal, since
// the table is built before the platform's date functions are initialised.
constexpr double DAY = 43961.0;

const ConditionCase CONDITION_CASES[] = {
    {"MinOnlyPassesAbove", Number(10, -1), "10.5", true},
    {"MinOnlyFailsAtMin", Number(10, -1), "10", false},
    {"RangePassesInside", Number(10, 20), "15", true},
    {"RangeFailsAtMax", Number(10, 20), "20", false},
    {"RangeFailsAbove", Number(10, 20), "25", false},
    {"StartMaskPassesExact", Text("AB*D", true, false), "ABCD", true},
    {"StartMaskPassesLonger", Text("AB*D", true, false), "ABXDE", true},
    {"StartMaskFailsShorter", Text("AB*D", true, false), "ABC", false},
    {"StartMaskKeepsCase", Text("AB*D", true, false), "abcd", false},
    {"SubstringIgnoresCase", Text("bc", false, false), "ABCD", true},
    {"SubstringWithCaseFails", Text("bc", false, true), "ABCD", false},
    {"SubstringWithCasePasses", Text("bc", false, true), "abcd", true},
    {"SubstringStarIsLiteral", Text("b*", false, false), "abcd", false},
    {"CyrillicIgnoresCase", Text("дом", false, false), "ДОМ 5", true},
    {"DateWithoutLimitsPasses", Date(0, 0), "01.01.1990", true},
    {"DateAfterLatestFails", Date(0, DAY), "11.05.2020", false},
    {"DateBeforeLatestPasses", Date(0, DAY), "09.05.2020 23:59:59", true},
    {"DateAtEarliestFails", Date(DAY, 0), "10.05.2020", false},
};

class FilterCondition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(FilterCondition, Passes)
{
    bool stop = false;
    EXPECT_EQ(GetParam().Condition.Passes(GetParam().Value, stop), GetParam().Passes);
    // Each value in the table suits its condition's kind, so none may ask for the checking to
    // stop.
    EXPECT_FALSE(stop);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterCondition, ::testing::ValuesIn(CONDITION_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// A layer linked to one fake set whose record 3 has the given fields.
struct FilteredLayer {
    // Declared before the layer, so it is destroyed after it and the table sets outlive the link
    // that uses them.
    FakeTableRegistry Registry;
    TMapLayer Layer{nullptr};
    // Borrowed from the registry, which owns the set.
    FakeTableSet* Set = nullptr;

    FilteredLayer()
    {
        // The link is added before the set is looked up under the same file name, because the
        // pointer is used at once.
        AddLoadedLink(Layer, "Владельцы", "owners.qz&");
        Set = Registry.Sets["owners.qz&"].get();
        Set->Fields = {"Площадь", "Имя"};
        Set->Rows[3] = {{"Площадь", "150"}, {"Имя", "Петров"}};
        auto filter = std::make_unique<TFilters>();
        filter->LinkName = "Владельцы";
        // Record 3 has an area of 150, above 100, so the layer starts out with an object that
        // passes.
        TFilterCondition area = Number(100, -1);
        area.FieldName = "Площадь";
        filter->Conditions.push_back(area);
        Layer.EnsureFilters().push_back(std::move(filter));
        Layer.SetCurrentFilter(0);
        Layer.SetFilterOn(true);
    }

    // Refers to the layer's own condition, so tests can edit it in place. Inserting into the
    // vector shifts the indexes and invalidates references taken earlier.
    TFilterCondition& Condition(int i) { return (*Layer.Filters())[0]->Conditions[size_t(i)]; }
};

} // namespace

TEST(TFilters, LayerDisplayFilter)
{
    // The literal is checked here, at run time, when EncodeDate can be called.
    ASSERT_EQ(EncodeDate(2020, 5, 10), DAY);
    FilteredLayer f;
    EXPECT_TRUE(f.Layer.PassesDisplayFilter(3));
    // The object's number is used as the record number in the linked table.
    EXPECT_EQ(f.Set->Record, 3);
    EXPECT_TRUE(f.Set->Active);
    // 150 is not above 150. The limit stays for the rest of the test, so each later pass means the
    // area condition was not applied, not that it was met.
    f.Condition(0).MinValue = 150;
    EXPECT_FALSE(f.Layer.PassesDisplayFilter(3));
    f.Layer.SetFilterOn(false);
    EXPECT_TRUE(f.Layer.PassesDisplayFilter(3));
    f.Layer.SetFilterOn(true);
    // The list has one filter, so index 1 selects none and nothing is hidden.
    f.Layer.SetCurrentFilter(1);
    EXPECT_TRUE(f.Layer.PassesDisplayFilter(3));
    f.Layer.SetCurrentFilter(0);

    // A value that does not convert ends the checking: the object passes
    // unless an earlier condition failed.
    f.Set->Rows[3]["Площадь"] = "нет";
    EXPECT_TRUE(f.Layer.PassesDisplayFilter(3));
    f.Set->Rows[3]["Площадь"] = "150";
    // Inserted in front, so it is checked before the area condition: "Сид" does not occur in
    // "Петров", and the object fails.
    TFilterCondition name = Text("Сид", false, false);
    name.FieldName = "Имя";
    (*f.Layer.Filters())[0]->Conditions.insert((*f.Layer.Filters())[0]->Conditions.begin(), name);
    EXPECT_FALSE(f.Layer.PassesDisplayFilter(3));

    // A missing field or link lets the object pass.
    f.Condition(0).FieldName = "Нет поля";
    EXPECT_TRUE(f.Layer.PassesDisplayFilter(3));
    (*f.Layer.Filters())[0]->LinkName = "Другая";
    EXPECT_TRUE(f.Layer.PassesDisplayFilter(3));
}

TEST(TFilters, CopyThroughStreamForm)
{
    TFilters source;
    source.LinkName = "Связь";
    source.FilterName = "Большие";
    TFilterCondition c = Text("AB*", true, true);
    c.FieldName = "Поле";
    // A text condition does not use this date; it is set to show that the copy carries every
    // field, whatever the kind.
    c.MinDate = 1.5;
    source.Conditions = {c, Number(1, 2)};
    MemoryStream out;
    source.SaveToStream(out);
    // The form is fixed-width: short names still take their full 256 bytes.
    EXPECT_EQ(out.Size(), 256 + 256 + 4 + 2 * FILTER_CONDITION_SIZE);

    // Starts out null; CopyFilterList has to create the list.
    std::unique_ptr<TFilterList> target;
    TFilterList list;
    list.push_back(std::make_unique<TFilters>());
    list[0]->Assign(source);
    CopyFilterList(&list, target);
    ASSERT_EQ(target->size(), 1u);
    const TFilters& copy = *(*target)[0];
    EXPECT_EQ(copy.FilterName, "Большие");
    ASSERT_EQ(copy.Conditions.size(), 2u);
    EXPECT_EQ(copy.Conditions[0].Pattern, "AB*");
    EXPECT_EQ(copy.Conditions[0].FieldName, "Поле");
    EXPECT_EQ(copy.Conditions[0].MinDate, 1.5);
    EXPECT_EQ(copy.Conditions[1].MaxValue, 2);
    // A null source leaves the target as it was instead of emptying it.
    CopyFilterList(nullptr, target);
    EXPECT_EQ(target->size(), 1u);

    std::string bytes = out.Bytes();
    // The first byte after the two 256-byte names, in the 4-byte part ahead of the conditions. A
    // wrong value there must raise an error, not yield a partly read filter.
    bytes[512] = char(0x7F);
    MemoryStream damaged(bytes);
    TFilters broken;
    EXPECT_THROW(broken.LoadFromStream(damaged), EMapLoad);
}

TEST(TFilters, CopyLayerFiltersKeepsConditionsOnTheLayersFields)
{
    FilteredLayer f;
    TFilterList source;
    auto filter = std::make_unique<TFilters>();
    filter->FilterName = "Смешанный";
    TFilterCondition known = Number(1, -1);
    known.FieldName = "Имя";
    TFilterCondition unknown = Number(1, -1);
    unknown.FieldName = "Цвет";
    // The unknown field comes first, so the kept condition has to move from index 1 to index 0.
    filter->Conditions = {unknown, known};
    source.push_back(std::move(filter));
    auto nothing = std::make_unique<TFilters>();
    nothing->FilterName = "Пустой";
    // No condition of this filter survives, so the filter itself is left out of the result.
    nothing->Conditions = {unknown};
    source.push_back(std::move(nothing));

    // Fields are matched by name against the linked set, which has "Площадь" and "Имя" but no
    // "Цвет". A number condition on the text field "Имя" is kept all the same.
    CopyLayerFilters(f.Layer, &source);
    // One filter, not two: the layer's earlier filter is replaced, not added to.
    ASSERT_EQ(f.Layer.Filters()->size(), 1u);
    const TFilters& copy = *(*f.Layer.Filters())[0];
    EXPECT_EQ(copy.FilterName, "Смешанный");
    // The source filter had no link name set; the copy takes that of the layer's link.
    EXPECT_EQ(copy.LinkName, "Владельцы");
    ASSERT_EQ(copy.Conditions.size(), 1u);
    EXPECT_EQ(copy.Conditions[0].FieldName, "Имя");
}
