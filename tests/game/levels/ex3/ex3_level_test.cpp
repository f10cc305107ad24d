// The snow island "ex3" as shipped: every helicopter parks on the helipad and the level loads
// cleanly with all its snow props in place; and every helicopter rescues every dinosaur of the
// island with the ice balls, snowflakes and snow men all running, as a child following the tip
// arrow would, and then flies into the end zone, which takes it over.
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/props/snow/SnowManControl.hpp"
#include "game/props/snow/register_snow.hpp"
#include "game/props/snow/snowBall.hpp"
#include "game/props/snow/snowScenery.hpp"
#include "game/props/snow/xuehua.hpp"
#include "support/LevelWorld.hpp"

#include <cmath>
#include <iostream>

using sky::Vec3;

namespace {

class Ex3 : public gametest::LevelWorld {
protected:
    Ex3() { RegisterSnowPropsComponents(); }
    ~Ex3() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    bool LoadEx3(const std::string& helicopter) {
        App::MgrData()->chooseHelicopter = helicopter;
        if (!engine.LoadSceneNow("ex3")) return false;
        Frames(1);
        level = GameController::_instance.Get();
        heli = level ? level->helicopterCom.Get() : nullptr;
        return heli != nullptr;
    }
};

TEST_F(Ex3, EveryHelicopterParksOnTheHelipadWithTheSnowPropsInPlace) {
    for (const auto& v : GameController::kVariants) {
        std::string name = std::string("helicopter-") + v.name;
        SCOPED_TRACE(name);
        sky::Log::Reset();
        ASSERT_TRUE(LoadEx3(name));
        Seconds(1);
        auto* pad = engine.FindWithTag("startPlatform");
        sky::Vec2 lo, hi, heliLo, heliHi;
        ASSERT_TRUE(pad->GetComponent<sky::Collider2D>()->Bounds(lo, hi));
        ASSERT_TRUE(heli->Go().GetComponent<sky::Collider2D>()->Bounds(heliLo, heliHi));
        EXPECT_NEAR(HeliPos().y, 1.9f + v.startHeightOffset, 0.01f);
        EXPECT_NEAR(heliLo.y, hi.y, 0.02f) << "resting on the pad";
        EXPECT_EQ(heli->state, helicopterState::stop);
        for (auto& l : sky::Log::Last(50))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
    EXPECT_EQ(level->helpers.size(), 10u);
    EXPECT_EQ(level->dragonIndex, 2);
    for (auto& h : level->helpers) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Name().rfind("jialong", 0), 0u);
    }
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("thunder")) << "the level's music";
    // Every family is there and working from the start: the spawners' pools fill, the throwers throw.
    auto spawners = engine.FindObjectsOfType<createSnowScript>();
    ASSERT_EQ(spawners.size(), 3u);
    for (auto* s : spawners) EXPECT_FALSE(s->spList->poolList.empty()) << s->Go().Name();
    auto throwers = engine.FindObjectsOfType<throwSnowScript>();
    ASSERT_EQ(throwers.size(), 2u);
    for (auto* t : throwers) EXPECT_FALSE(t->xuehuaPool.empty()) << t->Go().Name();
    EXPECT_EQ(engine.FindObjectsOfType<SnowManControl>().size(), 4u);
    EXPECT_EQ(engine.FindObjectsOfType<snowHouseScript>().size(), 4u);
}

// The whole island with one helicopter, as in the first island's test: follow the tip arrow's
// dinosaur, fly over high, come down onto it until the rescue takes over, wait until it is aboard.
// The hazards run throughout; then into the end zone, which takes the helicopter home.
class Ex3Whole : public Ex3, public ::testing::WithParamInterface<const char*> {};

TEST_P(Ex3Whole, EveryDinosaurIsRescuedAndTheEndZoneTakesOver) {
    const std::string name = std::string("helicopter-") + GetParam();
    ASSERT_TRUE(LoadEx3(name));
    TakeOff();
    const auto& helpers = level->helpers;
    const auto rescued = [&] { return level->helperCount; };
    for (std::size_t n = 0; n < helpers.size(); ++n) {
        sky::GameObject* dino = level->getShortTarget();
        ASSERT_NE(dino, nullptr) << n << " rescued, yet none is waiting";
        SCOPED_TRACE(dino->Name());
        auto* rescue = IDragonHelper::Of(dino);
        ASSERT_NE(rescue, nullptr);
        const int before = rescued();
        bool pressed = false;
        double waited = 0;
        while (rescue->getCurrentFSMName() == "idle" && waited < 60) {
            Vec3 at = dino->GetTransform().Position();
            Vec3 aim = std::fabs(HeliPos().x - at.x) > 3 ? Vec3(at.x, std::max(at.y + 5, 7.0f), 0) : at;
            if (!pressed) {
                Press(aim);
                pressed = true;
            } else {
                Drag(aim);
            }
            Frames(1);
            waited += kFrame;
        }
        ASSERT_NE(rescue->getCurrentFSMName(), "idle") << "never reached after " << waited << " s";
        Release();
        ASSERT_TRUE(RunUntil([&] { return rescued() > before; }, 30)) << "stuck in \"" << rescue->getCurrentFSMName() << "\"";
        EXPECT_FALSE(dino->ActiveInHierarchy());
        Seconds(1.5);
        EXPECT_EQ(heli->state, helicopterState::fly);
    }
    EXPECT_EQ(rescued(), 10);
    EXPECT_EQ(level->getShortTarget(), nullptr);
    // On to the end pad, high over the last igloo; the zone takes the helicopter over.
    Press(Vec3(HeliPos().x + 6, 7, 0));
    bool taken = RunUntil([&] {
        Drag(Vec3(std::min(HeliPos().x + 6, 116.0f), 7, 0));
        return heli->state != helicopterState::fly;
    }, 60);
    Release();
    EXPECT_TRUE(taken) << "the end zone never took over; at x " << HeliPos().x;
    EXPECT_GT(HeliPos().x, 100.0f);
    for (auto& l : sky::Log::Last(200))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
}

INSTANTIATE_TEST_SUITE_P(AllHelicopters, Ex3Whole,
                         ::testing::Values("ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1", "hand1",
                                           "line2", "extract2", "handbox1", "ladder4", "line3"));

} // namespace
