// How long the child waits for the title when the splash and the logo do not wait on purpose
// (--skip-waits): everything else on the way is real, the loader's fades and its "Loading" scene
// included.
//
// StartToTitle: in one process, what the program does from its start: an engine put together by
// the game's setup drawing on the headless 1280 x 720 surface, the first scene "splash" loaded,
// then 1/60 s frames until the first frame in which the title is the scene. Counters: the frames
// and the game seconds that took.
// The process's picture cache outlives each iteration's engine, so later iterations may find
// rasters the first one made (no on-disk cache is set in process).
// ProgramToTitle, ProgramToTitleCold: the real program (a new process each time) run headless for
// exactly that many frames, so process start, SDL, the resource folder and the first draw count
// too (the last frame is taken as a screenshot, or a headless run would not draw it); warm with
// its on-disk picture cache filled, cold with a new data folder each time.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/platform/platform.hpp"
#include "game/menu/MenuWaits.hpp"
#include "game/menu/titleControl.hpp"
#include "game/setup/setup.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMaxFrames = 60 * 30;

sky::Platform& Surface() {
    static sky::Platform* p = [] {
        auto* platform = new sky::Platform();
        sky::PlatformOptions o;
        o.headless = true;
        o.width = 1280;
        o.height = 720;
        std::string error;
        if (!platform->Open(o, error)) {
            std::fprintf(stderr, "menu_bench: headless surface: %s\n", error.c_str());
            std::exit(2);
        }
        return platform;
    }();
    return *p;
}

void RegisterOnce() {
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

/// Frames from the program's start to the title's first frame; -1 when the title never came.
int RunToTitle() {
    sky::Log::Reset();
    sky::Random::InitState(1);
    sky::Engine engine;
    engine.Input().SetScreenSize({1280, 720});
    skylift::SetupDef def;
    def.dataFolder = SKYLIFT_BENCH_SCRATCH;
    std::filesystem::create_directories(def.dataFolder);
    def.platform = &Surface();
    def.offline = true;
    std::string error;
    if (!skylift::InstallSystems(engine, def, error) || !engine.LoadSceneNow("splash")) return -1;
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
        engine.Frame(kFrame);
        // The title's first frame: its scene is current and its controller has started.
        if (engine.SceneName() == "title") {
            auto* title = engine.FindObjectOfType<titleControl>();
            if (title && title->Ready()) return frame;
        }
    }
    return -1;
}

int g_framesToTitle = -1;

void StartToTitle(benchmark::State& state) {
    RegisterOnce();
    MenuWaits::SetSkipped(true);
    int frames = -1;
    for (auto _ : state) {
        frames = RunToTitle();
        if (frames < 0) {
            state.SkipWithError("the title never came");
            break;
        }
    }
    MenuWaits::SetSkipped(false);
    g_framesToTitle = frames;
    state.counters["frames"] = frames;
    state.counters["gameSeconds"] = frames * kFrame;
}
BENCHMARK(StartToTitle)->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(false);

#ifdef SKYLIFT_GAME_PROGRAM
/// The program's command for `frames` frames with `dir` as its data folder (where it also keeps
/// its rasterised pictures between runs).
std::string ProgramCommand(const std::string& dir, int frames) {
    // A headless run draws only the frames it must show, so the title's first frame is asked for
    // as a screenshot: it is then drawn (and written as a PNG, which counts too).
    const std::string shotAt = std::to_string((frames - 0.5) / 60.0);
    return std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --skip-waits --scene splash --size 1280x720 --frames " +
           std::to_string(frames) + " --data-dir '" + dir + "' --report '" + dir + "/r.json' --screenshot '" + shotAt +
           ":" + dir + "/title.png'";
}

bool EndedOnTitle(const std::string& dir) {
    std::ifstream in(dir + "/r.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("\"scene\": \"title\"") != std::string::npos && std::filesystem::exists(dir + "/title.png");
}

int FramesToTitle() {
    if (g_framesToTitle < 0) {
        RegisterOnce();
        MenuWaits::SetSkipped(true);
        g_framesToTitle = RunToTitle();
        MenuWaits::SetSkipped(false);
    }
    return g_framesToTitle;
}

/// Warm: the program's picture cache on disk already holds the menus' rasters (one untimed run
/// fills it), as on every start after the first.
void ProgramToTitle(benchmark::State& state) {
    const int frames = FramesToTitle();
    if (frames < 0) {
        state.SkipWithError("the title never came");
        return;
    }
    const std::string dir = std::string(SKYLIFT_BENCH_SCRATCH) + "/program";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string cmd = ProgramCommand(dir, frames);
    if (std::system(cmd.c_str()) != 0) {
        state.SkipWithError(("the program failed: " + cmd).c_str());
        return;
    }
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError(("the program failed: " + cmd).c_str());
            break;
        }
    }
    if (!EndedOnTitle(dir)) state.SkipWithError("the program's run did not end on the title");
    state.counters["frames"] = frames;
}
BENCHMARK(ProgramToTitle)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(false);

/// Cold: a new data folder for every start, so every picture is rasterised (the first start after
/// installation).
void ProgramToTitleCold(benchmark::State& state) {
    const int frames = FramesToTitle();
    if (frames < 0) {
        state.SkipWithError("the title never came");
        return;
    }
    const std::string dir = std::string(SKYLIFT_BENCH_SCRATCH) + "/program-cold";
    const std::string cmd = ProgramCommand(dir, frames);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError(("the program failed: " + cmd).c_str());
            break;
        }
    }
    if (!EndedOnTitle(dir)) state.SkipWithError("the program's run did not end on the title");
    state.counters["frames"] = frames;
}
BENCHMARK(ProgramToTitleCold)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(false);
#endif

} // namespace
