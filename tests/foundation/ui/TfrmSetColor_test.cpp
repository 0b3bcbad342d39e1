/*
 * Checks a frame that shows a colour and lets the user change it through the modal colour dialog.
 * A click on the box opens the dialog, whose answer was queued beforehand by OnColorDialog. An
 * accepted colour is stored and reported through OnColorChange, while a rejected one or a plain
 * SetColor reports nothing.
 */
#include "foundation/ui/TfrmSetColor.h"

#include "foundation/ui/TColorSelect.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Answers the modal colour dialog as soon as it is shown.
void OnColorDialog(std::function<void(TColorSelect&)> act)
{
    // Queue this before the click: the click blocks in the dialog's event loop, and that loop is
    // what runs the timer.
    QTimer::singleShot(0, [act] {
        auto* dialog = dynamic_cast<TColorSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        act(*dialog);
    });
}

void ClickBox(TfrmSetColor& frame)
{
    QWidget* box = frame.pbColor();
    const QPointF at(box->width() / 2.0, box->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A release reports the buttons still held down, which are none once the left one is up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
}

struct Recorded {
    TfrmSetColor* Sender;
    uint32_t Color;
};

} // namespace

TEST(TfrmSetColor, FiresOnAClickChoiceAndNeverOnSetColor)
{
    TfrmSetColor frame;
    frame.resize(60, 40);
    frame.show();
    EXPECT_EQ(frame.Caption()->text().toStdString(), "  Цвет:");
    EXPECT_EQ(frame.pbColor()->toolTip().toStdString(), "Стиль отображения слоя");
    EXPECT_EQ(frame.Color(), 0u);
    std::vector<Recorded> events;
    frame.OnColorChange = [&](TfrmSetColor& sender, uint32_t color) { events.push_back({&sender, color}); };

    // The first call changes the colour and the second repeats it; neither may fire the event.
    frame.SetColor(0x123456);
    frame.SetColor(0x123456);
    EXPECT_EQ(frame.Color(), 0x123456u);
    EXPECT_TRUE(events.empty());

    // Cancel: the colour stays, nothing is reported.
    OnColorDialog([](TColorSelect& dialog) {
        EXPECT_EQ(dialog.CurrentColor(), 0x123456u);
        dialog.SetColor(0x00FF00);
        dialog.reject();
    });
    // The dialog is modal, so the click returns only after it has closed and the results can be
    // checked at once.
    ClickBox(frame);
    EXPECT_EQ(frame.Color(), 0x123456u);
    EXPECT_TRUE(events.empty());

    // OK: kept and reported once with the frame and the colour.
    OnColorDialog([](TColorSelect& dialog) {
        dialog.SetColor(0x00FF00);
        dialog.accept();
    });
    ClickBox(frame);
    EXPECT_EQ(frame.Color(), 0x00FF00u);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Sender, &frame);
    EXPECT_EQ(events[0].Color, 0x00FF00u);
}

TEST(TfrmSetColor, AChoiceWithoutAHandlerIsKept)
{
    TfrmSetColor frame;
    OnColorDialog([](TColorSelect& dialog) {
        dialog.SetColor(0x0000FF);
        dialog.accept();
    });
    // OnColorChange is left unset here, so the choice must be stored without calling it. The click
    // handler is called directly, with no mouse events.
    frame.pbColorClick();
    EXPECT_EQ(frame.Color(), 0x0000FFu);
}
