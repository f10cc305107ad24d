// The island select as a child meets it: the real game program, headless, starting on "selectmap",
// with one scripted tap on the first island. The run must end in that island's level with its
// helicopter placed, in English and in Chinese; the screenshots it takes on the way are kept in the
// build's scratch folder to look at.
#include "engine/core/data.hpp"

#include "support/ProgramRun.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using sky::Json;
using gametest::ReadFile;

class SelectMapRun : public ::testing::TestWithParam<const char*> {};

TEST_P(SelectMapRun, ATapOnTheFirstIslandReachesItsLevel) {
    const std::string lang = GetParam();
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "selectmap_run" / lang;
    fs::remove_all(dir);
    fs::create_directories(dir);
    // 1280 x 720: the islands stand three by two, island 1 in the top left cell, centred at
    // (-8, 3.3) world units. The camera is 16.28 units high and looks 2.47 units left of the grid's
    // centre (the home button's band on the left), which puts the island at pixel (396, 214).
    Json touches = Json::array({{{"t", 1.0}, {"type", "down"}, {"x", 396}, {"y", 214}, {"finger", 0}},
                                {{"t", 1.1}, {"type", "up"}, {"x", 396}, {"y", 214}, {"finger", 0}}});
    std::ofstream(dir / "touches.json") << touches.dump();

    std::string shots;
    for (const char* s : {"0.15:appearing.png", "0.9:waiting.png", "1.4:tapped.png", "9:level.png"})
        shots += " --screenshot '" + std::string(s).insert(std::string(s).find(':') + 1, (dir / "").string()) + "'";
    const std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 1280x720 --seconds 9.5" +
                            " --scene selectmap --lang " + lang + " --input '" + (dir / "touches.json").string() +
                            "' --data-dir '" + (dir / "data").string() + "' --report '" + (dir / "r.json").string() +
                            "'" + shots;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const Json r = Json::parse(ReadFile(dir / "r.json"));
    EXPECT_EQ(r["scene"], "ex1") << r["log"].dump(1);
    EXPECT_EQ(r["game"]["level"], "ex1");
    EXPECT_FALSE(r["game"]["helicopter"].get<std::string>().empty());
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    for (const char* s : {"appearing.png", "waiting.png", "tapped.png", "level.png"})
        EXPECT_GT(fs::file_size(dir / s), 1000u) << s;
}

INSTANTIATE_TEST_SUITE_P(Languages, SelectMapRun, ::testing::Values("en", "zh-Hans"), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

} // namespace
