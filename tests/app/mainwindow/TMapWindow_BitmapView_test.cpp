/*
 * Checks that triggering acBitmapView opens an empty TfmBitmapView as a modal child of the main
 * window, and that it then loads a 60 by 40 TIFF written beforehand with TTIFFBitMap.
 */
#include "app/mainwindow/TMapWindow.h"

#include "mapmodel/raster/TTIFFBitMap.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/pictureviewer/TfmBitmapView.h"

#include <QAction>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// "Просмотр растровых файлов" opens the viewer empty and modally on the main
// window; a TIFF of our own writer loads in it.
TEST(MapWindowBitmapView, ActionOpensTheViewerOnTheWindow)
{
    TempDir dir;
    auto window = WindowOnEmptyMap(dir.File("vorlan"));
    QImage sheet(60, 40, QImage::Format_RGB888);
    sheet.fill(Qt::darkCyan);
    const std::string tiff = dir.File("sheet.tif");
    TTIFFBitMap writer;
    writer.SetImage(sheet);
    ASSERT_TRUE(writer.SaveToFile(tiff));

    bool shown = false;
    WhenModal<TfmBitmapView>([&](TfmBitmapView& viewer) {
        shown = true;
        EXPECT_EQ(viewer.parentWidget(), window.get());
        EXPECT_EQ(viewer.windowTitle().toStdString(), "Просмотр изображений");
        EXPECT_FALSE(viewer.HasPicture());
        EXPECT_TRUE(viewer.LoadPicture(tiff));
        EXPECT_EQ(viewer.Picture().Size, QSize(60, 40));
        // Ends the modal run from inside the callback, so that the trigger call below can return.
        viewer.acExit->trigger();
    });
    window->acBitmapView->trigger();
    // The expectations above run only if the viewer came up; without this flag the test would pass
    // with none of them tried.
    EXPECT_TRUE(shown);
    window.reset();
    ReleaseProgramState();
}

} // namespace
