// The drawing of one frame of the saver at three screen sizes, beside a plain fill of the same
// band in the same run: the fill is the floor no frame can go below. The saver runs on the
// headless backend; only DrawFrame is timed, not the pacing that follows it in AppIdle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Saver.h"
#include "framework/Startup.h"
#include "platform/Messages.h"
#include "platform/headless/Headless.h"

namespace {

// Runs the saver full screen at the given size and calls body once the first frame is drawn.
template <class Body>
void WithRunningSaver(int width, int height, Body body) {
    Headless::Reset();
    PreviewParent = 0;
    SaverForm = nullptr;
    Headless::SetScreenSize(width, height);
    Headless::SetCommandLine("PrismChorus.scr /s");
    Headless::SetRunLimit(UINT64_MAX / 4);
    Headless::CallAt(Headless::Now() + 100, [&] {
        body();
        Headless::MessageAt(Headless::Now(), SaverForm->Handle(), WM_CLOSE, 0, 0);
    });
    ApplicationMain();
}

void FrameStep(benchmark::State& state) {
    WithRunningSaver(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), [&] {
        for (auto _ : state) {
            SaverForm->DrawFrame();
            benchmark::DoNotOptimize(SaverForm->BandBitmap->Pixels());
        }
    });
    state.SetLabel("band " + std::to_string(state.range(0)) + "x160");
}

// The same frame after the caches have been taken over by something else, as they are when
// the saver wakes from its 50 ms sleep: state.range(2) is how many MB other work wrote since.
void FrameStepCold(benchmark::State& state) {
    std::vector<std::uint8_t> other(static_cast<std::size_t>(state.range(2)) << 20);
    WithRunningSaver(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), [&] {
        for (auto _ : state) {
            state.PauseTiming();
            for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<std::uint8_t>(other[i] + 1);
            benchmark::ClobberMemory();
            state.ResumeTiming();
            SaverForm->DrawFrame();
            benchmark::DoNotOptimize(SaverForm->BandBitmap->Pixels());
        }
    });
    state.SetLabel("band " + std::to_string(state.range(0)) + "x160");
}

void PlainFill(benchmark::State& state) {
    WithRunningSaver(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), [&] {
        TBitmap* band = SaverForm->BandBitmap.get();
        for (auto _ : state) {
            band->Canvas()->FillRect(Rect(0, 0, band->GetWidth(), band->GetHeight()));
            benchmark::DoNotOptimize(band->Pixels());
        }
    });
    state.SetLabel("band " + std::to_string(state.range(0)) + "x160");
}

BENCHMARK(FrameStep)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameStepCold)->Args({1280, 720, 4})->Args({1280, 720, 64})->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFill)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
