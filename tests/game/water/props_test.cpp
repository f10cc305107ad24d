// The bobbing prop and the sea-surface sound zone.
#include "water_world.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/water/ObjectFloating.hpp"
#include "game/water/jiechuhaimian.hpp"

#include <algorithm>
#include <cmath>

using namespace watertest;

// Drives a bobbing prop and a sound zone through small scenes built as JSON and checks what can be
// measured from outside: positions frame by frame, and the volume of a looping sound. The prop
// tests track the highest and lowest point reached and compare them with a cosine wave round the
// starting height. The zone tests share a fixture that loads one trigger and one body. They
// teleport the body in or out, then run time so that the physics notices and the fade can work.
class WaterProps : public WaterWorld {};

TEST_F(WaterProps, AFloatingPropBobsRoundItsRestHeightAndDriftsOnlyWhenAsked) {
    auto prop = [](const char* name, float x, Json fields) {
        Json f = {{"type", "ObjectFloating"}};
        for (auto& [k, v] : fields.items()) f[k] = v;
        return Json{{"name", name}, {"position", {x, 1, 0}}, {"components", Json::array({f})}};
    };
    ASSERT_TRUE(Load(Json::array({prop("Still", 0, {}), prop("Drifter", 5, {{"forwardSpeed", 2}})})));
    sky::GameObject* still = engine.Find("Still");
    sky::GameObject* drifter = engine.Find("Drifter");
    float lo = 1e9f, hi = -1e9f, lastX = drifter->GetTransform().Position().x;
    int topFrame = -1, secondTop = -1;
    float prev = still->GetTransform().Position().y, prevRise = 0;
    for (int frame = 0; frame < 420; ++frame) {
        Frames(1);
        const float y = still->GetTransform().Position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        EXPECT_EQ(still->GetTransform().Position().x, 0);
        const float x = drifter->GetTransform().Position().x;
        EXPECT_GE(x, lastX);
        // Speed 2 over one step of 0.02 s is 0.04, the most a single frame may add; a frame
        // without movement passes too.
        EXPECT_LE(x - lastX, 2 * 0.02f + 1e-5f);
        lastX = x;
        const float rise = y - prev;
        // The conditional picks which variable is assigned: the first turn from rising to falling
        // goes to topFrame, and a later one to secondTop, replacing what was there.
        if (prevRise > 0 && rise <= 0) (topFrame < 0 ? topFrame : secondTop) = frame;
        prevRise = rise;
        prev = y;
    }
    // The wave advances 0.03 a frame, so a sample lies at most 0.015 from a crest and misses it by
    // about 0.8 * 0.015 * 0.015 / 2 = 0.0001, well inside the tolerance.
    EXPECT_NEAR(hi, 1 + 0.8f, 1e-3);
    EXPECT_NEAR(lo, 1 - 0.8f, 1e-3);
    // One bob every 2 pi / 0.03 frames.
    ASSERT_GT(secondTop, 0);
    EXPECT_NEAR(secondTop - topFrame, 2 * 3.14159265 / 0.03, 1.5);
    // The checks inside the loop would also pass for a prop that never moved, so this one demands
    // real drift.
    EXPECT_GT(lastX, 5.1f);

    // Enabled again somewhere else, it bobs round its new height from the start of its wave.
    auto* bob = still->GetComponent<ObjectFloating>();
    bob->SetEnabled(false);
    // Moved while disabled, so that enabling is what picks up 4 as the new rest height.
    still->GetTransform().SetPosition({0, 4, 0});
    bob->SetEnabled(true);
    EXPECT_EQ(bob->radian, 0);
    Frames(1);
    // One frame takes the angle from 0 to 0.03, so the prop is near its crest at about 4.7996, not
    // at its rest height.
    EXPECT_NEAR(still->GetTransform().Position().y, 4 + 0.8f * std::cos(0.03f), 1e-4);
}

TEST_F(WaterProps, AFloatingPropCanMoveThroughItsBody) {
    Json bob = {{"type", "ObjectFloating"}, {"isUseRigid2d", true}, {"radius", 0.5}};
    ASSERT_TRUE(Load(Json::array({{{"name", "Buoy"},
                                   {"position", {0, 0, 0}},
                                   {"components", Json::array({{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                                                               {{"type", "CircleCollider2D"}, {"radius", 0.3}}, bob})}}})));
    sky::Rigidbody2D* body = BodyNamed("Buoy");
    float lo = 1e9f, hi = -1e9f;
    // 300 frames cover more than one whole wave of about 210, so both extremes are reached.
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        lo = std::min(lo, body->Position().y);
        hi = std::max(hi, body->Position().y);
    }
    EXPECT_NEAR(hi, 0.5f, 0.02f);
    EXPECT_NEAR(lo, -0.5f, 0.02f);
}

class WaterSoundZone : public WaterWorld {
protected:
    void SetUp() override {
        Json zone = {{"name", "Surface"},
                     {"components", Json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {6, 2}}},
                                                 {{"type", "jiechuhaimian"}}})}};
        Json heli = {{"name", "Heli"},
                     {"tag", "Player"},
                     {"position", {-10, 0, 0}},
                     {"components", Json::array({{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                                                 {{"type", "BoxCollider2D"}, {"size", {1, 1}}}})}};
        // The zone spans x from -3 to 3 and the body starts at -10, half a unit wide to each side,
        // so the two begin apart. Without gravity the body stays level with the zone.
        ASSERT_TRUE(Load(Json::array({zone, heli})));
        zoneCom = engine.Find("Surface")->GetComponent<jiechuhaimian>();
        heliBody = BodyNamed("Heli");
    }
    // -1 stands for a missing source, which keeps it distinct from a silent one at 0.
    float Volume() { return zoneCom->myAs ? zoneCom->myAs->Volume() : -1; }
    // Only places the body; the zone can react once physics steps have run, so callers advance
    // time afterwards.
    void MoveHeli(float x) { heliBody->SetPosition({x, 0}); }
    jiechuhaimian* zoneCom = nullptr;
    sky::Rigidbody2D* heliBody = nullptr;
};

TEST_F(WaterSoundZone, TheWaterSoundFadesInInsideAndOutOutsideStoppingWithinATenth) {
    ASSERT_TRUE(zoneCom->myAs);
    EXPECT_TRUE(zoneCom->myAs->Loop());
    EXPECT_TRUE(zoneCom->myAs->IsPlaying());
    EXPECT_EQ(Volume(), 0);
    MoveHeli(0);
    Seconds(0.5);
    EXPECT_TRUE(zoneCom->isEnter);
    EXPECT_GT(Volume(), 0.3f);
    Seconds(3);
    EXPECT_GT(Volume(), 0.9f);
    EXPECT_LT(Volume(), 1.0f); // the fade stops short of the goal
    MoveHeli(10);
    Seconds(4);
    EXPECT_FALSE(zoneCom->isEnter);
    EXPECT_GT(Volume(), 0);
    EXPECT_LE(Volume(), 0.1f);
    EXPECT_TRUE(zoneCom->myAs->IsPlaying()); // the loop keeps going, silent or nearly
}

TEST_F(WaterSoundZone, AQuickInAndOutLeavesOnlyTheNewerFadeRunning) {
    MoveHeli(0);
    Seconds(0.3);
    const float in = Volume();
    ASSERT_GT(in, 0);
    MoveHeli(10);
    // A few steps let the exit register before the reference volume is taken.
    Steps(3);
    float last = Volume();
    EXPECT_LT(last, in + 1e-4f);
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // Compared step by step, since a leftover entering fade could lift the volume briefly and
        // still end low.
        EXPECT_LE(Volume(), last + 1e-6f) << "an entering fade is still pushing it up";
        last = Volume();
    }
    EXPECT_LE(last, 0.1f);
}
