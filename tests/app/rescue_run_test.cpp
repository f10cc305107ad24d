// The rescue as a player plays it: the real game program, headless, on the first island, with
// nothing but scripted touches. For each of the six tools (one helicopter each) the child takes
// off, holds a finger on the nearest dinosaur and lets go; the run's --watch of that dinosaur's
// state name must walk the rescue in order and the report must count it rescued.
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

/// Touches on a 320 x 180 window: a tap to take off, then from 4 s a finger held where the first
/// dinosaur stands on screen (left of the start pad), lifted at 8 s.
Json HoldOnTheFirstDinosaur() {
    Json ev = Json::array();
    auto touch = [&](double t, const char* type, double x, double y) {
        ev.push_back({{"t", t}, {"type", type}, {"x", x}, {"y", y}, {"finger", 0}});
    };
    touch(0.5, "down", 160, 62);
    touch(0.7, "up", 160, 62);
    touch(4.0, "down", 82, 135);
    for (double t = 4.1; t < 8; t += 0.1) touch(t, "move", 82, 135);
    touch(8.0, "up", 82, 135);
    return ev;
}

/// The distinct values of one watched column, in the order they first appeared (empty samples,
/// taken once the dinosaur is switched off, are left out).
std::vector<std::string> StatesInOrder(const std::string& csv) {
    std::istringstream rows(csv);
    std::string line;
    std::getline(rows, line); // header
    std::vector<std::string> out;
    while (std::getline(rows, line)) {
        // A CSV field holding the JSON text of the value: """idle""" for the string "idle".
        std::string field = line.substr(line.rfind(',') + 1);
        if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
        std::string json;
        for (std::size_t i = 0; i < field.size(); ++i) {
            json += field[i];
            if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
        }
        if (json.empty()) continue;
        std::string value = Json::parse(json).get<std::string>();
        if (out.empty() || out.back() != value) out.push_back(value);
    }
    return out;
}

struct ToolCase {
    const char* helicopter;
    std::vector<std::string> states;
};

class RescueRun : public ::testing::TestWithParam<ToolCase> {};

TEST_P(RescueRun, EachToolRescuesTheFirstDinosaurThroughEveryState) {
    const ToolCase& c = GetParam();
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "rescue" / c.helicopter;
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream(dir / "touches.json") << HoldOnTheFirstDinosaur().dump();
    }
    std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 320x180 --seconds 14" +
                      " --scene ex1 --helicopter helicopter-" + c.helicopter + " --input '" +
                      (dir / "touches.json").string() + "' --data-dir '" + (dir / "data").string() + "'" +
                      " --watch 'fujielong1:dragonHelpControl2.currentFSMName' --watch-out '" +
                      (dir / "w.csv").string() + "' --report '" + (dir / "r.json").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    EXPECT_EQ(StatesInOrder(ReadFile(dir / "w.csv")), c.states);
    const Json r = Json::parse(ReadFile(dir / "r.json"));
    const Json& game = r["game"];
    EXPECT_EQ(game["level"], "ex1");
    EXPECT_EQ(game["helicopter"], std::string("helicopter-") + c.helicopter);
    ASSERT_GE(game["dinosaurs"].size(), 8u);
    EXPECT_EQ(game["dinosaurs"][0]["name"], "fujielong1");
    EXPECT_EQ(game["dinosaurs"][0]["state"], "saved");
    for (std::size_t i = 1; i < game["dinosaurs"].size(); ++i)
        EXPECT_EQ(game["dinosaurs"][i]["state"], "idle") << game["dinosaurs"][i]["name"] << " was not to be touched";
    EXPECT_EQ(game["rescued"], 1);
    EXPECT_EQ(game["finished"], false);
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
}

const std::vector<std::string> kAllSix{"idle", "help", "waitJump", "jump", "finished"};
// The hand's "jump" tells the dinosaur to go on at once: it enters and leaves "jump" inside one
// physics step, so a per-step sample never sees it. "saved" switches the dinosaur off, which the
// report shows (the watch can no longer read a switched-off object).
const std::vector<std::string> kHand{"idle", "help", "waitJump", "finished"};

INSTANTIATE_TEST_SUITE_P(EveryTool, RescueRun,
                         ::testing::Values(ToolCase{"ladder1", kAllSix}, ToolCase{"absorb1", kAllSix},
                                           ToolCase{"extract1", kAllSix}, ToolCase{"line1", kAllSix},
                                           ToolCase{"hand1", kHand}, ToolCase{"handbox1", kAllSix}),
                         [](const auto& info) { return std::string(info.param.helicopter); });

} // namespace
