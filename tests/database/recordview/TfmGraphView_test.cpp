/*
 * Checks the document viewer and the OLE object form against small files written for each test. A
 * path given to ShowFile selects a page by its extension, and the zoom handlers then change the
 * size mode and factor, which the tests read back together with the widget's size and position.
 * Mode and factor are shared by all viewers in the program, so the fixture resets them before each
 * test. Sizes that depend on the scroll box are measured only after the window has been shown and
 * its events processed.
 */
#include "database/recordview/TfmGraphView.h"

#include "database/recordview/TfmOleForm.h"
#include "platform/files/MemoryStream.h"
#include "platform/metafiles/WmfCanvas.h"
#include "tests/support/TestSupport.h"

#include "ui_TfmGraphView.h"
#include "ui_TfmOleForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// The image is opaque, white with a red top left quarter. The tests compare only its size, so the
// width and height passed in are what matters.
QImage TestPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

// The record's files, made with Qt and our own writers.
class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zoom state is static and outlives each viewer. Without this reset the results would
        // depend on which test ran before.
        TfmGraphView::ResetViewSettings();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // pictures.
        ASSERT_TRUE(TestPicture(400, 200).save(QString::fromStdString(Dir.File("plan.bmp")), "BMP"));
        ASSERT_TRUE(TestPicture(300, 150).save(QString::fromStdString(Dir.File("photo.jpg")), "JPG"));
        // The content is the same format as photo.jpg. Only the extension differs, and that is
        // enough to send it to the embedded object page.
        ASSERT_TRUE(TestPicture(64, 48).save(QString::fromStdString(Dir.File("photo.jpeg")), "JPG"));
        // The smallest GIF: one pixel of a two-colour table.
        WriteFileBytes(Dir.File("sign.gif"), HexBytes("47 49 46 38 39 61 01 00 01 00 80 00 00 ff ff ff 00 00 00"
                                                       "21 f9 04 01 00 00 00 00 2c 00 00 00 00 01 00 01 00 00"
                                                       "02 02 44 01 00 3b"));
        MemoryStream wmf;
        {
            // The canvas is closed and gone before the stream's bytes are taken, so the file is
            // complete. The 120 by 80 given here is the size the metafile test expects back.
            WmfCanvas canvas(wmf, 120, 80, 96);
            canvas.Rectangle(10, 10, 100, 70);
            canvas.Close();
        }
        WriteFileBytes(Dir.File("scheme.wmf"), wmf.Bytes());
        // This text is UTF-8 while list.lst below holds CP1251 bytes; the text test expects the
        // viewer to read both correctly.
        WriteFileBytes(Dir.File("notes.txt"), "Первая строка\r\nвторая\r\n");
        WriteFileBytes(Dir.File("SETUP.INI"), "[a]\r\nb=1\r\n");
        WriteFileBytes(Dir.File("list.lst"), "\xCF\xF0\xE8\r\n"); // CP1251
        // The three escaped bytes are the bold word in CP1251. The size \fs32 is in half points,
        // so the last word is 16 points high.
        WriteFileBytes(Dir.File("act.rtf"), "{\\rtf1\\ansi\\ansicpg1251 \\b \\'c0\\'ea\\'f2\\b0  \\fs32 text\\par}");
        WriteFileBytes(Dir.File("contract.xyz"), std::string(1234, 'x'));
        // It has the two signature letters of a BMP but no usable header after them, so it reaches
        // the picture page and fails to load there.
        WriteFileBytes(Dir.File("broken.bmp"), "BM not a picture");
    }

    // A viewer at a known size, laid out as on the screen.
    void ShowViewer(TfmGraphView& viewer)
    {
        viewer.resize(640, 480);
        viewer.show();
        // Resize and layout events are delivered here. Before that the scroll boxes do not have
        // their final size, and expectations computed from them would be wrong.
        QApplication::processEvents();
    }

    // The viewport leaves out the scroll bars, so its size can change with the zoom. Measure it
    // again after each change instead of keeping an old value.
    QSize GraphBox(TfmGraphView& viewer) const { return viewer.ui->sbGraph->viewport()->size(); }

    TempDir Dir;
};

} // namespace

TEST_F(GraphViewTest, PageAndCaptionByTheExtension)
{
    struct Case {
        const char* Name;
        int Kind;
    };
    // SETUP.INI shows that the case of the extension does not matter, and contract.xyz that an
    // unknown one falls to the embedded object page.
    const Case cases[] = {
        {"plan.bmp", TfmGraphView::vkGraph},     {"photo.jpg", TfmGraphView::vkGraph},
        {"scheme.wmf", TfmGraphView::vkGraph},   {"notes.txt", TfmGraphView::vkText},
        {"SETUP.INI", TfmGraphView::vkText},     {"list.lst", TfmGraphView::vkText},
        {"act.rtf", TfmGraphView::vkRTF},        {"photo.jpeg", TfmGraphView::vkOLE},
        {"sign.gif", TfmGraphView::vkOLE},       {"contract.xyz", TfmGraphView::vkOLE},
    };
    TfmGraphView viewer;
    EXPECT_EQ(viewer.windowTitle(), QString::fromUtf8("Просмотр изображения"));
    for (const Case& c : cases) {
        viewer.ShowFile(Dir.File(c.Name));
        EXPECT_EQ(viewer.ViewKindShown(), c.Kind) << c.Name;
        // The kind is also the page index, so the order of the notebook's pages and the vk
        // constants must change together.
        EXPECT_EQ(viewer.ui->nbView->currentIndex(), c.Kind) << c.Name;
        EXPECT_EQ(viewer.FileName(), Dir.File(c.Name));
        EXPECT_EQ(viewer.windowTitle(), QString::fromUtf8("Просмотр документа ") + c.Name);
    }
}

TEST_F(GraphViewTest, MissingFileLeavesTheViewerAsItWas)
{
    TfmGraphView viewer;
    viewer.ShowFile(Dir.File("notes.txt"));
    const QString caption = viewer.windowTitle();
    // Three ways of not being a file: a name that does not exist, a directory that does, and an
    // empty path.
    for (const std::string& path : {Dir.File("gone.bmp"), Dir.Path(), std::string()}) {
        viewer.ShowFile(path);
        EXPECT_EQ(viewer.windowTitle(), caption) << path;
        EXPECT_EQ(viewer.ViewKindShown(), TfmGraphView::vkText);
        EXPECT_EQ(viewer.FileName(), Dir.File("notes.txt"));
    }
}

TEST_F(GraphViewTest, PictureFitsTrueSizeZoomAndCentring)
{
    TfmGraphView viewer;
    ShowViewer(viewer);
    viewer.ShowFile(Dir.File("plan.bmp"));
    ASSERT_EQ(viewer.PictureSize(), QSize(400, 200));
    QLabel* image = viewer.ImageWidget();
    ASSERT_FALSE(image->pixmap().isNull());

    // Fit: the smaller ratio with 10 pixels off the box, centred.
    QSize box = GraphBox(viewer);
    // For example, a box of 410 by 300 gives 400 / 400 = 1.0 across and 290 / 200 = 1.45 down, so
    // the zoom would be 1.0.
    const double fit = std::min((box.width() - 10) / 400.0, (box.height() - 10) / 200.0);
    EXPECT_EQ(viewer.SizeModeShown(), TfmGraphView::smFit);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), fit);
    EXPECT_EQ(image->size(), QSize(int(std::nearbyint(400 * fit)), int(std::nearbyint(200 * fit))));
    EXPECT_EQ(image->pos(), QPoint((box.width() - image->width()) / 2, (box.height() - image->height()) / 2));

    viewer.sbZoomToTrueClick();
    EXPECT_EQ(viewer.SizeModeShown(), TfmGraphView::smTrue);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 1.0);
    EXPECT_EQ(image->size(), QSize(400, 200));

    viewer.sbZoomInClick();
    viewer.sbZoomInClick();
    EXPECT_EQ(viewer.SizeModeShown(), TfmGraphView::smZoom);
    // Each press multiplies the factor by 1.2, starting from the true size: 1.0, 1.2, 1.44. The
    // picture becomes 400 * 1.44 = 576 by 200 * 1.44 = 288.
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 1.2 * 1.2);
    EXPECT_EQ(image->size(), QSize(576, 288));
    // Wider than the box: at the left edge, scrolled; centred only upright.
    box = GraphBox(viewer);
    EXPECT_EQ(image->x(), image->width() < box.width() ? (box.width() - image->width()) / 2 : 0);
    EXPECT_EQ(image->y(), image->height() < box.height() ? (box.height() - image->height()) / 2 : 0);

    // Resizing the box centres the picture again.
    viewer.resize(1000, 800);
    QApplication::processEvents();
    box = GraphBox(viewer);
    EXPECT_EQ(image->pos(), QPoint((box.width() - 576) / 2, (box.height() - 288) / 2));

    viewer.sbZoomToFitClick();
    EXPECT_EQ(viewer.SizeModeShown(), TfmGraphView::smFit);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), std::min((box.width() - 10) / 400.0, (box.height() - 10) / 200.0));
}

TEST_F(GraphViewTest, FileShownBeforeTheWindowFitsItsRealSize)
{
    // The record view gives the file first and shows the viewer after.
    TfmGraphView viewer;
    viewer.ShowFile(Dir.File("plan.bmp"));
    ShowViewer(viewer);
    const QSize box = GraphBox(viewer);
    // A factor worked out in ShowFile belongs to a box not yet laid out, so this holds only if the
    // viewer fits the picture again once the box gets its size.
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), std::min((box.width() - 10) / 400.0, (box.height() - 10) / 200.0));
}

TEST_F(GraphViewTest, MetafileShowsAFramedBlankOfItsSize)
{
    TfmGraphView viewer;
    ShowViewer(viewer);
    // The mode is chosen before the file is given and must survive ShowFile. In fit mode the label
    // would take the size of the box instead of 120 by 80.
    viewer.sbZoomToTrueClick();
    viewer.ShowFile(Dir.File("scheme.wmf"));
    EXPECT_EQ(viewer.PictureSize(), QSize(120, 80));
    EXPECT_EQ(viewer.ImageWidget()->size(), QSize(120, 80));
    EXPECT_EQ(viewer.ImageWidget()->frameShape(), QFrame::Box);

    // A picture after it shows without the frame.
    viewer.ShowFile(Dir.File("photo.jpg"));
    EXPECT_EQ(viewer.PictureSize(), QSize(300, 150));
    EXPECT_EQ(viewer.ImageWidget()->frameShape(), QFrame::NoFrame);
}

TEST_F(GraphViewTest, DamagedPictureIsReportedAndShowsNothing)
{
    // It must exist before the file is shown, as it collects the messages the viewer reports.
    RecordingUi recording;
    TfmGraphView viewer;
    viewer.ShowFile(Dir.File("broken.bmp"));
    ASSERT_EQ(recording.Messages.size(), 1u);
    EXPECT_EQ(recording.Messages[0].Kind, MessageKind::Error);
    EXPECT_TRUE(viewer.ImageWidget()->pixmap().isNull());
    // A default QSize is -1 by -1, which means no size at all and is not equal to 0 by 0.
    EXPECT_EQ(viewer.PictureSize(), QSize());
}

TEST_F(GraphViewTest, ZoomStateIsProgramWide)
{
    EXPECT_DOUBLE_EQ(TfmGraphView::LastZoomFactor(), 1.0);
    EXPECT_EQ(TfmGraphView::LastSizeMode(), TfmGraphView::smFit);
    {
        TfmGraphView viewer;
        EXPECT_EQ(viewer.SizeModeShown(), TfmGraphView::smFit);
        viewer.ShowFile(Dir.File("plan.bmp"));
        viewer.sbZoomToTrueClick();
        for (int i = 0; i < 5; ++i)
            viewer.sbZoomOutClick();
        // Five divisions in a row may round differently from one power, hence the tolerance. The
        // factor is about 0.402, so 400 by 200 becomes 161 by 80.
        EXPECT_NEAR(viewer.ZoomFactor(), 1.0 / std::pow(1.2, 5), 1e-15);
        EXPECT_EQ(viewer.ImageWidget()->size(),
                  QSize(int(std::nearbyint(400 / std::pow(1.2, 5))), int(std::nearbyint(200 / std::pow(1.2, 5)))));
    }
    // The next viewer starts where the last one left, and shows its
    // picture at that zoom.
    TfmGraphView next;
    EXPECT_NEAR(next.ZoomFactor(), 1.0 / std::pow(1.2, 5), 1e-15);
    EXPECT_EQ(next.SizeModeShown(), TfmGraphView::smZoom);
    next.ShowFile(Dir.File("photo.jpg"));
    EXPECT_EQ(next.ImageWidget()->size(),
              QSize(int(std::nearbyint(300 / std::pow(1.2, 5))), int(std::nearbyint(150 / std::pow(1.2, 5)))));
}

TEST_F(GraphViewTest, TextZoomChangesTheFontRichTextNothing)
{
    TfmGraphView viewer;
    viewer.ShowFile(Dir.File("notes.txt"));
    EXPECT_EQ(viewer.ui->mmText->toPlainText(), QString::fromUtf8("Первая строка\nвторая\n"));
    const int size = viewer.ui->mmText->font().pointSize();
    viewer.sbZoomInClick();
    viewer.sbZoomInClick();
    viewer.sbZoomOutClick();
    // On the text page a press changes the font by one point, so two in and one out leave it one
    // point larger.
    EXPECT_EQ(viewer.ui->mmText->font().pointSize(), size + 1);
    viewer.sbZoomToTrueClick(); // sets the mode, leaves the text alone
    EXPECT_EQ(viewer.ui->mmText->font().pointSize(), size + 1);
    EXPECT_EQ(viewer.SizeModeShown(), TfmGraphView::smTrue);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 1.0);

    viewer.ShowFile(Dir.File("list.lst"));
    EXPECT_EQ(viewer.ui->mmText->toPlainText(), QString::fromUtf8("При\n"));

    viewer.ShowFile(Dir.File("act.rtf"));
    QTextDocument* document = viewer.ui->reText->document();
    EXPECT_EQ(document->toPlainText(), QString::fromUtf8("Акт text"));
    const QTextCharFormat first = document->begin().begin().fragment().charFormat();
    EXPECT_EQ(first.fontWeight(), QFont::Bold);
    viewer.sbZoomInClick();
    // With rich text shown, the zoom button must leave the factor and the mode alone as well as
    // the text.
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 1.0);
    EXPECT_EQ(viewer.SizeModeShown(), TfmGraphView::smTrue);
    QTextBlock block = document->begin();
    QTextFragment last;
    // The loop ends on the last fragment of the paragraph, the one after the size change; the
    // first fragment was used above for the bold check.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        last = it.fragment();
    EXPECT_EQ(last.charFormat().fontPointSize(), 16.0);
}

TEST_F(GraphViewTest, OtherFilesAreEmbeddedObjects)
{
    TfmGraphView viewer;
    ShowViewer(viewer);

    // No picture in it: a framed placeholder with the name, kind and size.
    viewer.ShowFile(Dir.File("contract.xyz"));
    const QSize box = viewer.ui->sbOle->viewport()->size();
    EXPECT_GT(box.width(), 300); // the page's real size, not the one it had hidden
    OleContainer* ole = viewer.OleWidget();
    ASSERT_TRUE(ole->HasObject());
    EXPECT_TRUE(ole->Picture().isNull());
    EXPECT_EQ(ole->ObjectName(), QStringLiteral("contract.xyz"));
    EXPECT_EQ(ole->ObjectKind(), QStringLiteral("XYZ"));
    EXPECT_EQ(ole->ObjectBytes(), 1234u);
    const QSize natural = viewer.OleNaturalSize();
    // The natural size divides the box below, so an empty one must stop the test here.
    ASSERT_FALSE(natural.isEmpty());
    EXPECT_TRUE(ole->Scaling());
    const double fit = std::min(double(box.width() - 10) / natural.width(), double(box.height() - 10) / natural.height());
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), fit);
    EXPECT_EQ(ole->pos(), QPoint((box.width() - ole->width()) / 2, (box.height() - ole->height()) / 2));

    viewer.sbZoomToTrueClick();
    EXPECT_FALSE(ole->Scaling());
    EXPECT_EQ(ole->size(), natural);

    // A picture Qt reads shows as itself at its own size.
    viewer.ShowFile(Dir.File("photo.jpeg"));
    EXPECT_FALSE(ole->Picture().isNull());
    EXPECT_EQ(viewer.OleNaturalSize(), QSize(64, 48));
    EXPECT_FALSE(ole->Scaling()); // true size kept from before
    viewer.sbZoomInClick();
    EXPECT_TRUE(ole->Scaling());
    // True size times 1.2 gives 76.8 by 57.6, which is rounded to the nearest whole pixels.
    EXPECT_EQ(ole->size(), QSize(77, 58));

    viewer.ShowFile(Dir.File("sign.gif"));
    EXPECT_EQ(viewer.OleNaturalSize(), QSize(1, 1));
}

TEST_F(GraphViewTest, FileListAndKeys)
{
    TfmGraphView viewer;
    // The two lists are paired by index: row 1 shows the second name and opens the second path.
    viewer.FileNames() = {"План", "Акт"};
    viewer.FilePaths() = {Dir.File("plan.bmp"), Dir.File("act.rtf")};
    viewer.ShowFile(Dir.File("plan.bmp"));
    ShowViewer(viewer);
    ASSERT_EQ(viewer.ui->lbxFileList->count(), 2);
    EXPECT_EQ(viewer.ui->lbxFileList->item(1)->text(), QString::fromUtf8("Акт"));

    viewer.lbxFileListClick(1);
    EXPECT_EQ(viewer.FileName(), Dir.File("act.rtf"));
    // Row 2 is one past the end and -1 means no row. Both must leave the current file in place.
    viewer.lbxFileListClick(2);
    viewer.lbxFileListClick(-1);
    EXPECT_EQ(viewer.FileName(), Dir.File("act.rtf"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key at once, so the dialog's state can be read on the next line.
    QApplication::sendEvent(&viewer, &escape);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.result(), QDialog::Rejected);
}

TEST_F(GraphViewTest, ViewFileRunsAFilledViewer)
{
    std::string shown;
    std::vector<std::string> names;
    // The runner takes the place of the modal loop. It copies what it needs, because the viewer is
    // only handed to it for the run.
    TfmGraphView::SetModalRunner([&](TfmGraphView& viewer) {
        shown = viewer.FileName();
        names = viewer.FileNames();
    });
    TfmGraphView::ViewFile(nullptr, Dir.File("notes.txt"), {"a", "b"}, {Dir.File("notes.txt"), Dir.File("act.rtf")});
    // The runner is static and refers to this test's locals, so it must be removed before they go
    // out of scope.
    TfmGraphView::SetModalRunner({});
    EXPECT_EQ(shown, Dir.File("notes.txt"));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GraphViewTest, OleFormLivesForTheRunAndActsOnItsContainer)
{
    // The global pointer follows the form's life: null before, set by the constructor, and null
    // again once the scope below ends.
    ASSERT_EQ(fmOleForm, nullptr);
    {
        TfmOleForm form;
        EXPECT_EQ(fmOleForm, &form);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Редактор OLE объектов"));
        EXPECT_EQ(form.ui->btOleInsert->text(), QString::fromUtf8("Вставить..."));
        EXPECT_EQ(form.ui->btOleInsert->toolTip(), QString::fromUtf8("вставить новый объект"));
        EXPECT_EQ(form.ui->btOleEdit->toolTip(), QString::fromUtf8("изменить объект"));

        std::string answer;
        // The answer is captured by reference, so changing the string changes what the next insert
        // is told. While it is empty, inserting does nothing.
        form.AskInsertFile = [&](QWidget*) { return answer; };
        form.btOleEditClick(); // nothing to act on
        form.btOleInsertClick();
        EXPECT_FALSE(form.Container()->HasObject());
        answer = Dir.File("contract.xyz");
        form.btOleInsertClick();
        ASSERT_TRUE(form.Container()->HasObject());
        EXPECT_EQ(form.Container()->ObjectName(), QStringLiteral("contract.xyz"));
        // Inserting a file that does not exist does not keep the earlier object: the container
        // ends up empty.
        answer = Dir.File("gone.xyz");
        form.btOleInsertClick();
        EXPECT_FALSE(form.Container()->HasObject());
    }
    EXPECT_EQ(fmOleForm, nullptr);
}
