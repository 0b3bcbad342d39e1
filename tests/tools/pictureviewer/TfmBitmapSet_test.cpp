/*
 * Checks the window in which two points, A and B, are set on a picture by dragging, by typing or
 * by presetting them. The fixture shows a 400 × 300 picture at zoom 2, so a mark stands at twice
 * its point's coordinates. Tests send mouse events to the picture box or change the spin boxes,
 * then compare the points, the edits and the list of drawn marks. Dragging updates the marks at
 * once, while typing changes the point immediately and leaves the repaint to a timer.
 */
#include "tools/pictureviewer/TfmBitmapSet.h"

#include "tests/support/TestSupport.h"
#include "tests/tools/pictureviewer/ViewerTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

class BitmapSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view size must be known before the picture is loaded, because loading fits the
        // picture: 800 / 400 and 600 / 300 both give 2.
        ShowWithView(Window, {800, 600});
        // 400 × 300 fits at zoom 2: box pixel = 2 × picture pixel.
        const std::string name = Dir.File("sheet.bmp");
        ASSERT_TRUE(MakePicture(name, {400, 300}, "xc:white"));
        Window.SetPointA({10, 10});
        Window.SetPointB({300, 200});
        ASSERT_TRUE(Window.LoadPicture(name));
        ASSERT_DOUBLE_EQ(Window.Zoom(), 2.0);
        QApplication::processEvents();
    }

    // Compares box pixels, not picture pixels, and the exact label; an empty label matches only a
    // bare mark.
    static bool Has(const std::vector<TfmBitmapSet::Mark>& marks, int x, int y, const char* label)
    {
        for (const auto& m : marks)
            if (m.X == x && m.Y == y && m.Label == QString(label))
                return true;
        return false;
    }

    TempDir Dir;
    TfmBitmapSet Window;
};

TEST(BitmapSetWindow, StartsWithItsCaptionAndBothPointsAtTheOrigin)
{
    TfmBitmapSet window;
    EXPECT_EQ(window.windowTitle().toStdString(), "Установка параметров растра");
    EXPECT_EQ(window.lbPointA->text().toStdString(), "Точка A");
    EXPECT_EQ(window.PointA(), QPoint(0, 0));
    EXPECT_EQ(window.PointB(), QPoint(0, 0));
    EXPECT_EQ(window.Highlighted(), 0);
    EXPECT_FALSE(window.Dragging());
}

TEST_F(BitmapSet, MarksFollowThePointsAndADoubleDrawHidesOne)
{
    EXPECT_EQ(Window.sePointB_X->value(), 300);
    EXPECT_EQ(Window.sePointB_Y->value(), 200);
    // Presetting the points started no timer.
    EXPECT_FALSE(Window.Timer->isActive());
    ASSERT_EQ(Window.Marks().size(), 2u);
    EXPECT_TRUE(Has(Window.Marks(), 20, 20, "A"));
    EXPECT_TRUE(Has(Window.Marks(), 600, 400, "B"));

    const QImage before = Window.pbxImage->grab().toImage();
    EXPECT_NE(before.pixelColor(600, 395), QColor(Qt::white));  // the cross of B
    Window.DrawMark(100, 100, 1);
    const QImage marked = Window.pbxImage->grab().toImage();
    // 95 is 5 pixels above the centre, on the arm; 85 is 15 above it, past the arm's end.
    EXPECT_NE(marked.pixelColor(100, 95), QColor(Qt::white));
    EXPECT_EQ(marked.pixelColor(100, 85), QColor(Qt::white));  // arms of 10 at width 1
    Window.DrawMark(100, 100, 1);
    // The whole grab is compared, so the second draw must restore every pixel the first one
    // changed.
    EXPECT_EQ(Window.pbxImage->grab().toImage(), before);

    // A point outside the picture has no mark.
    Window.SetPointA({401, 10});
    EXPECT_EQ(Window.Marks().size(), 1u);
}

TEST_F(BitmapSet, DraggingBMovesItsEditsAndMark)
{
    // Within 7 box pixels (3.5 → 4 picture pixels at zoom 2) B is caught.
    SendMouse(Window.pbxImage, QEvent::MouseMove, {606, 404}, Qt::NoButton);
    EXPECT_EQ(Window.pbxImage->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(Window.Highlighted(), 2);
    EXPECT_TRUE(Window.lbPointB->font().bold());
    EXPECT_FALSE(Window.lbPointA->font().bold());

    SendMouse(Window.pbxImage, QEvent::MouseButtonPress, {606, 404}, Qt::LeftButton);
    EXPECT_TRUE(Window.Dragging());
    EXPECT_EQ(Window.pbxImage->cursor().shape(), Qt::BlankCursor);
    SendMouse(Window.pbxImage, QEvent::MouseMove, {700, 500}, Qt::LeftButton);
    // B jumps to the pointer itself, 700 / 2 and 500 / 2. Keeping the distance at which it was
    // caught would give (347, 248).
    EXPECT_EQ(Window.PointB(), QPoint(350, 250));
    EXPECT_EQ(Window.sePointB_X->value(), 350);
    EXPECT_EQ(Window.sePointB_Y->value(), 250);
    // The drag writes to the spin boxes too, but that must not start the delayed repaint meant for
    // typing.
    EXPECT_FALSE(Window.Timer->isActive());
    // The old mark is gone, a bare one stands at the new place.
    EXPECT_FALSE(Has(Window.Marks(), 600, 400, "B"));
    EXPECT_TRUE(Has(Window.Marks(), 700, 500, ""));

    SendMouse(Window.pbxImage, QEvent::MouseButtonRelease, {700, 500}, Qt::LeftButton);
    EXPECT_FALSE(Window.Dragging());
    EXPECT_EQ(Window.pbxImage->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_TRUE(Has(Window.Marks(), 700, 500, "B"));
    EXPECT_EQ(Window.Marks().size(), 2u);
    EXPECT_EQ(Window.PointA(), QPoint(10, 10));

    // Away from both points the cross cursor returns and B stays highlighted.
    SendMouse(Window.pbxImage, QEvent::MouseMove, {300, 300}, Qt::NoButton);
    EXPECT_EQ(Window.pbxImage->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(Window.Highlighted(), 2);
}

TEST_F(BitmapSet, TypingRepaintsOnceAfterTheLastKey)
{
    // Counted before the edits, so that the three changes below can be shown to cost a single
    // repaint.
    const int paints = Window.PaintCount();
    for (int value : {3, 35, 350})
        Window.sePointA_X->setValue(value);
    QApplication::processEvents();
    // The point follows the edit at once, while the mark below still stands at the old place, 10 ×
    // 2 = 20.
    EXPECT_EQ(Window.PointA(), QPoint(350, 10));
    EXPECT_TRUE(Window.Timer->isActive());
    EXPECT_EQ(Window.TimerTag(), 1);
    EXPECT_EQ(Window.PaintCount(), paints);
    EXPECT_TRUE(Has(Window.Marks(), 20, 20, "A"));

    QElapsedTimer wait;
    wait.start();
    // Ends when the timer has fired, or after 10 seconds, so that a timer that never stops fails
    // the test instead of hanging it.
    while (Window.Timer->isActive() && wait.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Another round of events delivers a repaint that the timer has only requested.
    QApplication::processEvents();
    EXPECT_FALSE(Window.Timer->isActive());
    EXPECT_EQ(Window.PaintCount(), paints + 1);
    EXPECT_TRUE(Has(Window.Marks(), 700, 20, "A"));
}

TEST_F(BitmapSet, LabelsCentreTheViewOnTheirPoint)
{
    // The view centres on a point only where the picture overflows; at zoom 10 it is 4000 × 3000,
    // larger than the view both ways.
    Window.SetZoom(10.0);
    ASSERT_TRUE(Window.Layout().HorzOverflow());
    SendMouse(Window.lbPointB, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton);
    EXPECT_EQ(Window.ScreenToPictureX(400), 300);
    EXPECT_EQ(Window.ScreenToPictureY(300), 200);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), Window.lbPointA->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.lbPointA, &doubleClick);
    // The view spans 80 picture pixels, so A at 10 in the middle puts the left edge at -30; the
    // offset is not held at the picture's border.
    EXPECT_EQ(Window.ScreenToPictureX(400), 10);
    EXPECT_EQ(Window.ScreenToPictureY(300), 10);
}

}  // namespace
