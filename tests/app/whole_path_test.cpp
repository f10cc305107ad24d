// The whole game as a child meets it, in one run of the real program with nothing but scripted
// touches: the brand splash, the logo (tapped), the title (the start button), the helicopter select
// (the first helicopter), the island select (the first island), the level (take off, skim the first
// islands, which rescues the dinosaurs met on the way, climb over the stacks, fly on to the end zone),
// the ending and back to the title. Once in English and once in Chinese.
#include "engine/core/data.hpp"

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

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// Touches on a 640 x 360 window.
Json ThroughEveryScreen() {
    Json ev = Json::array();
    auto touch = [&](double t, const char* type, double x, double y) {
        ev.push_back({{"t", t}, {"type", type}, {"x", x}, {"y", y}, {"finger", 0}});
    };
    auto tap = [&](double t, double x, double y) {
        touch(t, "down", x, y);
        touch(t + 0.1, "up", x, y);
    };
    tap(5.5, 320, 180);  // the logo, anywhere
    tap(9.0, 546, 266);  // the title's start button, bottom right
    tap(14.0, 110, 215); // the first helicopter of the row, once it has slid in
    tap(19.0, 198, 107); // the first island, top left, beside the home button
    const double level = 24.0;
    tap(level + 0.5, 320, 124); // take off
    struct Hold {
        double from, to, x, y;
    };
    for (Hold h : {Hold{3, 25, 600, 230}, Hold{25.2, 28, 600, 40}, Hold{28.2, 60, 600, 160}}) {
        touch(level + h.from, "down", h.x, h.y);
        for (double t = h.from + 0.1; t < h.to - 0.01; t += 0.1) touch(level + t, "move", h.x, h.y);
        touch(level + h.to, "up", h.x, h.y);
    }
    return ev;
}

/// One watched field per screen, on an object only that screen has.
struct Screen {
    const char* scene;
    const char* watch;
};
const Screen kScreens[] = {
    {"splash", "Splash:Transform.position"},
    {"logo", "Logo:logoMain.isClick"},
    {"title", "Title:titleControl.curNum"},
    {"select", "Select:selectHelicopter.isIn"},
    {"selectmap", "Islands:selectSceneControl.isClick"},
    {"ex1", "GameController:GameController.helperCount"},
    {"endscene", "EndMain:endMainControl.saveCount"},
};

/// The screens in the order the run showed them: for each physics step, the screen whose watched
/// object existed (a sample of a missing object is an empty field), repeats folded.
std::vector<std::string> ScreensInOrder(const std::string& csv) {
    std::istringstream rows(csv);
    std::string line;
    std::getline(rows, line); // header: step, game time, then the watches in command-line order
    std::vector<std::string> out;
    while (std::getline(rows, line)) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"') quoted = !quoted;
            if (ch == ',' && !quoted) fields.emplace_back();
            else fields.back() += ch;
        }
        for (std::size_t k = 0; k < std::size(kScreens) && k + 2 < fields.size(); ++k) {
            if (fields[k + 2].empty()) continue;
            if (out.empty() || out.back() != kScreens[k].scene) out.push_back(kScreens[k].scene);
            break;
        }
    }
    return out;
}

class WholePath : public ::testing::TestWithParam<const char*> {};

TEST_P(WholePath, FromTheSplashThroughALevelAndTheEndingBackToTheTitle) {
    const std::string lang = GetParam();
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "whole_path" / lang;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "touches.json") << ThroughEveryScreen().dump();
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 640x360 --seconds 100" +
                      " --scene splash --lang " + lang + " --input '" + (dir / "touches.json").string() +
                      "' --data-dir '" + (dir / "data").string() + "' --watch-out '" + (dir / "w.csv").string() +
                      "' --report '" + (dir / "r.json").string() + "'";
    for (const Screen& s : kScreens) cmd += std::string(" --watch '") + s.watch + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const Json r = Json::parse(ReadFile(dir / "r.json"));
    EXPECT_EQ(ScreensInOrder(ReadFile(dir / "w.csv")),
              (std::vector<std::string>{"splash", "logo", "title", "select", "selectmap", "ex1", "endscene", "title"}))
        << r["log"].dump(1);
    EXPECT_EQ(r["scene"], "title");
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    // The only warnings: each watch names its object once while that object's screen is not up.
    EXPECT_LE(r["warnings"].get<int>(), static_cast<int>(std::size(kScreens))) << r["log"].dump(1);
    for (const auto& l : r["log"]) {
        const std::string text = l.get<std::string>();
        if (text.rfind("warning:", 0) == 0) EXPECT_NE(text.find("--watch"), std::string::npos) << text;
    }
    EXPECT_EQ(r["game"]["session"]["chooseHelicopter"], "helicopter-ladder1");
    EXPECT_GE(r["game"]["session"]["saveCount"].get<int>(), 1) << "the flight rescues the dinosaurs it skims past";
}

// A build that takes its scenes from archives: the island select fetches the level's archive while
// the loading scene comes in, and the level starts as it does from the package, with no complaint.
TEST(WholePathFromArchives, AnIslandChosenOnTheSelectStartsFromItsArchive) {
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "whole_path" / "bundle";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // 640 x 360: the first island is in the top left cell, right of the home button.
    Json touches = Json::array({{{"t", 1.0}, {"type", "down"}, {"x", 198}, {"y", 107}, {"finger", 0}},
                                {{"t", 1.1}, {"type", "up"}, {"x", 198}, {"y", 107}, {"finger", 0}}});
    std::ofstream(dir / "touches.json") << touches.dump();
    const std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 640x360 --seconds 9" +
                            " --scene selectmap --asset-type Bundle --input '" + (dir / "touches.json").string() +
                            "' --data-dir '" + (dir / "data").string() + "' --report '" + (dir / "r.json").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const Json r = Json::parse(ReadFile(dir / "r.json"));
    EXPECT_EQ(r["scene"], "ex1") << r["log"].dump(1);
    EXPECT_EQ(r["game"]["helicopter"], "helicopter-ladder1") << r["log"].dump(1);
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    EXPECT_EQ(r["warnings"], 0) << r["log"].dump(1);
}

INSTANTIATE_TEST_SUITE_P(Languages, WholePath, ::testing::Values("en", "zh-Hans"),
                         [](const auto& info) { return std::string(info.param) == "en" ? "English" : "Chinese"; });

} // namespace
