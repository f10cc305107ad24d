// The end of the first island as a player reaches it: the real game program, headless, with nothing
// but scripted touches. The child takes off, flies low to the right (the helicopter comes near two
// or three dinosaurs, which take it over and are rescued), climbs over the sea stacks and flies on to
// the end zone; the zone takes the helicopter home, the ending screen counts what it brought and
// awards the stars, and the game goes back to the title. Run with two helicopters of different tools.
#include "engine/core/data.hpp"

#include "support/ProgramRun.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sky::Json;
using gametest::ReadFile;

/// Touches on a 320 x 180 window: a tap to take off; from 3 s a finger held low on the right (the
/// helicopter skims the first islands), from 25 s high on the right (it climbs over the stacks),
/// from 28 s on the right at mid height until the end.
Json LowThenHighToTheEnd() {
    Json ev = Json::array();
    auto touch = [&](double t, const char* type, double x, double y) {
        ev.push_back({{"t", t}, {"type", type}, {"x", x}, {"y", y}, {"finger", 0}});
    };
    touch(0.5, "down", 160, 62);
    touch(0.7, "up", 160, 62);
    struct Hold {
        double from, to, x, y;
    };
    for (Hold h : {Hold{3, 25, 300, 115}, Hold{25.2, 28, 300, 20}, Hold{28.2, 60, 300, 80}}) {
        touch(h.from, "down", h.x, h.y);
        for (double t = h.from + 0.1; t < h.to - 0.01; t += 0.1) touch(t, "move", h.x, h.y);
        touch(h.to, "up", h.x, h.y);
    }
    return ev;
}

struct Flight {
    const char* helicopter;
    /// When to take the pictures to look at: the fireworks over the end pad and the ending's parade
    /// with its stars (the runs are seeded, so each helicopter gets there at the same moment).
    double fireworksAt, paradeAt;
};

class EndingRun : public ::testing::TestWithParam<Flight> {};

TEST_P(EndingRun, RescuesReachesTheEndZoneTheEndingAndTheTitle) {
    const Flight f = GetParam();
    const std::string heli = std::string("helicopter-") + f.helicopter;
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "ending" / f.helicopter;
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream(dir / "touches.json") << LowThenHighToTheEnd().dump();
    }
    const std::string state = heli + ":helicopterMove.state";
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 320x180 --seconds 62" +
                      " --scene ex1 --helicopter " + heli + " --input '" + (dir / "touches.json").string() +
                      "' --data-dir '" + (dir / "data").string() + "'" + " --watch '" + state + "'" +
                      " --watch 'GameController:GameController.helperCount'" +
                      " --watch 'EndZone:endScript.canIn'" + " --watch 'EndMain:endMainControl.saveCount'" +
                      " --watch 'EndMain:endMainControl.playCount'" + " --watch-out '" + (dir / "w.csv").string() +
                      "' --report '" + (dir / "r.json").string() + "'" + " --screenshot " + std::to_string(f.fireworksAt) +
                      ":'" + (dir / "end_zone.png").string() + "' --screenshot " + std::to_string(f.paradeAt) + ":'" +
                      (dir / "ending.png").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string csv = ReadFile(dir / "w.csv");
    const Json r = Json::parse(ReadFile(dir / "r.json"));

    // Flown by the finger, taken over by each rescue and given back, then held by the end zone.
    const auto states = gametest::WatchedValues(csv, state);
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states.back(), "\"help\"") << "the end zone did not take the helicopter";
    const auto rescued = gametest::WatchedValues(csv, "GameController:GameController.helperCount");
    ASSERT_FALSE(rescued.empty());
    const int saved = std::stoi(rescued.back());
    EXPECT_GE(saved, 2) << "the route should have rescued at least two dinosaurs";
    EXPECT_EQ(gametest::WatchedValues(csv, "EndZone:endScript.canIn"), (std::vector<std::string>{"true", "false"}));

    // The ending screen counted what the helicopter brought home and blew both horns; then the title.
    EXPECT_EQ(gametest::WatchedValues(csv, "EndMain:endMainControl.saveCount"), std::vector<std::string>{std::to_string(saved)});
    EXPECT_EQ(gametest::WatchedValues(csv, "EndMain:endMainControl.playCount").back(), "2");
    EXPECT_EQ(r["scene"], "title");
    EXPECT_EQ(r["game"]["session"]["saveCount"], saved);
    EXPECT_EQ(r["game"]["session"]["dragonIndex"], 0);
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);

    // The first island's best stars are on disk for the island select.
    const Json settings = Json::parse(ReadFile(dir / "data" / "settings.json"));
    EXPECT_EQ(settings.value("BestStars_ex1", 0), saved < 5 ? 1 : saved < 8 ? 2 : 3);
    EXPECT_TRUE(fs::exists(dir / "end_zone.png"));
    EXPECT_TRUE(fs::exists(dir / "ending.png"));
}

INSTANTIATE_TEST_SUITE_P(TwoTools, EndingRun,
                         ::testing::Values(Flight{"ladder1", 37, 43.2}, Flight{"line1", 43.9, 50.6}),
                         [](const auto& info) { return std::string(info.param.helicopter); });

} // namespace
