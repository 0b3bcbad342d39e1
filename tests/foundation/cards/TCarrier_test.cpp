/*
 * Drives a carrier through a recording canvas and checks which strokes and which end mark come
 * out, then how the carrier loads, copies and reports changes. The painting tests build a draw
 * record from three pixel points, call Draw and read the recorded calls back, lines through
 * Strokes and the arrow mark as a Polygon call. The other tests start from the stored record
 * CARRIER or from a new carrier. No state is shared: each test makes its own canvas and carrier.
 */
#include "tests/foundation/cards/CardFixtures.h"

#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>
#include <vector>

using namespace card_fixtures;

namespace {

// Point 0 at the object, 1 where the shelf begins, 2 where it ends.
TMDrawInfo Leader(Canvas& dc, TPoint object, TPoint shelfStart, TPoint shelfEnd)
{
    TMDrawInfo info;
    info.DC = &dc;
    // Scales what is given in millimetres, such as the mark's arrow: 3 mm become 30 px. The three
    // leader points are pixels already.
    info.PixelsPerMM = 10;
    info.PixelPoints = {object, shelfStart, shelfEnd};
    return info;
}

struct Stroke {
    TPoint From, To;
    // Lets EXPECT_EQ compare whole vectors, so the order of the strokes is checked as well as
    // their ends.
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

std::ostream& operator<<(std::ostream& out, const Stroke& s)
{
    return out << "(" << s.From.X << "," << s.From.Y << ")-(" << s.To.X << "," << s.To.Y << ")";
}

// Each LineTo from the current position the call before it left.
std::vector<Stroke> Strokes(const RecordingCanvas& dc)
{
    std::vector<Stroke> out;
    TPoint current;
    for (const CanvasCall& call : dc.Calls()) {
        if (call.Name == "LineTo")
            out.push_back({current, call.Position});
        // Taken after every call, not just LineTo, so a MoveTo sets the start of the next stroke:
        // MoveTo (150, 60), LineTo (250, 60) gives (150,60)-(250,60).
        current = call.Position;
    }
    return out;
}

// The shelf's end is not part of a case; the test puts it at (250, 60).
struct LeaderCase {
    const char* Name;
    TPoint Object, ShelfStart;
    bool LinkDrawn;
};

std::ostream& operator<<(std::ostream& out, const LeaderCase& c)
{
    return out << c.Name;
}

// The link and its mark need the object off the shelf's start by more than
// a pixel both across and along.
const LeaderCase LEADER_CASES[] = {
    {"Diagonal", {100, 100}, {150, 60}, true},
    {"StraightAbove", {150, 100}, {150, 60}, false},
    {"OnePixelAcross", {149, 100}, {150, 60}, false},
    {"OnePixelAlong", {100, 61}, {150, 60}, false},
    {"TwoPixelsEachWay", {148, 62}, {150, 60}, true},
};

class CarrierLeader : public testing::TestWithParam<LeaderCase> {};

} // namespace

// In TwoPixelsEachWay the object is 150 - 148 = 2 px off across and 62 - 60 = 2 px along, so the
// link appears; one pixel in either direction drops both link and mark, while the shelf stays.
TEST_P(CarrierLeader, DrawsShelfAndLinkWithMarkOnlyOffAxis)
{
    RecordingCanvas dc;
    TCarrier carrier(nullptr);
    // An arrow is painted as one Polygon, so counting polygons tells whether the mark was drawn.
    // The default circle would be an Ellipse and the count would stay 0.
    carrier.EndSign().SetKind(TEndSign::KIND_ARROW);
    const LeaderCase& c = GetParam();
    TMDrawInfo info = Leader(dc, c.Object, c.ShelfStart, {250, 60});
    carrier.Draw(info);

    // The shelf is expected before the link, and the link runs from the object to the shelf. The
    // filled arrow adds no LineTo of its own.
    std::vector<Stroke> expected = {{c.ShelfStart, {250, 60}}};
    if (c.LinkDrawn)
        expected.push_back({c.Object, c.ShelfStart});
    EXPECT_EQ(Strokes(dc), expected);
    EXPECT_EQ(dc.CallsNamed("Polygon").size(), c.LinkDrawn ? 1u : 0u);
    // The caller's record keeps its three points.
    EXPECT_EQ(info.PixelPoints.size(), 3u);
    // An end mark's CalcGeometry puts its outline into PixelPoints, so the carrier must not let
    // the mark work on the caller's record.
    EXPECT_EQ(info.PixelPoints[0], c.Object);
}

INSTANTIATE_TEST_SUITE_P(Leaders, CarrierLeader, testing::ValuesIn(LEADER_CASES),
                         [](const testing::TestParamInfo<LeaderCase>& info) { return std::string(info.param.Name); });

// The leader from shelf to object is (-30, 40), 50 px long, so the arrow points along (-0.6, 0.8).
// Its base lies at (100 + 18, 100 - 24) = (118, 76).
TEST(TCarrier, EndMarkPointsFromTheShelfToTheObject)
{
    RecordingCanvas dc;
    TCarrier carrier(nullptr);
    carrier.EndSign().SetKind(TEndSign::KIND_ARROW);
    carrier.EndSign().SetDimensions(2, 3, 0.2);
    // Object 30 px left of and 40 px below the shelf's start.
    TMDrawInfo info = Leader(dc, {100, 100}, {130, 60}, {230, 60});
    carrier.Draw(info);
    std::vector<CanvasCall> arrows = dc.CallsNamed("Polygon");
    ASSERT_EQ(arrows.size(), 1u);
    const std::vector<TPoint>& p = arrows[0].Points;
    // Base corner, tip, other base corner: the tip in the middle must sit exactly on the object.
    // The corners are whole pixels, hence the tolerance of 1 for their mean.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1], (TPoint{100, 100}));
    // The base's middle lies 30 px back along the leader: (0.6, -0.8) * 30.
    EXPECT_NEAR((p[0].X + p[2].X) / 2.0, 118, 1);
    EXPECT_NEAR((p[0].Y + p[2].Y) / 2.0, 76, 1);
}

TEST(TCarrier, HiddenLinesAndNoMarkLeaveOnlyWhatIsShown)
{
    RecordingCanvas dc;
    TCarrier carrier(nullptr);
    // Each line obeys its own visible flag: with the shelf hidden, the link is still stroked.
    carrier.ShelfLine().SetVisible(false);
    carrier.EndSign().SetKind(TEndSign::KIND_NONE);
    TMDrawInfo info = Leader(dc, {100, 100}, {150, 60}, {250, 60});
    carrier.Draw(info);
    EXPECT_EQ(Strokes(dc), (std::vector<Stroke>{{{100, 100}, {150, 60}}}));
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
    EXPECT_TRUE(dc.CallsNamed("Ellipse").empty());
}

// Two points would be enough for the link, yet the carrier needs all three before it touches the
// canvas.
TEST(TCarrier, FewerThanThreePointsDrawNothing)
{
    RecordingCanvas dc;
    TCarrier carrier(nullptr);
    TMDrawInfo info = Leader(dc, {100, 100}, {150, 60}, {250, 60});
    info.PixelPoints.pop_back();
    carrier.Draw(info);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(TCarrier, LoadsItsOwnFieldsAndElementsInOrder)
{
    TCarrier carrier(nullptr);
    Load(carrier, CARRIER);
    EXPECT_EQ(carrier.OutputMode(), TCarrier::OUTPUT_NEVER);
    EXPECT_EQ(carrier.Length(), 50);
    EXPECT_TRUE(carrier.AutoLength());
    // The two lines are stored with different pens, red and then black of 0.5 mm, so reading them
    // in the wrong order would show here.
    EXPECT_EQ(carrier.LinkLine().Pen()->Color(), 0x0000FF);
    EXPECT_EQ(carrier.ShelfLine().Pen()->Color(), 0);
    EXPECT_EQ(carrier.ShelfLine().Pen()->WidthMM(), 0.5);
    EXPECT_EQ(carrier.EndSign().Kind(), TEndSign::KIND_ARROW);
    // The mark's record holds no brush; the red comes from its pen.
    EXPECT_EQ(carrier.EndSign().Brush()->Color(), 0x0000FF);
    EXPECT_EQ(carrier.LinkLine().X2(), -1.5);
}

TEST(TCarrier, DefaultsAndModifiedIncludeOwnedElements)
{
    TCarrier carrier(nullptr);
    EXPECT_EQ(carrier.OutputMode(), TCarrier::OUTPUT_AUTO);
    EXPECT_EQ(carrier.Length(), 100);
    EXPECT_FALSE(carrier.AutoLength());
    EXPECT_EQ(carrier.EndSign().GetOwner(), &carrier);

    carrier.SetModified(false);
    EXPECT_FALSE(carrier.EndSign().GetModified());
    // These three setters write the defaults back, which must leave the flag alone.
    carrier.SetLength(100);
    carrier.SetOutputMode(3);
    carrier.SetAutoLength(false);
    EXPECT_FALSE(carrier.GetModified());
    // The change is made in the owned mark, not in the carrier, whose GetModified must ask its
    // elements too. Clearing the flag has to reach them in the same way.
    carrier.EndSign().SetKind(4);
    EXPECT_TRUE(carrier.GetModified());
    carrier.SetModified(false);
    EXPECT_FALSE(carrier.EndSign().GetModified());
    carrier.SetAutoLength(true);
    EXPECT_TRUE(carrier.GetModified());
}

TEST(TCarrier, AssignCopiesElementsModeAndLengthButNotAutoLength)
{
    TCarrier source(nullptr);
    Load(source, CARRIER);
    TCarrier copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.OutputMode(), TCarrier::OUTPUT_NEVER);
    EXPECT_EQ(copy.Length(), 50);
    // The source was loaded with this flag set, so false here is the copy's own default and not a
    // copied value.
    EXPECT_FALSE(copy.AutoLength());
    EXPECT_EQ(copy.LinkLine().Pen()->Color(), 0x0000FF);
    EXPECT_EQ(copy.ShelfLine().Pen()->WidthMM(), 0.5);
    EXPECT_EQ(copy.EndSign().Kind(), TEndSign::KIND_ARROW);
    EXPECT_NE(&copy.EndSign(), &source.EndSign());
}
