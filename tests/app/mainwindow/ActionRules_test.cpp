/*
 * Checks the rules that decide which commands are enabled, as plain functions of a state and a
 * command name, with no window involved. The answer has three values: true, false, or no value,
 * which means the command is to be left as it is. A table gives the enabled names for each state,
 * and a parameterized test runs every managed name against it. Further tests cover the cases with
 * no value and the visibility of the address button.
 */
#include "app/mainwindow/ActionRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

struct EnablingCase {
    const char* Name;
    // The flags are given by position: window closing, map open, editing, user level above zero,
    // map has addresses.
    ActionState State;
    // Names expected enabled; every other managed name is expected disabled.
    std::vector<std::string> EnabledOnes;
};

std::vector<std::string> RecentMaps()
{
    return {"acOldFile01", "acOldFile02", "acOldFile03", "acOldFile04", "acOldFile05",
            "acOldFile06", "acOldFile07", "acOldFile08", "acOldFile09", "acOldFile10"};
}

// The first list is taken by value, so the shared constants passed in stay unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// This list and the next must stay above ENABLING_CASES, which copies them while it is being
// initialized; within one source file such objects are set up in order of definition.
const std::vector<std::string> FILE_COMMANDS = Join({"acNewMap", "acOpenMap", "acExit"}, RecentMaps());
const std::vector<std::string> MAP_COMMANDS = {
    "acSaveAsMap", "acMapProperty", "acPrint",    "acLayerManager", "acTransform", "acDataTable",
    "acDataQuery", "acViewUp",      "acViewDown", "acAllView",      "acUndoView",  "acLinkObject",
    "btLayerMap",  "tbMapCopy",     "btPrintMap", "sbUndoView",     "btMinusPlan", "btPlusPlan",
    "btAllPlan"};

// While editing, the file commands and acCloseMap drop out, but the map commands stay and so does
// sbEditObj.
const EnablingCase ENABLING_CASES[] = {
    {"NoMap", {false, false, false, true, false}, FILE_COMMANDS},
    {"NoMapLevelZero", {false, false, false, false, false}, FILE_COMMANDS},
    {"MapOpen", {false, true, false, true, false}, Join(Join(FILE_COMMANDS, MAP_COMMANDS), {"acCloseMap", "sbEditObj"})},
    // Printing and viewing stay with every level; only the editor goes.
    {"MapOpenLevelZero", {false, true, false, false, false}, Join(Join(FILE_COMMANDS, MAP_COMMANDS), {"acCloseMap"})},
    {"Editing", {false, true, true, true, false}, Join(MAP_COMMANDS, {"sbEditObj"})},
};

class ActionEnabling : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(ActionEnabling, EnablesExactlyTheCommandsTheStateAllows)
{
    const EnablingCase& c = GetParam();
    for (const std::string& name : ActionRules::EnabledNames()) {
        const bool expected = std::find(c.EnabledOnes.begin(), c.EnabledOnes.end(), name) != c.EnabledOnes.end();
        // An empty answer equals neither true nor false, so a managed name without a decision
        // fails here too.
        EXPECT_EQ(ActionRules::Enabled(c.State, name), expected) << name;
    }
    // The opposite check: a misspelt name in the table would never be met by the loop above and
    // would go unnoticed.
    for (const std::string& name : c.EnabledOnes) {
        EXPECT_NE(std::find(ActionRules::EnabledNames().begin(), ActionRules::EnabledNames().end(), name),
                  ActionRules::EnabledNames().end())
            << name << " is not managed";
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(ActionRules, ActionEnabling, ::testing::ValuesIn(ENABLING_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ActionRules, ClosingWindowTouchesNothing)
{
    // A map is open and has addresses here, so only the closing flag can explain the empty
    // answers.
    ActionState closing{true, true, false, true, true};
    for (const std::string& name : ActionRules::EnabledNames())
        EXPECT_EQ(ActionRules::Enabled(closing, name), std::nullopt) << name;
    EXPECT_EQ(ActionRules::AddressButtonVisible(closing), std::nullopt);
}

TEST(ActionRules, AlwaysEnabledCommandsAreLeftAlone)
{
    const ActionState editing{false, true, true, true, false};
    for (const char* name : {"acDataManger", "acSetup", "acViewSetup", "acStyleEdit", "acSetPassword", "acUserInfo",
                             "acAbout", "acWhatsNew", "acBitmapView"})
        EXPECT_EQ(ActionRules::Enabled(editing, name), std::nullopt) << name;
}

TEST(ActionRules, AddressButtonNeedsAMapWithAddresses)
{
    EXPECT_EQ(ActionRules::AddressButtonVisible({false, true, false, true, true}), true);
    EXPECT_EQ(ActionRules::AddressButtonVisible({false, true, false, true, false}), false);
    // A stale flag without a map must not show it.
    EXPECT_EQ(ActionRules::AddressButtonVisible({false, false, false, true, true}), false);
}

} // namespace
