// Stars by the count and the island's best stars in a real settings store on disk: raised only,
// kept across a restart, and kept going after a damaged settings file.
#include "engine/core/log.hpp"
#include "engine/settings/settings_store.hpp"
#include "game/ending/endMainControl.hpp"
#include "game/ending/endScreenFit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The cases sit on both sides of each threshold: 4 rescued still gives one star and 5 gives two, 7
// gives two and 8 gives three. One star is the floor, even for a count of -1.
TEST(EndingStars, ByTheNumberRescued) {
    struct Case {
        int rescued, stars;
    };
    for (Case c : {Case{-1, 1}, Case{0, 1}, Case{4, 1}, Case{5, 2}, Case{7, 2}, Case{8, 3}, Case{10, 3}})
        EXPECT_EQ(endMainControl::StarsFor(c.rescued), c.stars) << c.rescued << " rescued";
}

// Gives each test its own settings folder, named after the process id and the test, so runs side
// by side do not share a store. The folder is emptied before the test and removed after it.
class BestStars : public ::testing::Test {
protected:
    BestStars() {
        // The log is shared by the whole process, so it is cleared here; a later test counts error
        // lines and must not see those of an earlier one.
        sky::Log::Reset();
        sky::Log::SetEcho(false);
        folder = fs::path(SKYLIFT_TEST_SCRATCH) / ("best-stars-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~BestStars() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(BestStars, RaisedOnlyAndKeptAcrossARestart) {
    {
        sky::SettingsStore store(folder);
        EXPECT_TRUE(endMainControl::RecordBestStars(store, 2, 2));
        EXPECT_FALSE(endMainControl::RecordBestStars(store, 2, 1)) << "a worse result is not kept";
        EXPECT_FALSE(endMainControl::RecordBestStars(store, 2, 2));
        EXPECT_TRUE(endMainControl::RecordBestStars(store, 6, 3));
        // Written at once: a game killed now (no destructor, no pause) keeps it.
        EXPECT_FALSE(store.Dirty());
        // Opened while the first store is still alive, so the value can only have come from disk.
        sky::SettingsStore again(folder);
        EXPECT_EQ(again.GetInt("BestStars_ex2"), 2);
    }
    sky::SettingsStore restarted(folder);
    EXPECT_EQ(restarted.GetInt("BestStars_ex2"), 2);
    EXPECT_EQ(restarted.GetInt("BestStars_ex6"), 3);
    EXPECT_FALSE(restarted.Has("BestStars_ex1"));
    EXPECT_TRUE(endMainControl::RecordBestStars(restarted, 2, 3));
    EXPECT_EQ(sky::SettingsStore(folder).GetInt("BestStars_ex2"), 3);
}

TEST_F(BestStars, ADamagedSettingsFileIsSetAsideAndTheNewBestKept) {
    {
        // The text breaks off inside a string, so it is not valid JSON. The temporary stream
        // closes at the end of the statement, which puts the file on disk before the store opens
        // it.
        std::ofstream(folder / "settings.json") << "{\"BestStars_ex1\": 3, \"FirstRun\": \"fal";
    }
    {
        sky::SettingsStore store(folder);
        EXPECT_FALSE(store.SetAsidePath().empty());
        EXPECT_TRUE(fs::exists(store.SetAsidePath())) << "the damaged file is kept for a look";
        // Two stars count as a new best although the damaged text says 3: nothing is salvaged from
        // it, or the raise-only rule would refuse this.
        EXPECT_TRUE(endMainControl::RecordBestStars(store, 1, 2));
    }
    sky::SettingsStore restarted(folder);
    EXPECT_EQ(restarted.GetInt("BestStars_ex1"), 2);
}

TEST_F(BestStars, NonsenseIsRefusedAndAValueOfAnotherKindReplaced) {
    sky::SettingsStore store(folder);
    for (int island : {0, 7, -1}) EXPECT_FALSE(endMainControl::RecordBestStars(store, island, 2)) << island;
    EXPECT_FALSE(endMainControl::RecordBestStars(store, 3, 0));
    EXPECT_FALSE(endMainControl::RecordBestStars(store, 3, 4));
    EXPECT_FALSE(store.Has("BestStars_ex0"));
    EXPECT_FALSE(store.Has("BestStars_ex3"));
    int errors = 0;
    for (auto& l : sky::Log::Last(20))
        if (l.level == sky::LogLevel::Error && l.text.rfind("endMainControl: ", 0) == 0) ++errors;
    // One error for each refused call: three island numbers outside 1 to 6 and two star counts
    // outside 1 to 3.
    EXPECT_EQ(errors, 5);

    // Text in place of a number counts as no best, so even one star replaces it.
    store.SetString("BestStars_ex4", "three");
    EXPECT_TRUE(endMainControl::RecordBestStars(store, 4, 1));
    EXPECT_EQ(sky::SettingsStore(folder).GetInt("BestStars_ex4"), 1);
}

TEST(EndingScreenFit, TheAuthoredAreaStaysWholeAtAnyWindowShape) {
    // The half height is the larger of 5.625 and 20 / aspect / 2. At 800 x 1000 the aspect is 0.8,
    // giving 12.5; at 1280 x 400 the width needs only 3.125, so 5.625 stays.
    struct Case {
        float aspect, halfHeight;
    };
    // 20 x 11.25 units: 16:9 fits exactly, wider windows show more at the sides (the same height),
    // taller ones more above and below.
    for (Case c : {Case{16.0f / 9, 5.625f}, Case{1280.0f / 400, 5.625f}, Case{800.0f / 1000, 12.5f}, Case{0.5f, 20}})
        EXPECT_NEAR(endScreenFit::HalfHeightFor(20, 11.25f, c.aspect), c.halfHeight, 1e-4) << c.aspect;
    EXPECT_FLOAT_EQ(endScreenFit::HalfHeightFor(20, 11.25f, 0), 5.625f) << "a window of no size keeps the height";
}

} // namespace
