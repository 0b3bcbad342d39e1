/*
 * Checks when a card paints its shape, and how the card and the shape it owns load, copy and
 * report changes together. Painting is judged by the number of polygons on a recording canvas.
 * Loading and copying start from the stored record CARD, whose values differ from the defaults, so
 * a field that was left out shows up.
 */
#include "tests/foundation/cards/CardFixtures.h"

#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace card_fixtures;

namespace {

TMDrawInfo At(Canvas& dc)
{
    TMDrawInfo info;
    info.DC = &dc;
    info.PixelsPerMM = 10;
    info.OriginX = 100;
    info.OriginY = 100;
    return info;
}

} // namespace

TEST(TMCard, DrawsItsShapeOnlyAsABackgroundOfAShape)
{
    struct Case {
        const char* Name;
        uint8_t Background;
        uint8_t ShapeKind;
        // One polygon is the shadow and one the rectangle, so 2 means that the shape was painted
        // in full.
        size_t Polygons;
    };
    // The default shape is a rectangle with a side shadow: two polygons.
    const Case cases[] = {
        {"shape", TMCard::BACKGROUND_SHAPE, TMShape::KIND_RECTANGLE, 2},
        {"no background", TMCard::BACKGROUND_NONE, TMShape::KIND_RECTANGLE, 0},
        {"shape of no kind", TMCard::BACKGROUND_SHAPE, TMShape::KIND_NONE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new canvas for each case keeps the counts from adding up.
        RecordingCanvas dc;
        TMCard card(nullptr);
        card.SetBackgroundType(c.Background);
        card.Shape().SetKind(c.ShapeKind);
        TMDrawInfo info = At(dc);
        card.Draw(info);
        EXPECT_EQ(dc.CallsNamed("Polygon").size(), c.Polygons);
        if (c.Polygons == 0) {
            // Stricter than a count of 0: the canvas must not have recorded a single call.
            EXPECT_TRUE(dc.Calls().empty());
        }
    }
}

TEST(TMCard, LoadsFieldsAndShape)
{
    TMCard card(nullptr);
    Load(card, CARD);
    EXPECT_EQ(card.BackgroundType(), TMCard::BACKGROUND_SHAPE);
    EXPECT_EQ(card.BaseX(), 5);
    EXPECT_EQ(card.BaseY(), 2.5);
    EXPECT_EQ(card.ReservedByte(), 9);
    EXPECT_EQ(card.Shape().Kind(), TMShape::KIND_STAR);
    EXPECT_EQ(card.Shape().GetOwner(), &card);
    // Loading goes through the fields of card and shape but must not leave either marked as
    // changed.
    EXPECT_FALSE(card.GetModified());
}

TEST(TMCard, AssignCopiesShapeAndBackgroundButNotThePlace)
{
    TMCard source(nullptr);
    Load(source, CARD);
    TMCard copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.Shape().Kind(), TMShape::KIND_STAR);
    EXPECT_EQ(copy.Shape().RayCount(), 5);
    EXPECT_EQ(copy.BackgroundType(), TMCard::BACKGROUND_SHAPE);
    EXPECT_EQ(copy.ReservedByte(), 9);
    // The source was loaded with the base at (5, 2.5), so these zeros are the copy's own place,
    // kept through Assign.
    EXPECT_EQ(copy.BaseX(), 0);
    EXPECT_EQ(copy.BaseY(), 0);
}

TEST(TMCard, DefaultsAndModifiedIncludeTheShape)
{
    TMCard card(nullptr);
    EXPECT_EQ(card.BackgroundType(), TMCard::BACKGROUND_SHAPE);
    EXPECT_EQ(card.BaseX(), 0);
    card.SetModified(false);
    EXPECT_FALSE(card.Shape().GetModified());
    // Base 0 and background 1 are the values a new card has, so neither call may mark a change.
    card.SetBaseX(0);
    card.SetBackgroundType(1);
    EXPECT_FALSE(card.GetModified());
    card.Shape().SetAngle(1);
    EXPECT_TRUE(card.GetModified());
    // Must clear the shape's flag too. Otherwise the last check would pass on the shape's old
    // change, whatever SetBaseY does.
    card.SetModified(false);
    EXPECT_FALSE(card.Shape().GetModified());
    card.SetBaseY(3);
    EXPECT_TRUE(card.GetModified());
}
