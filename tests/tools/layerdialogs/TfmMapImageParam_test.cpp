// The picture layer's dialog: the placement that OK gives from a table of
// link points (each extent fitted independently with numpy), the link-mode
// frames, load and store of the other fields, and the link-point window
// opened from "Установить на растре": its pixels come back to the frames and
// reach the layer on OK; a picture loaded in it becomes the layer's file at
// once, a failed load changes nothing.

#include "tools/layerdialogs/TfmMapImageParam.h"

#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "platform/files/Path.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"
#include "tools/layerdialogs/TfrmLinkPoint.h"
#include "tools/pictureviewer/TfmBitmapSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

namespace {

// The expected extents of LINK_CASES hold for this picture size. In InnerPoints rows 100 and 700
// give 5920 and 5440, so 0.8 a row; the bottom edge is 6000 - 800 * 0.8 = 5360. Another height
// would move it.
constexpr int PICTURE_WIDTH = 1000;
constexpr int PICTURE_HEIGHT = 800;

// A one-bit picture keeps the file small.
std::string SavePicture(const TempDir& dir, const std::string& name, int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    const std::string file = dir.File(name);
    // ASSERT_TRUE cannot stand here because the function returns a value. After a failed save the
    // name is still returned, and the size checks in SetUp stop the test.
    EXPECT_TRUE(image.save(QString::fromStdString(file), "BMP"));
    return file;
}

// A picture layer over a 1000 × 800 picture, nothing modified.
class PictureDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Picture = SavePicture(Dir, "план.bmp", PICTURE_WIDTH, PICTURE_HEIGHT);
        Layer.SetName("Подложка");
        // The picture has to be on disk by now, because the layer takes its width and height from
        // the file. The two ASSERTs end the test here if it could not.
        Layer.OpenFile(ToStoredPath(Picture));
        ASSERT_EQ(Layer.GetPictureWidth(), PICTURE_WIDTH);
        ASSERT_EQ(Layer.GetPictureHeight(), PICTURE_HEIGHT);
        // Cleared last, after the set-up has touched the layer, so that a later IsModified tells
        // about the dialog alone.
        Layer.SetModified(false);
        Dialog.SetItem(&Layer);
        Dialog.LoadItem();
    }

    // Members are destroyed in reverse order: the dialog goes before the layer it was given by
    // address, and the folder with the picture goes last.
    TempDir Dir;
    std::string Picture;
    TMapImageLayer Layer{nullptr};
    TfmMapImageParam Dialog;
};

void Type(TfrmLinkPoint& frame, int column, int row, double mapX, double mapY)
{
    // Pixel X is a column and pixel Y a row, while map X runs along the rows, so seX and seMapX do
    // not belong to the same axis. setValue clamps to the box's range and rounds to its decimals;
    // a value that does not fit would come back changed.
    frame.seX->setValue(column);
    frame.seY->setValue(row);
    frame.seMapX->setValue(mapX);
    frame.seMapY->setValue(mapY);
}

// The extent against map X fitted on the pixel row and map Y on the pixel
// column through A and B with numpy, at the picture's edges.
void ExpectFittedExtent(const TRectDouble& extent, const ImageLinkPoint& a, const ImageLinkPoint& b)
{
    std::ostringstream args;
    // 17 significant digits bring a double back exactly from its text, so the script fits the same
    // numbers as the layer.
    args.precision(17);
    args << PICTURE_WIDTH << ' ' << PICTURE_HEIGHT;
    for (const ImageLinkPoint& p : {a, b})
        args << ' ' << p.PixelX << ' ' << p.PixelY << ' ' << p.MapX << ' ' << p.MapY;
    const std::string out = RunPythonTool(VORLAN_CHECKS_DIR "/link_fit.py", args.str());
    double topX = 0, bottomX = 0, leftY = 0, rightY = 0;
    // The script has to print top, bottom, left and right in this order. A failed ASSERT leaves
    // this function but not the calling test, which runs on.
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf %lf", &topX, &bottomX, &leftY, &rightY), 4) << out;
    EXPECT_NEAR(extent.TopX, topX, 1e-6);
    EXPECT_NEAR(extent.BottomX, bottomX, 1e-6);
    EXPECT_NEAR(extent.LeftY, leftY, 1e-6);
    EXPECT_NEAR(extent.RightY, rightY, 1e-6);
}

// ---- placement on OK ----

struct LinkCase {
    // Ends the generated test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    ImageLinkPoint A;
    ImageLinkPoint B;
    // Map X at the picture's top and bottom edges, rows 0 and 800; LeftY and RightY are map Y at
    // columns 0 and 1000. Top is the larger X, as map X falls while rows grow.
    double TopX;
    double BottomX;
    double LeftY;
    double RightY;
    // Rows or columns of A and B differ, so a straight line fits each axis.
    bool Fits;
};

// GoogleTest finds this overload by the argument's type and shows the name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.Name; }

// Link points are {map X, map Y, column, row}.
const LinkCase LINK_CASES[] = {
    {"CornersOfThePicture", {6000, 2000, 0, 0}, {5200, 3000, 1000, 800}, 6000, 5200, 2000, 3000, true},
    {"CornersSwapped", {5200, 3000, 1000, 800}, {6000, 2000, 0, 0}, 6000, 5200, 2000, 3000, true},
    {"InnerPoints", {5920, 2100, 100, 100}, {5440, 2900, 900, 700}, 6000, 5360, 2000, 3000, true},
    {"InnerPointsSwapped", {5440, 2900, 900, 700}, {5920, 2100, 100, 100}, 6000, 5360, 2000, 3000, true},
    // A lies south-east of B: A gives the bottom and the right.
    // Rows 130..655 span 525 rows for 472.5 units (0.9 a row); columns
    // 240..860 span 620 columns for 806 units (1.3 a column).
    {"GeneralPair", {7027.5, 1830.0, 860, 655}, {7500.0, 1024.0, 240, 130}, 7617.0, 6897.0, 712.0, 2012.0, true},
    // Equal rows: 1.0 a row; the columns give 1.0 too.
    {"EqualRows", {6000, 2000, 0, 100}, {5200, 3000, 1000, 100}, 6100, 4500, 2000, 3000, false},
    // Equal columns: 1.0 a column; 0.5 a row.
    {"EqualColumns", {6000, 2000, 300, 0}, {5600, 3000, 300, 800}, 6000, 5600, 1700, 3700, false},
};

// PictureDialog already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PicturePlacement : public PictureDialog, public testing::WithParamInterface<LinkCase> {};

TEST_P(PicturePlacement, OkStoresThePointsAndTheModeAndTheExtentFollows)
{
    const LinkCase& c = GetParam();
    // Another mode first, so that OK has to store the two-point one.
    Layer.SetLinkMode(LINK_FOUR_POINTS);
    // Loads again so that the dialog shows the four-point mode and the click below has something
    // to change.
    Dialog.LoadItem();
    // The argument order turns round here: a case lists the map coordinates first, Type takes the
    // pixel first.
    Type(*Dialog.frmLP_A, c.A.PixelX, c.A.PixelY, c.A.MapX, c.A.MapY);
    Type(*Dialog.frmLP_B, c.B.PixelX, c.B.PixelY, c.B.MapX, c.B.MapY);
    Dialog.rbDoublePoint->click();
    Dialog.btOkClick();

    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Layer.LinkMode(), LINK_TWO_POINTS);
    EXPECT_TRUE(Layer.IsModified());
    // Points are stored as typed, not sorted. In CornersSwapped the bottom right corner stays in
    // LinkPoints[0], although the extent is the same as in CornersOfThePicture.
    for (const auto& [stored, typed] : {std::pair{Layer.LinkPoints[0], c.A}, std::pair{Layer.LinkPoints[1], c.B}}) {
        EXPECT_EQ(stored.PixelX, typed.PixelX);
        EXPECT_EQ(stored.PixelY, typed.PixelY);
        EXPECT_DOUBLE_EQ(stored.MapX, typed.MapX);
        EXPECT_DOUBLE_EQ(stored.MapY, typed.MapY);
    }
    const TRectDouble extent = Layer.GetExtent();
    EXPECT_NEAR(extent.TopX, c.TopX, 1e-9);
    EXPECT_NEAR(extent.BottomX, c.BottomX, 1e-9);
    EXPECT_NEAR(extent.LeftY, c.LeftY, 1e-9);
    EXPECT_NEAR(extent.RightY, c.RightY, 1e-9);

    // With equal rows no line of map X against the row goes through both points, so numpy has
    // nothing to compare with. In EqualRows the layer takes 1.0 a row: A at row 100 gives the top
    // 6000 + 100 = 6100, and B gives the bottom 5200 - 700 = 4500.
    if (!c.Fits)
        return;
    ExpectFittedExtent(extent, c.A, c.B);
}

// The generator puts the case's name in place of its index, so a single case can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(TfmMapImageParam, PicturePlacement, testing::ValuesIn(LINK_CASES),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.Name); });

// ---- modes, frames and the other fields ----

TEST_F(PictureDialog, ModeButtonsShowTheFramesAndHiddenFramesAreStillStored)
{
    // The dialog is never shown in this test, so isVisible would be false for every widget.
    // isVisibleTo tells whether the widget would appear once the dialog does.
    auto shown = [this](QWidget* w) { return w->isVisibleTo(&Dialog); };
    ASSERT_TRUE(Dialog.rbDoublePoint->isChecked());
    EXPECT_TRUE(shown(Dialog.frmLP_A) && shown(Dialog.frmLP_B) && shown(Dialog.lbLP_A) && shown(Dialog.lbLP_B));
    EXPECT_FALSE(shown(Dialog.frmLP_C) || shown(Dialog.lbLP_C) || shown(Dialog.frmLP_D) || shown(Dialog.lbLP_D));

    Dialog.rbTreePoint->click();
    EXPECT_EQ(Dialog.LinkMode(), LINK_THREE_POINTS);
    EXPECT_TRUE(shown(Dialog.frmLP_C) && shown(Dialog.lbLP_C));
    EXPECT_FALSE(shown(Dialog.frmLP_D) || shown(Dialog.lbLP_D));
    // Typed while the frame is on screen; the later mode changes hide it and must not lose the
    // values.
    Type(*Dialog.frmLP_C, 12, 34, 5100.5, 2200.25);

    Dialog.rbFourPoint->click();
    EXPECT_EQ(Dialog.LinkMode(), LINK_FOUR_POINTS);
    EXPECT_TRUE(shown(Dialog.frmLP_C) && shown(Dialog.frmLP_D) && shown(Dialog.lbLP_D));
    Type(*Dialog.frmLP_D, 56, 78, 5300.75, 2400.125);

    Dialog.rbDoublePointVector->click();
    EXPECT_EQ(Dialog.LinkMode(), LINK_TWO_POINTS_VECTOR);
    Dialog.rbDoublePoint->click();
    EXPECT_FALSE(shown(Dialog.frmLP_C) || shown(Dialog.frmLP_D));

    // OK is given in the two-point mode with the frames C and D hidden, yet all four points have
    // to reach the layer.
    Dialog.btOkClick();
    EXPECT_EQ(Layer.LinkMode(), LINK_TWO_POINTS);
    EXPECT_EQ(Layer.LinkPoints[2].PixelX, 12);
    EXPECT_EQ(Layer.LinkPoints[2].PixelY, 34);
    EXPECT_DOUBLE_EQ(Layer.LinkPoints[2].MapX, 5100.5);
    EXPECT_DOUBLE_EQ(Layer.LinkPoints[2].MapY, 2200.25);
    EXPECT_EQ(Layer.LinkPoints[3].PixelX, 56);
    EXPECT_EQ(Layer.LinkPoints[3].PixelY, 78);
    EXPECT_DOUBLE_EQ(Layer.LinkPoints[3].MapX, 5300.75);
    EXPECT_DOUBLE_EQ(Layer.LinkPoints[3].MapY, 2400.125);
}

TEST_F(PictureDialog, ShowLinkModeOutsideTheFourChangesNothing)
{
    // A mode other than the one loaded by SetUp, so that a fall back to two points would be
    // noticed below.
    Dialog.ShowLinkMode(LINK_THREE_POINTS);
    Dialog.ShowLinkMode(4);
    Dialog.ShowLinkMode(-1);
    EXPECT_TRUE(Dialog.rbTreePoint->isChecked());
    EXPECT_EQ(Dialog.LinkMode(), LINK_THREE_POINTS);
    EXPECT_TRUE(Dialog.frmLP_C->isVisibleTo(&Dialog));
}

TEST_F(PictureDialog, ThreePointLayerOpensInItsModeAndStaysUnplaced)
{
    // The three points agree with each other: 1.0 a row from 6000 gives 5600 at row 400, and 1.0 a
    // column from 2000 gives 2500 at column 500. The layer stays unplaced because of its mode, not
    // because the points disagree.
    Layer.LinkPoints[0] = {6000, 2000, 0, 0, 0};
    Layer.LinkPoints[1] = {5200, 3000, 1000, 800, 0};
    Layer.LinkPoints[2] = {5600, 2500, 500, 400, 0};
    Layer.SetLinkMode(LINK_THREE_POINTS);
    Dialog.LoadItem();
    EXPECT_TRUE(Dialog.rbTreePoint->isChecked());
    EXPECT_TRUE(Dialog.frmLP_C->isVisibleTo(&Dialog));
    EXPECT_FALSE(Dialog.frmLP_D->isVisibleTo(&Dialog));
    EXPECT_EQ(Dialog.frmLP_C->seX->value(), 500);
    EXPECT_DOUBLE_EQ(Dialog.frmLP_C->seMapY->value(), 2500);

    Dialog.btOkClick();
    EXPECT_EQ(Layer.LinkMode(), LINK_THREE_POINTS);
    const TRectDouble extent = Layer.GetExtent();
    // The extent of a layer without a placement. It is a fixed value and not a computed one, so
    // the sides are compared exactly.
    const TRectDouble unplaced = UnboundedExtent();
    EXPECT_EQ(extent.TopX, unplaced.TopX);
    EXPECT_EQ(extent.BottomX, unplaced.BottomX);
    EXPECT_EQ(extent.LeftY, unplaced.LeftY);
    EXPECT_EQ(extent.RightY, unplaced.RightY);
}

TEST_F(PictureDialog, DrawTypeAndUnloadingLoadAndStore)
{
    Layer.SetDrawType(6);
    Layer.SetUnloadWhenHidden(true);
    // The largest int and a negative column test the range of the spin boxes: a narrower one would
    // clamp the value on load, and OK would write the clamped value to the layer.
    Layer.LinkPoints[3] = {-12.5, 7.25, -3, 2147483647, 99};
    Dialog.LoadItem();
    // The button's id in the group is the draw type itself, so 6 has to select the button with
    // this caption.
    EXPECT_EQ(Dialog.rgDrawTypeItems->checkedId(), 6);
    EXPECT_EQ(Dialog.rgDrawTypeItems->checkedButton()->text(), QString::fromUtf8("Not And"));
    EXPECT_TRUE(Dialog.cbUnloadFile->isChecked());
    EXPECT_EQ(Dialog.frmLP_D->seY->value(), 2147483647);

    // Unchanged, everything is written back as it was, the reserved field
    // included.
    Dialog.btOkClick();
    EXPECT_EQ(Layer.GetDrawType(), 6);
    EXPECT_TRUE(Layer.GetUnloadWhenHidden());
    EXPECT_EQ(Layer.LinkPoints[3].PixelX, -3);
    EXPECT_EQ(Layer.LinkPoints[3].PixelY, 2147483647);
    EXPECT_DOUBLE_EQ(Layer.LinkPoints[3].MapX, -12.5);
    EXPECT_EQ(Layer.LinkPoints[3].Reserved, 99);

    // The same dialog is used for a second OK without loading again, so the new choices have to
    // replace those stored by the first.
    Dialog.rgDrawTypeItems->button(3)->click();
    Dialog.cbUnloadFile->setChecked(false);
    Dialog.btOkClick();
    EXPECT_EQ(Layer.GetDrawType(), 3);
    EXPECT_FALSE(Layer.GetUnloadWhenHidden());
}

TEST_F(PictureDialog, ShowingOpensTheLinkPageWithTheCaptions)
{
    // Leaves the link page first; otherwise the check below would pass even if showing did not
    // change the page.
    Dialog.PageControl1->setCurrentWidget(Dialog.tsDraw);
    Dialog.show();
    EXPECT_EQ(Dialog.windowTitle(), QString::fromUtf8("Параметры изображения"));
    EXPECT_EQ(Dialog.PageControl1->currentWidget(), Dialog.tsLink);
    EXPECT_EQ(Dialog.PageControl1->tabText(0), QString::fromUtf8("Привязка"));
    EXPECT_EQ(Dialog.PageControl1->tabText(1), QString::fromUtf8("Режим отображения"));
    // Captions are compared character by character, including the space before this title and the
    // two after it.
    EXPECT_EQ(Dialog.rgDrawType->title(), QString::fromUtf8(" тип совмещения изображения  "));
    EXPECT_EQ(Dialog.BitBtn1->text(), QString::fromUtf8("Установить на растре"));
    EXPECT_EQ(Dialog.rbDoublePoint->toolTip(), QString::fromUtf8("с с независимым растяжением \nпо осям X и Y"));
    EXPECT_TRUE(Dialog.lbLP_A->font().bold());
    EXPECT_EQ(Dialog.edName->text(), QString::fromUtf8("Подложка"));
    Dialog.hide();
}

// ---- "Установить на растре" ----

void SendMouse(QWidget& box, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // "button" is the one that caused the event and "buttons" those held after it: Left and Left
    // for a press, none and Left for a drag, Left and none for a release. sendEvent returns after
    // the widget has handled the event, so the effect can be checked at once and the event may
    // live on the stack.
    QMouseEvent event(type, QPointF(at), QPointF(box.mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &event);
}

TEST_F(PictureDialog, DraggedPixelReturnsToTheFrameAndReachesTheLayerOnOk)
{
    Type(*Dialog.frmLP_A, 100, 100, 5920, 2100);
    Type(*Dialog.frmLP_B, 900, 700, 5440, 2900);
    // Stays (0, 0) until the window's code below sets it, which the ASSERT after the click uses to
    // see that the drag took place.
    QPoint dropped;
    // Runs in place of the modal loop: BitBtn1Click hands over the prepared window, the lambda
    // plays the user, and the returned number is the dialog's result.
    Dialog.ShowDialog = [&](QDialog& d) {
        auto* window = dynamic_cast<TfmBitmapSet*>(&d);
        EXPECT_NE(window, nullptr);
        // ASSERT_NE cannot be used in a lambda that returns a value, so a wrong window leaves by
        // hand.
        if (!window)
            return int(QDialog::Rejected);
        EXPECT_EQ(window->PointA(), QPoint(100, 100));
        EXPECT_EQ(window->PointB(), QPoint(900, 700));
        EXPECT_TRUE(window->HasPicture());
        EXPECT_EQ(window->FileName(), Picture);
        // The box needs its final size before picture points are turned into screen points, hence
        // the showing and the pass through the event queue.
        window->show();
        QCoreApplication::processEvents();
        QWidget& box = *window->pbxImage;
        const QPoint markB(window->PictureToScreenX(900), window->PictureToScreenY(700));
        const QPoint target(window->PictureToScreenX(850), window->PictureToScreenY(760));
        // Converting to the screen and back may not give exactly (850, 760) when the picture is
        // scaled. The expected pixel is therefore the one that the screen point stands for.
        dropped = QPoint(window->ScreenToPictureX(target.x()), window->ScreenToPictureY(target.y()));
        // A move without a button comes first: it highlights the mark under the pointer, 2 being
        // B, before the press takes hold of it.
        SendMouse(box, QEvent::MouseMove, markB, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window->Highlighted(), 2);
        SendMouse(box, QEvent::MouseButtonPress, markB, Qt::LeftButton, Qt::LeftButton);
        EXPECT_TRUE(window->Dragging());
        SendMouse(box, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
        // The edits follow while the mark moves.
        EXPECT_EQ(window->sePointB_X->value(), dropped.x());
        EXPECT_EQ(window->sePointB_Y->value(), dropped.y());
        SendMouse(box, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(window->Dragging());
        window->hide();
        // The pixels return to the frames although the window reports Rejected.
        return int(QDialog::Rejected);
    };
    Dialog.BitBtn1Click();
    ASSERT_NE(dropped, QPoint());
    EXPECT_NE(dropped, QPoint(900, 700));

    EXPECT_EQ(Dialog.frmLP_B->seX->value(), dropped.x());
    EXPECT_EQ(Dialog.frmLP_B->seY->value(), dropped.y());
    EXPECT_EQ(Dialog.frmLP_A->seX->value(), 100);
    EXPECT_EQ(Dialog.frmLP_A->seY->value(), 100);
    // Map coordinates are not touched, and nothing reached the layer yet.
    EXPECT_DOUBLE_EQ(Dialog.frmLP_B->seMapX->value(), 5440);
    EXPECT_DOUBLE_EQ(Dialog.frmLP_B->seMapY->value(), 2900);
    // The layer's point has been at zero since SetUp. Neither the typed 900 nor the dragged column
    // may show up here before OK.
    EXPECT_EQ(Layer.LinkPoints[1].PixelX, 0);
    EXPECT_FALSE(Layer.IsModified());

    Dialog.btOkClick();
    const ImageLinkPoint& b = Layer.LinkPoints[1];
    EXPECT_EQ(QPoint(b.PixelX, b.PixelY), dropped);
    // The dropped pixel depends on the window's scale, so no fixed extent can be written down; it
    // is fitted from the stored points instead.
    ExpectFittedExtent(Layer.GetExtent(), Layer.LinkPoints[0], b);
}

TEST_F(PictureDialog, PictureLoadedInTheLinkWindowBecomesTheLayersFileAtOnce)
{
    // Another size than the first picture's, so the width and height below show which file the
    // layer has read.
    const std::string other = SavePicture(Dir, "другой.bmp", 400, 300);
    Dialog.ShowDialog = [&](QDialog& d) {
        auto& window = dynamic_cast<TfmBitmapSet&>(d);
        EXPECT_TRUE(window.LoadPicture(other));
        // Rejected here too: the new file is taken over whatever the window's result is.
        return int(QDialog::Rejected);
    };
    Dialog.BitBtn1Click();
    // Before OK, and with the new picture's size.
    EXPECT_EQ(Layer.LocalFileName(), other);
    EXPECT_TRUE(Layer.IsModified());
    EXPECT_EQ(Layer.GetPictureWidth(), 400);
    EXPECT_EQ(Layer.GetPictureHeight(), 300);
}

struct FailedLoadCase {
    const char* Name;
    const char* File;
    // Bytes written to it; none: the file is missing.
    const char* Bytes;
};

void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.Name; }

const FailedLoadCase FAILED_LOADS[] = {
    {"MissingFile", "нет.bmp", nullptr},
    {"UnreadableFile", "битый.bmp", "BM not a bitmap"},
};

class FailedLinkWindowLoad : public PictureDialog, public testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLinkWindowLoad, LeavesTheLayersFileNameUnchanged)
{
    const FailedLoadCase& c = GetParam();
    const std::string bad = Dir.File(c.File);
    if (c.Bytes)
        WriteFileBytes(bad, c.Bytes);
    // Taken in the stored form and before the window opens, to compare the name exactly as the
    // layer keeps it.
    const std::string stored = Layer.GetFileName();
    RecordingUi ui;
    Dialog.ShowDialog = [&](QDialog& d) {
        auto& window = dynamic_cast<TfmBitmapSet&>(d);
        EXPECT_FALSE(window.LoadPicture(bad));
        // After a failed load the window still names the old picture, so the dialog finds no new
        // file to give to the layer.
        EXPECT_EQ(window.FileName(), Picture);
        return int(QDialog::Rejected);
    };
    Dialog.BitBtn1Click();
    EXPECT_EQ(Layer.GetFileName(), stored);
    EXPECT_FALSE(Layer.IsModified());
    EXPECT_EQ(Layer.GetPictureWidth(), PICTURE_WIDTH);
}

INSTANTIATE_TEST_SUITE_P(TfmMapImageParam, FailedLinkWindowLoad, testing::ValuesIn(FAILED_LOADS),
                         [](const testing::TestParamInfo<FailedLoadCase>& info) { return std::string(info.param.Name); });

// Does without the fixture, whose SetUp insists on a picture that can be read.
TEST(TfmMapImageParam, LayerWithoutItsPictureOpensAnEmptyLinkWindowAndKeepsItsName)
{
    TempDir dir;
    TMapImageLayer layer(nullptr);
    layer.OpenFile(ToStoredPath(dir.File("нет.bmp")));
    layer.SetModified(false);
    TfmMapImageParam dialog;
    dialog.SetItem(&layer);
    dialog.LoadItem();
    // The checks inside the lambda would be skipped silently if the window were never opened; this
    // flag shows that it was.
    bool shown = false;
    dialog.ShowDialog = [&](QDialog& d) {
        auto& window = dynamic_cast<TfmBitmapSet&>(d);
        shown = true;
        EXPECT_FALSE(window.HasPicture());
        // The window has no file name here, and this empty name must not replace the one in the
        // layer.
        EXPECT_TRUE(window.FileName().empty());
        return int(QDialog::Rejected);
    };
    dialog.BitBtn1Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(layer.LocalFileName(), dir.File("нет.bmp"));
    EXPECT_FALSE(layer.IsModified());
}

} // namespace
