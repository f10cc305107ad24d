// A level's start, a scene change and a headless minute, as the game runs them (every system of the
// game, the headless 1280x720 software surface): what pictures cost, cold and warm, and how far a
// run that draws nothing outruns real time. Peers: the sandbox's empty scene, and the same minute
// drawn.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture_cache_impl.hpp"
#include "game/setup/setup.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60;
const std::filesystem::path kRasterFolder = std::filesystem::path(SKYLIFT_BENCH_SCRATCH) / "PictureCache";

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

// A platform and a game engine on it, torn down in the right order.
struct World {
    sky::Platform platform;
    std::unique_ptr<sky::Engine> engine;
    sky::RenderSystem* render = nullptr;
    std::string error;

    bool Open() {
        RegisterOnce();
        sky::PlatformOptions po;
        po.headless = true;
        po.width = 1280;
        po.height = 720;
        if (!platform.Open(po, error)) return false;
        engine = std::make_unique<sky::Engine>();
        engine->Input().SetScreenSize({1280, 720});
        skylift::SetupDef def;
        def.dataFolder = SKYLIFT_BENCH_SCRATCH;
        def.platform = &platform;
        def.offline = true;
        if (!skylift::InstallSystems(*engine, def, error)) return false;
        render = engine->GetSystem<sky::RenderSystem>();
        return render != nullptr;
    }
    ~World() {
        engine.reset(); // before the platform: renderers hand their pictures back to it
        platform.Close();
    }
};

void ReportFrame(benchmark::State& state, const sky::RenderStats& f) {
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["draw_items_unbatched"] = f.drawItems;
    state.counters["texture_switches"] = f.textureSwitches;
    state.counters["rasters_held"] = static_cast<double>(sky::SdlTextureCache::Get().RasterCount());
    state.counters["raster_MiB"] = static_cast<double>(sky::SdlTextureCache::Get().RasterPixels()) * 4 / (1 << 20);
    // What is uploaded (rasters not drawn for a while let go of their pixels), now and at most.
    state.counters["pictures_MiB"] = static_cast<double>(f.pictureBytes) / (1 << 20);
    state.counters["pictures_peak_MiB"] = static_cast<double>(f.picturePeakBytes) / (1 << 20);
}

// From nothing to the first frame on screen: the game's systems, the scene, its pictures.
// cache: 0 = none kept on disk, 1 = an empty disk cache (cold), 2 = a filled one (warm).
void FirstFrame(benchmark::State& state, const char* scene, int cache) {
    sky::RenderStats last;
    if (cache == 2) {
        // Fill the disk cache once, untimed.
        World w;
        std::filesystem::remove_all(kRasterFolder);
        sky::TextureCache::Instance().SetDiskCacheFolder(kRasterFolder);
        if (!w.Open() || !w.engine->LoadSceneNow(scene)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        w.engine->Frame(kFrame);
    }
    for (auto _ : state) {
        state.PauseTiming();
        sky::TextureCache::Instance().Clear(); // nothing in memory: a new process
        if (cache == 1) std::filesystem::remove_all(kRasterFolder);
        sky::TextureCache::Instance().SetDiskCacheFolder(cache ? kRasterFolder : std::filesystem::path());
        state.ResumeTiming();
        {
            World w;
            if (!w.Open() || !w.engine->LoadSceneNow(scene)) {
                state.SkipWithError("the scene did not load");
                return;
            }
            w.engine->Frame(kFrame);
            last = w.render->LastFrame();
            state.PauseTiming(); // tearing down is not part of a start
        }
        state.ResumeTiming();
    }
    sky::TextureCache::Instance().SetDiskCacheFolder({});
    ReportFrame(state, last);
}
void BM_Ex1FirstFrameNoDiskCache(benchmark::State& s) { FirstFrame(s, "ex1", 0); }
void BM_Ex1FirstFrameCold(benchmark::State& s) { FirstFrame(s, "ex1", 1); }
void BM_Ex1FirstFrameWarm(benchmark::State& s) { FirstFrame(s, "ex1", 2); }
void BM_EmptySceneFirstFrame(benchmark::State& s) { FirstFrame(s, "sandbox/empty", 2); }
BENCHMARK(BM_Ex1FirstFrameNoDiskCache)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ex1FirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ex1FirstFrameWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EmptySceneFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// ex1 again from ex1 (one island to another while only ex1 exists): the old scene goes, the new
// one loads and draws its first frame; the pictures both use are kept.
void SceneChange(benchmark::State& state, const char* to) {
    World w;
    sky::TextureCache::Instance().SetDiskCacheFolder(kRasterFolder);
    if (!w.Open() || !w.engine->LoadSceneNow("ex1")) {
        state.SkipWithError("ex1 did not load");
        return;
    }
    for (int i = 0; i < 3; ++i) w.engine->Frame(kFrame);
    for (auto _ : state) {
        if (!w.engine->LoadSceneNow(to)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        w.engine->Frame(kFrame);
        state.PauseTiming();
        w.engine->Frame(kFrame); // the old scene's pictures go here, as in a real change
        if (!w.engine->LoadSceneNow("ex1")) state.SkipWithError("ex1 did not load");
        w.engine->Frame(kFrame);
        w.engine->Frame(kFrame);
        state.ResumeTiming();
    }
    sky::TextureCache::Instance().SetDiskCacheFolder({});
    ReportFrame(state, w.render->LastFrame());
}
void BM_SceneChangeEx1ToEx1(benchmark::State& s) { SceneChange(s, "ex1"); }
void BM_SceneChangeEx1ToSandboxSea(benchmark::State& s) { SceneChange(s, "sandbox/sea"); }
BENCHMARK(BM_SceneChangeEx1ToEx1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SceneChangeEx1ToSandboxSea)->Unit(benchmark::kMillisecond)->Iterations(10);

// Resident memory now and at its peak, MiB (Linux; 0 elsewhere).
double StatusMiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0;
}

// A hundred changes ex1 -> ex1, each drawn a few frames: memory must not climb with them.
void BM_HundredSceneChanges(benchmark::State& state) {
    for (auto _ : state) {
        World w;
        sky::TextureCache::Instance().SetDiskCacheFolder(kRasterFolder);
        if (!w.Open() || !w.engine->LoadSceneNow("ex1")) {
            state.SkipWithError("ex1 did not load");
            return;
        }
        double after10 = 0, after50 = 0;
        for (int i = 0; i < 100; ++i) {
            if (!w.engine->LoadSceneNow("ex1")) {
                state.SkipWithError("ex1 did not load");
                return;
            }
            for (int f = 0; f < 3; ++f) w.engine->Frame(kFrame);
            if (i == 9) after10 = StatusMiB("VmRSS:");
            if (i == 49) after50 = StatusMiB("VmRSS:");
        }
        state.counters["rss_after_10_MiB"] = after10;
        state.counters["rss_after_50_MiB"] = after50;
        state.counters["rss_after_100_MiB"] = StatusMiB("VmRSS:");
        state.counters["peak_rss_MiB"] = StatusMiB("VmHWM:");
        state.counters["rasters_held"] = static_cast<double>(sky::SdlTextureCache::Get().RasterCount());
    }
    sky::TextureCache::Instance().SetDiskCacheFolder({});
}
BENCHMARK(BM_HundredSceneChanges)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every camera of ex1 panned over the whole level while every frame is drawn, so every picture of
// the island is drawn at least once: the island's memory at its peak.
void BM_Ex1PanDrawn(benchmark::State& state) {
    for (auto _ : state) {
        World w;
        sky::TextureCache::Instance().SetDiskCacheFolder(kRasterFolder);
        if (!w.Open() || !w.engine->LoadSceneNow("ex1")) {
            state.SkipWithError("ex1 did not load");
            return;
        }
        w.render->ResetPicturePeak();
        w.engine->Frame(kFrame);
        float minX = 1e9f, maxX = -1e9f;
        for (sky::Renderer* r : w.engine->FindObjectsOfType<sky::Renderer>()) {
            sky::Vec3 mn, mx;
            r->WorldBounds(mn, mx);
            if (std::abs(mn.x) > 1e4f || std::abs(mx.x) > 1e4f) continue;
            minX = std::min(minX, mn.x);
            maxX = std::max(maxX, mx.x);
        }
        std::vector<sky::Camera*> cams = sky::Camera::AllCameras();
        for (sky::Camera* c : cams) // nothing follows the helicopter: the bench moves them
            for (auto& comp : c->GetGameObject()->Components())
                if (comp.get() != c) comp->SetEnabled(false);
        const int frames = 300;
        for (int f = 0; f <= frames; ++f) {
            float x = minX + (maxX - minX) * static_cast<float>(f) / frames;
            for (sky::Camera* c : cams) {
                sky::Vec3 p = c->GetTransform().Position();
                c->GetTransform().SetPosition({x, p.y, p.z});
            }
            w.engine->Frame(kFrame);
        }
        state.counters["level_width"] = maxX - minX;
        state.counters["peak_rss_MiB"] = StatusMiB("VmHWM:");
        state.counters["rss_MiB"] = StatusMiB("VmRSS:");
        ReportFrame(state, w.render->LastFrame());
    }
    sky::TextureCache::Instance().SetDiskCacheFolder({});
}
BENCHMARK(BM_Ex1PanDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);

// One second of ex1 with the helicopter parked: drawn every frame, or drawn never (a headless run
// between screenshots). real_time_x: seconds of game per second of work.
void Ex1Second(benchmark::State& state, bool draw, bool copies) {
    World w;
    sky::TextureCache::Instance().SetDiskCacheFolder(kRasterFolder);
    if (!w.Open() || !w.engine->LoadSceneNow("ex1")) {
        state.SkipWithError("ex1 did not load");
        return;
    }
    w.render->SetRectangleCopies(copies);
    for (int i = 0; i < 5; ++i) w.engine->Frame(kFrame); // pictures made, first frames over
    w.render->SetDrawing(draw);
    for (auto _ : state)
        for (int i = 0; i < 60; ++i) w.engine->Frame(kFrame);
    sky::TextureCache::Instance().SetDiskCacheFolder({});
    state.counters["real_time_x"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    ReportFrame(state, w.render->LastFrame());
}
void BM_Ex1SecondNotDrawn(benchmark::State& s) { Ex1Second(s, false, true); }
void BM_Ex1SecondDrawn(benchmark::State& s) { Ex1Second(s, true, true); }
void BM_Ex1SecondDrawnAllGeometry(benchmark::State& s) { Ex1Second(s, true, false); }
BENCHMARK(BM_Ex1SecondNotDrawn)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Ex1SecondDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ex1SecondDrawnAllGeometry)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
