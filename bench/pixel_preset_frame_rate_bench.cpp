// Frames per second of the five pixel-preset renderers on a 512 x 512 grid: every pixel's
// colour in every frame of a 10 s loop (300 frames), asked for as the frame builder asks,
// row by row through the renderer interface. The renderers are driven directly: a matrix of
// 262,144 content pixels would need more fixture elements than an element id can number, and
// the frame file's range mapping is the same work for every preset.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <QSize>

#include "programming/presets/bokeh_fx.h"
#include "programming/presets/cells_fx.h"
#include "programming/presets/gradient_mesh_preset.h"
#include "programming/presets/perlin_noise_preset.h"
#include "programming/presets/ripple_preset.h"

namespace {

constexpr int Side = 512;
constexpr int LoopFrames = 300;
constexpr std::uint32_t LoopPeriod = 10000; // ms: 300 frames at 30 a second
const QSize grid(Side, Side);

RGBData colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return RGBData{red, green, blue, 255, 128, RGBData::AllComponents};
}

ColourGradient spectrum()
{
    ColourGradient gradient;
    gradient.addPoint(0, colour(255, 0, 0));
    gradient.addPoint(21845, colour(0, 255, 0));
    gradient.addPoint(43690, colour(0, 0, 255));
    gradient.addPoint(65535, colour(255, 0, 255));
    return gradient;
}

void renderLoops(benchmark::State &state, const FrameArrayRenderer &renderer)
{
    if (renderer.getFrameCount(LoopPeriod) != LoopFrames) {
        state.SkipWithError("the loop does not have 300 frames");
        return;
    }
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (int frame = 0; frame < LoopFrames; ++frame) {
            const double t = double(frame) / LoopFrames;
            for (int y = 0; y < Side; ++y) {
                for (int x = 0; x < Side; ++x) {
                    const RGBData c = renderer.getColour(x, y, t);
                    sum += c.red + c.green + c.blue;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()) * LoopFrames, benchmark::Counter::kIsRate);
}

void BM_Bokeh(benchmark::State &state)
{
    BokehParameters parameters;
    parameters.gradient = spectrum();
    parameters.usePeriod = true;
    parameters.period = LoopPeriod;
    parameters.seed = 1; // 20 discs of 20 % and a depth window of 40 %
    renderLoops(state, BokehRenderer(parameters, grid));
}
BENCHMARK(BM_Bokeh)->Unit(benchmark::kMillisecond);

void BM_Cells(benchmark::State &state)
{
    CellsParameters parameters;
    parameters.gradient = spectrum();
    parameters.usePeriod = true;
    parameters.period = LoopPeriod;
    parameters.cellCount = 32;
    parameters.borderMode = std::uint8_t(state.range(0));
    parameters.seed = 1;
    renderLoops(state, CellsRenderer(parameters, grid));
}
// Flat, then shaded.
BENCHMARK(BM_Cells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PerlinNoise(benchmark::State &state)
{
    PerlinNoisePreset::Parameters parameters;
    parameters.gradient = spectrum();
    parameters.usePeriod = true;
    parameters.period = LoopPeriod;
    parameters.xScale = 4;
    parameters.yScale = 4;
    parameters.depth = 6;
    parameters.rate = 2;
    parameters.seed = 1;
    renderLoops(state, PerlinNoisePreset::Renderer(parameters, grid));
}
BENCHMARK(BM_PerlinNoise)->Unit(benchmark::kMillisecond);

void BM_GradientMesh(benchmark::State &state)
{
    GradientMeshPreset::Parameters parameters;
    parameters.usePeriod = true;
    parameters.period = LoopPeriod;
    parameters.columns = 8;
    parameters.rows = 8;
    parameters.useGradient = 1;
    parameters.gradientSteps = 4;
    parameters.jitter = 32768;
    parameters.amplitude = 65536;
    parameters.fixedAmplitude = 1; // swinging weights
    parameters.meshValue = 2;
    parameters.seed = 1;
    const std::vector<RGBData> colours = {colour(255, 0, 0), colour(0, 255, 0), colour(0, 0, 255)};
    renderLoops(state, GradientMeshPreset::Renderer(parameters, colours, grid));
}
BENCHMARK(BM_GradientMesh)->Unit(benchmark::kMillisecond);

void BM_Ripple(benchmark::State &state)
{
    RipplePreset::Parameters parameters;
    parameters.usePeriod = true;
    parameters.period = LoopPeriod;
    parameters.gradient = spectrum();
    parameters.lifetime = 4000;
    parameters.speed = 100.0f;
    parameters.width = 12;
    parameters.rippleCount = 16;
    parameters.positionSeed = 1;
    parameters.antiAliasing = 1;
    parameters.rippleFade = 1;
    parameters.rippleType = 1;
    renderLoops(state, RipplePreset::Renderer(parameters, grid, int(LoopPeriod), colour(0, 0, 0)));
}
BENCHMARK(BM_Ripple)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
