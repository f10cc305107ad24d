// The ending screen as shipped ("endscene"): one dinosaur of the island per rescued one, front and
// back rows, the stars by the count, the island's best kept, and back to "title" after the stars.
#include "ending_world.hpp"

#include "engine/animation/animator.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/settings/settings_system.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/ending/endMainControl.hpp"

#include <cmath>
#include <vector>

namespace ending_test {
namespace {

class EndingScreen : public EndingWorld {
protected:
    /// Loads the shipped ending screen with what the last level left in the session; `places`, when
    /// set, trims its parade before the screen's first frame.
    void Open(int saveCount, int dragonIndex, int places = -1) {
        Session()->saveCount = saveCount;
        Session()->dragonIndex = dragonIndex;
        ASSERT_TRUE(engine.LoadSceneNow("endscene"));
        screen = engine.Find("EndMain")->GetComponent<endMainControl>();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->saveCount, saveCount);
        if (places >= 0) screen->showPosition.resize(places);
        Frames(1);
        opened = Now();
    }
    /// The dinosaurs shown, place by place (null where a place holds none).
    std::vector<sky::GameObject*> Shown() {
        std::vector<sky::GameObject*> out;
        for (auto& p : screen->showPosition) out.push_back(p && p->ChildCount() ? p->Child(0) : nullptr);
        return out;
    }
    float Scale(const sky::Ref<sky::SpriteRenderer>& star) { return star->GetTransform().LocalScale().x; }
    sky::SettingsStore& Store() { return engine.GetSystem<sky::SettingsSystem>()->Store(); }

    endMainControl* screen = nullptr;
    /// Game time of the screen's first frame.
    double opened = 0;
};

struct ParadeCase {
    int saveCount;
    int dragonIndex;
    int places; // -1: the scene's own ten
    int shown;
    int stars;
};

class Parade : public EndingScreen, public ::testing::WithParamInterface<ParadeCase> {};

TEST_P(Parade, ShowsOneDinosaurPerRescueAndTheStarsOfTheCount) {
    const ParadeCase c = GetParam();
    const int island = c.dragonIndex + 1;
    Store().Delete(endMainControl::BestStarsKey(island));
    Open(c.saveCount, c.dragonIndex, c.places);

    // The window opens at once; the herald blows after 1 s.
    auto* window = engine.Find("Booth/Window")->GetComponent<sky::Animator>();
    auto* herald = engine.Find("Booth/Herald")->GetComponent<sky::SkeletonAnimation>();
    Frames(2);
    EXPECT_EQ(window->CurrentStateName(), "open");
    Seconds(1.05);
    EXPECT_EQ(herald->CurrentAnimationName(0), "1blow");

    ASSERT_TRUE(RunUntil([&] { return Loader()->m_Loading; }, 15)) << "the screen never went back";
    EXPECT_EQ(Loader()->m_LevelName, "title");
    // 1.8 s of window and horn, 0.35 s a dinosaur, 0.4 s, then t (0.5 s) for each star (0.6t before
    // it, 0.4t of growing before it settles), the first one's 0.6t included.
    const double expected = 1.8 + 0.35 * c.shown + 0.4 + 0.5 * c.stars;
    EXPECT_NEAR(Now() - opened, expected, 0.1) << "the return to the title came at the wrong moment";
    Seconds(1);

    const auto shown = Shown();
    const std::string templ = screen->dragonPrefabs[c.dragonIndex].name;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        SCOPED_TRACE("place " + std::to_string(i + 1));
        if (i >= c.shown) {
            EXPECT_EQ(shown[i], nullptr);
            continue;
        }
        ASSERT_NE(shown[i], nullptr);
        EXPECT_EQ(shown[i]->Name(), templ.substr(std::string("dinosaur-").size()));
        auto* sk = shown[i]->GetComponent<sky::SkeletonAnimation>();
        ASSERT_NE(sk, nullptr);
        EXPECT_EQ(sk->sortingOrder, i < 5 ? 48 : 68);
        EXPECT_EQ(sk->CurrentAnimationName(0), "1happy");
        EXPECT_TRUE(sk->TrackLoops(0));
        // A copy on this screen is only to look at: its rescue machine never starts.
        EXPECT_FALSE(shown[i]->GetComponent<dragonHelpControl2>()->Enabled());
        EXPECT_NEAR(screen->showPosition[i]->GetTransform().LocalPosition().y, -1, 1e-4);
    }
    EXPECT_NEAR(Scale(screen->starLeft), 1, 1e-3);
    EXPECT_NEAR(Scale(screen->starCenter), c.stars >= 2 ? 1 : 0, 1e-3);
    EXPECT_NEAR(Scale(screen->starRight), c.stars >= 3 ? 1 : 0, 1e-3);
    EXPECT_EQ(screen->playCount, 2);
    EXPECT_EQ(herald->CurrentAnimationName(0), "2breathe");
    EXPECT_EQ(Store().GetInt(endMainControl::BestStarsKey(island)), c.stars);
}

INSTANTIATE_TEST_SUITE_P(Counts, Parade,
                         ::testing::Values(ParadeCase{0, 0, -1, 0, 1}, ParadeCase{5, 0, -1, 5, 2},
                                           ParadeCase{9, 1, 8, 8, 3}, ParadeCase{10, 5, -1, 10, 3}),
                         [](const auto& info) {
                             return "saved" + std::to_string(info.param.saveCount) + "_island" +
                                    std::to_string(info.param.dragonIndex + 1);
                         });

TEST_F(EndingScreen, TheDinosaurDancesOnceThenLoopsItsHappyAnimation) {
    Open(1, 2);
    Seconds(1.8 + 0.05);
    auto shown = Shown();
    ASSERT_NE(shown[0], nullptr);
    auto* sk = shown[0]->GetComponent<sky::SkeletonAnimation>();
    EXPECT_EQ(sk->CurrentAnimationName(0), "1happy2");
    EXPECT_FALSE(sk->TrackLoops(0));
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("dinosaurs_number"));
    ASSERT_TRUE(RunUntil([&] { return sk->CurrentAnimationName(0) == "1happy"; }, 5));
}

TEST_F(EndingScreen, AnIslandWithoutATemplateShowsNoDinosaurButStillAwardsAndLeaves) {
    Open(6, 9);
    ASSERT_TRUE(RunUntil([&] { return Loader()->m_Loading; }, 15));
    EXPECT_EQ(Loader()->m_LevelName, "title");
    for (auto* d : Shown()) EXPECT_EQ(d, nullptr);
    EXPECT_NEAR(Scale(screen->starCenter), 1, 0.45) << "six rescued still earn two stars";
    bool named = false;
    for (auto& l : sky::Log::Last(50))
        if (l.level == sky::LogLevel::Error && l.text.find("no dinosaur template for island index 9") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
}

TEST_F(EndingScreen, KeepsOnlyABetterResultForTheIsland) {
    const std::string key = endMainControl::BestStarsKey(4);
    Store().SetInt(key, 3);
    Open(2, 3);
    EXPECT_EQ(Store().GetInt(key), 3) << "one star must not overwrite three";
    Store().SetInt(key, 1);
    Open(8, 3);
    EXPECT_EQ(Store().GetInt(key), 3);
}

} // namespace
} // namespace ending_test
