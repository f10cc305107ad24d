// The real game program, started the way a new user (or a hostile file) would start it: a
// resource folder that is the game's own except for one damaged file. Whatever the damage, the
// program ends by itself (never by a signal: before these were mended a number like 1e400 aborted
// it and deep nesting overflowed its stack), says which file was wrong, and writes a report that
// is valid JSON.
#include "engine/core/data.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using sky::Json;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A resource folder of links to the game's own files, so one of them can be swapped for a
// damaged copy without touching the real one. `Scenes/` and `Prefabs/` are real folders (of
// links) so a test can add a file to them.
fs::path LinkedAssets(const fs::path& dir) {
    fs::path assets = dir / "assets";
    fs::create_directories(assets);
    for (auto& e : fs::directory_iterator(SKYLIFT_ASSETS)) {
        std::string name = e.path().filename().string();
        if (name == "Scenes" || name == "Prefabs") {
            fs::create_directories(assets / name);
            for (auto& f : fs::directory_iterator(e.path())) fs::create_symlink(f.path(), assets / name / f.path().filename());
        } else {
            fs::create_symlink(e.path(), assets / name);
        }
    }
    return assets;
}

struct GameRun {
    int exitCode = -1;
    int signal = 0;
    std::string output;
    std::string report; // empty when none was written
};

GameRun RunGame(const fs::path& dir, const fs::path& assets, const std::string& args) {
    fs::path out = dir / "output.txt", report = dir / "report.json";
    fs::remove(report);
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --size 320x180 --frames 20 --assets '" +
                      assets.string() + "' --data-dir '" + (dir / "data").string() + "' --report '" + report.string() +
                      "' " + args + " >'" + out.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    GameRun r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.output = ReadFile(out);
    if (fs::exists(report)) r.report = ReadFile(report);
    return r;
}

// Rows of damage: which file, what is in it, and the words the run must say about it.
struct Hostile {
    const char* label;
    const char* file; // inside the resource folder
    std::string text;
    const char* args;
    const char* says;
};

std::string DeepScene(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

TEST(HostileFiles, TheProgramEndsByItselfNamingTheFile) {
    const Hostile cases[] = {
        {"scene number beyond a double", "Scenes/hostile.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "--scene hostile", "Scenes/hostile.json: a number is out of range"},
        {"template number beyond a double", "Prefabs/hostile.json", R"({"name": "H", "scale": [1, 1e400, 1]})",
         "--scene hostile_user", "Prefabs/hostile.json: a number is out of range"},
        // The level asks for the application root, which is made from App.json.
        {"App.json number beyond a double", "App.json", R"({"name": "App", "layer": 1e400})", "--scene ex1",
         "App.json: a number is out of range"},
        {"StoreSettings.json number beyond a double", "StoreSettings.json", R"({"urlSchemes": [], "reachability": {"port": 1e999}})",
         "--scene sandbox/empty", "StoreSettings.json: a number is out of range"},
        {"ProjectSettings.json number beyond a double", "ProjectSettings.json", R"({"physics": {"gravity": [0, -1e400]}})",
         "--scene sandbox/empty", "ProjectSettings.json: a number is out of range"},
        {"twenty thousand nested children", "Scenes/hostile.json", DeepScene(20000), "--scene hostile",
         "Scenes/hostile.json: lists and objects nested deeper than 256 levels"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.label);
        fs::path dir = Scratch("hostile");
        fs::path assets = LinkedAssets(dir);
        fs::remove(assets / c.file);
        WriteFile(assets / c.file, c.text);
        WriteFile(assets / "Scenes" / "hostile_user.json", R"({"objects": [{"template": "hostile", "name": "User"}]})");
        GameRun r = RunGame(dir, assets, c.args);
        EXPECT_EQ(r.signal, 0) << r.output.substr(0, 2000);
        EXPECT_GE(r.exitCode, 0);
        EXPECT_LT(r.exitCode, 128) << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output.substr(0, 2000);
        if (!r.report.empty()) EXPECT_NO_THROW((void)Json::parse(r.report)) << r.report.substr(0, 500);
    }
}

// An input script whose error text echoes bytes that are not UTF-8: the report is still written
// whole, as valid JSON, with the error in it.
TEST(HostileFiles, AnInputScriptOfBadBytesStillGetsAWholeReport) {
    fs::path dir = Scratch("input");
    WriteFile(dir / "input.json", "[{\"t\": 0.1, \"type\": \"d\xff\xfe\", \"x\": 1, \"y\": 2}]");
    GameRun r = RunGame(dir, SKYLIFT_ASSETS, "--scene sandbox/empty --input '" + (dir / "input.json").string() + "'");
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_NE(r.exitCode, 0) << r.output; // the run was refused
    ASSERT_FALSE(r.report.empty()) << r.output;
    Json report;
    ASSERT_NO_THROW(report = Json::parse(r.report)) << r.report;
    EXPECT_TRUE(report.contains("error") || report.value("errors", 0) >= 1) << r.report;
    EXPECT_NE(r.report.find("input.json"), std::string::npos) << r.report;
}

// --offline: the menu sample's picture address is a real local server here, and it must not be
// asked for anything.
TEST(HostileFiles, OfflineSendsNoRequest) {
    httplib::Server server;
    std::atomic<int> hits{0};
    server.Get("/picture.png", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("not really a picture", "image/png");
    });
    if (!server.bind_to_port("127.0.0.1", 8765)) GTEST_SKIP() << "port 8765 is taken on this machine";
    std::thread t([&] { server.listen_after_bind(); });
    fs::path dir = Scratch("offline");
    GameRun offline = RunGame(dir, SKYLIFT_ASSETS, "--scene sandbox/menu --frames 120 --offline");
    int offlineHits = hits;
    GameRun online = RunGame(dir, SKYLIFT_ASSETS, "--scene sandbox/menu --frames 120");
    server.stop();
    t.join();
    EXPECT_EQ(offline.signal, 0);
    EXPECT_EQ(offlineHits, 0) << offline.output;
    EXPECT_GE(hits, 1) << "the same run online does ask: " << online.output.substr(0, 1000);
}

} // namespace
