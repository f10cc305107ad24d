#pragma once
// What the game's benchmarks share: the component types registered once, the resource folder with
// the build's generated sounds, an engine put together exactly as the game does, a scripted finger,
// and an island flown by one helicopter with its frames timed.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/GameController.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/setup/setup.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench_game {

inline void RegisterOnce() {
    static bool done = [] {
        skylift::RegisterAllComponents();
        sky::Resources::Instance().SetRoot(SKYLIFT_BENCH_ASSETS);
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
        sky::Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
#endif
        sky::Log::SetEcho(false);
        return true;
    }();
    (void)done;
}

/// A new engine with every system of the game, offline, drawing through `platform` (null: none).
/// Null with `error` when the setup fails.
inline std::unique_ptr<sky::Engine> NewEngine(sky::Platform* platform, std::string& error) {
    RegisterOnce();
    auto engine = std::make_unique<sky::Engine>();
    engine->Input().SetScreenSize({1280, 720});
    skylift::SetupDef def;
    def.dataFolder = SKYLIFT_BENCH_SCRATCH;
    def.platform = platform;
    def.offline = true;
    if (!skylift::InstallSystems(*engine, def, error)) return nullptr;
    return engine;
}

/// Runs `frames` frames of `dt`, timing each: the frames' milliseconds are appended to `times` and
/// their sum is returned (a benchmark's manual iteration time).
inline double TimedFrames(sky::Engine& engine, int frames, float dt, std::vector<double>& times) {
    double run = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(dt);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        run += ms;
        times.push_back(ms);
    }
    return run;
}

/// One touch event at game time `t`, in y-down pixels of the 1280 x 720 screen NewEngine sets.
inline void Touch(sky::Engine& e, sky::InputEvent::Type type, double t, float x, float y) {
    sky::InputEvent ev;
    ev.type = type;
    ev.time = t;
    ev.position = {x, y};
    e.Input().Push(ev);
}

/// A finger held on (x, y) from `from` to `to`, reported every 0.1 s as a child's finger is.
inline void Hold(sky::Engine& e, double from, double to, float x, float y) {
    using T = sky::InputEvent::Type;
    Touch(e, T::Down, from, x, y);
    for (double k = from + 0.1; k < to; k += 0.1) Touch(e, T::Move, k, x, y);
    Touch(e, T::Up, to, x, y);
}

/// The child who flies across an island: a take-off tap, four holds low on the left (for the
/// dinosaur beside the helipad), then holds low to the right, lifted and put down again, until
/// `until` seconds.
inline void LowToTheRight(sky::Engine& e, double until) {
    using T = sky::InputEvent::Type;
    Touch(e, T::Down, 0.5, 640, 250);
    Touch(e, T::Up, 0.7, 640, 250);
    double t = 3;
    auto hold = [&](double seconds, float x, float y) {
        Hold(e, t, t + seconds, x, y);
        t += seconds + 0.3;
    };
    for (int i = 0; i < 4; ++i) hold(3, 250, 520);
    while (t < until) hold(3.5, 1000, 600);
}

/// The headless screen the cameras cull against, opened once: renderers hand their pictures back to
/// it, so it outlives every engine. Null with `error` when it cannot be opened.
inline sky::Platform* HeadlessScreen(std::string& error) {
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

/// An island flown by the helicopter of `state.range(0)` (an index into the twelve variants).
struct IslandFlight {
    std::string scene;
    int frames = 60 * 60;
    /// Puts the finger's whole script into the input queue before the first frame.
    std::function<void(sky::Engine&)> script;
    /// Reads the island's own figures off the world at the end of a run (into `state.counters`).
    std::function<void(benchmark::State&, sky::Engine&)> atEnd;
};

/// Flies `flight` headless, timing every frame: the game's work per frame as the median and the
/// worst, the dinosaurs rescued, and what `atEnd` adds. The cameras cull against a headless screen
/// and make their visibility calls, which wake the props that act only when seen; only the drawing
/// itself is switched off. A run whose helicopter never took off is an error, not a fast figure.
inline void FlyIsland(benchmark::State& state, const IslandFlight& flight) {
    constexpr float kFrame = 1.0f / 60;
    const auto& variant = GameController::kVariants[static_cast<std::size_t>(state.range(0))];
    const std::string helicopter = std::string("helicopter-") + variant.name;
    std::vector<double> times;
    for (auto _ : state) {
        sky::Random::InitState(1);
        std::string error;
        sky::Platform* screen = HeadlessScreen(error);
        auto engine = screen ? NewEngine(screen, error) : nullptr;
        if (!engine) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine->GetSystem<sky::RenderSystem>()->SetDrawing(false);
        if (auto* data = App::MgrData()) data->chooseHelicopter = helicopter;
        if (!engine->LoadSceneNow(flight.scene)) {
            state.SkipWithError((flight.scene + " did not load").c_str());
            return;
        }
        if (flight.script) flight.script(*engine);
        const double run = TimedFrames(*engine, flight.frames, kFrame, times);
        auto* level = GameController::_instance.Get();
        if (!level || !level->helicopterCom || level->helicopterCom->state == helicopterState::stop) {
            state.SkipWithError("the helicopter never took off");
            return;
        }
        state.counters["rescued"] = level->helperCount;
        if (flight.atEnd) flight.atEnd(state, *engine);
        state.SetIterationTime(run / 1000.0);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_frame_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["worst_frame_ms"] = times.empty() ? 0 : times.back();
    state.SetLabel(helicopter + " without drawing");
}

/// The world's live objects (a figure that must stay flat however long an island is flown).
inline double ObjectCount(sky::Engine& engine) {
    std::size_t n = 0;
    engine.ForEachObject([&](sky::GameObject*) { ++n; });
    return static_cast<double>(n);
}

} // namespace bench_game
