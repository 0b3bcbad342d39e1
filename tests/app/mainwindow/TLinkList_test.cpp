/*
 * Checks how a list of marks becomes measured segments with labels and running totals, and how
 * marks are found and coloured. Each chain case adds its marks, sets the cursor, builds the chains
 * and compares the result as a whole. The other tests cover the defaults of a new mark, the search
 * near a point and the cycle of label colours.
 */
#include "app/mainwindow/TLinkList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Mark {
    double X;
    double Y;
    uint8_t Kind;
    uint8_t Flags = LINK_LABELLED;
};

struct ChainCase {
    const char* Name;
    std::vector<Mark> Marks;
    // The mouse position, which closes an unfinished chain. After an end mark it adds nothing: the
    // case with the cursor at (100, 100) has no segment to that point.
    TDblPoint Cursor;
    // The flag of a segment is true when it ends at an intermediate mark. Other labelled segments
    // carry length and total, as in 5 + 6 + 5 giving "5.00/16.00", but a lone start followed by
    // the mouse shows the length alone.
    std::vector<TLinkList::Segment> Segments;
    // In each case the label of the last segment, or empty when there is no segment.
    std::string OperText;
};

// Segment lengths are 3-4-5 triangles and straight runs, so the labels are
// exact.
const ChainCase CHAIN_CASES[] = {
    {"SingleStartFollowsTheMouse", {{0, 0, LINK_START}}, {3, 4}, {{{0, 0}, {3, 4}, "5.00", false}}, "5.00"},
    {"StartIntermediateIntermediateEnd",
     {{0, 0, LINK_START}, {3, 4, LINK_INTERMEDIATE}, {3, 10, LINK_INTERMEDIATE}, {6, 14, LINK_END}},
     {100, 100},
     {{{0, 0}, {3, 4}, "5.00", true}, {{3, 4}, {3, 10}, "6.00", true}, {{3, 10}, {6, 14}, "5.00/16.00", false}},
     "5.00/16.00"},
    {"TheTotalRestartsAfterAnEnd",
     {{0, 0, LINK_START}, {0, 10, LINK_END}, {50, 50, LINK_START}, {50, 60, LINK_INTERMEDIATE}},
     {53, 64},
     {{{0, 0}, {0, 10}, "10.00/10.00", false},
      {{50, 50}, {50, 60}, "10.00", true},
      {{50, 60}, {53, 64}, "5.00/15.00", false}},
     "5.00/15.00"},
    // Only an end mark sets the total back: the leg to the mouse of an
    // unfinished chain counts into the next chain's total.
    {"ANewStartKeepsTheTotal",
     {{0, 0, LINK_START}, {0, 10, LINK_INTERMEDIATE}, {20, 20, LINK_START}, {20, 30, LINK_END}},
     {3, 14},
     {{{0, 0}, {0, 10}, "10.00", true},
      {{0, 10}, {3, 14}, "5.00/15.00", false},
      {{20, 20}, {20, 30}, "10.00/25.00", false}},
     "10.00/25.00"},
    {"UnlabelledMarksDrawWithoutLabels",
     {{0, 0, LINK_START, 0}, {3, 4, LINK_INTERMEDIATE, 0}},
     {3, 10},
     {{{0, 0}, {3, 4}, "", true}, {{3, 4}, {3, 10}, "", false}},
     ""},
    // Nothing to join a chain to that starts without a start mark.
    {"IntermediateWithoutStart", {{3, 4, LINK_INTERMEDIATE}}, {3, 10}, {{{3, 4}, {3, 10}, "6.00/6.00", false}},
     "6.00/6.00"},
    {"EndWithoutStart", {{3, 4, LINK_END}}, {3, 10}, {}, ""},
};

class LinkChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LinkChains, SegmentsLabelsAndRunningTotals)
{
    const ChainCase& c = GetParam();
    TLinkList list;
    for (const Mark& m : c.Marks) {
        list.AddMark(m.X, m.Y, m.Kind);
        // AddMark takes no flags and labels the mark, so the case's flags are written afterwards
        // to the mark just appended.
        list.Mark(list.Count() - 1).Flags = m.Flags;
    }
    list.SetCursor(c.Cursor.X, c.Cursor.Y);
    const TLinkList::Chains chains = list.BuildChains();
    EXPECT_EQ(chains.Segments, c.Segments);
    EXPECT_EQ(chains.OperText, c.OperText);
}

INSTANTIATE_TEST_SUITE_P(Chains, LinkChains, ::testing::ValuesIn(CHAIN_CASES),
                         [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.Name); });

TEST(TLinkList, NewMarksAreLabelledAndShown)
{
    TLinkList list;
    EXPECT_TRUE(list.Shown());
    list.AddMark(1, 2, LINK_END);
    const TLinkParam& mark = list.Mark(0);
    EXPECT_EQ(mark.X, 1);
    EXPECT_EQ(mark.Y, 2);
    EXPECT_EQ(mark.Kind, LINK_END);
    EXPECT_EQ(mark.Flags, LINK_LABELLED);
    EXPECT_EQ(mark.Reserved, 0);
}

TEST(TLinkList, FindNearGivesTheLastMarkWithinTheTolerance)
{
    TLinkList list;
    EXPECT_FALSE(list.FindNear(5, 0, 0));
    list.AddMark(10, 10, LINK_START);
    list.AddMark(12, 9, LINK_INTERMEDIATE);
    list.AddMark(40, 40, LINK_END);

    // Both marks are in range. The first is nearer, at 1 against about 1.41, yet the one added
    // last wins.
    const auto both = list.FindNear(5, 11, 10);
    ASSERT_TRUE(both);
    EXPECT_EQ(*both, (TDblPoint{12, 9}));
    // Each difference must stay below the tolerance: a box, not a circle,
    // and its edge does not count.
    EXPECT_EQ(list.FindNear(5, 6, 10), (TDblPoint{10, 10}));
    // The differences to (12, 9) are 4 and 4. That is about 5.66 in a straight line, but both stay
    // below 5.
    EXPECT_EQ(list.FindNear(5, 16, 13), (TDblPoint{12, 9}));
    EXPECT_FALSE(list.FindNear(5, 45, 40));
    EXPECT_FALSE(list.FindNear(5, 40, 30));
}

TEST(TLinkList, LabelColourCycleReturnsAfterEightSteps)
{
    const uint32_t expected[] = {0x808000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0x000080, 0x800000, 0x800080};
    uint32_t color = TLinkList::FIRST_LABEL_COLOR;
    for (uint32_t next : expected) {
        color = TLinkList::NextLabelColor(color);
        EXPECT_EQ(color, next);
    }
    // A colour outside the cycle comes back unchanged.
    EXPECT_EQ(TLinkList::NextLabelColor(0x123456), 0x123456u);
}

} // namespace
