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
};

TEST_F(Ex3, EveryHelicopterParksOnTheHelipadWithTheSnowPropsInPlace) {
    for (const auto& v : GameController::kVariants) {
        std::string name = std::string("helicopter-") + v.name;
        SCOPED_TRACE(name);
        sky::Log::Reset();
        ASSERT_TRUE(LoadIsland("ex3", name));
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(ExpectParkedOnThePad(v.startHeightOffset));
        for (auto& l : sky::Log::Last(50))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
    EXPECT_EQ(level->helpers.size(), 10u);
    EXPECT_EQ(level->dragonIndex, 2);
    for (auto& h : level->helpers) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Name().rfind("jialong", 0), 0u);
    }
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("snow_music")) << "the level's music";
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

// Ten minutes over the island, back and forth through every ice cloud and snow cloud (the
// dinosaurs put away so no rescue interrupts): the pools reach the most that can be in flight at
// once and stop there, and every other object and body stays exactly as it was after the first
// minute; the log stays free of errors.
TEST_F(Ex3, TenMinutesOfFlyingKeepObjectAndBodyCountsFlat) {
    ASSERT_TRUE(LoadIsland("ex3", "helicopter-line1"));
    for (auto& h : level->helpers)
        if (h) h->SetActive(false);
    TakeOff();
    auto pooled = [&] {
        std::size_t balls = 0, flakes = 0;
        for (auto* p : engine.FindObjectsOfType<snowPool>()) balls += p->poolList.size();
        for (auto* t : engine.FindObjectsOfType<throwSnowScript>()) flakes += t->xuehuaPool.size();
        return std::pair{balls, flakes};
    };
    // The level's own objects. Left out: the application root, which outlives the scene, and the
    // audio manager's voices, one per clip name the first time it plays (a snow man first seen
    // after a minute adds "snow man jump"), so bounded by the clips there are.
    auto objects = [&] {
        std::size_t n = 0;
        engine.ForEachObject([&](sky::GameObject* go) {
            sky::GameObject* root = go->Root();
            n += !root->Persistent() && root->Name() != "Audio Root";
        });
        return n;
    };
    // Bodies of the balls and flakes in flight (a pooled one's body leaves the world while it waits).
    auto flying = [&] {
        std::size_t n = 0;
        for (auto* p : engine.FindObjectsOfType<snowPool>())
            for (auto& b : p->poolList) n += b && b->ActiveSelf();
        for (auto* t : engine.FindObjectsOfType<throwSnowScript>())
            for (auto& f : t->xuehuaPool) n += f && f->ActiveSelf();
        return n;
    };
    // Each pooled ball or flake is three objects (itself, its picture, its particles).
    auto others = [&] {
        auto [b, f] = pooled();
        return std::pair{objects() - 3 * (b + f), physics->BodyCount() - flying()};
    };
    std::pair<std::size_t, std::size_t> base{0, 0};
    bool right = true;
    int crossings = 0;
    Press(Vec3(HeliPos().x + 6, 6, 0));
    for (int second = 0; second < 600; ++second) {
        for (int f = 0; f < 60; ++f) {
            if (right && HeliPos().x > 102) right = false, ++crossings; // short of the end zone
            if (!right && HeliPos().x < -14) right = true, ++crossings;
            Drag(Vec3(HeliPos().x + (right ? 6.0f : -6.0f), second % 20 < 10 ? 6.0f : 2.0f, 0));
            Frames(1);
        }
        if (second == 60) base = others();
        if (second > 60 && second % 30 == 0) {
            auto now = others();
            ASSERT_EQ(now.first, base.first) << "objects besides the pools, at " << second << " s";
            ASSERT_EQ(now.second, base.second) << "bodies besides the pools, at " << second << " s";
        }
    }
    Release();
    EXPECT_GE(crossings, 6) << "flew across the island again and again";
    EXPECT_EQ(heli->state, helicopterState::fly) << "still the child's to fly";
    auto [balls, flakes] = pooled();
    // At most one ball every 0.2 s, each out for 5 s: 26 per cloud; a flake every 0.333 s for 4 s.
    EXPECT_LE(balls, 3u * 26u);
    EXPECT_LE(flakes, 2u * 14u);
    EXPECT_GT(balls, 3u * 7u) << "the clouds kept dropping";
    for (auto& l : sky::Log::Last(200))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

// The whole island with one helicopter, as in the first island's test: follow the tip arrow's
// dinosaur, fly over high, come down onto it until the rescue takes over, wait until it is aboard.
// The hazards run throughout; then into the end zone, which takes the helicopter home.
class Ex3Whole : public Ex3, public ::testing::WithParamInterface<const char*> {};

TEST_P(Ex3Whole, EveryDinosaurIsRescuedAndTheEndZoneTakesOver) {
    const std::string name = std::string("helicopter-") + GetParam();
    ASSERT_TRUE(LoadIsland("ex3", name));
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
        const double waited = SteerToDinosaur([&] { return dino->GetTransform().Position(); },
                                              [&] { return rescue->getCurrentFSMName() == "idle"; }, 60);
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
