// The back key through the real program: in a scene whose back key ends the app, one press ends
// the run at once with exit status 0 and a clean log.
#include "engine/core/reflect.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(DialogsProgram, TheBackKeyInAQuitSceneEndsTheProgramCleanly) {
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "program";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "keys.json") << R"([{"t": 1.5, "type": "key", "key": "back"}])";
    const std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 320x180 --seconds 4" +
                            " --scene sandbox/dialogs --assets '" SKYLIFT_TEST_ASSETS "' --input '" +
                            (dir / "keys.json").string() + "' --data-dir '" + (dir / "data").string() + "' --report '" +
                            (dir / "r.json").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dir / "r.json");
    std::stringstream text;
    text << in.rdbuf();
    const sky::Json r = sky::Json::parse(text.str());
    EXPECT_EQ(r["scene"], "sandbox/dialogs");
    EXPECT_LT(r["runTime"].get<double>(), 1.6) << "it ended on the key, not at the end of its four seconds";
    EXPECT_GE(r["runTime"].get<double>(), 1.5);
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    EXPECT_EQ(r["warnings"], 0) << r["log"].dump(1);
}

} // namespace
