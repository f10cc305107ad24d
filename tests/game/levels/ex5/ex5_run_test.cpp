// The land island played through the real game program, headless, with nothing but scripted
// touches, as a child who just keeps flying on would: a tap to take off, a finger held low on the
// left for the dinosaur behind the helipad, then low on the right, lifted and put down again every
// few seconds, all the way across the island, past the bears, the monsters and the houses and
// through the sand winds.
// With these helicopters that passes close enough to every dinosaur for each rescue to take over;
// the end zone then takes the helicopter home and the ending shows ten dinosaurs and three stars.
// Screenshots at three points of the flight (the island is crossed in about two minutes) are
// kept in the scratch folder to look at.
#include "engine/core/data.hpp"

#include "support/ProgramRun.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

/// Touches on a 1280 x 720 window.
Json FlyAcross() {
    Json ev = Json::array();
    auto touch = [&](double t, const char* type, double x, double y) {
        ev.push_back({{"t", t}, {"type", type}, {"x", x}, {"y", y}, {"finger", 0}});
    };
    touch(0.5, "down", 640, 250);
    touch(0.7, "up", 640, 250);
    double t = 3;
    auto hold = [&](double seconds, double x, double y) {
        touch(t, "down", x, y);
        for (double k = t + 0.1; k < t + seconds; k += 0.1) touch(k, "move", x, y);
        touch(t + seconds, "up", x, y);
        t += seconds + 0.3;
    };
    for (int i = 0; i < 4; ++i) hold(3, 250, 520);
    // Low: the dinosaurs stand on the meadow or no higher than a house roof above it.
    for (int i = 0; i < 75; ++i) hold(3.5, 1000, 600);
    return ev;
}

class Ex5Run : public ::testing::TestWithParam<const char*> {};

TEST_P(Ex5Run, EveryDinosaurRescuedTheEndZoneReachedAndThreeStars) {
    const std::string heli = std::string("helicopter-") + GetParam();
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "ex5-run" / GetParam();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "touches.json") << FlyAcross().dump();
    // Long enough to cross the island and sit through the ending, which leads back to the title.
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 1280x720 --seconds 300" +
                      " --scene ex5 --helicopter " + heli + " --input '" + (dir / "touches.json").string() +
                      "' --data-dir '" + (dir / "data").string() + "' --report '" + (dir / "r.json").string() + "'" +
                      " --screenshot 25:'" + (dir / "a.png").string() + "' --screenshot 60:'" + (dir / "b.png").string() +
                      "' --screenshot 95:'" + (dir / "c.png").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const Json r = Json::parse(ReadFile(dir / "r.json"));
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    const Json& session = r["game"]["session"];
    EXPECT_EQ(session["chooseHelicopter"], heli);
    EXPECT_EQ(session["saveCount"], 10) << "every dinosaur delivered";
    EXPECT_EQ(session["dragonIndex"], 4) << "the pachycephalosaurus's island";
    const auto events = gametest::AnalyticsEvents(dir / "data" / "analytics.jsonl");
    auto end = std::find(events.begin(), events.end(), "End_Exp5");
    ASSERT_NE(end, events.end());
    EXPECT_NE(std::find(end, events.end(), "Enter_endscene"), events.end());
    const Json settings = Json::parse(ReadFile(dir / "data" / "settings.json"));
    EXPECT_EQ(settings["BestStars_ex5"], 3);
    for (const char* shot : {"a.png", "b.png", "c.png"}) EXPECT_TRUE(fs::exists(dir / shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Helicopters, Ex5Run, ::testing::Values("ladder1", "hand1", "handbox1", "ladder4"));

} // namespace
