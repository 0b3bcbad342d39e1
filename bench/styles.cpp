// Sign drawing as the sign layer does it: 10^5 signs whose codes are drawn
// at random from a style file of 2,000 sign styles (two variants each),
// each looked up by code and scale, its tools made, drawn into a
// 4000 × 4000 raster image through the Qt canvas, and its tools freed.
// Reports signs per second.
//
// Line and area styles as the line and contour layers draw them: 10^5
// lines of 20 vertices with a three-element dashed line style (lines per
// second), beside bare QPainter stroking the same lines three times with a
// dashed QPen of the same widths and patterns (the ratio of the two, from
// one run, is printed at the end; goal: at most 2), and one 1,000-vertex
// parcel filling the view at 1:500 tiled with a sign (milliseconds per
// fill).

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TCISymbol.h"
#include "foundation/styleitems/TLIDashLine.h"
#include "foundation/styleitems/TPIEllipse.h"
#include "foundation/styleitems/TPILine.h"
#include "foundation/styleitems/TPIPolygon.h"
#include "foundation/styles/KeptStyleVariant.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"

#include "platform/canvas/QtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <memory>
#include <random>
#include <time.h>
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

constexpr int LINE_COUNT = 100000;
constexpr int LINE_VERTICES = 20;
constexpr double PIXELS_PER_MM = 96 / 25.4;

std::vector<std::unique_ptr<TLinePoints>> MakeLines()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> start(0, IMAGE_SIZE);
    std::uniform_real_distribution<double> step(-40, 40);
    std::vector<std::unique_ptr<TLinePoints>> lines;
    lines.reserve(LINE_COUNT);
    for (int i = 0; i < LINE_COUNT; ++i) {
        auto line = std::make_unique<TLinePoints>();
        double x = start(rng);
        double y = start(rng);
        for (int k = 0; k < LINE_VERTICES; ++k) {
            line->AddPoint(2, x, y);
            x += step(rng);
            y += step(rng);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Seconds per frame of the two dashed-line draws, for the ratio at the end:
// on the clock, and in processor time, which other work on a busy machine
// disturbs less.
double DashedStyleSeconds = 0;
double DashedBareSeconds = 0;
double DashedStyleCpuSeconds = 0;
double DashedBareCpuSeconds = 0;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double SecondsPerIteration(const benchmark::State& state, std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count() /
           double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

double CpuSecondsPerIteration(const benchmark::State& state, double from)
{
    return (CpuSeconds() - from) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void DrawDashedLines(benchmark::State& state)
{
    // A road edge: a dashed centre and two dashed edges offset to either
    // side, the far one with its pattern laid on the line itself.
    TFSSymbolLine variant;
    auto centre = std::make_unique<TLIDashLine>(&variant);
    centre->SetLineWidth(0.3);
    auto left = std::make_unique<TLIDashLine>(&variant);
    left->Offset = 0.8;
    left->DashPeriod = 4;
    left->DashLength = 3;
    left->SetLineColor(0x0000FF);
    auto right = std::make_unique<TLIDashLine>(&variant);
    right->Offset = -0.8;
    right->DashStart = 1;
    right->SetStat(TLIDashLine::STAT_DASH_ON_LINE);
    variant.Add(std::move(centre));
    variant.Add(std::move(left));
    variant.Add(std::move(right));

    std::vector<std::unique_ptr<TLinePoints>> lines = MakeLines();
    QImage image(IMAGE_SIZE, IMAGE_SIZE, QImage::Format_RGB32);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TDrawInfo info;
        info.SetCanvas(&canvas);
        info.SetPixelsPerMM(PIXELS_PER_MM);
        info.MapScale = 1000;
        info.Color = -1;
        TSavedGdiObjects saved;
        SelectNullObjects(canvas, saved);
        variant.CalcSymbolBounds();
        variant.CreateTools(info.LinePixelsPerMM);
        for (const std::unique_ptr<TLinePoints>& line : lines) {
            info.Points = line.get();
            variant.Draw(info);
        }
        variant.FreeTools();
        RestoreGdiObjects(canvas, saved);
    }
    DashedStyleSeconds = SecondsPerIteration(state, start);
    DashedStyleCpuSeconds = CpuSecondsPerIteration(state, cpuStart);
    state.SetItemsProcessed(int64_t(state.iterations()) * LINE_COUNT);
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations()) * LINE_COUNT, benchmark::Counter::kIsRate);
}

// The floor of the dashed style: the same lines, rounded to pixels inside
// the clock, each stroked three times by bare QPainter (aliased) with a
// dashed QPen of the elements' widths, colours and dash patterns.
void DrawDashedLinesBare(benchmark::State& state)
{
    struct Element {
        double WidthMM, PeriodMM, LengthMM;
        QColor Color;
    };
    const Element elements[] = {{0.3, 3, 2, Qt::black}, {0.1, 4, 3, Qt::red}, {0.1, 3, 2, Qt::black}};
    QPen pens[3];
    for (int i = 0; i < 3; ++i) {
        const Element& e = elements[i];
        int width = std::max(1, int(std::lround(e.WidthMM * PIXELS_PER_MM)));
        pens[i] = QPen(e.Color, width == 1 ? 0 : width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Dash patterns count in pen widths.
        double unit = PIXELS_PER_MM / width;
        pens[i].setDashPattern({e.LengthMM * unit, (e.PeriodMM - e.LengthMM) * unit});
    }

    std::vector<std::unique_ptr<TLinePoints>> lines = MakeLines();
    QImage image(IMAGE_SIZE, IMAGE_SIZE, QImage::Format_RGB32);
    QPolygon polygon;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const std::unique_ptr<TLinePoints>& line : lines) {
            polygon.clear();
            for (int k = 0; k < line->Count(); ++k)
                polygon.append(QPoint(int(std::lround(line->GetX(k))), int(std::lround(line->GetY(k)))));
            for (const QPen& pen : pens) {
                painter.setPen(pen);
                painter.drawPolyline(polygon);
            }
        }
    }
    DashedBareSeconds = SecondsPerIteration(state, start);
    DashedBareCpuSeconds = CpuSecondsPerIteration(state, cpuStart);
    state.SetItemsProcessed(int64_t(state.iterations()) * LINE_COUNT);
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations()) * LINE_COUNT, benchmark::Counter::kIsRate);
}

BENCHMARK(DrawDashedLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DrawDashedLinesBare)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int VIEW_WIDTH = 1920;
constexpr int VIEW_HEIGHT = 1080;
constexpr int PARCEL_VERTICES = 1000;

void FillWithSigns(benchmark::State& state)
{
    TStyleFile file;
    auto sign = std::make_unique<TFSPoint>();
    sign->SetCod(1);
    auto signVariant = std::make_unique<TFSSymbol>();
    auto tick = std::make_unique<TPILine>(signVariant.get());
    tick->x1 = -0.5;
    tick->x2 = 0.5;
    signVariant->Add(std::move(tick));
    sign->Add(std::move(signVariant));
    file.Root().Add(std::move(sign));
    auto area = std::make_unique<TFSContur>();
    area->SetCod(2);
    auto variant = std::make_unique<TFSSymContur>();
    auto fill = std::make_unique<TCISymbol>(variant.get());
    fill->PointCod = 1;
    fill->RowShift = 1;
    variant->Add(std::move(fill));
    TFSSymContur* areaVariant = variant.get();
    area->Add(std::move(variant));
    file.Root().Add(std::move(area));

    // A parcel zoomed in far enough that the view lies inside it: a ring of
    // 1,000 vertices around the view, reaching well beyond it.
    TLinePoints parcel;
    for (int k = 0; k < PARCEL_VERTICES; ++k) {
        double a = 2 * std::numbers::pi * k / PARCEL_VERTICES;
        double r = 20000 + 3000 * std::sin(7 * a);
        parcel.AddPoint(2, VIEW_WIDTH / 2 + r * std::cos(a), VIEW_HEIGHT / 2 + r * std::sin(a));
    }

    QImage image(VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TDrawInfo info;
        info.SetCanvas(&canvas);
        info.SetPixelsPerMM(96 / 25.4);
        info.MapScale = 500;
        info.Color = -1;
        info.Points = &parcel;
        TSavedGdiObjects saved;
        SelectNullObjects(canvas, saved);
        areaVariant->CreateTools(info.MapScale, info.LinePixelsPerMM);
        areaVariant->Draw(info, 0);
        areaVariant->FreeTools();
        RestoreGdiObjects(canvas, saved);
    }
    state.counters["s/fill"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(FillWithSigns)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (DashedStyleSeconds > 0 && DashedBareSeconds > 0)
        std::printf("dashed lines: style %.1f ms/frame, bare QPainter with a dashed QPen %.1f ms/frame, ratio %.2f "
                    "(goal <= 2); in processor time %.1f and %.1f ms/frame, ratio %.2f\n",
                    DashedStyleSeconds * 1000, DashedBareSeconds * 1000, DashedStyleSeconds / DashedBareSeconds,
                    DashedStyleCpuSeconds * 1000, DashedBareCpuSeconds * 1000,
                    DashedStyleCpuSeconds / DashedBareCpuSeconds);
    return 0;
}
