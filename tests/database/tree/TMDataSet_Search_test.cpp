// Searches over datasets of the tree: field filters, FindNext, search and
// replace (Cyrillic without case included), the map-link mark, locating by a
// typed value and the link files, over dBASE, Paradox and SQLite data.

#include "tests/database/tree/DataSetFixture.h"

#include "platform/core/TStringList.h"

namespace {

class DataSetSearch : public ParcelData {
protected:
    // Collects the street of each record in stored order. The walk moves the dataset and leaves it
    // at Eof, so a caller that needs the current record must go back to it.
    std::vector<std::string> Streets()
    {
        std::vector<std::string> streets;
        for (table->First(); !table->GetEof(); table->Next())
            streets.push_back(Text(*table, "Улица"));
        return streets;
    }

    // Puts these street values into the four records.
    void SetStreets(const std::vector<std::string>& streets)
    {
        table->Open();
        table->First();
        for (const std::string& street : streets) {
            // Each value is posted before the move, so the next record starts from a browsing
            // dataset. The values go to the records in order, the first to record 1.
            table->Edit();
            table->FieldByName("Улица")->SetAsString(street);
            table->Post();
            table->Next();
        }
    }
};

} // namespace

TEST_P(DataSetSearch, MatchFilterAndFindNext)
{
    table->Open();
    // With no field marked for searching nothing matches, while a marked field with an empty
    // filter below lets a record through.
    EXPECT_FALSE(table->MatchFilter()) << "no search field";

    TMField* name = table->FieldByName("Имя");
    name->SetViewOnFind(true);
    EXPECT_TRUE(table->MatchFilter()) << "search fields whose filters are all empty";

    name->FilterText = "ОВ";
    EXPECT_TRUE(table->MatchFilter()) << "Иванов holds ов, compared without case";
    // FindNext tests the current record before it moves. A caller that wants the following match
    // has to step on with Next first.
    ASSERT_TRUE(table->FindNext());
    EXPECT_EQ(Text(*table, "Имя"), "Иванов") << "a record that matches is not left";

    name->FilterText = "узн";
    ASSERT_TRUE(table->FindNext());
    EXPECT_EQ(Text(*table, "Имя"), "Кузнецов");

    table->FieldByName("Улица")->SetViewOnFind(true);
    // Both filters are in force now. The only name with узн is Кузнецов, and that record's street
    // has no x, so the search runs to the end.
    table->FieldByName("Улица")->FilterText = "x";
    table->First();
    EXPECT_FALSE(table->FindNext()) << "every filter must hold";
    EXPECT_TRUE(table->GetEof());

    table->Close();
    EXPECT_FALSE(table->FindNext());
}

// One run of SearchAndReplace over the four streets. The flags in info stand for: only at the
// start, whole value, without case. The count is of changed records, not of occurrences.
struct ReplaceCase {
    const char* name;
    std::vector<std::string> before;
    TReplaceInfo info;
    std::vector<std::string> after;
    int changed;
};

TEST_P(DataSetSearch, SearchAndReplaceCases)
{
    // In the first case only abcab begins with ab, giving Xcab and a count of 1; its second ab
    // stays. Without the start flag cab changes too, to cX, and the count is 2.
    const std::vector<ReplaceCase> cases = {
        {"from the start", {"abcab", "cab", "x", ""}, {"ab", "X", true, false, false}, {"Xcab", "cab", "x", ""}, 1},
        {"first occurrence", {"abcab", "cab", "x", ""}, {"ab", "X", false, false, false}, {"Xcab", "cX", "x", ""}, 2},
        {"without case, the rest kept",
         {"Main Street", "MAIN", "x", ""},
         {"main", "High", false, false, true},
         {"High Street", "High", "x", ""},
         2},
        {"Cyrillic without case",
         {"улица Ленина", "ЛЕНИНА 5", "Лён", ""},
         {"ленина", "Мира", false, false, true},
         {"улица Мира", "Мира 5", "Лён", ""},
         2},
        {"Cyrillic from the start without case",
         {"ёлки", "Ёлки-палки", "палки ёлки", ""},
         {"ЁЛКИ", "Сосны", true, false, true},
         {"Сосны", "Сосны-палки", "палки ёлки", ""},
         2},
        {"empty text finds nothing", {"a", "b", "x", ""}, {"", "Z", false, false, false}, {"a", "b", "x", ""}, 0},
        {"whole value", {"ab", "abc", "AB", ""}, {"ab", "Y", false, true, true}, {"Y", "abc", "Y", ""}, 2},
        {"whole value: empty ones", {"ab", "", "x", ""}, {"", "пусто", false, true, false}, {"ab", "пусто", "x", "пусто"}, 2},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes all four streets anew, so the cases do not depend on each other. A
        // shorter list would leave old values in the last records.
        SetStreets(c.before);
        EXPECT_EQ(table->SearchAndReplace(table->FieldByName("Улица"), c.info), c.changed);
        EXPECT_EQ(Streets(), c.after);
    }
    EXPECT_EQ(table->SearchAndReplace(nullptr, cases[0].info), 0);
}

TEST_P(DataSetSearch, SearchAndReplaceOpensAndReportsProgress)
{
    // The callables write into one list, so their order is checked along with their arguments. The
    // total is the number of records, 4, and steps are reported for records without a match as
    // well.
    std::vector<std::string> calls;
    TReplaceProgress progress;
    progress.Start = [&](int32_t total, const std::string& caption) {
        calls.push_back("start " + std::to_string(total) + " " + caption);
    };
    progress.Step = [&](int32_t done) { calls.push_back("step " + std::to_string(done)); };
    progress.Finish = [&] { calls.push_back("finish"); };
    progress.Abort = [&] { calls.push_back("abort"); };

    TReplaceInfo info;
    info.FindText = "ab";
    info.ReplaceText = "X";
    EXPECT_EQ(table->SearchAndReplace(table->FieldByName("Улица"), info, &progress), 2);
    EXPECT_TRUE(table->GetActive()) << "a closed dataset is opened";
    EXPECT_EQ(calls, (std::vector<std::string>{"start 4 Поиск и замена в поле Улица", "step 1", "step 2", "step 3",
                                               "step 4", "finish"}));

    calls.clear();
    // Taking away one callable switches off all reporting, but the replacement itself still runs
    // and changes one record.
    progress.Abort = nullptr;
    info.FindText = "Main";
    EXPECT_EQ(table->SearchAndReplace(table->FieldByName("Улица"), info, &progress), 1);
    EXPECT_TRUE(calls.empty()) << "a record of fewer than four callables is not used";
}

TEST_P(DataSetSearch, SetRecordLinkMarksTheMapLinkFields)
{
    table->Open();
    table->Next();
    // The method enters the edit and posts it by itself, so the caller finds the dataset browsing
    // again.
    table->SetRecordLink(true);
    EXPECT_TRUE(table->FieldByName("Связь")->GetAsBoolean());
    EXPECT_EQ(table->GetDataSet()->State(), DataSetState::Browse) << "posted";
    table->First();
    EXPECT_FALSE(table->FieldByName("Связь")->GetAsBoolean()) << "only the current record";

    // The fields to set are found by this mark, not by name. With it gone the call changes
    // nothing.
    table->FieldByName("Связь")->Property().SetIsMapLink(false);
    table->SetRecordLink(true);
    EXPECT_FALSE(table->FieldByName("Связь")->GetAsBoolean()) << "no field with the mark";
}

TEST_P(DataSetSearch, LocateByText)
{
    table->Open();
    // The text is read according to the field's type: a number has to parse, a string is compared
    // as a prefix, and a flag takes false.
    EXPECT_TRUE(table->LocateByText("Код", "9"));
    EXPECT_EQ(Text(*table, "Имя"), "Кузнецов");
    // Петров lies before the current record, so the search does not start from where the dataset
    // stands.
    EXPECT_TRUE(table->LocateByText("Имя", "пЕтр")) << "a text: without case, as a prefix";
    EXPECT_EQ(Text(*table, "Имя"), "Петров");
    EXPECT_FALSE(table->LocateByText("Код", "девять")) << "no number";
    EXPECT_FALSE(table->LocateByText("Код", "42"));
    EXPECT_FALSE(table->LocateByText("Нет такого", "1"));
    EXPECT_TRUE(table->LocateByText("Связь", "false"));
    table->Close();
    EXPECT_FALSE(table->LocateByText("Код", "9")) << "the closed dataset's error is caught";
}

TEST_P(DataSetSearch, LinkFilesOfTheCurrentRecord)
{
    TStringList names;
    TStringList values;
    // A leftover entry shows that the lists are cleared even when there is nothing to put in them.
    names.Add("old");
    table->GetLinkFiles(names, values);
    EXPECT_EQ(names.Count(), 0) << "closed: both cleared";

    table->Open();
    table->GetLinkFiles(names, values);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names[0], "Документ");
    // The value is handed over as stored, caption and path with their # marks; splitting it is
    // left to the caller.
    EXPECT_EQ(values[0], "План#C:\\maps\\plan.bmp#");
    table->Next();
    table->Next();
    table->GetLinkFiles(names, values);
    EXPECT_EQ(names.Count(), 0) << "a blank value is no link";
}

INSTANTIATE_PARCELS(DataSetSearch);
