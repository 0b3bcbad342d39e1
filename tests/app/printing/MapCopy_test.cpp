// The map copy: the rectangle picked with tbMapCopy on the main window's
// view, the clipboard forms and the files it writes, and the settings dialog.

#include "app/mainwindow/TMapWindow.h"
#include "app/mainwindow/KeyCommands.h"
#include "app/printing/CopyMap.h"
#include "app/printing/PrintToBitmaps.h"
#include "app/printing/TMBitmap.h"
#include "app/printing/TMapCopyParam.h"
#include "app/printing/TfmMapCopy.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/ui/FileNameEdit.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/raster/MetafilePicture.h"
#include "platform/metafiles/WmfCanvas.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/FileSystem.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/samples/DemoMapSuite.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QMouseEvent>
#include <QApplication>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

uint16_t U16At(const std::string& bytes, size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
}

// A real mouse event of a widget at a pixel.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers shift = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, shift);
    QApplication::sendEvent(widget, &event);
}

void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers shift = Qt::NoModifier)
{
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, shift);
    SendMouse(widget, QEvent::MouseButtonPress, at, button, shift);
    SendMouse(widget, QEvent::MouseButtonRelease, at, button, shift);
}

int NonWhitePixels(const QImage& image)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if ((rgb.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++count;
    return count;
}

TEST(MapCopyArithmetic, PixelsAndSideFile)
{
    // 200 m by 100 m at 1:2000 and 300 pixels per inch.
    const TMinMax rect{1100, 1000, 5200, 5000};
    const MapCopySize size = MapCopyPixels(rect, 2000, 300);
    EXPECT_EQ(size.Width, 1181);
    EXPECT_EQ(size.Height, 591);
    EXPECT_THROW(MapCopyPixels(rect, 0, 300), Exception);
    EXPECT_THROW(MapCopyPixels(rect, 2000, 0), Exception);

    EXPECT_EQ(MapCopyLinkText(TMinMax{210.5, 100, 767.25, 567}), "210.5;567\r\n100;767.25\r\n");
    EXPECT_EQ(MapCopyLinkText(TMinMax{6012345.125, -3, 1e6, 0.1}), "6012345.125;0.1\r\n-3;1000000\r\n");
    EXPECT_EQ(MapCopyLinkFileName("/tmp/a.b/copy1.bmp"), "/tmp/a.b/copy1.lnk");
}

// A main window on the demo map, the view 400 × 300 pixels at 1:2000 over
// the demo's middle.
class MapCopyWindow : public DemoMapSuite {
protected:
    void SetUp() override
    {
        MapCopy() = TMapCopyParam();
        LogOnTestUser(Files->Users, 1);
        UseDemoTables();
        SetProgramFileName(Work.File("vorlan"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        // The parcels' dataset (their colours and cards), as the program
        // finds it through its settings.
        UseDemoDatabase();
        // The parcels' dataset, as the program finds it through its settings.
        UseDemoDatabase();
        if (Globals().Cfg)
            Globals().Cfg->PaletteFile = Files->Palette;
        Window->DMMapView->resize(400, 300);
        std::unique_ptr<TMap, OpenMapDeleter> map(new TMap());
        map->LoadFromFile(Files->Map);
        Window->ShowMap(std::move(map));
        Window->DMMapView->SetScale(2);
        Window->DMMapView->SetCenter(DEMO_SOUTH_X + DEMO_SIDE / 2, DEMO_WEST_Y + DEMO_SIDE / 2);
        Window->lbOper->setText("готово");
        // The picked rectangle, seen on its way to the window.
        auto original = Window->DMMapView->OnSelectPrint;
        Window->DMMapView->OnSelectPrint = [this, original](TDMMapView* view, Qt::KeyboardModifiers shift,
                                                            const TMinMax& frame) {
            Picked = frame;
            original(view, shift, frame);
        };
        QGuiApplication::clipboard()->clear();
        Ui.Messages.clear();
    }

    void TearDown() override
    {
        Window.reset();
        ReleaseProgramState();
        Switches() = Saved;
        ClearTableFieldCache();
        MapCopy() = TMapCopyParam();
    }

    QToolButton* CopyButton() const { return Window->tbMapCopy; }

    // Two left clicks on the view lay the rectangle (50, 40)-(250, 190).
    void LayRectangle(Qt::KeyboardModifiers finish = Qt::NoModifier)
    {
        ClickAt(Window->DMMapView, QPoint(50, 40));
        ClickAt(Window->DMMapView, QPoint(250, 190), Qt::LeftButton, finish);
    }

    void ExpectPickingEnded()
    {
        EXPECT_FALSE(CopyButton()->isChecked());
        EXPECT_EQ(Window->lbOper->text().toStdString(), "готово");
        EXPECT_EQ(Window->DMMapView->MouseMode(), mmZoomFrame);
    }

    TempDir Work;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    std::optional<TMinMax> Picked;
};

TEST_F(MapCopyWindow, TwoClicksCopyMetafileAndBitmapToTheClipboard)
{
    MapCopy().cbEMF = true;
    MapCopy().cbBMP = true;
    MapCopy().PixelPerInch = 150;
    ClickAt(CopyButton(), QPoint(5, 5));
    EXPECT_TRUE(CopyButton()->isChecked());
    EXPECT_EQ(Window->lbOper->text().toStdString(), "укажите область для копирования");
    EXPECT_EQ(Window->DMMapView->MouseMode(), mmPrintFrame);

    LayRectangle();
    ASSERT_TRUE(Picked.has_value());
    ExpectPickingEnded();
    EXPECT_TRUE(Ui.Messages.empty());

    const MapCopySize size = MapCopyPixels(*Picked, Window->DMMapView->GetScale() * 1000, 150);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const std::string emf = data->data("image/emf").toStdString();
    EXPECT_EQ(data->data("image/x-emf").toStdString(), emf);
    ASSERT_GT(emf.size(), 88u);
    EXPECT_EQ(U32At(emf, 0), 1u);          // header record
    EXPECT_EQ(U32At(emf, 40), 0x464D4520u); // " EMF"
    EXPECT_EQ(U32At(emf, 48), emf.size());
    EXPECT_EQ(int(U32At(emf, 16)), size.Width - 1); // bounds right, bottom
    EXPECT_EQ(int(U32At(emf, 20)), size.Height - 1);

    const QImage image = qvariant_cast<QImage>(data->imageData());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(size.Width, size.Height));
    EXPECT_GT(NonWhitePixels(image), 0) << "the demo map drawn into the copy";
}

TEST_F(MapCopyWindow, NeitherClipboardFormOnlyClearsIt)
{
    MapCopy().cbEMF = false;
    MapCopy().cbBMP = false;
    auto* old = new QMimeData;
    old->setText("прежнее");
    QGuiApplication::clipboard()->setMimeData(old);
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    ASSERT_TRUE(Picked.has_value());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || (!data->hasText() && !data->hasImage()));
}

TEST_F(MapCopyWindow, BitmapFileGetsItsSideFileAndResolution)
{
    MapCopy().CopyType = 1;
    MapCopy().FileFormat = 1;
    MapCopy().PixelPerInch = 300;
    MapCopy().PixelFormat = 2; // 8 bits, the program palette
    MapCopy().FileName = Work.File("copy1.bmp");
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    ASSERT_TRUE(Picked.has_value());
    EXPECT_TRUE(Ui.Messages.empty());

    const std::string bmp = ReadFileBytes(Work.File("copy1.bmp"));
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U16At(bmp, 28), 8); // bits per pixel
    const MapCopySize size = MapCopyPixels(*Picked, Window->DMMapView->GetScale() * 1000, 300);
    EXPECT_EQ(int(U32At(bmp, 18)), size.Width);
    EXPECT_EQ(int(U32At(bmp, 22)), size.Height);
    TMBitmap header;
    header.LoadFromFile(Work.File("copy1.bmp"));
    EXPECT_EQ(header.PixelsPerMetreX(), 11811);
    EXPECT_EQ(header.PixelsPerMetreY(), 11811);
    EXPECT_GT(NonWhitePixels(QImage(QString::fromStdString(Work.File("copy1.bmp")))), 0);

    EXPECT_EQ(ReadFileBytes(Work.File("copy1.lnk")), MapCopyLinkText(*Picked));
}

TEST_F(MapCopyWindow, MetafileFilesOfTheRectangleAndOfTheView)
{
    MapCopy().CopyType = 1;
    MapCopy().FileFormat = 0;
    MapCopy().PixelPerInch = 96;
    MapCopy().FileName = Work.File("plan.emf");
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    ASSERT_TRUE(Picked.has_value());
    const std::string emf = ReadFileBytes(Work.File("plan.emf"));
    ASSERT_GT(emf.size(), 88u);
    EXPECT_EQ(U32At(emf, 40), 0x464D4520u);
    EXPECT_EQ(U32At(emf, 48), emf.size());

    // The plain metafile shows the whole view, whatever the rectangle.
    MapCopy().FileFormat = 2;
    MapCopy().PixelPerInch = 2 * Window->logicalDpiX();
    MapCopy().FileName = Work.File("plan.wmf");
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    const std::string wmf = ReadFileBytes(Work.File("plan.wmf"));
    ASSERT_GT(wmf.size(), 40u);
    EXPECT_EQ(U32At(wmf, 0), 0x9AC6CDD7u); // placeable header
    EXPECT_EQ(U16At(wmf, 10), 800);        // right: the view's 400 pixels twice
    EXPECT_EQ(U16At(wmf, 12), 600);
    EXPECT_EQ(U16At(wmf, 14), MapCopy().PixelPerInch);
    EXPECT_TRUE(Ui.Messages.empty());

    // Too large for 16-bit coordinates: refused with a message, no file.
    MapCopy().PixelPerInch = 100 * Window->logicalDpiX();
    MapCopy().FileName = Work.File("huge.wmf");
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_FALSE(Ui.Messages[0].Text.empty());
    EXPECT_FALSE(FileExists(Work.File("huge.wmf")));
}

// Two habits of the plain-metafile converter are undone in its SVG. It
// frames the picture by the extent of what is drawn, clip or no clip, and
// the canvas cuts every shape to the picture widened by its margin: with the
// map reaching past that margin on every side the SVG spans the widened
// picture, so its view box is narrowed to the picture itself. It writes
// polylines without a fill, which SVG fills black, and every fill half
// transparent. False when the SVG has no size to narrow.
bool FitPlainMetafileSvg(const std::string& svgFile, int width, int height)
{
    QString svg = QString::fromUtf8(ReadFileBytes(svgFile));
    static const QRegularExpression size(R"re(<svg([^>]*?)\swidth="([\d.]+)"\s+height="([\d.]+)")re");
    const QRegularExpressionMatch m = size.match(svg);
    if (!m.hasMatch())
        return false;
    const double margin = WmfCanvas::MARGIN;
    const double sx = m.captured(2).toDouble() / (width + 2 * margin);
    const double sy = m.captured(3).toDouble() / (height + 2 * margin);
    svg.replace(m.capturedStart(), m.capturedLength(),
                QString(R"re(<svg%1 width="%2" height="%3" viewBox="%4 %5 %6 %7" preserveAspectRatio="none")re")
                    .arg(m.captured(1))
                    .arg(width)
                    .arg(height)
                    .arg(margin * sx)
                    .arg(margin * sy)
                    .arg(width * sx)
                    .arg(height * sy));
    svg.replace("<polyline ", R"(<polyline fill="none" )");
    svg.replace("fill-opacity:0.5;", "fill-opacity:1;");
    WriteFileBytes(svgFile, svg.toStdString());
    return true;
}

// The copy's files read by outside programs: the enhanced metafile through
// emf2svg, the plain metafile through libwmf, both SVGs rendered by
// rsvg-convert, match our own drawing of the same rectangle; ImageMagick
// reads the bitmap at every depth and finds the 24- and 32-bit ones equal to
// our drawing.
TEST_F(MapCopyWindow, MetafilesReadByOutsideConvertersMatchOurDrawing)
{
    TMap& map = *Window->Map();
    const double viewScale = Window->DMMapView->GetScale();
    struct Case {
        const char* File;
        int FileFormat;
        int Dpi;
    };
    // The plain metafile at four times the screen's density: the demo
    // reaches past the canvas's margin around the view on every side.
    const Case cases[] = {{"plan.emf", 0, 150}, {"plan.wmf", 2, 4 * Window->logicalDpiX()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        // The plain-metafile converter places and colours bitmaps wrongly
        // (the metafile canvas tests leave them out too): the raster sheets
        // stay hidden for it.
        dynamic_cast<TMapItem&>(*map.Items(0)).SetVisible(c.FileFormat != 2);
        MapCopy().CopyType = 1;
        MapCopy().FileFormat = c.FileFormat;
        MapCopy().PixelPerInch = c.Dpi;
        MapCopy().FileName = Work.File(c.File);
        Picked.reset();
        ClickAt(CopyButton(), QPoint(5, 5));
        LayRectangle();
        ASSERT_TRUE(Picked.has_value());
        ASSERT_TRUE(Ui.Messages.empty());

        // The enhanced metafile shows the rectangle, the plain one the view.
        TMinMax shown = *Picked;
        MapCopySize size = MapCopyPixels(shown, viewScale * 1000, c.Dpi);
        if (c.FileFormat == 2) {
            const auto& v = Window->DMMapView->VisibleFrame();
            shown = TMinMax{v.TopX, v.BottomX, v.RightY, v.LeftY};
            size = {400 * c.Dpi / Window->logicalDpiX(), 300 * c.Dpi / Window->logicalDpiX()};
        }
        MetafilePicture picture;
        picture.LoadFromFile(Work.File(c.File));
        EXPECT_NEAR(picture.Width(), size.Width * 96.0 / c.Dpi, 1);
        EXPECT_NEAR(picture.Height(), size.Height * 96.0 / c.Dpi, 1);

        std::string error;
        const std::string svg = Work.File(std::string(c.File) + ".svg");
        if (c.FileFormat == 0)
            ASSERT_TRUE(RunProgram("emf2svg-conv", {"-i", Work.File(c.File), "-o", svg}, error)) << error;
        else {
            ASSERT_TRUE(RunProgram("wmf2svg", {"--inline", "-o", svg, Work.File(c.File)}, error)) << error;
            ASSERT_TRUE(FitPlainMetafileSvg(svg, size.Width, size.Height));
        }
        const QImage converted = RenderSvg(svg, size.Width, size.Height, error, c.FileFormat == 2);
        ASSERT_FALSE(converted.isNull()) << error;

        const QImage own = RenderMapCopyImage(map, shown, size.Width, size.Height, viewScale, c.Dpi, DRAW_ALWAYS,
                                              Files->Palette, true);
        const long long pixels = static_cast<long long>(size.Width) * size.Height;
        const long long same = DifferingPixels(converted, own, 25, Work.Path(), error);
        ASSERT_GE(same, 0) << error;
        // Edges antialiased by the SVG renderer, text from other fonts.
        EXPECT_LE(same, pixels * 4 / 100);
        // The map fills the picture: a blank one would differ far more.
        QImage blank(own.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_GT(DifferingPixels(own, blank, 25, Work.Path(), error), pixels / 4);
    }
}

TEST_F(MapCopyWindow, BitmapFilesReadByImageMagickAtEveryDepth)
{
    TMap& map = *Window->Map();
    MapCopy().CopyType = 1;
    MapCopy().FileFormat = 1;
    MapCopy().PixelPerInch = 300;
    MapCopy().FileName = Work.File("picked.bmp");
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    ASSERT_TRUE(Picked.has_value());
    // The rectangle picked on the view, copied again at every depth.
    const MapCopySize size = MapCopyPixels(*Picked, Window->DMMapView->GetScale() * 1000, 300);
    const std::string expected = std::to_string(size.Width) + " " + std::to_string(size.Height) + " 11811 11811";
    const QImage own = RenderMapCopyImage(map, *Picked, size.Width, size.Height, Window->DMMapView->GetScale(), 300,
                                          DRAW_TO_PRINTER | DRAW_ALWAYS, Files->Palette, true);
    const std::string ownFile = Work.File("own.png");
    ASSERT_TRUE(own.save(QString::fromStdString(ownFile)));
    for (int format = 0; format <= 6; ++format) {
        SCOPED_TRACE(format);
        const std::string file = Work.File("depth" + std::to_string(format) + ".bmp");
        MapCopy().PixelFormat = format;
        MapCopy().FileName = file;
        MapCopyContext context;
        context.ViewScale = Window->DMMapView->GetScale();
        context.PaletteFile = Files->Palette;
        CopyMap(map, *Picked, MapCopy(), context);
        EXPECT_EQ(IdentifyBitmap(file), expected);
        if (IndexToPixelFormat(format) >= 24) {
            std::string error;
            EXPECT_EQ(DifferingFiles(file, ownFile, 0, error), 0) << error;
        }
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(MapCopyWindow, FailuresAreReportedAndLeaveNoPicture)
{
    // A bitmap that cannot be held: an error, never an empty picture.
    MapCopy().cbEMF = false;
    MapCopy().cbBMP = true;
    MapCopy().ScaleCurrent = false;
    MapCopy().Scale = 1;
    MapCopy().PixelPerInch = 20000;
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    ASSERT_TRUE(Picked.has_value());
    EXPECT_EQ(Ui.Messages.size(), 1u);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || !data->hasImage());
    ExpectPickingEnded();

    // A file in a folder that does not exist.
    Ui.Messages.clear();
    MapCopy() = TMapCopyParam();
    MapCopy().CopyType = 1;
    MapCopy().FileFormat = 1;
    MapCopy().PixelPerInch = 72;
    MapCopy().FileName = Work.File("missing/copy.bmp");
    ClickAt(CopyButton(), QPoint(5, 5));
    LayRectangle();
    EXPECT_EQ(Ui.Messages.size(), 1u);
    EXPECT_FALSE(FileExists(Work.File("missing/copy.lnk")));
}

TEST_F(MapCopyWindow, EscapeEndsThePickingWithoutCopy)
{
    MapCopy().CopyType = 1;
    MapCopy().FileName = Work.File("never.emf");
    ClickAt(CopyButton(), QPoint(5, 5));
    int key = vkEscape;
    Window->FormKeyDown(key, Qt::NoModifier);
    ExpectPickingEnded();
    // The next frame zooms the view instead of copying.
    const double scale = Window->DMMapView->GetScale();
    LayRectangle();
    EXPECT_FALSE(Picked.has_value());
    EXPECT_FALSE(FileExists(Work.File("never.emf")));
    EXPECT_NE(Window->DMMapView->GetScale(), scale);
}

TEST_F(MapCopyWindow, ShiftOpensTheSettingsBeforeCopying)
{
    MapCopy().CopyType = 1;
    MapCopy().FileFormat = 0;
    MapCopy().PixelPerInch = 72;
    MapCopy().FileName = Work.File("shift.emf");

    // Cancelled: nothing copied, the picking ended all the same.
    ClickAt(CopyButton(), QPoint(5, 5));
    WhenModal<TfmMapCopy>([](TfmMapCopy& d) { d.btCancel()->click(); });
    LayRectangle(Qt::ShiftModifier);
    ASSERT_TRUE(Picked.has_value());
    ExpectPickingEnded();
    EXPECT_FALSE(FileExists(Work.File("shift.emf")));
    EXPECT_TRUE(Window->DMMapView->AutoRedraw());

    // Confirmed with a bitmap file chosen: that is what is written.
    Picked.reset();
    ClickAt(CopyButton(), QPoint(5, 5));
    const std::string bmp = Work.File("shift.bmp");
    WhenModal<TfmMapCopy>([bmp](TfmMapCopy& d) {
        d.fneMapCopyFile()->SetFileName(QString::fromStdString(bmp));
        d.btOk()->click();
    });
    LayRectangle(Qt::ShiftModifier);
    ASSERT_TRUE(Picked.has_value());
    EXPECT_EQ(MapCopy().FileFormat, 1);
    EXPECT_TRUE(FileExists(bmp));
    EXPECT_TRUE(FileExists(Work.File("shift.lnk")));
    EXPECT_FALSE(FileExists(Work.File("shift.emf")));
    EXPECT_TRUE(Window->DMMapView->AutoRedraw());
}

TEST_F(MapCopyWindow, RightClickOpensOnlyTheSettings)
{
    bool shown = false;
    WhenModal<TfmMapCopy>([&shown](TfmMapCopy& d) {
        shown = true;
        d.cbxMapCopyDPI()->setEditText("450");
        d.btOk()->click();
    });
    ClickAt(CopyButton(), QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(MapCopy().PixelPerInch, 450);
    EXPECT_NE(ReadFileBytes(Work.File("vorlan.ini")).find("PixelPerInch=450"), std::string::npos)
        << "the section written when confirmed";
    EXPECT_FALSE(CopyButton()->isChecked());
    EXPECT_EQ(Window->lbOper->text().toStdString(), "готово");
    EXPECT_NE(Window->DMMapView->MouseMode(), mmPrintFrame);
}

// The settings dialog alone.
class MapCopyDialog : public ::testing::Test {
protected:
    void SetUp() override { MapCopy() = TMapCopyParam(); }
    void TearDown() override { MapCopy() = TMapCopyParam(); }
    RecordingUi Ui;
};

TEST_F(MapCopyDialog, ShowsAndStoresTheSettings)
{
    MapCopy().ScaleCurrent = false;
    MapCopy().Scale = 25000;
    MapCopy().PixelFormat = 3;
    MapCopy().CopyType = 1;
    MapCopy().FileName = "plan.bmp";
    TfmMapCopy d(1234.5);
    EXPECT_EQ(d.cbxMapCopyDPI()->currentText().toStdString(), "300");
    EXPECT_EQ(d.cbxMapCopyScale()->currentText().toStdString(), "25000.00");
    EXPECT_FALSE(d.cbCurrentScale()->isChecked());
    EXPECT_TRUE(d.PixelFormatButton(3)->isChecked());
    EXPECT_EQ(d.pcCopyType()->currentWidget(), d.tsFile());
    EXPECT_EQ(d.FormatIndex(), 1) << "set from the name";

    // Ticking "текущий" writes the view's scale; typing a scale unticks it.
    d.cbCurrentScale()->setChecked(true);
    EXPECT_EQ(d.cbxMapCopyScale()->currentText().toStdString(), "1234.50");
    d.cbxMapCopyScale()->setEditText("500");
    EXPECT_FALSE(d.cbCurrentScale()->isChecked());

    d.pcCopyType()->setCurrentWidget(d.tsClipboard());
    d.cbClipBMP()->setChecked(true);
    d.cbClipEMF()->setChecked(false);
    d.PixelFormatButton(0)->setChecked(true);
    d.btOkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const TMapCopyParam& p = MapCopy();
    EXPECT_EQ(p.Scale, 500);
    EXPECT_FALSE(p.ScaleCurrent);
    EXPECT_EQ(p.PixelFormat, 0);
    EXPECT_EQ(p.CopyType, 0);
    EXPECT_TRUE(p.cbBMP);
    EXPECT_FALSE(p.cbEMF);
    EXPECT_EQ(p.FileFormat, 1);
    EXPECT_EQ(p.FileName, "plan.bmp");
}

TEST_F(MapCopyDialog, FileNameAndFormatFollowEachOther)
{
    struct Case {
        int startFormat;
        const char* typed;
        int format;
    };
    // Exact lower-case extensions only.
    for (const Case& c : {Case{0, "a.bmp", 1}, Case{1, "a.emf", 0}, Case{0, "PLAN.BMP", 0}, Case{1, "x.EMF", 1},
                          Case{1, "x.png", 1}, Case{0, "noext", 0}}) {
        MapCopy().FileFormat = c.startFormat;
        MapCopy().FileName = "start.txt";
        TfmMapCopy d(1000);
        d.fneMapCopyFile()->Edit()->setText(c.typed);
        EXPECT_EQ(d.FormatIndex(), c.format) << c.typed;
        EXPECT_EQ(d.fneMapCopyFile()->FileName().toStdString(), c.typed) << "typing keeps the name";
    }

    TfmMapCopy d(1000);
    d.fneMapCopyFile()->SetFileName("/data/v1.2/plan.emf");
    d.FormatButton(1)->setChecked(true);
    EXPECT_EQ(d.fneMapCopyFile()->FileName().toStdString(), "/data/v1.2/plan.bmp");
    d.FormatButton(0)->setChecked(true);
    EXPECT_EQ(d.fneMapCopyFile()->FileName().toStdString(), "/data/v1.2/plan.emf");
    EXPECT_EQ(d.fneMapCopyFile()->Dialog().FilterIndex, 2);
    EXPECT_EQ(d.fneMapCopyFile()->Dialog().DefaultExt.toStdString(), "emf");
    EXPECT_TRUE(d.fneMapCopyFile()->Dialog().OverwritePrompt);
}

TEST_F(MapCopyDialog, UnreadableNumberKeepsTheDialogOpenOnItsField)
{
    struct Case {
        const char* dpi;
        const char* scale;
        bool dpiFocused;
    };
    for (const Case& c : {Case{"3x0", "2000", true}, Case{"300", "1:2000", false}}) {
        MapCopy() = TMapCopyParam();
        Ui.Messages.clear();
        TfmMapCopy d(1000);
        d.show();
        d.cbxMapCopyDPI()->setEditText(c.dpi);
        d.cbxMapCopyScale()->setEditText(c.scale);
        d.btOkClick();
        EXPECT_TRUE(d.isVisible()) << c.dpi << " " << c.scale;
        EXPECT_EQ(Ui.Messages.size(), 1u);
        QWidget* field = c.dpiFocused ? d.cbxMapCopyDPI() : d.cbxMapCopyScale();
        QWidget* focused = d.focusWidget();
        EXPECT_TRUE(focused && (focused == field || field->isAncestorOf(focused))) << c.dpi;
        EXPECT_EQ(MapCopy().PixelPerInch, 300);
        EXPECT_TRUE(MapCopy().ScaleCurrent);
    }
}

} // namespace
