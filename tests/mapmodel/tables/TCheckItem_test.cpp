/*
 * Tests record conditions from three sides: conversions and truth tables on their own, chains
 * evaluated against table values, and the stored form of a chain. Evaluation finds its values
 * through the global Switches(), where the fixtures install themselves when built and withdraw
 * when destroyed, so a test keeps one registry alive at a time. A table once found is remembered
 * in a cache that outlives the single evaluation. Tests must therefore clear it before and after
 * using their own sets, and two of them count lookups or reads to see what was really asked.
 */
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/RecordConditions.h"
#include "mapmodel/tables/TCheckItem.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/core/TStringList.h"
#include "platform/db/TableEngines.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Open sets by display name, each a current record of field texts.
class ValueSet : public LinkedTableSet {
public:
    explicit ValueSet(std::string name) : FName(std::move(name)) {}
    std::string DisplayName() const override { return FName; }
    void SetDisplayName(const std::string& name) override { FName = name; }
    void SetModified(bool) override {}
    bool IsActive() const override { return true; }
    void SetActive(bool) override {}
    void AttachDataFile(const std::string&) override {}
    void GotoRecord(int32_t) override {}
    bool HasField(const std::string& fieldName) const override { return Values.count(fieldName) != 0; }
    // at() throws for a field the map lacks, so callers have to ask HasField first. Reads counts
    // the calls, which shows how many conditions of a chain were tested.
    std::string GetFieldTextByName(const std::string& fieldName) override
    {
        ++Reads;
        return Values.at(fieldName);
    }
    std::map<std::string, std::string> Values;
    int Reads = 0;

private:
    std::string FName;
};

// The cache is cleared before installing, so that no table found by an earlier test answers here,
// and once more after withdrawing, because the sets are freed with this object right after the
// destructor body and the cache could still point at them.
class ValueRegistry : public LinkedTableRegistry {
public:
    ValueRegistry()
    {
        ClearTableFieldCache();
        Switches().TableSets = this;
    }
    ~ValueRegistry() override
    {
        Switches().TableSets = nullptr;
        ClearTableFieldCache();
    }
    // Conditions reach their sets by name through FindByName, so acquiring and releasing have
    // nothing to do here.
    LinkedTableSet* AcquireSet(const std::string&, TMapLayer*) override { return nullptr; }
    void ReleaseSet(LinkedTableSet*, TMapLayer*) override {}
    LinkedTableSet* FindByName(const std::string& name) override
    {
        ++Lookups;
        for (auto& set : Sets) {
            if (set->DisplayName() == name)
                return set.get();
        }
        return nullptr;
    }
    // The reference stays valid while further sets are added: the vector may move its pointers,
    // but the sets themselves stay where they are.
    ValueSet& Add(const std::string& name)
    {
        Sets.push_back(std::make_unique<ValueSet>(name));
        return *Sets.back();
    }
    std::vector<std::unique_ptr<ValueSet>> Sets;
    int Lookups = 0;
};

class ValueDataSet : public MapDataSet {
public:
    std::string FullName() const override { return "База.Участки"; }
    // Answers a single field. For another name the text is left untouched and false returned,
    // which GetTableFieldValue turns into an empty text.
    bool FieldText(const std::string& fieldName, std::string& text) override
    {
        if (fieldName != "Владелец")
            return false;
        text = "Иванов";
        return true;
    }
    void AddLayer(TMapLayer*) override {}
    void RemoveLayer(TMapLayer*) override {}
    int ViewFormCount() const override { return 0; }
};

// Lookups counts failed searches as well. Resetting DataSet plays a dataset being freed, after
// which the same name finds nothing. Tests declare the tree after the registry, so the tree goes
// first and the registry's destructor then clears the cache.
class ValueTree : public MapDataSetTree {
public:
    ValueTree() { Switches().DataSets = this; }
    ~ValueTree() override { Switches().DataSets = nullptr; }
    MapDataSet* FindDataSet(const std::string& fullName) override
    {
        ++Lookups;
        return DataSet && DataSet->FullName() == fullName ? DataSet.get() : nullptr;
    }
    std::unique_ptr<ValueDataSet> DataSet = std::make_unique<ValueDataSet>();
    int Lookups = 0;
};

// The combinator belongs to the later item of a pair and joins it, with what follows it, to the
// item before. The first item's own combinator has no say: 0 would combine to false for all
// inputs, yet a single condition built with it can hold.
std::unique_ptr<TCheckItem> Condition(const std::string& field, uint8_t op, const std::string& text,
                                      uint8_t combinator = 0)
{
    auto item = std::make_unique<TCheckItem>();
    item->TableName = "Дома";
    item->FieldName = field;
    item->Operator = op;
    item->CompareText = text;
    item->Combinator = combinator;
    return item;
}

// An operator's code is its place in the FillOperators list counted from 0. A combinator's code is
// its place in the FillCombinators list counted from 1, since 0 means no combinator: "and" stands
// first and has code 1.
constexpr uint8_t OP_EQUAL = 2;
constexpr uint8_t OP_NIL = 6;
constexpr uint8_t COMB_AND = 1;
constexpr uint8_t COMB_OR = 2;

} // namespace

TEST(RecordConditions, TextsAndParsers)
{
    // Blanks around the text are dropped, and one operator may have several spellings: "истина"
    // and "true" both give 7.
    EXPECT_EQ(TextToOperator("  =<  "), 4);
    EXPECT_EQ(TextToOperator("истина"), 7);
    EXPECT_EQ(TextToOperator("true"), 7);
    EXPECT_EQ(TextToOperator("false"), 8);
    EXPECT_EQ(TextToOperator("not in frst"), 12);
    EXPECT_EQ(TextToOperator("около"), 6);
    EXPECT_EQ(TextToCombinator(" or "), 2);
    // Combinators are matched with their case: "AND" is not "and" and gives 0, no combinator.
    EXPECT_EQ(TextToCombinator("AND"), 0);
    EXPECT_EQ(TextToCombinator("no equ"), 6);
    EXPECT_EQ(CombinatorToText(0), "");
    EXPECT_EQ(CombinatorToText(9), "");
    EXPECT_EQ(OperatorToText(13), "");
    for (uint8_t code = 0; code <= 12; ++code)
        EXPECT_EQ(TextToOperator(OperatorToText(code)), code);
    // Starts at 1 because code 0 has an empty text and so no name to read back.
    for (uint8_t code = 1; code <= 8; ++code)
        EXPECT_EQ(TextToCombinator(CombinatorToText(code)), code);

    TStringList combinators;
    FillCombinators(combinators);
    ASSERT_EQ(combinators.Count(), 8);
    EXPECT_EQ(combinators[0], "and");
    EXPECT_EQ(combinators[7], "false");
    TStringList operators;
    FillOperators(operators);
    ASSERT_EQ(operators.Count(), 13);
    EXPECT_EQ(operators[0], "<>");
    EXPECT_EQ(operators[12], "not in frst");
}

TEST(RecordConditions, CombinatorTable)
{
    // Results for (Own, Rest) = (F,F), (F,T), (T,F), (T,T).
    struct Row {
        uint8_t Code;
        bool Results[4];
    };
    // Codes 0 and 9 name no combinator and give false for all four inputs. 0x81 gives the results
    // of 1, so the high bit takes no part in the choice.
    const Row rows[] = {
        {0, {false, false, false, false}}, {1, {false, false, false, true}}, {2, {false, true, true, true}},
        {3, {false, true, true, false}},   {4, {true, true, false, false}},  {5, {true, false, false, true}},
        {6, {false, true, true, false}},   {7, {true, true, true, true}},    {8, {false, false, false, false}},
        {9, {false, false, false, false}}, {0x81, {false, false, false, true}},
    };
    for (const Row& row : rows) {
        // Bit 1 of i is Own and bit 0 is Rest: i = 2 gives (true, false), the third column.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CombineResults(row.Code, i >= 2, i % 2 == 1), row.Results[i]) << int(row.Code) << " " << i;
    }
}

TEST(RecordConditions, OperatorTests)
{
    struct Case {
        uint8_t Op;
        const char* Value;
        const char* Text;
        bool Holds;
    };
    // Values are compared trimmed and without regard to case, which is why "abc" passes "=<"
    // against "ABC". The nil operator 6 looks at the value alone, so "x" does not matter to it. 9
    // finds the text anywhere and 10 just at the start, with 11 and 12 as their opposites. The
    // unknown code 13 is false even for equal texts.
    const Case cases[] = {
        {0, "Лес", "лес", false},
        {2, "  лесная ", "ЛЕСНАЯ", true},
        {1, "10", "9", true},           // texts, not numbers
        {3, "Яблоко", "Zebra", true},   // Cyrillic after Latin in CP1251
        {1, "Ёлка", "Арка", true},      // "Ё" stands before "А" in CP1251
        {4, "abc", "ABC", true},
        {5, "abb", "abc", false},
        {6, "   ", "x", true},
        {6, " a ", "", false},
        {7, "", "", true},
        {8, "", "", false},
        {9, "Новая Лесная", "лес", true},
        {10, "Новая Лесная", "лес", false},
        {10, "Лесная", "лес", true},
        {11, "Новая", "лес", true},
        {12, "Лесная", "ЛЕС", false},
        {13, "a", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestOperator(c.Op, c.Value, c.Text), c.Holds) << int(c.Op) << " " << c.Value << " " << c.Text;
}

TEST(TCheckItem, ChainEvaluatesFromTheRight)
{
    ValueRegistry registry;
    registry.Add("Дома").Values = {{"a", "1"}, {"b", "0"}, {"c", "1"}};
    // True or (False and True).
    auto chain = Condition("a", OP_EQUAL, "1");
    // This "or" stands on b but joins a to the combined result of b and c.
    chain->SetNext(Condition("b", OP_EQUAL, "1", COMB_OR));
    chain->Next()->SetNext(Condition("c", OP_EQUAL, "1", COMB_AND));
    EXPECT_EQ(chain->ChainLength(), 3);
    EXPECT_TRUE(chain->Evaluate());
    // False or (False and True).
    chain->CompareText = "2";
    EXPECT_FALSE(chain->Evaluate());
    // False or (False or True).
    chain->Next()->Next()->Combinator = COMB_OR;
    EXPECT_TRUE(chain->Evaluate());
}

TEST(TCheckItem, OneConditionOverManyValuesInTurn)
{
    // More values in turn than the evaluation keeps ready, each trimmed and
    // upper-cased as the operator asks, and the compare text changed midway.
    ValueRegistry registry;
    ValueSet& table = registry.Add("Дома");
    auto condition = Condition("a", OP_EQUAL, "лес3");
    struct Wanted {
        const char* Text;
        int Match;
    };
    for (const Wanted& wanted : {Wanted{"лес3", 3}, Wanted{"ЛЕС17", 17}}) {
        // The new text has to count from the next Evaluate on, with no call to announce it. The
        // second round brings the same twenty values again, so " Лес3 ", which matched in the
        // first round, must now fail, and " Лес17 " must match.
        condition->CompareText = wanted.Text;
        for (int i = 0; i < 20; ++i) {
            // The whole record is swapped behind the condition's back, so a result kept from the
            // previous value would show up as a wrong match.
            table.Values = {{"a", " Лес" + std::to_string(i) + " "}};
            EXPECT_EQ(condition->Evaluate(), i == wanted.Match) << wanted.Text << " " << i;
        }
    }
}

TEST(TCheckItem, DisabledConditionCountsAsFalseAndEndsTheChain)
{
    ValueRegistry registry;
    ValueSet& set = registry.Add("Дома");
    // The three conditions would hold on these values, so a false result below comes from
    // disabling alone.
    set.Values = {{"a", "1"}, {"b", "1"}, {"c", "1"}};
    auto chain = Condition("a", OP_EQUAL, "1");
    chain->SetNext(Condition("b", OP_EQUAL, "1", COMB_AND));
    chain->Next()->SetNext(Condition("c", OP_EQUAL, "1", COMB_AND));
    chain->Next()->SetEnabled(false);
    EXPECT_FALSE(chain->Evaluate());
    chain->Next()->Combinator = 6; // "no equ": True != False
    // Drops the reads of the evaluation above, so that the count covers the next one alone.
    set.Reads = 0;
    EXPECT_TRUE(chain->Evaluate());
    EXPECT_EQ(set.Reads, 1); // the conditions after the disabled one are not tested
    // With its first condition disabled the chain is false at once, although the "no equ" behind
    // it could have turned False and True into True.
    chain->SetEnabled(false);
    EXPECT_FALSE(chain->Evaluate());
}

TEST(TCheckItem, TableThatIsNeitherSetNorDataSetReadsEmpty)
{
    // Both places a table can come from are installed, so the name is missed by the registry and
    // by the tree, not merely left unasked.
    ValueRegistry registry;
    ValueTree tree;
    auto nil = Condition("a", OP_NIL, "");
    nil->TableName = "Нет такой";
    EXPECT_TRUE(nil->Evaluate());
    auto equal = Condition("a", OP_EQUAL, "x");
    equal->TableName = "Нет такой";
    // The missing table gives "", which differs from "x".
    EXPECT_FALSE(equal->Evaluate());
    // A set without the field reads empty too.
    registry.Add("Дома");
    // Here the set is found but HasField denies the field; reading it regardless would throw from
    // at().
    EXPECT_TRUE(Condition("нет поля", OP_NIL, "")->Evaluate());
}

TEST(TCheckItem, DataSetsOfTheTreeAnswerWhenNoSetHasTheTable)
{
    ValueRegistry registry;
    ValueTree tree;
    EXPECT_EQ(GetTableFieldValue("База.Участки", "Владелец"), "Иванов");
    EXPECT_EQ(GetTableFieldValue("База.Участки", "Адрес"), "");
    // The dataset found stays cached: no further lookups in the tree or the
    // registry while the same table is asked for.
    int treeLookups = tree.Lookups;
    int setLookups = registry.Lookups;
    EXPECT_EQ(GetTableFieldValue("База.Участки", "Владелец"), "Иванов");
    EXPECT_EQ(tree.Lookups, treeLookups);
    EXPECT_EQ(registry.Lookups, setLookups);
    // A freed dataset leaves the cache (ASan would see a read of it).
    tree.DataSet.reset();
    EXPECT_EQ(GetTableFieldValue("База.Участки", "Владелец"), "");
}

// Uses the real TDBSetList instead of the fixture, so clearing the cache and setting the switch
// are done by hand here.
TEST(TCheckItem, SetFreedByTheRegistryLeavesTheCache)
{
    TempDir dir;
    std::string name = dir.File("houses.dbf");
    CreateTable(name, {{"STREET", FieldKind::String, 20, 0}});
    ClearTableFieldCache();
    TDBSetList registry;
    Switches().TableSets = &registry;
    TDataBaseSet* set = registry.AcquireSet(name, nullptr);
    set->Append();
    // The appended record is not posted: the condition reads the text as it stands in the record
    // being edited.
    set->SetFieldTextByName("STREET", "Лесная");
    auto condition = Condition("STREET", OP_EQUAL, "лесная");
    condition->TableName = "houses.dbf";
    EXPECT_TRUE(condition->Evaluate());
    // Gives back the one acquisition, at which the registry frees the set. The evaluation above
    // left that set in the cache, so a stale entry would be read by the next call.
    registry.ReleaseSet(set, nullptr);
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_FALSE(condition->Evaluate());
    EXPECT_EQ(GetTableFieldValue("houses.dbf", "STREET"), "");
    // The switch holds a plain pointer to the local registry and must be emptied before that goes
    // out of scope.
    Switches().TableSets = nullptr;
}

TEST(TCheckItem, StoredChainReadsBackWithItsFlags)
{
    auto chain = Condition("a", 9, "лес");
    chain->SetNext(Condition("b", 1, "10", COMB_OR));
    // The 0x80 bit does not affect combining, but it has to survive saving and loading.
    chain->Next()->SetNext(Condition("c", 12, "", COMB_AND | 0x80));
    chain->Next()->Next()->SetEnabled(false);
    MemoryStream stream;
    chain->SaveToStream(stream);

    TCheckItem read;
    // The target already holds four conditions, more than the three stored, so loading must
    // replace the old chain: appending to it or leaving its tail would give a wrong length.
    read.SetNext(Condition("старое", 0, "x"));
    read.Next()->SetNext(Condition("старое", 0, "y"));
    read.Next()->Next()->SetNext(Condition("старое", 0, "z"));
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    EXPECT_EQ(stream.Remaining(), 0);
    // Has to stop the test on failure, because the loop below steps through both chains together
    // and would run off the shorter one.
    ASSERT_EQ(read.ChainLength(), 3);
    const TCheckItem* original = chain.get();
    for (const TCheckItem* item = &read; item; item = item->Next(), original = original->Next()) {
        EXPECT_EQ(item->FieldName, original->FieldName);
        EXPECT_EQ(item->Operator, original->Operator);
        EXPECT_EQ(item->Combinator, original->Combinator);
        EXPECT_EQ(item->CompareText, original->CompareText);
        EXPECT_EQ(item->Flags, original->Flags);
    }
    MemoryStream again;
    read.SaveToStream(again);
    // Byte equality also covers what the loop does not compare, such as the table name.
    EXPECT_EQ(again.Bytes(), stream.Bytes());
}

TEST(TCheckItem, LongChainLoadsEvaluatesAndFreesWithoutDeepRecursion)
{
    // Far more conditions than the stack would take one frame each for.
    constexpr int LENGTH = 100000;
    MemoryStream stream;
    for (int i = 0; i < LENGTH; ++i) {
        stream.WriteU8(4);
        stream.WriteBytes("Tabl");
        stream.WriteU8(1);
        stream.WriteBytes("a");
        stream.WriteU8(OP_EQUAL);
        stream.WriteU8(COMB_AND);
        // The flags say whether another condition follows: 3 for those in the middle and 2 for the
        // last, bit 0 being the difference. Without it the loader would look for one more
        // condition past the end.
        stream.WriteI32(i + 1 < LENGTH ? 3 : 2);
        stream.WriteI32(2);
        // The explicit length keeps the closing zero, which the stored length of 2 includes; a
        // plain literal would stop at "1".
        stream.WriteBytes(std::string("1\0", 2));
    }
    ValueRegistry registry;
    registry.Add("Tabl").Values = {{"a", "1"}};
    auto chain = std::make_unique<TCheckItem>();
    stream.SetPosition(0);
    chain->LoadFromStream(stream);
    EXPECT_EQ(chain->ChainLength(), LENGTH);
    // Joined by "and", the chain is true only if all 100000 conditions hold.
    EXPECT_TRUE(chain->Evaluate());
    MemoryStream out;
    chain->SaveToStream(out);
    EXPECT_EQ(out.Size(), stream.Size());
    // Freed inside the test on purpose: items that own their successor would by default be
    // destroyed one inside another, one nested call per condition.
    chain.reset();
}
