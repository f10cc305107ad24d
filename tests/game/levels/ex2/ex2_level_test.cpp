// The storm island "ex2" as shipped: every helicopter parks on the helipad and the level loads
// cleanly; and every helicopter rescues every tyrannosaur of the island and reaches the end zone,
// flown as a child following the tip arrow would, through the storm's hazards on the way.
#include "../../support/LevelWorld.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/IDragonHelper.hpp"

#include <cmath>
#include <functional>
#include <iostream>

using sky::Vec2;
using sky::Vec3;

namespace {

class Ex2 : public gametest::LevelWorld {
protected:
    ~Ex2() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(15)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
};

TEST_F(Ex2, EveryHelicopterParksOnTheHelipad) {
    for (const auto& v : GameController::kVariants) {
        std::string name = std::string("helicopter-") + v.name;
        SCOPED_TRACE(name);
        sky::Log::Reset();
        ASSERT_TRUE(LoadIsland("ex2", name));
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(ExpectParkedOnThePad(v.startHeightOffset));
        EXPECT_NEAR(HeliPos().x, -12.0f, 0.01f);
        EXPECT_EQ(level->realendTargetPosition.x, 112.0f);
        EXPECT_EQ(level->dragonIndex, 1) << "the tyrannosaurs' island";
        EXPECT_EQ(level->helpers.size(), 9u);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
        for (auto& l : sky::Log::Last(5))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("storm_music")) << "the level's music";
}

class Ex2Whole : public Ex2, public ::testing::WithParamInterface<const char*> {
protected:
    void AfterFrame() override {
        if (heli && heli->isElec && !wasElec) ++shocks;
        wasElec = heli && heli->isElec;
    }
    int shocks = 0;
    bool wasElec = false;
};

TEST_P(Ex2Whole, EveryDinosaurIsRescuedAndTheEndIsReached) {
    const std::string name = std::string("helicopter-") + GetParam();
    ASSERT_TRUE(LoadIsland("ex2", name));
    TakeOff();
    const auto& helpers = level->helpers;
    ASSERT_EQ(helpers.size(), 9u);
    const double start = Now();
    for (std::size_t n = 0; n < helpers.size(); ++n) {
        sky::GameObject* dino = level->getShortTarget();
        ASSERT_NE(dino, nullptr) << n << " rescued, yet none is waiting";
        SCOPED_TRACE(dino->Name());
        auto* rescue = IDragonHelper::Of(dino);
        ASSERT_NE(rescue, nullptr);
        const int before = level->helperCount;
        // Over to it high up, then down onto it, the finger kept on what the child aims at.
        const double waited = SteerToDinosaur([&] { return dino->GetTransform().Position(); },
                                              [&] { return rescue->getCurrentFSMName() == "idle"; }, 60);
        ASSERT_NE(rescue->getCurrentFSMName(), "idle") << "never reached after " << waited << " s";
        Release();
        ASSERT_TRUE(RunUntil([&] { return level->helperCount > before; }, 30))
            << "stuck in \"" << rescue->getCurrentFSMName() << "\"";
        EXPECT_FALSE(dino->ActiveInHierarchy());
        Seconds(1.5);
        EXPECT_EQ(heli->state, helicopterState::fly);
    }
    EXPECT_EQ(level->helperCount, 9);
    EXPECT_EQ(level->getShortTarget(), nullptr);
    // On to the end zone: it takes the helicopter over and the ending follows.
    Press(Vec3(HeliPos().x + 6, 6, 0));
    ASSERT_TRUE(RunUntil([&] {
        if (heli && heli->state == helicopterState::fly) Drag(Vec3(HeliPos().x + 6, 6, 0));
        return App::MgrData()->saveCount == 9;
    }, 90)) << "at x " << HeliPos().x;
    Release();
    const double took = Now() - start;
    std::cout << "  " << name << ": " << took << " s, " << shocks << " shocks on the way\n";
    EXPECT_GE(shocks, 1) << "the storm is in the way";
    EXPECT_EQ(App::MgrData()->dragonIndex, 1);
    for (auto& l : sky::Log::Last(300))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
}

// Ten simulated minutes of flying up and down the island, low on one lap and high on the next,
// through every hazard again and again: what the hazards make (sparks, stars, bolts, one-shot
// sounds) goes again, what they throw is gone, so the counts of objects and bodies do not grow, and
// the log stays free of warnings and errors.
TEST_F(Ex2, TenMinutesOfStormLeaveNothingBehind) {
    ASSERT_TRUE(LoadIsland("ex2", "helicopter-ladder1"));
    TakeOff();
    sky::Log::Reset();
    auto objects = [&] {
        std::size_t n = 0;
        std::function<void(sky::GameObject*)> count = [&](sky::GameObject* go) {
            if (!go->IsAlive()) return;
            ++n;
            for (std::size_t i = 0; i < go->ChildCount(); ++i) count(go->Child(i));
        };
        for (auto& root : engine.Roots()) count(root.get());
        return n;
    };
    std::size_t earlyObjects = 0, lateObjects = 0, earlyBodies = 0, lateBodies = 0, peakObjects = 0;
    const double start = Now();
    bool pressed = false;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        const double t = Now() - start;
        // A lap of 28 s from the helipad to the last hill and back.
        const double phase = std::fmod(t, 28.0) / 28.0;
        const float x = static_cast<float>(-8 + 112 * (phase < 0.5 ? 2 * phase : 2 - 2 * phase));
        const float y = (static_cast<int>(t / 28.0) % 2) ? 10.5f : 3.4f;
        if (heli->state == helicopterState::fly) {
            if (!pressed) Press(Vec3(x, y, 0));
            else Drag(Vec3(x, y, 0));
            pressed = true;
        } else if (pressed) {
            Release();
            pressed = false;
        }
        Frames(1);
        if (frame % 600 == 0 && t >= 60) {
            const std::size_t o = objects(), b = physics->BodyCount();
            peakObjects = std::max(peakObjects, o);
            if (t < 330) {
                earlyObjects = std::max(earlyObjects, o);
                earlyBodies = std::max(earlyBodies, b);
            } else {
                lateObjects = std::max(lateObjects, o);
                lateBodies = std::max(lateBodies, b);
            }
        }
    }
    std::cout << "  objects: minutes 1-5 at most " << earlyObjects << ", minutes 6-10 at most " << lateObjects
              << "; bodies " << earlyBodies << ", " << lateBodies << "; " << level->helperCount << " rescued\n";
    EXPECT_GT(earlyObjects, 0u);
    EXPECT_LE(lateObjects, earlyObjects);
    EXPECT_LE(lateBodies, earlyBodies);
    EXPECT_LT(HeliPos().x, 106.0f) << "kept out of the end zone";
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
    for (auto& l : sky::Log::Last(20))
        if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
}

INSTANTIATE_TEST_SUITE_P(AllHelicopters, Ex2Whole,
                         ::testing::Values("ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1", "hand1",
                                           "line2", "extract2", "handbox1", "ladder4", "line3"));

} // namespace
