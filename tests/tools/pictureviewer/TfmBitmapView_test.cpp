/*
 * Checks the picture viewer from loading a file to the pixels on the screen. The fixture shows a
 * viewer with an 800 × 600 image view; tests make picture files, load them, work the actions, keys
 * and mouse, and read back the zoom, the status panels, the caption and the colours in the picture
 * box. A successful load fits the picture to the view, so the expected numbers follow from its
 * size. Failed loads are judged by the recorded messages and by what the viewer still holds.
 */
#include "tools/pictureviewer/TfmBitmapView.h"

#include "mapmodel/raster/TTIFFBitMap.h"
#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"
#include "platform/metafiles/EmfCanvas.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/pictureviewer/ViewerTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// Ui collects the messages that a failed load would show, so tests can count them. It is declared
// before the viewer and therefore outlives it.
class BitmapView : public ::testing::Test {
protected:
    void SetUp() override { ShowWithView(Viewer, {800, 600}); }

    // A 2000 × 1000 bitmap, its left half red and its right half green;
    // made once for all the tests.
    static std::string WideBitmap()
    {
        // Both statics live until the program ends, so the folder and its file stay valid across
        // tests although each test has a fixture of its own.
        static TempDir dir;
        static const std::string name = [] {
            const std::string file = dir.File("wide.bmp");
            // ImageMagick's rectangle includes both corners, so 0 to 999 paints exactly 1000
            // columns red and green begins at column 1000. Its "green" is (0, 128, 0), not the
            // full 255.
            EXPECT_TRUE(MakePicture(file, {2000, 1000}, "xc:green -fill red -draw 'rectangle 0,0 999,999'"));
            return file;
        }();
        return name;
    }

    TempDir Dir;
    RecordingUi Ui;
    TfmBitmapView Viewer;
};

TEST_F(BitmapView, StartsEmptyWithItsCaptionAndTools)
{
    EXPECT_EQ(Utf8(Viewer.windowTitle()), "Просмотр изображений");
    EXPECT_FALSE(Viewer.HasPicture());
    EXPECT_EQ(Viewer.FileName(), "");
    EXPECT_EQ(Viewer.Zoom(), 1.0);
    EXPECT_EQ(Viewer.VisibleWidth(), 1);
    EXPECT_EQ(Utf8(Viewer.acZoomOut->text()), "Уменьшить изобаржение");
    EXPECT_EQ(Utf8(Viewer.acExit->toolTip()), "закрыть");
    EXPECT_FALSE(Viewer.acLoadPicture->icon().isNull());
    EXPECT_EQ(Viewer.Timer->interval(), 400);
    EXPECT_FALSE(Viewer.Timer->isActive());
    // Fit and zoom without a picture change nothing but the zoom figure.
    Viewer.acViewAll->trigger();
    EXPECT_EQ(Viewer.Zoom(), 1.0);
}

TEST_F(BitmapView, FitsALargeBitmapAtFortyPercent)
{
    const std::string name = WideBitmap();
    ASSERT_TRUE(Viewer.LoadPicture(name));
    // The smaller ratio wins: 800 / 2000 = 0.4 against 600 / 1000 = 0.6.
    EXPECT_DOUBLE_EQ(Viewer.Zoom(), 0.4);
    EXPECT_EQ(Utf8(Viewer.StatusPanels[0]->text()), "40.00%");
    EXPECT_EQ(Viewer.pbxImage->geometry(), QRect(0, 100, 800, 400));
    EXPECT_EQ(Utf8(Viewer.windowTitle()), "Просмотр " + name);
    EXPECT_EQ(Viewer.FileName(), name);
    EXPECT_EQ(Utf8(Viewer.StatusPanels[2]->text()), "");
    EXPECT_EQ(Viewer.Picture().PictureKind, ViewerPicture::Kind::Bitmap);
    // The bitmap is stretched over the whole box.
    EXPECT_EQ(BoxPixel(Viewer, 10, 200), QColor(Qt::red));
    EXPECT_EQ(BoxPixel(Viewer, 790, 200), QColor(0, 128, 0));
}

TEST_F(BitmapView, KeepsToItsZoomLimits)
{
    ASSERT_TRUE(Viewer.LoadPicture(WideBitmap()));
    // One step multiplies by 1.3: 14 × 1.3 = 18.2. From there a further step would give 23.66 and
    // is refused outright, not cut down to a limit.
    Viewer.SetZoom(14);
    Viewer.acZoomIn->trigger();
    EXPECT_DOUBLE_EQ(Viewer.Zoom(), 18.2);
    Viewer.acZoomIn->trigger();
    EXPECT_DOUBLE_EQ(Viewer.Zoom(), 18.2);

    // Zoom out runs while the box is more than 10 pixels both ways.
    int steps = 0;
    double before = 0;
    // Runs until a step changes nothing; the zero in `before` lets the first pass in. From 18.2
    // about 29 steps bring the zoom near 0.009, where the 1000 rows take 9 pixels, so the cap of
    // 100 is reached only if zooming out never stops.
    while (Viewer.Zoom() != before && steps < 100) {
        before = Viewer.Zoom();
        Viewer.acZoomOut->trigger();
        ++steps;
    }
    EXPECT_LT(steps, 100);
    EXPECT_TRUE(Viewer.pbxImage->width() <= 10 || Viewer.pbxImage->height() <= 10);
    const double smallest = Viewer.Zoom();
    Viewer.acZoomOut->trigger();
    EXPECT_EQ(Viewer.Zoom(), smallest);
}

TEST_F(BitmapView, KeysReachTheFormBeforeItsControls)
{
    ASSERT_TRUE(Viewer.LoadPicture(WideBitmap()));
    // Sends the key straight to the given widget, whatever has the focus. A scroll bar would
    // normally use Page Down for itself, so a changed zoom shows that the form got the key first.
    auto press = [&](QWidget* target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    press(Viewer.sbHoriz, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(Viewer.Zoom(), 0.4 * 1.3);
    press(Viewer.pbxImage, Qt::Key_PageUp);
    // Written as the same multiplication and division that the two keys perform; the comparison
    // allows for the last bits of rounding.
    EXPECT_DOUBLE_EQ(Viewer.Zoom(), 0.4 * 1.3 / 1.3);
    Viewer.SetZoom(3);
    press(&Viewer, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(Viewer.Zoom(), 0.4);
}

TEST_F(BitmapView, RightClickRecentresAndTheMouseShowsThePixel)
{
    ASSERT_TRUE(Viewer.LoadPicture(WideBitmap()));
    // The picture becomes 4000 × 2000 and overflows both ways; without that a right click could
    // not bring the pixel to the middle.
    Viewer.SetZoom(2.0);
    ASSERT_TRUE(Viewer.Layout().HorzOverflow());
    ASSERT_TRUE(Viewer.Layout().VertOverflow());

    SendMouse(Viewer.pbxImage, QEvent::MouseMove, {100, 50}, Qt::NoButton);
    // Asked before the click, because recentring changes what the same box position converts to.
    // Here the visible part starts at (800, 350), so the pixel is (850, 375).
    const int x = Viewer.ScreenToPictureX(100);
    const int y = Viewer.ScreenToPictureY(50);
    EXPECT_EQ(Utf8(Viewer.StatusPanels[1]->text()), std::to_string(x) + ":" + std::to_string(y));

    // A left release does nothing; a right one brings the pixel to the middle.
    SendMouse(Viewer.pbxImage, QEvent::MouseButtonRelease, {100, 50}, Qt::LeftButton);
    EXPECT_EQ(Viewer.ScreenToPictureX(100), x);
    SendMouse(Viewer.pbxImage, QEvent::MouseButtonRelease, {100, 50}, Qt::RightButton);
    EXPECT_EQ(Viewer.ScreenToPictureX(400), x);
    EXPECT_EQ(Viewer.ScreenToPictureY(300), y);
}

TEST_F(BitmapView, PaintsOnlyThePictureWhenTheOffsetsLeaveIt)
{
    ASSERT_TRUE(Viewer.LoadPicture(WideBitmap()));
    Viewer.SetZoom(1.0);
    // The top-left pixel in the middle: the left and upper halves of the box
    // lie outside the picture.
    Viewer.CenterOn(0, 0);
    EXPECT_EQ(Viewer.Layout().Left(), -400);
    const QColor background = Viewer.palette().window().color();
    // At zoom 1 the picture pixel is the box pixel less (400, 300). This one is (-200, 150), left
    // of the picture; the next is (200, -150), above it; the last is (200, 150), in the red half.
    EXPECT_EQ(BoxPixel(Viewer, 200, 450), background);
    EXPECT_EQ(BoxPixel(Viewer, 600, 150), background);
    EXPECT_EQ(BoxPixel(Viewer, 600, 450), QColor(Qt::red));
}

TEST_F(BitmapView, DrawsAJpegAtItsOwnSizeTopLeft)
{
    const std::string name = Dir.File("small.jpg");
    ASSERT_TRUE(MakePicture(name, {40, 30}, "xc:blue"));
    ASSERT_TRUE(Viewer.LoadPicture(name));
    EXPECT_EQ(Viewer.Picture().PictureKind, ViewerPicture::Kind::Image);
    // Fitted at 20 times, the box fills the view, but the picture is not
    // stretched.
    EXPECT_EQ(Viewer.pbxImage->geometry(), QRect(0, 0, 800, 600));
    // JPEG is lossy, so the blue is checked within a tolerance and not as an exact colour.
    const QColor inside = BoxPixel(Viewer, 20, 15);
    EXPECT_LT(inside.red(), 20);
    EXPECT_GT(inside.blue(), 230);
    // (45, 35) is just past the picture's own 40 × 30, so background here proves that the picture
    // is not scaled up with the box.
    EXPECT_EQ(BoxPixel(Viewer, 45, 35), Viewer.palette().window().color());
    EXPECT_EQ(BoxPixel(Viewer, 400, 300), Viewer.palette().window().color());
}

TEST_F(BitmapView, LoadsAnIconThroughTheRegistry)
{
    const std::string name = Dir.File("mark.ico");
    ASSERT_TRUE(MakePicture(name, {32, 32}, "xc:yellow"));
    ASSERT_TRUE(Viewer.LoadPicture(name));
    EXPECT_EQ(Viewer.Picture().PictureKind, ViewerPicture::Kind::Image);
    EXPECT_EQ(Viewer.Picture().Size, QSize(32, 32));
    EXPECT_EQ(BoxPixel(Viewer, 5, 5), QColor(Qt::yellow));
}

TEST_F(BitmapView, ShowsAMetafileAsAFramedPlaceholderOfItsSize)
{
    const std::string name = Dir.File("drawing.emf");
    {
        // The block ends the stream's life, and so closes the file, before the viewer opens it.
        FileStream out(name, FileMode::Create);
        EmfCanvas canvas(out, 120, 80, 96);
        canvas.Rectangle(10, 10, 50, 50);
        canvas.Close();
    }
    ASSERT_TRUE(Viewer.LoadPicture(name));
    EXPECT_EQ(Viewer.Picture().PictureKind, ViewerPicture::Kind::Metafile);
    EXPECT_EQ(Viewer.Picture().Size, QSize(120, 80));
    const QSize size = Viewer.Picture().Size;
    const QColor background = Viewer.palette().window().color();
    EXPECT_EQ(BoxPixel(Viewer, 0, size.height() / 2), QColor(Qt::black));             // the frame
    EXPECT_EQ(BoxPixel(Viewer, size.width() - 1, size.height() / 2), QColor(Qt::black));
    EXPECT_EQ(BoxPixel(Viewer, size.width() / 4, size.height() * 3 / 4), background); // between the diagonals
    // The placeholder keeps the metafile's own 120 × 80, although the fitted box is much larger.
    EXPECT_EQ(BoxPixel(Viewer, size.width() + 10, size.height() / 2), background);     // beyond its size
}

TEST_F(BitmapView, RefusesAGifWithTheUnknownExtensionError)
{
    const std::string name = Dir.File("anim.gif");
    ASSERT_TRUE(MakePicture(name, {20, 20}, "xc:red"));
    // LoadPictureOrThrow passes the error on to its caller; LoadPicture below turns the same error
    // into one message and a false result.
    EXPECT_THROW(Viewer.LoadPictureOrThrow(name), EInvalidGraphic);
    Ui.Messages.clear();
    EXPECT_FALSE(Viewer.LoadPicture(name));
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(Ui.Messages[0].Text, "Неизвестное расширение файла изображения (.gif)");
    EXPECT_FALSE(Viewer.HasPicture());
    EXPECT_EQ(Viewer.FileName(), "");
    // No override cursor may be left on the application after the failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Utf8(Viewer.StatusPanels[2]->text()), "");
}

// A failed load keeps the picture on show and its name: a missing file, an
// unknown kind and damaged bytes alike. The caption of a missing file names
// that file.
TEST_F(BitmapView, FailedLoadKeepsThePreviousPictureAndName)
{
    const std::string good = WideBitmap();
    ASSERT_TRUE(Viewer.LoadPicture(good));
    const std::string gif = Dir.File("other.gif");
    ASSERT_TRUE(MakePicture(gif, {20, 20}, "xc:red"));
    const std::string damaged = Dir.File("damaged.jpg");
    // The extension is a known one, so this case fails on the contents, unlike the GIF, which is
    // refused for its extension.
    WriteFileBytes(damaged, "not a picture at all");
    const std::string missing = Dir.File("missing.bmp");

    struct Case {
        std::string Name;
        std::string Caption;
        size_t Errors;
    };
    // A missing file is reported in the caption alone, without a message; the other two give one
    // message each and leave the caption as it was.
    const Case cases[] = {{missing, "Изображение " + missing + " не найдено!", 0},
                          {gif, "Просмотр " + good, 1},
                          {damaged, "Просмотр " + good, 1}};
    for (const Case& c : cases) {
        // The missing file changes the caption, so it is put back before each case; otherwise the
        // next one would start from the wrong text.
        Viewer.setWindowTitle(QString::fromUtf8("Просмотр ") + QString::fromStdString(good));
        Ui.Messages.clear();
        EXPECT_FALSE(Viewer.LoadPicture(c.Name)) << c.Name;
        EXPECT_EQ(Ui.Messages.size(), c.Errors) << c.Name;
        EXPECT_EQ(Viewer.FileName(), good) << c.Name;
        EXPECT_EQ(Viewer.Picture().Size, QSize(2000, 1000)) << c.Name;
        EXPECT_EQ(Utf8(Viewer.windowTitle()), c.Caption) << c.Name;
        EXPECT_EQ(BoxPixel(Viewer, 10, 200), QColor(Qt::red)) << c.Name;
    }
}

TEST_F(BitmapView, LoadsAOneBitTiffOfOurWriterAsOneBit)
{
    QImage sheet(300, 200, QImage::Format_Mono);
    // Index 0 is black and 1 is white, so the fill makes the sheet white and the loop blackens
    // columns 0 to 149.
    sheet.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    sheet.fill(1);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 150; ++x)
            sheet.setPixel(x, y, 0);
    const std::string name = Dir.File("sheet.tif");
    TTIFFBitMap writer;
    writer.SetImage(sheet);
    ASSERT_TRUE(writer.SaveToFile(name));

    // The external tiffinfo reads the header, so size and depth are confirmed without relying on
    // the viewer's own reader.
    const std::string info = RunPythonTool(PictureTools(), "tiffinfo '" + name + "'");
    EXPECT_NE(info.find("Image Width: 300 Image Length: 200"), std::string::npos) << info;
    EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;

    ASSERT_TRUE(Viewer.LoadPicture(name));
    EXPECT_EQ(Viewer.Picture().PictureKind, ViewerPicture::Kind::Bitmap);
    // The pixels must stay one bit deep after loading, not be widened to a colour format.
    EXPECT_EQ(Viewer.Picture().Pixels.format(), QImage::Format_Mono);
    // Fitted at 8/3: box 800 × 533, left half black, right half white.
    EXPECT_EQ(Viewer.pbxImage->width(), 800);
    // Box column 200 is picture column 75, in the black half; 600 is column 225, in the white one.
    EXPECT_EQ(BoxPixel(Viewer, 200, 200), QColor(Qt::black));
    EXPECT_EQ(BoxPixel(Viewer, 600, 200), QColor(Qt::white));
}

TEST_F(BitmapView, MissingFileLeavesAnEmptyViewerEmpty)
{
    const std::string missing = Dir.File("nothing.jpg");
    EXPECT_FALSE(Viewer.LoadPicture(missing));
    // The caption still names the file that was asked for, although the viewer holds no picture
    // and no message is shown.
    EXPECT_EQ(Utf8(Viewer.windowTitle()), "Изображение " + missing + " не найдено!");
    EXPECT_EQ(Viewer.FileName(), "");
    EXPECT_FALSE(Viewer.HasPicture());
    EXPECT_TRUE(Ui.Messages.empty());
}

}  // namespace
