/*
 * Checks the rules that decide whether an element of the layer tree may be dropped before another,
 * moved one level up or moved into the group that follows it. SetUp builds one tree that holds a
 * case for each rule, including a chain of groups that reaches the depth limit. A table of rows
 * then names elements of that tree, Named turns the names into pointers, and the matching check
 * returns a verdict to compare. The checks only judge: the tree is not changed between rows, so
 * their order does not matter. The last test fixes the text shown for each verdict.
 */
#include "tools/layermanager/TreeMoveRules.h"

#include "mapmodel/map/TMap.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The map "План": the group "A" with the contour layer "a1" (thematic data
// layers "t1" and "t1b") and the line layer "a2"; the contour layer "top";
// the empty group "G"; the group "P" holding the group "Q"; the chain of
// groups "d1" > ... > "d63", whose innermost holds the layer "e" and the
// groups "f" and "g" (level 64).
class TreeMoveRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        Map.SetName("План");
        // The order of the AddElement calls is the order of siblings, and the rules for moving
        // down depend on it: "A" is followed by the layer "top", "top" by the group "G", and "G"
        // by the group "P".
        TMapItem* a = AddElement(Map, IT_GROUP, "A");
        TMapItem* a1 = AddElement(*a, IT_CONTOUR, "a1");
        AddElement(*a1, IT_DBOFORM, "t1");
        AddElement(*a1, IT_DBOFORM, "t1b");
        AddElement(*a, IT_LINE, "a2");
        AddElement(Map, IT_CONTOUR, "top");
        AddElement(Map, IT_GROUP, "G");
        AddElement(*AddElement(Map, IT_GROUP, "P"), IT_GROUP, "Q");
        // Each pass adds a group to the one made before and steps into it, so the list ends as
        // "d63" at level 63 and what is added to it next lies at level 64.
        TMapObj* list = &Map;
        for (int i = 1; i <= 63; ++i)
            list = AddElement(*list, IT_GROUP, "d" + std::to_string(i));
        // "e", "f" and "g" stand in this order so that both "e" and "f" have a group as their next
        // sibling.
        AddElement(*list, IT_CONTOUR, "e");
        AddElement(*list, IT_GROUP, "f");
        AddElement(*list, IT_GROUP, "g");
    }

    // "" is none, "План" the map.
    TMapObj* Named(const std::string& name)
    {
        if (name.empty())
            return nullptr;
        if (name == "План")
            return &Map;
        TMapObj* element = Map.FindByName(name);
        // A check that lets the test go on, because a fatal gtest assertion cannot be used in a
        // function that returns a value. The name goes into the message to point at the faulty
        // row.
        EXPECT_NE(element, nullptr) << name;
        return element;
    }

    TMap Map;
};

TEST_F(TreeMoveRules, VerdictsOfDropUpAndDown)
{
    enum class Command { Drop, Up, Down };
    struct Case {
        Command command;
        const char* element;
        const char* target; // the drop's only
        MoveVerdict expected;
    };
    // A drop puts the element into the target's list, so the target's parent sets the new level.
    // Groups may reach level 64. "P" with "Q" inside is two levels high: before "e" it would need
    // 63 + 2 = 65 and is refused, before "d63" it needs 62 + 2 = 64 and fits. Moving "f" into "g"
    // would put a group at level 65, but "e" may go into "f", since a layer is not held to that
    // limit.
    const Case cases[] = {
        // dropping before the target
        {Command::Drop, "", "a1", MoveVerdict::Ignore},
        {Command::Drop, "a1", "", MoveVerdict::Ignore},
        {Command::Drop, "a1", "a1", MoveVerdict::Ignore},
        {Command::Drop, "A", "a2", MoveVerdict::Ignore},  // target below the dragged
        {Command::Drop, "A", "t1", MoveVerdict::Ignore},
        {Command::Drop, "a1", "План", MoveVerdict::Ignore},
        {Command::Drop, "План", "A", MoveVerdict::Ignore},
        {Command::Drop, "t1", "a2", MoveVerdict::Ignore}, // thematic among layers
        {Command::Drop, "t1", "G", MoveVerdict::Ignore},  // thematic among groups
        {Command::Drop, "a2", "t1", MoveVerdict::Ignore}, // a layer among thematic ones
        {Command::Drop, "G", "t1b", MoveVerdict::Ignore},
        {Command::Drop, "P", "e", MoveVerdict::NotAllowed}, // 63 + 2
        {Command::Drop, "P", "d63", MoveVerdict::Move},     // 62 + 2
        {Command::Drop, "f", "e", MoveVerdict::Move},
        {Command::Drop, "top", "A", MoveVerdict::Move},
        {Command::Drop, "a1", "top", MoveVerdict::Move},
        {Command::Drop, "top", "a1", MoveVerdict::Move},
        {Command::Drop, "t1b", "t1", MoveVerdict::Move},
        // "на уровень выше"
        {Command::Up, "План", "", MoveVerdict::Ignore},
        {Command::Up, "top", "", MoveVerdict::CannotMoveUp},
        {Command::Up, "A", "", MoveVerdict::CannotMoveUp},
        {Command::Up, "t1", "", MoveVerdict::CannotMoveUp},
        {Command::Up, "a2", "", MoveVerdict::Move},
        {Command::Up, "Q", "", MoveVerdict::Move},
        {Command::Up, "g", "", MoveVerdict::Move},
        // "внутрь группы"
        {Command::Down, "План", "", MoveVerdict::Ignore},
        {Command::Down, "a2", "", MoveVerdict::LastInGroup},
        {Command::Down, "d1", "", MoveVerdict::LastInGroup},
        {Command::Down, "t1b", "", MoveVerdict::LastInGroup},
        {Command::Down, "A", "", MoveVerdict::NextNotGroup},
        {Command::Down, "a1", "", MoveVerdict::NextNotGroup},
        {Command::Down, "t1", "", MoveVerdict::NextNotGroup},
        {Command::Down, "f", "", MoveVerdict::NotAllowed}, // 64 + 1
        {Command::Down, "e", "", MoveVerdict::Move},       // a layer at 64
        {Command::Down, "top", "", MoveVerdict::Move},
        {Command::Down, "G", "", MoveVerdict::Move},
    };
    for (const Case& c : cases) {
        // Up and Down rows must name an element, because their checks take a reference; an empty
        // name is meant for Drop, whose check accepts null and answers Ignore.
        TMapObj* element = Named(c.element);
        MoveVerdict verdict = MoveVerdict::Move;
        switch (c.command) {
        case Command::Drop:
            verdict = CheckDrop(element, Named(c.target));
            break;
        case Command::Up:
            verdict = CheckUpGroup(*element);
            break;
        case Command::Down:
            verdict = CheckDownGroup(*element);
            break;
        }
        // The command is printed as a number, 0 for Drop, 1 for Up and 2 for Down, since a scoped
        // enum has no stream output of its own.
        EXPECT_EQ(verdict, c.expected) << int(c.command) << " " << c.element << " → " << c.target;
    }
}

TEST(TreeMoveVerdictMessage, WarningsAndSilence)
{
    EXPECT_STREQ(MoveVerdictMessage(MoveVerdict::NotAllowed), "Операция не допустима!");
    EXPECT_STREQ(MoveVerdictMessage(MoveVerdict::CannotMoveUp), "Выше переместить нельзя!");
    EXPECT_STREQ(MoveVerdictMessage(MoveVerdict::LastInGroup), "Слой последний в группе!");
    EXPECT_STREQ(MoveVerdictMessage(MoveVerdict::NextNotGroup), "Следующий слой должен быть группой!");
    // EXPECT_STREQ tells a null pointer from an empty string, so the silent verdicts must return
    // "" and not null.
    EXPECT_STREQ(MoveVerdictMessage(MoveVerdict::Move), "");
    EXPECT_STREQ(MoveVerdictMessage(MoveVerdict::Ignore), "");
}

} // namespace
