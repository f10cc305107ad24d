// The island ex1 flown for 60 s of game time by each of the twelve helicopters, headless, with a
// scripted finger: a take-off tap, then long holds to the right and left, high and low, with glides
// and hovers between them. Measured: the game's whole frame (input, physics with the helicopter's
// flight and both cameras, every update, tweens, animation, UI), once without the renderer and once
// with the software renderer drawing every frame at 1280 x 720. Reported per frame and as a share of
// a 16.7 ms (60 Hz) frame.
#include "engine/animation/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/GameController.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/setup/setup.hpp"

#include "bench_game.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 60 * 60;
constexpr double kBudgetMs = 1000.0 / 60;

using bench_game::RegisterOnce;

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
    const Hold holds[] = {{3, 15, 1150, 360}, {18, 26, 150, 150}, {28, 40, 1150, 620},
                          {43, 52, 120, 520}, {54, 58, 900, 80}};
    for (const Hold& h : holds) {
        Push(e, T::Down, h.from, h.x, h.y);
        // The finger wobbles a little, as a child's does.
        for (double t = h.from + 0.1; t < h.to; t += 0.1)
            Push(e, T::Move, t, h.x + static_cast<float>(std::sin(t * 3) * 20), h.y + static_cast<float>(std::cos(t * 2) * 15));
        Push(e, T::Up, h.to, h.x, h.y);
    }
}

void FlyEx1(benchmark::State& state, bool render) {
    RegisterOnce();
    const auto& variant = GameController::kVariants[static_cast<std::size_t>(state.range(0))];
    const std::string helicopter = std::string("helicopter-") + variant.name;
    double total = 0, worst = 0;
    long frames = 0;
    for (auto _ : state) {
        // Set up a fresh run (not timed).
        sky::Random::InitState(1);
        auto platform = std::make_unique<sky::Platform>();
        if (render) {
            sky::PlatformOptions po;
            po.headless = true;
            std::string error;
            if (!platform->Open(po, error)) {
                state.SkipWithError(("no headless surface: " + error).c_str());
                return;
            }
        }
        std::string setupError;
        auto engine = bench_game::NewEngine(render ? platform.get() : nullptr, setupError);
        if (!engine) {
            state.SkipWithError(setupError.c_str());
            return;
        }
        if (auto* data = App::MgrData()) data->chooseHelicopter = helicopter;
        if (!engine->LoadSceneNow("ex1")) {
            state.SkipWithError("ex1 did not load");
            return;
        }
        Script(*engine);

        double run = 0;
        for (int i = 0; i < kFrames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            engine->Frame(kFrame);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            run += ms;
            worst = std::max(worst, ms);
        }
        auto* level = GameController::_instance.Get();
        if (!level || !level->helicopterCom || level->helicopterCom->state != helicopterState::fly) {
            state.SkipWithError("the helicopter did not fly the path");
            return;
        }
        state.SetIterationTime(run / 1000.0);
        total += run;
        frames += kFrames;
        engine.reset(); // before the platform: renderers hand their pictures back to it
        platform.reset();
    }
    double perFrame = total / static_cast<double>(frames);
    state.counters["frame_ms"] = perFrame;
    state.counters["share_of_16.7ms_%"] = 100.0 * perFrame / kBudgetMs;
    state.counters["worst_frame_ms"] = worst;
    state.SetLabel(helicopter + (render ? " with rendering" : " without rendering"));
}

void BM_Ex1Flight(benchmark::State& state) { FlyEx1(state, false); }
void BM_Ex1FlightRendered(benchmark::State& state) { FlyEx1(state, true); }

BENCHMARK(BM_Ex1Flight)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Ex1FlightRendered)->DenseRange(0, 11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
