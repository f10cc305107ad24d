// skylift_autoplay: a child at the controls for as long as you like. It flies every island that
// exists with every helicopter, through the game's one shared setup and the headless surface, and
// plays the way a small child does: taps anywhere, taps on the dinosaur it wants to save, long
// wandering drags, several fingers at once, and the back key now and then. It is meant to run under
// the sanitizer build (tools/test.sh --sanitize builds it so) and tells, per island and helicopter:
// crashes, sanitizer reports, log errors, object and body counts over time, and peak memory.
//
//   skylift_autoplay --seconds 120                       every island x every helicopter, 120 s each
//   skylift_autoplay --islands ex1 --helicopters 2 --seconds 30 --report autoplay.json
//
// Each helicopter flies in a child process of its own (at most --jobs at once), so a crash is
// reported as that run's crash and the others go on. Within a run the island is loaded twice (at
// the start and again halfway), and the object count a second after each load must agree: objects
// left behind by a scene change show up there. Exit status 1 when anything was found.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/camera.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/GameController.hpp"
#include "game/setup/report.hpp"
#include "game/setup/setup.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using sky::Json;

namespace {

struct Options {
    double seconds = 120;
    std::vector<std::string> islands;     // empty: every Scenes/exN.json that exists
    std::vector<std::string> helicopters; // empty: all twelve
    int helicopterCount = 12;
    unsigned seed = 1;
    int jobs = 4;
    int width = 480, height = 270;
    std::string report;
    fs::path assets = SKYLIFT_ASSETS_DIR;
    fs::path work; // where each run's data folder, log and result go
};

constexpr float kFrame = 1.0f / 60;

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string part; std::getline(ss, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return {};
            }
            return argv[++i];
        };
        try {
            if (a == "--seconds") o.seconds = std::stod(value());
            else if (a == "--islands") o.islands = Split(value());
            else if (a == "--helicopters") {
                std::string v = value();
                if (!v.empty() && std::all_of(v.begin(), v.end(), ::isdigit)) o.helicopterCount = std::stoi(v);
                else o.helicopters = Split(v);
            } else if (a == "--seed") o.seed = static_cast<unsigned>(std::stoul(value()));
            else if (a == "--jobs") o.jobs = std::max(1, std::stoi(value()));
            else if (a == "--report") o.report = value();
            else if (a == "--assets") o.assets = value();
            else if (a == "--work") o.work = value();
            else if (a == "--help") {
                std::cout << "usage: skylift_autoplay [--seconds S] [--islands ex1,ex2] [--helicopters N|name,...]\n"
                             "                        [--seed N] [--jobs N] [--report FILE.json] [--assets DIR] [--work DIR]\n";
                std::exit(0);
            } else {
                error = "unknown option " + a + " (--help lists them)";
                return false;
            }
        } catch (const std::exception&) {
            error = a + ": not a number";
            return false;
        }
        if (!error.empty()) return false;
    }
    if (!(o.seconds > 0)) {
        error = "--seconds must be above 0";
        return false;
    }
    return true;
}

long RssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::size_t ObjectCount(sky::Engine& engine) {
    std::size_t n = 0;
    engine.ForEachObject([&](sky::GameObject*) { ++n; });
    return n;
}

// ---- the child ------------------------------------------------------------------------------------

// One gesture at a time, each a few frames to a few seconds long, with pauses between.
class Child {
public:
    Child(sky::Engine& engine, unsigned seed, float width, float height)
        : engine_(engine), rng_(seed), w_(width), h_(height) {}

    void Frame() {
        double now = engine_.GetClock().unscaledTime;
        if (now < nextAt_) return;
        switch (gesture_) {
        case Gesture::None: Start(now); break;
        case Gesture::Tap:
            Up(pos_, 0, now);
            Rest(now);
            break;
        case Gesture::Drag:
            if (steps_-- > 0) {
                pos_ = Clamp(pos_ + sky::Vec2(Uniform(-40, 40), Uniform(-30, 30)));
                Move(pos_, 0, now);
                nextAt_ = now + kFrame * Whole(1, 4);
            } else {
                Up(pos_, 0, now);
                Rest(now);
            }
            break;
        case Gesture::Fingers:
            if (steps_-- > 0) {
                for (int f = 1; f <= fingers_; ++f) Move(RandomPoint(), f, now);
                nextAt_ = now + kFrame * Whole(2, 8);
            } else {
                for (int f = 1; f <= fingers_; ++f) Up(RandomPoint(), f, now);
                Rest(now);
            }
            break;
        }
    }

    std::map<std::string, int> counts; // gestures made, by kind

private:
    enum class Gesture { None, Tap, Drag, Fingers };

    void Start(double now) {
        float roll = Uniform(0, 1);
        if (roll < 0.30f) {
            gesture_ = Gesture::Tap;
            pos_ = RandomPoint();
            Down(pos_, 0, now);
            nextAt_ = now + kFrame * Whole(2, 10);
            ++counts["tap"];
        } else if (roll < 0.55f) {
            // The dinosaur the tip arrow would point at, tapped where the camera shows it.
            gesture_ = Gesture::Tap;
            pos_ = DinosaurPoint().value_or(RandomPoint());
            Down(pos_, 0, now);
            nextAt_ = now + kFrame * Whole(2, 10);
            ++counts["dinosaur tap"];
        } else if (roll < 0.85f) {
            gesture_ = Gesture::Drag;
            pos_ = RandomPoint();
            Down(pos_, 0, now);
            steps_ = Whole(20, 200);
            nextAt_ = now + kFrame;
            ++counts["long drag"];
        } else if (roll < 0.96f) {
            gesture_ = Gesture::Fingers;
            fingers_ = Whole(2, 3);
            for (int f = 1; f <= fingers_; ++f) Down(RandomPoint(), f, now);
            steps_ = Whole(5, 40);
            nextAt_ = now + kFrame * 2;
            ++counts["several fingers"];
        } else {
            sky::InputEvent e;
            e.type = sky::InputEvent::Type::Key;
            e.time = now;
            e.key = "back";
            engine_.Input().Push(e);
            ++counts["back key"];
            Rest(now);
        }
    }

    void Rest(double now) {
        gesture_ = Gesture::None;
        nextAt_ = now + Uniform(0.1f, 1.5f);
    }

    std::optional<sky::Vec2> DinosaurPoint() {
        GameController* level = GameController::_instance.Get();
        sky::Camera* cam = sky::Camera::Main();
        if (!level || !cam) return std::nullopt;
        sky::GameObject* dino = level->getShortTarget();
        if (!dino) return std::nullopt;
        sky::Vec3 s = cam->WorldToScreenPoint(dino->GetTransform().Position());
        sky::Vec2 p = cam->InputFromScreenPoint(sky::Vec2(s.x, s.y));
        if (p.x < 0 || p.y < 0 || p.x > w_ || p.y > h_) return std::nullopt;
        return p;
    }

    void Push(sky::InputEvent::Type type, sky::Vec2 p, int finger, double now) {
        sky::InputEvent e;
        e.type = type;
        e.time = now;
        e.finger = finger;
        e.position = p;
        engine_.Input().Push(e);
    }
    void Down(sky::Vec2 p, int f, double now) { Push(sky::InputEvent::Type::Down, p, f, now); }
    void Move(sky::Vec2 p, int f, double now) { Push(sky::InputEvent::Type::Move, p, f, now); }
    void Up(sky::Vec2 p, int f, double now) { Push(sky::InputEvent::Type::Up, p, f, now); }

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int Whole(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    sky::Vec2 RandomPoint() { return sky::Vec2(Uniform(0, w_), Uniform(0, h_)); }
    sky::Vec2 Clamp(sky::Vec2 p) const { return sky::Vec2(std::clamp(p.x, 0.0f, w_), std::clamp(p.y, 0.0f, h_)); }

    sky::Engine& engine_;
    std::mt19937 rng_;
    float w_, h_;
    Gesture gesture_ = Gesture::None;
    double nextAt_ = 1.0;
    sky::Vec2 pos_{0, 0};
    int steps_ = 0, fingers_ = 0;
};

// ---- one run: one island, one helicopter, in this process ------------------------------------------

Json PlayOne(const Options& o, const std::string& island, const std::string& helicopter, const fs::path& data) {
    sky::Log::Reset();
    sky::Log::SetEcho(false);
    sky::Resources::Instance().SetRoot(o.assets);
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
    if (fs::is_directory(SKYLIFT_GENERATED_AUDIO_DIR)) sky::Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
#endif
    Json run = {{"island", island}, {"helicopter", helicopter}};
    static sky::Platform platform; // outlives the engine: renderers hand their pictures back to it
    sky::PlatformOptions window;
    window.headless = true;
    window.width = o.width;
    window.height = o.height;
    std::string error;
    if (!platform.IsOpen() && !platform.Open(window, error)) {
        run["setupError"] = "headless surface: " + error;
        return run;
    }
    sky::Engine engine;
    engine.Input().SetScreenSize({float(o.width), float(o.height)});
    skylift::RegisterAllComponents();
    skylift::SetupDef def;
    def.dataFolder = data;
    def.platform = &platform;
    def.offline = true;
    def.openUrl = [](const std::string&, std::string& why) {
        why = "the autoplay opens nothing";
        return false;
    };
    if (!skylift::InstallSystems(engine, def, error)) {
        run["setupError"] = error;
        return run;
    }
    auto* physics = engine.GetSystem<sky::PhysicsSystem>();
    Child child(engine, o.seed ^ static_cast<unsigned>(std::hash<std::string>{}(island + helicopter)), float(o.width),
                float(o.height));

    Json samples = Json::array();
    std::vector<std::size_t> afterLoad; // objects a second after each load of the island
    Json events = Json::array();
    auto load = [&](const char* why) {
        ::App::MgrData()->chooseHelicopter = helicopter;
        bool ok = engine.LoadSceneNow(island);
        events.push_back({{"t", engine.GetClock().unscaledTime}, {"event", why}, {"ok", ok}});
        return ok;
    };
    if (!load("load")) {
        run["setupError"] = "the island " + island + " could not be loaded";
        return run;
    }
    const int frames = static_cast<int>(o.seconds * 60 + 0.5);
    double loadedAt = 0, awayFrom = -1;
    bool reloaded = false, countedThisLoad = false, quitSeen = false;
    for (int f = 0; f < frames; ++f) {
        double now = engine.GetClock().unscaledTime;
        child.Frame();
        engine.Frame(kFrame);
        if (!countedThisLoad && now - loadedAt >= 1.0) {
            afterLoad.push_back(ObjectCount(engine));
            countedThisLoad = true;
        }
        // A quit (the back key's dialog said yes) or a scene that is not the island (the ending,
        // the title): a child would start the island again.
        // The app would end on a quit; the child starts the island again (the flag stays up, so
        // only its first rise counts).
        sky::Host* host = sky::HostSystem::Current();
        bool quit = host && host->QuitRequested() && !quitSeen;
        quitSeen = quitSeen || quit;
        bool away = engine.SceneName() != island;
        if (away && awayFrom < 0) awayFrom = now;
        if (quit || (away && now - awayFrom > 5) || (!reloaded && f >= frames / 2)) {
            const char* why = quit ? "quit, started again" : away ? "left the island, started again" : "second load";
            reloaded = reloaded || f >= frames / 2;
            if (!load(why)) break;
            loadedAt = engine.GetClock().unscaledTime;
            awayFrom = -1;
            countedThisLoad = false;
        }
        if (f % 60 == 0) {
            samples.push_back({{"t", now},
                               {"objects", ObjectCount(engine)},
                               {"bodies", physics ? physics->BodyCount() : 0},
                               {"rssKb", RssKb()},
                               {"errors", sky::Log::Count(sky::LogLevel::Error)}});
        }
    }
    Json errors = Json::array();
    for (auto& l : sky::Log::Last(200))
        if (l.level == sky::LogLevel::Error && errors.size() < 10) errors.push_back(l.text);
    run["frames"] = frames;
    run["samples"] = samples;
    run["events"] = events;
    run["objectsAfterLoad"] = afterLoad;
    run["logErrors"] = sky::Log::Count(sky::LogLevel::Error);
    run["logWarnings"] = sky::Log::Count(sky::LogLevel::Warning);
    run["firstErrors"] = errors;
    run["gestures"] = child.counts;
    run["game"] = skylift::GameReport();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    run["peakRssKb"] = ru.ru_maxrss;
    return run;
}

// ---- the parent: a process per run, and the verdict ----------------------------------------------

std::vector<std::string> SanitizerReports(const fs::path& log) {
    std::vector<std::string> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("ERROR: LeakSanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos ||
            line.find("WARNING: AddressSanitizer") != std::string::npos)
            out.push_back(line);
    return out;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::cerr << "skylift_autoplay: " << error << "\n";
        return 2;
    }
    if (o.islands.empty())
        for (int n = 1; n <= 6; ++n)
            if (fs::is_regular_file(o.assets / "Scenes" / ("ex" + std::to_string(n) + ".json")))
                o.islands.push_back("ex" + std::to_string(n));
    if (o.helicopters.empty())
        for (int i = 0; i < std::min<int>(o.helicopterCount, GameController::kVariants.size()); ++i)
            o.helicopters.push_back(std::string("helicopter-") + GameController::kVariants[i].name);
    for (auto& h : o.helicopters)
        if (!fs::is_regular_file(o.assets / "Prefabs" / (h + ".json"))) {
            std::cerr << "skylift_autoplay: no helicopter template Prefabs/" << h << ".json\n";
            return 2;
        }
    if (o.islands.empty()) {
        std::cerr << "skylift_autoplay: no island scenes in " << o.assets << "\n";
        return 2;
    }
    if (o.work.empty()) o.work = fs::temp_directory_path() / ("skylift-autoplay-" + std::to_string(::getpid()));
    fs::create_directories(o.work);

    struct Job {
        std::string island, helicopter;
        fs::path dir;
        pid_t pid = 0;
    };
    std::vector<Job> jobs;
    for (auto& island : o.islands)
        for (auto& h : o.helicopters) jobs.push_back({island, h, o.work / (island + "-" + h)});

    Json runs = Json::array();
    int crashes = 0, sanitizer = 0, logErrors = 0, growth = 0, setupErrors = 0;
    long peakRss = 0;
    std::size_t next = 0, running = 0;
    std::map<pid_t, std::size_t> byPid;
    std::cout << "autoplay: " << jobs.size() << " runs of " << o.seconds << " s (" << o.islands.size()
              << " island(s) x " << o.helicopters.size() << " helicopter(s)), " << o.jobs << " at a time\n"
              << std::flush;
    while (next < jobs.size() || running > 0) {
        while (running < static_cast<std::size_t>(o.jobs) && next < jobs.size()) {
            Job& j = jobs[next];
            fs::remove_all(j.dir);
            fs::create_directories(j.dir / "data");
            pid_t pid = fork();
            if (pid == 0) {
                // The run's own output (and any sanitizer report) goes to its log.
                int fd = ::open((j.dir / "run.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd >= 0) {
                    ::dup2(fd, 1);
                    ::dup2(fd, 2);
                    ::close(fd);
                }
                Json run = PlayOne(o, j.island, j.helicopter, j.dir / "data");
                std::ofstream(j.dir / "result.json") << run.dump(1, ' ', false, Json::error_handler_t::replace);
                std::fflush(nullptr);
                // Leave as a finished game does, so the leak check sees the whole teardown.
                std::exit(run.contains("setupError") ? 3 : 0);
            }
            j.pid = pid;
            byPid[pid] = next++;
            ++running;
        }
        int status = 0;
        struct rusage ru {};
        pid_t done = wait4(-1, &status, 0, &ru);
        if (done <= 0) break;
        --running;
        Job& j = jobs[byPid[done]];
        Json run = Json::object();
        if (fs::exists(j.dir / "result.json")) {
            try {
                run = Json::parse(ReadAll(j.dir / "result.json"));
            } catch (const Json::exception&) {
            }
        }
        run["island"] = j.island;
        run["helicopter"] = j.helicopter;
        run["log"] = (j.dir / "run.log").string();
        run["processPeakRssKb"] = ru.ru_maxrss;
        peakRss = std::max(peakRss, ru.ru_maxrss);
        bool crashed = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3);
        if (WIFSIGNALED(status)) run["signal"] = WTERMSIG(status);
        if (WIFEXITED(status)) run["exit"] = WEXITSTATUS(status);
        auto reports = SanitizerReports(j.dir / "run.log");
        run["sanitizerReports"] = reports;
        // Objects a second after the first and the second load of the island: a scene change that
        // leaves objects behind grows the second count. Some scenery is random, hence the slack.
        bool grew = false;
        if (run.contains("objectsAfterLoad") && run["objectsAfterLoad"].size() >= 2) {
            auto first = run["objectsAfterLoad"][0].get<double>(), last = run["objectsAfterLoad"].back().get<double>();
            grew = last > first * 1.05 + 10;
        }
        run["objectsGrew"] = grew;
        if (run.contains("setupError")) ++setupErrors;
        crashes += crashed;
        sanitizer += static_cast<int>(reports.size());
        logErrors += run.value("logErrors", 0);
        growth += grew;
        std::cout << "  " << j.island << " " << j.helicopter << ": "
                  << (crashed ? "CRASHED" : run.contains("setupError") ? "SETUP FAILED" : "ran") << ", "
                  << reports.size() << " sanitizer report(s), " << run.value("logErrors", 0) << " log error(s), objects after loads "
                  << (run.contains("objectsAfterLoad") ? run["objectsAfterLoad"].dump() : "?") << ", rescued "
                  << (run.contains("game") ? run["game"].value("rescued", 0) : 0) << ", peak RSS "
                  << ru.ru_maxrss / 1024 << " MB" << (grew ? ", OBJECTS GREW" : "") << "\n"
                  << std::flush;
        runs.push_back(std::move(run));
    }
    Json report = {{"seconds", o.seconds},   {"islands", o.islands},   {"helicopters", o.helicopters},
                   {"crashes", crashes},     {"sanitizerReports", sanitizer}, {"logErrors", logErrors},
                   {"objectGrowth", growth}, {"setupErrors", setupErrors}, {"peakRssKb", peakRss},
                   {"runs", runs}};
    if (!o.report.empty()) std::ofstream(o.report) << report.dump(1, ' ', false, Json::error_handler_t::replace) << "\n";
    std::cout << "autoplay: " << crashes << " crash(es), " << sanitizer << " sanitizer report(s), " << logErrors
              << " log error(s), " << growth << " run(s) with growing objects, " << setupErrors
              << " setup failure(s); peak RSS " << peakRss / 1024 << " MB\n";
    return crashes || sanitizer || logErrors || growth || setupErrors ? 1 : 0;
}
