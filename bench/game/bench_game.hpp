#pragma once
// What the game's benchmarks share: the component types registered once, the resource folder with
// the build's generated sounds, and an engine put together exactly as the game does.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "game/setup/setup.hpp"

#include <chrono>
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

} // namespace bench_game
