// The snow island ex3 flown for 60 s of game time by each of the twelve helicopters, headless and
// without rendering, with a scripted finger (a take-off tap, then long holds right and left, high
// and low) through the ice balls, snowflakes and snow men. Measured: the game's work per frame
// (input, physics with the helicopter, both cameras and every pooled ball and flake, every update,
// tweens, skeletons, UI), as the median and the worst frame, and the pooled objects' count at the
// end (it must stay flat however long the run).
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input_system.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/GameController.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/props/snow/snowBall.hpp"
#include "game/props/snow/xuehua.hpp"

#include "bench_game.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 60 * 60;

void Push(sky::Engine& e, sky::InputEvent::Type type, double t, float x, float y) {
    sky::InputEvent ev;
    ev.type = type;
    ev.time = t;
    ev.position = {x, y};
    e.Input().Push(ev);
}

/// The finger's script, in y-down pixels of a 1280 x 720 screen.
void Script(sky::Engine& e) {
    using T = sky::InputEvent::Type;
    Push(e, T::Down, 0.5, 640, 250);
    Push(e, T::Up, 0.7, 640, 250);
    struct Hold {
        double from, to;
        float x, y;
    };
    const Hold holds[] = {{3, 15, 1150, 200}, {18, 26, 150, 150}, {28, 40, 1150, 420}, {43, 52, 120, 380}, {54, 58, 900, 80}};
    for (const Hold& h : holds) {
        Push(e, T::Down, h.from, h.x, h.y);
        for (double t = h.from + 0.1; t < h.to; t += 0.1)
            Push(e, T::Move, t, h.x + static_cast<float>(std::sin(t * 3) * 20), h.y + static_cast<float>(std::cos(t * 2) * 15));
        Push(e, T::Up, h.to, h.x, h.y);
    }
}

void BM_Ex3Flight(benchmark::State& state) {
    const auto& variant = GameController::kVariants[static_cast<std::size_t>(state.range(0))];
    const std::string helicopter = std::string("helicopter-") + variant.name;
    std::vector<double> times;
    std::size_t pooled = 0;
    for (auto _ : state) {
        sky::Random::InitState(1);
        std::string error;
        auto engine = bench_game::NewEngine(nullptr, error);
        if (!engine) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (auto* data = App::MgrData()) data->chooseHelicopter = helicopter;
        if (!engine->LoadSceneNow("ex3")) {
            state.SkipWithError("ex3 did not load");
            return;
        }
        Script(*engine);
        const double run = bench_game::TimedFrames(*engine, kFrames, kFrame, times);
        auto* level = GameController::_instance.Get();
        if (!level || !level->helicopterCom || level->helicopterCom->state == helicopterState::stop) {
            state.SkipWithError("the helicopter never took off");
            return;
        }
        pooled = 0;
        for (auto* p : engine->FindObjectsOfType<snowPool>()) pooled += p->poolList.size();
        for (auto* t : engine->FindObjectsOfType<throwSnowScript>()) pooled += t->xuehuaPool.size();
        state.SetIterationTime(run / 1000.0);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_frame_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["worst_frame_ms"] = times.empty() ? 0 : times.back();
    state.counters["pooled_objects"] = static_cast<double>(pooled);
    state.SetLabel(helicopter + " without rendering");
}

BENCHMARK(BM_Ex3Flight)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
