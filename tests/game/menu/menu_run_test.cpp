// The way into the game as a child takes it: the real program, headless, from the brand splash
// (the scene the build starts with) through the logo (a tap), the title (a tap on the start
// button) to the helicopter select, once in English and once in Simplified Chinese. The report
// must end on "select" with nothing logged as a warning or an error, and the two title pictures
// must differ where the title is and nowhere in the landscape (the same seed picks the same one).
#include "engine/core/data.hpp"

#include <SDL2/SDL_image.h>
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

/// Taps on a 640 x 360 window: the logo (anywhere) at 5.5 s, the start button (bottom right) at 9 s.
Json Taps() {
    Json ev = Json::array();
    auto tap = [&](double t, double x, double y) {
        ev.push_back({{"t", t}, {"type", "down"}, {"x", x}, {"y", y}, {"finger", 0}});
        ev.push_back({{"t", t + 0.1}, {"type", "up"}, {"x", x}, {"y", y}, {"finger", 0}});
    };
    tap(5.5, 320, 180);
    tap(9.0, 546, 266);
    return ev;
}

struct Picture {
    SDL_Surface* rgba = nullptr;
    explicit Picture(const fs::path& file) {
        if (SDL_Surface* s = IMG_Load(file.string().c_str())) {
            rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Picture() {
        if (rgba) SDL_FreeSurface(rgba);
    }
    const Uint8* At(int x, int y) const { return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4; }
    /// Share of pixels of a rectangle that differ from the other picture's by more than a little.
    double Differing(const Picture& o, int x0, int y0, int x1, int y1) const {
        int n = 0, d = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const Uint8 *a = At(x, y), *b = o.At(x, y);
                d += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
            }
        return n ? static_cast<double>(d) / n : 0;
    }
};

fs::path RunInLanguage(const std::string& lang) {
    const fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / "menu_run" / lang;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "taps.json") << Taps().dump();
    const std::string cmd = std::string("'") + SKYLIFT_GAME_PROGRAM + "' --headless --quiet --size 640x360 --seconds 15 --scene splash" +
                            " --lang " + lang + " --input '" + (dir / "taps.json").string() + "' --data-dir '" +
                            (dir / "data").string() + "' --screenshot '8.5:" + (dir / "title.png").string() +
                            "' --screenshot '14.5:" + (dir / "select.png").string() + "' --report '" +
                            (dir / "r.json").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return dir;
}

TEST(MenuRun, FromTheSplashToTheHelicopterSelectInEnglishAndInChinese) {
    const fs::path en = RunInLanguage("en");
    const fs::path zh = RunInLanguage("zh-Hans");
    for (const fs::path& dir : {en, zh}) {
        const Json r = Json::parse(ReadFile(dir / "r.json"));
        EXPECT_EQ(r["scene"], "select") << dir;
        EXPECT_EQ(r["warnings"], 0) << r["log"].dump(1);
        EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
        // Nothing was chosen yet: the session keeps its default helicopter.
        EXPECT_EQ(r["game"]["session"]["chooseHelicopter"], "helicopter-ladder1");
    }
    Picture enTitle(en / "title.png"), zhTitle(zh / "title.png"), enSelect(en / "select.png");
    ASSERT_TRUE(enTitle.rgba && zhTitle.rgba && enSelect.rgba);
    ASSERT_EQ(enTitle.rgba->w, 640);
    // The title picture (top middle) is another; the landscape (bottom left) is the same.
    EXPECT_GT(enTitle.Differing(zhTitle, 220, 60, 420, 120), 0.1);
    EXPECT_LT(enTitle.Differing(zhTitle, 0, 250, 150, 360), 0.01);
    // And the select is not the title any more.
    EXPECT_GT(enTitle.Differing(enSelect, 0, 0, 640, 360), 0.5);
}

} // namespace
