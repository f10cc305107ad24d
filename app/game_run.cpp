#include "app/game_run.hpp"

#include "app/install.hpp"
#include "app/watch.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/settings/data_folder.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/setup/report.hpp"


#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace sky::app {

namespace {

nlohmann::json g_lastReport;

// Where the game starts when no --scene is given: the first island, until the menus that lead to
// it exist.
constexpr const char* kFirstScene = "ex1";

bool WriteJsonFile(const std::string& path, const Json& j, std::string& error) {
    std::ofstream f(path, std::ios::trunc);
    if (!f) {
        error = "cannot write '" + path + "'";
        return false;
    }
    // Log lines and watched texts come from outside (a file's error may echo its raw bytes): bytes
    // that are not UTF-8 are written as U+FFFD rather than failing the whole report.
    f << j.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!f.good()) {
        error = "writing '" + path + "' failed";
        return false;
    }
    return true;
}

class Run {
public:
    explicit Run(const RunOptions& o) : o_(o) {}

    int Go() {
        Log::Reset();
        Log::SetEcho(!o_.quiet);
        Random::InitState(o_.seed);
        if (!Prepare()) return Fail();
        Loop();
        return Finish();
    }

private:
    bool Prepare() {
        std::filesystem::path assets = o_.assets.empty() ? std::filesystem::path(SKYLIFT_ASSETS_DIR) : std::filesystem::path(o_.assets);
        if (!std::filesystem::is_directory(assets)) {
            error_ = "the resource folder '" + assets.string() + "' does not exist";
            return false;
        }
        Resources::Instance().SetRoot(assets);
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
        // The game's sounds are made by the synthesiser at build time; the resource folder's own
        // Audios/ is searched first, so a hand-made clip wins over a generated one.
        if (std::filesystem::is_directory(SKYLIFT_GENERATED_AUDIO_DIR))
            Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
#endif
        dataFolder_ = ResolveDataFolder(o_.dataDir);

        PlatformOptions window;
        window.headless = o_.headless;
        window.width = o_.width;
        window.height = o_.height;
        window.fullscreen = o_.fullscreen;
        if (!platform_.Open(window, error_)) {
            if (o_.headless) return false;
            // No display here (a server, a container): the same run without a window.
            Log::Warning("no window could be opened (" + error_ + "): running headless");
            window.headless = true;
            error_.clear();
            if (!platform_.Open(window, error_)) return false;
        }
        // Cameras and the UI size themselves by the input queue's screen; a headless run pumps no
        // window events, so it is set here once from the surface.
        engine_.Input().SetScreenSize({static_cast<float>(platform_.Width()), static_cast<float>(platform_.Height())});
        RegisterAllComponents();
        if (!InstallSystems(engine_, o_, dataFolder_, platform_, error_)) return false;

        if (!o_.inputScript.empty() && !engine_.Input().LoadScript(o_.inputScript, error_)) return false;
        if (!o_.watches.empty()) {
            if (!watch_.Open(o_.watchOut, o_.watches, error_)) return false;
            engine_.OnAfterPhysicsStep([this] { watch_.Sample(engine_); });
        }
        if (!o_.helicopter.empty()) {
            // The session's choice, as the helicopter select would have stored it.
            if (!Resources::Instance().Exists("Prefabs/" + o_.helicopter + ".json")) {
                error_ = "--helicopter '" + o_.helicopter + "': there is no template Prefabs/" + o_.helicopter;
                return false;
            }
            ::App::MgrData()->chooseHelicopter = o_.helicopter;
        }
        std::string scene = o_.scene.empty() ? kFirstScene : o_.scene;
        if (!engine_.LoadSceneNow(scene)) {
            error_ = "the scene '" + scene + "' could not be loaded";
            return false;
        }
        shots_ = o_.screenshots;
        std::sort(shots_.begin(), shots_.end(), [](auto& a, auto& b) { return a.at < b.at; });
        return true;
    }

    bool Done() const {
        if (o_.frames && frames_ >= *o_.frames) return true;
        // A little slack so that "--seconds 2" at 1/60 s frames runs 120 frames, not 121.
        if (o_.seconds && Time::UnscaledTime() + 1e-6 >= *o_.seconds) return true;
        return false;
    }

    void Loop() {
        if (platform_.Headless()) {
            // Headless: every frame lasts exactly the frame time, so a run repeats to the bit.
            while (!Done()) {
                engine_.Frame(o_.frameTime);
                ++frames_;
                TakeDueScreenshots();
                if (Quitting()) break;
            }
            return;
        }
        // In a window the frame lasts what it really lasted; vsync (or the host's target frame
        // rate) paces the loop. The engine caps a long hitch itself.
        std::uint64_t last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!Done()) {
            if (!platform_.PumpEvents(engine_.Input(), Time::UnscaledTime())) break;
            std::uint64_t now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>((now - last) / freq);
            last = now;
            engine_.Frame(dt);
            ++frames_;
            TakeDueScreenshots();
            if (Quitting()) break;
            if (Host* host = HostSystem::Current(); host && host->TargetFrameSeconds() > 0) {
                double spent = (SDL_GetPerformanceCounter() - now) / freq;
                double rest = host->TargetFrameSeconds() - spent;
                if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
            }
        }
    }

    bool Quitting() const {
        Host* host = HostSystem::Current();
        return host && host->QuitRequested();
    }

    void TakeDueScreenshots() {
        while (!shots_.empty() && Time::UnscaledTime() + 1e-6 >= shots_.front().at) {
            std::string err;
            if (!platform_.SaveScreenshot(shots_.front().file, err))
                Log::Error("--screenshot " + shots_.front().file + ": " + err);
            shots_.erase(shots_.begin());
        }
    }

    Json Report() const {
        Json r;
        r["scene"] = engine_.SceneName();
        r["frames"] = frames_;
        r["physicsSteps"] = Time::FixedStepCount();
        r["gameTime"] = Time::GameTime();
        r["runTime"] = Time::UnscaledTime();
        r["seed"] = o_.seed;
        r["watch"] = watch_.LastValues();
        r["warnings"] = Log::Count(LogLevel::Warning);
        r["errors"] = Log::Count(LogLevel::Error);
        Json lines = Json::array();
        for (auto& l : Log::Last(20)) lines.push_back(std::string(Log::LevelName(l.level)) + ": " + l.text);
        r["log"] = lines;
        r["game"] = skylift::GameReport();
        return r;
    }

    int Finish() {
        watch_.Close();
        g_lastReport = Report();
        if (!o_.report.empty()) {
            std::string err;
            if (!WriteJsonFile(o_.report, g_lastReport, err)) {
                Log::Error(err);
                return 2;
            }
        }
        return 0;
    }

    int Fail() {
        Log::Error(error_);
        g_lastReport = Json{{"error", error_}};
        if (!o_.report.empty()) {
            std::string err;
            WriteJsonFile(o_.report, g_lastReport, err);
        }
        return 2;
    }

    const RunOptions& o_;
    Platform platform_; // outlives the engine: renderers hand their pictures back to it
    Engine engine_;
    FieldWatch watch_;
    std::filesystem::path dataFolder_;
    std::vector<ScreenshotAt> shots_;
    std::uint64_t frames_ = 0;
    std::string error_;
};

} // namespace

int RunGame(const RunOptions& options) {
    Run run(options);
    return run.Go();
}

const nlohmann::json& LastReport() { return g_lastReport; }

} // namespace sky::app
