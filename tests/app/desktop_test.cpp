// The desktop conventions, tried on the real game program as a player, a packager and a parent
// would meet them: --version, an install into a prefix that runs with the source tree out of sight,
// SIGTERM and SIGINT ending a run with its report, the data folder (and an earlier build's folder
// moved over), a window run without a display, and a played session that replays to the same report.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Fresh(const std::string& name) {
    fs::path p = fs::path(SKYLIFT_TEST_SCRATCH) / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

Json ReadJson(const fs::path& p) {
    Json j = Json::parse(Read(p), nullptr, false);
    return j.is_discarded() ? Json() : j;
}

// One child process of the real program: its arguments, changes to its environment (a value of
// nullopt removes the variable), stdout and stderr captured in files.
struct Child {
    pid_t pid = -1;
    fs::path out, err;

    Child(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& env,
          const fs::path& logs) {
        out = logs / "stdout.txt";
        err = logs / "stderr.txt";
        pid = fork();
        if (pid == 0) {
            for (auto& [k, v] : env) {
                if (v) setenv(k.c_str(), v->c_str(), 1);
                else unsetenv(k.c_str());
            }
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    /// The exit status, or -1 when it had not ended within `seconds` (it is then killed), or
    /// 1000 + the signal that ended it.
    int Wait(double seconds = 120) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
};

int RunProgram(const std::vector<std::string>& argv, const fs::path& logs,
        const std::map<std::string, std::optional<std::string>>& env = {}) {
    return Child(argv, env, logs).Wait();
}

const std::string kGame = SKYLIFT_GAME_PROGRAM;

TEST(Desktop, VersionIsTheProjectsVersion) {
    const fs::path dir = Fresh("version");
    ASSERT_EQ(RunProgram({kGame, "--version"}, dir), 0);
    std::string version = Read(SKYLIFT_VERSION_FILE);
    version = version.substr(0, version.find_first_of("\r\n"));
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(Read(dir / "stdout.txt"), "skylift " + version + "\n");

    ASSERT_EQ(RunProgram({kGame, "--help"}, dir), 0);
    const std::string help = Read(dir / "stdout.txt");
    for (const char* mention : {"F11", "Escape", "--record", "--version", "SIGTERM", "skylift.log"})
        EXPECT_NE(help.find(mention), std::string::npos) << mention;
}

// Installed into a fresh prefix, moved elsewhere, and run with the source and build trees hidden
// (an empty folder mounted over each in a private mount namespace): the game still finds its
// resources, sounds and archives, and its log is clean.
TEST(Desktop, AnInstalledGameRunsFromAnywhereWithTheSourceOutOfSight) {
    const fs::path tmp = fs::temp_directory_path() / ("skylift-install-test-" + std::to_string(getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const fs::path logs = Fresh("install");
    ASSERT_EQ(RunProgram({SKYLIFT_CMAKE, "--install", SKYLIFT_BUILD_DIR, "--prefix", (tmp / "prefix").string()}, logs), 0)
        << Read(logs / "stdout.txt") << Read(logs / "stderr.txt");

    // What a packager expects under the prefix.
    const fs::path prefix = tmp / "prefix";
    const std::string id = SKYLIFT_APP_ID;
    for (fs::path p : {fs::path("bin/skylift"), fs::path("share/applications") / (id + ".desktop"),
                       fs::path("share/icons/hicolor/scalable/apps") / (id + ".svg"),
                       fs::path("share/metainfo") / (id + ".metainfo.xml"), fs::path("share/skylift/assets/App.json"),
                       fs::path("share/skylift/Audios/button_press.wav")})
        EXPECT_TRUE(fs::is_regular_file(prefix / p)) << p;
    EXPECT_TRUE(fs::is_directory(prefix / "share/skylift/StreamingAssets"));
    const std::string desktop = Read(prefix / "share/applications" / (id + ".desktop"));
    EXPECT_NE(desktop.find("Exec=skylift"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=" + id), std::string::npos);
    EXPECT_NE(Read(prefix / "share/metainfo" / (id + ".metainfo.xml")).find("<launchable type=\"desktop-id\">" + id + ".desktop"),
              std::string::npos);

    // Moved whole to another place: nothing in it names where it was installed.
    const fs::path moved = tmp / "elsewhere";
    fs::rename(prefix, moved);
    const fs::path data = tmp / "data";

    std::string hide = "mount -t tmpfs none '" SKYLIFT_SOURCE_DIR "'";
    const std::string build = fs::weakly_canonical(SKYLIFT_BUILD_DIR).string();
    const std::string source = fs::weakly_canonical(SKYLIFT_SOURCE_DIR).string();
    if (build.rfind(source + "/", 0) != 0) hide += " && mount -t tmpfs none '" + build + "'";
    const bool canHide = RunProgram({"/usr/bin/unshare", "-rm", "/bin/true"}, logs) == 0;
    for (const std::string scene : {"", "ex1"}) {
        std::string run = "cd / && '" + (moved / "bin/skylift").string() + "' --headless --quiet --size 320x180 --seconds 3" +
                          " --data-dir '" + data.string() + "' --report '" + (tmp / "report.json").string() + "'" +
                          (scene.empty() ? "" : " --scene " + scene);
        // Without user namespaces (some locked-down machines) the moved copy still has to run; the
        // hiding then cannot be proven, and the test says so.
        int rc = canHide ? RunProgram({"/usr/bin/unshare", "-rm", "/bin/sh", "-c", hide + " && ls -A '" + source + "' | wc -l && " + run}, logs)
                         : RunProgram({"/bin/sh", "-c", run}, logs);
        if (!canHide) std::cout << "note: unshare -rm is not allowed here; the source tree was not hidden\n";
        else EXPECT_EQ(Read(logs / "stdout.txt").substr(0, 2), "0\n") << "the source tree was not hidden";
        ASSERT_EQ(rc, 0) << Read(logs / "stderr.txt");
        Json r = ReadJson(tmp / "report.json");
        EXPECT_EQ(r["scene"], scene.empty() ? Json("splash") : Json(scene)) << r.dump();
        EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
        EXPECT_EQ(r["warnings"], 0) << r["log"].dump(1);
    }
    fs::remove_all(tmp);
}

// A run stopped by the system writes its report and ends with status 0, headless or not.
TEST(Desktop, SigtermAndSigintEndARunWithItsReport) {
    struct Case {
        int sig;
        const char* name;
        bool window;
    };
    for (const Case c : {Case{SIGTERM, "SIGTERM", false}, Case{SIGINT, "SIGINT", false}, Case{SIGTERM, "SIGTERM", true}}) {
        const fs::path dir = Fresh(std::string("signal_") + c.name + (c.window ? "_window" : ""));
        std::vector<std::string> argv = {kGame,          "--quiet", "--size",  "320x180", "--scene",
                                         "sandbox/empty", "--data-dir", (dir / "data").string(), "--report",
                                         (dir / "r.json").string()};
        if (!c.window) argv.insert(argv.begin() + 1, "--headless");
        Child child(argv, {}, dir);
        // Until it is well into its frames (the log file appears when the run has started).
        for (int i = 0; i < 200 && !fs::exists(dir / "data" / "skylift.log"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(child.pid, c.sig);
        ASSERT_EQ(child.Wait(30), 0) << c.name << ": " << Read(dir / "stderr.txt");
        Json r = ReadJson(dir / "r.json");
        ASSERT_TRUE(r.is_object()) << c.name;
        EXPECT_EQ(r["scene"], "sandbox/empty");
        // (How many frames ran before the signal depends on the machine's load; the report counts them.)
        EXPECT_TRUE(r["frames"].is_number_unsigned());
        EXPECT_EQ(r["log"].back(), std::string("info: stopped by ") + c.name);
        EXPECT_NE(Read(dir / "data" / "skylift.log").find(std::string("stopped by ") + c.name), std::string::npos);
    }
}

// Without --data-dir the game keeps its files in "skylift" in the user's data folder; a child's
// settings left in the doubled "Skylift/Skylift" folder of earlier builds are moved over and kept.
TEST(Desktop, DataFolderIsSkyliftAndTheOldFolderMovesOverKeepingTheSettings) {
    const fs::path home = Fresh("xdg");
    fs::create_directories(home / "Skylift" / "Skylift");
    std::ofstream(home / "Skylift" / "Skylift" / "settings.json") << R"({"BestStars_ex1": 3, "FirstRun": "false"})";
    const std::map<std::string, std::optional<std::string>> env = {{"XDG_DATA_HOME", home.string()}};
    ASSERT_EQ(RunProgram({kGame, "--headless", "--quiet", "--size", "320x180", "--frames", "30", "--scene", "sandbox/empty"}, home, env),
              0)
        << Read(home / "stderr.txt");
    EXPECT_FALSE(fs::exists(home / "Skylift"));
    Json settings = ReadJson(home / "skylift" / "settings.json");
    EXPECT_EQ(settings["BestStars_ex1"], 3) << settings.dump();
    const std::string log = Read(home / "skylift" / "skylift.log");
    EXPECT_NE(log.find("moved 1 saved files from " + (home / "Skylift" / "Skylift").string()), std::string::npos) << log;

    // The next start finds nothing to move and keeps the folder as it is.
    ASSERT_EQ(RunProgram({kGame, "--headless", "--quiet", "--size", "320x180", "--frames", "5", "--scene", "sandbox/empty"}, home, env), 0);
    EXPECT_EQ(ReadJson(home / "skylift" / "settings.json")["BestStars_ex1"], 3);
    EXPECT_FALSE(fs::exists(home / "Skylift"));
}

// A window run where there is no display says so once and plays on headless, at the pace a window
// would (not as fast as it can), and ends normally.
TEST(Desktop, AWindowRunWithoutADisplaySaysSoAndRunsHeadless) {
    const fs::path dir = Fresh("nodisplay");
    const std::map<std::string, std::optional<std::string>> env = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProgram({kGame, "--seconds", "1", "--size", "320x180", "--scene", "sandbox/empty", "--data-dir",
                   (dir / "data").string(), "--report", (dir / "r.json").string()},
                  dir, env),
              0);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string err = Read(dir / "stderr.txt");
    const std::string said = "there is no display to open a window on";
    ASSERT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << "said twice: " << err;
    Json r = ReadJson(dir / "r.json");
    EXPECT_EQ(r["frames"], 60);
    EXPECT_EQ(r["warnings"], 1) << r["log"].dump(1);
    // One second of frames took at least most of a second: it was not raced through.
    EXPECT_GT(took, 0.9);

    // --quiet: nothing at all on the terminal, not even the sound libraries' own lines. OpenAL is
    // sent to ALSA with a card that does not exist, so ALSA has plenty to say (and nothing plays).
    auto noCard = env;
    noCard["ALSOFT_DRIVERS"] = "alsa";
    noCard["ALSA_CARD"] = "99";
    const std::vector<std::string> shortRun = {kGame, "--seconds", "0.2", "--size", "320x180", "--scene", "sandbox/empty",
                                               "--data-dir", (dir / "data").string()};
    ASSERT_EQ(RunProgram(shortRun, dir, noCard), 0);
    const std::string loud = Read(dir / "stderr.txt");
    auto quiet = shortRun;
    quiet.push_back("--quiet");
    ASSERT_EQ(RunProgram(quiet, dir, noCard), 0);
    EXPECT_EQ(Read(dir / "stderr.txt"), "") << "without --quiet it said:\n" << loud;
}

// A window run played with input (here scripted, as a parent's taps would be) and recorded; the
// recording replayed headless, with nothing else given, ends in the same report: the same frames,
// physics steps, clocks, watched values and game state.
TEST(Desktop, ARecordedWindowRunReplaysHeadlessToTheSameReport) {
    const fs::path dir = Fresh("record");
    const fs::path rec = dir / "session.json";
    const std::vector<std::string> watch = {"--watch", "Waver:Transform.position", "--watch", "Star:Transform.position"};
    std::vector<std::string> played = {kGame, "--quiet", "--size", "320x180", "--seconds", "2.5", "--scene", "sandbox/skeleton",
                                       "--seed", "5", "--input", SKYLIFT_TEST_FIXTURES "/taps.json", "--record", rec.string(),
                                       "--data-dir", (dir / "data1").string(), "--report", (dir / "played.json").string(),
                                       "--watch-out", (dir / "played.csv").string()};
    played.insert(played.end(), watch.begin(), watch.end());
    ASSERT_EQ(RunProgram(played, dir), 0) << Read(dir / "stderr.txt");

    Json session = ReadJson(rec);
    ASSERT_TRUE(session.is_object());
    EXPECT_EQ(session["run"]["scene"], "sandbox/skeleton");
    EXPECT_EQ(session["run"]["seed"], 5);
    EXPECT_EQ(session["run"]["width"], 320);
    const Json playedReport = ReadJson(dir / "played.json");
    EXPECT_EQ(session["frameTimes"].size(), playedReport["frames"].get<std::size_t>());
    // The script's touches and key are all in it, at their times.
    ASSERT_GE(session["events"].size(), 4u);
    EXPECT_EQ(session["events"][0]["type"], "down");
    EXPECT_DOUBLE_EQ(session["events"][0]["t"].get<double>(), 0.30);

    std::vector<std::string> replay = {kGame, "--headless", "--quiet", "--input", rec.string(), "--data-dir",
                                       (dir / "data2").string(), "--report", (dir / "replayed.json").string(),
                                       "--watch-out", (dir / "replayed.csv").string()};
    replay.insert(replay.end(), watch.begin(), watch.end());
    ASSERT_EQ(RunProgram(replay, dir), 0) << Read(dir / "stderr.txt");
    const Json replayed = ReadJson(dir / "replayed.json");
    // The window run also logged what it found of this machine's devices (no GPU renderer, no sound
    // card on the test machine); a headless run asks for neither. Everything else must be equal.
    Json expected = playedReport;
    Json lines = Json::array();
    int deviceWarnings = 0;
    for (auto& l : playedReport["log"]) {
        const std::string text = l.get<std::string>();
        bool device = text.rfind("warning: no accelerated renderer", 0) == 0 || text.rfind("info: Audio: no sound device", 0) == 0;
        if (!device) lines.push_back(l);
        deviceWarnings += device && text.rfind("warning:", 0) == 0;
    }
    expected["log"] = lines;
    expected["warnings"] = playedReport["warnings"].get<int>() - deviceWarnings;
    EXPECT_EQ(expected, replayed) << playedReport.dump(1) << "\n---\n" << replayed.dump(1);
    EXPECT_GT(replayed["frames"].get<int>(), 100);
    EXPECT_EQ(Read(dir / "played.csv"), Read(dir / "replayed.csv"));

    // A damaged recording is refused, naming what is wrong.
    Json bad = session;
    bad["frameTimes"][3] = -1;
    std::ofstream(dir / "bad.json") << bad.dump();
    EXPECT_EQ(RunProgram({kGame, "--headless", "--quiet", "--input", (dir / "bad.json").string(), "--data-dir",
                   (dir / "data3").string()},
                  dir),
              2);
    EXPECT_NE(Read(dir / "stderr.txt").find("frameTimes 3"), std::string::npos) << Read(dir / "stderr.txt");
}

} // namespace
