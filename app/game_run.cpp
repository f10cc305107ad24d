#include "app/game_run.hpp"

#include "app/desktop.hpp"
#include "app/game_paths.hpp"
#include "app/install.hpp"
#include "app/record.hpp"
#include "app/watch.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/archive/streaming_assets.hpp"
#include "engine/host/host_system.hpp"
#include "engine/host/log_file.hpp"
#include "engine/net/net_system.hpp"
#include "engine/host/user_folder.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"
#include "engine/settings/data_folder.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/setup/report.hpp"


#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace sky::app {

namespace {

nlohmann::json g_lastReport;

// Where the game starts when no --scene is given: the brand splash, which leads on through the
// menus; while a tree has no splash scene yet, the first island.
constexpr const char* kFirstScene = "splash";
constexpr const char* kFirstSceneWithoutMenus = "ex1";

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
        if (o_.quiet) SilenceSoundLibraries();
        if (!o_.inputScript.empty() && IsRecordingFile(o_.inputScript)) {
            // A replay runs with the settings it was played with.
            if (!ReadRecording(o_.inputScript, replay_, error_)) return Fail();
            ApplyRecordedRun(replay_, o_);
            replaying_ = true;
        }
        Random::InitState(o_.seed);
        if (!Prepare()) return Fail();
        Loop();
        return Finish();
    }

private:
    bool Prepare() {
        GamePaths paths;
        std::string pathError;
        bool found = FindGamePaths(ProgramFolder(), paths, pathError);
        if (!found && o_.assets.empty()) {
            error_ = pathError;
            return false;
        }
        std::filesystem::path assets = o_.assets.empty() ? paths.assets : std::filesystem::path(o_.assets);
        if (!std::filesystem::is_directory(assets)) {
            error_ = "the resource folder '" + assets.string() + "' does not exist";
            return false;
        }
        Resources::Instance().SetRoot(assets);
        // The game's sounds are made by the synthesiser at build time; the resource folder's own
        // Audios/ is searched first, so a hand-made clip wins over a generated one.
        if (!paths.audio.empty()) Resources::Instance().AddOverlay("Audios", paths.audio);
        if (!paths.archives.empty()) SetStreamingAssetsFolder(paths.archives);
        if (!PrepareDataFolder()) return false;

        PlatformOptions window;
        window.headless = o_.headless;
        window.width = o_.width;
        window.height = o_.height;
        window.fullscreen = o_.fullscreen;
        if (!platform_.Open(window, error_)) {
            if (o_.headless) return false;
            // No display here (a server, a container, a session without DISPLAY): the same run
            // without a window, at the speed a window would run it.
            Log::Warning("no window could be opened (" + error_ + "): running headless");
            window.headless = true;
            error_.clear();
            if (!platform_.Open(window, error_)) return false;
            realTime_ = true;
        }
        // Cameras and the UI size themselves by the input queue's screen; a headless run pumps no
        // window events, so it is set here once from the surface.
        engine_.Input().SetScreenSize({static_cast<float>(platform_.Width()), static_cast<float>(platform_.Height())});
        RegisterAllComponents();
        if (!InstallSystems(engine_, o_, dataFolder_, platform_, error_)) return false;
        // Rasterised pictures are kept between runs, so the second start reads them back.
        TextureCache::Instance().SetDiskCacheFolder(dataFolder_ / "PictureCache");

        if (!o_.inputScript.empty() && !replaying_ && !engine_.Input().LoadScript(o_.inputScript, error_)) return false;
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
        if (replaying_)
            for (const InputEvent& e : replay_.events) engine_.Input().Push(e);
        std::string scene = o_.scene.empty() ? FirstScene() : o_.scene;
        if (!engine_.LoadSceneNow(scene)) {
            error_ = "the scene '" + scene + "' could not be loaded";
            return false;
        }
        if (!o_.record.empty()) recorder_.Begin(o_, scene, platform_.Width(), platform_.Height());
        shots_ = o_.screenshots;
        std::sort(shots_.begin(), shots_.end(), [](auto& a, auto& b) { return a.at < b.at; });
        return true;
    }

    static std::string FirstScene() {
        return Resources::Instance().Exists(std::string("Scenes/") + kFirstScene + ".json") ? kFirstScene
                                                                                             : kFirstSceneWithoutMenus;
    }

    // The user's own data folder, unless --data-dir names one; the log file goes there.
    bool PrepareDataFolder() {
        std::filesystem::path folder = o_.dataDir;
        std::vector<std::pair<LogLevel, std::string>> said; // told once the log file is open
        if (folder.empty()) {
            std::string why;
            folder = UserDataFolder(why);
            if (folder.empty()) {
                said.emplace_back(LogLevel::Warning, why);
            } else {
                // Earlier builds kept the child's settings in a doubled Skylift/Skylift folder.
                const std::filesystem::path old = OldUserDataFolder(folder);
                FolderMigration m = MoveOldDataFolder(old, folder);
                if (m.moved + m.keptAside > 0)
                    said.emplace_back(LogLevel::Info,
                                      "moved " + std::to_string(m.moved + m.keptAside) + " saved files from " + old.string() +
                                          " to " + folder.string() +
                                          (m.keptAside ? " (" + std::to_string(m.keptAside) + " kept beside newer ones as *.old)" : ""));
                if (!m.error.empty()) said.emplace_back(LogLevel::Warning, "the old data folder was not moved whole: " + m.error);
            }
        }
        dataFolder_ = ResolveDataFolder(folder);
        LogFileDef def;
        def.folder = dataFolder_;
        std::string why;
        if (!logFile_.Open(def, why)) said.emplace_back(LogLevel::Warning, why);
        for (auto& [level, text] : said) Log::Write(level, text);
        return true;
    }

    bool Done() const {
        if (StopSignals::Received()) return true;
        if (replaying_ && frames_ >= replay_.frameTimes.size()) return true;
        if (o_.frames && frames_ >= *o_.frames) return true;
        // A little slack so that "--seconds 2" at 1/60 s frames runs 120 frames, not 121.
        if (o_.seconds && Time::UnscaledTime() + 1e-6 >= *o_.seconds) return true;
        return false;
    }

    void Loop() {
        LoopFrames();
        if (int sig = StopSignals::Received())
            Log::Info(std::string("stopped by ") + (sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal"));
    }

    void RunFrame(float dt) {
        engine_.Frame(dt);
        ++frames_;
        if (!o_.record.empty()) recorder_.Frame(dt, engine_.Input().ThisFrame());
        TakeDueScreenshots();
    }

    void LoopFrames() {
        if (platform_.Headless()) {
            // Headless: every frame lasts exactly the frame time (a replay: the frame time it was
            // played with), so a run repeats to the bit.
            const auto start = std::chrono::steady_clock::now();
            while (!Done()) {
                // Requests under way (a level's archive, an ad picture) answer before the frame, so
                // the frame that sees them is the same on a busy machine as on an idle one. A server
                // that does not answer costs each frame at most the wait, until its own time-out.
                if (auto* net = engine_.GetSystem<NetSystem>(); net && net->Client().Pending() > 0)
                    net->Client().WaitForAnswers(std::chrono::milliseconds(50));
                DrawOnlyForScreenshots(replaying_ ? replay_.frameTimes[frames_] : o_.frameTime);
                RunFrame(replaying_ ? replay_.frameTimes[frames_] : o_.frameTime);
                if (Quitting()) break;
                // A window run that fell back to headless keeps to real time instead of racing.
                if (realTime_)
                    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                              std::chrono::duration<double>(Time::UnscaledTime())));
            }
            return;
        }
        // In a window the frame lasts what it really lasted; vsync (or the host's target frame
        // rate) paces the loop. The engine caps a long hitch itself.
        std::uint64_t last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!Done()) {
            if (!platform_.PumpEvents(engine_.Input(), Time::UnscaledTime())) break;
            FollowFocus();
            if (platform_.Minimised()) {
                // Nothing is seen and the game stands still: sleep until the window comes back,
                // and do not count the time away as a frame.
                platform_.WaitForEvent(100);
                last = SDL_GetPerformanceCounter();
                continue;
            }
            std::uint64_t now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>((now - last) / freq);
            last = now;
            RunFrame(dt);
            if (Quitting()) break;
            double target = 0;
            if (Host* host = HostSystem::Current(); host && host->TargetFrameSeconds() > 0) target = host->TargetFrameSeconds();
            // Without vsync (a software renderer, a bare X server) nothing else would hold the
            // loop back: keep to the display's rate.
            else if (!platform_.PresentWaitsForRefresh()) target = 1.0 / platform_.RefreshRate();
            if (target > 0) {
                double spent = (SDL_GetPerformanceCounter() - now) / freq;
                double rest = target - spent;
                if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
            }
        }
        if (away_) SetAway(false);
    }

    // A window the player has left (another window has the focus, or it is minimised) holds the
    // game: time stands still, the sound pauses, the settings are saved; all of it goes on when
    // the player comes back.
    void FollowFocus() {
        bool away = !platform_.Focused() || platform_.Minimised();
        if (away != away_) SetAway(away);
    }

    void SetAway(bool away) {
        away_ = away;
        Clock& clock = engine_.GetClock();
        if (away) {
            scaleBeforeAway_ = clock.timeScale;
            clock.timeScale = 0;
            engine_.Pause(true);
            Log::Info("paused: the window is in the background");
        } else {
            // A scale the game itself set meanwhile (a dialog closing) is left as it is.
            if (clock.timeScale == 0) clock.timeScale = scaleBeforeAway_;
            engine_.Pause(false);
            Log::Info("resumed: the window is back");
        }
    }

    // Headless, nobody sees a frame but a screenshot: only the frame one is taken after is drawn.
    // Everything else (culling, visibility calls, the draw-call figures) runs as when drawing.
    void DrawOnlyForScreenshots(float dt) {
        if (RenderSystem* render = engine_.GetSystem<RenderSystem>())
            render->SetDrawing(!shots_.empty() && Time::UnscaledTime() + dt + 1e-6 >= shots_.front().at);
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
        if (RenderSystem* render = engine_.GetSystem<RenderSystem>()) {
            const RenderStats& f = render->LastFrame();
            r["render"] = {{"drawCalls", f.drawCalls}, {"textureSwitches", f.textureSwitches}, {"drawItems", f.drawItems},
                           {"triangles", f.triangles}, {"renderers", f.renderers}, {"culled", f.culled}};
        }
        return r;
    }

    int Finish() {
        watch_.Close();
        if (!o_.record.empty()) {
            std::string err;
            if (!recorder_.Write(o_.record, err)) Log::Error(err);
        }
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
        // Even a quiet run says why it could not start: exit status 2 alone explains nothing.
        if (o_.quiet) std::fprintf(stderr, "skylift: %s\n", error_.c_str());
        g_lastReport = Json{{"error", error_}};
        if (!o_.report.empty()) {
            std::string err;
            WriteJsonFile(o_.report, g_lastReport, err);
        }
        return 2;
    }

    RunOptions o_; // a copy: a replay takes the settings it was played with
    StopSignals signals_;
    LogFile logFile_; // outlives the engine, so its last lines reach the file
    Platform platform_; // outlives the engine: renderers hand their pictures back to it
    Engine engine_;
    FieldWatch watch_;
    std::filesystem::path dataFolder_;
    std::vector<ScreenshotAt> shots_;
    std::uint64_t frames_ = 0;
    std::string error_;
    Recorder recorder_;
    Recording replay_;
    bool replaying_ = false;
    bool realTime_ = false;     // a window run without a display, going on headless
    bool away_ = false;         // paused because the window is in the background
    float scaleBeforeAway_ = 1;
};

} // namespace

int RunGame(const RunOptions& options) {
    Run run(options);
    return run.Go();
}

const nlohmann::json& LastReport() { return g_lastReport; }

} // namespace sky::app
