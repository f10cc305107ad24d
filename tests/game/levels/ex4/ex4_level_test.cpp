// The fire island "ex4" as shipped: every helicopter parks on the helipad and the level loads
// cleanly with all its fire props in place; and every helicopter rescues every dinosaur of the
// island with the volcanoes, hydrants, spray jets, the cannon tower and the waterfall all running,
// as a child following the tip arrow would, and then flies into the end zone, which takes it over.
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/props/fire/fangpaotongInterval.hpp"
#include "game/props/fire/fangpaotongScript.hpp"
#include "game/props/fire/huoqiuScript.hpp"
#include "game/props/fire/injectionScript.hpp"
#include "game/props/fire/pubuDownScript.hpp"
#include "game/props/fire/register_fire.hpp"
#include "game/props/fire/smallFireMoutainScirpt.hpp"
#include "game/props/fire/xiangfangshuanScript.hpp"
#include "support/LevelWorld.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <cmath>
#include <iostream>
#include <set>

using sky::Vec3;

namespace {

class Ex4 : public gametest::LevelWorld {
protected:
    Ex4() { RegisterFirePropsComponents(); }
    ~Ex4() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
};

TEST_F(Ex4, EveryHelicopterParksOnTheHelipadWithTheFirePropsInPlace) {
    for (const auto& v : GameController::kVariants) {
        std::string name = std::string("helicopter-") + v.name;
        SCOPED_TRACE(name);
        sky::Log::Reset();
        ASSERT_TRUE(LoadIsland("ex4", name));
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(ExpectParkedOnThePad(v.startHeightOffset));
        for (auto& l : sky::Log::Last(50))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
    EXPECT_EQ(level->helpers.size(), 10u);
    EXPECT_EQ(level->dragonIndex, 3);
    std::set<std::string> names;
    for (auto& h : level->helpers) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Name().rfind("jianlong", 0), 0u);
        names.insert(h->Name());
    }
    EXPECT_EQ(names.size(), 10u) << "the tap tells dinosaurs apart by name";
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("fire_music")) << "the level's music";
    // Every family is there, most of them more than once, ready from the start.
    auto volcanoes = engine.FindObjectsOfType<huoqiuScript>();
    EXPECT_EQ(volcanoes.size(), 2u);
    for (auto* v : volcanoes) EXPECT_TRUE(v->isIn);
    EXPECT_EQ(engine.FindObjectsOfType<smallFireMoutainScirpt>().size(), 4u);
    EXPECT_EQ(engine.FindObjectsOfType<xiangfangshuanScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<injectionScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<fangpaotongInterval>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<fangpaotongScript>().size(), 2u);
    auto falls = engine.FindObjectsOfType<pubuDownScript>();
    ASSERT_EQ(falls.size(), 2u);
    // Each waterfall holds the helicopter under its own fall, and its splashes beside its pool.
    for (auto* f : falls) {
        const float x = f->GetTransform().Position().x;
        EXPECT_FLOAT_EQ(f->holdX, x);
        EXPECT_GT(f->rightPenWater, x);
        EXPECT_LT(f->leftPenWater, x);
    }
}

// The whole island with one helicopter, as in the first island's test: follow the tip arrow's
// dinosaur, fly over high, come down onto it until the rescue takes over, wait until it is aboard.
// The hazards run throughout (and knock the helicopter about on the way); then into the end zone,
// which takes the helicopter home.
class Ex4Whole : public Ex4, public ::testing::WithParamInterface<const char*> {
protected:
    // What the flight met on the way: the waterfall's hold, an eruption, a jet lifting it.
    void AfterFrame() override {
        if (!heli) return;
        held |= heli->state == helicopterState::control;
        for (auto* v : engine.FindObjectsOfType<huoqiuScript>()) erupted |= !v->isIn;
        lifted |= heli->notFloat && !heli->canOperation;
    }
    bool held = false, erupted = false, lifted = false;
};

TEST_P(Ex4Whole, EveryDinosaurIsRescuedAndTheEndZoneTakesOver) {
    const std::string name = std::string("helicopter-") + GetParam();
    ASSERT_TRUE(LoadIsland("ex4", name));
    TakeOff();
    ASSERT_NO_FATAL_FAILURE(RescueEveryDinosaur());
    EXPECT_EQ(level->helperCount, 10);
    EXPECT_EQ(level->getShortTarget(), nullptr);
    EXPECT_TRUE(FlyIntoTheEndZone(192.0f)) << "the end zone never took over; at x " << HeliPos().x;
    EXPECT_GT(HeliPos().x, 178.0f);
    EXPECT_TRUE(held) << "never went through the waterfall";
    EXPECT_TRUE(erupted) << "no volcano erupted";
    EXPECT_TRUE(lifted) << "no jet lifted the helicopter";
    for (auto& l : sky::Log::Last(200))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
}

// Ten minutes of flying to and fro over the whole island, low enough for every jet, through the
// waterfall and past the volcanoes again and again: fireballs and splashes come and go, so the
// objects and bodies of the world stay as many as they were after the first minute (give or take
// what is in the air at that moment), and nothing is logged as an error.
TEST_F(Ex4, TenMinutesOfHazardsLeaveNothingBehind) {
    ASSERT_TRUE(LoadIsland("ex4", "helicopter-ladder1"));
    TakeOff();
    auto objects = [&] {
        std::size_t n = 0;
        engine.ForEachObject([&](sky::GameObject*) { ++n; });
        return n;
    };
    std::size_t lowObj = SIZE_MAX, highObj = 0, lowBody = SIZE_MAX, highBody = 0;
    int eruptions = 0, holds = 0;
    bool wasHeld = false;
    std::vector<bool> wasIn;
    // The dinosaurs are out of the way: this is about the hazards.
    for (auto& h : level->helpers) h->SetActive(false);
    bool right = true;
    Press(Vec3(HeliPos().x + 6, 2.5f, 0));
    for (int second = 0; second < 600; ++second) {
        for (int f = 0; f < 60; ++f) {
            if (HeliPos().x > 150) right = false;
            if (HeliPos().x < 0) right = true;
            Drag(Vec3(HeliPos().x + (right ? 6.0f : -6.0f), 2.5f, 0));
            Frames(1);
            auto volcanoes = engine.FindObjectsOfType<huoqiuScript>();
            wasIn.resize(volcanoes.size(), true);
            for (std::size_t i = 0; i < volcanoes.size(); ++i) {
                if (wasIn[i] && !volcanoes[i]->isIn) ++eruptions;
                wasIn[i] = volcanoes[i]->isIn;
            }
            const bool isHeld = heli->state == helicopterState::control;
            if (isHeld && !wasHeld) ++holds;
            wasHeld = isHeld;
        }
        if (second >= 60 && second % 30 == 0) {
            lowObj = std::min(lowObj, objects());
            highObj = std::max(highObj, objects());
            lowBody = std::min(lowBody, physics->BodyCount());
            highBody = std::max(highBody, physics->BodyCount());
        }
    }
    Release();
    // At most two volcanoes' fans (4 balls each) and a splash in the air at a sample.
    EXPECT_LE(highObj - lowObj, 9u) << lowObj << " .. " << highObj;
    EXPECT_LE(highBody - lowBody, 8u) << lowBody << " .. " << highBody;
    EXPECT_GE(eruptions, 10);
    EXPECT_GE(holds, 4) << "through the waterfall again and again";
    for (auto& l : sky::Log::Last(400))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
    std::cerr << "objects " << lowObj << ".." << highObj << ", bodies " << lowBody << ".." << highBody << ", eruptions "
              << eruptions << ", waterfall holds " << holds << "\n";
}

INSTANTIATE_TEST_SUITE_P(AllHelicopters, Ex4Whole,
                         ::testing::Values("ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1", "hand1",
                                           "line2", "extract2", "handbox1", "ladder4", "line3"));

} // namespace
