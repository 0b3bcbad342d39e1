// The map export into bitmap files on the generated survey map of
// bench/draw (2 * 10^5 contours and 10^5 lines over 10 x 10 km, the same
// seed and styles): an A0 sheet at 1:10 000 exported as one 24-bit fragment
// at 300 and 600 dpi, drawn band by band straight into the file (seconds,
// MB/s of file written, peak resident memory), beside the floor of the
// plain way: the 300 dpi frame drawn into one QImage and saved by Qt.
// The 600 dpi export (19866 x 28087 pixels, a 1.7 GB file) must peak below
// 1 GiB. Each band draws every object of the fragment's frame (the layers
// cull by the frame, the canvas clips to the band), so the export's time
// grows with the number of bands. Figures mean something only from a
// release build without the sanitizer.
//
// The metafile backends: the 1920 x 1080 view of the whole map (the first
// view of bench/draw) copied as the map copy writes it at 300 dpi, 6000 x
// 3375 pixels: the enhanced metafile of that rectangle and the plain
// metafile of the view (records, MB, records and MB per second), beside the
// floor of the same view drawn into one QImage of that size.

#include "app/printing/CopyMap.h"
#include "app/printing/MapPrintSettings.h"
#include "app/printing/PrintToBitmaps.h"
#include "bench/GeneratedMap.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/files/FileStream.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace generated_map;


constexpr double SCALE = 10000;
constexpr double A0_WIDTH = 841;
constexpr double A0_HEIGHT = 1189;
constexpr double GIB = 1024.0 * 1024 * 1024;

double PeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

constexpr int VIEW_WIDTH = 1920;
constexpr int VIEW_HEIGHT = 1080;
constexpr int SCREEN_DPI = 96;
constexpr int COPY_DPI = 300;

uint32_t U32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

std::string FileBytes(const std::string& name)
{
    FileStream file(name, FileMode::OpenRead);
    return file.ReadBytes(size_t(file.Size()));
}

// Records of a metafile file: the enhanced one counts them in its header;
// the plain one is walked (after the placeable header, each record starts
// with its size in 16-bit words).
double MetafileRecords(const std::string& bytes, bool plain)
{
    if (!plain)
        return bytes.size() >= 56 ? U32(bytes, 52) : 0;
    constexpr size_t PLACEABLE = 22;
    constexpr size_t HEADER = 18;
    double records = 1; // the header record
    for (size_t at = PLACEABLE + HEADER; at + 6 <= bytes.size();) {
        const uint32_t words = U32(bytes, at);
        if (words < 3)
            break;
        ++records;
        at += size_t(words) * 2;
    }
    return records;
}

MapPrintSettings A0Sheet()
{
    MapPrintSettings p;
    p.Scale = SCALE;
    p.SetOption(poFreePage, true);
    p.SizeFX = A0_WIDTH;
    p.SizeFY = A0_HEIGHT;
    p.fViewRamk = true;
    p.WidthRamk = 0.5;
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-map-output").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto start = std::chrono::steady_clock::now();
    // The stores are built in a child process, so that the peak memory
    // measured here is the export's and not the build's.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        BuildStores(folder);
        std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("the stores could not be built\n");
        return 1;
    }
    std::printf("stores: %d contours, %d lines built in %.1f s\n", CONTOURS, LINES, Seconds(start));

    TMap map;
    map.SetStyleFile(Styles());
    auto poly = std::make_unique<TCADPolyLayer>(&map);
    poly->SetFileName(folder + "/contours.&qz");
    map.Add(std::move(poly));
    auto line = std::make_unique<TCADLineLayer>(&map);
    line->SetFileName(folder + "/lines.&qz");
    map.Add(std::move(line));

    const MapPrintSettings print = A0Sheet();
    const double cx = (X0 + SPAN / 2) / 100;
    const double cy = (Y0 + SPAN / 2) / 100;
    std::printf("peak before the exports: %.0f MB\n", PeakBytes() / 1e6);

    int failures = 0;
    double export300 = 0;
    for (int dpi : {300, 600}) {
        RasterExportSettings raster;
        raster.RastrDpi = dpi;
        raster.RastrWidth = A0_WIDTH;
        raster.RastrHeight = A0_HEIGHT;
        raster.RastrFolder = folder;
        raster.RastrFileName = "a0-" + std::to_string(dpi);
        const BitmapLayout layout = LayoutBitmapFragments(print, raster, cx, cy);
        start = std::chrono::steady_clock::now();
        WriteBitmapFragments(map, print, raster, layout, 0, "", true);
        const double seconds = Seconds(start);
        const std::string file = BitmapFragmentFileName(raster, 1, 1);
        const double bytes = double(std::filesystem::file_size(file));
        const double peak = PeakBytes();
        if (dpi == 300)
            export300 = seconds;
        std::printf("A0 at %d dpi, %d x %d, one 24-bit fragment in bands: %.2f s, %.0f MB/s, peak %.0f MB\n", dpi,
                    layout.FragmentWidth, layout.FragmentHeight, seconds, bytes / 1e6 / seconds, peak / 1e6);
        if (dpi == 600 && peak >= GIB) {
            std::printf("FAIL: the 600 dpi export peaked at %.2f GiB\n", peak / GIB);
            ++failures;
        }
        std::filesystem::remove(file);
    }

    // The floor: the same 300 dpi frame into one QImage, saved by Qt.
    {
        RasterExportSettings raster;
        raster.RastrDpi = 300;
        raster.RastrWidth = A0_WIDTH;
        raster.RastrHeight = A0_HEIGHT;
        const BitmapLayout layout = LayoutBitmapFragments(print, raster, cx, cy);
        const BitmapFragment& f = layout.Fragments.front();
        start = std::chrono::steady_clock::now();
        QImage image(layout.FragmentWidth, layout.FragmentHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QtCanvas canvas(painter);
            canvas.IntersectClipRect(f.Area.Left, f.Area.Top, f.Area.Right, f.Area.Bottom);
            TMapDrawParams params;
            params.DC = &canvas;
            params.Frame = f.Strip;
            params.x1 = f.Area.Left;
            params.y1 = f.Area.Top;
            params.x2 = f.Area.Right;
            params.y2 = f.Area.Bottom;
            params.ViewScale = SCALE;
            params.PixelsPerInchX = 300;
            params.PixelsPerInchY = 300;
            params.DrawFlags = DRAW_TO_PRINTER | DRAW_ALWAYS;
            map.Draw(params);
        }
        const std::string file = folder + "/qt-300.bmp";
        image.save(QString::fromStdString(file), "BMP");
        const double seconds = Seconds(start);
        const double bytes = double(std::filesystem::file_size(file));
        std::printf("floor: the 300 dpi frame into one QImage saved by Qt: %.2f s, %.0f MB/s, peak %.0f MB; "
                    "export / floor %.2f\n",
                    seconds, bytes / 1e6 / seconds, PeakBytes() / 1e6, export300 / seconds);
    }
    // The metafiles of the view, written as the map copy writes them.
    const double viewScale = SPAN / 100 / (VIEW_HEIGHT * 25.4 / SCREEN_DPI / 1000); // denominator
    const double viewHeight = VIEW_HEIGHT * 25.4 / SCREEN_DPI * viewScale / 1000;   // metres
    const double viewWidth = VIEW_WIDTH * 25.4 / SCREEN_DPI * viewScale / 1000;
    const TMinMax view{cx + viewHeight / 2, cx - viewHeight / 2, cy + viewWidth / 2, cy - viewWidth / 2};
    const MapCopySize copySize = MapCopyPixels(view, viewScale, COPY_DPI);
    MapCopyContext context;
    context.ViewScale = viewScale / 1000;
    context.VisibleFrame = TRectDouble{view.MaxX, view.MinX, view.MaxY, view.MinY};
    context.ViewWidth = VIEW_WIDTH;
    context.ViewHeight = VIEW_HEIGHT;
    context.ScreenDpi = SCREEN_DPI;
    double metafileSeconds[2] = {0, 0};
    for (int plain = 0; plain <= 1; ++plain) {
        TMapCopyParam copy;
        copy.CopyType = 1;
        copy.FileFormat = plain ? 2 : 0;
        copy.PixelPerInch = COPY_DPI;
        copy.ScaleCurrent = true;
        copy.FileName = folder + (plain ? "/view.wmf" : "/view.emf");
        start = std::chrono::steady_clock::now();
        try {
            CopyMap(map, view, copy, context);
        } catch (const std::exception& e) {
            std::printf("FAIL: the %s could not be written: %s\n", plain ? "WMF" : "EMF", e.what());
            ++failures;
            continue;
        }
        const double seconds = Seconds(start);
        metafileSeconds[plain] = seconds;
        const std::string bytes = FileBytes(copy.FileName);
        const double records = MetafileRecords(bytes, plain != 0);
        std::printf("%s of the 1920 x 1080 view at %d dpi (%d x %d): %.0f records, %.1f MB in %.2f s: "
                    "%.0f records/s, %.0f MB/s\n",
                    plain ? "WMF" : "EMF", COPY_DPI, copySize.Width, copySize.Height, records,
                    double(bytes.size()) / 1e6, seconds, records / seconds, double(bytes.size()) / 1e6 / seconds);
        std::filesystem::remove(copy.FileName);
    }
    {
        start = std::chrono::steady_clock::now();
        QImage image(copySize.Width, copySize.Height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QtCanvas canvas(painter);
            canvas.IntersectClipRect(0, 0, copySize.Width, copySize.Height);
            TMapDrawParams params;
            params.DC = &canvas;
            params.Frame = context.VisibleFrame;
            params.x2 = copySize.Width;
            params.y2 = copySize.Height;
            params.ViewScale = viewScale;
            params.PixelsPerInchX = COPY_DPI;
            params.PixelsPerInchY = COPY_DPI;
            params.DrawFlags = DRAW_ALWAYS;
            map.Draw(params);
        }
        const double seconds = Seconds(start);
        std::printf("floor: the same view drawn into one %d x %d QImage: %.2f s; EMF / floor %.2f, WMF / floor "
                    "%.2f\n",
                    copySize.Width, copySize.Height, seconds, metafileSeconds[0] / seconds,
                    metafileSeconds[1] / seconds);
    }

    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
