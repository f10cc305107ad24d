// The storm island as a player plays it: the real game program, headless, with nothing but
// scripted touches, for every helicopter. The child takes off and holds a finger
// low on the right: the helicopter skims the hills at the bottom of its flight area, through the
// storm, each tyrannosaur it comes near takes it over and is rescued, and at the far end the end
// zone takes it home; the ending counts all nine and gives three stars.
#include "engine/core/data.hpp"

#include "support/ProgramRun.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sky::Json;
using gametest::ReadFile;

/// Touches on a 320 x 180 window: a tap to take off, then from 3 s a finger held low on the right
/// until `until`.
Json LowToTheRight(double until) {
    Json ev = Json::array();
    auto touch = [&](double t, const char* type, double x, double y) {
        ev.push_back({{"t", t}, {"type", type}, {"x", x}, {"y", y}, {"finger", 0}});
    };
    touch(0.5, "down", 160, 62);
    touch(0.7, "up", 160, 62);
    touch(3, "down", 290, 150);
    for (double t = 3.1; t < until - 0.01; t += 0.1) touch(t, "move", 290, 150);
    touch(until, "up", 290, 150);
    return ev;
}

/// Ten minutes on the island: low to the right through the first rescues, then back and forth,
/// longer to the left than to the right (so the end zone stays out of reach), low and high in turn.
/// The left holds stay clear of the home button in the top left corner.
Json BackAndForth() {
    Json ev = Json::array();
    auto touch = [&](double t, const char* type, double x, double y) {
        ev.push_back({{"t", t}, {"type", type}, {"x", x}, {"y", y}, {"finger", 0}});
    };
    auto hold = [&](double from, double to, double x, double y) {
        touch(from, "down", x, y);
        for (double t = from + 0.1; t < to - 0.01; t += 0.1) touch(t, "move", x, y);
        touch(to, "up", x, y);
    };
    touch(0.5, "down", 160, 62);
    touch(0.7, "up", 160, 62);
    hold(3, 60, 290, 150);
    double t = 60.5;
    for (int k = 0; t < 595; ++k) {
        const bool left = k % 2 == 0, high = (k / 2) % 2 == 1;
        const double d = left ? 8 : 6;
        hold(t, t + d, left ? 30 : 300, left ? (high ? 100 : 150) : (high ? 40 : 150));
        t += d + 0.5;
    }
    return ev;
}

struct Flight {
    const char* helicopter;
    double seconds;
};

class Ex2Run : public ::testing::TestWithParam<Flight> {};

TEST_P(Ex2Run, EveryDinosaurRescuedTheEndReachedAndThreeStars) {
    const Flight f = GetParam();
    const std::string heli = std::string("helicopter-") + f.helicopter;
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "ex2" / f.helicopter;
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream(dir / "touches.json") << LowToTheRight(f.seconds).dump();
    }
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 320x180 --seconds " +
                      std::to_string(f.seconds) + " --scene ex2 --helicopter " + heli + " --input '" +
                      (dir / "touches.json").string() + "' --data-dir '" + (dir / "data").string() + "'" +
                      " --watch 'GameController:GameController.helperCount'" + " --watch 'EndZone:endScript.canIn'" +
                      " --watch 'EndMain:endMainControl.saveCount'" + " --watch-out '" + (dir / "w.csv").string() +
                      "' --report '" + (dir / "r.json").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string csv = ReadFile(dir / "w.csv");
    const Json r = Json::parse(ReadFile(dir / "r.json"));

    const auto rescued = gametest::WatchedValues(csv, "GameController:GameController.helperCount");
    ASSERT_FALSE(rescued.empty());
    EXPECT_EQ(rescued.back(), "9") << "every tyrannosaur";
    EXPECT_EQ(gametest::WatchedValues(csv, "EndZone:endScript.canIn"), (std::vector<std::string>{"true", "false"})) << "the end zone";
    EXPECT_EQ(gametest::WatchedValues(csv, "EndMain:endMainControl.saveCount"), std::vector<std::string>{"9"}) << "the ending counted them";
    EXPECT_EQ(r["game"]["session"]["saveCount"], 9);
    EXPECT_EQ(r["game"]["session"]["dragonIndex"], 1);
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    const Json settings = Json::parse(ReadFile(dir / "data" / "settings.json"));
    EXPECT_EQ(settings.value("BestStars_ex2", 0), 3);
}

// Ten minutes of the real program over the island, through the hazards again and again: it is still
// in the level at the end, and the log has no warning and no error. (What the hazards make and throw
// going again is counted in the game's world: ex2_level_test.cpp.)
TEST(Ex2Long, TenMinutesOnTheIslandWithACleanLog) {
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "ex2" / "ten-minutes";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream(dir / "touches.json") << BackAndForth().dump();
    }
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM +
                      "' --headless --quiet --size 320x180 --seconds 600 --scene ex2 --helicopter helicopter-ladder1" +
                      " --input '" + (dir / "touches.json").string() + "' --data-dir '" + (dir / "data").string() +
                      "' --watch 'helicopter-ladder1:helicopterMove.targetPosition' --watch-out '" +
                      (dir / "w.csv").string() + "' --report '" + (dir / "r.json").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const Json r = Json::parse(ReadFile(dir / "r.json"));
    EXPECT_EQ(r["scene"], "ex2");
    EXPECT_NEAR(r["gameTime"].get<double>(), 600.0, 0.1);
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    EXPECT_EQ(r["warnings"], 0) << r["log"].dump(1);
    EXPECT_GE(r["game"]["rescued"].get<int>(), 5);
    // It went up and down the island, not round one spot.
    float lo = 1e9f, hi = -1e9f;
    for (const std::string& v : gametest::WatchedValues(ReadFile(dir / "w.csv"), "helicopter-ladder1:helicopterMove.targetPosition")) {
        float x = Json::parse(v)[0].get<float>();
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_GT(hi - lo, 60.0f);
}

// Every helicopter: one finger held low on the right is enough for each of them (a run lasts well
// under a second of real time).
INSTANTIATE_TEST_SUITE_P(EveryHelicopter, Ex2Run,
                         ::testing::Values(Flight{"ladder1", 200}, Flight{"absorb1", 200}, Flight{"extract1", 200},
                                           Flight{"ladder2", 200}, Flight{"ladder3", 200}, Flight{"line1", 200},
                                           Flight{"hand1", 200}, Flight{"line2", 200}, Flight{"extract2", 200},
                                           Flight{"handbox1", 200}, Flight{"ladder4", 200}, Flight{"line3", 200}),
                         [](const auto& info) { return std::string(info.param.helicopter); });

} // namespace
