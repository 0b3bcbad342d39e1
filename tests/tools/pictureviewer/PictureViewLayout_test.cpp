/*
 * Checks the arithmetic that places a picture in a view: the box it occupies, the visible part,
 * the offsets and the conversions between box pixels and picture pixels. Most tests start from
 * Laid, which sets picture, view and zoom in that order, and then compare results worked out by
 * hand. Offsets matter only in a direction where the zoomed picture is larger than the view; in
 * the other the picture is centred and its offset stays 0.
 */
#include "tools/pictureviewer/PictureViewLayout.h"

#include <gtest/gtest.h>

namespace {

PictureViewLayout Laid(QSize picture, QSize view, double zoom)
{
    PictureViewLayout layout;
    layout.SetPicture(picture);
    layout.SetHasPicture(true);
    layout.SetView(view);
    layout.SetZoom(zoom);
    return layout;
}

TEST(PictureViewLayout, FitsAWidePictureCentredVertically)
{
    // 2000 × 0.4 = 800 fills the width exactly, which is not yet an overflow; 1000 × 0.4 = 400
    // leaves 200 rows, 100 of them above the box.
    const PictureViewLayout layout = Laid({2000, 1000}, {800, 600}, 0.4);
    EXPECT_EQ(layout.Box(), QRect(0, 100, 800, 400));
    EXPECT_FALSE(layout.HorzOverflow());
    EXPECT_FALSE(layout.VertOverflow());
    EXPECT_EQ(layout.VisibleWidth(), 2000);
    EXPECT_EQ(layout.VisibleHeight(), 1000);
    EXPECT_EQ(layout.Left(), 0);
    EXPECT_EQ(layout.ScreenToPictureX(400), 1000);
    // Screen coordinates count from the box, not the view: the picture's bottom edge is at 400,
    // without the 100 rows above the box.
    EXPECT_EQ(layout.PictureToScreenY(1000), 400);
}

TEST(PictureViewLayout, ZoomKeepsTheCentreAndCenterOnMovesIt)
{
    // Fitted first, so the centre is the picture's middle; at 1.0 the
    // picture overflows both ways around that centre.
    PictureViewLayout layout = Laid({2000, 1000}, {800, 600}, 0.4);
    layout.SetZoom(1.0);
    EXPECT_EQ(layout.Box(), QRect(0, 0, 800, 600));
    EXPECT_TRUE(layout.HorzOverflow());
    EXPECT_TRUE(layout.VertOverflow());
    // The view shows 800 × 600 picture pixels around (1000, 500), so the offsets are 1000 - 400
    // and 500 - 300.
    EXPECT_EQ(layout.Left(), 600);
    EXPECT_EQ(layout.Top(), 200);
    EXPECT_EQ(layout.Centre(), QPoint(1000, 500));

    EXPECT_TRUE(layout.CenterOn(1500, 900));
    EXPECT_EQ(layout.ScreenToPictureX(400), 1500);
    EXPECT_EQ(layout.ScreenToPictureY(300), 900);
    EXPECT_EQ(layout.PictureToScreenX(1500), 400);
    // The offsets are not limited to the picture.
    layout.CenterOn(0, 0);
    EXPECT_EQ(layout.Left(), -400);
    EXPECT_EQ(layout.Top(), -300);
    EXPECT_EQ(layout.SourceRect(), QRect(-400, -300, 800, 600));

    // Zooming in again keeps that pixel in the middle.
    layout.SetZoom(2.0);
    EXPECT_EQ(layout.Centre(), QPoint(0, 0));
    EXPECT_EQ(layout.VisibleWidth(), 400);
    // At zoom 2 half of the 400 visible pixels lie left of the centre: 0 - 200.
    EXPECT_EQ(layout.Left(), -200);
}

TEST(PictureViewLayout, OnlyTheOverflowingDirectionScrolls)
{
    PictureViewLayout layout = Laid({2000, 100}, {800, 600}, 1.0);
    EXPECT_TRUE(layout.HorzOverflow());
    EXPECT_FALSE(layout.VertOverflow());
    EXPECT_EQ(layout.Box(), QRect(0, 250, 800, 100));
    // The call succeeds because X can move, to 700 - 400 = 300; the 90 is ignored, as the height
    // fits.
    EXPECT_TRUE(layout.CenterOn(700, 90));
    EXPECT_EQ(layout.Left(), 300);
    EXPECT_EQ(layout.Top(), 0);
}

TEST(PictureViewLayout, ConversionsRoundHalvesToEven)
{
    struct Case {
        double Zoom;
        int Screen;
        int Picture;  // ScreenToPicture of Screen
        int Back;     // PictureToScreen of Screen taken as a picture pixel
    };
    // 1 / 2 = 0.5 → 0, 3 / 2 = 1.5 → 2, 5 / 2 = 2.5 → 2; 3 × 0.5 = 1.5 → 2.
    const Case cases[] = {{2.0, 1, 0, 2}, {2.0, 3, 2, 6}, {2.0, 5, 2, 10}, {0.5, 3, 6, 2}, {0.5, 1, 2, 0}};
    for (const Case& c : cases) {
        // Even at zoom 2 the picture is only 20 × 20 and fits, so the offsets are 0 and the
        // conversions merely scale.
        const PictureViewLayout layout = Laid({10, 10}, {800, 600}, c.Zoom);
        EXPECT_EQ(layout.ScreenToPictureX(c.Screen), c.Picture) << c.Zoom << " " << c.Screen;
        EXPECT_EQ(layout.ScreenToPictureY(c.Screen), c.Picture) << c.Zoom << " " << c.Screen;
        EXPECT_EQ(layout.PictureToScreenX(c.Screen), c.Back) << c.Zoom << " " << c.Screen;
    }
}

TEST(PictureViewLayout, WithoutAPictureNothingMoves)
{
    PictureViewLayout layout;
    layout.SetView({800, 600});
    layout.SetZoom(2.0);
    // The visible size falls back to 1, not 0, when there is no picture.
    EXPECT_EQ(layout.VisibleWidth(), 1);
    EXPECT_EQ(layout.VisibleHeight(), 1);
    EXPECT_EQ(layout.Centre(), QPoint(0, 0));
    EXPECT_FALSE(layout.CenterOn(10, 10));
    EXPECT_EQ(layout.Left(), 0);
}

TEST(PictureViewLayout, VisibleRectIncludesBothBounds)
{
    const PictureViewLayout layout = Laid({100, 50}, {800, 600}, 1.0);
    EXPECT_TRUE(layout.InVisibleRect({0, 0}));
    // The last pixel is (99, 49), but the point at the full width and height still counts as
    // inside.
    EXPECT_TRUE(layout.InVisibleRect({100, 50}));
    EXPECT_FALSE(layout.InVisibleRect({101, 50}));
    EXPECT_FALSE(layout.InVisibleRect({-1, 0}));
}

}  // namespace
