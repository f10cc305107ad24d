// Each dialog drawn on the headless surface in English and Chinese (the rating dialog also in
// Traditional Chinese): the board is on the screen and its words are drawn. Set
// SKYLIFT_DIALOG_SHOTS to a folder to keep every frame as a PNG for looking at.
#include "DialogWorld.hpp"

#include "game/content/MgrPrefab.hpp"
#include "game/dialogs/CenterRate.hpp"
#include "game/dialogs/Rate.hpp"
#include "game/dialogs/UISkeletonGraphic.hpp"

#include "engine/platform/platform.hpp"

#include <cstdlib>

namespace dialogtest {
namespace {

// One captured frame, four bytes per pixel, stored row by row with y growing downwards. Tests ask
// how many pixels of a box match a colour rather than comparing whole images.
struct Picture {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // Points at the red byte; green and blue follow it. In a frame 640 wide, (300, 170) gives (170
    // * 640 + 300) * 4 = 436400. There is no range check, so x and y must lie inside the frame.
    const unsigned char* At(int x, int y) const { return &rgba[static_cast<std::size_t>((y * w + x) * 4)]; }
    /// Pixels in the box for which `pred(r, g, b)` holds.
    template <class P> int Count(int x0, int y0, int x1, int y1, P pred) const {
        // The far edges are excluded: a box from (300, 170) to (340, 190) holds 40 * 20 = 800
        // pixels. A true `pred` adds one.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = At(x, y);
                n += pred(p[0], p[1], p[2]);
            }
        return n;
    }
};

class Shots : public DialogWorld {
protected:
    Picture Shoot(const std::string& name) {
        Picture pic;
        std::string error;
        sky::Platform& surface = gametest::HeadlessSurface();
        EXPECT_TRUE(surface.ReadPixels(pic.rgba, pic.w, pic.h, error)) << error;
        // Without the variable nothing is written to disk; the pixel checks run either way.
        if (const char* dir = std::getenv("SKYLIFT_DIALOG_SHOTS")) {
            fs::create_directories(dir);
            EXPECT_TRUE(surface.SaveScreenshot((fs::path(dir) / (name + ".png")).string(), error)) << error;
        }
        return pic;
    }
    static bool Ink(int r, int g, int b) { return r < 110 && g < 110 && b < 110; }
    // The upper limit on blue keeps pure white (255, 255, 255) from passing as the board.
    static bool Cream(int r, int g, int b) { return r > 240 && g > 230 && b > 205 && b < 240; }
    // Relative, so shade matters little: (100, 141, 100) passes and (100, 140, 100) does not.
    static bool Green(int r, int g, int b) { return g > r + 40 && g > b + 40; }
};

// `tag` selects the language in Start; `name` only ends the picture's file name, as in
// "numlock-zh".
struct Lang {
    const char* tag;
    const char* name;
};
const Lang kLangs[] = {{"en", "en"}, {"zh-Hans", "zh"}};

TEST_F(Shots, NumberLock) {
    for (const Lang& l : kLangs) {
        SCOPED_TRACE(l.tag);
        Start({.lang = l.tag, .draw = true});
        // A failed ASSERT leaves the whole test, so the remaining languages are not tried; a
        // failed EXPECT lets them run.
        ASSERT_TRUE(LoadScene(sky::Json::array()));
        ASSERT_NE(App::MgrPrefab()->CreateNumLockView([] {}), nullptr);
        Frames(3);
        Picture p = Shoot(std::string("numlock-") + l.name);
        EXPECT_GT(p.Count(300, 170, 340, 190, Cream), 0) << "the board is in the middle of the screen";
        EXPECT_GT(p.Count(170, 76, 470, 98, Ink), 30) << "the heading is drawn";
        EXPECT_GT(p.Count(170, 140, 470, 180, Ink), 60) << "the sum is drawn";
    }
}

TEST_F(Shots, ConfirmDialog) {
    for (const Lang& l : kLangs) {
        SCOPED_TRACE(l.tag);
        Start({.lang = l.tag, .draw = true});
        ASSERT_TRUE(LoadScene(sky::Json::array({Instance("Confirm/ConfirmView")})));
        Frames(3);
        Picture p = Shoot(std::string("confirm-") + l.name);
        EXPECT_GT(p.Count(300, 130, 340, 150, Cream), 0);
        EXPECT_GT(p.Count(170, 88, 470, 112, Ink), 30) << "the question is drawn";
        // the two big round buttons: green (back to the game) on the left, orange (home) on the right
        EXPECT_GT(p.Count(220, 190, 260, 230, Green), 100);
        // Green below 190 with red above 200 can never satisfy Green, so neither button can pass
        // for the other.
        EXPECT_GT(p.Count(380, 190, 420, 230, [](int r, int g, int b) { return r > 200 && g > 120 && g < 190 && b < 100; }), 100);
    }
}

TEST_F(Shots, RatingButton) {
    for (const Lang& l : kLangs) {
        SCOPED_TRACE(l.tag);
        Start({.lang = l.tag, .draw = true});
        // Stored before the scene loads, so the value is already there when the dialog object
        // comes up.
        Store().SetInt(Rate::kInterval, 2);
        ASSERT_TRUE(LoadScene(sky::Json::array({Instance("dialogs/Rate")})));
        Seconds(1);
        Picture p = Shoot(std::string("rate-") + l.name);
        EXPECT_GT(p.Count(480, 180, 630, 340, Green), 800) << "the green character stands in the bottom-right corner";
        EXPECT_GT(p.Count(480, 300, 630, 340, Ink), 20) << "its caption is drawn";
        // Zero is exact: one green pixel in the left 400 columns fails the test. Columns 400 to
        // 479 are in neither box.
        EXPECT_EQ(p.Count(0, 0, 400, 360, Green), 0) << "and nowhere else";
    }
}

TEST_F(Shots, RatingDialog) {
    const Lang langs[] = {{"en", "en"}, {"zh-Hans", "zh"}, {"zh-Hant", "zh-tr"}};
    for (const Lang& l : langs) {
        SCOPED_TRACE(l.tag);
        Start({.lang = l.tag, .exportType = ExportType::GoogleFree, .draw = true});
        Store().SetInt(CenterRate::kInterval, 3);
        ASSERT_TRUE(LoadScene(sky::Json::array({Instance("dialogs/CenterRate")})));
        Frames(3);
        Picture p = Shoot(std::string("centerrate-") + l.name);
        EXPECT_GT(p.Count(300, 200, 340, 220, Cream), 0);
        EXPECT_GT(p.Count(170, 74, 470, 98, Ink), 30) << "the question is drawn";
        // The box holds 120 * 50 = 6000 pixels, so just over a twentieth of it must be green.
        EXPECT_GT(p.Count(180, 230, 300, 280, Green), 300) << "the rate button";
    }
}

} // namespace
} // namespace dialogtest
