// Bodies and the water: splashes where they cross the surface, buoyancy, drag and righting.
#include "water_world.hpp"

#include <algorithm>
#include <cmath>
#include <set>

using namespace watertest;

namespace {

// The test sea: 20 x 4 at the origin (rest top at y = 2), 40 columns of 0.5.
constexpr float kTop = 2;

float Angle(sky::Rigidbody2D* b) {
    float z = std::fmod(b->Rotation(), 360.0f);
    if (z < 0) z += 360;
    return z > 180 ? z - 360 : z;
}

} // namespace

class WaterFloating : public WaterWorld {};

TEST_F(WaterFloating, ABodyCrossingTheSurfaceSplashesEachColumnItCrossesGoingInAndComingOut) {
    struct Case {
        const char* name;
        sky::Vec2 size;
        float x;
        bool ball;
        int columns;
    } cases[] = {
        {"narrow ball in column 25", {0.3f, 0.3f}, -10 + 0.5f * 25.5f, true, 1},
        {"box over columns 18 to 21", {1.4f, 0.4f}, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No FloatingObject: it sinks straight through the column triggers.
        ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {{"_Splash", "fixture/spray"}, {"_SplashRate", 1}}),
                                      Body("Stone", {c.x, 3.5f, 0}, c.size, 2, nullptr, c.ball)})));
        Water* w = WaterNamed("Sea");
        sky::Rigidbody2D* stone = BodyNamed("Stone");
        int entered = -1;
        std::vector<float> velocities;
        for (int step = 0; step < 120; ++step) {
            const int before = w->Stats().splashes;
            velocities = w->_Velocities;
            Steps(1);
            if (entered < 0 && w->Stats().splashes > before) {
                entered = w->Stats().splashes - before;
                // Going in: the stone's bottom has just reached the rest top, and the surface was
                // pushed down.
                EXPECT_NEAR(stone->Position().y - c.size.y / 2, kTop, 0.25f);
                int pushedDown = 0;
                for (int i = 0; i < 41; ++i)
                    if (w->_Velocities[i] < velocities[i] - 0.05f) ++pushedDown;
                EXPECT_GE(pushedDown, 1);
            }
        }
        EXPECT_EQ(entered, c.columns);
        EXPECT_EQ(w->Stats().splashes, 2 * c.columns) << "one splash going in and one coming out per column";
        EXPECT_EQ(w->Stats().sprays + w->Stats().spraysHeld, 2 * c.columns);
        EXPECT_LT(stone->Position().y, -1);
    }
}

// Sprays come at the authored rate, and sounds (only while the water is seen) never closer than
// 0.15 s nor, with a splash every step, further apart than 0.3 s.
class WaterSplashSound : public DrawnWaterWorld {};

TEST_F(WaterSplashSound, SpraysKeepTheirRateAndSoundsTheirSpacingWhileTheWaterIsSeen) {
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {{"_Splash", "fixture/spray"}, {"_SplashRate", 1},
                                                                 {"_SplashAudios", {"Audios/splash1", "Audios/splash2"}}})})));
    Water* w = WaterNamed("Sea");
    std::set<std::uint64_t> seen;
    std::vector<double> soundTimes;
    for (int step = 0; step < 500; ++step) {
        w->Splash(-5 + 0.02f * step, {1, -8});
        for (std::size_t i = 0; i < w->Go().ChildCount(); ++i) {
            sky::GameObject* c = w->Go().Child(i);
            if (c->Name().rfind("Audio:splash", 0) == 0 && seen.insert(c->InstanceId()).second) soundTimes.push_back(Now());
        }
        Steps(1);
    }
    ASSERT_EQ(static_cast<int>(soundTimes.size()), w->Stats().sounds);
    ASSERT_GT(soundTimes.size(), 20u);
    for (std::size_t i = 1; i < soundTimes.size(); ++i) {
        const double gap = soundTimes[i] - soundTimes[i - 1];
        EXPECT_GE(gap, 0.15) << "sound " << i;
        EXPECT_LE(gap, 0.3 + 0.021) << "sound " << i;
    }

    // The spray rate: one splash in five sprays.
    w->_SplashRate = 0.2f;
    const int before = w->Stats().sprays + w->Stats().spraysHeld;
    const int splashes = 2500;
    for (int step = 0; step < splashes; ++step) {
        w->Splash(-5 + 0.004f * step, {1, -8});
        Steps(1);
    }
    const int sprays = w->Stats().sprays + w->Stats().spraysHeld - before;
    EXPECT_NEAR(sprays, 0.2 * splashes, 4 * std::sqrt(splashes * 0.2 * 0.8)) << sprays << " sprays";

    // Looking away: splashes still spray, but make no sound.
    w->_SplashRate = 1;
    engine.Find("Main Camera")->GetTransform().SetPosition({0, 200, -10});
    Frames(2);
    const int sounds = w->Stats().sounds;
    for (int step = 0; step < 200; ++step) {
        w->Splash(0, {0, -20});
        Steps(1);
    }
    EXPECT_EQ(w->Stats().sounds, sounds);
}

TEST_F(WaterFloating, BodiesFloatAtTheDepthTheirDensitySaysAndHoldIt) {
    struct Case {
        float density, sink;
        bool ball;
    } cases[] = {{0.3f, 0, false}, {0.5f, 0, false}, {0.8f, 0, false}, {0.5f, 0.2f, false}, {0.6f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.density) + " sink " + std::to_string(c.sink) + (c.ball ? " ball" : " box"));
        ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {}),
                                      Body("Crate", {1, 3.5f, 0}, {1, 1}, 1.5f, {{"_Density", c.density}, {"_SinikDepth", c.sink}},
                                           c.ball)})));
        sky::Rigidbody2D* crate = BodyNamed("Crate");
        Seconds(40);
        // Immersed share = density: the bottom sits density x height (plus the sink depth) under the top.
        const float expected = kTop - c.sink - c.density * 1 + 0.5f;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            lo = std::min(lo, crate->Position().y);
            hi = std::max(hi, crate->Position().y);
        }
        EXPECT_NEAR((lo + hi) / 2, expected, 0.03f);
        EXPECT_LT(hi - lo, 0.015f) << "still bobbing";
    }
}

TEST_F(WaterFloating, AFloatingBodyDriftsToRestAndIsRightedWhenItAsks) {
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {}),
                                  Body("Upright", {-4, 2, 0}, {1, 1}, 1, {{"_Density", 0.5}, {"_FixRotation", true}}, false, 60),
                                  Body("Loose", {4, 2, 0}, {1, 1}, 1, {{"_Density", 0.5}}, false, 60)})));
    sky::Rigidbody2D* upright = BodyNamed("Upright");
    sky::Rigidbody2D* loose = BodyNamed("Loose");
    upright->SetVelocity({3, 0});
    loose->SetVelocity({-3, 0});
    Seconds(20);
    EXPECT_LT(glm::length(upright->Velocity()), 0.05f);
    EXPECT_LT(glm::length(loose->Velocity()), 0.05f);
    EXPECT_NEAR(Angle(upright), 0, 2);
    EXPECT_LT(std::fabs(upright->AngularVelocity()), 1);
    // Nothing turns the other one back: only its spin is damped.
    EXPECT_NEAR(Angle(loose), 60, 10);
    // Both moved on a little and stopped, inside the water.
    EXPECT_GT(upright->Position().x, -4.5f);
    EXPECT_LT(upright->Position().x, 4);
}

TEST_F(WaterFloating, ABodyAboveTheRestTopIsDraggedButNotLifted) {
    Json body = Body("Kite", {0, 1.2f, 0}, {1, 2}, 1, {{"_Center", {0, 0.95}}, {"_Size", {1, 0.2}}});
    body["components"][0]["gravityScale"] = 0;
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {}), body})));
    sky::Rigidbody2D* kite = BodyNamed("Kite");
    kite->SetVelocity({2, 0});
    Seconds(2);
    EXPECT_NEAR(kite->Velocity().x, 2 * std::exp(-0.4f * 2), 0.1f);
    EXPECT_NEAR(kite->Velocity().y, 0, 1e-4);
}

TEST_F(WaterFloating, ATinyBodyIsRightedWithoutSpinningUpAndBadFloatSettingsFallBack) {
    Json tiny = Body("Pebble", {-3, 2.5f, 0}, {0.1f, 0.1f}, 0.01f, {{"_Density", 0.5}, {"_FixRotation", true}}, false, 90);
    Json unsized = Body("Barrel", {5, 3, 0}, {1, 1}, 1, {{"_Density", 0.5}});
    unsized["components"][2]["_Size"] = {0, 0};
    Json heavy = Body("Plank", {-6, 3, 0}, {1, 0.5f}, 1, {{"_Density", 0}});
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {}), tiny, unsized, heavy})));
    float plankHighest = -1e9f;
    for (int i = 0; i < 20 * 50; ++i) {
        Steps(1);
        if (i > 50) plankHighest = std::max(plankHighest, BodyNamed("Plank")->Position().y);
    }
    sky::Rigidbody2D* pebble = BodyNamed("Pebble");
    EXPECT_TRUE(std::isfinite(pebble->AngularVelocity()));
    EXPECT_LT(std::fabs(pebble->AngularVelocity()), 5);
    EXPECT_NEAR(Angle(pebble), 0, 3);
    EXPECT_NEAR(pebble->Position().y, kTop, 0.05f);
    // The barrel's missing size came from its collider, the plank's density from the default, each
    // with one error naming the field.
    EXPECT_EQ(ErrorsMentioning("\"Barrel\": _Size"), 1);
    EXPECT_NEAR(BodyNamed("Barrel")->Position().y, kTop, 0.05f);
    EXPECT_EQ(ErrorsMentioning("\"Plank\": _Density"), 1);
    // As heavy as the water, it was never thrown out but sank slowly through it.
    EXPECT_LT(plankHighest, kTop + 1);
}

TEST_F(WaterFloating, ABodyAsWideAsTheWaterFloatsWithAFewSpraysAtATime) {
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {{"_Splash", "fixture/spray"}, {"_SplashRate", 1}}),
                                  Body("Raft", {0, 3.5f, 0}, {20, 1}, 5, {{"_Density", 0.5}, {"_FixRotation", true}})})));
    Water* w = WaterNamed("Sea");
    int maxSprays = 0;
    for (int i = 0; i < 30 * 50; ++i) {
        Steps(1);
        maxSprays = std::max(maxSprays, w->LiveSprays());
        ASSERT_TRUE(Bounded(*w, 4 * w->_Size.y));
    }
    // It crossed every column at once, going in.
    EXPECT_GE(w->Stats().splashes, 40);
    EXPECT_LE(maxSprays, Water::kMaxLiveSprays);
    EXPECT_GT(w->Stats().spraysHeld, 0);
    EXPECT_NEAR(BodyNamed("Raft")->Position().y, kTop, 0.05f);
    EXPECT_NEAR(Angle(BodyNamed("Raft")), 0, 1);
}

TEST_F(WaterFloating, ABodyDestroyedInTheWaterIsForgotten) {
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {}), Body("Crate", {0, 2, 0}, {1, 1}, 1, {{"_Density", 0.5}})})));
    Water* w = WaterNamed("Sea");
    Seconds(1);
    ASSERT_EQ(w->m_Rigidbodies.size(), 1u);
    engine.Destroy(engine.Find("Crate"));
    Seconds(1);
    EXPECT_TRUE(w->m_Rigidbodies.empty());
    EXPECT_TRUE(w->m_FloatingObjects.empty());
    EXPECT_EQ(Errors(), 0);
}
