// The command line and a whole headless run: options are read or refused with a clear error, two
// runs of the same command line give the same report, and --watch samples every physics step.
#include "app/game_run.hpp"
#include "app/run_options.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace sky;
using namespace sky::app;

namespace {

// Moves a random amount every physics step, so the seed shows in the positions.
struct Wobble : Component {
    float step = 1;
    void FixedUpdate() override {
        GetTransform().Translate(Vec3(Random::Range(-step, step), Random::Range(-step, step), 0));
    }
    static void Reflect(FieldList<Wobble>& f) { f.Field("step", &Wobble::step); }
};

std::filesystem::path Scratch(const std::string& name) {
    auto p = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / name;
    std::filesystem::create_directories(p.parent_path());
    return p;
}

RunOptions Parse(std::vector<std::string> args) {
    RunOptions o;
    std::string error;
    EXPECT_TRUE(ParseRunOptions(args, o, error)) << error;
    return o;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class AppRun : public ::testing::Test {
protected:
    void SetUp() override { ComponentRegistry::Instance().Register<Wobble>("Wobble"); }
    std::vector<std::string> Base(std::uint64_t seed) {
        return {"--headless", "--quiet", "--assets", SKYLIFT_TEST_FIXTURES "/assets", "--data-dir",
                Scratch("data").string(), "--scene", "wobble", "--seconds", "1", "--seed", std::to_string(seed)};
    }
};

} // namespace

TEST(RunOptionsTest, ReadsEveryOption) {
    RunOptions o = Parse({"--headless", "--seconds", "2.5", "--frames", "30", "--seed", "7", "--frame-time", "0.02",
                          "--scene", "sandbox/empty", "--input", "in.json", "--watch", "Heli/Body.v2:Rigidbody2D.velocity",
                          "--watch-out", "w.csv", "--report", "r.json", "--screenshot", "1.5:a.png", "--screenshot",
                          "0.5:b.png", "--lang", "zh-Hans", "--debug-physics", "--offline", "--size", "800x600",
                          "--helicopter", "helicopter-absorb1", "--asset-type", "Bundle", "--export-type", "HuaWeiFree"});
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.frames, 30u);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
    ASSERT_EQ(o.watches.size(), 1u);
    // Dots in the object path stay in the path: only the part after the last colon is split.
    EXPECT_EQ(o.watches[0].objectPath, "Heli/Body.v2");
    EXPECT_EQ(o.watches[0].componentType, "Rigidbody2D");
    EXPECT_EQ(o.watches[0].field, "velocity");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(o.screenshots[0].at, 1.5);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.lang, "zh-Hans");
    EXPECT_TRUE(o.debugPhysics && o.offline);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.helicopter, "helicopter-absorb1");
    EXPECT_EQ(o.assetType, "Bundle");
    EXPECT_EQ(o.exportType, "HuaWeiFree");
}

TEST(RunOptionsTest, RefusesBadArgumentsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {{"--seconds", "abc"}, "--seconds 'abc'"},
        {{"--seconds", "-1"}, "--seconds '-1'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--frames", "2.5"}, "--frames '2.5'"},
        {{"--frame-time", "0"}, "--frame-time '0'"},
        {{"--watch", "Heli.position", "--watch-out", "w.csv"}, "PATH:Component.field"},
        {{"--watch", "Heli:Transform.", "--watch-out", "w.csv"}, "PATH:Component.field"},
        {{"--watch", "Heli:Transform.position"}, "--watch-out"},
        {{"--screenshot", "later.png"}, "TIME:FILE.png"},
        {{"--size", "100"}, "WIDTHxHEIGHT"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--asset-type", "Disk"}, "Resource or Bundle"},
        {{"--export-type", "Steam"}, "--export-type 'Steam'"},
    };
    for (auto& c : cases) {
        RunOptions o;
        std::string error;
        EXPECT_FALSE(ParseRunOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST_F(AppRun, SameCommandLineGivesTheSameReport) {
    auto args = Base(42);
    args.insert(args.end(), {"--watch", "Walker:Transform.position", "--watch-out", Scratch("w1.csv").string()});
    ASSERT_EQ(RunGame(Parse(args)), 0);
    const Json first = LastReport();

    args.back() = Scratch("w2.csv").string();
    ASSERT_EQ(RunGame(Parse(args)), 0);
    EXPECT_EQ(first, LastReport());
    EXPECT_EQ(ReadFile(Scratch("w1.csv")), ReadFile(Scratch("w2.csv")));

    EXPECT_EQ(first["scene"], "wobble");
    EXPECT_EQ(first["frames"], 60);
    EXPECT_EQ(first["physicsSteps"], 50);
    EXPECT_EQ(first["errors"], 0);
    ASSERT_TRUE(first["watch"]["Walker:Transform.position"].is_array());

    // Another seed walks elsewhere.
    auto other = Base(43);
    other.insert(other.end(), {"--watch", "Walker:Transform.position", "--watch-out", Scratch("w3.csv").string()});
    ASSERT_EQ(RunGame(Parse(other)), 0);
    EXPECT_NE(first["watch"], LastReport()["watch"]);
}

TEST_F(AppRun, WatchWritesOneRowPerPhysicsStep) {
    auto args = Base(1);
    auto csv = Scratch("steps.csv");
    args.insert(args.end(), {"--watch", "Walker:Wobble.step", "--watch", "Nobody:Transform.position", "--watch-out",
                             csv.string(), "--report", Scratch("r.json").string()});
    ASSERT_EQ(RunGame(Parse(args)), 0);
    std::istringstream rows(ReadFile(csv));
    std::string line;
    std::getline(rows, line);
    EXPECT_EQ(line, "step,gameTime,Walker:Wobble.step,Nobody:Transform.position");
    int n = 0;
    while (std::getline(rows, line)) {
        ++n;
        // The missing object leaves its cell empty.
        EXPECT_EQ(line.substr(line.size() - 5), ",0.5,") << line;
    }
    EXPECT_EQ(n, 50);
    // ... and is warned about once, not fifty times.
    const Json& r = LastReport();
    EXPECT_EQ(r["warnings"], 1);
    EXPECT_EQ(r["watch"]["Walker:Wobble.step"], 0.5);
    EXPECT_TRUE(r["watch"]["Nobody:Transform.position"].is_null());
    EXPECT_EQ(Json::parse(ReadFile(Scratch("r.json"))), r);
}

TEST_F(AppRun, AMissingSceneEndsTheRunWithAnErrorNamingIt) {
    auto args = Base(1);
    args[7] = "no_such_scene";
    EXPECT_EQ(RunGame(Parse(args)), 2);
    EXPECT_NE(LastReport()["error"].get<std::string>().find("no_such_scene"), std::string::npos);
}

// Two separate processes of the real game program with one command line write the same report and
// the same watch file, byte for byte: nothing of the machine (addresses, clocks, thread timing)
// leaks into a headless run.
TEST(AppProcess, TwoRunsOfTheGameProgramWriteIdenticalFiles) {
    const std::filesystem::path dir = Scratch("process");
    std::filesystem::create_directories(dir);
    auto run = [&](const std::string& tag) {
        std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 320x180 --seconds 2" +
                          " --scene sandbox/skeleton --seed 9 --input '" + SKYLIFT_TEST_FIXTURES + "/taps.json'" +
                          " --data-dir '" + (dir / ("data" + tag)).string() + "'" +
                          " --watch 'Waver:Transform.position' --watch 'Star:Transform.position'" +
                          " --watch-out '" + (dir / ("w" + tag + ".csv")).string() + "'" +
                          " --report '" + (dir / ("r" + tag + ".json")).string() + "'" +
                          " --screenshot '1:" + (dir / ("s" + tag + ".png")).string() + "'";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run("1"), 0);
    ASSERT_EQ(run("2"), 0);
    const std::string report = ReadFile(dir / "r1.json");
    EXPECT_EQ(report, ReadFile(dir / "r2.json"));
    EXPECT_EQ(ReadFile(dir / "w1.csv"), ReadFile(dir / "w2.csv"));
    const Json r = Json::parse(report);
    EXPECT_EQ(r["scene"], "sandbox/skeleton");
    EXPECT_EQ(r["frames"], 120);
    EXPECT_EQ(r["errors"], 0);
    // The star rides a waving hand, so the samples really move.
    std::istringstream rows(ReadFile(dir / "w1.csv"));
    std::string header, first, line, last;
    std::getline(rows, header);
    std::getline(rows, first);
    while (std::getline(rows, line)) last = line;
    EXPECT_EQ(header, "step,gameTime,Waver:Transform.position,Star:Transform.position");
    EXPECT_NE(first.substr(first.rfind("\"[")), last.substr(last.rfind("\"[")));

    // The screenshot is the small window's own size, and the scene fills it: the right-hand waver
    // stands in the lower right quarter (a camera sized for another screen would show only the
    // top left of the scene).
    SDL_Surface* shot = IMG_Load((dir / "s1.png").string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 320);
    EXPECT_EQ(rgba->h, 180);
    auto px = [&](int x, int y) { return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    const Uint8* bg = px(2, 2);
    int drawn = 0;
    for (int y = rgba->h / 2; y < rgba->h; ++y)
        for (int x = rgba->w / 2; x < rgba->w; ++x)
            if (std::abs(px(x, y)[0] - bg[0]) + std::abs(px(x, y)[1] - bg[1]) + std::abs(px(x, y)[2] - bg[2]) > 60) ++drawn;
    SDL_FreeSurface(rgba);
    EXPECT_GT(drawn, 300);
}

// A scene that asks the level loader for another one reaches it through "Loading" with its fades,
// whether scenes come from the package or from the build's archives.
TEST(AppLevelLoad, DemoSceneReachesItsTargetFromBothAssetSources) {
    for (const std::string source : {"Resource", "Bundle"}) {
        RunOptions o = Parse({"--headless", "--quiet", "--size", "320x180", "--seconds", "4", "--scene", "demo_loader",
                              "--asset-type", source, "--data-dir", Scratch("data_" + source).string()});
        ASSERT_EQ(RunGame(o), 0) << source;
        const Json& r = LastReport();
        EXPECT_EQ(r["scene"], "demo_target") << source;
        EXPECT_EQ(r["errors"], 0) << source << ": " << r["log"].dump();
        EXPECT_EQ(r["warnings"], 0) << source << ": " << r["log"].dump();
    }
}
