// The storm island ex2 played for 100 s of game time by four helicopters of different tools,
// headless and without the renderer, with the finger a child would hold: a take-off tap, then low
// on the right, so the helicopter skims the hills, rescues the tyrannosaurs it comes near and meets
// the storm on the way (clouds, bolts and their sparks, electric balls, the swinging balls, the
// pinwheels and windmills). Measured: the game's whole frame (input, physics, every update,
// routines, tweens, animation, UI, sound), per frame; reported as the median, the 99th percentile
// and the worst frame, and the median's share of a 16.7 ms (60 Hz) frame. The island's budget is a
// median under 1.5 ms.
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input_system.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/GameController.hpp"
#include "game/player/helicopterMove.hpp"

#include "bench_game.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 60 * 100;
constexpr double kBudgetMs = 1000.0 / 60;
const char* const kHelicopters[] = {"ladder1", "absorb1", "line1", "handbox1"};

void Push(sky::Engine& e, sky::InputEvent::Type type, double t, float x, float y) {
    sky::InputEvent ev;
    ev.type = type;
    ev.time = t;
    ev.position = {x, y};
    e.Input().Push(ev);
}

/// The finger, in y-down pixels of a 1280 x 720 screen: a tap, then held low on the right.
void Script(sky::Engine& e) {
    using T = sky::InputEvent::Type;
    Push(e, T::Down, 0.5, 640, 250);
    Push(e, T::Up, 0.7, 640, 250);
    Push(e, T::Down, 3, 1160, 600);
    for (double t = 3.1; t < 100; t += 0.1) Push(e, T::Move, t, 1160, 600);
}

void BM_Ex2Storm(benchmark::State& state) {
    bench_game::RegisterOnce();
    const std::string helicopter = std::string("helicopter-") + kHelicopters[state.range(0)];
    std::vector<double> times;
    int rescued = 0;
    for (auto _ : state) {
        sky::Random::InitState(1);
        std::string setupError;
        auto engine = bench_game::NewEngine(nullptr, setupError);
        if (!engine) {
            state.SkipWithError(setupError.c_str());
            return;
        }
        if (auto* data = App::MgrData()) data->chooseHelicopter = helicopter;
        if (!engine->LoadSceneNow("ex2")) {
            state.SkipWithError("ex2 did not load");
            return;
        }
        Script(*engine);
        const double run = bench_game::TimedFrames(*engine, kFrames, kFrame, times);
        auto* level = GameController::_instance.Get();
        rescued = level ? level->helperCount : static_cast<int>(App::MgrData()->saveCount);
        if (rescued < 5) {
            state.SkipWithError("the flight did not go through the island (fewer than five rescued)");
            return;
        }
        state.SetIterationTime(run / 1000.0);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["median_frame_ms"] = median;
    state.counters["p99_frame_ms"] = times[times.size() * 99 / 100];
    state.counters["worst_frame_ms"] = times.back();
    state.counters["median_share_of_16.7ms_%"] = 100.0 * median / kBudgetMs;
    state.counters["rescued"] = rescued;
    state.SetLabel(helicopter + " without rendering");
}

BENCHMARK(BM_Ex2Storm)->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
