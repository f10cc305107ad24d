#include "app/game_run.hpp"

#include "app/install.hpp"
#include "app/watch.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/settings/data_folder.hpp"


#include <algorithm>
#include <filesystem>
#include <fstream>

namespace sky::app {

namespace {

nlohmann::json g_lastReport;

// Where the game starts when no --scene is given.
constexpr const char* kFirstScene = "sandbox/empty";

bool WriteJsonFile(const std::string& path, const Json& j, std::string& error) {
    std::ofstream f(path, std::ios::trunc);
    if (!f) {
        error = "cannot write '" + path + "'";
        return false;
    }
    f << j.dump(2) << '\n';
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
        dataFolder_ = ResolveDataFolder(o_.dataDir);

        RegisterAllComponents();
        if (!InstallSystems(engine_, o_, dataFolder_, error_)) return false;

        if (!o_.inputScript.empty() && !engine_.Input().LoadScript(o_.inputScript, error_)) return false;
        if (!o_.watches.empty()) {
            if (!watch_.Open(o_.watchOut, o_.watches, error_)) return false;
            engine_.OnAfterPhysicsStep([this] { watch_.Sample(engine_); });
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
        if (!o_.headless) Log::Warning("no window in this build yet: running headless");
        while (!Done()) {
            engine_.Frame(o_.frameTime);
            ++frames_;
            TakeDueScreenshots();
        }
    }

    void TakeDueScreenshots() {
        while (!shots_.empty() && Time::UnscaledTime() + 1e-6 >= shots_.front().at) {
            Log::Warning("--screenshot " + shots_.front().file + ": this build cannot draw yet");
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
    Engine engine_;
    FieldWatch watch_;
    std::filesystem::path dataFolder_;
    std::vector<ScreenshotSpec> shots_;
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
