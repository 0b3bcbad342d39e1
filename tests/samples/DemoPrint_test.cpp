// The program started on the demo and its map printed as the user prints
// it: the print dialog over the main window, one page and then a free sheet
// to the PDF printer. The PDF is read back with poppler-utils: page count,
// title and paper, and the page rendered at 150 dpi against our own render
// of the same map rectangle.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/printing/MapPrintSettings.h"
#include "app/printing/PrintLayout.h"
#include "app/printing/TPrintMap.h"
#include "app/shell/ProgramMain.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFiles.h"
#include "foundation/drawing/Palette.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/files/ProgramFolder.h"
#include "platform/printing/Printer.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Shared by the PDF rasteriser and our own render, so that both images have the same pixel grid:
// A4 comes to about 1240 by 1754 pixels.
constexpr int CHECK_DPI = 150;

// pdfinfo's fields of a file ("Pages", "Title", "Page size", ...).
std::map<QString, QString> PdfInfo(const QString& file)
{
    QProcess p;
    p.start("pdfinfo", {file});
    std::map<QString, QString> info;
    // The wait also fails when the tool cannot be started. The caller then gets an empty map,
    // whose fields read as empty strings and fail the comparisons too.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo could not read " << file.toStdString() << " (poppler-utils is a test package)";
        return info;
    }
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const int colon = line.indexOf(':');
        // Only the first colon splits the line, so a value with colons of its own, such as a time,
        // stays whole. "Pages:   1" gives the key "Pages" and the value "1"; a blank line has no
        // colon and is skipped.
        if (colon > 0)
            info[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    return info;
}

// Rasterises the first page to a PNG and loads it. With -singlefile the tool adds no page number,
// so the file is exactly the prefix plus ".png". Any failure, an unreadable PNG included, gives a
// null image, which the caller must check before reading pixels.
QImage PdfPage(const QString& file, const QString& prefix)
{
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(CHECK_DPI), "-png", "-singlefile", file, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed on " << file.toStdString();
        return {};
    }
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// Share of the pixels of the rectangle that agree within a tolerance: the
// PDF is rasterised with smoothed edges, our render without.
double Matching(const QImage& a, const QImage& b, const QRect& area)
{
    // All three channels must be within the tolerance: 200 against 145 agrees, 200 against 130
    // does not, and one such channel makes the whole pixel differ.
    constexpr int CHANNEL_TOLERANCE = 60;
    int compared = 0, equal = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The area must lie inside both images, as pixel() does not accept positions outside.
            // The caller ensures this by making its render the size of the PDF page.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            ++compared;
            equal += std::abs(qRed(p) - qRed(q)) <= CHANNEL_TOLERANCE &&
                     std::abs(qGreen(p) - qGreen(q)) <= CHANNEL_TOLERANCE &&
                     std::abs(qBlue(p) - qBlue(q)) <= CHANNEL_TOLERANCE;
        }
    // An empty area gives 0 and so fails the threshold instead of dividing by zero.
    return compared ? double(equal) / compared : 0;
}

// Returns 0 or 1 so that the results can be summed. Grey here is Qt's weighted mean, so a strong
// colour may count as dark: pure red gives 87, pure green 127.
int Dark(QRgb p)
{
    return qGray(p) < 100;
}

class DemoPrint : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the saved copies are still there to put
    // back. The hook is removed because it refers to locals of the test that no longer exist.
    ~DemoPrint() override
    {
        Switches() = Saved;
        PrintSettings() = SavedPrint;
        SetPrintFileHook(nullptr);
        ClearTableFieldCache();
    }

    // Starts the program on the demo and calls drive from inside its message loop, once the map is
    // known to be open; when drive returns, the loop is over and the program ends. The scripted
    // log-on is a local, so it lives for the whole run.
    void RunOnDemo(const std::function<void(TMapWindow&)>& drive)
    {
        SetProgramFileName(Dir.File("vorlan"));
        WriteDemoSettings(Files, Dir.File("vorlan.ini"));
        ScriptedLogOn dialog({{DEMO_LOGIN, DEMO_PASSWORD}});
        ProgramSteps steps;
        steps.ServerName = "vorlan-demo-print-test-" + std::to_string(QCoreApplication::applicationPid());
        steps.MessageLoop = [&](TMapWindow& window) {
            window.resize(900, 700);
            window.show();
            window.FormActivate();
            ASSERT_NE(window.Map(), nullptr);
            drive(window);
        };
        RunProgram(steps);
        ReleaseProgramState();
        StyleFiles().Clear();
        // Looked at only after the release, so a message reported while the program shuts down
        // fails the test as well.
        for (const RecordingUi::Message& m : Ui.Messages)
            ADD_FAILURE() << m.Text;
    }

    // Our render of the one-page print at the check density: the map of
    // MapFrame into MapRect and the frame, on white A4.
    static QImage OwnRender(TMap& map, const MapPrintSettings& s, QSize page)
    {
        QImage image(page, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Brings the print's device units to the check density. With a DpiX of 600, k is 0.25 and
        // an edge at 240 falls on pixel 60.
        const double k = double(CHECK_DPI) / s.DpiX;
        const TRect r{int(std::lround(s.MapRect.Left * k)), int(std::lround(s.MapRect.Top * k)),
                      int(std::lround(s.MapRect.Right * k)), int(std::lround(s.MapRect.Bottom * k))};
        QPainter painter(&image);
        {
            // The canvas has a scope of its own so that it is gone before the painter it draws
            // through.
            QtCanvas canvas(painter);
            // Keeps the map's drawing within its rectangle; the margins stay white as on the
            // printed page.
            canvas.IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
            TMapDrawParams params{.DC = &canvas,
                                  .Frame = s.MapFrame,
                                  .x1 = r.Left,
                                  .y1 = r.Top,
                                  .x2 = r.Right,
                                  .y2 = r.Bottom,
                                  .ViewScale = s.Scale,
                                  .PixelsPerInchX = CHECK_DPI,
                                  .PixelsPerInchY = CHECK_DPI,
                                  .DrawFlags = 3,
                                  .Pass = -1};
            map.Draw(params);
        }
        return image;
    }

    // The order matters: Files is initialised from Dir, and the two saved copies are taken at
    // construction, before the test changes the global settings.
    TempDir Dir;
    DemoFiles Files = WriteDemoMap(Dir.Path());
    MapSwitches Saved = Switches();
    MapPrintSettings SavedPrint = PrintSettings();
    RecordingUi Ui;
};

} // namespace

// The three uses of the dialog share one run of the program, so the later ones start from the
// settings and the view position the earlier ones left.
TEST_F(DemoPrint, OnePageAndAFreeSheetToPdf)
{
    RunOnDemo([&](TMapWindow& window) {
        const QString pageFile = QString::fromStdString(Dir.File("page.pdf"));
        // The hook holds this by reference, so assigning a new name further down redirects the
        // next print without installing another hook.
        QString answer = pageFile;
        int asked = 0;
        SetPrintFileHook([&](const std::string& printer, const std::string&) {
            ++asked;
            EXPECT_EQ(printer, "PDF");
            return std::optional<std::string>(answer.toStdString());
        });
        MapPrintSettings& s = PrintSettings();
        s.NamePrint = "PDF";
        s.PrintOptions = 0;
        s.fViewRamk = true;
        s.WidthRamk = 0.5;
        s.Copies = 1;
        s.Scale = 1000;
        s.Left = s.Right = 10;
        s.Top = s.Bottom = 15;
        TDMMapView& view = *window.DMMapView;
        const double startX = view.GetCenterX(), startY = view.GetCenterY();

        // Cancel leaves the main view where it was; the close box does nothing.
        WhenModal<TPrintMap>([&](TPrintMap& d) {
            EXPECT_EQ(d.cbListPrint->currentText(), "PDF");
            EXPECT_TRUE(d.lbError->text().isEmpty());
            EXPECT_EQ(d.lbPLW->text(), "210");
            EXPECT_EQ(d.lbPLH->text(), "297");
            d.close();
            EXPECT_TRUE(d.isVisible());
            // Scrolling before Cancel gives the check its meaning: the preview has moved, yet the
            // main view must not follow.
            d.sbScrRightClick(50);
            d.btCancel->click();
        });
        // The script is set up before the command, since the trigger returns only after the dialog
        // has ended.
        window.acPrint->trigger();
        EXPECT_EQ(view.GetCenterX(), startX);
        EXPECT_EQ(view.GetCenterY(), startY);
        EXPECT_EQ(asked, 0);

        // One page, moved 50 preview pixels to the right: the print recentres
        // the main view there.
        double printedY = 0;
        WhenModal<TPrintMap>([&](TPrintMap& d) {
            d.cbScale->setEditText("1000");
            // Setting the text is followed by the handler called directly, in place of the user's
            // change of the scale.
            d.cbScaleChange();
            d.sbScrRightClick(50);
            // Noted before the print button ends the dialog, to be compared with the main view
            // afterwards.
            printedY = d.CenterY;
            d.btPrint->click();
        });
        // The label's text must be the same after the print as before it.
        const QString oper = window.lbOper->text();
        window.acPrint->trigger();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(window.lbOper->text(), oper);
        // The map's Y runs across the screen, so scrolling to the right raises CenterY.
        EXPECT_GT(printedY, startY);
        EXPECT_DOUBLE_EQ(view.GetCenterY(), printedY);

        auto info = PdfInfo(pageFile);
        EXPECT_EQ(info["Pages"], "1");
        EXPECT_EQ(info["Title"], QString::fromStdString("Фрагмент карты " + window.Map()->Name()));
        EXPECT_TRUE(info["Page size"].contains("(A4)")) << info["Page size"].toStdString();

        const QImage pdf = PdfPage(pageFile, QString::fromStdString(Dir.File("page")));
        ASSERT_FALSE(pdf.isNull());
        const QImage own = OwnRender(*window.Map(), s, pdf.size());
        const double k = double(CHECK_DPI) / s.DpiX;
        // Four pixels are taken off each side so that the frame and its smoothed edges stay out of
        // the comparison.
        const QRect inside(QPoint(int(s.MapRect.Left * k) + 4, int(s.MapRect.Top * k) + 4),
                           QPoint(int(s.MapRect.Right * k) - 4, int(s.MapRect.Bottom * k) - 4));
        EXPECT_GT(Matching(pdf, own, inside), 0.97);
        // The map is there (not a blank page) and the frame lies on MapRect.
        int darkInside = 0;
        // Two blank images would match completely, so dark pixels are counted too. Stepping by
        // three both ways samples about one pixel in nine.
        for (int y = inside.top(); y <= inside.bottom(); y += 3)
            for (int x = inside.left(); x <= inside.right(); x += 3)
                darkInside += Dark(pdf.pixel(x, y));
        EXPECT_GT(darkInside, 100);
        const int midY = (inside.top() + inside.bottom()) / 2, midX = (inside.left() + inside.right()) / 2;
        // The frame is probed at the middle of three sides. The right edge is taken one pixel in,
        // and the probe six pixels outside the left edge must be light, which shows a line there
        // and not a dark margin.
        EXPECT_TRUE(Dark(pdf.pixel(int(std::lround(s.MapRect.Left * k)), midY)));
        EXPECT_TRUE(Dark(pdf.pixel(int(std::lround(s.MapRect.Right * k)) - 1, midY)));
        EXPECT_TRUE(Dark(pdf.pixel(midX, int(std::lround(s.MapRect.Top * k)))));
        EXPECT_FALSE(Dark(pdf.pixel(int(std::lround(s.MapRect.Left * k)) - 6, midY)));

        // A free sheet of two pages across: one file asked for, one file a page.
        answer = QString::fromStdString(Dir.File("sheet.pdf"));
        WhenModal<TPrintMap>([&](TPrintMap& d) {
            d.rbMLFree->click();
            d.edMapLW->setValue(300);
            // The exit handler is called by hand, since setting the value does not move the focus
            // out of the field.
            d.edMapLWExit();
            d.edMapLH->setValue(200);
            d.edMapLHExit();
            d.btPrint->click();
        });
        window.acPrint->trigger();
        // Only one more question for the whole sheet, although it makes two files.
        EXPECT_EQ(asked, 2);
        // The answered name serves only as a pattern: sheet.pdf becomes sheet-1-1.pdf and
        // sheet-1-2.pdf, the last number counting across. The missing 1-3 and 2-1 below confirm
        // one row of two pages.
        EXPECT_FALSE(QFile::exists(answer));
        for (const char* name : {"sheet-1-1.pdf", "sheet-1-2.pdf"}) {
            SCOPED_TRACE(name);
            const QString file = QString::fromStdString(Dir.File(name));
            ASSERT_TRUE(QFile::exists(file));
            info = PdfInfo(file);
            EXPECT_EQ(info["Pages"], "1");
            // The space at the end requires the title to go on after the map's name, unlike the
            // one-page title, which ends there.
            EXPECT_TRUE(info["Title"].startsWith(QString::fromStdString("Фрагмент карты " + window.Map()->Name() + " ")));
        }
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir.File("sheet-1-3.pdf"))));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir.File("sheet-2-1.pdf"))));
    });
}
