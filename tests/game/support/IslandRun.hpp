#pragma once
// An island played through the real game program, headless, with nothing but scripted touches, as
// a child who just keeps flying on would: a tap to take off, a finger held low on the left for the
// dinosaur beside the helipad, then low on the right, lifted and put down again every few seconds,
// all the way across. The run must deliver every dinosaur, reach the ending through the island's
// end event, and store three stars for the island; screenshots along the way are kept in the
// scratch folder to look at. Needs SKYLIFT_GAME_PROGRAM and SKYLIFT_TEST_SCRATCH.
#include "support/ProgramRun.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gametest {

struct IslandRun {
    std::string island;       // "ex4"
    int dragonIndex = 0;      // the island's number, less one
    int leftHolds = 4;        // holds low on the left after take-off
    int rightHolds = 75;      // then holds low on the right
    double rightY = 600;      // how low, in pixels of the 1280 x 720 window
    int seconds = 300;        // long enough to cross and sit through the ending
    std::vector<int> shots;   // screenshot times
};

/// The child's touches on a 1280 x 720 window.
inline sky::Json FlyAcross(const IslandRun& run) {
    sky::Json ev = sky::Json::array();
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
    for (int i = 0; i < run.leftHolds; ++i) hold(3, 250, 520);
    for (int i = 0; i < run.rightHolds; ++i) hold(3.5, 1000, run.rightY);
    return ev;
}

/// Plays `run` with the helicopter variant `variant` ("ladder1") and checks the run's end.
inline void PlayToTheEnding(const IslandRun& run, const std::string& variant) {
    namespace fs = std::filesystem;
    const std::string heli = "helicopter-" + variant;
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / (run.island + "-run") / variant;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "touches.json") << FlyAcross(run).dump();
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 1280x720 --seconds " +
                      std::to_string(run.seconds) + " --scene " + run.island + " --helicopter " + heli + " --input '" +
                      (dir / "touches.json").string() + "' --data-dir '" + (dir / "data").string() + "' --report '" +
                      (dir / "r.json").string() + "'";
    std::vector<std::string> shots;
    for (int s : run.shots) {
        shots.push_back("shot" + std::to_string(s) + ".png");
        cmd += " --screenshot " + std::to_string(s) + ":'" + (dir / shots.back()).string() + "'";
    }
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const sky::Json r = sky::Json::parse(ReadFile(dir / "r.json"));
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    const sky::Json& session = r["game"]["session"];
    EXPECT_EQ(session["chooseHelicopter"], heli);
    EXPECT_EQ(session["saveCount"], 10) << "every dinosaur delivered";
    EXPECT_EQ(session["dragonIndex"], run.dragonIndex) << "the island's number";
    // The level's end event, then the ending scene.
    const auto events = AnalyticsEvents(dir / "data" / "analytics.jsonl");
    const std::string endEvent = "End_Exp" + std::to_string(run.dragonIndex + 1);
    auto end = std::find(events.begin(), events.end(), endEvent);
    ASSERT_NE(end, events.end()) << endEvent;
    EXPECT_NE(std::find(end, events.end(), "Enter_endscene"), events.end());
    const sky::Json settings = sky::Json::parse(ReadFile(dir / "data" / "settings.json"));
    EXPECT_EQ(settings["BestStars_" + run.island], 3);
    for (const auto& shot : shots) EXPECT_TRUE(fs::exists(dir / shot)) << shot;
}

} // namespace gametest
