// The sky island ex6 flown for 90 s of game time by each of the twelve helicopters, headless and
// without rendering, with a scripted finger (a take-off tap, then holds low to the right, lifted
// and put down again) across the island: through the rain clouds as they split, under the face
// clouds, past the blowing clouds, the UFOs, the balloons, the drifting clouds, the rainbows' puffs,
// the chimneys' smoke and the star clouds' stars, with the rescues on the way. Measured: the game's
// work per frame (input, physics with the helicopter, the balloon strings and every trigger, both
// cameras and their culling, every update, routines, skeletons, tweens and the rain particles, UI)
// with nothing drawn, as the median and the worst frame, and the world's object count at the end.
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"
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
constexpr int kFrames = 90 * 60;

void Push(sky::Engine& e, sky::InputEvent::Type type, double t, float x, float y) {
    sky::InputEvent ev;
    ev.type = type;
    ev.time = t;
    ev.position = {x, y};
    e.Input().Push(ev);
}

/// The finger's script, in y-down pixels of a 1280 x 720 screen: the same child as the island's
/// run through the real program.
void Script(sky::Engine& e) {
    using T = sky::InputEvent::Type;
    Push(e, T::Down, 0.5, 640, 250);
    Push(e, T::Up, 0.7, 640, 250);
    double t = 3;
    auto hold = [&](double seconds, float x, float y) {
        Push(e, T::Down, t, x, y);
        for (double k = t + 0.1; k < t + seconds; k += 0.1) Push(e, T::Move, k, x, y);
        Push(e, T::Up, t + seconds, x, y);
        t += seconds + 0.3;
    };
    for (int i = 0; i < 4; ++i) hold(3, 250, 520);
    while (t < 90) hold(3.5, 1000, 600);
}

/// The headless screen the cameras cull against, opened once: renderers hand their pictures back to
/// it, so it outlives every engine.
sky::Platform* Screen(std::string& error) {
    static sky::Platform* platform = [&]() -> sky::Platform* {
        auto* p = new sky::Platform();
        sky::PlatformOptions o;
        o.headless = true;
        o.width = 1280;
        o.height = 720;
        if (!p->Open(o, error)) return nullptr;
        return p;
    }();
    return platform;
}

void BM_Ex6Flight(benchmark::State& state) {
    const auto& variant = GameController::kVariants[static_cast<std::size_t>(state.range(0))];
    const std::string helicopter = std::string("helicopter-") + variant.name;
    std::vector<double> times;
    std::size_t objects = 0;
    for (auto _ : state) {
        sky::Random::InitState(1);
        std::string error;
        sky::Platform* screen = Screen(error);
        auto engine = screen ? bench_game::NewEngine(screen, error) : nullptr;
        if (!engine) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The rainbows, the sad clouds' cannon and the rain's sound wake on what the cameras see:
        // culling runs, drawing does not.
        engine->GetSystem<sky::RenderSystem>()->SetDrawing(false);
        if (auto* data = App::MgrData()) data->chooseHelicopter = helicopter;
        if (!engine->LoadSceneNow("ex6")) {
            state.SkipWithError("ex6 did not load");
            return;
        }
        Script(*engine);
        const double run = bench_game::TimedFrames(*engine, kFrames, kFrame, times);
        auto* level = GameController::_instance.Get();
        if (!level || !level->helicopterCom || level->helicopterCom->state == helicopterState::stop) {
            state.SkipWithError("the helicopter never took off");
            return;
        }
        objects = 0;
        engine->ForEachObject([&](sky::GameObject*) { ++objects; });
        state.counters["rescued"] = level->helperCount;
        state.SetIterationTime(run / 1000.0);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_frame_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["worst_frame_ms"] = times.empty() ? 0 : times.back();
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel(helicopter + " without drawing");
}

BENCHMARK(BM_Ex6Flight)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
