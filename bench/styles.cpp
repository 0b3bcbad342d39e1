// Sign drawing as the sign layer does it: 10^5 signs whose codes are drawn
// at random from a style file of 2,000 sign styles (two variants each),
// each looked up by code and scale, its tools made, drawn into a
// 4000 × 4000 raster image through the Qt canvas, and its tools freed.
// Reports signs per second.

#include "foundation/DrawHelpers.h"
#include "foundation/KeptStyleVariant.h"
#include "foundation/TDrawInfo.h"
#include "foundation/TFSPoint.h"
#include "foundation/TFSSymbol.h"
#include "foundation/TPIEllipse.h"
#include "foundation/TPILine.h"
#include "foundation/TPIPolygon.h"
#include "foundation/TStyleFile.h"

#include "platform/QtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int STYLE_COUNT = 2000;
constexpr int SIGN_COUNT = 100000;
constexpr int IMAGE_SIZE = 4000;

std::shared_ptr<TStyleFile> MakeStyleFile()
{
    auto file = std::make_shared<TStyleFile>();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> colour(0, 0xFFFFFF);
    // Styles spread over nested groups, as style libraries are organised.
    for (int g = 0; g < 20; ++g) {
        auto group = std::make_unique<TFSGroup>();
        for (int s = 0; s < STYLE_COUNT / 20; ++s) {
            auto style = std::make_unique<TFSPoint>();
            style->SetCod(100000 + g * 1000 + s);
            for (double scale : {500.0, 2000.0}) {
                auto variant = std::make_unique<TFSSymbol>();
                variant->SetScale(scale);
                auto polygon = std::make_unique<TPIPolygon>(variant.get());
                polygon->AddPoint(-1.5, -1);
                polygon->AddPoint(1.5, -1);
                polygon->AddPoint(0, 1.5);
                polygon->SetStat(TPointItem::STAT_FILLED);
                polygon->SetFonColor(colour(rng));
                polygon->SetLineWidth(0.2);
                variant->Add(std::move(polygon));
                auto ellipse = std::make_unique<TPIEllipse>(variant.get());
                ellipse->r1 = ellipse->r2 = 0.4;
                ellipse->SetLineColor(colour(rng));
                variant->Add(std::move(ellipse));
                auto line = std::make_unique<TPILine>(variant.get());
                line->y1 = line->y2 = 2;
                line->SetLineWidth(0.3);
                variant->Add(std::move(line));
                style->Add(std::move(variant));
            }
            group->Add(std::move(style));
        }
        file->Root().Add(std::move(group));
    }
    return file;
}

void DrawSigns(benchmark::State& state)
{
    std::shared_ptr<TStyleFile> file = MakeStyleFile();
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> group(0, 19);
    std::uniform_int_distribution<int> style(0, STYLE_COUNT / 20 - 1);
    std::uniform_int_distribution<int> position(0, IMAGE_SIZE - 1);
    struct Sign {
        int32_t Code;
        int X, Y;
    };
    std::vector<Sign> signs(SIGN_COUNT);
    for (Sign& sign : signs)
        sign = {100000 + group(rng) * 1000 + style(rng), position(rng), position(rng)};

    QImage image(IMAGE_SIZE, IMAGE_SIZE, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TDrawInfo info;
        info.SetCanvas(&canvas);
        info.SetPixelsPerMM(96 / 25.4);
        info.MapScale = 1000;
        info.Color = -1;
        TSavedGdiObjects saved;
        SelectNullObjects(canvas, saved);
        KeptStyleVariant kept;
        for (const Sign& sign : signs) {
            TFSSymbol* variant = kept.Symbol(file, sign.Code, info.MapScale);
            if (!variant)
                continue;
            variant->CreateTools(info.LinePixelsPerMM);
            info.OriginX = sign.X;
            info.OriginY = sign.Y;
            variant->Draw(info);
            variant->FreeTools();
        }
        RestoreGdiObjects(canvas, saved);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * SIGN_COUNT);
    state.counters["signs/s"] =
        benchmark::Counter(double(state.iterations()) * SIGN_COUNT, benchmark::Counter::kIsRate);
}

BENCHMARK(DrawSigns)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
