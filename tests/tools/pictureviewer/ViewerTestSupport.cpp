/*
 * Makes picture files through a script that runs ImageMagick, and drives a viewer by sized layout,
 * synthetic mouse events and grabbed pixels.
 */
#include "tests/tools/pictureviewer/ViewerTestSupport.h"

#include "tests/support/PythonTool.h"
#include "tools/pictureviewer/TfmBitmapView.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>

bool MakePicture(const std::string& file, QSize size, const std::string& source)
{
    // BMP3: the plain Windows bitmap, without ImageMagick's colour-space
    // header.
    const std::string target = file.ends_with(".bmp") ? "BMP3:" + file : file;
    RunPythonTool(PictureTools(), "convert -size " + std::to_string(size.width()) + "x" +
                                      std::to_string(size.height()) + " " + source + " '" + target + "'");
    // The prefix is meant for convert alone; the file on disk has the plain name.
    const bool made = std::filesystem::exists(file);
    EXPECT_TRUE(made) << file;
    return made;
}

void ShowWithView(TfmBitmapView& viewer, QSize view)
{
    // The scroll bars take their room from the panel, so their sizes are added to leave exactly
    // `view` for the picture.
    viewer.pnlImage->setFixedSize(view.width() + viewer.sbVert->width(), view.height() + viewer.sbHoriz->height());
    viewer.show();
    // Layout and pending events are worked through now, since tests load and fit pictures right
    // after this call.
    viewer.layout()->activate();
    QApplication::processEvents();
    EXPECT_EQ(viewer.ViewWidth(), view.width());
    EXPECT_EQ(viewer.ViewHeight(), view.height());
}

QColor BoxPixel(TfmBitmapView& viewer, int x, int y)
{
    return viewer.pbxImage->grab().toImage().pixelColor(x, y);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // Qt reports the buttons still down after the event, so a release no longer includes its own
    // button, while a press or a dragging move does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

std::string PictureTools()
{
    return std::string(VORLAN_CHECKS_DIR) + "/tiff_tools.py";
}
