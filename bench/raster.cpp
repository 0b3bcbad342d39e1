// Drawing a raster catalogue of 20 x 20 plan sheets (5 x 5 packed tiles of
// 256 pixels each, a 320-pixel large and an 80-pixel small overview per
// sheet) through the raster layer into a 1920 x 1080 picture, at three
// scales: the whole catalogue (every sheet shows its small overview), about
// 70 sheets (large overviews) and a few sheets at one tile pixel a screen
// pixel (tiles). Each scale is drawn cold (the block, file and handle caches
// emptied before every frame; the operating system's page cache stays warm)
// and warm (the blocks already held): milliseconds per frame and images
// decoded per second (each image drawn is unpacked and decoded every frame;
// the caches hold the stored bytes only).

#include "foundation/cache/TBlockRastrList.h"
#include "foundation/cache/TFileCacheSystem.h"
#include "foundation/cache/TFileHandleList.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/canvas/QtCanvas.h"
#include "samples/RasterSheetGenerator.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int SHEETS_PER_SIDE = 20;
constexpr int TILE_PIXELS = 256;
// Both overviews as the generator makes them.
constexpr int LARGE_PIXELS = TILE_PIXELS * 5 / 4;
constexpr int SMALL_PIXELS = TILE_PIXELS * 5 / 16;
constexpr double TOP_X = 10000;
constexpr double LEFT_Y = 0;
// Sheet side in map units at the catalogue's defaults (tile 0.1 m of paper
// x 5 tiles x 1:500).
constexpr double SHEET_SIDE = 250;
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int DPI = 96;
constexpr int ROUNDS = 5;

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct View {
    const char* Name;
    // Sheet side on screen, pixels.
    double SheetPixels;
    TRectDouble Frame;
    double Scale;
    // Images the draw decodes: overviews or tiles meeting the view.
    int Images = 0;
};

// The view centred on the catalogue in which a sheet is sheetPixels wide.
View ViewAt(const char* name, double sheetPixels)
{
    double unitsPerPixel = SHEET_SIDE / sheetPixels;
    double height = HEIGHT * unitsPerPixel;
    double width = WIDTH * unitsPerPixel;
    double cx = TOP_X - SHEETS_PER_SIDE * SHEET_SIDE / 2;
    double cy = LEFT_Y + SHEETS_PER_SIDE * SHEET_SIDE / 2;
    View view{name, sheetPixels, TRectDouble{cx + height / 2, cx - height / 2, cy + width / 2, cy - width / 2},
              unitsPerPixel * 1000 / (25.4 / DPI)};
    // Count what the sheet draw reads: one overview a sheet meeting the view
    // at the overview scales, every tile meeting it at the tile scale.
    bool tiles = sheetPixels > LARGE_PIXELS;
    double step = tiles ? SHEET_SIDE / 5 : SHEET_SIDE;
    int cells = tiles ? SHEETS_PER_SIDE * 5 : SHEETS_PER_SIDE;
    auto meeting = [&](double from, double to, double origin, int sign) {
        int n = 0;
        for (int i = 0; i < cells; ++i) {
            double a = origin + sign * i * step;
            double b = a + sign * step;
            if (std::max(a, b) > from && std::min(a, b) < to)
                ++n;
        }
        return n;
    };
    view.Images = meeting(view.Frame.BottomX, view.Frame.TopX, TOP_X, -1) *
                  meeting(view.Frame.LeftY, view.Frame.RightY, LEFT_Y, 1);
    return view;
}

void ClearCaches()
{
    BlockRastrList().Clear();
    FileCacheSystem().Clear();
    FileHandleList().Clear();
}

double DrawFrame(TRastrLayer& layer, QImage& image, const View& view)
{
    image.fill(Qt::white);
    auto start = std::chrono::steady_clock::now();
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TMapDrawParams params;
        params.DC = &canvas;
        params.Frame = view.Frame;
        params.x2 = WIDTH;
        params.y2 = HEIGHT;
        params.ViewScale = view.Scale;
        params.PixelsPerInchX = DPI;
        params.PixelsPerInchY = DPI;
        params.Pass = 0;
        layer.Draw(params);
    }
    return Seconds(start);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // "--save <folder>": the last frame of each view as a PNG there.
    std::string save;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--save")
            save = argv[i + 1];
    std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-raster").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    RasterCatalogueOptions options;
    options.Folder = folder;
    options.RowCount = SHEETS_PER_SIDE;
    options.ColCount = SHEETS_PER_SIDE;
    options.TopX = TOP_X;
    options.LeftY = LEFT_Y;
    options.TilePixels = TILE_PIXELS;
    options.Packed = true;
    auto start = std::chrono::steady_clock::now();
    std::string catalogue = WriteRasterCatalogue(options);
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        bytes += entry.file_size();
    std::printf("catalogue: %d x %d sheets, monochrome LZW tiles of %d px (overviews %d and %d px), %.1f MB, "
                "written in %.1f s\n",
                SHEETS_PER_SIDE, SHEETS_PER_SIDE, TILE_PIXELS, LARGE_PIXELS, SMALL_PIXELS, bytes / 1e6, Seconds(start));

    TRastrLayer layer(nullptr);
    layer.SetFileName(catalogue);
    layer.Open();
    if (!layer.FileFound() || layer.GetObjectCount() != SHEETS_PER_SIDE * SHEETS_PER_SIDE) {
        std::printf("the catalogue did not open\n");
        return 1;
    }

    // Small overview: SMALL_PIXELS / 20 < side <= SMALL_PIXELS; large
    // overview: SMALL_PIXELS < side <= LARGE_PIXELS; tiles above.
    double wholePixels = HEIGHT / double(SHEETS_PER_SIDE);
    View views[] = {ViewAt("small overview (whole catalogue)", wholePixels),
                    ViewAt("large overview", 200), ViewAt("tiles (1 tile px = 1 screen px)", TILE_PIXELS * 5)};
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    int failures = 0;
    std::printf("%-34s %8s %8s %7s %12s %12s %12s %12s\n", "view", "scale", "sheet px", "images", "cold ms",
                "cold img/s", "warm ms", "warm img/s");
    for (const View& view : views) {
        // The first draw also reads the sheets' block records; it is not
        // counted.
        ClearCaches();
        DrawFrame(layer, image, view);
        std::vector<double> cold;
        for (int round = 0; round < ROUNDS; ++round) {
            ClearCaches();
            cold.push_back(DrawFrame(layer, image, view));
        }
        // Every image drawn went through the block cache once.
        if (BlockRastrList().Count() != view.Images) {
            std::printf("%s: %d blocks read, %d expected\n", view.Name, BlockRastrList().Count(), view.Images);
            ++failures;
        }
        std::vector<double> warm;
        for (int round = 0; round < ROUNDS; ++round)
            warm.push_back(DrawFrame(layer, image, view));
        double c = Median(cold);
        double w = Median(warm);
        if (!save.empty())
            image.save(QString::fromStdString(save + "/raster_" + std::to_string(&view - views) + ".png"));
        std::printf("%-34s %8.0f %8.0f %7d %12.2f %12.0f %12.2f %12.0f\n", view.Name, view.Scale, view.SheetPixels,
                    view.Images, c * 1000, view.Images / c, w * 1000, view.Images / w);
    }
    std::printf("medians of %d frames each\n", ROUNDS);
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
